inherited dmSingle: TdmSingle
  inherited cdsMain: TClientDataSet
    BeforeOpen = cdsMainBeforeOpen
    AfterScroll = cdsMainAfterScroll
    OnReconcileError = cdsMainReconcileError
  end
  object OLEExcel1: TOLEExcel
    ThousandSign = ','
    UICodePage = '950'
  end
end
