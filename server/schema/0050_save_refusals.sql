-- The messages of a save's refusals (server/app/CatalogueRefusals.h): the clerk reads them in his own
-- language, with the arguments the refusal carries, as the transaction manager's refusals.
--   900010, 900011  another user's change since the row was read; a key that exists already (the row's
--                   key, its table)
--   900012-900016   no right to add, change, delete, void or unvoid the program's documents (the user,
--                   the program)
--   900017, 900018  no right to change a price or an amount (the user, the column)
--   900019          base data the user may not use (the user, its kind, the code, the column)
--   900020-900024   the confirmation columns, which only the transaction manager confirms and unconfirms
--                   (the column, its table, the confirm code)
INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES
    ('E', '900010', 'CHS', '资料 %s（%s）在读取后已被其他用户修改或删除，本次保存未写入任何内容，请重新查询后再操作！'),
    ('E', '900010', 'CHT', '資料 %s（%s）在讀取後已被其他使用者修改或刪除，本次儲存未寫入任何內容，請重新查詢後再操作！'),
    ('E', '900010', 'ENG', 'The row %s of %s was changed or deleted by another user since it was read; nothing of this save was written. Query it again and retry.'),
    ('E', '900011', 'CHS', '资料 %s（%s）已存在，本次保存未写入任何内容！'),
    ('E', '900011', 'CHT', '資料 %s（%s）已存在，本次儲存未寫入任何內容！'),
    ('E', '900011', 'ENG', 'The row %s of %s exists already; nothing of this save was written.'),
    ('E', '900012', 'CHS', '用户 %s 没有新增 %s 单据的权限！'),
    ('E', '900012', 'CHT', '使用者 %s 沒有新增 %s 單據的權限！'),
    ('E', '900012', 'ENG', 'The user %s has no right to add documents of program %s.'),
    ('E', '900013', 'CHS', '用户 %s 没有更改 %s 单据的权限！'),
    ('E', '900013', 'CHT', '使用者 %s 沒有更改 %s 單據的權限！'),
    ('E', '900013', 'ENG', 'The user %s has no right to change documents of program %s.'),
    ('E', '900014', 'CHS', '用户 %s 没有删除 %s 单据的权限！'),
    ('E', '900014', 'CHT', '使用者 %s 沒有刪除 %s 單據的權限！'),
    ('E', '900014', 'ENG', 'The user %s has no right to delete documents of program %s.'),
    ('E', '900015', 'CHS', '用户 %s 没有作废 %s 单据的权限！'),
    ('E', '900015', 'CHT', '使用者 %s 沒有作廢 %s 單據的權限！'),
    ('E', '900015', 'ENG', 'The user %s has no right to void documents of program %s.'),
    ('E', '900016', 'CHS', '用户 %s 没有取消作废 %s 单据的权限！'),
    ('E', '900016', 'CHT', '使用者 %s 沒有取消作廢 %s 單據的權限！'),
    ('E', '900016', 'ENG', 'The user %s has no right to unvoid documents of program %s.'),
    ('E', '900017', 'CHS', '用户 %s 没有更改单价（%s）的权限！'),
    ('E', '900017', 'CHT', '使用者 %s 沒有更改單價（%s）的權限！'),
    ('E', '900017', 'ENG', 'The user %s has no right to change the prices (%s).'),
    ('E', '900018', 'CHS', '用户 %s 没有更改金额（%s）的权限！'),
    ('E', '900018', 'CHT', '使用者 %s 沒有更改金額（%s）的權限！'),
    ('E', '900018', 'ENG', 'The user %s has no right to change the amounts (%s).'),
    ('E', '900019', 'CHS', '用户 %s 无权使用基础资料 %s %s（%s）！'),
    ('E', '900019', 'CHT', '使用者 %s 無權使用基礎資料 %s %s（%s）！'),
    ('E', '900019', 'ENG', 'The user %s may not use the base data %s %s (%s).'),
    ('E', '900020', 'CHS', '新增资料的审核码 %s（%s）必须为未审核，不能为 %s；单据只能由交易管理审核或撤销审核！'),
    ('E', '900020', 'CHT', '新增資料的審核碼 %s（%s）必須為未審核，不能為 %s；單據只能由交易管理審核或撤銷審核！'),
    ('E', '900020', 'ENG', 'The confirm code %s of %s of a new row must be open, not %s; documents are confirmed and unconfirmed by the transaction manager only.'),
    ('E', '900021', 'CHS', '保存不能将审核码 %s（%s）设为 %s；单据只能由交易管理审核或撤销审核！'),
    ('E', '900021', 'CHT', '儲存不能將審核碼 %s（%s）設為 %s；單據只能由交易管理審核或撤銷審核！'),
    ('E', '900021', 'ENG', 'The confirm code %s of %s cannot be set to %s by a save; documents are confirmed and unconfirmed by the transaction manager only.'),
    ('E', '900022', 'CHS', '审核码 %s（%s）为 %s，保存不能更改；单据只能由交易管理审核或撤销审核！'),
    ('E', '900022', 'CHT', '審核碼 %s（%s）為 %s，儲存不能更改；單據只能由交易管理審核或撤銷審核！'),
    ('E', '900022', 'ENG', 'The confirm code %s of %s is %s and cannot be changed by a save; documents are confirmed and unconfirmed by the transaction manager only.'),
    ('E', '900023', 'CHS', '保存不能写入审核者 %s（%s）；单据只能由交易管理审核或撤销审核！'),
    ('E', '900023', 'CHT', '儲存不能寫入審核者 %s（%s）；單據只能由交易管理審核或撤銷審核！'),
    ('E', '900023', 'ENG', 'The confirmer %s of %s cannot be written by a save; documents are confirmed and unconfirmed by the transaction manager only.'),
    ('E', '900024', 'CHS', '审核日期 %s（%s）在审核码为 %s 时不能由保存更改；单据只能由交易管理审核或撤销审核！'),
    ('E', '900024', 'CHT', '審核日期 %s（%s）在審核碼為 %s 時不能由儲存更改；單據只能由交易管理審核或撤銷審核！'),
    ('E', '900024', 'ENG', 'The confirm date %s of %s cannot be changed by a save while the confirm code is %s; documents are confirmed and unconfirmed by the transaction manager only.');
