-- Lookup definitions as data: the lookup server ("KivrelS.Class1") answers "GetF2Data" for a kind (the
-- table code the client names) and a sub-kind from these tables only, and the host's pick windows show
-- what it answers.
--
-- SYS_LOOKUP: the base query of a lookup. LK_SQL is a complete SELECT without placeholders (its own
-- WHERE holds the fixed part of the condition); its result columns are what the client receives, in
-- order. LK_ORDER orders the rows (result column names, comma-separated). LK_SEARCH is the result
-- column that a search text matches from its start (the first returned column when empty). LK_TITLE_* is
-- the pick window's caption.
CREATE TABLE SYS_LOOKUP (
    LK_KIND VARCHAR(10) NOT NULL,     -- kind: the table code the client names
    LK_SUBKIND VARCHAR(2) NOT NULL,   -- sub-kind
    LK_SQL VARCHAR(4000) NOT NULL,    -- the base query
    LK_ORDER VARCHAR(200) NOT NULL,   -- order of the rows
    LK_SEARCH VARCHAR(30),            -- column a search text matches
    LK_TITLE_CHS VARCHAR(60),         -- caption of the pick window
    LK_TITLE_CHT VARCHAR(60),
    LK_TITLE_ENG VARCHAR(60),
    LK_NOTE VARCHAR(400),             -- what the client reads from the rows
    PRIMARY KEY (LK_KIND, LK_SUBKIND)
);

-- The caller's keys: key LC_KEY (1-based position in the caller's key array) adds the condition LK_COND,
-- which names result columns of the base query and holds exactly one "?" that takes the key. A blank or
-- missing key leaves its condition out, so a lookup whose header fields are not filled in yet lists
-- every row.
CREATE TABLE SYS_LOOKUP_COND (
    LK_KIND VARCHAR(10) NOT NULL,
    LK_SUBKIND VARCHAR(2) NOT NULL,
    LC_KEY INTEGER NOT NULL,          -- caller's key position
    LK_COND VARCHAR(400) NOT NULL,    -- the condition with one "?"
    PRIMARY KEY (LK_KIND, LK_SUBKIND, LC_KEY)
);

-- The columns: captions by language and display kind for the result columns of the base query (a
-- column without a row here is hidden), and the columns a pick returns (LC_RETURN 1, 2, ...: the
-- position in the returned row; 0 not returned). LC_FORMAT is the display kind of the layout text: ''
-- plain, D date, Y year, YM year and month, % percent, C marked title, L check box. LC_BASE_KIND names
-- the base-data kind of the codes the column holds (SYS_BASE_LIMIT): for a user limited to some base
-- data of that kind, a row is listed only when the column holds no code or a code the user may use.
CREATE TABLE SYS_LOOKUP_COL (
    LK_KIND VARCHAR(10) NOT NULL,
    LK_SUBKIND VARCHAR(2) NOT NULL,
    LC_FIELD VARCHAR(30) NOT NULL,    -- result column
    LC_CHS VARCHAR(30),               -- captions
    LC_CHT VARCHAR(30),
    LC_ENG VARCHAR(30),
    LC_FORMAT VARCHAR(2),             -- display kind
    LC_RETURN INTEGER NOT NULL,       -- position in the returned row, 0 none
    LC_BASE_KIND VARCHAR(10) DEFAULT '' NOT NULL, -- base-data kind of its codes ('' none)
    PRIMARY KEY (LK_KIND, LK_SUBKIND, LC_FIELD)
);

-- Phrases of the phrase picker: a user's own (PH_USER the user id) and everyone's (PH_USER '').
CREATE TABLE SYS_PHRASE (
    PH_USER VARCHAR(10) NOT NULL,
    PH_SEQ INTEGER NOT NULL,
    PH_TEXT VARCHAR(255) NOT NULL,
    PRIMARY KEY (PH_USER, PH_SEQ)
);

INSERT INTO SYS_LOOKUP (LK_KIND, LK_SUBKIND, LK_SQL, LK_ORDER, LK_SEARCH, LK_TITLE_CHS, LK_TITLE_CHT, LK_TITLE_ENG, LK_NOTE) VALUES
    ('CMSMQ', '01', 'SELECT MQ001, MQ002, MQ006, MQ003, MQ004 FROM CMSMQ', 'MQ001', '',
     '单别查询', '單別查詢', 'Document Types', 'document types of a category (key 1) for an active user (key 2): the type'),
    ('CMSMB', '01', 'SELECT MB001, MB002, MB003 FROM CMSMB', 'MB001', '',
     '工厂查询', '工廠查詢', 'Factories', 'factories: the code'),
    ('PURMA', '01', 'SELECT MA001, MA002, MA003, MA014, MA015, MA013 FROM PURMA WHERE MA013 <> ''3''', 'MA001', '',
     '供应商查询', '供應商查詢', 'Suppliers', 'suppliers not blacklisted: the code'),
    ('PURMA', '02', 'SELECT MA001, MA002, MA003, MA011, MA014, MA013 FROM PURMA', 'MA001', '',
     '厂商查询', '廠商查詢', 'Vendors', 'every vendor (suppliers, shipping companies, customs brokers): the code'),
    ('PURMA', '61', 'SELECT MA001, MA002, MA003, MA014, MA013 FROM PURMA WHERE MA013 <> ''3''', 'MA001', '',
     '供应商查询', '供應商查詢', 'Suppliers', 'supplier code completion: the code'),
    ('PURMA', '62', 'SELECT MA001, MA002, MA003, MA014, MA013 FROM PURMA WHERE MA013 <> ''3''', 'MA001', '',
     '供应商查询', '供應商查詢', 'Suppliers', 'supplier code completion (name search): the code'),
    ('COPMA', '61', 'SELECT MA001, MA002, MA003, MA008 FROM COPMA WHERE MA009 <> ''3''', 'MA001', '',
     '客户查询', '客戶查詢', 'Customers', 'customer code completion: the code'),
    ('COPMA', '62', 'SELECT MA001, MA002, MA003, MA008 FROM COPMA WHERE MA009 <> ''3''', 'MA001', '',
     '客户查询', '客戶查詢', 'Customers', 'customer code completion (name search): the code'),
    ('CMSMF', '01', 'SELECT MF001, MF002, MF007, MF003, MF004 FROM CMSMF', 'MF001', '',
     '币种查询', '幣別查詢', 'Currencies', 'currencies: the code'),
    ('CMSMG', '03', 'SELECT MG001, MG002, MG005, MG006, MG003, MG004 FROM CMSMG', 'MG001, MG002', 'MG002',
     '汇率查询', '匯率查詢', 'Exchange Rates', 'rates of a currency (key 1): the customs rate and the date'),
    ('CMSNA', '01', 'SELECT NA002, NA003, NA004, NA001 FROM CMSNA', 'NA002', '',
     '付款条件查询', '付款條件查詢', 'Payment Terms', 'payment terms of a kind (key 1): the code'),
    ('CUSTA', '01', 'SELECT TA001, TA002, TA003, TA004, TA005 FROM CUSTA WHERE TA006 = ''Y''', 'TA001', '',
     '手册查询', '手冊查詢', 'Customs Handbooks', 'handbooks in force: the number'),
    ('IPSMA', '01', 'SELECT MA001, MA002, MA003, MA004 FROM IPSMA', 'MA001', '',
     '费用代号查询', '費用代號查詢', 'Fee Codes', 'fee codes: the code'),
    ('ACTMA', '66', 'SELECT MA001, MA002, MA003 FROM ACTMA WHERE MA005 = ''Y''', 'MA001', '',
     '会计科目查询', '會計科目查詢', 'Accounts', 'postable accounts: the number'),
    ('ACTMA', '67', 'SELECT MA001, MA002, MA003 FROM ACTMA WHERE MA005 = ''Y''', 'MA001', '',
     '会计科目查询', '會計科目查詢', 'Accounts', 'postable accounts: the number'),
    ('ACTMA', '68', 'SELECT MA001, MA002, MA003 FROM ACTMA WHERE MA005 = ''Y''', 'MA001', '',
     '会计科目查询', '會計科目查詢', 'Accounts', 'postable accounts of the fee lines: the number'),
    ('ACTMA', '69', 'SELECT MA001, MA002, MA003 FROM ACTMA WHERE MA005 = ''Y''', 'MA001', '',
     '会计科目查询', '會計科目查詢', 'Accounts', 'postable accounts of the fee lines: the number'),
    ('INVMB', '63', 'SELECT MB001, MB002, MB003, MB004 FROM INVMB', 'MB001', '',
     '品号查询', '品號查詢', 'Items', 'item code completion: the code'),
    ('INVMB', '64', 'SELECT MB001, MB002, MB003, MB004 FROM INVMB', 'MB001', '',
     '品号查询', '品號查詢', 'Items', 'item code completion: the code'),
    ('PURTC', '01', 'SELECT TC001, TC002, TC003, TC004, TC008, TC019, TC005 FROM PURTC WHERE TC014 = ''Y''', 'TC001, TC002', 'TC002',
     '采购单查询', '採購單查詢', 'Purchase Orders', 'confirmed purchase orders of a supplier (key 1): type and number'),
    ('PURTD', '06', 'SELECT TD001, TD002, TD003, TD004, TD005, TD006, TD008 - COALESCE(TD015, 0) AS TD008C, TD010, TD011, TC003, TC004, TC005, TC008 FROM PURTD JOIN PURTC ON TC001 = TD001 AND TC002 = TD002 WHERE TC014 = ''Y'' AND TD016 <> ''Y'' AND TD008 - COALESCE(TD015, 0) > 0', 'TD001, TD002, TD003', 'TD002',
     '采购单身查询', '採購單身查詢', 'Purchase Order Lines', 'open lines of confirmed purchase orders of the supplier (key 1), factory (key 2) and currency (key 3), of a type (key 5) and number (key 6): type, number, line'),
    ('IPSTA', '06', 'SELECT TA001, TA002, TA003, TA007, TA008, TA004, TA005, TA006 FROM IPSTA WHERE TA009 = ''Y''', 'TA001, TA002', 'TA002',
     '预付购料查询', '預付購料查詢', 'Prepaid Purchases', 'confirmed prepaid purchases of the supplier (key 1), currency (key 2) and factory (key 3): type and number'),
    ('IPSTE', '02', 'SELECT TE001, TE002, TE007, TE005, TE003, TE004 FROM IPSTE WHERE TE009 = ''Y''', 'TE001', '',
     'S/I 查询', 'S/I 查詢', 'Shipping Instructions', 'confirmed shipping instructions of the factory (key 1) and supplier (key 2): the number'),
    ('IPSTF', '01', 'SELECT TF001, TF002, TE002, TE007, TF006, TF007, TF008, TF009, TF010, TF003, TF004, TF005 FROM IPSTF JOIN IPSTE ON TE001 = TF001', 'TF001, TF002', 'TF001',
     'S/I 单身查询', 'S/I 單身查詢', 'Shipping Instruction Lines', 'shipping instruction lines of a purchase-order line (keys 1 to 3): S/I number and line'),
    ('PHRASE', '01', 'SELECT PH_TEXT, PH_USER, PH_SEQ FROM SYS_PHRASE', 'PH_USER, PH_SEQ', 'PH_TEXT',
     '常用语查询', '常用語查詢', 'Phrases', 'phrases of a user (key 1) and everyone''s: the text');

INSERT INTO SYS_LOOKUP_COND (LK_KIND, LK_SUBKIND, LC_KEY, LK_COND) VALUES
    ('CMSMQ', '01', 1, 'MQ003 = ?'),
    ('CMSMQ', '01', 2, 'EXISTS (SELECT 1 FROM ADMMF WHERE MF001 = ? AND MF007 = ''Y'')'),
    ('CMSMG', '03', 1, 'MG001 = ?'),
    ('CMSNA', '01', 1, 'NA001 = ?'),
    ('PURTC', '01', 1, 'TC004 = ?'),
    ('PURTD', '06', 1, 'TC004 = ?'),
    ('PURTD', '06', 2, 'TC005 = ?'),
    ('PURTD', '06', 3, 'TC008 = ?'),
    ('PURTD', '06', 5, 'TD001 = ?'),
    ('PURTD', '06', 6, 'TD002 = ?'),
    ('IPSTA', '06', 1, 'TA004 = ?'),
    ('IPSTA', '06', 2, 'TA005 = ?'),
    ('IPSTA', '06', 3, 'TA006 = ?'),
    ('IPSTE', '02', 1, 'TE003 = ?'),
    ('IPSTE', '02', 2, 'TE004 = ?'),
    ('IPSTF', '01', 1, 'TF003 = ?'),
    ('IPSTF', '01', 2, 'TF004 = ?'),
    ('IPSTF', '01', 3, 'TF005 = ?'),
    ('PHRASE', '01', 1, 'PH_USER IN (?, '''')');

INSERT INTO SYS_LOOKUP_COL (LK_KIND, LK_SUBKIND, LC_FIELD, LC_CHS, LC_CHT, LC_ENG, LC_FORMAT, LC_RETURN) VALUES
    ('CMSMQ', '01', 'MQ001', '单别', '單別', 'Type', '', 1),
    ('CMSMQ', '01', 'MQ002', '单据名称', '單據名稱', 'Name', '', 2),
    ('CMSMQ', '01', 'MQ006', '单据全称', '單據全稱', 'Full Name', '', 0),
    ('CMSMB', '01', 'MB001', '工厂编号', '工廠編號', 'Factory', '', 1),
    ('CMSMB', '01', 'MB002', '工厂名称', '工廠名稱', 'Name', '', 2),
    ('CMSMB', '01', 'MB003', '工厂全称', '工廠全稱', 'Full Name', '', 0),
    ('PURMA', '01', 'MA001', '供应商编号', '供應商編號', 'Supplier', '', 1),
    ('PURMA', '01', 'MA002', '简称', '簡稱', 'Short Name', '', 2),
    ('PURMA', '01', 'MA003', '全称', '全稱', 'Full Name', '', 0),
    ('PURMA', '01', 'MA014', '币种', '幣別', 'Currency', '', 0),
    ('PURMA', '01', 'MA015', '付款条件', '付款條件', 'Payment Terms', '', 0),
    ('PURMA', '02', 'MA001', '厂商编号', '廠商編號', 'Vendor', '', 1),
    ('PURMA', '02', 'MA002', '简称', '簡稱', 'Short Name', '', 2),
    ('PURMA', '02', 'MA003', '全称', '全稱', 'Full Name', '', 0),
    ('PURMA', '02', 'MA011', '厂商类别', '廠商類別', 'Kind', '', 0),
    ('PURMA', '02', 'MA014', '币种', '幣別', 'Currency', '', 0),
    ('PURMA', '61', 'MA001', '供应商编号', '供應商編號', 'Supplier', '', 1),
    ('PURMA', '61', 'MA002', '简称', '簡稱', 'Short Name', '', 2),
    ('PURMA', '61', 'MA003', '全称', '全稱', 'Full Name', '', 0),
    ('PURMA', '61', 'MA014', '币种', '幣別', 'Currency', '', 0),
    ('PURMA', '62', 'MA001', '供应商编号', '供應商編號', 'Supplier', '', 1),
    ('PURMA', '62', 'MA002', '简称', '簡稱', 'Short Name', '', 2),
    ('PURMA', '62', 'MA003', '全称', '全稱', 'Full Name', '', 0),
    ('PURMA', '62', 'MA014', '币种', '幣別', 'Currency', '', 0),
    ('COPMA', '61', 'MA001', '客户编号', '客戶編號', 'Customer', '', 1),
    ('COPMA', '61', 'MA002', '简称', '簡稱', 'Short Name', '', 2),
    ('COPMA', '61', 'MA003', '全称', '全稱', 'Full Name', '', 0),
    ('COPMA', '62', 'MA001', '客户编号', '客戶編號', 'Customer', '', 1),
    ('COPMA', '62', 'MA002', '简称', '簡稱', 'Short Name', '', 2),
    ('COPMA', '62', 'MA003', '全称', '全稱', 'Full Name', '', 0),
    ('CMSMF', '01', 'MF001', '币种', '幣別', 'Currency', '', 1),
    ('CMSMF', '01', 'MF002', '币种名称', '幣別名稱', 'Name', '', 2),
    ('CMSMF', '01', 'MF007', '符号', '符號', 'Symbol', '', 0),
    ('CMSMG', '03', 'MG001', '币种', '幣別', 'Currency', '', 0),
    ('CMSMG', '03', 'MG002', '生效日期', '生效日期', 'Effective', 'D', 2),
    ('CMSMG', '03', 'MG005', '报关汇率', '報關匯率', 'Customs Rate', '', 1),
    ('CMSMG', '03', 'MG006', '记账汇率', '記帳匯率', 'Book Rate', '', 0),
    ('CMSMG', '03', 'MG003', '银行买入', '銀行買入', 'Bank Buying', '', 0),
    ('CMSMG', '03', 'MG004', '银行卖出', '銀行賣出', 'Bank Selling', '', 0),
    ('CMSNA', '01', 'NA002', '付款条件', '付款條件', 'Terms', '', 1),
    ('CMSNA', '01', 'NA003', '名称', '名稱', 'Name', '', 2),
    ('CMSNA', '01', 'NA004', '天数', '天數', 'Days', '', 0),
    ('CUSTA', '01', 'TA001', '手册编号', '手冊編號', 'Handbook', '', 1),
    ('CUSTA', '01', 'TA002', '说明', '說明', 'Description', '', 2),
    ('CUSTA', '01', 'TA003', '海关', '海關', 'Customs Office', '', 0),
    ('CUSTA', '01', 'TA004', '生效日', '生效日', 'Valid From', 'D', 0),
    ('CUSTA', '01', 'TA005', '失效日', '失效日', 'Valid To', 'D', 0),
    ('IPSMA', '01', 'MA001', '费用代号', '費用代號', 'Fee Code', '', 1),
    ('IPSMA', '01', 'MA002', '费用名称', '費用名稱', 'Name', '', 2),
    ('IPSMA', '01', 'MA003', '会计科目', '會計科目', 'Account', '', 3),
    ('IPSMA', '01', 'MA004', '计入成本', '計入成本', 'Cost', 'L', 4),
    ('ACTMA', '66', 'MA001', '科目编号', '科目編號', 'Account', '', 1),
    ('ACTMA', '66', 'MA002', '科目名称', '科目名稱', 'Name', '', 2),
    ('ACTMA', '67', 'MA001', '科目编号', '科目編號', 'Account', '', 1),
    ('ACTMA', '67', 'MA002', '科目名称', '科目名稱', 'Name', '', 2),
    ('ACTMA', '68', 'MA001', '科目编号', '科目編號', 'Account', '', 1),
    ('ACTMA', '68', 'MA002', '科目名称', '科目名稱', 'Name', '', 2),
    ('ACTMA', '69', 'MA001', '科目编号', '科目編號', 'Account', '', 1),
    ('ACTMA', '69', 'MA002', '科目名称', '科目名稱', 'Name', '', 2),
    ('INVMB', '63', 'MB001', '品号', '品號', 'Item', '', 1),
    ('INVMB', '63', 'MB002', '品名', '品名', 'Name', '', 2),
    ('INVMB', '63', 'MB003', '规格', '規格', 'Specification', '', 0),
    ('INVMB', '63', 'MB004', '库存单位', '庫存單位', 'Unit', '', 0),
    ('INVMB', '64', 'MB001', '品号', '品號', 'Item', '', 1),
    ('INVMB', '64', 'MB002', '品名', '品名', 'Name', '', 2),
    ('INVMB', '64', 'MB003', '规格', '規格', 'Specification', '', 0),
    ('INVMB', '64', 'MB004', '库存单位', '庫存單位', 'Unit', '', 0),
    ('PURTC', '01', 'TC001', '采购单别', '採購單別', 'Type', '', 1),
    ('PURTC', '01', 'TC002', '采购单号', '採購單號', 'Number', '', 2),
    ('PURTC', '01', 'TC003', '采购日期', '採購日期', 'Date', 'D', 0),
    ('PURTC', '01', 'TC004', '供应商', '供應商', 'Supplier', '', 0),
    ('PURTC', '01', 'TC008', '币种', '幣別', 'Currency', '', 0),
    ('PURTC', '01', 'TC019', '金额', '金額', 'Amount', '', 0),
    ('PURTD', '06', 'TD001', '采购单别', '採購單別', 'Type', '', 1),
    ('PURTD', '06', 'TD002', '采购单号', '採購單號', 'Number', '', 2),
    ('PURTD', '06', 'TD003', '序号', '序號', 'Line', '', 3),
    ('PURTD', '06', 'TD004', '品号', '品號', 'Item', '', 0),
    ('PURTD', '06', 'TD005', '品名', '品名', 'Name', '', 0),
    ('PURTD', '06', 'TD006', '规格', '規格', 'Specification', '', 0),
    ('PURTD', '06', 'TD008C', '未交数量', '未交數量', 'Open Quantity', '', 0),
    ('PURTD', '06', 'TD010', '单位', '單位', 'Unit', '', 0),
    ('PURTD', '06', 'TD011', '单价', '單價', 'Price', '', 0),
    ('PURTD', '06', 'TC003', '采购日期', '採購日期', 'Date', 'D', 0),
    ('IPSTA', '06', 'TA001', '单别', '單別', 'Type', '', 1),
    ('IPSTA', '06', 'TA002', '单号', '單號', 'Number', '', 2),
    ('IPSTA', '06', 'TA003', '日期', '日期', 'Date', 'D', 0),
    ('IPSTA', '06', 'TA007', '预付金额', '預付金額', 'Amount Paid', '', 0),
    ('IPSTA', '06', 'TA008', '冲销比率', '沖銷比率', 'Offset Ratio', '%', 0),
    ('IPSTE', '02', 'TE001', 'S/I 单号', 'S/I 單號', 'S/I Number', '', 1),
    ('IPSTE', '02', 'TE002', '日期', '日期', 'Date', 'D', 0),
    ('IPSTE', '02', 'TE007', '船名', '船名', 'Vessel', '', 0),
    ('IPSTE', '02', 'TE005', '币种', '幣別', 'Currency', '', 0),
    ('IPSTF', '01', 'TF001', 'S/I 单号', 'S/I 單號', 'S/I Number', '', 1),
    ('IPSTF', '01', 'TF002', '序号', '序號', 'Line', '', 2),
    ('IPSTF', '01', 'TE002', '日期', '日期', 'Date', 'D', 0),
    ('IPSTF', '01', 'TE007', '船名', '船名', 'Vessel', '', 0),
    ('IPSTF', '01', 'TF006', '品号', '品號', 'Item', '', 0),
    ('IPSTF', '01', 'TF007', '数量', '數量', 'Quantity', '', 0),
    ('IPSTF', '01', 'TF008', '单位', '單位', 'Unit', '', 0),
    ('IPSTF', '01', 'TF009', '单价', '單價', 'Price', '', 0),
    ('IPSTF', '01', 'TF010', '金额', '金額', 'Amount', '', 0),
    ('PHRASE', '01', 'PH_TEXT', '常用语', '常用語', 'Phrase', '', 1),
    ('PURTD', '06', 'TC004', '', '', '', '', 0),
    ('IPSTA', '06', 'TA004', '', '', '', '', 0),
    ('IPSTE', '02', 'TE004', '', '', '', '', 0);

-- The columns of base data under base-data limits.
UPDATE SYS_LOOKUP_COL SET LC_BASE_KIND = 'SUPPLIER'
    WHERE (LK_KIND = 'PURMA' AND LC_FIELD = 'MA001') OR (LK_KIND = 'PURTC' AND LC_FIELD = 'TC004')
       OR (LK_KIND = 'PURTD' AND LC_FIELD = 'TC004') OR (LK_KIND = 'IPSTA' AND LC_FIELD = 'TA004')
       OR (LK_KIND = 'IPSTE' AND LC_FIELD = 'TE004');
UPDATE SYS_LOOKUP_COL SET LC_BASE_KIND = 'ITEM'
    WHERE (LK_KIND = 'INVMB' AND LC_FIELD = 'MB001') OR (LK_KIND = 'PURTD' AND LC_FIELD = 'TD004');

INSERT INTO SYS_PHRASE (PH_USER, PH_SEQ, PH_TEXT) VALUES
    ('', 1, '货已到港，待报关'),
    ('', 2, '请尽快安排清关'),
    ('', 3, '单证齐全'),
    ('', 4, '补税后放行'),
    ('', 5, '海运'),
    ('', 6, '空运'),
    ('CHEN', 1, '已与报关行确认'),
    ('CHEN', 2, '待采购确认单价');
