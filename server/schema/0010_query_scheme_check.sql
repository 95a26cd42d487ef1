-- The code check the query form asks before it saves a scheme under a name: does this user already have a
-- scheme of that name for the program (then the user is asked whether to replace it).
INSERT INTO SYS_CHECK (CK_TABLE, CK_KIND, CK_KEYS, CK_SQL, CK_NOTE) VALUES
    ('DOCUS', '01', '1,2,3',
     'SELECT NCONDITION, CREATE_DATE FROM SYS_CONDITION WHERE NCONDITION = ? AND CREATOR = ? AND PROGRAMME = ?',
     'saved query scheme of a user and program: name, creation date');
