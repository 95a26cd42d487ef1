object frmSearchDlg: TfrmSearchDlg
  Left = 300
  Top = 200
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Find text'
  ClientHeight = 216
  ClientWidth = 339
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  object lblText: TLabel
    Left = 8
    Top = 12
    Width = 66
    Height = 13
    Caption = '&Text to find'
    FocusControl = cbbText
  end
  object cbbText: TComboBox
    Left = 88
    Top = 8
    Width = 161
    Height = 21
    Style = csSimple
    TabOrder = 0
    OnKeyDown = cbbTextKeyDown
  end
  object btnNext: TButton
    Left = 258
    Top = 6
    Width = 75
    Height = 25
    Caption = '&Next'
    Default = True
    TabOrder = 1
    OnClick = btnNextClick
  end
  object btnClose: TButton
    Left = 258
    Top = 36
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cl&ose'
    TabOrder = 2
    OnClick = btnCloseClick
  end
  object grpOptions: TGroupBox
    Left = 8
    Top = 40
    Width = 241
    Height = 57
    Caption = 'Options'
    TabOrder = 3
    object chkCase: TCheckBox
      Left = 8
      Top = 16
      Width = 225
      Height = 17
      Caption = '&Case sentitive'
      TabOrder = 0
    end
    object chkWholeWords: TCheckBox
      Left = 8
      Top = 34
      Width = 225
      Height = 17
      Caption = '&Whole words only'
      TabOrder = 1
    end
  end
  object grpFields: TGroupBox
    Left = 8
    Top = 100
    Width = 325
    Height = 49
    Caption = '&Search Field'
    TabOrder = 4
    object cbbFields: TComboBox
      Left = 8
      Top = 18
      Width = 309
      Height = 21
      Style = csDropDownList
      DropDownCount = 16
      TabOrder = 0
      OnChange = cbbFieldsChange
    end
  end
  object grpDirection: TGroupBox
    Left = 8
    Top = 152
    Width = 157
    Height = 57
    Caption = 'Direction'
    TabOrder = 5
    object rbForward: TRadioButton
      Left = 8
      Top = 16
      Width = 141
      Height = 17
      Caption = 'Forwar&d'
      Checked = True
      TabOrder = 0
      TabStop = True
    end
    object rbBackward: TRadioButton
      Left = 8
      Top = 34
      Width = 141
      Height = 17
      Caption = '&Backward'
      TabOrder = 1
    end
  end
  object grpOrigin: TGroupBox
    Left = 176
    Top = 152
    Width = 157
    Height = 57
    Caption = 'Origin'
    TabOrder = 6
    object rbCursor: TRadioButton
      Left = 8
      Top = 16
      Width = 141
      Height = 17
      Caption = '&From cursor'
      Checked = True
      TabOrder = 0
      TabStop = True
    end
    object rbBeginning: TRadioButton
      Left = 8
      Top = 34
      Width = 141
      Height = 17
      Caption = 'From b&eginning'
      TabOrder = 1
      OnClick = rbBeginningClick
    end
  end
end
