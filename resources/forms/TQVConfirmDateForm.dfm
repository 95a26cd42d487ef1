inherited QVConfirmDateForm: TQVConfirmDateForm
  Caption = '审核'
  Width = 300
  Height = 130
  OnCloseQuery = FormCloseQuery
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 292
    Height = 56
    Align = alTop
    TabOrder = 0
    object lbl01: TLabel
      Left = 16
      Top = 20
      Caption = '审核'
    end
    object edDate01: TEdit
      Left = 60
      Top = 17
      Width = 100
      Height = 21
      Color = 11534335
      Hint = '[F2]日期快手'
      ShowHint = True
      TabOrder = 0
      OnExit = edDate01Exit
      OnKeyPress = edDate01KeyPress
    end
    object btn01: TF2Button
      Left = 162
      Top = 17
      Width = 21
      Height = 21
      Hint = '日期快手'
      GlyphIndex = 9
      F2Control = edDate01
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 56
    Width = 292
    Height = 40
    Align = alClient
    TabOrder = 1
    object btnOK: TButton
      Left = 120
      Top = 8
      Width = 75
      Height = 25
      Caption = '确定'
      ModalResult = 1
      TabOrder = 0
      OnClick = btnOKClick
    end
    object btnCancel: TButton
      Left = 204
      Top = 8
      Width = 75
      Height = 25
      Cancel = True
      Caption = '取消'
      ModalResult = 2
      TabOrder = 1
    end
  end
end
