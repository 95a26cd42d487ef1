inherited dmSingle: TdmSingle
  inherited cdsMain: TClientDataSet
    OnReconcileError = cdsMainReconcileError
  end
end
