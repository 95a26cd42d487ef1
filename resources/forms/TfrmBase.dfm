inherited frmBase: TfrmBase
  Caption = 'frmBase'
  Menu = MainMenu
  OnActivate = FormActivate
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  object Status: TStatusBar
    Tag = 2000
    Align = alBottom
    Height = 19
    Panels = <
      item
        Text = '浏览'
        Width = 40
      end
      item
        Width = 400
      end
      item
        Text = '单据笔数'
        Width = 50
      end
      item
        Text = '0/0'
        Width = 50
      end
      item
        Width = 60
      end>
  end
  object ToolBar1: TToolBar
    Tag = 2000
    Align = alTop
    Height = 32
    ButtonHeight = 30
    ButtonWidth = 31
    Flat = True
    Images = ImageList1
    ShowHint = True
    object btnAdd: TToolButton
      Tag = 2000
      Hint = '新增'
      Caption = '新增'
      ImageIndex = 0
      OnClick = miAddClick
    end
    object btnQuery: TToolButton
      Tag = 2000
      Hint = '查询'
      Caption = '查询'
      ImageIndex = 1
      OnClick = miQueryClick
    end
    object btnEdit: TToolButton
      Tag = 2000
      Hint = '更改'
      Caption = '更改'
      ImageIndex = 2
      OnClick = miEditClick
    end
    object btnDelete: TToolButton
      Tag = 2000
      Hint = '删除'
      Caption = '删除'
      ImageIndex = 3
      OnClick = miDeleteClick
    end
    object btnPrint: TToolButton
      Tag = 2000
      Hint = '打印'
      Caption = '打印'
      ImageIndex = 4
    end
    object ToolButton1: TToolButton
      Tag = 2000
      Style = tbsSeparator
      Width = 8
    end
    object btnFirst: TToolButton
      Tag = 2000
      Hint = '第一个'
      Caption = '第一个'
      ImageIndex = 5
      OnClick = miFirstClick
    end
    object btnPrior: TToolButton
      Tag = 2000
      Hint = '上一个'
      Caption = '上一个'
      ImageIndex = 6
      OnClick = miPriorClick
    end
    object btnNext: TToolButton
      Tag = 2000
      Hint = '下一个'
      Caption = '下一个'
      ImageIndex = 7
      OnClick = miNextClick
    end
    object btnLast: TToolButton
      Tag = 2000
      Hint = '最后一个'
      Caption = '最后一个'
      ImageIndex = 8
      OnClick = miLastClick
    end
    object btnReFresh: TToolButton
      Tag = 2000
      Hint = '重取'
      Caption = '重取'
      ImageIndex = 9
    end
    object ToolButton2: TToolButton
      Tag = 2000
      Style = tbsSeparator
      Width = 8
    end
  end
  object ImageList1: TImageList
    Tag = 2000
    Height = 24
    Width = 24
    ResourceNames.Strings = (
      'TOOL_ADD'
      'TOOL_QUERY'
      'TOOL_EDIT'
      'TOOL_DELETE'
      'TOOL_PRINT'
      'TOOL_FIRST'
      'TOOL_PRIOR'
      'TOOL_NEXT'
      'TOOL_LAST'
      'TOOL_REFRESH'
      'TOOL_SAVE'
      'TOOL_CANCEL'
      'TOOL_CONFIRM'
      'TOOL_UNCONFIRM'
      'TOOL_VOID'
      'TOOL_MESSAGE'
      'TOOL_ATTACH'
      'TOOL_ATTACHED'
      'TOOL_SIGNOFF'
      'TOOL_COPY'
      'TOOL_FEE'
      'TOOL_SEARCH')
  end
  object MainMenu: TMainMenu
    Tag = 2000
    object miData: TMenuItem
      Tag = 2000
      Caption = '资料(&D)'
      GroupIndex = 11
      object miAdd: TMenuItem
        Tag = 2000
        Caption = '新增(&A)'
        ShortCut = 116
        OnClick = miAddClick
      end
      object miQuery: TMenuItem
        Tag = 2000
        Caption = '查询(&Q)'
        ShortCut = 117
        OnClick = miQueryClick
      end
      object miEdit: TMenuItem
        Tag = 2000
        Caption = '更改(&E)'
        ShortCut = 118
        OnClick = miEditClick
      end
      object miDelete: TMenuItem
        Tag = 2000
        Caption = '删除(&D)'
        ShortCut = 119
        OnClick = miDeleteClick
      end
      object miViewItem: TMenuItem
        Tag = 2000
        Caption = '查看文档(&V)'
        ShortCut = 121
        Visible = False
        OnClick = miViewItemClick
      end
      object N1: TMenuItem
        Tag = 2000
        Caption = '-'
      end
      object miFirst: TMenuItem
        Tag = 2000
        Caption = '第一个(&F)'
        ShortCut = 16456
        OnClick = miFirstClick
      end
      object miPrior: TMenuItem
        Tag = 2000
        Caption = '上一个(&P)'
        OnClick = miPriorClick
      end
      object miNext: TMenuItem
        Tag = 2000
        Caption = '下一个(&N)'
        OnClick = miNextClick
      end
      object miLast: TMenuItem
        Tag = 2000
        Caption = '最后一个(&L)'
        ShortCut = 16453
        OnClick = miLastClick
      end
      object N2: TMenuItem
        Tag = 2000
        Caption = '-'
      end
      object NG: TMenuItem
        Tag = 2000
        Caption = '保存视图(&G)'
        OnClick = NGClick
      end
    end
    object MenuItem11: TMenuItem
      Tag = 2000
      Caption = '功能(&F)'
      GroupIndex = 12
      OnClick = MenuItem11Click
      object miToolBar: TMenuItem
        Tag = 2000
        Caption = '工具栏(&S)'
        Checked = True
        ShortCut = 16467
        OnClick = miToolBarClick
      end
      object miManager: TMenuItem
        Tag = 2000
        Caption = '管理字段(&M)'
        ShortCut = 16461
        OnClick = miManagerClick
      end
      object mnSp: TMenuItem
        Tag = 2000
        Caption = '-'
      end
      object mnSearch: TMenuItem
        Tag = 2000
        Caption = '快速定位(&F)'
        ShortCut = 16454
        OnClick = mnSearchClick
      end
    end
    object miQuit: TMenuItem
      Tag = 2000
      Caption = '退出(&X)'
      GroupIndex = 100
      object miExit: TMenuItem
        Tag = 2000
        Caption = '退出(&X)'
        OnClick = miExitClick
      end
    end
  end
  object QvUserIntl1: TQvUserIntl
    Tag = 2000
    DialogFont.Name = '宋体'
    UserMessages.SearchedTextBlank = '查找的值不可为空。'
    UserMessages.SearchedTextNotFound = '"%s"没有找到'
    UserDialogInfo.BtnClose = '关闭(&O)'
    UserDialogInfo.BtnNext = '下一个(&N)'
    UserDialogInfo.ChkCaseSentitive = '区分大小写(&C)'
    UserDialogInfo.ChkWholeWords = '全字匹配(&W)'
    UserDialogInfo.GrpDirection = '方向'
    UserDialogInfo.GrpFields = '字段(&S)'
    UserDialogInfo.GrpOptions = '选项'
    UserDialogInfo.GrpOrigin = '区域'
    UserDialogInfo.LblSearchText = '查找的值(&T)'
    UserDialogInfo.RbBackward = '向上(&B)'
    UserDialogInfo.RbForward = '向下(&D)'
    UserDialogInfo.RbFromBeginning = '从头开始查找(&E)'
    UserDialogInfo.RbFromCursor = '从当前位置查找(&F)'
  end
  object qvSearchDialog1: TqvSearchDialog
    Tag = 2000
    Caption = '快速定位'
    ShowMessages = False
    UserIntl = QvUserIntl1
    AfterSearch = qvSearchDialog1AfterSearch
    BeforeSearch = qvSearchDialog1BeforeSearch
    OnInitDialog = qvSearchDialog1InitDialog
    OnSelectField = qvSearchDialog1SelectField
  end
end
