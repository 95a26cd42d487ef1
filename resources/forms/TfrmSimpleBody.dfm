inherited frmSimpleBody: TfrmSimpleBody
  Caption = 'frmSimpleBody'
  ClientHeight = 360
  ClientWidth = 600
  OnActivate = FormActivate
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnKeyDown = FormKeyDown
  OnKeyPress = FormKeyPress
  OnResize = FormResize
  OnShow = FormShow
  inherited ToolBar1: TToolBar
    inherited btnAdd: TToolButton
      Visible = False
    end
    inherited btnQuery: TToolButton
      Visible = False
    end
    inherited btnEdit: TToolButton
      Visible = False
    end
    inherited btnDelete: TToolButton
      Visible = False
    end
    inherited btnPrint: TToolButton
      Visible = False
    end
    inherited btnFirst: TToolButton
      OnClick = miFirstClick
    end
    inherited btnPrior: TToolButton
      OnClick = miPriorClick
    end
    inherited btnNext: TToolButton
      OnClick = miNextClick
    end
    inherited btnLast: TToolButton
      OnClick = miLastClick
    end
    inherited btnReFresh: TToolButton
      Visible = False
    end
    object btnRedact: TToolButton
      Tag = 2000
      Hint = '维护'
      Caption = '维护'
      ImageIndex = 2
      Style = tbsCheck
      OnClick = btnRedactClick
    end
  end
  inherited MainMenu: TMainMenu
    inherited miData: TMenuItem
      inherited miFirst: TMenuItem
        OnClick = miFirstClick
      end
      inherited miPrior: TMenuItem
        OnClick = miPriorClick
      end
      inherited miNext: TMenuItem
        OnClick = miNextClick
      end
      inherited miLast: TMenuItem
        OnClick = miLastClick
      end
      object N3: TMenuItem
        Tag = 2000
        Caption = '-'
      end
      object miRedact: TMenuItem
        Tag = 2000
        Caption = '维护(&E)'
        ShortCut = 118
        OnClick = miRedactClick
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
  end
  object Panel1: TPanel
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 2
    object DBGrid: TFDBGrid
      Align = alClient
      Color = 15532027
      Font.Name = '宋体'
      Options = [dgEditing, dgTitles, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit]
      KeyOptions = [dgEnterToTab, dgAllowDelete, dgAllowInsert]
      ReadOnly = True
      TitleButtons = True
      TabOrder = 0
      OnCalcCellColors = DBGridCalcCellColors
      OnCalcTitleAttributes = DBGridCalcTitleAttributes
      OnCalcTitleImage = DBGridCalcTitleImage
      OnTitleButtonClick = DBGridTitleButtonClick
      OnDblClick = DBGridDblClick
      OnKeyDown = DBGridKeyDown
    end
  end
end
