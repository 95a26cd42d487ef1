-- Prices and amounts under rights in every table that keeps them, not only the declaration's: the lines of
-- shipping instructions, prepaid purchases and payables invoices (a row a site added already stays).
INSERT INTO SYS_RIGHT_COLUMN (TABLE_NAME, COLUMN_NAME, RIGHT_KIND)
    SELECT N.column1, N.column2, N.column3
      FROM (VALUES ('IPSTF', 'TF009', 'PRICE'), ('IPSTF', 'TF010', 'AMOUNT'), ('IPSTA', 'TA007', 'AMOUNT'),
                   ('ACPTA', 'TA007', 'AMOUNT'), ('ACPTA', 'TA008', 'AMOUNT')) AS N
     WHERE NOT EXISTS (SELECT 1 FROM SYS_RIGHT_COLUMN R WHERE R.TABLE_NAME = N.column1
                                                          AND R.COLUMN_NAME = N.column2);

-- The program whose data a column is, when the programs' settings do not say so (they name the tables of
-- each program's documents): a user sees the column only with that program's right as well as his
-- session's ('' for none but the session's; server/app/ColumnRights.h). Shipping instructions are the
-- declaration's, prepaid purchases their own program's.
ALTER TABLE SYS_RIGHT_COLUMN ADD COLUMN PROGRAM_ID VARCHAR(10) NOT NULL DEFAULT '';
UPDATE SYS_RIGHT_COLUMN SET PROGRAM_ID = 'ZTRQ31' WHERE TABLE_NAME = 'IPSTF';
UPDATE SYS_RIGHT_COLUMN SET PROGRAM_ID = 'ZTRQ32' WHERE TABLE_NAME = 'IPSTA';

-- A sign-in tried again too soon after failures (server/app/SignIn.h): the seconds to wait.
INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES
    ('E', '900030', 'CHS', '登录失败次数过多，请 %s 秒后再试！'),
    ('E', '900030', 'CHT', '登入失敗次數過多，請 %s 秒後再試！'),
    ('E', '900030', 'ENG', 'Too many failed sign-ins: try again in %s seconds.');

-- Sign-in tickets (server/app/SignInTickets.h): a host signs in once with the user's password, and its
-- programs' connections present the ticket it got instead. Only a hash of each ticket is kept; no client
-- query reads the table.
CREATE TABLE SYS_SIGNIN_TICKET (
    TICKET_HASH VARCHAR(64) NOT NULL,
    USER_ID VARCHAR(10) NOT NULL,
    EXPIRES BIGINT NOT NULL,  -- seconds since 1970-01-01 00:00 on the server's clock
    PRIMARY KEY (TICKET_HASH)
);
