-- One rule for the confirmation columns of a document (server/app/ConfirmColumns.h): confirming and
-- unconfirming are the transaction manager's, which checks the confirm and unconfirm rights; a plain save
-- may only void and unvoid (with the void right), never writes the confirmer, and leaves a confirmed
-- document's confirm date alone. The confirm codes and stamps are therefore no longer column rights of
-- SYS_RIGHT_COLUMN, which keeps the price and amount columns.
DELETE FROM SYS_RIGHT_COLUMN WHERE RIGHT_KIND IN ('CONFIRM', 'STAMP');

-- The transaction manager's refusal of a document holding base data the user may not use.
INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES
    ('E', '200609', 'CHS', '用户 %s 无权使用单据 %s 中的部分基础资料，不能审核或撤销审核！'),
    ('E', '200609', 'CHT', '使用者 %s 無權使用單據 %s 中的部分基礎資料，不能審核或撤銷審核！'),
    ('E', '200609', 'ENG', 'The user %s may not use some of the base data of the document %s and cannot confirm or unconfirm it.');
