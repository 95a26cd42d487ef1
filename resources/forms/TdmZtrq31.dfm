inherited dmZtrq31: TdmZtrq31
  inherited cdsMain: TClientDataSet
    AutoCalcFields = False
    AfterOpen = cdsMainAfterOpen
    object cdsMainTG001: TStringField
      DisplayLabel = '报关单别'
      FieldName = 'TG001'
      OnValidate = cdsMainTG001Validate
      Size = 4
    end
    object cdsMainTG001C1: TStringField
      DisplayLabel = '单据名称'
      FieldName = 'TG001C1'
      Size = 10
    end
    object cdsMainTG002: TStringField
      DisplayLabel = '报关单号'
      FieldName = 'TG002'
      OnValidate = cdsMainTG002Validate
      Size = 11
    end
    object cdsMainTG003: TStringField
      DisplayLabel = '报关日期'
      FieldName = 'TG003'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = cdsMainTG003Validate
      Size = 8
    end
    object cdsMainTG005: TStringField
      DisplayLabel = '工厂编号'
      FieldName = 'TG005'
      OnValidate = cdsMainTG005Validate
      Size = 6
    end
    object cdsMainTG005C1: TStringField
      DisplayLabel = '工厂名称'
      FieldName = 'TG005C1'
      Size = 20
    end
    object cdsMainTG006: TStringField
      DisplayLabel = '供应商编号'
      FieldName = 'TG006'
      OnSetText = cdsMainTG006SetText
      OnValidate = cdsMainTG006Validate
      Size = 10
    end
    object cdsMainTG006C1: TStringField
      DisplayLabel = '供应商名称'
      FieldName = 'TG006C1'
      Size = 20
    end
    object cdsMainTG004: TStringField
      DisplayLabel = '报单号码'
      FieldName = 'TG004'
      Size = 20
    end
    object cdsMainTG041: TStringField
      DisplayLabel = '审核日'
      FieldName = 'TG041'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = DateFieldValidate
      Size = 8
    end
    object cdsMainTG042: TStringField
      DisplayLabel = '审核者'
      FieldName = 'TG042'
      Size = 10
    end
    object cdsMainTG042C: TStringField
      DisplayLabel = '审核者名称'
      FieldName = 'TG042C'
      Size = 10
    end
    object cdsMainTG007: TStringField
      DisplayLabel = '提单单号'
      FieldName = 'TG007'
      Size = 20
    end
    object cdsMainTG008: TStringField
      DisplayLabel = '提单日期'
      FieldName = 'TG008'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = DateFieldValidate
      Size = 8
    end
    object cdsMainTG009: TStringField
      DisplayLabel = '到港日期'
      FieldName = 'TG009'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = DateFieldValidate
      Size = 8
    end
    object cdsMainTG011: TStringField
      DisplayLabel = 'E.T.D'
      FieldName = 'TG011'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = DateFieldValidate
      Size = 8
    end
    object cdsMainTG012: TStringField
      DisplayLabel = 'E.T.A'
      FieldName = 'TG012'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = DateFieldValidate
      Size = 8
    end
    object cdsMainTG036: TStringField
      DisplayLabel = '更新码'
      FieldName = 'TG036'
      Size = 1
    end
    object cdsMainTG010: TStringField
      DisplayLabel = 'INVOICE NO'
      FieldName = 'TG010'
      Size = 20
    end
    object cdsMainTG013: TStringField
      DisplayLabel = '船公司'
      FieldName = 'TG013'
      OnValidate = cdsMainTG013Validate
      Size = 10
    end
    object cdsMainTG013C1: TStringField
      DisplayLabel = '公司名称'
      FieldName = 'TG013C1'
      Size = 10
    end
    object cdsMainTG014: TStringField
      DisplayLabel = '货柜场'
      FieldName = 'TG014'
      Size = 20
    end
    object cdsMainTG038: TStringField
      DisplayLabel = '备注'
      FieldName = 'TG038'
      Size = 255
    end
    object cdsMainTG015: TStringField
      DisplayLabel = '免费仓租日期'
      FieldName = 'TG015'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = DateFieldValidate
      Size = 8
    end
    object cdsMainTG039: TFloatField
      DisplayLabel = '打印'
      FieldName = 'TG039'
      ReadOnly = True
    end
    object cdsMainTG016: TStringField
      DisplayLabel = '押汇日期'
      FieldName = 'TG016'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = cdsMainTG016Validate
      Size = 8
    end
    object cdsMainTG017: TStringField
      DisplayLabel = '币种'
      FieldName = 'TG017'
      OnValidate = cdsMainTG017Validate
      Size = 4
    end
    object cdsMainTG018: TFloatField
      DisplayLabel = '汇率'
      FieldName = 'TG018'
      OnValidate = cdsMainTG018Validate
    end
    object cdsMainTG025: TFloatField
      DisplayLabel = '远期天数'
      FieldName = 'TG025'
      OnValidate = cdsMainTG025Validate
    end
    object cdsMainTG026: TFloatField
      DisplayLabel = '年利率'
      FieldName = 'TG026'
      OnGetText = PercentFieldGetText
      OnSetText = PercentFieldSetText
    end
    object cdsMainTG027: TStringField
      DisplayLabel = '应还款日'
      FieldName = 'TG027'
      OnGetText = DateFieldGetText
      OnSetText = DateFieldSetText
      OnValidate = DateFieldValidate
      Size = 8
    end
    object cdsMainTG043: TStringField
      DisplayLabel = '付款条件编号'
      FieldName = 'TG043'
      OnValidate = cdsMainTG043Validate
      Size = 6
    end
    object cdsMainTG043C: TStringField
      DisplayLabel = '付款条件名称'
      FieldName = 'TG043C'
      Size = 30
    end
    object cdsMainTG044: TStringField
      DisplayLabel = '报关行'
      FieldName = 'TG044'
      OnValidate = cdsMainTG044Validate
      Size = 10
    end
    object cdsMainTG044C: TStringField
      DisplayLabel = '报关行名称'
      FieldName = 'TG044C'
      Size = 20
    end
    object cdsMainTG045: TStringField
      DisplayLabel = '船名'
      FieldName = 'TG045'
      Size = 30
    end
    object cdsMainTG046: TStringField
      DisplayLabel = '船次'
      FieldName = 'TG046'
      Size = 20
    end
    object cdsMainTG028: TStringField
      DisplayLabel = 'S／I 单号'
      FieldName = 'TG028'
      Size = 20
    end
    object cdsMainTG031: TFloatField
      DisplayLabel = 'L／C 费用合计'
      FieldName = 'TG031'
    end
    object cdsMainTG040: TFloatField
      DisplayLabel = '关税合计'
      FieldName = 'TG040'
      ReadOnly = True
    end
    object cdsMainTG030: TFloatField
      DisplayLabel = 'B／L 费用总计'
      FieldName = 'TG030'
    end
    object cdsMainTG032: TFloatField
      DisplayLabel = 'B／L 成本合计'
      FieldName = 'TG032'
    end
    object cdsMainTG019: TFloatField
      DisplayLabel = '原币赎单金额'
      FieldName = 'TG019'
      OnValidate = cdsMainTG019Validate
    end
    object cdsMainTG020: TFloatField
      DisplayLabel = '本币赎单金额'
      FieldName = 'TG020'
    end
    object cdsMainTG021: TFloatField
      DisplayLabel = '原币冲自筹额'
      FieldName = 'TG021'
      OnValidate = cdsMainTG021Validate
    end
    object cdsMainTG022: TFloatField
      DisplayLabel = '本币冲自筹额'
      FieldName = 'TG022'
    end
    object cdsMainTG023: TFloatField
      DisplayLabel = '原币应还款额'
      FieldName = 'TG023'
    end
    object cdsMainTG024: TFloatField
      DisplayLabel = '本币应还款额'
      FieldName = 'TG024'
    end
    object cdsMainTG037: TStringField
      DisplayLabel = '审核码'
      FieldName = 'TG037'
      Size = 1
    end
    object cdsMainTG047: TStringField
      DisplayLabel = '签核状态'
      FieldName = 'TG047'
      Size = 1
    end
    object cdsMainTG048: TStringField
      DisplayLabel = '海关手册'
      FieldName = 'TG048'
      OnValidate = cdsMainTG048Validate
      Size = 15
    end
    object cdsMainqryBody: TDataSetField
      FieldName = 'qryBody'
      Visible = False
    end
    object cdsMainqryHand: TDataSetField
      FieldName = 'qryHand'
      Visible = False
    end
    object cdsMainTG029: TStringField
      DisplayLabel = 'L/C单号'
      FieldName = 'TG029'
      Visible = False
      Size = 20
    end
    object cdsMainTG033: TFloatField
      DisplayLabel = '单身B/L费用合计'
      FieldName = 'TG033'
      Visible = False
    end
    object cdsMainTG034: TFloatField
      DisplayLabel = '隐藏字段'
      FieldName = 'TG034'
      Visible = False
    end
    object cdsMainTG035: TFloatField
      DisplayLabel = '隐藏字段'
      FieldName = 'TG035'
      Visible = False
    end
    object cdsMainCOMPANY: TStringField
      FieldName = 'COMPANY'
      Visible = False
      Size = 10
    end
    object cdsMainCREATOR: TStringField
      FieldName = 'CREATOR'
      Visible = False
      Size = 10
    end
    object cdsMainUSR_GROUP: TStringField
      FieldName = 'USR_GROUP'
      Visible = False
      Size = 10
    end
    object cdsMainCREATE_DATE: TStringField
      FieldName = 'CREATE_DATE'
      Visible = False
      Size = 17
    end
    object cdsMainMODIFIER: TStringField
      FieldName = 'MODIFIER'
      Visible = False
      Size = 10
    end
    object cdsMainMODI_DATE: TStringField
      FieldName = 'MODI_DATE'
      Visible = False
      Size = 17
    end
    object cdsMainFLAG: TFloatField
      FieldName = 'FLAG'
      Visible = False
    end
    object cdsMainUDF01: TStringField
      FieldName = 'UDF01'
      Visible = False
      Size = 255
    end
    object cdsMainUDF02: TStringField
      FieldName = 'UDF02'
      Visible = False
      Size = 255
    end
    object cdsMainUDF03: TStringField
      FieldName = 'UDF03'
      Visible = False
      Size = 255
    end
    object cdsMainUDF04: TStringField
      FieldName = 'UDF04'
      Visible = False
      Size = 255
    end
    object cdsMainUDF05: TStringField
      FieldName = 'UDF05'
      Visible = False
      Size = 255
    end
    object cdsMainUDF06: TStringField
      FieldName = 'UDF06'
      Visible = False
      Size = 255
    end
    object cdsMainUDF07: TStringField
      FieldName = 'UDF07'
      Visible = False
      Size = 255
    end
    object cdsMainUDF08: TStringField
      FieldName = 'UDF08'
      Visible = False
      Size = 255
    end
    object cdsMainUDF09: TStringField
      FieldName = 'UDF09'
      Visible = False
      Size = 255
    end
    object cdsMainUDF10: TStringField
      FieldName = 'UDF10'
      Visible = False
      Size = 255
    end
    object cdsMainUDF11: TStringField
      FieldName = 'UDF11'
      Visible = False
      Size = 255
    end
    object cdsMainUDF12: TStringField
      FieldName = 'UDF12'
      Visible = False
      Size = 255
    end
    object cdsMainUDF51: TFloatField
      FieldName = 'UDF51'
      Visible = False
    end
    object cdsMainUDF52: TFloatField
      FieldName = 'UDF52'
      Visible = False
    end
    object cdsMainUDF53: TFloatField
      FieldName = 'UDF53'
      Visible = False
    end
    object cdsMainUDF54: TFloatField
      FieldName = 'UDF54'
      Visible = False
    end
    object cdsMainUDF55: TFloatField
      FieldName = 'UDF55'
      Visible = False
    end
    object cdsMainUDF56: TFloatField
      FieldName = 'UDF56'
      Visible = False
    end
    object cdsMainUDF57: TFloatField
      FieldName = 'UDF57'
      Visible = False
    end
    object cdsMainUDF58: TFloatField
      FieldName = 'UDF58'
      Visible = False
    end
    object cdsMainUDF59: TFloatField
      FieldName = 'UDF59'
      Visible = False
    end
    object cdsMainUDF60: TFloatField
      FieldName = 'UDF60'
      Visible = False
    end
    object cdsMainUDF61: TFloatField
      FieldName = 'UDF61'
      Visible = False
    end
    object cdsMainUDF62: TFloatField
      FieldName = 'UDF62'
      Visible = False
    end
  end
  inherited cdsBody1: TClientDataSet
    DataSetField = cdsMainqryBody
    BeforeEdit = cdsBody1BeforeEdit
    BeforePost = cdsBody1BeforePost
    AfterScroll = cdsBody1AfterScroll
    object cdsBody1TI003: TStringField
      DisplayLabel = '序号'
      FieldName = 'TI003'
      Size = 4
    end
    object cdsBody1TI004: TStringField
      DisplayLabel = '采购单别'
      FieldName = 'TI004'
      OnValidate = cdsBody1TI004Validate
      Size = 4
    end
    object cdsBody1TI005: TStringField
      DisplayLabel = '采购单号'
      FieldName = 'TI005'
      OnValidate = cdsBody1TI005Validate
      Size = 11
    end
    object cdsBody1TI006: TStringField
      DisplayLabel = '采购序号'
      FieldName = 'TI006'
      OnValidate = cdsBody1TI006Validate
      Size = 4
    end
    object cdsBody1TI010: TStringField
      DisplayLabel = '材料品号'
      FieldName = 'TI010'
      ReadOnly = True
      Size = 20
    end
    object cdsBody1TI010C1: TStringField
      DisplayLabel = '品名'
      FieldName = 'TI010C1'
      Size = 60
    end
    object cdsBody1TI010C2: TStringField
      DisplayLabel = '规格'
      FieldName = 'TI010C2'
      Size = 60
    end
    object cdsBody1TI016: TStringField
      DisplayLabel = '单位'
      FieldName = 'TI016'
      ReadOnly = True
      Size = 4
    end
    object cdsBody1TI032: TFloatField
      DisplayLabel = '计价数量'
      FieldName = 'TI032'
      OnValidate = cdsBody1TI032Validate
    end
    object cdsBody1TI033: TStringField
      DisplayLabel = '计价单位'
      FieldName = 'TI033'
      ReadOnly = True
      Size = 4
    end
    object cdsBody1TI006C1: TFloatField
      DisplayLabel = '采购单价'
      FieldName = 'TI006C1'
      ReadOnly = True
    end
    object cdsBody1TI007: TStringField
      DisplayLabel = '进货单别'
      FieldName = 'TI007'
      ReadOnly = True
      Size = 4
    end
    object cdsBody1TI008: TStringField
      DisplayLabel = '进货单号'
      FieldName = 'TI008'
      ReadOnly = True
      Size = 11
    end
    object cdsBody1TI009: TStringField
      DisplayLabel = '进货序号'
      FieldName = 'TI009'
      ReadOnly = True
      Size = 4
    end
    object cdsBody1TI014: TFloatField
      DisplayLabel = '进货数量'
      FieldName = 'TI014'
      OnValidate = cdsBody1TI014Validate
    end
    object cdsBody1TI015: TFloatField
      DisplayLabel = '实收数量'
      FieldName = 'TI015'
      OnValidate = cdsBody1TI015Validate
    end
    object cdsBody1TI029: TFloatField
      DisplayLabel = '进货包装数量'
      FieldName = 'TI029'
      OnValidate = cdsBody1TI029Validate
    end
    object cdsBody1TI030: TFloatField
      DisplayLabel = '实收包装数量'
      FieldName = 'TI030'
      OnValidate = cdsBody1TI030Validate
    end
    object cdsBody1TI031: TStringField
      DisplayLabel = '包装单位'
      FieldName = 'TI031'
      OnValidate = cdsBody1TI031Validate
      ReadOnly = True
      Size = 4
    end
    object cdsBody1TI011: TStringField
      DisplayLabel = '预付购料单别'
      FieldName = 'TI011'
      OnValidate = cdsBody1TI011Validate
      Size = 4
    end
    object cdsBody1TI012: TStringField
      DisplayLabel = '预付购料单号'
      FieldName = 'TI012'
      OnValidate = cdsBody1TI012Validate
      Size = 11
    end
    object cdsBody1TI013: TStringField
      DisplayLabel = '预付购料序号'
      FieldName = 'TI013'
      ReadOnly = True
      Size = 4
    end
    object cdsBody1TI017: TFloatField
      DisplayLabel = '进货金额'
      FieldName = 'TI017'
      OnValidate = cdsBody1TI017Validate
    end
    object cdsBody1TI018: TFloatField
      DisplayLabel = '冲自筹额'
      FieldName = 'TI018'
    end
    object cdsBody1TI028C: TFloatField
      DisplayLabel = '完税价格'
      FieldName = 'TI028C'
      ReadOnly = True
    end
    object cdsBody1TI027: TFloatField
      DisplayLabel = '关税率%'
      FieldName = 'TI027'
      OnGetText = PercentFieldGetText
      OnSetText = PercentFieldSetText
      OnValidate = cdsBody1TI027Validate
    end
    object cdsBody1TI028: TFloatField
      DisplayLabel = '关税'
      FieldName = 'TI028'
      OnValidate = cdsBody1TI028Validate
    end
    object cdsBody1TI019: TStringField
      DisplayLabel = '柜号'
      FieldName = 'TI019'
      Size = 20
    end
    object cdsBody1TI020: TFloatField
      DisplayLabel = '件数'
      FieldName = 'TI020'
    end
    object cdsBody1TI021: TStringField
      DisplayLabel = '柜别'
      FieldName = 'TI021'
      Size = 10
    end
    object cdsBody1TI022: TFloatField
      DisplayLabel = 'B/L费用分摊'
      FieldName = 'TI022'
    end
    object cdsBody1TI023: TFloatField
      DisplayLabel = 'L/C费用分摊'
      FieldName = 'TI023'
    end
    object cdsBody1TI026: TStringField
      DisplayLabel = '备注'
      FieldName = 'TI026'
      Size = 255
    end
    object cdsBody1TI001: TStringField
      DisplayLabel = '报关单别'
      FieldName = 'TI001'
      Visible = False
      Size = 4
    end
    object cdsBody1TI002: TStringField
      DisplayLabel = '报关单号'
      FieldName = 'TI002'
      Visible = False
      Size = 11
    end
    object cdsBody1TI024: TStringField
      DisplayLabel = '更新码'
      FieldName = 'TI024'
      ReadOnly = True
      Visible = False
      Size = 1
    end
    object cdsBody1TI025: TStringField
      DisplayLabel = '审核码'
      FieldName = 'TI025'
      Visible = False
      Size = 1
    end
    object cdsBody1MB091C: TStringField
      FieldName = 'MB091C'
      Visible = False
      Size = 1
    end
    object cdsBody1COMPANY: TStringField
      FieldName = 'COMPANY'
      Visible = False
      Size = 10
    end
    object cdsBody1CREATOR: TStringField
      FieldName = 'CREATOR'
      Visible = False
      Size = 10
    end
    object cdsBody1USR_GROUP: TStringField
      FieldName = 'USR_GROUP'
      Visible = False
      Size = 10
    end
    object cdsBody1CREATE_DATE: TStringField
      FieldName = 'CREATE_DATE'
      Visible = False
      Size = 17
    end
    object cdsBody1MODIFIER: TStringField
      FieldName = 'MODIFIER'
      Visible = False
      Size = 10
    end
    object cdsBody1MODI_DATE: TStringField
      FieldName = 'MODI_DATE'
      Visible = False
      Size = 17
    end
    object cdsBody1FLAG: TFloatField
      FieldName = 'FLAG'
      Visible = False
    end
    object cdsBody1UDF01: TStringField
      FieldName = 'UDF01'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF02: TStringField
      FieldName = 'UDF02'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF03: TStringField
      FieldName = 'UDF03'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF04: TStringField
      FieldName = 'UDF04'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF05: TStringField
      FieldName = 'UDF05'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF06: TStringField
      FieldName = 'UDF06'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF07: TStringField
      FieldName = 'UDF07'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF08: TStringField
      FieldName = 'UDF08'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF09: TStringField
      FieldName = 'UDF09'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF10: TStringField
      FieldName = 'UDF10'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF11: TStringField
      FieldName = 'UDF11'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF12: TStringField
      FieldName = 'UDF12'
      Visible = False
      Size = 255
    end
    object cdsBody1UDF51: TFloatField
      FieldName = 'UDF51'
      Visible = False
    end
    object cdsBody1UDF52: TFloatField
      FieldName = 'UDF52'
      Visible = False
    end
    object cdsBody1UDF53: TFloatField
      FieldName = 'UDF53'
      Visible = False
    end
    object cdsBody1UDF54: TFloatField
      FieldName = 'UDF54'
      Visible = False
    end
    object cdsBody1UDF55: TFloatField
      FieldName = 'UDF55'
      Visible = False
    end
    object cdsBody1UDF56: TFloatField
      FieldName = 'UDF56'
      Visible = False
    end
    object cdsBody1UDF57: TFloatField
      FieldName = 'UDF57'
      Visible = False
    end
    object cdsBody1UDF58: TFloatField
      FieldName = 'UDF58'
      Visible = False
    end
    object cdsBody1UDF59: TFloatField
      FieldName = 'UDF59'
      Visible = False
    end
    object cdsBody1UDF60: TFloatField
      FieldName = 'UDF60'
      Visible = False
    end
    object cdsBody1UDF61: TFloatField
      FieldName = 'UDF61'
      Visible = False
    end
    object cdsBody1UDF62: TFloatField
      FieldName = 'UDF62'
      Visible = False
    end
  end
  object cdsHand: TClientDataSet
    AfterEdit = cdsHandAfterEdit
    BeforePost = cdsHandBeforePost
    DataSetField = cdsMainqryHand
    object cdsHandTH003: TStringField
      DisplayLabel = '序号'
      FieldName = 'TH003'
      Size = 4
    end
    object cdsHandTH004: TStringField
      DisplayLabel = '费用编号'
      FieldName = 'TH004'
      OnValidate = cdsHandTH004Validate
      Size = 10
    end
    object cdsHandTH004C1: TStringField
      DisplayLabel = '费用名称'
      FieldName = 'TH004C1'
      ReadOnly = True
      Size = 20
    end
    object cdsHandTH005: TFloatField
      DisplayLabel = '费用金额'
      FieldName = 'TH005'
      OnValidate = cdsHandTH005Validate
    end
    object cdsHandTH006: TStringField
      DisplayLabel = '供应商编号'
      FieldName = 'TH006'
      OnSetText = cdsHandTH006SetText
      OnValidate = cdsHandTH006Validate
      Size = 10
    end
    object cdsHandTH006C1: TStringField
      DisplayLabel = '供应商名称'
      FieldName = 'TH006C1'
      ReadOnly = True
      Size = 20
    end
    object cdsHandTH009: TStringField
      DisplayLabel = '会计科目'
      FieldName = 'TH009'
      OnSetText = cdsHandTH009SetText
      OnValidate = cdsHandTH009Validate
      ReadOnly = True
      Size = 20
    end
    object cdsHandTH009C1: TStringField
      DisplayLabel = '科目名称'
      FieldName = 'TH009C1'
      ReadOnly = True
      Size = 60
    end
    object cdsHandTH008: TStringField
      DisplayLabel = '发票号码'
      FieldName = 'TH008'
      OnValidate = cdsHandTH008Validate
      Size = 10
    end
    object cdsHandTH007: TStringField
      DisplayLabel = '税种'
      FieldName = 'TH007'
      Size = 1
    end
    object cdsHandTH016: TStringField
      DisplayLabel = '付款条件编号'
      FieldName = 'TH016'
      OnValidate = cdsHandTH016Validate
      Size = 6
    end
    object cdsHandTH016C: TStringField
      DisplayLabel = '付款条件名称'
      FieldName = 'TH016C'
      ReadOnly = True
      Size = 30
    end
    object cdsHandTH010: TStringField
      DisplayLabel = '成本归属'
      FieldName = 'TH010'
      ReadOnly = True
      Size = 1
    end
    object cdsHandTH011: TStringField
      DisplayLabel = '开票码'
      FieldName = 'TH011'
      ReadOnly = True
      Size = 1
    end
    object cdsHandTH015: TStringField
      DisplayLabel = '备注'
      FieldName = 'TH015'
      Size = 255
    end
    object cdsHandTH012: TStringField
      DisplayLabel = '采购发票单别'
      FieldName = 'TH012'
      ReadOnly = True
      Size = 4
    end
    object cdsHandTH013: TStringField
      DisplayLabel = '采购发票单号'
      FieldName = 'TH013'
      ReadOnly = True
      Size = 11
    end
    object cdsHandTH014: TStringField
      DisplayLabel = '采购发票序号'
      FieldName = 'TH014'
      ReadOnly = True
      Size = 4
    end
    object cdsHandTH001: TStringField
      DisplayLabel = '报关单别'
      FieldName = 'TH001'
      Visible = False
      Size = 4
    end
    object cdsHandTH002: TStringField
      DisplayLabel = '报关单号'
      FieldName = 'TH002'
      Visible = False
      Size = 11
    end
    object cdsHandCOMPANY: TStringField
      FieldName = 'COMPANY'
      Visible = False
      Size = 10
    end
    object cdsHandCREATOR: TStringField
      FieldName = 'CREATOR'
      Visible = False
      Size = 10
    end
    object cdsHandUSR_GROUP: TStringField
      FieldName = 'USR_GROUP'
      Visible = False
      Size = 10
    end
    object cdsHandCREATE_DATE: TStringField
      FieldName = 'CREATE_DATE'
      Visible = False
      Size = 17
    end
    object cdsHandMODIFIER: TStringField
      FieldName = 'MODIFIER'
      Visible = False
      Size = 10
    end
    object cdsHandMODI_DATE: TStringField
      FieldName = 'MODI_DATE'
      Visible = False
      Size = 17
    end
    object cdsHandFLAG: TFloatField
      FieldName = 'FLAG'
      Visible = False
    end
    object cdsHandUDF01: TStringField
      FieldName = 'UDF01'
      Visible = False
      Size = 255
    end
    object cdsHandUDF02: TStringField
      FieldName = 'UDF02'
      Visible = False
      Size = 255
    end
    object cdsHandUDF03: TStringField
      FieldName = 'UDF03'
      Visible = False
      Size = 255
    end
    object cdsHandUDF04: TStringField
      FieldName = 'UDF04'
      Visible = False
      Size = 255
    end
    object cdsHandUDF05: TStringField
      FieldName = 'UDF05'
      Visible = False
      Size = 255
    end
    object cdsHandUDF06: TStringField
      FieldName = 'UDF06'
      Visible = False
      Size = 255
    end
    object cdsHandUDF07: TStringField
      FieldName = 'UDF07'
      Visible = False
      Size = 255
    end
    object cdsHandUDF08: TStringField
      FieldName = 'UDF08'
      Visible = False
      Size = 255
    end
    object cdsHandUDF09: TStringField
      FieldName = 'UDF09'
      Visible = False
      Size = 255
    end
    object cdsHandUDF10: TStringField
      FieldName = 'UDF10'
      Visible = False
      Size = 255
    end
    object cdsHandUDF11: TStringField
      FieldName = 'UDF11'
      Visible = False
      Size = 255
    end
    object cdsHandUDF12: TStringField
      FieldName = 'UDF12'
      Visible = False
      Size = 255
    end
    object cdsHandUDF51: TFloatField
      FieldName = 'UDF51'
      Visible = False
    end
    object cdsHandUDF52: TFloatField
      FieldName = 'UDF52'
      Visible = False
    end
    object cdsHandUDF53: TFloatField
      FieldName = 'UDF53'
      Visible = False
    end
    object cdsHandUDF54: TFloatField
      FieldName = 'UDF54'
      Visible = False
    end
    object cdsHandUDF55: TFloatField
      FieldName = 'UDF55'
      Visible = False
    end
    object cdsHandUDF56: TFloatField
      FieldName = 'UDF56'
      Visible = False
    end
    object cdsHandUDF57: TFloatField
      FieldName = 'UDF57'
      Visible = False
    end
    object cdsHandUDF58: TFloatField
      FieldName = 'UDF58'
      Visible = False
    end
    object cdsHandUDF59: TFloatField
      FieldName = 'UDF59'
      Visible = False
    end
    object cdsHandUDF60: TFloatField
      FieldName = 'UDF60'
      Visible = False
    end
    object cdsHandUDF61: TFloatField
      FieldName = 'UDF61'
      Visible = False
    end
    object cdsHandUDF62: TFloatField
      FieldName = 'UDF62'
      Visible = False
    end
  end
  object dsHand: TDataSource
    DataSet = cdsHand
  end
end
