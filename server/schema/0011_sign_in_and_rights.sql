-- Sign-in and rights the server enforces: the demo users' passwords, the columns that only some rights
-- may change or see, and the catalogue messages of a refused sign-in and of a failure the server keeps
-- in its own log.

-- An Argon2id hash text with its parameters takes about 100 characters (libsodium allows up to 127).
--postgresql:ALTER TABLE SYS_USER_PASSWORD ALTER COLUMN PASSWORD_HASH TYPE VARCHAR(128);

-- Demo passwords (user id in lower case + "-demo"; ./run and the README list them). Hashed with
-- Argon2id, each with its own salt; a user without a row here cannot sign in.
INSERT INTO SYS_USER_PASSWORD (USER_ID, PASSWORD_HASH)
    SELECT MF001, CASE MF001
        WHEN 'DS' THEN '$argon2id$v=19$m=65536,t=2,p=1$uAdPQ2M2jdqcHI+2PBM3Fw$38yn2DT/bk1PA5BNqLXSJZtBuey+P7kc3t01SK22oKQ'
        WHEN 'CHEN' THEN '$argon2id$v=19$m=65536,t=2,p=1$NSBNa5pZab/SGtl4exr1bg$2qpcZST4ogw+jxPufZ25UNqyRapf00kFY0QhyUhCdgo'
        WHEN 'LIN' THEN '$argon2id$v=19$m=65536,t=2,p=1$7npYfh/K1GDU9LVzjsmkZQ$mPochJEWbU88A/1CNgOk3qI645S+RzlDeBfGwjVtrX4'
        WHEN 'ZHAO' THEN '$argon2id$v=19$m=65536,t=2,p=1$pvzUFlKj9K1H7ECtOaR6dg$fVfWvCkuI3Uk9+v0pioaKVdsmT9Dbp8dF2pfKrFN0rw'
        WHEN 'QIAN' THEN '$argon2id$v=19$m=65536,t=2,p=1$NidC3jeVWwZsdjSSLSXxnQ$taiXzRPN6I8HGEj/QcfiTvxMMB353phyw/6/waYuT/0'
        WHEN 'SUN' THEN '$argon2id$v=19$m=65536,t=2,p=1$RAN7cYOGD2al007nYIiBwQ$0+4Qc2P60Wfk7eXWvedw//nL7Ucrw+GZzkX447c4SQ0'
        ELSE '$argon2id$v=19$m=65536,t=2,p=1$/Dy1WRuniNE5vu012tge6Q$VYyT6hrNbS9+jbqgQFyREQ31A9G15+TsUYhO7iZeyjk'
        END
    FROM ADMMF
    WHERE MF001 IN ('DS', 'CHEN', 'LIN', 'ZHAO', 'QIAN', 'SUN', 'WU')
      AND MF001 NOT IN (SELECT USER_ID FROM SYS_USER_PASSWORD);

-- Columns under rights, by table (the table a program's dataset writes, or whose select text returns
-- the column):
--   CONFIRM  a confirm code (null or N open, Y confirmed, U not approved, V voided): setting Y needs the
--            confirm right (rights letter 5), changing Y the unconfirm right (6), setting or changing V
--            the void right (10, which the host hands the form as its void right)
--   STAMP    who and when of the confirmation: setting needs the confirm right, clearing the unconfirm
--            right
--   PRICE    seen and changed only with the price right (rights letter 7 Y or R)
--   AMOUNT   seen and changed only with the amount right (rights letter 8 Y or R)
CREATE TABLE SYS_RIGHT_COLUMN (
    TABLE_NAME VARCHAR(20) NOT NULL,
    COLUMN_NAME VARCHAR(20) NOT NULL,
    RIGHT_KIND VARCHAR(10) NOT NULL CHECK (RIGHT_KIND IN ('CONFIRM', 'STAMP', 'PRICE', 'AMOUNT')),
    PRIMARY KEY (TABLE_NAME, COLUMN_NAME)
);
INSERT INTO SYS_RIGHT_COLUMN (TABLE_NAME, COLUMN_NAME, RIGHT_KIND) VALUES
    ('IPSTG', 'TG037', 'CONFIRM'),
    ('IPSTG', 'TG041', 'STAMP'),
    ('IPSTG', 'TG042', 'STAMP'),
    ('IPSTG', 'TG019', 'AMOUNT'),
    ('IPSTG', 'TG020', 'AMOUNT'),
    ('IPSTG', 'TG021', 'AMOUNT'),
    ('IPSTG', 'TG022', 'AMOUNT'),
    ('IPSTG', 'TG023', 'AMOUNT'),
    ('IPSTG', 'TG024', 'AMOUNT'),
    ('IPSTG', 'TG030', 'AMOUNT'),
    ('IPSTG', 'TG031', 'AMOUNT'),
    ('IPSTG', 'TG032', 'AMOUNT'),
    ('IPSTG', 'TG033', 'AMOUNT'),
    ('IPSTG', 'TG040', 'AMOUNT'),
    ('IPSTI', 'TI025', 'CONFIRM'),
    ('IPSTI', 'TI006C1', 'PRICE'),
    ('IPSTI', 'TI017', 'AMOUNT'),
    ('IPSTI', 'TI018', 'AMOUNT'),
    ('IPSTI', 'TI022', 'AMOUNT'),
    ('IPSTI', 'TI023', 'AMOUNT'),
    ('IPSTI', 'TI028', 'AMOUNT'),
    ('IPSTI', 'TI028C', 'AMOUNT'),
    ('IPSTH', 'TH005', 'AMOUNT'),
    ('PURTC', 'TC019', 'AMOUNT'),
    ('PURTD', 'TD011', 'PRICE'),
    ('PURTD', 'TD012', 'AMOUNT');

INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES
    ('E', '900001', 'CHS', '用户或密码错误！'),
    ('E', '900001', 'CHT', '用戶或密碼錯誤！'),
    ('E', '900001', 'ENG', 'The user or the password is wrong.'),
    ('E', '900002', 'CHS', '服务器处理请求时出错（编号 %s），详情已记入服务器日志，请联系系统管理员！'),
    ('E', '900002', 'CHT', '服務器處理請求時出錯（編號 %s），詳情已記入服務器日誌，請聯繫系統管理員！'),
    ('E', '900002', 'ENG', 'The server failed to carry out the request (incident %s); the details are in the server''s log. Please tell your system administrator.');
