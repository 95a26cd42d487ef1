inherited frmSearch: TfrmSearch
  Left = 0
  Top = 0
  Width = 605
  Height = 321
  Caption = '查询窗口'
  Position = poScreenCenter
  OnActivate = FormActivate
  OnClose = FormClose
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnResize = FormResize
  OnShow = FormShow
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 597
    Height = 29
    Align = alTop
    Flat = True
    object btnFirst: TF2Button
      Left = 0
      Top = 2
      Width = 23
      Height = 22
      Hint = '第一笔'
      OnClick = btnFirstClick
    end
    object btnPrior: TF2Button
      Left = 23
      Top = 2
      Width = 23
      Height = 22
      Hint = '上一笔'
      OnClick = btnPriorClick
    end
    object btnNext: TF2Button
      Left = 46
      Top = 2
      Width = 23
      Height = 22
      Hint = '下一笔'
      OnClick = btnNextClick
    end
    object btnLast: TF2Button
      Left = 69
      Top = 2
      Width = 23
      Height = 22
      Hint = '最后一笔'
      OnClick = btnLastClick
    end
    object btnOK: TSpeedButton
      Left = 100
      Top = 2
      Width = 60
      Height = 22
      Caption = '退出'
      Flat = True
      OnClick = btnOKClick
    end
  end
  object gdMain: TFDBGrid
    Left = 0
    Top = 29
    Width = 597
    Height = 150
    Align = alClient
    DataSource = dsMain
    Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection]
    PopupMenu = PopupMenu1
    ReadOnly = True
    OnCalcCellColors = gdMainCalcCellColors
    OnCalcTitleAttributes = gdMainCalcTitleAttributes
    OnDblClick = gdMainDblClick
    OnKeyPress = gdMainKeyPress
  end
  object Splitter1: TSplitter
    Left = 0
    Top = 179
    Width = 597
    Height = 3
    Align = alBottom
  end
  object gdbody: TFDBGrid
    Left = 0
    Top = 182
    Width = 597
    Height = 112
    Align = alBottom
    DataSource = dsbody
    Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection]
    PopupMenu = PopupMenu1
    ReadOnly = True
    OnCalcCellColors = gdbodyCalcCellColors
    OnCalcTitleAttributes = gdMainCalcTitleAttributes
    OnDblClick = gdbodyDblClick
    OnKeyPress = gdMainKeyPress
  end
  object MIDAS1: TDispatchConnection
    Address = '127.0.0.1'
    ServerName = 'KivrelS.Class1'
    SupportCallbacks = False
  end
  object MIDAS2: TDispatchConnection
    Address = '127.0.0.1'
    ServerName = 'KivrelS.Class1'
    SupportCallbacks = False
  end
  object cdsMain: TClientDataSet
    ProviderName = 'pvdKivrel'
    RemoteServer = MIDAS1
    PacketRecords = 20
    FetchOnDemand = False
    BeforeScroll = cdsMainBeforeScroll
    AfterScroll = cdsMainAfterScroll
  end
  object cdsbody: TClientDataSet
    ProviderName = 'pvdKivrel'
    RemoteServer = MIDAS2
    PacketRecords = 20
    FetchOnDemand = False
    BeforeScroll = cdsbodyBeforeScroll
  end
  object dsMain: TDataSource
    DataSet = cdsMain
  end
  object dsbody: TDataSource
    DataSet = cdsbody
  end
  object PopupMenu1: TPopupMenu
    object SetGridSetting1: TMenuItem
      Caption = '保存检视格式(&S)'
      OnClick = SetGridSetting1Click
    end
    object GetGridSetting1: TMenuItem
      Caption = '重取检视格式(&R)'
      OnClick = GetGridSetting1Click
    end
    object DelGridSetting1: TMenuItem
      Caption = '删除检视格式(&D)'
      Visible = False
    end
  end
end
