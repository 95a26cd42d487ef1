inherited frmSingle: TfrmSingle
  Caption = 'frmSingle'
  ClientHeight = 460
  ClientWidth = 640
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnResize = FormResize
  OnShow = FormShow
  inherited ToolBar1: TToolBar
    inherited btnPrint: TToolButton
      Style = tbsDropDown
      DropdownMenu = popPrint
      OnClick = miPrintClick
    end
    object btnOK: TToolButton
      Tag = 2000
      Hint = '保存'
      Caption = '保存'
      ImageIndex = 10
      OnClick = miOKClick
    end
    object btnCancel: TToolButton
      Tag = 2000
      Hint = '取消'
      Caption = '取消'
      ImageIndex = 11
      OnClick = miCancelClick
    end
    object ToolButton6: TToolButton
      Tag = 2000
      Style = tbsSeparator
      Width = 8
    end
  end
  object pnlHead: TPanel
    Align = alTop
    Height = 41
    Visible = False
    BevelOuter = bvNone
  end
  object pgHead: TExtPageControl
    Align = alClient
    OnChange = pgHeadChange
    OnChanging = pgHeadChanging
    object tbsHead1: TTabSheet
      Caption = '详细字段'
    end
    object tbsUDF: TTabSheet
      Caption = '自定义信息'
      object edUDF01: TQvBtnDBEdit
        Left = 90
        Top = 8
        Width = 170
        Height = 21
        TabOrder = 0
        Visible = False
        Caption = '自定义项1'
      end
      object edUDF02: TQvBtnDBEdit
        Left = 90
        Top = 34
        Width = 170
        Height = 21
        TabOrder = 1
        Visible = False
        Caption = '自定义项2'
      end
      object edUDF03: TQvBtnDBEdit
        Left = 90
        Top = 60
        Width = 170
        Height = 21
        TabOrder = 2
        Visible = False
        Caption = '自定义项3'
      end
      object edUDF04: TQvBtnDBEdit
        Left = 90
        Top = 86
        Width = 170
        Height = 21
        TabOrder = 3
        Visible = False
        Caption = '自定义项4'
      end
      object edUDF05: TQvBtnDBEdit
        Left = 90
        Top = 112
        Width = 170
        Height = 21
        TabOrder = 4
        Visible = False
        Caption = '自定义项5'
      end
      object edUDF06: TQvBtnDBEdit
        Left = 90
        Top = 138
        Width = 170
        Height = 21
        TabOrder = 5
        Visible = False
        Caption = '自定义项6'
      end
      object edUDF07: TQvBtnDBEdit
        Left = 90
        Top = 164
        Width = 170
        Height = 21
        TabOrder = 6
        Visible = False
        Caption = '自定义项7'
      end
      object edUDF08: TQvBtnDBEdit
        Left = 90
        Top = 190
        Width = 170
        Height = 21
        TabOrder = 7
        Visible = False
        Caption = '自定义项8'
      end
      object edUDF09: TQvBtnDBEdit
        Left = 90
        Top = 216
        Width = 170
        Height = 21
        TabOrder = 8
        Visible = False
        Caption = '自定义项9'
      end
      object edUDF10: TQvBtnDBEdit
        Left = 90
        Top = 242
        Width = 170
        Height = 21
        TabOrder = 9
        Visible = False
        Caption = '自定义项10'
      end
      object edUDF11: TQvBtnDBEdit
        Left = 90
        Top = 268
        Width = 170
        Height = 21
        TabOrder = 10
        Visible = False
        Caption = '自定义项11'
      end
      object edUDF12: TQvBtnDBEdit
        Left = 90
        Top = 294
        Width = 170
        Height = 21
        TabOrder = 11
        Visible = False
        Caption = '自定义项12'
      end
      object edUDF51: TQvBtnDBEdit
        Left = 390
        Top = 8
        Width = 170
        Height = 21
        TabOrder = 12
        Visible = False
        Caption = '自定义项13'
      end
      object edUDF52: TQvBtnDBEdit
        Left = 390
        Top = 34
        Width = 170
        Height = 21
        TabOrder = 13
        Visible = False
        Caption = '自定义项14'
      end
      object edUDF53: TQvBtnDBEdit
        Left = 390
        Top = 60
        Width = 170
        Height = 21
        TabOrder = 14
        Visible = False
        Caption = '自定义项15'
      end
      object edUDF54: TQvBtnDBEdit
        Left = 390
        Top = 86
        Width = 170
        Height = 21
        TabOrder = 15
        Visible = False
        Caption = '自定义项16'
      end
      object edUDF55: TQvBtnDBEdit
        Left = 390
        Top = 112
        Width = 170
        Height = 21
        TabOrder = 16
        Visible = False
        Caption = '自定义项17'
      end
      object edUDF56: TQvBtnDBEdit
        Left = 390
        Top = 138
        Width = 170
        Height = 21
        TabOrder = 17
        Visible = False
        Caption = '自定义项18'
      end
      object edUDF57: TQvBtnDBEdit
        Left = 390
        Top = 164
        Width = 170
        Height = 21
        TabOrder = 18
        Visible = False
        Caption = '自定义项19'
      end
      object edUDF58: TQvBtnDBEdit
        Left = 390
        Top = 190
        Width = 170
        Height = 21
        TabOrder = 19
        Visible = False
        Caption = '自定义项20'
      end
      object edUDF59: TQvBtnDBEdit
        Left = 390
        Top = 216
        Width = 170
        Height = 21
        TabOrder = 20
        Visible = False
        Caption = '自定义项21'
      end
      object edUDF60: TQvBtnDBEdit
        Left = 390
        Top = 242
        Width = 170
        Height = 21
        TabOrder = 21
        Visible = False
        Caption = '自定义项22'
      end
      object edUDF61: TQvBtnDBEdit
        Left = 390
        Top = 268
        Width = 170
        Height = 21
        TabOrder = 22
        Visible = False
        Caption = '自定义项23'
      end
      object edUDF62: TQvBtnDBEdit
        Left = 390
        Top = 294
        Width = 170
        Height = 21
        TabOrder = 23
        Visible = False
        Caption = '自定义项24'
      end
      object cboUDF01: TQvDBComboBox
        Left = 690
        Top = 8
        Width = 170
        Height = 21
        TabOrder = 24
        Visible = False
        Caption = '自定义项25'
      end
      object cboUDF02: TQvDBComboBox
        Left = 690
        Top = 34
        Width = 170
        Height = 21
        TabOrder = 25
        Visible = False
        Caption = '自定义项26'
      end
      object cboUDF03: TQvDBComboBox
        Left = 690
        Top = 60
        Width = 170
        Height = 21
        TabOrder = 26
        Visible = False
        Caption = '自定义项27'
      end
      object cboUDF04: TQvDBComboBox
        Left = 690
        Top = 86
        Width = 170
        Height = 21
        TabOrder = 27
        Visible = False
        Caption = '自定义项28'
      end
      object cboUDF05: TQvDBComboBox
        Left = 690
        Top = 112
        Width = 170
        Height = 21
        TabOrder = 28
        Visible = False
        Caption = '自定义项29'
      end
      object cboUDF06: TQvDBComboBox
        Left = 690
        Top = 138
        Width = 170
        Height = 21
        TabOrder = 29
        Visible = False
        Caption = '自定义项30'
      end
      object cboUDF07: TQvDBComboBox
        Left = 690
        Top = 164
        Width = 170
        Height = 21
        TabOrder = 30
        Visible = False
        Caption = '自定义项31'
      end
      object cboUDF08: TQvDBComboBox
        Left = 690
        Top = 190
        Width = 170
        Height = 21
        TabOrder = 31
        Visible = False
        Caption = '自定义项32'
      end
      object cboUDF09: TQvDBComboBox
        Left = 690
        Top = 216
        Width = 170
        Height = 21
        TabOrder = 32
        Visible = False
        Caption = '自定义项33'
      end
      object cboUDF10: TQvDBComboBox
        Left = 690
        Top = 242
        Width = 170
        Height = 21
        TabOrder = 33
        Visible = False
        Caption = '自定义项34'
      end
      object cboUDF11: TQvDBComboBox
        Left = 690
        Top = 268
        Width = 170
        Height = 21
        TabOrder = 34
        Visible = False
        Caption = '自定义项35'
      end
      object cboUDF12: TQvDBComboBox
        Left = 690
        Top = 294
        Width = 170
        Height = 21
        TabOrder = 35
        Visible = False
        Caption = '自定义项36'
      end
    end
    object tbsBrowse: TTabSheet
      Caption = '信息浏览'
      object gdHead: TFDBGrid
        Align = alClient
        Options = [dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit, dgMultiSelect]
        TitleButtons = True
        OnCalcCellColors = gdHeadCalcCellColors
        OnCalcTitleAttributes = gdHeadCalcTitleAttributes
        OnTitleButtonClick = gdHeadTitleButtonClick
        OnColEnter = gdHeadColEnter
        OnDblClick = gdHeadDblClick
        OnKeyDown = gdHeadKeyDown
        OnKeyUp = gdHeadKeyUp
        OnMouseDown = gdHeadMouseDown
        OnMouseMove = gdHeadMouseMove
        OnCalcTitleImage = gdHeadCalcTitleImage
      end
    end
  end
  inherited MainMenu: TMainMenu
    inherited miData: TMenuItem
      object N3: TMenuItem
        Tag = 2000
        Caption = '-'
      end
      object miOK: TMenuItem
        Tag = 2000
        Caption = '确定'
        ShortCut = 123
        OnClick = miOKClick
      end
      object miCancel: TMenuItem
        Tag = 2000
        Caption = '取消'
        OnClick = miCancelClick
      end
    end
    object MenuItem1: TMenuItem
      Tag = 2000
      Caption = '打印(&P)'
      GroupIndex = 11
      OnClick = MenuItem1Click
      object miPreview: TMenuItem
        Tag = 2000
        Caption = '预览(&B)'
        OnClick = miPreviewClick
      end
      object miPrint: TMenuItem
        Tag = 2000
        Caption = '打印(&T)'
        OnClick = miPrintClick
      end
      object miVoucherFormats: TMenuItem
        Tag = 2000
        Caption = '凭证格式'
      end
    end
    object miExport: TMenuItem
      Tag = 2000
      Caption = '汇出(&E)'
      GroupIndex = 11
      object miTable2Excel: TMenuItem
        Tag = 2000
        Caption = '资料转Excel(含格式)'
        ShortCut = 16496
        OnClick = miTable2ExcelClick
      end
      object miTable2Excel2: TMenuItem
        Tag = 2000
        Caption = '资料转Excel(不含格式)'
        ShortCut = 16497
        OnClick = miTable2Excel2Click
      end
    end
    object P1: TMenuItem
      Tag = 2000
      Caption = '整批处理(&P)'
      GroupIndex = 11
      OnClick = P1Click
      object miBBPrint: TMenuItem
        Tag = 2000
        Caption = '整批打印'
        OnClick = miBBPrintClick
      end
      object miBBSelectAll: TMenuItem
        Tag = 2000
        Caption = '全选'
        OnClick = miBBSelectAllClick
      end
      object miBBUnSelectAll: TMenuItem
        Tag = 2000
        Caption = '全不选'
        OnClick = miBBUnSelectAllClick
      end
    end
    object miTools: TMenuItem
      Tag = 2000
      Caption = '工具(&T)'
      GroupIndex = 12
      object miCacl: TMenuItem
        Tag = 2000
        Caption = '计算器'
        OnClick = miCaclClick
      end
      object miOptions: TMenuItem
        Tag = 2000
        Caption = '选项(&O)'
        OnClick = miOptionsClick
      end
    end
  end
  object popPrint: TPopupMenu
    Tag = 2000
    OnPopup = popPrintPopup
    object miDirectPrint: TMenuItem
      Tag = 2000
      Caption = '直接打印'
      OnClick = miPrintClick
    end
    object miPriewPrint: TMenuItem
      Tag = 2000
      Caption = '打印预览'
      OnClick = miPreviewClick
    end
    object miVoucherFormatsPrint: TMenuItem
      Tag = 2000
      Caption = '凭证格式'
    end
  end
  object popOpenKivrel: TPopupMenu
    Tag = 2000
    object miOpenKivrelF2: TMenuItem
      Tag = 2000
      Caption = 'F2 查询窗口'
    end
    object miOpenKivrelF3: TMenuItem
      Tag = 2000
      Caption = 'F3 查询窗口'
    end
    object miOpenKivrelF4: TMenuItem
      Tag = 2000
      Caption = 'F4 查询窗口'
    end
  end
  object mnCondition: TPopupMenu
    Tag = 2000
  end
  object pmColorCondition: TPopupMenu
    Tag = 2000
  end
  object ImageList2: TImageList
    Tag = 2000
    Height = 24
    Width = 24
    ResourceNames.Strings = (
      'TOOL_CALCULATOR'
      'TOOL_COLORFILTER')
  end
  object SortMapList: TImageList
    Tag = 2000
  end
  object pmMultiSelect: TPopupMenu
    Tag = 2000
    object miSelectAll: TMenuItem
      Tag = 2000
      Caption = '全选'
      OnClick = miBBSelectAllClick
    end
    object miUnSelectAll: TMenuItem
      Tag = 2000
      Caption = '全不选'
      OnClick = miBBUnSelectAllClick
    end
  end
end
