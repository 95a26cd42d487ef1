inherited frmOptions: TfrmOptions
  Caption = '选项'
  Width = 380
  Height = 300
  OnCreate = FormCreate
  OnShow = FormShow
  object pgMain: TPageControl
    Left = 8
    Top = 8
    Width = 356
    Height = 210
    object tsGeneral: TTabSheet
      Caption = '常规'
      object chkKeepOnAdd: TBitCheckBox
        Left = 16
        Top = 16
        Width = 260
        Height = 17
        Caption = '保存后继续录入下一笔(&N)'
        Checked = True
        State = cbChecked
        TabOrder = 0
      end
      object chkFocusPageOne: TBitCheckBox
        Left = 16
        Top = 44
        Width = 260
        Height = 17
        Caption = '修改时转至第一页(&F)'
        Checked = True
        State = cbChecked
        TabOrder = 1
      end
      object chkColorManage: TBitCheckBox
        Left = 16
        Top = 72
        Width = 150
        Height = 17
        Caption = '启用颜色管理'
        TabOrder = 2
      end
      object lblStart: TLabel
        Left = 172
        Top = 74
        Caption = '(下次开启生效)'
      end
      object chkFastInput: TBitCheckBox
        Left = 16
        Top = 100
        Width = 150
        Height = 17
        Caption = '启用模糊输入'
        Checked = True
        State = cbChecked
        TabOrder = 3
      end
      object lbl02: TLabel
        Left = 172
        Top = 102
        Caption = '(下次开启生效)'
      end
    end
    object tsDisplay: TTabSheet
      Caption = '显示'
      object lstType: TListBox
        Left = 8
        Top = 8
        Width = 80
        Height = 100
        Items.Strings = (
          '数值'
          '金额')
        TabOrder = 0
        OnClick = lstTypeClick
      end
      object pnlNumber: TPanel
        Left = 96
        Top = 8
        Width = 244
        Height = 100
        TabOrder = 1
        object lblNumberExample: TLabel
          Left = 8
          Top = 72
          Caption = '9,999,999.900'
        end
        object chkNumberThousand: TBitCheckBox
          Left = 8
          Top = 8
          Width = 220
          Height = 17
          Caption = '使用(,)千位分隔符(&U)'
          Checked = True
          State = cbChecked
          TabOrder = 0
          OnClick = chkNumberClick
        end
        object chkNumberAutoZero: TBitCheckBox
          Left = 8
          Top = 36
          Width = 220
          Height = 17
          Caption = '小数位自动补零(&Z)'
          Checked = True
          State = cbChecked
          TabOrder = 1
          OnClick = chkNumberClick
        end
      end
      object pnlMoney: TPanel
        Left = 96
        Top = 8
        Width = 244
        Height = 100
        TabOrder = 2
        object lblMoneyExample: TLabel
          Left = 8
          Top = 72
          Caption = '9,999,999.90'
        end
        object chkMoneyThousand: TBitCheckBox
          Left = 8
          Top = 8
          Width = 220
          Height = 17
          Caption = '使用千位分隔符(,)(&U)'
          Checked = True
          State = cbChecked
          TabOrder = 0
          OnClick = chkMoneyClick
        end
        object chkMoneyAutoZero: TBitCheckBox
          Left = 8
          Top = 36
          Width = 220
          Height = 17
          Caption = '小数位自动补零(&Z)'
          Checked = True
          State = cbChecked
          TabOrder = 1
          OnClick = chkMoneyClick
        end
      end
      object lblNumberHint: TLabel
        Left = 8
        Top = 120
        Width = 330
        Height = 40
        WordWrap = True
        Caption = '数值格式用于一般数字的表示。'#13#10'金额格式则提供了单价、金额的专用格式'#13#10
      end
    end
  end
  object mmoMsg: TMemo
    Left = 8
    Top = 230
    Width = 60
    Height = 20
    Lines.Strings = (
      '选项')
    TabOrder = 1
    Visible = False
  end
  object btnOK: TButton
    Left = 200
    Top = 230
    Width = 75
    Height = 25
    Caption = '确定'
    Default = True
    ModalResult = 1
    TabOrder = 2
    OnClick = btnOKClick
  end
  object btnCancel: TButton
    Left = 284
    Top = 230
    Width = 75
    Height = 25
    Cancel = True
    Caption = '取消'
    ModalResult = 2
    TabOrder = 3
  end
end
