-- The messages of a save refused because its document is no longer open (server/app/ConfirmedDocuments.h):
-- a confirmed, not approved or voided document keeps its head and lines as they are, but for what the
-- fee window and the unvoiding change.
--   900025  a column changed (the document, its confirm code, the column)
--   900026  rows added or deleted (the document, its confirm code, the table)
INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES
    ('E', '900025', 'CHS', '单据 %s 的审核码为 %s，保存不能更改其 %s！'),
    ('E', '900025', 'CHT', '單據 %s 的審核碼為 %s，儲存不能更改其 %s！'),
    ('E', '900025', 'ENG', 'The document %s has the confirm code %s: a save may not change its %s.'),
    ('E', '900026', 'CHS', '单据 %s 的审核码为 %s，保存不能新增或删除其 %s 资料！'),
    ('E', '900026', 'CHT', '單據 %s 的審核碼為 %s，儲存不能新增或刪除其 %s 資料！'),
    ('E', '900026', 'ENG', 'The document %s has the confirm code %s: a save may not add or delete its rows of %s.');
