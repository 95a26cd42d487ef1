inherited dmBase: TdmBase
  OnCreate = DataModuleCreate
  OnDestroy = DataModuleDestroy
  object cdsMain: TClientDataSet
    PacketRecords = 20
    FetchOnDemand = False
    ProviderName = 'pvdMain'
    RemoteServer = MIDAS
    BeforeOpen = cdsMainBeforeOpen
    AfterOpen = cdsMainAfterOpen
    AfterEdit = cdsMainAfterEdit
    BeforePost = cdsMainBeforePost
    BeforeScroll = cdsMainBeforeScroll
    AfterScroll = cdsMainAfterScroll
    OnNewRecord = cdsMainNewRecord
  end
  object dsMain: TDataSource
    DataSet = cdsMain
  end
  object cdsMainColor: TClientDataSet
    PacketRecords = 20
    FetchOnDemand = False
  end
  object dsMainColor: TDataSource
    DataSet = cdsMainColor
  end
end
