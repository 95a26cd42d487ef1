-- Names in the user's language. The program row gives the Traditional Chinese name (MB012) after the
-- English one, so that a form shows its program's name in the signed-in user's language; and a system
-- parameter may carry a text per language as PARAM.LANG (the company name in the form captions,
-- QVR002, for English and Traditional Chinese users).
UPDATE SYS_CHECK
   SET CK_SQL = 'SELECT MB002, MB003, MB004, MB005, MB006, MB007, MB008, MB009, MB010, MB011, MB012 FROM ADMMB WHERE MB001 = ?',
       CK_NOTE = 'program row: name, print program, two transaction settings, three texts, confirm flag, empty-body policy, English name, Traditional Chinese name'
 WHERE CK_TABLE = 'ADMMB' AND CK_KIND = '06';

INSERT INTO SYS_PARAM (COMPANY, PARAM_CODE, PARAM_VALUE, DESCRIPTION) VALUES
    ('DEMO', 'QVR002.ENG', 'Demo Company', '标题中显示的公司名称（英文）'),
    ('DEMO', 'QVR002.CHT', '示範公司', '标题中显示的公司名称（繁体）');
