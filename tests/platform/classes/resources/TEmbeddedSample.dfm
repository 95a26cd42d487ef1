// A resource embedded into the test program by ztrq_embed_resources.
object frmSample: TTestForm
  object btnSave: TTestWidget
    Caption = '保存'
    OnClick = btnSaveClick
  end
end
