-- Demo data: one company (DEMO) with users in groups with rights, the customs declaration program's
-- definition and settings, system parameters, currencies with dated rates, suppliers in every state,
-- items, purchase orders with lines, prepaid purchases, shipping instructions, a payables invoice and
-- three import customs declarations (confirmed, open and void) with body and fee lines. The numbers
-- agree with each other: header totals are the sums of their lines, local amounts use the header's rate,
-- declared quantities are booked on the purchase-order lines.

INSERT INTO ADMMA (MA001, MA002, MA003, MA004) VALUES ('DEMO', '示范进出口有限公司', 'DEMO', 'RMB');

INSERT INTO ADMME (ME001, ME002) VALUES
    ('ADM', '系统管理组'), ('CUS', '关务组'), ('PUR', '采购组'), ('ACC', '财务组');

INSERT INTO ADMMF (MF001, MF002, MF003, MF004, MF005, MF006, MF007) VALUES
    ('DS', '系统管理员', '', 'ADM', 'Y', 'CHS', 'Y'),
    ('CHEN', '陈关务', '', 'CUS', 'N', 'CHS', 'Y'),
    ('LIN', '林报关', '', 'CUS', 'N', 'CHT', 'Y'),
    ('ZHAO', '赵采购', '', 'PUR', 'N', 'CHS', 'Y'),
    ('QIAN', '钱会计', '', 'ACC', 'N', 'ENG', 'Y'),
    ('SUN', '孙离职', '', 'PUR', 'N', 'CHS', 'N');

INSERT INTO ADMMG (MG001, MG002, MG006, MG009) VALUES
    ('**********', 'ZTRQ31', 'YYYYYYYYYY', 'CUS'),
    ('**********', 'ZTRQ31', 'YNNNNNNNYN', 'PUR'),
    ('**********', 'ZTRQ31', 'YNNNNNRRYY', 'ACC'),
    ('LIN', 'ZTRQ31', 'YYYNNNYYYN', ''),
    ('**********', 'KMVQ41', 'YNNNNNYYYN', 'CUS'),
    ('**********', 'KMVQ47', 'YNNNNNYYYN', 'CUS'),
    ('**********', 'KMVQ49', 'YNNNNNYYYN', 'CUS'),
    ('**********', 'ZTRQ32', 'YYYYYYYYYN', 'CUS'),
    ('**********', 'ZTRR35', 'YNNNNNYYYN', 'CUS'),
    ('**********', 'KMVQ47', 'YNNNNNYYYY', 'PUR');

INSERT INTO ADMMB (MB001, MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009, MB010, MB011, MB012, MB013) VALUES
    ('ZTRQ31', '进口报关单维护', 'ZTRR35', '', '', '', '', '', 'Y', 'W', 'Import Customs Declaration', '進口報關單維護', 'IPS'),
    ('ZTRR35', '进口报关单打印', '', '', '', '', '', '', 'N', '', 'Import Customs Declaration Print', '進口報關單列印', 'IPS'),
    ('ZTRQ32', '预付购料维护', '', '', '', '', '', '', 'Y', '', 'Prepaid Purchases', '預付購料維護', 'IPS'),
    ('KMVQ41', '供应商信息查询', '', '', '', '', '', '', 'N', '', 'Supplier Inquiry', '供應商資訊查詢', 'PUR'),
    ('KMVQ47', '采购单查询', '', '', '', '', '', '', 'N', '', 'Purchase Order Inquiry', '採購單查詢', 'PUR'),
    ('KMVQ49', '进货单查询', '', '', '', '', '', '', 'N', '', 'Receipt Inquiry', '進貨單查詢', 'PUR');

-- The customs declaration program's settings: head, body and fee-line tables with their keys and the
-- select texts that add the looked-up names.
INSERT INTO ADMMC (MC001, MC002, MC003) VALUES
    ('ZTRQ31', 'M11_TABLE', 'IPSTG'),
    ('ZTRQ31', 'M11_KEY', 'TG001,TG002'),
    ('ZTRQ31', 'D11_TABLE', 'IPSTI'),
    ('ZTRQ31', 'D11_KEY', 'TI001,TI002,TI003'),
    ('ZTRQ31', 'H11_TABLE', 'IPSTH'),
    ('ZTRQ31', 'H11_KEY', 'TH001,TH002,TH003'),
    ('ZTRQ31', 'F11_TABLE', ''),
    ('ZTRQ31', 'F11_KEY', ''),
    ('ZTRQ31', 'M11_SELECT', 'SELECT IPSTG.*, CMSMQ.MQ002 AS TG001C1, CMSMB.MB002 AS TG005C1, S.MA002 AS TG006C1, ADMMF.MF002 AS TG042C, SH.MA002 AS TG013C1, CMSNA.NA003 AS TG043C, BR.MA002 AS TG044C FROM IPSTG LEFT JOIN CMSMQ ON CMSMQ.MQ001 = IPSTG.TG001 LEFT JOIN CMSMB ON CMSMB.MB001 = IPSTG.TG005 LEFT JOIN PURMA S ON S.MA001 = IPSTG.TG006 LEFT JOIN ADMMF ON ADMMF.MF001 = IPSTG.TG042 LEFT JOIN PURMA SH ON SH.MA001 = IPSTG.TG013 LEFT JOIN CMSNA ON CMSNA.NA001 = ''1'' AND CMSNA.NA002 = IPSTG.TG043 LEFT JOIN PURMA BR ON BR.MA001 = IPSTG.TG044'),
    ('ZTRQ31', 'D11_SELECT', 'SELECT IPSTI.*, INVMB.MB002 AS TI010C1, INVMB.MB003 AS TI010C2, PURTD.TD011 AS TI006C1, IPSTI.TI017 * IPSTG.TG018 AS TI028C, INVMB.MB091 AS MB091C FROM IPSTI LEFT JOIN IPSTG ON IPSTG.TG001 = IPSTI.TI001 AND IPSTG.TG002 = IPSTI.TI002 LEFT JOIN INVMB ON INVMB.MB001 = IPSTI.TI010 LEFT JOIN PURTD ON PURTD.TD001 = IPSTI.TI004 AND PURTD.TD002 = IPSTI.TI005 AND PURTD.TD003 = IPSTI.TI006'),
    ('ZTRQ31', 'H11_SELECT', 'SELECT IPSTH.*, IPSMA.MA002 AS TH004C1, PURMA.MA002 AS TH006C1, ACTMA.MA002 AS TH009C1, CMSNA.NA003 AS TH016C FROM IPSTH LEFT JOIN IPSMA ON IPSMA.MA001 = IPSTH.TH004 LEFT JOIN PURMA ON PURMA.MA001 = IPSTH.TH006 LEFT JOIN ACTMA ON ACTMA.MA001 = IPSTH.TH009 LEFT JOIN CMSNA ON CMSNA.NA001 = ''1'' AND CMSNA.NA002 = IPSTH.TH016');

INSERT INTO ADMMD (MD001, MD002, MD003, MD004) VALUES
    ('IPSTG', 'UDF01', '合同号', 'Contract No.'),
    ('IPSTG', 'UDF02', '贸易方式', 'Trade Mode'),
    ('IPSTI', 'UDF01', '原产国', 'Country of Origin'),
    ('IPSTI', 'UDF51', '净重', 'Net Weight');

INSERT INTO ADMMQ (MQ001, MQ002, MQ003, MQ004, MQ005, MQ006, MQ007, MQ008) VALUES
    ('ZTRQ31', '****', 'N', '', '不运行电子签核', 'N', 'N', 'N');

INSERT INTO ADMMR (MR001, MR002, MR003, MR004, MR005, MR006, MR007, MR008, MR009, MR010, MR011) VALUES
    ('ZTRQ31', 'L01', '', 'TG006', '', 'KMVQ41', 'MA001', '', '', '', 1),
    ('ZTRQ31', 'L02', '', 'TI004', 'TI005', 'KMVQ47', 'TC001', 'TC002', '', '', 2);

INSERT INTO ADMNH (NH001, NH002, NH003) VALUES
    ('ZTRQ31', '报关单颜色规则',
     '<colormanager><head><component name="edTG037" enable="Y"><condition value="TG037=''V''" colorx="255" bkcolor="12632256" msg="已作废"/></component></head><body><component name="TI015" enable="Y"><condition value="TI015&lt;TI014" colorx="255" bkcolor="16777215" msg="实收少于进货"/></component></body></colormanager>');

INSERT INTO ADMTK (TK001, TK002, TK003) VALUES ('UDFSET01', '报关单自定义字段', 'Y');
INSERT INTO ADMTL (TL001, TL002, TL003, TL004, TL005, TL006, TL007, TL010, TL011, TL012, TL013) VALUES
    ('UDFSET01', '0001', 'ZTRQ31', 'IPSTG', 'Z01', 'UDF01', '合同号', 'Y', 1, 'IPSTG.TG006;', 'QRY_CONTRACT');
INSERT INTO ADMTJ (TJ001, TJ002, TJ004, TJ003, TJ005) VALUES ('ZTRQ31', 'Z01', '0001', 'IPSTG.', 'UDF01');

INSERT INTO NUMFD (FD001, FD002, FD003, FD004) VALUES
    ('IPSTG', 'TG018', 14, 7), ('IPSTG', 'TG019', 16, 2), ('IPSTG', 'TG020', 16, 2), ('IPSTG', 'TG021', 16, 2),
    ('IPSTG', 'TG022', 16, 2), ('IPSTG', 'TG023', 16, 2), ('IPSTG', 'TG024', 16, 2), ('IPSTG', 'TG025', 4, 0),
    ('IPSTG', 'TG026', 7, 4), ('IPSTG', 'TG030', 16, 2), ('IPSTG', 'TG031', 16, 2), ('IPSTG', 'TG032', 16, 2),
    ('IPSTG', 'TG033', 16, 2), ('IPSTG', 'TG039', 4, 0), ('IPSTG', 'TG040', 16, 2),
    ('IPSTI', 'TI014', 16, 3), ('IPSTI', 'TI015', 16, 3), ('IPSTI', 'TI017', 16, 2), ('IPSTI', 'TI018', 16, 2),
    ('IPSTI', 'TI020', 6, 0), ('IPSTI', 'TI022', 16, 2), ('IPSTI', 'TI023', 16, 2), ('IPSTI', 'TI027', 7, 4),
    ('IPSTI', 'TI028', 16, 2), ('IPSTI', 'TI029', 16, 3), ('IPSTI', 'TI030', 16, 3), ('IPSTI', 'TI032', 16, 3),
    ('IPSTH', 'TH005', 16, 2);

INSERT INTO SYS_PARAM (COMPANY, PARAM_CODE, PARAM_VALUE, DESCRIPTION) VALUES
    ('DEMO', 'SYS001', '1', '日期格式种类'),
    ('DEMO', 'SYS002', '/', '日期分隔符'),
    ('DEMO', 'SYS003', 'RMB', '本币币种'),
    ('DEMO', 'SYS004', '0.13', '默认税率'),
    ('DEMO', 'SYS011', '202611', '关账年月：早于此月的单据不可新增或修改'),
    ('DEMO', 'SYS013', '20261031', '费用可维护的最早日期（不含）'),
    ('DEMO', 'SYS014', '0', '成本计算方式'),
    ('DEMO', 'SYS024', '3', '包装单位：1 不用，2 双单位，3 包装换算'),
    ('DEMO', 'SYS025', '1', '审核日期：1 取当天'),
    ('DEMO', 'SYS026', '1', '发票号码检查：1 开头启用'),
    ('DEMO', 'SYS053', '1', '条码输入方式'),
    ('DEMO', 'SYS054', '2', '客户编号输入方式'),
    ('DEMO', 'SYS055', '2', '供应商编号输入方式'),
    ('DEMO', 'SYS056', '2', '会计科目输入方式'),
    ('DEMO', 'SYS060', 'N', '启用电子签核'),
    ('DEMO', 'SYS070', 'Y', '启用计价单位'),
    ('DEMO', 'SYS150', 'Y', '启用程序选择语句'),
    ('DEMO', 'SYS151', '200', '查询笔数上限'),
    ('DEMO', 'SYS174', 'N', '签核流程取自签核流程表'),
    ('DEMO', 'QVR002', '示范公司', '标题中显示的公司名称');

INSERT INTO CMSMF (MF001, MF002, MF003, MF004, MF005, MF006, MF007) VALUES
    ('RMB', '人民币', 4, 2, 4, 2, '¥'),
    ('USD', '美元', 4, 2, 4, 2, '$'),
    ('EUR', '欧元', 4, 2, 4, 2, '€'),
    ('JPY', '日元', 2, 0, 2, 0, '¥'),
    ('HKD', '港币', 4, 2, 4, 2, 'HK$');

INSERT INTO CMSMG (MG001, MG002, MG003, MG004, MG005, MG006) VALUES
    ('RMB', '20200101', 1, 1, 1, 1),
    ('USD', '20261101', 7.085, 7.115, 7.1, 7.1),
    ('USD', '20261201', 7.065, 7.095, 7.08, 7.08),
    ('EUR', '20261101', 7.62, 7.68, 7.65, 7.65),
    ('EUR', '20261201', 7.7, 7.76, 7.73, 7.73),
    ('JPY', '20261101', 0.0465, 0.0471, 0.0468, 0.0468),
    ('JPY', '20261201', 0.047, 0.0476, 0.0473, 0.0473),
    ('HKD', '20261101', 0.908, 0.912, 0.91, 0.91);

INSERT INTO CMSNA (NA001, NA002, NA003, NA004, NA005) VALUES
    ('1', 'P30', '月结30天', 30, '2'),
    ('1', 'P60', '月结60天', 60, '2'),
    ('1', 'LC90', '远期信用证90天', 90, '1'),
    ('1', 'TT', '电汇预付', 0, '1'),
    ('2', 'S30', '销售月结30天', 30, '2');

INSERT INTO CMSMB (MB001, MB002, MB003, MB004, MB005, MB006) VALUES
    ('F01', '上海工厂', '示范进出口有限公司上海工厂', '上海市浦东新区示范路1号', 'Y', '20200101'),
    ('F02', '苏州工厂', '示范进出口有限公司苏州工厂', '江苏省苏州市工业园区示范街8号', 'N', '20200101');

INSERT INTO CMSMQ (MQ001, MQ002, MQ003, MQ004, MQ005, MQ006, MQ007, MQ008, MQ009, MQ010, MQ011, MQ012) VALUES
    ('3301', '进口报关', 'A2', '2', 5, '进口报关单', 'ZTRR35', 'N', '', 'N', 'N', 'ZTRQ31'),
    ('3302', '手工报关', 'A2', '4', 5, '进口报关单（手工编号）', 'ZTRR35', 'N', '', 'Y', 'N', 'ZTRQ31'),
    ('3101', '国外采购', '31', '2', 5, '国外采购单', '', 'N', '', 'N', 'N', 'PURI07'),
    ('3401', '进货单', '34', '2', 5, '进货单', '', 'N', '', 'N', 'N', 'PURI09'),
    ('3501', '预付购料', '35', '2', 5, '预付购料单', '', 'N', '', 'N', 'N', 'ZTRQ32'),
    ('7101', '应付凭单', '71', '2', 5, '应付凭单', '', 'N', '', 'N', 'N', 'ACPI02');

INSERT INTO CMSMV (MV001, MV002, MV003, MV004, MV005) VALUES
    ('DOC-M0001', '0001', '电容器规格书', 'docs/M0001.pdf', 'M0001');

INSERT INTO CUSTA (TA001, TA002, TA003, TA004, TA005, TA006) VALUES
    ('C22012600001', '2026年度进料加工手册', '上海海关', '20260101', '20261231', 'Y'),
    ('C22012500007', '2025年度进料加工手册', '上海海关', '20250101', '20251231', 'N');

-- Suppliers in every state (1 approved, 2 suspended, 3 blacklisted), a shipping company and a broker.
INSERT INTO PURMA (MA001, MA002, MA003, MA004, MA005, MA006, MA007, MA008, MA009, MA010, MA011, MA012, MA013,
                   MA014, MA015, MA016, MA017, MA018, MA019, MA020) VALUES
    ('S001', '远航电子', '远航电子科技股份有限公司', 'US-88-1234567', '王经理', '+1-408-555-0101', '',
     '美国加州圣何塞示范大道100号', 'sales@s001.example', '美国', '1', 'ZHAO', '1', 'USD', 'LC90', '2', 0.13,
     '示范银行硅谷分行', '4001-2002-3003', ''),
    ('S002', '樱花精机', '樱花精密机械株式会社', 'JP-1234567890', '佐藤', '+81-3-5555-0102', '',
     '日本东京都港区示范町2-3', 'info@s002.example', '日本', '1', 'ZHAO', '1', 'JPY', 'P60', '2', 0.13,
     '示范银行东京分行', '5001-6002', ''),
    ('S003', '莱茵化工', '莱茵化工贸易有限公司', 'DE-987654321', '施密特', '+49-69-5555-0103', '',
     '德国法兰克福示范街5号', 'kontakt@s003.example', '德国', '1', 'ZHAO', '2', 'EUR', 'P30', '2', 0.13,
     '', '', '质量问题暂停交易'),
    ('S004', '海峰贸易', '海峰国际贸易有限公司', 'HK-55667788', '李先生', '+852-5555-0104', '',
     '香港九龙示范道18号', '', '中国香港', '1', 'ZHAO', '3', 'HKD', 'P30', '2', 0.13,
     '', '', '列入黑名单'),
    ('S005', '港通材料', '港通工业材料有限公司', 'HK-11223344', '陈小姐', '+852-5555-0105', '',
     '香港新界示范工业村3座', 'order@s005.example', '中国香港', '1', 'ZHAO', '1', 'HKD', 'P30', '2', 0.13,
     '示范银行香港分行', '012-345-6789', ''),
    ('SHP01', '东方海运', '东方海运物流有限公司', '91310000MA1SHP01X', '周调度', '021-5555-0201', '',
     '上海市虹口区示范码头路9号', '', '中国', '2', '', '1', 'RMB', 'P30', '1', 0.09,
     '示范银行上海分行', '6222-0001', ''),
    ('BRK01', '信达报关', '信达报关代理有限公司', '91310000MA1BRK01Y', '吴报关', '021-5555-0301', '',
     '上海市浦东新区外高桥示范路66号', '', '中国', '3', '', '1', 'RMB', 'P30', '1', 0.06,
     '示范银行浦东分行', '6222-0002', '');

INSERT INTO COPMA (MA001, MA002, MA003, MA004, MA005, MA006, MA007, MA008, MA009) VALUES
    ('C001', '华东电器', '华东电器制造有限公司', '91320500MA1C0001Z', '郑采购', '0512-5555-0401', '江苏省苏州市示范路20号', 'RMB', '1');

INSERT INTO ACTMA (MA001, MA002, MA003, MA004, MA005) VALUES
    ('1402', '在途物资', '1', 'D', 'Y'),
    ('1403', '原材料', '1', 'D', 'Y'),
    ('2202', '应付账款', '2', 'C', 'Y'),
    ('222101', '应交增值税-进项税额', '2', 'D', 'Y'),
    ('6601', '销售费用', '6', 'D', 'Y'),
    ('6602', '管理费用', '6', 'D', 'Y');

INSERT INTO INVMB (MB001, MB002, MB003, MB004, MB005, MB057, MB058, MB059, MB060, MB064, MB065, MB090, MB091) VALUES
    ('M0001', '电容器', '100uF/25V', 'PCS', '1', 0.15, 0, 0, 0, 20000, 3000, 'CTN', 'Y'),
    ('M0002', '集成电路', 'MCU-32bit', 'PCS', '1', 10.5, 0, 0, 0, 1200, 12600, 'CTN', 'y'),
    ('M0003', '精密轴承', '6204-2RS', 'PCS', '1', 22, 0, 0, 0, 300, 6600, 'BOX', 'N'),
    ('M0004', '工业胶水', '500ml', 'KG', '1', 55, 0, 0, 0, 80, 4400, 'BRL', 'y'),
    ('M0005', '钢板', 'SPCC 1.0mm', 'KG', '1', 6.8, 0, 0, 0, 5000, 34000, '', 'N');

INSERT INTO INVMD (MD001, MD002, MD003, MD004) VALUES
    ('M0001', 'CTN', 1, 2000),
    ('M0002', 'CTN', 1, 500),
    ('M0003', 'BOX', 1, 50),
    ('M0004', 'BRL', 1, 200),
    ('M0005', 'TON', 1, 1000);

INSERT INTO INVMH (MH001, MH002, MH003, MH004) VALUES
    ('6901234567890', 'M0001', 'PCS', 1),
    ('6901234567891', 'M0002', 'PCS', 1);

INSERT INTO IPSMA (MA001, MA002, MA003, MA004, MA005) VALUES
    ('F01', '关税', '1403', 'Y', '1'),
    ('F02', '海运费', '1403', 'Y', '2'),
    ('F03', '报关代理费', '6602', 'N', '1'),
    ('F04', '开证手续费', '6602', 'N', '3'),
    ('F05', '港杂费', '1403', 'Y', '2');

-- Purchase orders. TD015 holds what the declarations below have declared of each line.
INSERT INTO PURTC (TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, TC010, TC014, TC016, TC018, TC019) VALUES
    ('3101', '20261100001', '20261105', 'S001', 'F01', 'ZHAO', 'LC90', 'USD', 7.1, '电子元件年度订单', 'Y', '2', 0.13, 15900),
    ('3101', '20261100002', '20261112', 'S002', 'F01', 'ZHAO', 'P60', 'JPY', 0.0468, '', 'Y', '2', 0.13, 4200000),
    ('3101', '20261200001', '20261201', 'S005', 'F02', 'ZHAO', 'P30', 'HKD', 0.91, '', 'Y', '2', 0.13, 33000),
    ('3101', '20261200002', '20261208', 'S001', 'F01', 'ZHAO', 'LC90', 'USD', 7.08, '尚未审核', 'N', '2', 0.13, 2900);

INSERT INTO PURTD (TD001, TD002, TD003, TD004, TD005, TD006, TD007, TD008, TD009, TD010, TD011, TD012, TD013,
                   TD014, TD015, TD016, TD017, TD018, TD019, TD020, TD021, TD022, TD023, TD024, TD037) VALUES
    ('3101', '20261100001', '0001', 'M0001', '电容器', '100uF/25V', 'W01', 100000, '20261115', 'PCS', 0.02, 2000, '',
     '', 100000, 'N', '', 'Y', '', 50, 'CTN', 'PCS', 100000, 0.05, 0.13),
    ('3101', '20261100001', '0002', 'M0002', '集成电路', 'MCU-32bit', 'W01', 5000, '20261115', 'PCS', 1.5, 7500, '',
     '3501', 5000, 'N', '20261100001', 'Y', '', 10, 'CTN', 'PCS', 5000, 0, 0.13),
    ('3101', '20261100001', '0003', 'M0003', '精密轴承', '6204-2RS', 'W01', 2000, '20261215', 'PCS', 3.2, 6400, '',
     '', 0, 'N', '', 'Y', '', 40, 'BOX', 'PCS', 2000, 0.08, 0.13),
    ('3101', '20261100002', '0001', 'M0004', '工业胶水', '500ml', 'W02', 1000, '20261201', 'KG', 1200, 1200000, '',
     '', 1000, 'N', '', 'Y', '', 5, 'BRL', 'KG', 1000, 0.065, 0.13),
    ('3101', '20261100002', '0002', 'M0005', '钢板', 'SPCC 1.0mm', 'W02', 20000, '20261220', 'KG', 150000, 3000000, '',
     '', 0, 'N', '', 'Y', '', 0, '', 'TON', 20, 0.03, 0.13),
    ('3101', '20261200001', '0001', 'M0001', '电容器', '100uF/25V', 'W03', 50000, '20261215', 'PCS', 0.16, 8000, '',
     '', 0, 'N', '', 'Y', '', 25, 'CTN', 'PCS', 50000, 0.05, 0.13),
    ('3101', '20261200001', '0002', 'M0003', '精密轴承', '6204-2RS', 'W03', 1000, '20261215', 'PCS', 25, 25000, '取消',
     '', 0, 'Y', '', 'Y', '', 20, 'BOX', 'PCS', 1000, 0.08, 0.13),
    ('3101', '20261200002', '0001', 'M0002', '集成电路', 'MCU-32bit', 'W01', 2000, '20270110', 'PCS', 1.45, 2900, '',
     '', 0, 'N', '', 'N', '', 4, 'CTN', 'PCS', 2000, 0, 0.13);

INSERT INTO PURTG (TG001, TG002, TG003, TG004, TG005, TG007, TG008, TG010, TG013) VALUES
    ('3401', '20261100001', '20261125', 'F01', 'S001', 'USD', 7.1, '首批电子元件进货', 'Y');

INSERT INTO IPSTA (TA001, TA002, TA003, TA004, TA005, TA006, TA007, TA008, TA009, TA010) VALUES
    ('3501', '20261100001', '20261106', 'S001', 'USD', 'F01', 2250, 0.3, 'Y', '集成电路预付三成');

INSERT INTO IPSTE (TE001, TE002, TE003, TE004, TE005, TE006, TE007, TE008, TE009) VALUES
    ('SI2026110001', '20261110', 'F01', 'S001', 'USD', 7.1, '东方之星', '', 'Y'),
    ('SI2026120001', '20261202', 'F01', 'S001', 'USD', 7.08, '东方之光', '待报关', 'Y');

INSERT INTO IPSTF (TF001, TF002, TF003, TF004, TF005, TF006, TF007, TF008, TF009, TF010, TF011, TF012, TF013, TF014,
                   TF015, TF016, TF017) VALUES
    ('SI2026110001', '0001', '3101', '20261100001', '0001', 'M0001', 100000, 'PCS', 0.02, 2000, 50, 'CTN', '', '', '', 0.05, ''),
    ('SI2026110001', '0002', '3101', '20261100001', '0002', 'M0002', 5000, 'PCS', 1.5, 7500, 10, 'CTN', '3501', '20261100001', '', 0, ''),
    ('SI2026120001', '0001', '3101', '20261100001', '0003', 'M0003', 2000, 'PCS', 3.2, 6400, 40, 'BOX', '', '', '', 0.08, '');

INSERT INTO ACPTA (TA001, TA002, TA003, TA004, TA005, TA006, TA007, TA008, TA009) VALUES
    ('7101', '20261100001', '20261128', 'SHP01', 'AB12345678', 'RMB', 3000, 247.71, 'Y');

-- Declarations.
-- 3301-20261100001: confirmed; USD at 7.1; two lines from PO 3101-20261100001 (the second offset 30 %
-- by the prepaid purchase); ocean freight 3,000 (9 % included tax, part of the cost: net 2,752.29)
-- and a broker's fee 800; the cost allocated over the lines by amount.
-- 3301-20261200001: open; JPY at 0.0473; one line; duty 3,689.40 as a cost fee.
-- 3302-20261200001: manually numbered and void.
INSERT INTO IPSTG (TG001, TG002, TG003, TG004, TG005, TG006, TG007, TG008, TG009, TG010, TG011, TG012, TG013, TG014,
                   TG015, TG016, TG017, TG018, TG019, TG020, TG021, TG022, TG023, TG024, TG025, TG026, TG027, TG028,
                   TG029, TG030, TG031, TG032, TG033, TG034, TG035, TG036, TG037, TG038, TG039, TG040, TG041, TG042,
                   TG043, TG044, TG045, TG046, TG047, TG048, UDF01, UDF02) VALUES
    ('3301', '20261100001', '20261120', '223320261000012345', 'F01', 'S001', 'COSU1234567890', '20261110', '20261118',
     'INV-US-0001', '20261110', '20261118', 'SHP01', '外高桥四期', '20261125', '20261120', 'USD', 7.1, 9500, 67450,
     2250, 15975, 7250, 51475, 90, 0.05, '20270217', 'SI2026110001', '', 3800, 0, 2752.29, 2752.29, 0, 0, 'N', 'Y',
     '首批电子元件进口', 1, 710, '20261120', 'CHEN', 'LC90', 'BRK01', '东方之星', 'V.026E', 'N', 'C22012600001',
     'HT-2026-001', '进料加工'),
    ('3301', '20261200001', '20261205', '', 'F01', 'S002', 'ONEY9876543210', '20261128', '20261204',
     'INV-JP-0088', '20261128', '20261204', 'SHP01', '洋山港', '20261212', '20261205', 'JPY', 0.0473, 1200000, 56760,
     0, 0, 1200000, 56760, 60, 0, '20270202', '', '', 3689.4, 0, 3689.4, 3689.4, 0, 0, 'N', 'N',
     '', 0, 3689.4, '20261205', '', 'P60', 'BRK01', '樱花丸', '2612N', 'N', '', '', ''),
    ('3302', '20261200001', '20261210', '', 'F02', 'S005', 'OOLU5550001', '20261208', '20261209',
     'INV-HK-0301', '20261208', '20261209', 'SHP01', '', '20261215', '20261210', 'HKD', 0.91, 8000, 7280,
     0, 0, 8000, 7280, 30, 0, '20270108', '', '', 0, 0, 0, 0, 0, 0, 'N', 'V',
     '重复报关，作废', 0, 364, '20261210', '', 'P30', 'BRK01', '', '', 'N', '', '', '');

INSERT INTO IPSTI (TI001, TI002, TI003, TI004, TI005, TI006, TI007, TI008, TI009, TI010, TI011, TI012, TI013, TI014,
                   TI015, TI016, TI017, TI018, TI019, TI020, TI021, TI022, TI023, TI024, TI025, TI026, TI027, TI028,
                   TI029, TI030, TI031, TI032, TI033, UDF01, UDF51) VALUES
    ('3301', '20261100001', '0001', '3101', '20261100001', '0001', '3401', '20261100001', '0001', 'M0001', '', '', '',
     100000, 100000, 'PCS', 2000, 0, 'CSNU1234567', 50, '40GP', 579.43, 0, 'N', 'Y', '', 0.05, 710,
     50, 50, 'CTN', 100000, 'PCS', '美国', 120.5),
    ('3301', '20261100001', '0002', '3101', '20261100001', '0002', '3401', '20261100001', '0002', 'M0002', '3501',
     '20261100001', '', 5000, 5000, 'PCS', 7500, 2250, 'CSNU1234567', 10, '40GP', 2172.86, 0, 'N', 'Y', '', 0, 0,
     10, 10, 'CTN', 5000, 'PCS', '美国', 35),
    ('3301', '20261200001', '0001', '3101', '20261100002', '0001', '', '', '', 'M0004', '', '', '',
     1000, 1000, 'KG', 1200000, 0, 'TGHU7654321', 5, '20GP', 3689.4, 0, 'N', 'N', '', 0.065, 3689.4,
     5, 5, 'BRL', 1000, 'KG', '日本', 1000),
    ('3302', '20261200001', '0001', '3101', '20261200001', '0001', '', '', '', 'M0001', '', '', '',
     50000, 50000, 'PCS', 8000, 0, '', 25, '', 0, 0, 'N', 'N', '', 0.05, 364,
     25, 25, 'CTN', 50000, 'PCS', '中国香港', 60);

INSERT INTO IPSTH (TH001, TH002, TH003, TH004, TH005, TH006, TH007, TH008, TH009, TH010, TH011, TH012, TH013, TH014,
                   TH015, TH016) VALUES
    ('3301', '20261100001', '0001', 'F02', 3000, 'SHP01', '1', 'AB12345678', '1403', 'Y', 'Y', '7101', '20261100001',
     '0001', '海运费', 'P30'),
    ('3301', '20261100001', '0002', 'F03', 800, 'BRK01', '1', '', '6602', 'N', 'N', '', '', '', '', 'P30'),
    ('3301', '20261200001', '0001', 'F01', 3689.4, 'BRK01', '4', '', '1403', 'Y', 'N', '', '', '', '代缴关税', 'P30');

-- Document counters: the last serial given per table, type and month.
INSERT INTO SYS_COUNTER (COMPANY, CT_TABLE, CT_TYPE, CT_PREFIX, CT_LAST) VALUES
    ('DEMO', 'IPSTG', '3301', '202611', 1),
    ('DEMO', 'IPSTG', '3301', '202612', 1),
    ('DEMO', 'PURTC', '3101', '202611', 2),
    ('DEMO', 'PURTC', '3101', '202612', 2),
    ('DEMO', 'PURTG', '3401', '202611', 1),
    ('DEMO', 'IPSTA', '3501', '202611', 1),
    ('DEMO', 'ACPTA', '7101', '202611', 1);

-- A saved query scheme (page 1: row limit, #7, condition, #3, sort entries, #3, body flag, #3, body
-- condition) and user settings.
--sqlite:INSERT INTO SYS_CONDITION (COMPANY, CREATOR, PROGRAMME, NCONDITION, VCONDITION, ACTIVEPAGE, CREATE_DATE) VALUES ('DEMO', 'CHEN', 'ZTRQ31', '本月报关单', '20' || char(7) || 'IPSTG.TG003 >= ''20261201''' || char(3) || char(3) || '0' || char(3), 1, '20261201');
--postgresql:INSERT INTO SYS_CONDITION (COMPANY, CREATOR, PROGRAMME, NCONDITION, VCONDITION, ACTIVEPAGE, CREATE_DATE) VALUES ('DEMO', 'CHEN', 'ZTRQ31', '本月报关单', '20' || chr(7) || 'IPSTG.TG003 >= ''20261201''' || chr(3) || chr(3) || '0' || chr(3), 1, '20261201');

INSERT INTO SYS_USERDEFINE (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH, SETTING_VALUE) VALUES
    ('DEMO', 'CHEN', '********************', 'InputSettings001/IsFocusPageOne', 'True'),
    ('DEMO', 'CHEN', 'ZTRQ31', 'InputSettings003/IsColorManage', 'True');

-- Audit columns of the rows above: created in the demo company by the administrator (the declarations
-- by the customs clerk), each row saved once (FLAG 1).
UPDATE IPSTG SET CREATOR = 'CHEN', USR_GROUP = 'CUS', CREATE_DATE = TG003;
UPDATE IPSTI SET CREATOR = 'CHEN', USR_GROUP = 'CUS', CREATE_DATE = (SELECT TG003 FROM IPSTG WHERE TG001 = TI001 AND TG002 = TI002);
UPDATE IPSTH SET CREATOR = 'CHEN', USR_GROUP = 'CUS', CREATE_DATE = (SELECT TG003 FROM IPSTG WHERE TG001 = TH001 AND TG002 = TH002);
UPDATE ADMMA SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMME SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMMF SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMMG SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMMB SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMMC SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMMD SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMMQ SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMMR SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMNH SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMTK SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMTL SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ADMTJ SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE NUMFD SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE CMSMB SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE CMSMQ SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE CMSMF SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE CMSMG SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE CMSNA SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE CMSMV SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE CUSTA SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE PURMA SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE COPMA SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE ACTMA SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE INVMB SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE INVMD SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE INVMH SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE IPSMA SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1;
UPDATE PURTC SET COMPANY = 'DEMO', CREATOR = 'ZHAO', USR_GROUP = 'PUR', CREATE_DATE = TC003, FLAG = 1;
UPDATE PURTD SET COMPANY = 'DEMO', CREATOR = 'ZHAO', USR_GROUP = 'PUR', CREATE_DATE = (SELECT TC003 FROM PURTC WHERE TC001 = TD001 AND TC002 = TD002), FLAG = 1;
UPDATE PURTG SET COMPANY = 'DEMO', CREATOR = 'ZHAO', USR_GROUP = 'PUR', CREATE_DATE = TG003, FLAG = 1;
UPDATE IPSTA SET COMPANY = 'DEMO', CREATOR = 'CHEN', USR_GROUP = 'CUS', CREATE_DATE = TA003, FLAG = 1;
UPDATE IPSTE SET COMPANY = 'DEMO', CREATOR = 'CHEN', USR_GROUP = 'CUS', CREATE_DATE = TE002, FLAG = 1;
UPDATE IPSTF SET COMPANY = 'DEMO', CREATOR = 'CHEN', USR_GROUP = 'CUS', CREATE_DATE = (SELECT TE002 FROM IPSTE WHERE TE001 = TF001), FLAG = 1;
UPDATE ACPTA SET COMPANY = 'DEMO', CREATOR = 'QIAN', USR_GROUP = 'ACC', CREATE_DATE = TA003, FLAG = 1;
UPDATE IPSTG SET COMPANY = 'DEMO', FLAG = 1;
UPDATE IPSTI SET COMPANY = 'DEMO', FLAG = 1;
UPDATE IPSTH SET COMPANY = 'DEMO', FLAG = 1;
