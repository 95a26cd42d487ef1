-- Master data: factories, document types, currencies and rates, payment terms, customs handbooks,
-- suppliers, customers, accounts, items with unit conversions and bar codes, fee codes, document files.

-- Factories.
CREATE TABLE CMSMB (
    MB001 VARCHAR(6) NOT NULL,    -- factory code
    MB002 VARCHAR(20),            -- name
    MB003 VARCHAR(60),            -- full name
    MB004 VARCHAR(100),           -- address
    MB005 VARCHAR(1),             -- Y: the default factory
    MB006 VARCHAR(8),             -- default from (date): the default factory for a date is the one
                                  -- with MB005 'Y' and the latest MB006 not after it
    @AUDIT@
    PRIMARY KEY (MB001)
);

-- Document types of every program.
CREATE TABLE CMSMQ (
    MQ001 VARCHAR(4) NOT NULL,    -- document type
    MQ002 VARCHAR(10),            -- short name
    MQ003 VARCHAR(2),             -- category: A2 import customs declaration, 31 purchase order,
                                  -- 34 receipt, 35 prepaid purchase, 71 payables invoice
    MQ004 VARCHAR(1),             -- numbering: 1 by day, 2 by month, 3 by year, 4 manual
    MQ005 INTEGER,                -- digits of the serial after the date part
    MQ006 VARCHAR(30),            -- full name
    MQ007 VARCHAR(20),            -- print program
    MQ008 VARCHAR(1),             -- Y: electronic sign-off
    MQ009 VARCHAR(60),            -- remark
    MQ010 VARCHAR(1),             -- Y: confirm automatically after saving
    MQ011 VARCHAR(1),             -- Y: print after saving
    MQ012 VARCHAR(20),            -- program code
    @AUDIT@
    PRIMARY KEY (MQ001)
);

-- Currencies and their digits.
CREATE TABLE CMSMF (
    MF001 VARCHAR(4) NOT NULL,    -- currency code
    MF002 VARCHAR(20),            -- name
    MF003 INTEGER,                -- unit price decimals
    MF004 INTEGER,                -- amount decimals
    MF005 INTEGER,                -- unit cost decimals
    MF006 INTEGER,                -- cost amount decimals
    MF007 VARCHAR(4),             -- symbol
    @AUDIT@
    PRIMARY KEY (MF001)
);

-- Exchange rates to the local currency by date; a rate holds from its date until the next one.
CREATE TABLE CMSMG (
    MG001 VARCHAR(4) NOT NULL,    -- currency
    MG002 VARCHAR(8) NOT NULL,    -- effective date
    MG003 DOUBLE PRECISION,       -- bank buying rate
    MG004 DOUBLE PRECISION,       -- bank selling rate
    MG005 DOUBLE PRECISION,       -- customs rate (the declaration's kind "W")
    MG006 DOUBLE PRECISION,       -- book rate
    @AUDIT@
    PRIMARY KEY (MG001, MG002)
);

-- Payment terms.
CREATE TABLE CMSNA (
    NA001 VARCHAR(1) NOT NULL,    -- kind: 1 purchase, 2 sales
    NA002 VARCHAR(6) NOT NULL,    -- code
    NA003 VARCHAR(30),            -- name
    NA004 INTEGER,                -- days
    NA005 VARCHAR(1),             -- counted from: 1 the document date, 2 the month's end
    @AUDIT@
    PRIMARY KEY (NA001, NA002)
);

-- Document files of the document-management link.
CREATE TABLE CMSMV (
    MV001 VARCHAR(20) NOT NULL,   -- document number
    MV002 VARCHAR(4) NOT NULL,    -- version
    MV003 VARCHAR(60),            -- title
    MV004 VARCHAR(255),           -- file
    MV005 VARCHAR(20),            -- item (INVMB)
    @AUDIT@
    PRIMARY KEY (MV001, MV002)
);

-- Customs handbooks.
CREATE TABLE CUSTA (
    TA001 VARCHAR(15) NOT NULL,   -- handbook number
    TA002 VARCHAR(60),            -- description
    TA003 VARCHAR(20),            -- customs office
    TA004 VARCHAR(8),             -- valid from
    TA005 VARCHAR(8),             -- valid to
    TA006 VARCHAR(1),             -- Y: in force
    @AUDIT@
    PRIMARY KEY (TA001)
);

-- Suppliers (also shipping companies and customs brokers).
CREATE TABLE PURMA (
    MA001 VARCHAR(10) NOT NULL,   -- code
    MA002 VARCHAR(20),            -- short name
    MA003 VARCHAR(60),            -- full name
    MA004 VARCHAR(20),            -- tax registration number
    MA005 VARCHAR(20),            -- contact
    MA006 VARCHAR(20),            -- telephone
    MA007 VARCHAR(20),            -- fax
    MA008 VARCHAR(100),           -- address
    MA009 VARCHAR(60),            -- e-mail
    MA010 VARCHAR(20),            -- country or region
    MA011 VARCHAR(1),             -- kind: 1 supplier, 2 shipping company, 3 customs broker
    MA012 VARCHAR(10),            -- buyer (ADMMF)
    MA013 VARCHAR(1),             -- state: 1 approved, 2 suspended, 3 blacklisted
    MA014 VARCHAR(4),             -- currency
    MA015 VARCHAR(6),             -- payment terms (CMSNA kind 1)
    MA016 VARCHAR(1),             -- tax kind: 1 included, 2 added, 3 zero rate, 4 exempt, 9 none
    MA017 DOUBLE PRECISION,       -- tax rate (fraction)
    MA018 VARCHAR(60),            -- bank
    MA019 VARCHAR(30),            -- bank account
    MA020 VARCHAR(255),           -- remark
    @AUDIT@
    PRIMARY KEY (MA001)
);
CREATE INDEX PURMA_STATE ON PURMA (MA013);

-- Customers.
CREATE TABLE COPMA (
    MA001 VARCHAR(10) NOT NULL,   -- code
    MA002 VARCHAR(20),            -- short name
    MA003 VARCHAR(60),            -- full name
    MA004 VARCHAR(20),            -- tax registration number
    MA005 VARCHAR(20),            -- contact
    MA006 VARCHAR(20),            -- telephone
    MA007 VARCHAR(100),           -- address
    MA008 VARCHAR(4),             -- currency
    MA009 VARCHAR(1),             -- state: 1 approved, 2 suspended, 3 blacklisted
    @AUDIT@
    PRIMARY KEY (MA001)
);

-- Accounts.
CREATE TABLE ACTMA (
    MA001 VARCHAR(20) NOT NULL,   -- account number
    MA002 VARCHAR(60),            -- name
    MA003 VARCHAR(1),             -- kind: 1 assets, 2 liabilities, 3 equity, 5 cost, 6 profit and loss
    MA004 VARCHAR(1),             -- normal balance: D debit, C credit
    MA005 VARCHAR(1),             -- Y: postable (a leaf account)
    @AUDIT@
    PRIMARY KEY (MA001)
);

-- Items.
CREATE TABLE INVMB (
    MB001 VARCHAR(20) NOT NULL,   -- item code
    MB002 VARCHAR(60),            -- name
    MB003 VARCHAR(60),            -- specification
    MB004 VARCHAR(4),             -- stock unit
    MB005 VARCHAR(1),             -- kind: 1 purchased material, 2 semi-finished, 3 finished
    MB057 DOUBLE PRECISION,       -- standard cost: material
    MB058 DOUBLE PRECISION,       -- standard cost: labour
    MB059 DOUBLE PRECISION,       -- standard cost: overhead
    MB060 DOUBLE PRECISION,       -- standard cost: subcontracting
    MB064 DOUBLE PRECISION,       -- stock quantity
    MB065 DOUBLE PRECISION,       -- stock amount
    MB090 VARCHAR(4),             -- package unit
    MB091 VARCHAR(1),             -- package conversion: N none, Y quantity to packages, y both ways
    @AUDIT@
    PRIMARY KEY (MB001)
);

-- Unit conversions of an item: MD003 of unit MD002 make MD004 of the stock unit.
CREATE TABLE INVMD (
    MD001 VARCHAR(20) NOT NULL,   -- item
    MD002 VARCHAR(4) NOT NULL,    -- unit
    MD003 DOUBLE PRECISION,       -- quantity in MD002
    MD004 DOUBLE PRECISION,       -- the same quantity in the stock unit
    @AUDIT@
    PRIMARY KEY (MD001, MD002)
);

-- Bar codes.
CREATE TABLE INVMH (
    MH001 VARCHAR(30) NOT NULL,   -- bar code
    MH002 VARCHAR(20),            -- item
    MH003 VARCHAR(4),             -- unit
    MH004 DOUBLE PRECISION,       -- quantity per scan
    @AUDIT@
    PRIMARY KEY (MH001)
);

-- Fee codes of the customs and payment fees.
CREATE TABLE IPSMA (
    MA001 VARCHAR(10) NOT NULL,   -- fee code
    MA002 VARCHAR(20),            -- name
    MA003 VARCHAR(20),            -- account (ACTMA)
    MA004 VARCHAR(1),             -- Y: part of the goods' cost
    MA005 VARCHAR(1),             -- kind: 1 customs, 2 bill of lading, 3 letter of credit
    @AUDIT@
    PRIMARY KEY (MA001)
);
