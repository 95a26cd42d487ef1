inherited QBEForm: TQBEForm
  Left = 200
  Top = 120
  Width = 720
  Height = 470
  BorderStyle = bsDialog
  Caption = '设置查询条件'
  OnActivate = FormActivate
  OnClose = FormClose
  OnCreate = FormCreate
  OnKeyPress = FormKeyPress
  OnShow = FormShow
  object PageControl1: TPageControl
    Left = 4
    Top = 4
    Width = 470
    Height = 390
    OnChange = PageControl1Change
    object TabSheet1: TTabSheet
      Caption = '一般选项'
      object sg1: TCellGrid
        Align = alClient
        ColCount = 4
        RowCount = 2
        FixedCols = 0
        FixedRows = 1
        DefaultRowHeight = 20
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
        AfterLastCellEdit = lc_stop
        OnSelectCell = sg1SelectCell
        OnValidateEdit = sg1ValidateEdit
        OnKeyDown = sg1KeyDown
        OnKeyPress = sg1KeyPress
        OnMouseDown = sg1MouseDown
        OnMouseWheel = sg1MouseWheel
      end
    end
    object TabSheet2: TTabSheet
      Caption = '高级设置'
      OnMouseMove = TabSheet2MouseMove
      object cboField: TComboBox
        Left = 8
        Top = 8
        Width = 150
        Style = csOwnerDrawFixed
        OnChange = cboFieldChange
      end
      object CbOperator: TComboBox
        Left = 164
        Top = 8
        Width = 90
        Style = csDropDownList
      end
      object cboValue: TComboBox
        Left = 260
        Top = 8
        Width = 120
      end
      object ckbValue: TCheckBox
        Left = 260
        Top = 8
        Width = 120
        Visible = False
      end
      object rgLogic: TRadioGroup
        Left = 8
        Top = 36
        Width = 150
        Height = 40
        Columns = 2
        Enabled = False
        Items.Strings = (
          'AND'
          'OR')
      end
      object BbAssign: TBitBtn
        Left = 300
        Top = 44
        Width = 75
        Caption = '加入(&A)'
        OnClick = BbAssignClick
      end
      object BBClear: TBitBtn
        Left = 380
        Top = 44
        Width = 75
        Caption = '清除(&C)'
        OnClick = BBClearClick
      end
      object Memo1: TMemo
        Left = 8
        Top = 82
        Width = 450
        Height = 120
        ScrollBars = ssBoth
        OnChange = Memo1Change
      end
      object ListBox1: TListBox
        Left = 8
        Top = 210
        Width = 200
        Height = 140
        Style = lbOwnerDrawFixed
        OnDblClick = ListBox1DblClick
        OnMouseMove = ListBoxMouseMove
      end
      object sbAddSort: TSpeedButton
        Left = 214
        Top = 250
        Width = 30
        Caption = '>'
        OnClick = ListBox1DblClick
      end
      object sbRemoveSort: TSpeedButton
        Left = 214
        Top = 290
        Width = 30
        Caption = '<'
        OnClick = ListBox2DblClick
      end
      object ListBox2: TCheckListBox
        Left = 250
        Top = 210
        Width = 208
        Height = 140
        OnDblClick = ListBox2DblClick
        OnMouseMove = ListBoxMouseMove
      end
    end
    object TabSheet3: TTabSheet
      Caption = '单身设置'
      object cboField2: TComboBox
        Left = 8
        Top = 8
        Width = 150
        Style = csOwnerDrawFixed
        OnChange = cboField2Change
      end
      object CbOperator2: TComboBox
        Left = 164
        Top = 8
        Width = 90
        Style = csDropDownList
      end
      object cboValue2: TComboBox
        Left = 260
        Top = 8
        Width = 120
      end
      object rgLogic2: TRadioGroup
        Left = 8
        Top = 36
        Width = 150
        Height = 40
        Columns = 2
        Enabled = False
        Items.Strings = (
          'AND'
          'OR')
      end
      object BbAssign2: TBitBtn
        Left = 300
        Top = 44
        Width = 75
        Caption = '加入(&A)'
        OnClick = BbAssign2Click
      end
      object BBClear2: TBitBtn
        Left = 380
        Top = 44
        Width = 75
        Caption = '清除(&C)'
        OnClick = BBClear2Click
      end
      object Memo2: TMemo
        Left = 8
        Top = 82
        Width = 450
        Height = 260
        ScrollBars = ssBoth
        OnChange = Memo2Change
      end
    end
  end
  object pnlTopRow: TPanel
    Left = 480
    Top = 4
    Width = 228
    Height = 60
    object lblTopRow: TLabel
      Left = 8
      Top = 10
      Caption = '总信息笔数限制'
    end
    object cbTopRow: TComboBox
      Left = 120
      Top = 6
      Width = 100
      OnKeyPress = cbTopRowKeyPress
    end
    object chkBody: TCheckBox
      Left = 8
      Top = 36
      Width = 200
      Caption = '含单身筛选条件'
      OnClick = chkBodyClick
    end
  end
  object pnlScheme: TPanel
    Left = 480
    Top = 68
    Width = 228
    Height = 326
    Caption = ' 查询方案'
    object ToolBar1: TToolBar
      Align = alTop
      Height = 26
      ButtonWidth = 48
      Flat = True
      ShowCaptions = True
      object ToolButton1: TToolButton
        Caption = '检视'
        OnClick = ToolButton1Click
      end
    end
    object lstCondition: TListView
      Left = 4
      Top = 30
      Width = 220
      Height = 250
      PopupMenu = mnList
      ViewStyle = vsReport
      OnDblClick = btnOpenClick
      OnEdited = lstConditionEdited
    end
    object btnInsert: TBitBtn
      Left = 4
      Top = 290
      Width = 70
      Caption = '保存(&N)'
      OnClick = btnInsertClick
    end
    object btnOpen: TBitBtn
      Left = 78
      Top = 290
      Width = 70
      Caption = '开启(&O)'
      OnClick = btnOpenClick
    end
    object btnDelete: TBitBtn
      Left = 152
      Top = 290
      Width = 70
      Caption = '删除(&D)'
      OnClick = btnDeleteClick
    end
  end
  object BBOK: TBitBtn
    Left = 540
    Top = 404
    Width = 80
    Caption = '确定(&O)'
    Default = True
    OnClick = BBOKClick
  end
  object BBCancel: TBitBtn
    Left = 626
    Top = 404
    Width = 80
    Cancel = True
    Caption = '取消(&C)'
    ModalResult = 2
  end
  object moMsgLNG: TMemo
    Left = 4
    Top = 400
    Width = 100
    Height = 30
    Visible = False
    Lines.Strings = (
      '希望您能够先输入您要找的信息!'
      '方案保存失败!'
      '方案名称'
      '创建时间'
      '方案载入失败!'
      '确实要删除此方案吗？'
      '输入的日期信息错误, 请重新输入!'
      '输入的年月信息错误, 请重新输入!'
      '方案名不可空白!'
      '方案名长度不可大于20!'
      '此方案名称已经存在！'
      '更改方案名失败!')
  end
  object mnList: TPopupMenu
    object miViewIcon: TMenuItem
      Caption = '大型图标(&G)'
      OnClick = ViewIconExecute
    end
    object miViewSmallIcon: TMenuItem
      Caption = '小型图标(&M)'
      OnClick = ViewSmallIconExecute
    end
    object miViewList: TMenuItem
      Caption = '清单(&L)'
      OnClick = ViewListExecute
    end
    object miViewReport: TMenuItem
      Caption = '详细信息(&D)'
      OnClick = ViewReportExecute
    end
  end
end
