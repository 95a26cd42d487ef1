-- System tables: company, users, groups and rights, program definitions and their settings, system
-- parameters, the message catalogue, document counters, saved query schemes, user settings, colour
-- rules, link and user-defined-field definitions, number precision.
--
-- Conventions of every script in this folder:
-- - portable SQL for SQLite and PostgreSQL: VARCHAR(n) for text (n counts characters; a size given
--   for the client in bytes of the ANSI code page therefore always fits), INTEGER, BIGINT, DOUBLE
--   PRECISION for the client's float fields; dates are "YYYYMMDD" texts, flags "Y"/"N" texts;
-- - identifiers upper case and unquoted;
-- - "@AUDIT@" stands for the audit columns every business table carries (COMPANY, CREATOR,
--   USR_GROUP, CREATE_DATE, MODIFIER, MODI_DATE, FLAG) and "@UDF@" for the user-defined columns
--   UDF01..UDF12 (text) and UDF51..UDF62 (numbers); both expand to a column list ending in a comma;
-- - a line beginning with "--sqlite:" or "--postgresql:" is kept for that backend only.
-- Column meanings the client does not fix are noted beside the column.

-- Companies (one database may hold several).
CREATE TABLE ADMMA (
    MA001 VARCHAR(10) NOT NULL,   -- company code
    MA002 VARCHAR(60),            -- name
    MA003 VARCHAR(20),            -- database name the client sends
    MA004 VARCHAR(4),             -- local currency
    @AUDIT@
    PRIMARY KEY (MA001)
);

-- User groups.
CREATE TABLE ADMME (
    ME001 VARCHAR(10) NOT NULL,   -- group code
    ME002 VARCHAR(30),            -- name
    @AUDIT@
    PRIMARY KEY (ME001)
);

-- Users.
CREATE TABLE ADMMF (
    MF001 VARCHAR(10) NOT NULL,   -- user id
    MF002 VARCHAR(30),            -- name
    MF003 VARCHAR(100),           -- password hash (empty: no password)
    MF004 VARCHAR(10),            -- group (ADMME)
    MF005 VARCHAR(1),             -- Y: super user with every right; N: rights from ADMMG
    MF006 VARCHAR(3),             -- language CHS, CHT or ENG
    MF007 VARCHAR(1),             -- Y: active
    @AUDIT@
    PRIMARY KEY (MF001)
);

-- Rights by program, for one user (MG001 = the user, MG009 = '') or for a group (MG001 = '**********',
-- MG009 = the group). A user row wins over the group row.
CREATE TABLE ADMMG (
    MG001 VARCHAR(10) NOT NULL,   -- user id, or '**********' for a group right
    MG002 VARCHAR(20) NOT NULL,   -- program code
    MG006 VARCHAR(20),            -- rights, one letter each (Y allowed): 1 query, 2 add, 3 edit,
                                  -- 4 delete, 5 confirm, 6 unconfirm, 7 see prices (Y/R), 8 see amounts
                                  -- (Y/R), 9 print, 10 void
    MG009 VARCHAR(10) NOT NULL,   -- group code for a group right, '' for a user right
    @AUDIT@
    PRIMARY KEY (MG001, MG002, MG009)
);

-- Program definitions (the host's program table).
CREATE TABLE ADMMB (
    MB001 VARCHAR(20) NOT NULL,   -- program code
    MB002 VARCHAR(60),            -- name (Simplified Chinese)
    MB003 VARCHAR(20),            -- print program
    MB004 VARCHAR(60),            -- transaction setting 1
    MB005 VARCHAR(60),            -- transaction setting 2
    MB006 VARCHAR(60),            -- spare text
    MB007 VARCHAR(60),            -- flag text ("§" selects the SP8 sign-off job)
    MB008 VARCHAR(60),            -- sign-off text
    MB009 VARCHAR(1),             -- Y: the program confirms documents
    MB010 VARCHAR(1),             -- empty-body policy: W ask, E refuse, Z or empty no check
    MB011 VARCHAR(60),            -- name (English)
    MB012 VARCHAR(60),            -- name (Traditional Chinese)
    MB013 VARCHAR(10),            -- subsystem
    @AUDIT@
    PRIMARY KEY (MB001)
);

-- Program settings: name=value pairs of a program definition (M11_TABLE, M11_KEY, D11_TABLE, D11_KEY,
-- H11_TABLE, H11_KEY, F11_TABLE, F11_KEY, M11_SELECT, D11_SELECT, H11_SELECT, ...).
CREATE TABLE ADMMC (
    MC001 VARCHAR(20) NOT NULL,   -- program code
    MC002 VARCHAR(30) NOT NULL,   -- setting name
    MC003 VARCHAR(2000),          -- value
    @AUDIT@
    PRIMARY KEY (MC001, MC002)
);

-- Display labels of user-defined columns.
CREATE TABLE ADMMD (
    MD001 VARCHAR(20) NOT NULL,   -- table
    MD002 VARCHAR(20) NOT NULL,   -- column (UDF01 ...)
    MD003 VARCHAR(60),            -- label (Chinese)
    MD004 VARCHAR(60),            -- label (other language)
    @AUDIT@
    PRIMARY KEY (MD001, MD002)
);

-- Sign-off settings by program and document type ('****' = every type).
CREATE TABLE ADMMQ (
    MQ001 VARCHAR(20) NOT NULL,   -- program code
    MQ002 VARCHAR(4) NOT NULL,    -- document type or '****'
    MQ003 VARCHAR(1),             -- sign-off on confirm: Y, C, y or N
    MQ004 VARCHAR(20),            -- sign-off flow
    MQ005 VARCHAR(60),            -- remark
    MQ006 VARCHAR(1),             -- sign-off on unconfirm (Y)
    MQ007 VARCHAR(1),             -- sign-off on void (Y)
    MQ008 VARCHAR(1),             -- sign-off on unvoid (Y)
    @AUDIT@
    PRIMARY KEY (MQ001, MQ002)
);

-- Link definitions between programs.
CREATE TABLE ADMMR (
    MR001 VARCHAR(20) NOT NULL,   -- program code
    MR002 VARCHAR(20) NOT NULL,   -- link identity
    MR003 VARCHAR(20),            -- selector field
    MR004 VARCHAR(20),            -- source field 1
    MR005 VARCHAR(20),            -- source field 2
    MR006 VARCHAR(20),            -- target program
    MR007 VARCHAR(20),            -- target field 1
    MR008 VARCHAR(20),            -- target field 2
    MR009 VARCHAR(5),             -- separator
    MR010 VARCHAR(20),            -- selector value
    MR011 INTEGER,                -- order
    @AUDIT@
    PRIMARY KEY (MR001, MR002)
);

-- Colour rules of a program (an XML text).
CREATE TABLE ADMNH (
    NH001 VARCHAR(20) NOT NULL,   -- program code
    NH002 VARCHAR(60),            -- description
    NH003 TEXT,                   -- rules
    @AUDIT@
    PRIMARY KEY (NH001)
);

-- User-defined field definition sets and their fields; copy mappings.
CREATE TABLE ADMTK (
    TK001 VARCHAR(20) NOT NULL,   -- set key
    TK002 VARCHAR(60),            -- description
    TK003 VARCHAR(1),             -- Y: active
    @AUDIT@
    PRIMARY KEY (TK001)
);

CREATE TABLE ADMTL (
    TL001 VARCHAR(20) NOT NULL,   -- set key (ADMTK)
    TL002 VARCHAR(4) NOT NULL,    -- line number
    TL003 VARCHAR(20),            -- program code
    TL004 VARCHAR(20),            -- table
    TL005 VARCHAR(10),            -- set code (Z01 ...)
    TL006 VARCHAR(20),            -- target field
    TL007 VARCHAR(60),            -- description
    TL010 VARCHAR(1),             -- Y: active
    TL011 INTEGER,                -- order
    TL012 VARCHAR(255),           -- source references, ";"-separated TABLE.FIELD;
    TL013 VARCHAR(60),            -- query name
    @AUDIT@
    PRIMARY KEY (TL001, TL002)
);

CREATE TABLE ADMTJ (
    TJ001 VARCHAR(20) NOT NULL,   -- program code
    TJ002 VARCHAR(10) NOT NULL,   -- set code
    TJ004 VARCHAR(4) NOT NULL,    -- line number
    TJ003 VARCHAR(20),            -- copied value: table part
    TJ005 VARCHAR(20),            -- copied value: field part
    @AUDIT@
    PRIMARY KEY (TJ001, TJ002, TJ004)
);

-- Number precision of numeric columns: P digits in all, S decimals.
CREATE TABLE NUMFD (
    FD001 VARCHAR(20) NOT NULL,   -- table
    FD002 VARCHAR(20) NOT NULL,   -- column
    FD003 INTEGER NOT NULL,       -- precision P
    FD004 INTEGER NOT NULL,       -- scale S
    @AUDIT@
    PRIMARY KEY (FD001, FD002)
);

-- System parameters by company (SYS001 date format kind, SYS002 date separator, SYS003 local currency,
-- ...; see the seed data).
CREATE TABLE SYS_PARAM (
    COMPANY VARCHAR(10) NOT NULL,
    PARAM_CODE VARCHAR(10) NOT NULL,
    PARAM_VALUE VARCHAR(255),
    DESCRIPTION VARCHAR(100),
    PRIMARY KEY (COMPANY, PARAM_CODE)
);

-- The message catalogue: kind letter, six-digit code, language, text (Format-style %s arguments).
CREATE TABLE SYS_MESSAGE (
    MSG_KIND VARCHAR(1) NOT NULL CHECK (MSG_KIND IN ('C', 'D', 'E', 'I', 'Q', 'T', 'W')),
    MSG_CODE VARCHAR(6) NOT NULL CHECK (LENGTH(MSG_CODE) = 6),
    LANG VARCHAR(3) NOT NULL CHECK (LANG IN ('CHS', 'CHT', 'ENG')),
    MSG_TEXT VARCHAR(500) NOT NULL,
    PRIMARY KEY (MSG_KIND, MSG_CODE, LANG)
);

-- Document counters: the last serial given for a table, document type and date prefix.
CREATE TABLE SYS_COUNTER (
    COMPANY VARCHAR(10) NOT NULL,
    CT_TABLE VARCHAR(20) NOT NULL,
    CT_TYPE VARCHAR(4) NOT NULL,
    CT_PREFIX VARCHAR(11) NOT NULL,   -- the date part of the number (YYYYMM, YYYYMMDD, ...)
    CT_LAST BIGINT NOT NULL,
    PRIMARY KEY (COMPANY, CT_TABLE, CT_TYPE, CT_PREFIX)
);

-- Saved query schemes (the provider "pvdConSave").
CREATE TABLE SYS_CONDITION (
    COMPANY VARCHAR(10) NOT NULL,
    CREATOR VARCHAR(10) NOT NULL,     -- owner
    PROGRAMME VARCHAR(20) NOT NULL,   -- program code
    NCONDITION VARCHAR(20) NOT NULL,  -- scheme name
    VCONDITION TEXT,                  -- scheme text
    ACTIVEPAGE INTEGER,               -- 0, 1 or 2
    CREATE_DATE VARCHAR(8),
    PRIMARY KEY (COMPANY, CREATOR, PROGRAMME, NCONDITION)
);

-- User settings ("GetUserDefine"/"SetUserDefine"): company, user, program code or the all-programs
-- mask of twenty asterisks, and a path.
CREATE TABLE SYS_USERDEFINE (
    COMPANY VARCHAR(10) NOT NULL,
    USER_ID VARCHAR(10) NOT NULL,
    PROGRAM_ID VARCHAR(20) NOT NULL,
    SETTING_PATH VARCHAR(100) NOT NULL,
    SETTING_VALUE TEXT,
    PRIMARY KEY (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH)
);
