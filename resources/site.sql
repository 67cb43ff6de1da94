-- Schema of the site database: the data of the enterprise's dynamic web site, which the site
-- build uploads to the enterprise's own host, where the site's pages read it. The build makes
-- the file next to the program (named after the executable, with ".dat") from this script where
-- there is none; where there is one (it holds what the user has entered), the build only adds
-- the tables and columns this script has and the file lacks: nothing is dropped or emptied. The
-- program itself never creates the file and never changes its structure; it writes the
-- enterprise row and the owner of the content rows.
--
-- Conventions:
--   * Number columns refuse a text that is not a number: a write of such a text fails instead
--     of storing a text the site would read as 0.
--   * The ids of chosen entries (industry, country, province, city) are stored as numbers
--     (double precision), never as text.

-- The enterprise whose site this is: one row, written by the registration and the enterprise
-- window. id is the enterprise's id on the central service, which the program writes; it is
-- no key of this file.
CREATE TABLE QYXX (
    id        INTEGER CHECK (id IS NULL OR typeof(id) = 'integer'),
    user_no   TEXT,
    user_pass TEXT,   -- the salted one-way hash of the password, never its text
    qiye      TEXT,   -- name
    DIZH      TEXT,   -- address
    YOBI      TEXT,   -- postcode
    DIHU      TEXT,   -- phone
    ZHYE      TEXT,   -- web site
    EMAIL     TEXT,
    SHJI      TEXT,   -- mobile
    HAYE_ID   REAL CHECK (HAYE_ID IS NULL OR typeof(HAYE_ID) IN ('integer', 'real')),  -- industry
    HAYE      TEXT,
    CHZH      TEXT,   -- fax
    FUZH      TEXT,   -- person in charge
    LIXI      TEXT,   -- contact
    HUJI      TEXT,   -- pager
    KHYH      TEXT,   -- bank
    YHZH      TEXT,   -- account number
    SHHA      TEXT,   -- tax number
    guji_id   REAL CHECK (guji_id IS NULL OR typeof(guji_id) IN ('integer', 'real')),  -- country
    Guji      TEXT,
    shen_id   REAL CHECK (shen_id IS NULL OR typeof(shen_id) IN ('integer', 'real')),  -- province
    SHEN      TEXT,
    area_id   REAL CHECK (area_id IS NULL OR typeof(area_id) IN ('integer', 'real')),  -- city
    area      TEXT,
    JISH      TEXT    -- introduction
);

-- The content of the site. QIYE_ID is the owning enterprise: the registration gives every row
-- the registered enterprise's id.

-- Products.
CREATE TABLE XIMU (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    QIYE_ID INTEGER CHECK (QIYE_ID IS NULL OR typeof(QIYE_ID) = 'integer'),
    XIMU_NO TEXT,
    XIMU    TEXT,
    JISH    TEXT
);

-- Services.
CREATE TABLE FUWU (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    QIYE_ID INTEGER CHECK (QIYE_ID IS NULL OR typeof(QIYE_ID) = 'integer'),
    XIMU_NO TEXT,
    XIMU    TEXT,
    JISH    TEXT
);

-- Surveys.
CREATE TABLE QUST (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    QIYE_ID INTEGER CHECK (QIYE_ID IS NULL OR typeof(QIYE_ID) = 'integer'),
    QUST_NO TEXT,
    QUST    TEXT,
    ANSW    TEXT
);

-- Documents.
CREATE TABLE DOCU (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    QIYE_ID INTEGER CHECK (QIYE_ID IS NULL OR typeof(QIYE_ID) = 'integer'),
    P_ID    INTEGER NOT NULL DEFAULT 0 CHECK (typeof(P_ID) = 'integer'),
    DOCU_NO TEXT,
    DOCU    TEXT
);

-- Other items.
CREATE TABLE MUMU (
    id      INTEGER PRIMARY KEY AUTOINCREMENT,
    QIYE_ID INTEGER CHECK (QIYE_ID IS NULL OR typeof(QIYE_ID) = 'integer'),
    XIMU_NO TEXT,
    XIMU    TEXT,
    JISH    TEXT
);
