-- Rules the application server applies for the clients: the queries that compute user-defined field
-- values, the base data a user or group is limited to, the users' passwords kept apart from the user
-- table, and demo rows for each (colour rules live in ADMNH as the forms read them).

-- User-defined field queries ("QueryUDFData"): a named read-only query whose "?" placeholders take, in
-- order, the texts of the definition's source fields (ADMTL.TL012); the first column of the first row is
-- the value.
CREATE TABLE SYS_UDF_QUERY (
    QUERY_NAME VARCHAR(60) NOT NULL,   -- the name ADMTL.TL013 refers to
    DESCRIPTION VARCHAR(100),
    QUERY_TEXT VARCHAR(2000) NOT NULL, -- one SELECT with "?" placeholders
    ACTIVE VARCHAR(1) NOT NULL DEFAULT 'Y',
    PRIMARY KEY (QUERY_NAME)
);

-- The columns that hold base-data codes: a row of such a table is permitted to a limited user only when
-- each of these columns holds a code the user may use (or no code at all).
CREATE TABLE SYS_BASE_LIMIT_FIELD (
    TABLE_NAME VARCHAR(20) NOT NULL,
    COLUMN_NAME VARCHAR(20) NOT NULL,
    BASE_KIND VARCHAR(10) NOT NULL,    -- ITEM, SUPPLIER, ...
    PRIMARY KEY (TABLE_NAME, COLUMN_NAME)
);

-- The base data a user (USER_ID = the user, GROUP_ID = '') or a group (USER_ID = '**********', GROUP_ID =
-- the group) may use, by kind. A user with rows of a kind of his own is limited by those only; otherwise
-- his group's rows of that kind apply; a kind without rows is not limited. Super users are never limited.
CREATE TABLE SYS_BASE_LIMIT (
    USER_ID VARCHAR(10) NOT NULL,
    GROUP_ID VARCHAR(10) NOT NULL,
    BASE_KIND VARCHAR(10) NOT NULL,
    CODE_PATTERN VARCHAR(20) NOT NULL, -- a code, or a pattern where % stands for any text, _ for one character
    PRIMARY KEY (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN)
);

-- Password hashes, apart from the user table that clients read (names, groups, languages): the free
-- read-only SQL of the clients may never name this table.
CREATE TABLE SYS_USER_PASSWORD (
    USER_ID VARCHAR(10) NOT NULL,
    PASSWORD_HASH VARCHAR(100) NOT NULL,
    PRIMARY KEY (USER_ID)
);
INSERT INTO SYS_USER_PASSWORD (USER_ID, PASSWORD_HASH)
    SELECT MF001, MF003 FROM ADMMF WHERE MF003 IS NOT NULL AND MF003 <> '';
ALTER TABLE ADMMF DROP COLUMN MF003;

-- Demo: the contract number of a declaration is the supplier's latest confirmed purchase order; the trade
-- mode of a new declaration is the one of the latest confirmed declaration.
INSERT INTO SYS_UDF_QUERY (QUERY_NAME, DESCRIPTION, QUERY_TEXT) VALUES
    ('QRY_CONTRACT', '供应商最近的已审核采购单号',
     'SELECT TC002 FROM PURTC WHERE TC004 = ? AND TC014 = ''Y'' ORDER BY TC003 DESC, TC002 DESC LIMIT 1'),
    ('QRY_TRADE_MODE', '最近已审核报关单的贸易方式',
     'SELECT UDF02 FROM IPSTG WHERE TG037 = ''Y'' AND UDF02 <> '''' ORDER BY TG003 DESC, TG002 DESC LIMIT 1');
INSERT INTO ADMTL (TL001, TL002, TL003, TL004, TL005, TL006, TL007, TL010, TL011, TL012, TL013) VALUES
    ('UDFSET01', '0002', 'ZTRQ31', 'IPSTG', 'Z01', 'UDF02', '贸易方式', 'Y', 2, '', 'QRY_TRADE_MODE');

-- Demo: the base data of declarations; one customs clerk limited to two items and to the suppliers S001
-- and SHP... .
INSERT INTO SYS_BASE_LIMIT_FIELD (TABLE_NAME, COLUMN_NAME, BASE_KIND) VALUES
    ('IPSTG', 'TG006', 'SUPPLIER'),
    ('IPSTI', 'TI010', 'ITEM'),
    ('IPSTH', 'TH006', 'SUPPLIER');
INSERT INTO ADMMF (MF001, MF002, MF004, MF005, MF006, MF007) VALUES ('WU', '吴报关', 'CUS', 'N', 'CHS', 'Y');
UPDATE ADMMF SET COMPANY = 'DEMO', CREATOR = 'DS', USR_GROUP = 'ADM', CREATE_DATE = '20261101', FLAG = 1
    WHERE MF001 = 'WU';
INSERT INTO SYS_BASE_LIMIT (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN) VALUES
    ('WU', '', 'ITEM', 'M0001'),
    ('WU', '', 'ITEM', 'M0002'),
    ('WU', '', 'SUPPLIER', 'S001'),
    ('WU', '', 'SUPPLIER', 'SHP%');

-- Demo colour rules of the declaration: void documents grey and open ones blue in the head grid, the void
-- mark on its edit; body lines of large amounts in bold, short deliveries in red.
UPDATE ADMNH SET NH003 =
    '<colormanager><head>'
    || '<component name="edTG037" enable="Y"><condition value="TG037=''V''" colorx="255" bkcolor="12632256" msg="已作废"/></component>'
    || '<component name="gdHead" enable="Y"><condition value="TG037=''V''" colorx="8421504" bkcolor="15790320" msg="已作废"/>'
    || '<condition value="TG037=''N''" colorx="16711680" bkcolor="16777215" msg="未审核"/></component>'
    || '<component name="edTG038" enable="N"><condition value="1=1" colorx="255" bkcolor="0" msg="停用"/></component>'
    || '</head><body>'
    || '<component name="TI015" enable="Y"><condition value="TI015&lt;TI014" colorx="255" bkcolor="16777215" msg="实收少于进货"/></component>'
    || '<component name="gdBody1" enable="Y"><condition value="TI017&gt;=10000" colorx="0" bkcolor="13434879" bold="Y" msg="大额"/></component>'
    || '</body></colormanager>'
    WHERE NH001 = 'ZTRQ31';
