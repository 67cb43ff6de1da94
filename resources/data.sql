-- Schema of the client's own database "data.mdb". Where there is no "data.mdb" next to the
-- program, the build makes one from this script. Where there is one (it holds the user's rows),
-- the build, and the program when it opens a file made by an earlier version, only add the
-- tables, columns, views, indexes and triggers that this script has and the file lacks: nothing
-- is dropped or emptied. So a change here adds; it never changes a column that exists. A column
-- added later must be one SQLite can add to a table with rows (no PRIMARY KEY or UNIQUE, and a
-- NOT NULL column needs a default).
-- A changed index, trigger, column type or column rule is NOT altered in existing files: they
-- keep what they have, and only what is missing is added. Views alone are replaced by their
-- new text (a view holds no rows). Such a change needs a new name (a new index, trigger or
-- column) to reach existing files. One change does reach them: a CHECK taken off a column here
-- is taken off the file's column too, by rebuilding that table in place in one transaction
-- (every row with its id, its indexes and triggers, and the views over it are kept).
--
-- Conventions of every table:
--   * id is INTEGER PRIMARY KEY AUTOINCREMENT: the database numbers new rows itself and never
--     hands out the id of a deleted row again.
--   * R_ID, the id of the same row on the server, defaults to 0: a row that has never been
--     uploaded reads 0 until an upload stores the server id.
--   * R_DB, beside R_ID in the tables whose rows hold the id of a server's row (XIMU, FUWU, GOHU,
--     GOKU), names the database that id belongs to: "central" for the central service, or
--     another server's host with its port and the folder of its data pages
--     ("www.shop.com:80/shop"; on the demonstration hosting host the user's folder). Each of
--     those databases counts its ids from 1, so a row is found, changed and uploaded only under
--     its own R_DB. It is empty (NULL) while R_ID is 0. Rows that a file of an earlier version
--     held with an R_ID are given the server active in the settings when the program first
--     opens the file (the server the user worked with).
--   * Booleans are stored as 1 (true) and 0 (false); nothing else is accepted.
--   * Long texts are TEXT.
--   * Number columns refuse a text that is not a number. SQLite turns a number written as text
--     ("12.5", "7") into the number itself; a text such as "abc" or an empty text would stay a
--     text and later read back as 0, losing what was typed without a word. The CHECKs below
--     make such a write fail instead, so the window that wrote it reports the save as failed.
--     Id columns accept whole numbers only; prices accept any number, or an empty text: a
--     price box may be left empty, and it reads back empty.

-- The local login row, written by the enterprise registration and read by the login.
CREATE TABLE QYXX (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    R_ID      INTEGER NOT NULL DEFAULT 0 CHECK (typeof(R_ID) = 'integer'),
    user_no   TEXT,
    user_pass TEXT,   -- the salted one-way hash of the password, never its text
    qiye      TEXT
);

-- The local products: the offline catalogue and the local copy of every product saved online.
CREATE TABLE XIMU (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    QIYE_ID INTEGER CHECK (QIYE_ID IS NULL OR typeof(QIYE_ID) = 'integer'),
    qiye    TEXT,
    R_ID    INTEGER NOT NULL DEFAULT 0 CHECK (typeof(R_ID) = 'integer'),
    R_DB    TEXT,     -- the database R_ID belongs to
    XIMU_NO TEXT,
    XIMU    TEXT,
    JIGEX   REAL CHECK (JIGEX IS NULL OR JIGEX = '' OR typeof(JIGEX) IN ('integer', 'real')),  -- price
    ZHKO    TEXT,     -- market price: the text as typed ("15.00", "面议")
    LEBI_ID INTEGER CHECK (LEBI_ID IS NULL OR typeof(LEBI_ID) = 'integer'),
    LEBI    TEXT,
    CHYE_ID INTEGER CHECK (CHYE_ID IS NULL OR typeof(CHYE_ID) = 'integer'),
    CHYE    TEXT,
    JISH    TEXT,     -- introduction
    SHXI    TEXT,     -- attribute values
    NOTH    INTEGER NOT NULL DEFAULT 0 CHECK (NOTH IN (0, 1)),  -- shown on the site
    GESH    INTEGER CHECK (GESH IS NULL OR typeof(GESH) = 'integer'),  -- pieces per box
    -- The item's stock, kept by the inventory bookkeeping (see the inventory tables below).
    jige    NUMERIC CHECK (jige IS NULL OR typeof(jige) IN ('integer', 'real')),  -- unit cost
    qcs     NUMERIC DEFAULT 0 CHECK (qcs IS NULL OR typeof(qcs) IN ('integer', 'real')),    -- opening stock
    rks     NUMERIC DEFAULT 0 CHECK (rks IS NULL OR typeof(rks) IN ('integer', 'real')),    -- taken in
    cks     NUMERIC DEFAULT 0 CHECK (cks IS NULL OR typeof(cks) IN ('integer', 'real')),    -- issued
    jcs     NUMERIC DEFAULT 0 CHECK (jcs IS NULL OR typeof(jcs) IN ('integer', 'real')),    -- closing stock
    bjsx    NUMERIC CHECK (bjsx IS NULL OR typeof(bjsx) IN ('integer', 'real')),  -- upper stock limit
    bjxx    NUMERIC CHECK (bjxx IS NULL OR typeof(bjxx) IN ('integer', 'real'))   -- lower stock limit
);

-- The local services: the offline services and the local copy of every service saved online.
-- Same column names and forms as XIMU.
CREATE TABLE FUWU (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    QIYE_ID INTEGER CHECK (QIYE_ID IS NULL OR typeof(QIYE_ID) = 'integer'),
    qiye    TEXT,
    R_ID    INTEGER NOT NULL DEFAULT 0 CHECK (typeof(R_ID) = 'integer'),
    R_DB    TEXT,     -- the database R_ID belongs to
    XIMU_NO TEXT,     -- service number
    XIMU    TEXT,     -- service name
    JIGEX   REAL CHECK (JIGEX IS NULL OR JIGEX = '' OR typeof(JIGEX) IN ('integer', 'real')),  -- price
    ZHKO    TEXT,     -- discount: the text as typed
    JISH    TEXT,
    SHXI    TEXT,
    NOTH    INTEGER NOT NULL DEFAULT 0 CHECK (NOTH IN (0, 1))
);

-- The log of the messages exchanged with other enterprises: one row per message sent or
-- received, directly or through the server. The message history reads it.
CREATE TABLE XIXI (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    qyxx_id  INTEGER CHECK (qyxx_id IS NULL OR typeof(qyxx_id) = 'integer'),  -- recipient
    qyxx     TEXT,
    user_id  INTEGER CHECK (user_id IS NULL OR typeof(user_id) = 'integer'),  -- sender
    UserName TEXT,
    content  TEXT,
    dtime    TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))
);

-- ---------------------------------------------------------------------------------------------
-- The inventory bookkeeping: items (XIMU above, with its stock columns), warehouses and the
-- stock of every item in every warehouse, purchase, sales and transfer documents with their
-- lines, suppliers and customers with their balances, settlements, person accounts, and the
-- documents of closed periods (the tables ending in 2). The recalculations read the documents
-- and rewrite the derived columns (stock, balances); no part of the program adds or deletes
-- rows here. Quantities and amounts are numbers (an empty value stays empty); ids refer to the
-- id of the table named in their column. The indexes serve the totals, which are grouped by an
-- item, a partner or a person and join lines to their documents.
-- ---------------------------------------------------------------------------------------------

-- Warehouses.
CREATE TABLE KUFA (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kufa TEXT  -- name
);

-- The stock of one item in one warehouse: one row for each pair.
CREATE TABLE KUCU (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kufa_id INTEGER CHECK (kufa_id IS NULL OR typeof(kufa_id) = 'integer'),
    ximu_id INTEGER CHECK (ximu_id IS NULL OR typeof(ximu_id) = 'integer'),
    kufa TEXT,  -- warehouse name
    XIMU TEXT,  -- item name
    qcs NUMERIC DEFAULT 0 CHECK (qcs IS NULL OR typeof(qcs) IN ('integer', 'real')),  -- opening stock
    rks NUMERIC DEFAULT 0 CHECK (rks IS NULL OR typeof(rks) IN ('integer', 'real')),  -- taken in
    cks NUMERIC DEFAULT 0 CHECK (cks IS NULL OR typeof(cks) IN ('integer', 'real')),  -- issued
    zrs NUMERIC DEFAULT 0 CHECK (zrs IS NULL OR typeof(zrs) IN ('integer', 'real')),  -- transferred in
    zcs NUMERIC DEFAULT 0 CHECK (zcs IS NULL OR typeof(zcs) IN ('integer', 'real')),  -- transferred out
    jcs NUMERIC DEFAULT 0 CHECK (jcs IS NULL OR typeof(jcs) IN ('integer', 'real')),  -- closing stock
    bjsx NUMERIC CHECK (bjsx IS NULL OR typeof(bjsx) IN ('integer', 'real')),  -- upper stock limit
    bjxx NUMERIC CHECK (bjxx IS NULL OR typeof(bjxx) IN ('integer', 'real')),  -- lower stock limit
    UNIQUE (kufa_id, ximu_id)
);

-- Purchase documents.
CREATE TABLE JIHU (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    gosh_id INTEGER CHECK (gosh_id IS NULL OR typeof(gosh_id) = 'integer'),
    kufa_id INTEGER CHECK (kufa_id IS NULL OR typeof(kufa_id) = 'integer'),  -- the warehouse that receives the goods
    jine NUMERIC CHECK (jine IS NULL OR typeof(jine) IN ('integer', 'real')),  -- amount
    ynsh NUMERIC CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real')),  -- payable
    yish NUMERIC CHECK (yish IS NULL OR typeof(yish) IN ('integer', 'real'))  -- paid
);

-- Stock-in lines of the purchase documents.
CREATE TABLE RUKU (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    jihu_id INTEGER CHECK (jihu_id IS NULL OR typeof(jihu_id) = 'integer'),
    ximu_id INTEGER CHECK (ximu_id IS NULL OR typeof(ximu_id) = 'integer'),
    shli NUMERIC CHECK (shli IS NULL OR typeof(shli) IN ('integer', 'real')),  -- quantity
    jige NUMERIC CHECK (jige IS NULL OR typeof(jige) IN ('integer', 'real'))  -- unit purchase price
);

-- Sales documents.
CREATE TABLE XISH (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kehu_id INTEGER CHECK (kehu_id IS NULL OR typeof(kehu_id) = 'integer'),
    kufa_id INTEGER CHECK (kufa_id IS NULL OR typeof(kufa_id) = 'integer'),  -- the warehouse that issues the goods
    jine NUMERIC CHECK (jine IS NULL OR typeof(jine) IN ('integer', 'real')),  -- amount
    ynsh NUMERIC CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real')),  -- receivable
    yish NUMERIC CHECK (yish IS NULL OR typeof(yish) IN ('integer', 'real'))  -- received
);

-- Stock-out lines of the sales documents.
CREATE TABLE CHKU (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    xish_id INTEGER CHECK (xish_id IS NULL OR typeof(xish_id) = 'integer'),
    ximu_id INTEGER CHECK (ximu_id IS NULL OR typeof(ximu_id) = 'integer'),
    shli NUMERIC CHECK (shli IS NULL OR typeof(shli) IN ('integer', 'real'))  -- quantity
);

-- Transfers between two warehouses.
CREATE TABLE ZHHU (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kufa_a_id INTEGER CHECK (kufa_a_id IS NULL OR typeof(kufa_a_id) = 'integer'),  -- source warehouse
    kufa_b_id INTEGER CHECK (kufa_b_id IS NULL OR typeof(kufa_b_id) = 'integer')  -- destination warehouse
);

-- Lines of the transfers.
CREATE TABLE ZHKU (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    zhhu_id INTEGER CHECK (zhhu_id IS NULL OR typeof(zhhu_id) = 'integer'),
    ximu_id INTEGER CHECK (ximu_id IS NULL OR typeof(ximu_id) = 'integer'),
    shli NUMERIC CHECK (shli IS NULL OR typeof(shli) IN ('integer', 'real'))  -- quantity
);

-- Suppliers.
CREATE TABLE GOSH (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    gsmc TEXT,  -- name
    qcys NUMERIC DEFAULT 0 CHECK (qcys IS NULL OR typeof(qcys) IN ('integer', 'real')),  -- opening balance
    jine NUMERIC DEFAULT 0 CHECK (jine IS NULL OR typeof(jine) IN ('integer', 'real')),  -- amount of its documents
    ynsh NUMERIC DEFAULT 0 CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real')),  -- due on its documents
    yish NUMERIC DEFAULT 0 CHECK (yish IS NULL OR typeof(yish) IN ('integer', 'real')),  -- settled
    wesh NUMERIC DEFAULT 0 CHECK (wesh IS NULL OR typeof(wesh) IN ('integer', 'real')),  -- outstanding: qcys + ynsh - yish
    qksx NUMERIC CHECK (qksx IS NULL OR typeof(qksx) IN ('integer', 'real'))  -- upper limit of the outstanding amount
);

-- Customers.
CREATE TABLE KEHU (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    khmc TEXT,  -- name
    qcys NUMERIC DEFAULT 0 CHECK (qcys IS NULL OR typeof(qcys) IN ('integer', 'real')),  -- opening balance
    jine NUMERIC DEFAULT 0 CHECK (jine IS NULL OR typeof(jine) IN ('integer', 'real')),  -- amount of its documents
    ynsh NUMERIC DEFAULT 0 CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real')),  -- due on its documents
    yish NUMERIC DEFAULT 0 CHECK (yish IS NULL OR typeof(yish) IN ('integer', 'real')),  -- settled
    wesh NUMERIC DEFAULT 0 CHECK (wesh IS NULL OR typeof(wesh) IN ('integer', 'real')),  -- outstanding: qcys + ynsh - yish
    qksx NUMERIC CHECK (qksx IS NULL OR typeof(qksx) IN ('integer', 'real'))  -- upper limit of the outstanding amount
);

-- Payments to suppliers.
CREATE TABLE JHHS (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    gosh_id INTEGER CHECK (gosh_id IS NULL OR typeof(gosh_id) = 'integer'),
    ynsh NUMERIC CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real')),  -- due
    yish NUMERIC CHECK (yish IS NULL OR typeof(yish) IN ('integer', 'real'))  -- paid
);

-- Receipts from customers.
CREATE TABLE XSHS (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kehu_id INTEGER CHECK (kehu_id IS NULL OR typeof(kehu_id) = 'integer'),
    ynsh NUMERIC CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real')),  -- due
    yish NUMERIC CHECK (yish IS NULL OR typeof(yish) IN ('integer', 'real'))  -- received
);

-- Business records booked to a person.
CREATE TABLE YWHS (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    yhxx_id INTEGER CHECK (yhxx_id IS NULL OR typeof(yhxx_id) = 'integer'),
    jine NUMERIC CHECK (jine IS NULL OR typeof(jine) IN ('integer', 'real')),  -- amount
    ynsh NUMERIC CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real'))  -- due
);

-- Person accounts (a table of this database, apart from the web customers of the site).
CREATE TABLE YHXX (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    jine NUMERIC DEFAULT 0 CHECK (jine IS NULL OR typeof(jine) IN ('integer', 'real')),  -- amount of the person's records
    ynsh NUMERIC DEFAULT 0 CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real'))  -- due on them
);

-- Carried over: Purchase documents.
CREATE TABLE JIHU2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    gosh_id INTEGER CHECK (gosh_id IS NULL OR typeof(gosh_id) = 'integer'),
    kufa_id INTEGER CHECK (kufa_id IS NULL OR typeof(kufa_id) = 'integer'),  -- the warehouse that receives the goods
    jine NUMERIC CHECK (jine IS NULL OR typeof(jine) IN ('integer', 'real')),  -- amount
    ynsh NUMERIC CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real')),  -- payable
    yish NUMERIC CHECK (yish IS NULL OR typeof(yish) IN ('integer', 'real'))  -- paid
);

-- Carried over: Stock-in lines of the purchase documents.
CREATE TABLE RUKU2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    jihu_id INTEGER CHECK (jihu_id IS NULL OR typeof(jihu_id) = 'integer'),
    ximu_id INTEGER CHECK (ximu_id IS NULL OR typeof(ximu_id) = 'integer'),
    shli NUMERIC CHECK (shli IS NULL OR typeof(shli) IN ('integer', 'real')),  -- quantity
    jige NUMERIC CHECK (jige IS NULL OR typeof(jige) IN ('integer', 'real'))  -- unit purchase price
);

-- Carried over: Sales documents.
CREATE TABLE XISH2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kehu_id INTEGER CHECK (kehu_id IS NULL OR typeof(kehu_id) = 'integer'),
    kufa_id INTEGER CHECK (kufa_id IS NULL OR typeof(kufa_id) = 'integer'),  -- the warehouse that issues the goods
    jine NUMERIC CHECK (jine IS NULL OR typeof(jine) IN ('integer', 'real')),  -- amount
    ynsh NUMERIC CHECK (ynsh IS NULL OR typeof(ynsh) IN ('integer', 'real')),  -- receivable
    yish NUMERIC CHECK (yish IS NULL OR typeof(yish) IN ('integer', 'real'))  -- received
);

-- Carried over: Stock-out lines of the sales documents.
CREATE TABLE CHKU2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    xish_id INTEGER CHECK (xish_id IS NULL OR typeof(xish_id) = 'integer'),
    ximu_id INTEGER CHECK (ximu_id IS NULL OR typeof(ximu_id) = 'integer'),
    shli NUMERIC CHECK (shli IS NULL OR typeof(shli) IN ('integer', 'real'))  -- quantity
);

-- Carried over: Transfers between two warehouses.
CREATE TABLE ZHHU2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kufa_a_id INTEGER CHECK (kufa_a_id IS NULL OR typeof(kufa_a_id) = 'integer'),  -- source warehouse
    kufa_b_id INTEGER CHECK (kufa_b_id IS NULL OR typeof(kufa_b_id) = 'integer')  -- destination warehouse
);

-- Carried over: Lines of the transfers.
CREATE TABLE ZHKU2 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    zhhu_id INTEGER CHECK (zhhu_id IS NULL OR typeof(zhhu_id) = 'integer'),
    ximu_id INTEGER CHECK (ximu_id IS NULL OR typeof(ximu_id) = 'integer'),
    shli NUMERIC CHECK (shli IS NULL OR typeof(shli) IN ('integer', 'real'))  -- quantity
);

-- The totals' keys.
CREATE INDEX RUKU_ximu_id ON RUKU (ximu_id);
CREATE INDEX RUKU_jihu_id ON RUKU (jihu_id);
CREATE INDEX CHKU_ximu_id ON CHKU (ximu_id);
CREATE INDEX CHKU_xish_id ON CHKU (xish_id);
CREATE INDEX ZHKU_ximu_id ON ZHKU (ximu_id);
CREATE INDEX ZHKU_zhhu_id ON ZHKU (zhhu_id);
CREATE INDEX RUKU2_ximu_id ON RUKU2 (ximu_id);
CREATE INDEX RUKU2_jihu_id ON RUKU2 (jihu_id);
CREATE INDEX CHKU2_ximu_id ON CHKU2 (ximu_id);
CREATE INDEX CHKU2_xish_id ON CHKU2 (xish_id);
CREATE INDEX ZHKU2_ximu_id ON ZHKU2 (ximu_id);
CREATE INDEX ZHKU2_zhhu_id ON ZHKU2 (zhhu_id);
CREATE INDEX JIHU_gosh_id ON JIHU (gosh_id);
CREATE INDEX XISH_kehu_id ON XISH (kehu_id);
CREATE INDEX JIHU2_gosh_id ON JIHU2 (gosh_id);
CREATE INDEX XISH2_kehu_id ON XISH2 (kehu_id);
CREATE INDEX JHHS_gosh_id ON JHHS (gosh_id);
CREATE INDEX XSHS_kehu_id ON XSHS (kehu_id);
CREATE INDEX YWHS_yhxx_id ON YWHS (yhxx_id);

-- The local copies of the orders between enterprises, written by the order editors at every
-- save and read by the order document and the statistics. A header row per server order
-- (found by R_ID, the order's server id, and R_DB, its database), a line row per product of an
-- order (found by R_ID, the ORDER's server id, R_DB and XIMU_ID). Amounts and quantities are
-- numbers, or an empty text where the window's cell was empty; dates are ISO texts (yyyy-MM-dd).
CREATE TABLE GOHU (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    R_ID    INTEGER NOT NULL DEFAULT 0 CHECK (typeof(R_ID) = 'integer'),
    R_DB    TEXT,     -- the database R_ID belongs to
    gosh_id INTEGER CHECK (gosh_id IS NULL OR typeof(gosh_id) = 'integer'),  -- supplier
    gosh    TEXT,
    kehu_id INTEGER CHECK (kehu_id IS NULL OR typeof(kehu_id) = 'integer'),  -- customer
    kehu    TEXT,
    GOHU_NO TEXT,     -- order number
    GHRQ    TEXT CHECK (GHRQ IS NULL OR GHRQ = date(GHRQ)),  -- order date
    FHRQ    TEXT CHECK (FHRQ IS NULL OR FHRQ = date(FHRQ)),  -- ship date
    JHHS    INTEGER NOT NULL DEFAULT 0 CHECK (JHHS IN (0, 1)),  -- confirmed by the customer
    XSHS    INTEGER NOT NULL DEFAULT 0 CHECK (XSHS IN (0, 1)),  -- confirmed by the supplier
    SH      INTEGER NOT NULL DEFAULT 0 CHECK (SH IN (0, 1)),    -- goods received
    FH      INTEGER NOT NULL DEFAULT 0 CHECK (FH IN (0, 1)),    -- goods shipped
    fhfs    TEXT,     -- ship method
    shli    REAL CHECK (shli IS NULL OR shli = '' OR typeof(shli) IN ('integer', 'real')),  -- total quantity
    jine    REAL CHECK (jine IS NULL OR jine = '' OR typeof(jine) IN ('integer', 'real')),  -- total amount
    ZHKO    REAL CHECK (ZHKO IS NULL OR ZHKO = '' OR typeof(ZHKO) IN ('integer', 'real')),  -- total discount
    ynsh    REAL CHECK (ynsh IS NULL OR ynsh = '' OR typeof(ynsh) IN ('integer', 'real')),  -- total receivable
    FEYO    TEXT,     -- other charges, as typed ("12元" counts as 12)
    HEJI    REAL CHECK (HEJI IS NULL OR HEJI = '' OR typeof(HEJI) IN ('integer', 'real')),  -- grand total
    SHER    REAL CHECK (SHER IS NULL OR SHER = '' OR typeof(SHER) IN ('integer', 'real'))   -- tax
);

CREATE TABLE GOKU (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    R_ID    INTEGER NOT NULL DEFAULT 0 CHECK (typeof(R_ID) = 'integer'),  -- the order's server id
    R_DB    TEXT,     -- the database R_ID belongs to
    GOHU_ID INTEGER CHECK (GOHU_ID IS NULL OR typeof(GOHU_ID) = 'integer'),  -- the local GOHU row
    XIMU    TEXT,     -- product name
    XIMU_BH TEXT,     -- product code
    shli    REAL CHECK (shli IS NULL OR shli = '' OR typeof(shli) IN ('integer', 'real')),  -- quantity
    jige    REAL,     -- unit price: a number (kept as REAL), or the catalogue's text as picked ("面议")
    jine    REAL CHECK (jine IS NULL OR jine = '' OR typeof(jine) IN ('integer', 'real')),  -- amount
    ZHKO    REAL CHECK (ZHKO IS NULL OR ZHKO = '' OR typeof(ZHKO) IN ('integer', 'real')),  -- discount factor
    ynsh    REAL CHECK (ynsh IS NULL OR ynsh = '' OR typeof(ynsh) IN ('integer', 'real')),  -- receivable
    BAXI    REAL CHECK (BAXI IS NULL OR BAXI = '' OR typeof(BAXI) IN ('integer', 'real')),  -- whole boxes
    LING    REAL CHECK (LING IS NULL OR LING = '' OR typeof(LING) IN ('integer', 'real')),  -- loose pieces
    XIMU_ID INTEGER CHECK (XIMU_ID IS NULL OR typeof(XIMU_ID) = 'integer'),  -- the supplier's product id
    GESH    REAL,     -- pieces per box: a number (kept as REAL), or the catalogue's text as picked
    XIMU_NO TEXT,     -- product number
    LEBI    TEXT,     -- category
    DAWE    TEXT NOT NULL DEFAULT ''  -- unit, read by the statistics; no window writes it
);

-- The lists of the order statistics wizards, over the local order copies: the supplier and
-- customer pairs of the orders, the categories of their lines and the products of their lines,
-- each with the two parties of its order.
CREATE VIEW vgskh AS
    SELECT gosh_id, gosh, kehu_id, kehu FROM GOHU;

CREATE VIEW vLEBI AS
    SELECT GOKU.LEBI AS lebi, GOHU.kehu_id AS KEHU_ID, GOHU.gosh_id AS GOSH_ID
    FROM GOHU JOIN GOKU ON GOHU.id = GOKU.GOHU_ID;

CREATE VIEW vXIMU AS
    SELECT GOKU.XIMU AS ximu, GOKU.LEBI AS lebi, GOHU.kehu_id AS kehu_id, GOHU.gosh_id AS gosh_id
    FROM GOHU JOIN GOKU ON GOHU.id = GOKU.GOHU_ID;
