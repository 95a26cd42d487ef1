inherited frmDouble: TfrmDouble
  Caption = 'frmDouble'
  ClientHeight = 560
  ClientWidth = 760
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  inherited ToolBar1: TToolBar
    inherited btnReFresh: TToolButton
      OnClick = btnReFreshClick
    end
    object btnConfirm: TToolButton
      Tag = 2000
      Hint = '审核'
      Caption = '审核'
      ImageIndex = 12
      OnClick = btnConfirmClick
    end
    object btnUnConfirm: TToolButton
      Tag = 2000
      Hint = '撤销审核'
      Caption = '撤销审核'
      ImageIndex = 13
      OnClick = btnUnConfirmClick
    end
    object btnInvalid: TToolButton
      Tag = 2000
      Hint = '作废'
      Caption = '作废'
      ImageIndex = 14
      OnClick = btnInvalidClick
    end
    object btnAttach: TToolButton
      Tag = 2000
      Hint = '附件'
      Caption = '附件'
      ImageIndex = 16
    end
  end
  inherited pgHead: TExtPageControl
    Align = alTop
    OnChange = pgHeadChange
    Height = 220
    inherited tbsHead1: TTabSheet
      object ImgConfirm: TImage
        Left = 600
        Top = 5
        Width = 120
        Height = 60
        Transparent = True
      end
    end
  end
  object sprBody: TSplitter
    Align = alTop
    Height = 4
  end
  object pgBody: TPageControl
    Align = alClient
    object tbsBody1: TTabSheet
      TabVisible = False
      object gdBody1: TFDBGrid
        Align = alClient
        Color = 15532027
        Options = [dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit]
        KeyOptions = [dgEnterToTab, dgAllowDelete, dgAllowInsert]
        TitleButtons = True
        OnCalcCellColors = gdBody1CalcCellColors
        OnCalcTitleAttributes = gdBody1CalcTitleAttributes
        OnEnter = gdBody1Enter
        OnExit = gdBody1Exit
        OnKeyDown = gdBody1KeyDown
        OnTitleButtonClick = gdBody1TitleButtonClick
      end
    end
  end
  object pnlFoot: TPanel
    Align = alBottom
    Height = 33
    Visible = False
    BevelOuter = bvNone
  end
  inherited MainMenu: TMainMenu
    inherited miData: TMenuItem
      object N21: TMenuItem
        Tag = 2000
        Caption = '-'
      end
      object miConfirm: TMenuItem
        Tag = 2000
        Caption = '单据审核'
        OnClick = btnConfirmClick
      end
      object miUnConfirm: TMenuItem
        Tag = 2000
        Caption = '撤销审核'
        OnClick = btnUnConfirmClick
      end
      object miInvalid: TMenuItem
        Tag = 2000
        Caption = '单据作废'
        OnClick = btnInvalidClick
      end
      object mnuCopy: TMenuItem
        Tag = 2000
        Caption = '复制单据'
        Visible = False
        OnClick = mnuCopyClick
      end
    end
    inherited P1: TMenuItem
      object miBBConfirm: TMenuItem
        Tag = 2000
        Caption = '整批审核'
      end
      object miBBCancelConfirm: TMenuItem
        Tag = 2000
        Caption = '整批撤销审核'
      end
    end
    inherited miExport: TMenuItem
      object miBodyToExcel: TMenuItem
        Tag = 2000
        Caption = '单身资料转Excel（含格式）'
        ShortCut = 16498
        Visible = False
        OnClick = miBodyToExcelClick
      end
      object miBodyToExcel2: TMenuItem
        Tag = 2000
        Caption = '单身资料转Excel（不含格式）'
        ShortCut = 16499
        Visible = False
        OnClick = miBodyToExcel2Click
      end
    end
  end
end
