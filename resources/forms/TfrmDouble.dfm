inherited frmDouble: TfrmDouble
  Caption = 'frmDouble'
  ClientHeight = 560
  ClientWidth = 760
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnResize = FormResize
  inherited ToolBar1: TToolBar
    inherited btnReFresh: TToolButton
      OnClick = btnReFreshClick
    end
    object btnConfirm: TToolButton
      Tag = 2000
      Hint = '审核'
      Caption = '审核'
      ImageIndex = 12
      OnClick = miConfirmClick
    end
    object btnUnConfirm: TToolButton
      Tag = 2000
      Hint = '撤销审核'
      Caption = '撤销审核'
      ImageIndex = 13
      OnClick = miUnConfirmClick
    end
    object btnInvalid: TToolButton
      Tag = 2000
      Hint = '作废'
      Caption = '作废'
      ImageIndex = 14
      OnClick = miInvalidClick
    end
    object btnAttach: TToolButton
      Tag = 2000
      Hint = '附件'
      Caption = '附件'
      ImageIndex = 16
      OnClick = btnAttachClick
    end
    object btnFlow: TToolButton
      Tag = 2000
      Hint = '流程'
      Caption = '流程'
      ImageIndex = 15
      Style = tbsDropDown
      DropdownMenu = DropDownPopupMenu
      OnClick = btnFlowClick
    end
    object btnSepVellumor: TToolButton
      Tag = 2000
      Style = tbsSeparator
      Width = 8
      Visible = False
    end
    object btnVellumor: TToolButton
      Tag = 2000
      Hint = '电子签核'
      Caption = '电子签核'
      ImageIndex = 18
      Style = tbsDropDown
      DropdownMenu = popVellumor
      Visible = False
      OnClick = btnVellumorClick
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
        Visible = False
      end
    end
    inherited tbsBrowse: TTabSheet
      inherited gdHead: TFDBGrid
        OnDblClick = gdHeadDblClick
      end
    end
  end
  object sprBody: TSplitter
    Align = alTop
    Height = 4
    OnMoved = pgHeadResize
  end
  object pgBody: TPageControl
    Align = alClient
    TabStop = False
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
        OnCalcTitleImage = gdBody1CalcTitleImage
        OnMouseMove = gdBody1MouseMove
        OnMouseDown = gdBody1MouseDown
        OnKeyUp = gdBody1KeyUp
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
        OnClick = miConfirmClick
      end
      object miUnConfirm: TMenuItem
        Tag = 2000
        Caption = '撤销审核'
        OnClick = miUnConfirmClick
      end
      object miInvalid: TMenuItem
        Tag = 2000
        Caption = '单据作废'
        OnClick = miInvalidClick
      end
    end
    inherited P1: TMenuItem
      object miBBConfirm: TMenuItem
        Tag = 2000
        Caption = '整批审核'
        OnClick = miBBConfirmClick
      end
      object miBBCancelConfirm: TMenuItem
        Tag = 2000
        Caption = '整批撤销审核'
        OnClick = miBBCancelConfirmClick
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
  inherited popOpenKivrel: TPopupMenu
    inherited miOpenKivrelF2: TMenuItem
      OnClick = miOpenKivrelClick
    end
    inherited miOpenKivrelF3: TMenuItem
      OnClick = miOpenF3WindowClick
    end
    inherited miOpenKivrelF4: TMenuItem
      OnClick = miOpenF4WindowClick
    end
  end
  object DropDownPopupMenu: TPopupMenu
    Tag = 2000
    object QVPager: TMenuItem
      Tag = 2000
      Caption = '消息中心'
      OnClick = QVPagerClick
    end
    object Attach: TMenuItem
      Tag = 2000
      Caption = '附件'
      Visible = False
      OnClick = btnAttachClick
    end
    object mnuCopy: TMenuItem
      Tag = 2000
      Caption = '复制单据'
      OnClick = mnuCopyClick
    end
  end
  object popVellumor: TPopupMenu
    Tag = 2000
    object miGoConfirm: TMenuItem
      Tag = 2000
      Caption = '送签审核'
      OnClick = miGoConfirmClick
    end
    object miGoUnConfirm: TMenuItem
      Tag = 2000
      Caption = '送签撤销审核'
      OnClick = miGoUnConfirmClick
    end
    object miGoInvalid: TMenuItem
      Tag = 2000
      Caption = '送签作废'
      OnClick = miGoInvalidClick
    end
    object miViewVellumor: TMenuItem
      Tag = 2000
      Caption = '签核状态'
      OnClick = miViewVellumorClick
    end
    object mConfirmErp: TMenuItem
      Tag = 2000
      Caption = '审核''已核准''单据'
      OnClick = mConfirmErpClick
    end
    object mUpdateConfirm: TMenuItem
      Tag = 2000
      Caption = '重置签核状态'
      OnClick = mUpdateConfirmClick
    end
  end
end
