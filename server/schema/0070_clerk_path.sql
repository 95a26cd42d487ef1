-- Messages and settings the clerk's path needs beyond the first catalogue: the unvoid question, the
-- serial numbers of a document's lines used up, and the component-enable list of a user's rights; and
-- the demo's steel plate priced by the ton, as it is ordered (20 tons of 150,000 make its 3,000,000).

INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES
    ('C', '200003', 'CHS', '确定要取消作废此单据吗？'),
    ('C', '200003', 'CHT', '確定要取消作廢此單據嗎？'),
    ('C', '200003', 'ENG', 'Unvoid this document?'),
    ('E', '200140', 'CHS', '%s 已编到最后一个（%s），不能再新增！'),
    ('E', '200140', 'CHT', '%s 已編到最後一個（%s），不能再新增！'),
    ('E', '200140', 'ENG', '%s has reached its last number (%s): no further line can be added.');

UPDATE PURTD SET TD011 = 150000 WHERE TD001 = '3101' AND TD002 = '20261100002' AND TD003 = '0002';

-- The component-enable list of a rights row: entries "component=Y" or "component=N" joined by ";" that
-- the program's forms apply to their controls (only "Y" enables, and never what the rights refuse).
-- The session sends the list of the row the user's rights come from (SessionList.h: EX_POWER).
ALTER TABLE ADMMG ADD COLUMN MG010 VARCHAR(400);
