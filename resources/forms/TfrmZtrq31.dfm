inherited frmZtrq31: TfrmZtrq31
  Caption = 'ZTRQ31'
  ClientHeight = 572
  ClientWidth = 730
  OnCreate = FormCreate
  inherited ToolBar1: TToolBar
    object btnHand: TToolButton
      Tag = 2000
      Hint = '报关／赎单费用信息'
      Caption = '报关／赎单费用信息'
      ImageIndex = 20
      OnClick = btnHandClick
    end
    object BtnSearchs: TToolButton
      Tag = 2000
      Hint = '资料查询'
      Caption = '资料查询'
      ImageIndex = 21
      Style = tbsDropDown
      DropdownMenu = PopSearchs
    end
  end
  inherited pnlHead: TPanel
    Height = 108
    Visible = True
    object edTG001: TQvBtnDBEdit
      Left = 78
      Top = 6
      Width = 56
      Height = 21
      Hint = '[F2]单据性质信息'
      ShowHint = True
      TabOrder = 0
      Caption = '报关单别'
      DataField = 'TG001'
    end
    object txtTG001C1: TDBText
      Left = 162
      Top = 10
      Width = 130
      Height = 13
      AutoSize = False
      DataField = 'TG001C1'
    end
    object edTG002: TQvDBEdit
      Left = 370
      Top = 6
      Width = 110
      Height = 21
      TabOrder = 1
      Caption = '报关单号'
      DataField = 'TG002'
    end
    object edTG003: TQvBtnDBEdit
      Left = 576
      Top = 6
      Width = 82
      Height = 21
      Hint = '[F2] 日期快手'
      ShowHint = True
      TabOrder = 2
      Caption = '报关日期'
      DataField = 'TG003'
      GlyphIndex = 9
    end
    object edTG005: TQvBtnDBEdit
      Left = 78
      Top = 31
      Width = 56
      Height = 21
      Hint = '[F2]工厂信息查询'
      ShowHint = True
      TabOrder = 3
      Caption = '工厂编号'
      DataField = 'TG005'
      GlyphIndex = 63
    end
    object txtTG005C1: TDBText
      Left = 162
      Top = 35
      Width = 130
      Height = 13
      AutoSize = False
      DataField = 'TG005C1'
    end
    object edTG048: TQvBtnDBEdit
      Left = 370
      Top = 31
      Width = 110
      Height = 21
      Hint = '[F2] 海关手册信息查询'
      ShowHint = True
      TabOrder = 4
      Caption = '海关手册'
      DataField = 'TG048'
    end
    object edTG004: TQvDBEdit
      Left = 576
      Top = 31
      Width = 140
      Height = 21
      TabOrder = 5
      Caption = '报单号码'
      DataField = 'TG004'
    end
    object edTG006: TQvBtnDBEdit
      Left = 78
      Top = 56
      Width = 56
      Height = 21
      Hint = '[F2]供应商信息查询'
      ShowHint = True
      TabOrder = 6
      Caption = '供应商编号'
      DataField = 'TG006'
      GlyphIndex = 61
    end
    object txtTG006C1: TDBText
      Left = 162
      Top = 60
      Width = 130
      Height = 13
      AutoSize = False
      DataField = 'TG006C1'
    end
    object edTG0041: TQvDBEdit
      Left = 370
      Top = 56
      Width = 82
      Height = 21
      Color = clBtnFace
      ReadOnly = True
      TabStop = False
      Caption = '审核日'
      DataField = 'TG041'
    end
    object edTG042: TQvDBEdit
      Left = 576
      Top = 56
      Width = 50
      Height = 21
      Color = clBtnFace
      ReadOnly = True
      TabStop = False
      Caption = '审核者'
      DataField = 'TG042'
    end
    object txtTG042C: TDBText
      Left = 630
      Top = 60
      Width = 92
      Height = 13
      AutoSize = False
      DataField = 'TG042C'
    end
    object cboTG047: TQvDBComboBox
      Left = 78
      Top = 81
      Width = 140
      Height = 21
      Color = clBtnFace
      Enabled = False
      TabStop = False
      Style = csDropDownList
      MapList = True
      Caption = '签核状态'
      DataField = 'TG047'
      Items.Strings = (
        '0:待处理'#9'0'
        'S:传送中'#9'S'
        '1:签核中'#9'1'
        '2:退件'#9'2'
        '3:已核准'#9'3'
        '4:撤销审核中'#9'4'
        '5:作废中'#9'5'
        '6:取消作废中'#9'6'
        'N:不运行电子签核'#9'N')
    end
  end
  inherited pgHead: TExtPageControl
    Height = 165
    inherited tbsHead1: TTabSheet
      Caption = '提单信息'
      object edTG007: TQvDBEdit
        Left = 90
        Top = 8
        Width = 120
        Height = 21
        TabOrder = 0
        Caption = '提单单号'
        DataField = 'TG007'
      end
      object edTG008: TQvBtnDBEdit
        Left = 300
        Top = 8
        Width = 82
        Height = 21
        Hint = '[F2] 日期快手'
        ShowHint = True
        TabOrder = 1
        Caption = '提单日期'
        DataField = 'TG008'
        GlyphIndex = 9
      end
      object edTG010: TQvDBEdit
        Left = 490
        Top = 8
        Width = 100
        Height = 21
        TabOrder = 2
        Caption = 'INVOICE NO'
        DataField = 'TG010'
      end
      object edTG009: TQvBtnDBEdit
        Left = 90
        Top = 33
        Width = 82
        Height = 21
        Hint = '[F2] 日期快手'
        ShowHint = True
        TabOrder = 3
        Caption = '到港日期'
        DataField = 'TG009'
        GlyphIndex = 9
      end
      object edTG011: TQvBtnDBEdit
        Left = 300
        Top = 33
        Width = 82
        Height = 21
        Hint = '[F2] 日期快手'
        ShowHint = True
        TabOrder = 4
        Caption = 'E.T.D'
        DataField = 'TG011'
        GlyphIndex = 9
      end
      object edTG012: TQvBtnDBEdit
        Left = 490
        Top = 33
        Width = 82
        Height = 21
        Hint = '[F2] 日期快手'
        ShowHint = True
        TabOrder = 5
        Caption = 'E.T.A'
        DataField = 'TG012'
        GlyphIndex = 9
      end
      object edTG014: TQvBtnDBEdit
        Left = 90
        Top = 58
        Width = 100
        Height = 21
        Hint = '[F2]常用语查询'
        ShowHint = True
        TabOrder = 6
        Caption = '货柜场'
        DataField = 'TG014'
        GlyphIndex = 11
      end
      object edTG015: TQvBtnDBEdit
        Left = 300
        Top = 58
        Width = 82
        Height = 21
        Hint = '[F2] 日期快手'
        ShowHint = True
        TabOrder = 7
        Caption = '免费仓租日期'
        DataField = 'TG015'
        GlyphIndex = 9
      end
      object edTG039: TQvDBEdit
        Left = 490
        Top = 58
        Width = 40
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '打印'
        DataField = 'TG039'
      end
      object edTG013: TQvBtnDBEdit
        Left = 90
        Top = 83
        Width = 70
        Height = 21
        Hint = '[F2]供应商信息查询'
        ShowHint = True
        TabOrder = 8
        Caption = '船公司'
        DataField = 'TG013'
        GlyphIndex = 61
      end
      object txtTG013C1: TDBText
        Left = 188
        Top = 87
        Width = 150
        Height = 13
        AutoSize = False
        DataField = 'TG013C1'
      end
      object chkTG036: TFDbCheckBox
        Left = 490
        Top = 85
        Width = 80
        Height = 17
        Caption = '更新码'
        TabStop = False
        DataField = 'TG036'
        ReadOnly = True
        ValueChecked = 'Y'
        ValueUnchecked = 'N'
      end
      object edTG038: TQvBtnDBEdit
        Left = 90
        Top = 108
        Width = 480
        Height = 21
        Hint = '[F2]常用语查询'
        ShowHint = True
        TabOrder = 9
        Caption = '备注'
        DataField = 'TG038'
        GlyphIndex = 11
      end
    end
    object tbsHead2: TTabSheet
      Caption = '赎单信息'
      object edTG016: TQvBtnDBEdit
        Left = 90
        Top = 8
        Width = 82
        Height = 21
        Hint = '[F2] 日期快手'
        ShowHint = True
        TabOrder = 0
        Caption = '押汇日期'
        DataField = 'TG016'
        GlyphIndex = 9
      end
      object edTG025: TQvDBEdit
        Left = 330
        Top = 8
        Width = 50
        Height = 21
        TabOrder = 1
        Caption = '远期天数'
        DataField = 'TG025'
      end
      object edTG027: TQvBtnDBEdit
        Left = 560
        Top = 8
        Width = 82
        Height = 21
        Hint = '[F2] 日期快手'
        ShowHint = True
        TabOrder = 2
        Caption = '应还款日'
        DataField = 'TG027'
        GlyphIndex = 9
      end
      object edTG017: TQvBtnDBEdit
        Left = 90
        Top = 33
        Width = 50
        Height = 21
        Hint = '[F2]币种信息查询'
        ShowHint = True
        TabOrder = 3
        Caption = '币种'
        DataField = 'TG017'
        GlyphIndex = 44
      end
      object edTG018: TQvBtnDBEdit
        Left = 330
        Top = 33
        Width = 90
        Height = 21
        Hint = '[F2]币种汇率查询'
        ShowHint = True
        TabOrder = 4
        Caption = '汇率'
        DataField = 'TG018'
        GlyphIndex = 44
      end
      object edTG026: TQvDBEdit
        Left = 560
        Top = 33
        Width = 60
        Height = 21
        TabOrder = 5
        Caption = '年利率'
        DataField = 'TG026'
      end
      object edTG043: TQvBtnDBEdit
        Left = 90
        Top = 58
        Width = 56
        Height = 21
        Hint = '[F2]付款条件编号查询'
        ShowHint = True
        TabOrder = 6
        Caption = '付款条件编号'
        DataField = 'TG043'
      end
      object edTG043C: TQvDBEdit
        Left = 330
        Top = 58
        Width = 160
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '付款条件名称'
        DataField = 'TG043C'
      end
      object edTG044: TQvBtnDBEdit
        Left = 90
        Top = 83
        Width = 70
        Height = 21
        Hint = '[F2]供应商信息查询'
        ShowHint = True
        TabOrder = 7
        Caption = '报关行'
        DataField = 'TG044'
        GlyphIndex = 61
      end
      object txtTG044C: TDBText
        Left = 188
        Top = 87
        Width = 100
        Height = 13
        AutoSize = False
        DataField = 'TG044C'
      end
      object edTG045: TQvBtnDBEdit
        Left = 330
        Top = 83
        Width = 140
        Height = 21
        Hint = '[F2]常用语查询'
        ShowHint = True
        TabOrder = 8
        Caption = '船名'
        DataField = 'TG045'
        GlyphIndex = 11
      end
      object edTG046: TQvBtnDBEdit
        Left = 560
        Top = 83
        Width = 100
        Height = 21
        Hint = '[F2]常用语查询'
        ShowHint = True
        TabOrder = 9
        Caption = '船次'
        DataField = 'TG046'
        GlyphIndex = 11
      end
    end
    object tbsHead3: TTabSheet
      Caption = '金额信息'
      object edTG028: TQvBtnDBEdit
        Left = 100
        Top = 8
        Width = 120
        Height = 21
        Hint = '[F2]S/I单号信息查询'
        ShowHint = True
        TabOrder = 0
        Caption = 'S／I 单号'
        DataField = 'TG028'
      end
      object edTG019: TQvDBEdit
        Left = 100
        Top = 33
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '原币赎单金额'
        DataField = 'TG019'
      end
      object edTG021: TQvDBEdit
        Left = 340
        Top = 33
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '原币冲自筹额'
        DataField = 'TG021'
      end
      object edTG023: TQvDBEdit
        Left = 580
        Top = 33
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '原币应还款额'
        DataField = 'TG023'
      end
      object edTG020: TQvDBEdit
        Left = 100
        Top = 58
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '本币赎单金额'
        DataField = 'TG020'
      end
      object edTG022: TQvDBEdit
        Left = 340
        Top = 58
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '本币冲自筹额'
        DataField = 'TG022'
      end
      object edTG024: TQvDBEdit
        Left = 580
        Top = 58
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '本币应还款额'
        DataField = 'TG024'
      end
      object edTG030: TQvDBEdit
        Left = 100
        Top = 83
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = 'B／L 费用总计'
        DataField = 'TG030'
      end
      object edTG032: TQvDBEdit
        Left = 340
        Top = 83
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = 'B／L 成本合计'
        DataField = 'TG032'
      end
      object edTG031: TQvDBEdit
        Left = 580
        Top = 83
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = 'L／C 费用合计'
        DataField = 'TG031'
      end
      object edTG040: TQvDBEdit
        Left = 100
        Top = 108
        Width = 110
        Height = 21
        Color = clBtnFace
        ReadOnly = True
        TabStop = False
        Caption = '关税合计'
        DataField = 'TG040'
      end
    end
    inherited tbsBrowse: TTabSheet
      object cboTG037G: TwwDBComboBox
        Visible = False
        Style = csDropDownList
        MapList = True
        DataField = 'TG037'
        Items.Strings = (
          'Y:已审核'#9'Y'
          'N:未审核'#9'N'
          'U:审核失败'#9'U'
          'V:作废'#9'V')
      end
      object cboTG047G: TwwDBComboBox
        Visible = False
        Style = csDropDownList
        MapList = True
        DataField = 'TG047'
        Items.Strings = (
          '0:待处理'#9'0'
          'S:传送中'#9'S'
          '1:签核中'#9'1'
          '2:退件'#9'2'
          '3:已核准'#9'3'
          '4:撤销审核中'#9'4'
          '5:作废中'#9'5'
          '6:取消作废中'#9'6'
          'N:不运行电子签核'#9'N')
      end
    end
  end
  inherited pgBody: TPageControl
    inherited tbsBody1: TTabSheet
      inherited gdBody1: TFDBGrid
        OnEnter = gdBody1Enter
      end
      object cboTI004G: TDBComboDlg
        Hint = '[F2]采购信息查询'
        ShowHint = True
        Visible = False
        DataField = 'TI004'
        OnCustomDlg = BodyCustomDlg
      end
      object cboTI026G: TDBComboDlg
        Hint = '[F2]常用语查询'
        ShowHint = True
        Visible = False
        DataField = 'TI026'
        OnCustomDlg = BodyCustomDlg
      end
      object cboTI011G: TDBComboDlg
        Hint = '[F2]预付购料信息查询'
        ShowHint = True
        Visible = False
        DataField = 'TI011'
        OnCustomDlg = BodyCustomDlg
      end
      object memLNG: TMemo
        Visible = False
        Lines.Strings = (
          ' 或 ')
      end
    end
  end
  object PopSearchs: TPopupMenu
    Tag = 2000
    object miKMVQ41: TMenuItem
      Tag = 2000
      Caption = '供应商信息查询'
      OnClick = miKMVQ41Click
    end
    object miKMVQ47: TMenuItem
      Tag = 2000
      Caption = '采购单查询'
      OnClick = miKMVQ47Click
    end
    object miKMVQ49: TMenuItem
      Tag = 2000
      Caption = '进货单查询'
      OnClick = miKMVQ49Click
    end
    object miZTRQ32: TMenuItem
      Tag = 2000
      Caption = '预付购料查询'
      OnClick = miZTRQ32Click
    end
    object miIPSTF_01: TMenuItem
      Tag = 2000
      Caption = 'S/I资料查询'
      OnClick = miIPSTF_01Click
    end
  end
end
