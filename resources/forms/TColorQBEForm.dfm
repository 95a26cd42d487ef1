inherited ColorQBEForm: TColorQBEForm
  Left = 320
  Top = 200
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = '颜色筛选'
  ClientHeight = 260
  ClientWidth = 280
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  object pnlHead: TPanel
    Left = 0
    Top = 0
    Width = 280
    Height = 30
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    Visible = False
    object chkColorManage: TBitCheckBox
      Left = 20
      Top = 7
      Width = 120
      Height = 17
      Caption = '启用颜色管理'
      TabOrder = 0
      OnClick = chkColorManageClick
    end
  end
  object pnlMain: TPanel
    Left = 0
    Top = 30
    Width = 280
    Height = 190
    Align = alClient
    BevelOuter = bvNone
    BorderWidth = 4
    TabOrder = 1
    object boxMain: TPanel
      Left = 4
      Top = 4
      Width = 272
      Height = 182
      Align = alClient
      BevelOuter = bvLowered
      Color = clWindow
      TabOrder = 0
    end
  end
  object pnlFoot: TPanel
    Left = 0
    Top = 220
    Width = 280
    Height = 40
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 2
    object BBOK: TBitBtn
      Left = 104
      Top = 8
      Width = 80
      Height = 25
      Caption = '确定(&O)'
      Default = True
      ModalResult = 1
      TabOrder = 0
    end
    object BBCancel: TBitBtn
      Left = 192
      Top = 8
      Width = 80
      Height = 25
      Cancel = True
      Caption = '取消(&C)'
      ModalResult = 2
      TabOrder = 1
    end
  end
end
