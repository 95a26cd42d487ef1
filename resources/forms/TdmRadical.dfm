object dmRadical: TdmRadical
  OnCreate = DataModuleCreate
  object SOB: TSimpleObjectBroker
  end
  object MIDAS: TDispatchConnection
    ServerName = 'HUVEK44S.Class1'
    ObjectBroker = SOB
    SupportCallbacks = False
  end
  object cdsSaveCondition: TClientDataSet
    IndexDefs = <
      item
        Name = 'Index1'
        Fields = 'NCONDITION;CREATOR;PROGRAMME'
      end>
    IndexName = 'Index1'
    ProviderName = 'pvdConSave'
    RemoteServer = MIDAS
  end
  object scLookUpData: TDispatchConnection
    Address = '127.0.0.1'
    ServerName = 'KivrelS.Class1'
    SupportCallbacks = False
  end
end
