inherited dmSingle: TdmSingle
  inherited cdsMain: TClientDataSet
    BeforeOpen = cdsMainBeforeOpen
    AfterScroll = cdsMainAfterScroll
    OnReconcileError = cdsMainReconcileError
  end
end
