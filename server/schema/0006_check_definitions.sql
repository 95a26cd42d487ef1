-- Code checks as data: the validator's "CheckValue" and "QueryData" look a table code and a sub-kind up
-- here and run the parameterised query with the caller's keys.
--
-- CK_KEYS lists which of the caller's keys (1-based positions) are bound, in order, to the query's "?"
-- placeholders; a key the query does not need is left out (the purchase-order line check receives the
-- declaration's supplier, factory and currency, but compares them itself to give its own messages).
-- The returned row is read by position: column n of the SELECT is element n - 1 of "CheckValue"'s row,
-- which is value n of the client's LookupCodeRow (whose element 0 is the row count). Placeholder
-- columns (NULL) keep the positions the client reads.
--
-- Checks of the customs declaration (header, body and fee lines), the program row, number precision,
-- user-defined labels, the document view and bar codes. The sign-off settings check "ADMMQ" "02" is
-- left to the sign-off work: the client calls it with two different key sets.
CREATE TABLE SYS_CHECK (
    CK_TABLE VARCHAR(10) NOT NULL,   -- table code the client names
    CK_KIND VARCHAR(2) NOT NULL,     -- sub-kind
    CK_KEYS VARCHAR(30) NOT NULL,    -- caller's key positions bound to the placeholders
    CK_SQL VARCHAR(4000) NOT NULL,   -- the query
    CK_NOTE VARCHAR(400),            -- what the client reads from the row
    PRIMARY KEY (CK_TABLE, CK_KIND)
);

INSERT INTO SYS_CHECK (CK_TABLE, CK_KIND, CK_KEYS, CK_SQL, CK_NOTE) VALUES
    ('ADMMB', '06', '1',
     'SELECT MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009, MB010, MB011 FROM ADMMB WHERE MB001 = ?',
     'program row: name, print program, two transaction settings, three texts, confirm flag, empty-body policy, English name'),
    ('CMSMQ', '01', '1,2,3',
     'SELECT MQ002, MQ006, MQ004, MQ005, MQ007, MQ008, MQ009, MQ012, MQ003, MQ001, MQ010, MQ011 FROM CMSMQ WHERE MQ001 = ? AND MQ003 = ? AND EXISTS (SELECT 1 FROM ADMMF WHERE MF001 = ? AND MF007 = ''Y'')',
     'document type for a category and an active user: 1 name, 3 numbering kind (4 manual), 11 auto-confirm, 12 print after saving'),
    ('IPSTG', '01', '1,2',
     'SELECT TG001, TG002 FROM IPSTG WHERE TG001 = ? AND TG002 = ?',
     'declaration key already stored'),
    ('CMSMB', '01', '1',
     'SELECT MB002, MB003, MB004 FROM CMSMB WHERE MB001 = ?',
     'factory: 1 name'),
    ('CMSMB', '02', '1',
     'SELECT MB001, MB002 FROM CMSMB WHERE MB005 = ''Y'' AND MB006 <= ? ORDER BY MB006 DESC LIMIT 1',
     'default factory for a date: element 0 the factory code'),
    ('PURMA', '01', '1',
     'SELECT MA002, MA014, MA015, MA003, MA004, MA005, MA006, MA007, MA008, MA009, MA010, MA011, MA013, MA012, MA018, MA019, MA020, MA016, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, MA017 FROM PURMA WHERE MA001 = ?',
     'supplier: 1 name, 2 currency, 3 payment terms, 13 state (2 suspended, 3 blacklisted), 18 tax kind; element 30 the tax rate'),
    ('CMSMF', '01', '1',
     'SELECT MF002, MF003, MF004, MF005, MF006 FROM CMSMF WHERE MF001 = ?',
     'currency: name and digits'),
    ('CMSNA', '01', '1,2',
     'SELECT NA003, NA004, NA005 FROM CMSNA WHERE NA001 = ? AND NA002 = ?',
     'payment terms of a kind: element 0 the name'),
    ('CUSTA', '01', '1',
     'SELECT TA002, TA004, TA005 FROM CUSTA WHERE TA001 = ? AND TA006 = ''Y''',
     'customs handbook in force'),
    ('PURTD', '07', '1,2,3',
     'SELECT TD004, TD005, TD006, TD008 - COALESCE(TD015, 0), TD011, TD010, TD007, TD014, TD017, TD019, TC008, TC004, TD024, TD020, TD020, TD021, MB091, TD008, TD022, TD023 FROM PURTD JOIN PURTC ON TC001 = TD001 AND TC002 = TD002 LEFT JOIN INVMB ON MB001 = TD004 WHERE TD001 = ? AND TD002 = ? AND TD003 = ? AND TC014 = ''Y'' AND TD016 <> ''Y''',
     'open line of a confirmed purchase order: 1 item, 2 name, 3 specification, 4 open quantity, 5 price, 6 unit, 8-10 prepaid purchase, 11 currency, 12 supplier, 13 duty rate, 14-15 package quantity, 16 package unit, 17 package conversion flag, 18 ordered quantity, 19 pricing unit, 20 pricing quantity'),
    ('IPSTA', '04', '1,2,3,4,5',
     'SELECT TA008, TA007 FROM IPSTA WHERE TA004 = ? AND TA005 = ? AND TA006 = ? AND TA001 = ? AND TA002 = ? AND TA009 = ''Y''',
     'confirmed prepaid purchase of the supplier, currency and factory: 1 offset ratio'),
    ('IPSMA', '01', '1',
     'SELECT MA002, MA003, MA004, MA005 FROM IPSMA WHERE MA001 = ?',
     'fee code: 1 name, 2 account, 3 cost flag'),
    ('ACTMA', '01', '1',
     'SELECT MA002, MA003 FROM ACTMA WHERE MA001 = ?',
     'account: 1 name'),
    ('ACPTA', '04', '1',
     'SELECT TA001, TA002 FROM ACPTA WHERE TA005 = ? AND TA009 <> ''V''',
     'invoice number used in payables'),
    ('IPSTH', '01', '1',
     'SELECT TH001, TH002, TH003 FROM IPSTH WHERE TH008 = ?',
     'invoice number used in a fee line'),
    ('NUMFD', '01', '1',
     'SELECT FD002, FD003, FD004 FROM NUMFD WHERE FD001 = ? ORDER BY FD002',
     'rows [field, precision, scale] of a table'),
    ('ADMMD', '02', '1,2',
     'SELECT MD003, MD004 FROM ADMMD WHERE MD001 = ? AND MD002 = ?',
     'label of one user-defined column'),
    ('ADMMD', '03', '1',
     'SELECT MD002, MD003, MD004 FROM ADMMD WHERE MD001 = ? ORDER BY MD002',
     'rows [field, Chinese label, other label] of a table'),
    ('INVMB', '12', '1',
     'SELECT MV001, MV002 FROM CMSMV WHERE MV005 = ? ORDER BY MV002 DESC LIMIT 1',
     'latest document file of an item: document number and version'),
    ('CMSMV', '07', '1',
     'SELECT MV001, MV002 FROM CMSMV WHERE MV001 = ? ORDER BY MV002 DESC LIMIT 1',
     'latest version of a document file'),
    ('INVMH', '01', '1',
     'SELECT MH002, MH003, MH004 FROM INVMH WHERE MH001 = ?',
     'bar code: item, unit, quantity');
