-- Further blocks of the lookups' layout texts: what the search window does with the rows beyond showing
-- them (see server/app/LookupBlocks.h): LINK the program a double-clicked row opens (items
-- "program,source 1,source 2,target 1,target 2" separated by ";"), PMID the program whose price and
-- amount rights decide whether PRICEFIELDS and MONEYFIELDS (comma-separated columns) are shown, and
-- MAP<column> the texts the column's stored values are shown as (lines "text<TAB>value"). LB_LANG is ''
-- for a general block, or CHS, CHT, ENG for a block that overrides it for clients of that language.
CREATE TABLE SYS_LOOKUP_BLOCK (
    LK_KIND VARCHAR(10) NOT NULL,
    LK_SUBKIND VARCHAR(2) NOT NULL,
    LB_NAME VARCHAR(40) NOT NULL,            -- LINK, PMID, PRICEFIELDS, MONEYFIELDS or MAP<column>
    LB_LANG VARCHAR(3) DEFAULT '' NOT NULL,  -- '' general, else CHS, CHT or ENG
    LB_TEXT VARCHAR(4000) NOT NULL,          -- the block's lines
    PRIMARY KEY (LK_KIND, LK_SUBKIND, LB_NAME, LB_LANG)
);

-- Purchase orders and their open lines open the purchase order inquiry; their prices and amounts follow
-- the user's rights of the declaration program; the vendors show their kind by name.
INSERT INTO SYS_LOOKUP_BLOCK (LK_KIND, LK_SUBKIND, LB_NAME, LB_LANG, LB_TEXT) VALUES
    ('PURTC', '01', 'LINK', '', 'KMVQ47,TC001,TC002,TC001,TC002'),
    ('PURTC', '01', 'PMID', '', 'ZTRQ31'),
    ('PURTC', '01', 'MONEYFIELDS', '', 'TC019'),
    ('PURTD', '06', 'LINK', '', 'KMVQ47,TD001,TD002,TC001,TC002'),
    ('PURTD', '06', 'PMID', '', 'ZTRQ31'),
    ('PURTD', '06', 'PRICEFIELDS', '', 'TD011'),
    ('PURMA', '02', 'MAPMA011', 'CHS', '供应商	1
船公司	2
报关行	3'),
    ('PURMA', '02', 'MAPMA011', 'CHT', '供應商	1
船公司	2
報關行	3'),
    ('PURMA', '02', 'MAPMA011', 'ENG', 'Supplier	1
Shipping company	2
Customs broker	3');
