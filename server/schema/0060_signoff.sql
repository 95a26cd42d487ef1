-- Electronic sign-off on the application server (server/app/SignOffJobs.h, SignOffHistory.h): the job
-- queue the forms send documents to, the approval steps, the form ids the web service answers by, the
-- company's web-service settings, the fields a job shows the approver, and the approval program whose
-- confirm right makes an approver.

-- The flow settings by program and document type (VLSMC) are in 0040_print_and_attachments.sql.

-- VLJOBQUE: one row a job. A job is queued ("S"), taken into approval ("1") when an approver first
-- lists the jobs, and decided: approved ("3") or returned ("2"). A document has at most one open job.
CREATE TABLE VLJOBQUE (
    VL001 VARCHAR(10) NOT NULL,   -- company
    VL002 VARCHAR(20) NOT NULL,   -- program code
    VL003 VARCHAR(200) NOT NULL,  -- the document's key values joined by "||"
    VL004 INTEGER NOT NULL,       -- job number
    VL005 VARCHAR(1) NOT NULL,    -- action: 0 confirm, 1 unconfirm, 2 void, 3 unvoid
    VL006 VARCHAR(4),             -- job kind (SP7, SP8)
    VL007 VARCHAR(400),           -- the document's key condition
    VL008 TEXT,                   -- field values: label,type,value; ...
    VL009 TEXT,                   -- field descriptions: prefix field,type,label||...
    VL010 VARCHAR(20),            -- sign-off flow
    VL011 VARCHAR(60),            -- the form's program text
    VL012 VARCHAR(1),             -- the document's sign-off status when it was sent
    VL013 VARCHAR(1),             -- urgency: 1 normal, 2 urgent
    VL014 VARCHAR(10),            -- the document's related person
    VL015 VARCHAR(60),            -- print format
    VL016 VARCHAR(200),           -- head table;keys||body table;keys
    VL017 VARCHAR(1) NOT NULL,    -- job state: S queued, 1 in approval, 3 approved, 2 returned
    VL018 VARCHAR(10) NOT NULL,   -- sender
    VL019 VARCHAR(19),            -- sent "YYYY-MM-DD hh:mm:ss"
    VL020 VARCHAR(400),           -- the page images' sizes joined by ";"
    VL021 TEXT,                   -- the page images, base64
    VL022 VARCHAR(10),            -- who decided
    VL023 VARCHAR(19),            -- decided "YYYY-MM-DD hh:mm:ss"
    VL024 VARCHAR(255),           -- the approver's comment
    @AUDIT@
    PRIMARY KEY (VL004)
);
CREATE INDEX VLJOBQUE_DOCUMENT ON VLJOBQUE (VL001, VL002, VL003);

-- VLSMH: the approval steps of a job, one row a receiver: taken into approval (MH006), decided (MH007,
-- MH008, MH011, MH012).
CREATE TABLE VLSMH (
    MH001 INTEGER NOT NULL,       -- job number
    MH002 INTEGER NOT NULL,       -- step
    MH003 VARCHAR(10),            -- pass number: the document's send count
    MH004 VARCHAR(10),            -- branch number
    MH005 VARCHAR(30),            -- flow role
    MH006 VARCHAR(19),            -- received
    MH007 VARCHAR(19),            -- decided
    MH008 VARCHAR(60),            -- decision
    MH009 VARCHAR(10),            -- receiver id
    MH010 VARCHAR(30),            -- receiver name
    MH011 VARCHAR(10),            -- approver id
    MH012 VARCHAR(30),            -- approver name
    MH013 VARCHAR(255),           -- comment
    @AUDIT@
    PRIMARY KEY (MH001, MH002)
);

-- VLSME: the sign-off system's form of a document (the web service's status view asks by it): the
-- program, five key slots (keys 6 and later joined to the fifth with "||"), and the form as an XML text
-- (Response/ResponseContent/ContentText/Form with TargetFormID and TargetSheetNo).
CREATE TABLE VLSME (
    ME001 VARCHAR(20) NOT NULL,
    ME002 VARCHAR(60) NOT NULL,
    ME003 VARCHAR(60) NOT NULL,
    ME004 VARCHAR(60) NOT NULL,
    ME005 VARCHAR(60) NOT NULL,
    ME006 VARCHAR(200) NOT NULL,
    ME007 TEXT,
    @AUDIT@
    PRIMARY KEY (ME001, ME002, ME003, ME004, ME005, ME006)
);

-- QVRMB: a company's sign-off web service: address, method, site name and receiver address.
CREATE TABLE QVRMB (
    MB001 VARCHAR(10) NOT NULL,   -- company
    MB008 VARCHAR(255),           -- web-service address
    MB009 VARCHAR(60),            -- web-service method
    MB010 VARCHAR(60),            -- sign-off site name
    MB011 VARCHAR(60),            -- receiver address
    @AUDIT@
    PRIMARY KEY (MB001)
);

-- ADMMS: the fields a sign-off job shows, by program and document type ('****' every type).
CREATE TABLE ADMMS (
    MS001 VARCHAR(20) NOT NULL,   -- program code
    MS002 VARCHAR(4) NOT NULL,    -- document type or '****'
    MS003 INTEGER NOT NULL,       -- order
    MS004 VARCHAR(20) NOT NULL,   -- field
    MS005 VARCHAR(20) NOT NULL,   -- table (the program's head or body table)
    MS006 VARCHAR(60),            -- label
    @AUDIT@
    PRIMARY KEY (MS001, MS002, MS003)
);

-- The sign-off row of a program's document type ("ADMMQ" "02" with [program code, document type]): one
-- row a sign-off field (the type's own fields, else those of every type '****'), or one row without a
-- field when there are none: 0 sign-off on confirm (Y, C
-- or y: a type without sign-off has no row), 1 sign-off flow, 2 the type the setting is kept for, 3
-- field, 4 table, 5 label.
DELETE FROM SYS_CHECK WHERE CK_TABLE = 'ADMMQ' AND CK_KIND = '02';
INSERT INTO SYS_CHECK (CK_TABLE, CK_KIND, CK_KEYS, CK_SQL, CK_NOTE) VALUES
    ('ADMMQ', '02', '1,2',
     'SELECT S.MQ003, S.MQ004, S.MQ002, F.MS004, F.MS005, F.MS006 FROM (SELECT MQ001, MQ002, MQ003, MQ004 FROM ADMMQ WHERE MQ001 = ? AND (MQ002 = ? OR MQ002 = ''****'') ORDER BY CASE WHEN MQ002 = ''****'' THEN 1 ELSE 0 END LIMIT 1) S LEFT JOIN ADMMS F ON F.MS001 = S.MQ001 AND (F.MS002 = S.MQ002 OR (F.MS002 = ''****'' AND NOT EXISTS (SELECT 1 FROM ADMMS X WHERE X.MS001 = S.MQ001 AND X.MS002 = S.MQ002))) WHERE S.MQ003 IN (''Y'', ''C'', ''y'') ORDER BY F.MS003',
     'sign-off row of a program and document type: 0 on confirm, 1 flow, 2 type, 3 field, 4 table, 5 label'),
    ('VLJOBQUE', '02', '1,2,3',
     'SELECT VL004, VL017, VL005 FROM VLJOBQUE WHERE VL001 = ? AND VL002 = ? AND VL003 = ? AND VL017 IN (''S'', ''1'')',
     'the open sign-off job of a document (company, program, key values joined by ||): 0 job, 1 state, 2 action'),
    ('QVRMA', '01', '1',
     'SELECT MF001, MF002 FROM ADMMF WHERE MF001 = ? AND MF007 = ''Y''',
     'a person a sign-off job may name (an active user): 0 id, 1 name');

-- The approval program: its confirm right (letter 5) makes an approver of every program's jobs.
INSERT INTO ADMMB (MB001, MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009, MB010, MB011, MB012, MB013,
                   COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG) VALUES
    ('VLSQ01', '电子签核审批', '', '', '', '', '', '', 'N', '', 'Sign-off Approval', '電子籤核審批', 'ADM',
     'DEMO', 'DS', 'ADM', '20261101', 1);
-- The declaration program sends its jobs to the sign-off queue (program texts 5 and 6).
UPDATE ADMMB SET MB007 = 'SP7', MB008 = 'VLJOBQUE' WHERE MB001 = 'ZTRQ31';
INSERT INTO ADMMG (MG001, MG002, MG006, MG009, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG) VALUES
    ('QIAN', 'VLSQ01', 'YNNNYNNNNN', '', 'DEMO', 'DS', 'ADM', '20261101', 1);

INSERT INTO QVRMB (MB001, MB008, MB009, MB010, MB011, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG) VALUES
    ('DEMO', 'vlflow:local', 'GetApproveOpinion', 'TRIVANE', '127.0.0.1', 'DEMO', 'DS', 'ADM', '20261101', 1);

INSERT INTO ADMMS (MS001, MS002, MS003, MS004, MS005, MS006, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG) VALUES
    ('ZTRQ31', '****', 1, 'TG002', 'IPSTG', '报关单号', 'DEMO', 'DS', 'ADM', '20261101', 1),
    ('ZTRQ31', '****', 2, 'TG006', 'IPSTG', '供应商', 'DEMO', 'DS', 'ADM', '20261101', 1),
    ('ZTRQ31', '****', 3, 'TG019', 'IPSTG', '原币金额', 'DEMO', 'DS', 'ADM', '20261101', 1),
    ('ZTRQ31', '****', 4, 'TI010', 'IPSTI', '品号', 'DEMO', 'DS', 'ADM', '20261101', 1);

-- The messages of the sign-off flow.
INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES
    ('E', '200610', 'CHS', '单据 %s 须经电子签核核准后才能审核！'),
    ('E', '200610', 'CHT', '單據 %s 須經電子籤核核准後才能審核！'),
    ('E', '200610', 'ENG', 'The document %s must be approved in sign-off before it is confirmed.'),
    ('E', '200611', 'CHS', '单据 %s 正在签核中（签核状态 %s），不能修改、删除、审核或作废！'),
    ('E', '200611', 'CHT', '單據 %s 正在籤核中（籤核狀態 %s），不能修改、刪除、審核或作廢！'),
    ('E', '200611', 'ENG', 'The document %s is in sign-off (status %s): it cannot be changed, deleted, confirmed or voided.');
