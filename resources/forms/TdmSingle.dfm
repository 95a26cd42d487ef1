inherited dmSingle: TdmSingle
  inherited cdsMain: TClientDataSet
    BeforeOpen = cdsMainBeforeOpen
    OnReconcileError = cdsMainReconcileError
  end
end
