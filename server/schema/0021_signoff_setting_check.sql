-- The sign-off setting of a program's document type, as the declaration's document-type rule asks for
-- it ("ADMMQ" "02" with [program code, document type]): the setting of the type itself, else the
-- program's general one ('****'), and only when it sends the document for sign-off on confirmation
-- (Y, C or y). Row: 0 document type, 1 sign-off flow, 2 sign-off on confirm, 3 on unconfirm, 4 on void,
-- 5 on unvoid.
INSERT INTO SYS_CHECK (CK_TABLE, CK_KIND, CK_KEYS, CK_SQL, CK_NOTE) VALUES
    ('ADMMQ', '02', '1,2',
     'SELECT S.MQ002, S.MQ004, S.MQ003, S.MQ006, S.MQ007, S.MQ008 FROM (SELECT MQ002, MQ003, MQ004, MQ006, MQ007, MQ008 FROM ADMMQ WHERE MQ001 = ? AND (MQ002 = ? OR MQ002 = ''****'') ORDER BY CASE WHEN MQ002 = ''****'' THEN 1 ELSE 0 END LIMIT 1) S WHERE S.MQ003 IN (''Y'', ''C'', ''y'')',
     'sign-off setting of a program and document type: 0 type, 1 flow, 2 on confirm, 3 on unconfirm, 4 on void, 5 on unvoid');
