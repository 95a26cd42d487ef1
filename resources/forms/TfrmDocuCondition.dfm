inherited frmDocuCondition: TfrmDocuCondition
  Width = 320
  Height = 140
  BorderStyle = bsDialog
  Caption = 'frmDocuCondition'
  OnCreate = FormCreate
  OnKeyPress = FormKeyPress
  object lblName: TLabel
    Left = 12
    Top = 20
    Caption = '方案名称'
  end
  object edtName: TEdit
    Left = 90
    Top = 16
    Width = 200
    TabOrder = 0
  end
  object btnOk: TBitBtn
    Left = 130
    Top = 64
    Width = 75
    Caption = '确定(&O)'
    Default = True
    TabOrder = 1
    OnClick = btnOkClick
  end
  object btnCancel: TBitBtn
    Left = 215
    Top = 64
    Width = 75
    Cancel = True
    Caption = '取消(&C)'
    ModalResult = 2
    TabOrder = 2
  end
end
