inherited dmDouble: TdmDouble
  inherited cdsMain: TClientDataSet
    AfterOpen = cdsMainAfterOpen
    AfterPost = cdsMainAfterPost
    AfterScroll = cdsMainAfterScroll
  end
  object cdsBody1: TClientDataSet
    AfterOpen = cdsBody1AfterOpen
    AfterEdit = cdsBody1AfterEdit
    BeforePost = cdsBody1BeforePost
    AfterPost = cdsBody1AfterPost
    AfterDelete = cdsBody1AfterDelete
    AfterScroll = cdsBody1AfterScroll
    OnNewRecord = cdsBody1NewRecord
    OnReconcileError = cdsBody1ReconcileError
  end
  object dsBody1: TDataSource
    DataSet = cdsBody1
    OnDataChange = dsBody1DataChange
  end
  object cdsBodyColor: TClientDataSet
  end
  object dsBodyColor: TDataSource
    DataSet = cdsBodyColor
  end
end
