-- Printing, attachments and the sign-off flow settings.
--
-- WARRANT: the voucher formats of the print programs. NT001 names the format (the print program, "_",
-- a number), NT002 is the name the voucher-format menus show, NT003 the layout the print program
-- prints the document in (an XML text: see server/app/PrintData.h).
CREATE TABLE WARRANT (
    NT001 VARCHAR(30) NOT NULL,   -- format code (print program + "_" + number)
    NT002 VARCHAR(60) NOT NULL,   -- format name
    NT003 TEXT,                   -- layout
    @AUDIT@
    PRIMARY KEY (NT001)
);

-- ATTACH: the files attached to documents, one row a file. Parent is the program code, KeyValues the
-- document's key values joined by "||"; the file's bytes are kept in base64 text.
CREATE TABLE ATTACH (
    PARENT VARCHAR(20) NOT NULL,      -- program code
    COMPANYID VARCHAR(10) NOT NULL,   -- company
    KEYVALUES VARCHAR(200) NOT NULL,  -- the document's key values joined by "||"
    FILENO INTEGER NOT NULL,          -- the file's number within the document
    FILENAME VARCHAR(255) NOT NULL,   -- the file's name, without its folder
    FILESIZE BIGINT NOT NULL,         -- bytes
    CONTENT TEXT NOT NULL,            -- the bytes in base64
    @AUDIT@
    PRIMARY KEY (PARENT, COMPANYID, KEYVALUES, FILENO)
);

-- VLSMC: the sign-off flow settings by program and document type ('****' every type), read in place of
-- the program's own settings (ADMMQ) when SYS174 is "Y".
CREATE TABLE VLSMC (
    MC001 VARCHAR(20) NOT NULL,   -- program code
    MC002 VARCHAR(4) NOT NULL,    -- document type or '****'
    MC003 VARCHAR(60),            -- remark
    MC004 VARCHAR(20),            -- form of the sign-off system
    MC005 VARCHAR(20),            -- spare
    MC006 VARCHAR(1),             -- sign-off on confirm: Y, C, y or N
    MC007 VARCHAR(1),             -- sign-off on unconfirm (Y)
    MC008 VARCHAR(1),             -- sign-off on void (Y)
    MC009 VARCHAR(20),            -- sign-off flow
    @AUDIT@
    PRIMARY KEY (MC001, MC002)
);

INSERT INTO WARRANT (NT001, NT002, NT003, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG) VALUES
    ('ZTRR35_01', '进口报关单', '<report title="进口报关单">
<head columns="3">
<field name="TG001" label="单别"/><field name="TG001C1" label="单别名称"/><field name="TG002" label="报关单号"/>
<field name="TG003" label="报关日期" format="date"/><field name="TG004" label="报关编号"/><field name="TG005C1" label="工厂"/>
<field name="TG006" label="供应商"/><field name="TG006C1" label="供应商名称"/><field name="TG007" label="提单号码"/>
<field name="TG017" label="币别"/><field name="TG018" label="汇率" decimals="4"/><field name="TG043C" label="付款条件"/>
<field name="TG045" label="船名"/><field name="TG046" label="航次"/><field name="TG029" label="信用证号"/>
</head>
<table source="qryBody" title="报关明细">
<column name="TI003" label="序号"/><column name="TI004" label="采购单别"/><column name="TI005" label="采购单号"/>
<column name="TI006" label="采购序号"/><column name="TI010" label="品号"/><column name="TI010C1" label="品名"/>
<column name="TI014" label="数量" decimals="2" total="Y"/><column name="TI016" label="单位"/>
<column name="TI017" label="金额" decimals="2" total="Y"/><column name="TI022" label="分摊提单成本" decimals="2" total="Y"/>
<column name="TI028" label="关税" decimals="2" total="Y"/>
</table>
<table source="qryHand" title="费用明细">
<column name="TH003" label="序号"/><column name="TH004" label="费用代号"/><column name="TH004C1" label="费用名称"/>
<column name="TH006C1" label="厂商"/><column name="TH007" label="税别"/><column name="TH005" label="金额" decimals="2" total="Y"/>
</table>
<totals>
<field name="TG019" label="原币金额" decimals="2"/><field name="TG020" label="本币金额" decimals="2"/>
<field name="TG023" label="原币应付" decimals="2"/><field name="TG030" label="提单费用合计" decimals="2"/>
<field name="TG032" label="提单成本合计" decimals="2"/><field name="TG040" label="关税合计" decimals="2"/>
</totals>
<remark field="TG038" label="备注"/>
</report>', 'DEMO', 'DS', 'ADM', '20261101', 1),
    ('ZTRR35_02', '进口报关单(不含费用)', '<report title="进口报关单">
<head columns="2">
<field name="TG002" label="报关单号"/><field name="TG003" label="报关日期" format="date"/>
<field name="TG006" label="供应商"/><field name="TG006C1" label="供应商名称"/>
<field name="TG017" label="币别"/><field name="TG018" label="汇率" decimals="4"/>
</head>
<table source="qryBody" title="报关明细">
<column name="TI003" label="序号"/><column name="TI010" label="品号"/><column name="TI010C1" label="品名"/>
<column name="TI014" label="数量" decimals="2" total="Y"/><column name="TI017" label="金额" decimals="2" total="Y"/>
</table>
<totals>
<field name="TG019" label="原币金额" decimals="2"/><field name="TG020" label="本币金额" decimals="2"/>
</totals>
</report>', 'DEMO', 'DS', 'ADM', '20261101', 1);
