inherited frmSetVLINFO: TfrmSetVLINFO
  BorderIcons = []
  Caption = '传送表单信息'
  Width = 300
  Height = 150
  Position = poDesktopCenter
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  object lbl01: TLabel
    Left = 16
    Top = 20
    Caption = '急件'
  end
  object lbl02: TLabel
    Left = 16
    Top = 52
    Caption = '表单关系人'
    FocusControl = ed02
  end
  object cbo01: TComboBox
    Left = 96
    Top = 16
    Width = 121
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      '1.一般'
      '2.急件'
      ' ')
    TabOrder = 0
  end
  object ed02: TEdit
    Left = 96
    Top = 48
    Width = 121
    Height = 21
    Hint = '[F2]人员信息查询'
    MaxLength = 10
    ShowHint = True
    TabOrder = 1
  end
  object F2Button1: TF2Button
    Left = 219
    Top = 48
    Width = 21
    Height = 21
    Hint = '人员信息查询'
    GlyphIndex = 39
    F2Control = ed02
  end
  object btnOK: TButton
    Left = 120
    Top = 84
    Width = 75
    Height = 25
    Caption = '审核'
    Default = True
    ModalResult = 1
    TabOrder = 2
  end
  object btnCancel: TButton
    Left = 204
    Top = 84
    Width = 75
    Height = 25
    Caption = '取消'
    ModalResult = 2
    TabOrder = 3
  end
end
