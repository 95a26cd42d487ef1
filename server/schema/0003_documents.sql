-- Documents: purchase orders, receipts, prepaid purchases, shipping instructions, payables invoices and
-- the import customs declaration (header IPSTG, body IPSTI, fee lines IPSTH).

-- Purchase orders.
CREATE TABLE PURTC (
    TC001 VARCHAR(4) NOT NULL,    -- document type
    TC002 VARCHAR(11) NOT NULL,   -- number
    TC003 VARCHAR(8),             -- date
    TC004 VARCHAR(10),            -- supplier
    TC005 VARCHAR(6),             -- factory
    TC006 VARCHAR(10),            -- buyer
    TC007 VARCHAR(6),             -- payment terms
    TC008 VARCHAR(4),             -- currency
    TC009 DOUBLE PRECISION,       -- exchange rate
    TC010 VARCHAR(255),           -- remark
    TC014 VARCHAR(1),             -- confirmation: Y, N, V void
    TC016 VARCHAR(1),             -- tax kind
    TC018 DOUBLE PRECISION,       -- tax rate
    TC019 DOUBLE PRECISION,       -- amount
    @AUDIT@
    PRIMARY KEY (TC001, TC002)
);

CREATE TABLE PURTD (
    TD001 VARCHAR(4) NOT NULL,    -- document type
    TD002 VARCHAR(11) NOT NULL,   -- number
    TD003 VARCHAR(4) NOT NULL,    -- line
    TD004 VARCHAR(20),            -- item
    TD005 VARCHAR(60),            -- name
    TD006 VARCHAR(60),            -- specification
    TD007 VARCHAR(10),            -- warehouse
    TD008 DOUBLE PRECISION,       -- ordered quantity
    TD009 VARCHAR(8),             -- delivery date
    TD010 VARCHAR(4),             -- unit
    TD011 DOUBLE PRECISION,       -- unit price
    TD012 DOUBLE PRECISION,       -- amount
    TD013 VARCHAR(255),           -- remark
    TD014 VARCHAR(4),             -- prepaid purchase type (IPSTA)
    TD015 DOUBLE PRECISION,       -- quantity already received or declared
    TD016 VARCHAR(1),             -- Y: closed
    TD017 VARCHAR(11),            -- prepaid purchase number
    TD018 VARCHAR(1),             -- confirmation: Y, N
    TD019 VARCHAR(4),             -- prepaid purchase line
    TD020 DOUBLE PRECISION,       -- package quantity
    TD021 VARCHAR(4),             -- package unit
    TD022 VARCHAR(4),             -- pricing unit
    TD023 DOUBLE PRECISION,       -- pricing quantity (for the ordered quantity)
    TD024 DOUBLE PRECISION,       -- import duty rate (fraction)
    TD037 DOUBLE PRECISION,       -- tax rate
    @AUDIT@
    PRIMARY KEY (TD001, TD002, TD003),
    FOREIGN KEY (TD001, TD002) REFERENCES PURTC (TC001, TC002)
);

-- Receipts (header only: the declaration refers to a receipt by type and number).
CREATE TABLE PURTG (
    TG001 VARCHAR(4) NOT NULL,    -- document type
    TG002 VARCHAR(11) NOT NULL,   -- number
    TG003 VARCHAR(8),             -- date
    TG004 VARCHAR(6),             -- factory
    TG005 VARCHAR(10),            -- supplier
    TG007 VARCHAR(4),             -- currency
    TG008 DOUBLE PRECISION,       -- exchange rate
    TG010 VARCHAR(255),           -- remark
    TG013 VARCHAR(1),             -- confirmation: Y, N, V
    @AUDIT@
    PRIMARY KEY (TG001, TG002)
);

-- Prepaid purchases (the share of a purchase paid in advance, offset against declared amounts).
CREATE TABLE IPSTA (
    TA001 VARCHAR(4) NOT NULL,    -- document type
    TA002 VARCHAR(11) NOT NULL,   -- number
    TA003 VARCHAR(8),             -- date
    TA004 VARCHAR(10),            -- supplier
    TA005 VARCHAR(4),             -- currency
    TA006 VARCHAR(6),             -- factory
    TA007 DOUBLE PRECISION,       -- amount paid
    TA008 DOUBLE PRECISION,       -- offset ratio (fraction of a declared amount)
    TA009 VARCHAR(1),             -- confirmation: Y, N, V
    TA010 VARCHAR(255),           -- remark
    @AUDIT@
    PRIMARY KEY (TA001, TA002)
);

-- Shipping instructions and their lines (imported into an empty declaration body).
CREATE TABLE IPSTE (
    TE001 VARCHAR(20) NOT NULL,   -- S/I number
    TE002 VARCHAR(8),             -- date
    TE003 VARCHAR(6),             -- factory
    TE004 VARCHAR(10),            -- supplier
    TE005 VARCHAR(4),             -- currency
    TE006 DOUBLE PRECISION,       -- exchange rate
    TE007 VARCHAR(30),            -- vessel
    TE008 VARCHAR(255),           -- remark
    TE009 VARCHAR(1),             -- confirmation: Y, N
    @AUDIT@
    PRIMARY KEY (TE001)
);

CREATE TABLE IPSTF (
    TF001 VARCHAR(20) NOT NULL,   -- S/I number
    TF002 VARCHAR(4) NOT NULL,    -- line
    TF003 VARCHAR(4),             -- purchase order type
    TF004 VARCHAR(11),            -- purchase order number
    TF005 VARCHAR(4),             -- purchase order line
    TF006 VARCHAR(20),            -- item
    TF007 DOUBLE PRECISION,       -- quantity
    TF008 VARCHAR(4),             -- unit
    TF009 DOUBLE PRECISION,       -- unit price
    TF010 DOUBLE PRECISION,       -- amount
    TF011 DOUBLE PRECISION,       -- package quantity
    TF012 VARCHAR(4),             -- package unit
    TF013 VARCHAR(4),             -- prepaid purchase type
    TF014 VARCHAR(11),            -- prepaid purchase number
    TF015 VARCHAR(4),             -- prepaid purchase line
    TF016 DOUBLE PRECISION,       -- import duty rate (fraction)
    TF017 VARCHAR(255),           -- remark
    @AUDIT@
    PRIMARY KEY (TF001, TF002),
    FOREIGN KEY (TF001) REFERENCES IPSTE (TE001)
);
CREATE INDEX IPSTF_ORDER_LINE ON IPSTF (TF003, TF004, TF005);

-- Payables invoices (the fee lines' invoice numbers are checked against them).
CREATE TABLE ACPTA (
    TA001 VARCHAR(4) NOT NULL,    -- document type
    TA002 VARCHAR(11) NOT NULL,   -- number
    TA003 VARCHAR(8),             -- date
    TA004 VARCHAR(10),            -- supplier
    TA005 VARCHAR(10),            -- invoice number
    TA006 VARCHAR(4),             -- currency
    TA007 DOUBLE PRECISION,       -- amount
    TA008 DOUBLE PRECISION,       -- tax
    TA009 VARCHAR(1),             -- confirmation: Y, N, V
    @AUDIT@
    PRIMARY KEY (TA001, TA002)
);
CREATE INDEX ACPTA_INVOICE ON ACPTA (TA005);

-- Import customs declaration: header.
CREATE TABLE IPSTG (
    TG001 VARCHAR(4) NOT NULL,    -- document type
    TG002 VARCHAR(11) NOT NULL,   -- number
    TG003 VARCHAR(8),             -- declaration date
    TG004 VARCHAR(20),            -- customs entry number
    TG005 VARCHAR(6),             -- factory
    TG006 VARCHAR(10),            -- supplier
    TG007 VARCHAR(20),            -- bill of lading number
    TG008 VARCHAR(8),             -- bill of lading date
    TG009 VARCHAR(8),             -- arrival date
    TG010 VARCHAR(20),            -- invoice number
    TG011 VARCHAR(8),             -- E.T.D
    TG012 VARCHAR(8),             -- E.T.A
    TG013 VARCHAR(10),            -- shipping company (PURMA)
    TG014 VARCHAR(20),            -- container yard
    TG015 VARCHAR(8),             -- free storage until
    TG016 VARCHAR(8),             -- negotiation date
    TG017 VARCHAR(4),             -- currency
    TG018 DOUBLE PRECISION,       -- exchange rate
    TG019 DOUBLE PRECISION,       -- amount (document currency), total of TI017
    TG020 DOUBLE PRECISION,       -- amount (local currency)
    TG021 DOUBLE PRECISION,       -- prepaid offset (document currency), total of TI018
    TG022 DOUBLE PRECISION,       -- prepaid offset (local currency)
    TG023 DOUBLE PRECISION,       -- amount due (document currency)
    TG024 DOUBLE PRECISION,       -- amount due (local currency)
    TG025 DOUBLE PRECISION,       -- usance days
    TG026 DOUBLE PRECISION,       -- annual interest rate (fraction)
    TG027 VARCHAR(8),             -- due date
    TG028 VARCHAR(20),            -- S/I number (IPSTE)
    TG029 VARCHAR(20),            -- L/C number
    TG030 DOUBLE PRECISION,       -- B/L fee total
    TG031 DOUBLE PRECISION,       -- L/C fee total
    TG032 DOUBLE PRECISION,       -- B/L cost total
    TG033 DOUBLE PRECISION,       -- total of TI022
    TG034 DOUBLE PRECISION,       -- spare
    TG035 DOUBLE PRECISION,       -- spare
    TG036 VARCHAR(1),             -- update code Y/N
    TG037 VARCHAR(1),             -- confirmation: Y, N, U failed, V void
    TG038 VARCHAR(255),           -- remark
    TG039 DOUBLE PRECISION,       -- print count
    TG040 DOUBLE PRECISION,       -- duty total, total of TI028
    TG041 VARCHAR(8),             -- confirmation date
    TG042 VARCHAR(10),            -- confirmed by
    TG043 VARCHAR(6),             -- payment terms (CMSNA kind 1)
    TG044 VARCHAR(10),            -- customs broker (PURMA)
    TG045 VARCHAR(30),            -- vessel
    TG046 VARCHAR(20),            -- voyage
    TG047 VARCHAR(1),             -- sign-off state: 0, S, 1..6, N
    TG048 VARCHAR(15),            -- customs handbook (CUSTA)
    @UDF@
    @AUDIT@
    PRIMARY KEY (TG001, TG002)
);
CREATE INDEX IPSTG_DATE ON IPSTG (TG003);
CREATE INDEX IPSTG_SUPPLIER ON IPSTG (TG006);

-- Import customs declaration: body lines, one purchase-order line each (the program setting D11_TABLE
-- of ZTRQ31 names this table).
CREATE TABLE IPSTI (
    TI001 VARCHAR(4) NOT NULL,    -- declaration type
    TI002 VARCHAR(11) NOT NULL,   -- declaration number
    TI003 VARCHAR(4) NOT NULL,    -- line
    TI004 VARCHAR(4),             -- purchase order type
    TI005 VARCHAR(11),            -- purchase order number
    TI006 VARCHAR(4),             -- purchase order line
    TI007 VARCHAR(4),             -- receipt type
    TI008 VARCHAR(11),            -- receipt number
    TI009 VARCHAR(4),             -- receipt line
    TI010 VARCHAR(20),            -- item
    TI011 VARCHAR(4),             -- prepaid purchase type
    TI012 VARCHAR(11),            -- prepaid purchase number
    TI013 VARCHAR(4),             -- prepaid purchase line
    TI014 DOUBLE PRECISION,       -- received quantity
    TI015 DOUBLE PRECISION,       -- actual quantity
    TI016 VARCHAR(4),             -- unit
    TI017 DOUBLE PRECISION,       -- amount
    TI018 DOUBLE PRECISION,       -- prepaid offset
    TI019 VARCHAR(20),            -- container number
    TI020 DOUBLE PRECISION,       -- pieces
    TI021 VARCHAR(10),            -- container kind
    TI022 DOUBLE PRECISION,       -- allocated B/L cost
    TI023 DOUBLE PRECISION,       -- allocated L/C cost
    TI024 VARCHAR(1),             -- update code Y/N
    TI025 VARCHAR(1),             -- confirmation Y/N
    TI026 VARCHAR(255),           -- remark
    TI027 DOUBLE PRECISION,       -- duty rate (fraction)
    TI028 DOUBLE PRECISION,       -- duty
    TI029 DOUBLE PRECISION,       -- received package quantity
    TI030 DOUBLE PRECISION,       -- actual package quantity
    TI031 VARCHAR(4),             -- package unit
    TI032 DOUBLE PRECISION,       -- pricing quantity
    TI033 VARCHAR(4),             -- pricing unit
    @UDF@
    @AUDIT@
    PRIMARY KEY (TI001, TI002, TI003),
    FOREIGN KEY (TI001, TI002) REFERENCES IPSTG (TG001, TG002)
);
CREATE INDEX IPSTI_ORDER_LINE ON IPSTI (TI004, TI005, TI006);

-- Import customs declaration: fee lines.
CREATE TABLE IPSTH (
    TH001 VARCHAR(4) NOT NULL,    -- declaration type
    TH002 VARCHAR(11) NOT NULL,   -- declaration number
    TH003 VARCHAR(4) NOT NULL,    -- line
    TH004 VARCHAR(10),            -- fee code (IPSMA)
    TH005 DOUBLE PRECISION,       -- amount
    TH006 VARCHAR(10),            -- supplier (PURMA)
    TH007 VARCHAR(1),             -- tax kind: 1 included, 2 added, 3 zero rate, 4 exempt, 9 none
    TH008 VARCHAR(10),            -- invoice number
    TH009 VARCHAR(20),            -- account (ACTMA)
    TH010 VARCHAR(1),             -- Y: part of the goods' cost
    TH011 VARCHAR(1),             -- invoiced Y/N
    TH012 VARCHAR(4),             -- purchase invoice type
    TH013 VARCHAR(11),            -- purchase invoice number
    TH014 VARCHAR(4),             -- purchase invoice line
    TH015 VARCHAR(255),           -- remark
    TH016 VARCHAR(6),             -- payment terms (CMSNA kind 1)
    @UDF@
    @AUDIT@
    PRIMARY KEY (TH001, TH002, TH003),
    FOREIGN KEY (TH001, TH002) REFERENCES IPSTG (TG001, TG002)
);
CREATE INDEX IPSTH_INVOICE ON IPSTH (TH008);
