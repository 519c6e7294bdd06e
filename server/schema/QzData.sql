-- Schema of an account set (QzData). Runs natively on SQLite through qz::db::Database,
-- which registers the collation JET.
--
-- Declared types carry the field kind (server/db/TypeMap.h): VARCHAR(n)/CHAR(n)/LONGTEXT text,
-- SMALLINT/INTEGER/BIGINT, FLOAT, CURRENCY REAL, BOOLEAN, DATE TEXT, DATETIME TEXT, TIME TEXT, BLOB.
-- Conventions:
--   * numeric columns default to 0, booleans are NOT NULL DEFAULT 0, text and dates default to NULL;
--   * the columns that locate a row are NOT NULL without default, and UNIQUE (no primary keys
--     except counters), so that a row without its key or with a taken key fails;
--     a key that also names a concurrency column (ID,uFlag / ID,SYJY / RECID,SRCNO / RECID,BathNo)
--     is unique on its identifying part alone;
--   * document numbers (DJBH) hold 20 characters: prefix, YYYYMM and a counter of four or more
--     digits (a month may pass 9,999 documents of a type); other document sizes not given for a
--     document follow the purchase receipt: CZY 8, BZ 40 (lines 50), AuditName 50, spare texts 50, carried texts 20.
--   * a header never repeats a line column (DJ, SL, NSL, CBDJ, SX1..SX6) and a line never carries
--     YGID or uFlag: the posting and report statements name such columns without a table.

------------------------------------------------------------------------------------------------
-- System, users and rights
------------------------------------------------------------------------------------------------

CREATE TABLE VersionInfor (
    sName       VARCHAR(50) COLLATE JET NOT NULL,
    sFileName   VARCHAR(50) COLLATE JET,
    sVersion    VARCHAR(50) COLLATE JET,
    pict        BLOB,
    S1          VARCHAR(50) COLLATE JET,
    S2          VARCHAR(50) COLLATE JET,
    F1          FLOAT DEFAULT 0,
    F2          FLOAT DEFAULT 0,
    UNIQUE (sName)
);

CREATE TABLE AppUser (
    ID          INTEGER NOT NULL,
    uCode       VARCHAR(8) COLLATE JET,
    uName       VARCHAR(255) COLLATE JET,
    uPassword   VARCHAR(255) COLLATE JET,   -- always empty: hashes live in AppUserPassword
    gID         VARCHAR(255) COLLATE JET,
    gName       VARCHAR(255) COLLATE JET,
    YGID        INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE AppUserGroup (
    ID          INTEGER NOT NULL,
    gName       VARCHAR(255) COLLATE JET,
    gMemo       VARCHAR(200) COLLATE JET,
    bmid        INTEGER DEFAULT 0,
    F1          INTEGER DEFAULT 0,
    F2          INTEGER DEFAULT 0,
    F3          INTEGER DEFAULT 0,
    S1          VARCHAR(50) COLLATE JET,
    S2          VARCHAR(50) COLLATE JET,
    S3          VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE AppGroupDesktopClass (
    gName       VARCHAR(50) COLLATE JET NOT NULL,
    cName       VARCHAR(50) COLLATE JET NOT NULL,
    UNIQUE (gName, cName)
);

CREATE TABLE AppLog (
    RQ          DATE TEXT,
    SJ          TIME TEXT,
    uName       VARCHAR(50) COLLATE JET,
    ComputerName VARCHAR(50) COLLATE JET,
    LogText     VARCHAR(255) COLLATE JET
);

CREATE TABLE AppMenu (
    mIndex      INTEGER DEFAULT 0,
    mName       VARCHAR(50) COLLATE JET,
    mCaption    VARCHAR(100) COLLATE JET,
    mLevel      INTEGER DEFAULT 0,
    mParent     VARCHAR(50) COLLATE JET
);

CREATE TABLE Appselect (
    DATASET     VARCHAR(50) COLLATE JET NOT NULL,
    FIELDNAME   VARCHAR(50) COLLATE JET NOT NULL,
    SELECTSQL   LONGTEXT COLLATE JET,
    UNIQUE (DATASET, FIELDNAME)
);

CREATE TABLE AppSort (
    ID          INTEGER NOT NULL,
    MC          VARCHAR(50) COLLATE JET,
    XH          INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE AppAction (
    aName       VARCHAR(50) COLLATE JET NOT NULL,
    aCaption    VARCHAR(100) COLLATE JET,
    UNIQUE (aName)
);

CREATE TABLE AppGroupAction (
    gID         INTEGER DEFAULT 0,
    aName       VARCHAR(50) COLLATE JET
);

CREATE TABLE AppGroupMenu (
    gID         INTEGER DEFAULT 0,
    mName       VARCHAR(50) COLLATE JET
);

CREATE TABLE CompanyInfo (
    fAccountID      INTEGER NOT NULL,
    fBeginDate      DATETIME TEXT,
    fCurrentDate    DATETIME TEXT,
    fEndDate        DATETIME TEXT,
    fNatureMoney    VARCHAR(50) COLLATE JET,
    fDefaultPrice   INTEGER DEFAULT 0,
    fIsAutoAlarm    BOOLEAN NOT NULL DEFAULT 0,
    fIsAudit        BOOLEAN NOT NULL DEFAULT 0,
    fIsMultiMoney   BOOLEAN NOT NULL DEFAULT 0,
    fversion        VARCHAR(50) COLLATE JET,
    fWhich          VARCHAR(50) COLLATE JET,    -- postcode
    fCompanyName    VARCHAR(50) COLLATE JET,
    fEnglishName    VARCHAR(100) COLLATE JET,
    fCompanyType    VARCHAR(50) COLLATE JET,
    fAddress        VARCHAR(200) COLLATE JET,
    fTel            VARCHAR(200) COLLATE JET,
    fPostCode       VARCHAR(50) COLLATE JET,    -- fax number
    fLawMan         VARCHAR(50) COLLATE JET,
    fTaxAccout      VARCHAR(50) COLLATE JET,
    fBank           VARCHAR(50) COLLATE JET,
    fBankAccount    VARCHAR(50) COLLATE JET,
    fHomePage       VARCHAR(200) COLLATE JET,
    fTaxAddRate     CURRENCY REAL DEFAULT 0,
    fTaxRate        CURRENCY REAL DEFAULT 0,
    fStatus         INTEGER DEFAULT 0,
    fAuditNum       INTEGER DEFAULT 0,
    fExportModalFile VARCHAR(255) COLLATE JET,
    fExportModalRow INTEGER DEFAULT 0,
    fIsOrderKC      BOOLEAN NOT NULL DEFAULT 0,
    fExcelPageSetup VARCHAR(255) COLLATE JET,
    fZK             FLOAT DEFAULT 0,
    fIsFSCK         BOOLEAN NOT NULL DEFAULT 0,
    fBoolean1       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean2       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean3       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean4       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean5       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean6       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean7       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean8       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean9       BOOLEAN NOT NULL DEFAULT 0,
    fBoolean10      BOOLEAN NOT NULL DEFAULT 0,
    fS1             VARCHAR(50) COLLATE JET,
    fS2             VARCHAR(50) COLLATE JET,
    fS3             VARCHAR(50) COLLATE JET,
    fS4             VARCHAR(50) COLLATE JET,
    fS5             VARCHAR(50) COLLATE JET,
    fFloat1         FLOAT DEFAULT 0,
    fFloat2         FLOAT DEFAULT 0,
    fFloat3         FLOAT DEFAULT 0,
    fFloat4         FLOAT DEFAULT 0,
    fFloat5         FLOAT DEFAULT 0,
    HP_SX1          VARCHAR(255) COLLATE JET,
    HP_SX2          VARCHAR(255) COLLATE JET,
    HP_SX3          VARCHAR(255) COLLATE JET,
    HP_SX4          VARCHAR(255) COLLATE JET,
    HP_SX5          VARCHAR(255) COLLATE JET,
    HP_SX6          VARCHAR(255) COLLATE JET,
    fEmail          VARCHAR(200) COLLATE JET,
    UNIQUE (fAccountID)
);

CREATE TABLE Sys_FuncTree_office (
    FuncNodeNo      VARCHAR(255) COLLATE JET NOT NULL,
    PrevNodeNo      VARCHAR(255) COLLATE JET,
    FuncNodeName    VARCHAR(255) COLLATE JET,
    ObjectType      VARCHAR(255) COLLATE JET,
    ObjectName      VARCHAR(255) COLLATE JET,
    UNIQUE (FuncNodeNo)
);

CREATE TABLE Sys_FuncItem (
    ObjectType      VARCHAR(255) COLLATE JET,
    IndexNo         VARCHAR(255) COLLATE JET,
    FuncItemNo      VARCHAR(255) COLLATE JET,
    FuncItemName    VARCHAR(255) COLLATE JET,
    PrevItemNo      VARCHAR(255) COLLATE JET,
    FuncItemDesc    VARCHAR(255) COLLATE JET
);

-- Written by a positional insert: exactly these six columns, in this order.
CREATE TABLE Sys_GroupFuncRight (
    CompanyCode     VARCHAR(255) COLLATE JET,
    UserGroupNo     INTEGER DEFAULT 0,
    FuncNodeNo      VARCHAR(255) COLLATE JET,
    ObjectName      VARCHAR(255) COLLATE JET,
    FuncItems       VARCHAR(255) COLLATE JET,
    SaveDate        VARCHAR(10) COLLATE JET
);
CREATE INDEX Sys_GroupFuncRight_Group ON Sys_GroupFuncRight (UserGroupNo);

CREATE TABLE Sys_UserUnFuncRight (
    CompanyCode     VARCHAR(255) COLLATE JET,
    UserNo          VARCHAR(255) COLLATE JET,
    FuncNodeNo      VARCHAR(255) COLLATE JET,
    ObjectName      VARCHAR(255) COLLATE JET,
    FuncItems       VARCHAR(255) COLLATE JET
);

CREATE TABLE Sys_GroupUnRight_HPLB (
    UserGroupNo     INTEGER DEFAULT 0,
    ItemType        INTEGER DEFAULT 0
);

CREATE TABLE Sys_UserQuick (
    QZSystem        VARCHAR(255) COLLATE JET,
    UserNo          VARCHAR(255) COLLATE JET,
    XH              INTEGER DEFAULT 0,
    FuncNodeNo      VARCHAR(255) COLLATE JET
);

CREATE TABLE MaxBillNo (
    TableName       VARCHAR(255) COLLATE JET NOT NULL,
    MaxNo           INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX MaxBillNo_TableName ON MaxBillNo (TableName);

CREATE TABLE TableColumns (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    XH              INTEGER DEFAULT 0,
    TableName       VARCHAR(255) COLLATE JET,
    FieldName       VARCHAR(50) COLLATE JET,
    FieldCaption    VARCHAR(255) COLLATE JET,
    Width           INTEGER DEFAULT 0,
    IsShow          BOOLEAN NOT NULL DEFAULT 0,
    PrintIsShow     BOOLEAN NOT NULL DEFAULT 0,
    S1              VARCHAR(255) COLLATE JET,
    S2              VARCHAR(255) COLLATE JET,
    Zt1             VARCHAR(255) COLLATE JET,
    Zt2             VARCHAR(255) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0
);
CREATE INDEX TableColumns_TableName ON TableColumns (TableName);

CREATE TABLE Pub_PrintModal (
    ID              INTEGER NOT NULL,
    SystemName      VARCHAR(255) COLLATE JET,
    ObjectName      VARCHAR(50) COLLATE JET,
    FileName        VARCHAR(255) COLLATE JET,
    FileStream      BLOB,
    MasterBegin     INTEGER DEFAULT 0,
    DetailRowBegin  INTEGER DEFAULT 0,
    DetailColBegin  INTEGER DEFAULT 0,
    RooterRowBegin  INTEGER DEFAULT 0,
    IsParam         BOOLEAN NOT NULL DEFAULT 0,
    AllRows         INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE ExportCompTable (
    Type            VARCHAR(50) COLLATE JET,
    QZSystem        VARCHAR(50) COLLATE JET,
    Code            VARCHAR(50) COLLATE JET,
    Name            VARCHAR(50) COLLATE JET,
    DataType        VARCHAR(1) COLLATE JET,
    OrderIndex      INTEGER DEFAULT 0
);

CREATE TABLE Report_print_rm (
    group_code      VARCHAR(50) COLLATE JET NOT NULL,
    xh              INTEGER NOT NULL,
    rm_name         VARCHAR(100) COLLATE JET,
    rm_template     BLOB,
    rm_memo         VARCHAR(255) COLLATE JET,
    UNIQUE (group_code, xh)
);

-- Dictionary tree: groups, kinds and the values of each kind.
CREATE TABLE Pub_Project (
    ItemType        INTEGER NOT NULL,
    TypeName        VARCHAR(50) COLLATE JET,
    ParentCode      INTEGER DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    UNIQUE (ItemType)
);

-- Value lists by kind code (9991 .. 9999).
CREATE TABLE zc_Project (
    ID              INTEGER NOT NULL,
    Pid             INTEGER DEFAULT 0,
    Name            VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE project (
    id              INTEGER NOT NULL,
    Flag            INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (id, Flag)
);

------------------------------------------------------------------------------------------------
-- Master data
------------------------------------------------------------------------------------------------

CREATE TABLE Pub_ItemType (
    ItemType        INTEGER NOT NULL,
    TypeName        VARCHAR(50) COLLATE JET,
    ParentCode      INTEGER DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    TypeCode        VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    UNIQUE (ItemType)
);

-- Superseded by Pub_ItemType; kept for its provider.
CREATE TABLE HPLB (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    ParentCode      INTEGER DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE HP (
    ID              INTEGER NOT NULL,
    BH              VARCHAR(20) COLLATE JET,
    BARCODE         VARCHAR(20) COLLATE JET,
    HPLBID          INTEGER DEFAULT 0,
    PM              VARCHAR(40) COLLATE JET,
    GG              VARCHAR(50) COLLATE JET,
    DW              VARCHAR(4) COLLATE JET,
    HPSXID          INTEGER DEFAULT 0,
    HPHSFFID        INTEGER DEFAULT 0,
    HPHSFSID        SMALLINT DEFAULT 0,
    JJ              CURRENCY REAL DEFAULT 0,
    JJJ             CURRENCY REAL DEFAULT 0,
    JQJ             CURRENCY REAL DEFAULT 0,
    JHY             FLOAT DEFAULT 0,
    JVIP            FLOAT DEFAULT 0,
    SX              FLOAT DEFAULT 0,
    XX              FLOAT DEFAULT 0,
    InSL            FLOAT DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    IsMaterial      BOOLEAN NOT NULL DEFAULT 0,
    IsProduct       BOOLEAN NOT NULL DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    ZJM             VARCHAR(20) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    F1              FLOAT DEFAULT 0,    -- sale price level 二
    F2              FLOAT DEFAULT 0,    -- sale price level 三
    F3              FLOAT DEFAULT 0,    -- sale price level 四
    UNIQUE (ID)
);
CREATE INDEX HP_BH ON HP (BH);
-- The goods picker: LIKE 'prefix%' searches of code, name and mnemonic are served by NOCASE
-- indexes (SQLite's LIKE optimisation compares with NOCASE). No index on HPLBID: a category's
-- goods stream in code order through HP_BH, where an HPLBID index would sort them all first.
CREATE INDEX HP_BH_Like ON HP (BH COLLATE NOCASE);
CREATE INDEX HP_PM_Like ON HP (PM COLLATE NOCASE);
CREATE INDEX HP_ZJM_Like ON HP (ZJM COLLATE NOCASE);

CREATE TABLE Hp_Pict (
    ID              INTEGER NOT NULL,
    YGID            INTEGER DEFAULT 0,
    Ext             VARCHAR(20) COLLATE JET,
    pict            BLOB,
    V1              VARCHAR(40) COLLATE JET,
    V2              VARCHAR(20) COLLATE JET,
    V3              VARCHAR(50) COLLATE JET,
    V4              VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE HPHSFF (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    LB              INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE HPHSFS (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

-- Stock per warehouse and goods.
CREATE TABLE HPKC (
    CKID            INTEGER NOT NULL,
    HPID            INTEGER NOT NULL,
    JCS             FLOAT DEFAULT 0,
    JCJE            FLOAT DEFAULT 0,
    UNIQUE (CKID, HPID)
);

-- Price levels and the goods' price per level.
CREATE TABLE SJZL (
    ID              INTEGER NOT NULL,
    XH              INTEGER DEFAULT 0,
    MC              VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE HPSJ (
    SJZLID          INTEGER NOT NULL,
    HPID            INTEGER NOT NULL,
    DJ              FLOAT DEFAULT 0,
    UNIQUE (SJZLID, HPID)
);

CREATE TABLE DQ (
    ID              INTEGER NOT NULL,
    ParentCode      INTEGER DEFAULT 0,
    MC              VARCHAR(12) COLLATE JET,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE BM (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    ParentCode      INTEGER DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    ZJM             VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE CK (
    ID              INTEGER NOT NULL,
    XH              INTEGER DEFAULT 0,
    MC              VARCHAR(16) COLLATE JET,
    WZ              VARCHAR(40) COLLATE JET,
    BZ              VARCHAR(40) COLLATE JET,
    BMID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    UNIQUE (ID)
);

-- Customers; S1 is the mnemonic the pickers show.
CREATE TABLE KH (
    ID              INTEGER NOT NULL,
    BH              VARCHAR(12) COLLATE JET,
    MC              VARCHAR(20) COLLATE JET,
    QC              VARCHAR(40) COLLATE JET,
    DQID            INTEGER DEFAULT 0,
    LXR             VARCHAR(16) COLLATE JET,
    DH              VARCHAR(20) COLLATE JET,
    CZ              VARCHAR(20) COLLATE JET,
    DZ              VARCHAR(40) COLLATE JET,
    YB              VARCHAR(6) COLLATE JET,
    WZ              VARCHAR(40) COLLATE JET,
    DY              VARCHAR(40) COLLATE JET,
    KHYH            VARCHAR(30) COLLATE JET,
    YHZH            VARCHAR(20) COLLATE JET,
    NSH             VARCHAR(20) COLLATE JET,
    QCJE            FLOAT DEFAULT 0,
    YXJE            FLOAT DEFAULT 0,
    QMJE            FLOAT DEFAULT 0,
    XYED            FLOAT DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    ITMP            INTEGER DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    Laiy            VARCHAR(50) COLLATE JET,
    Zhuangt         VARCHAR(50) COLLATE JET,
    Xingy           VARCHAR(50) COLLATE JET,
    dengji          VARCHAR(50) COLLATE JET,
    TypeID          INTEGER DEFAULT 0,
    LevelID         INTEGER DEFAULT 0,
    PriceLevel      VARCHAR(20) COLLATE JET,
    ZJM             VARCHAR(20) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

-- Suppliers; S1 is the mnemonic the pickers show.
CREATE TABLE GYS (
    ID              INTEGER NOT NULL,
    BH              VARCHAR(12) COLLATE JET,
    MC              VARCHAR(20) COLLATE JET,
    QC              VARCHAR(40) COLLATE JET,
    DQID            INTEGER DEFAULT 0,
    LXR             VARCHAR(16) COLLATE JET,
    DH              VARCHAR(20) COLLATE JET,
    CZ              VARCHAR(20) COLLATE JET,
    DZ              VARCHAR(40) COLLATE JET,
    YB              VARCHAR(6) COLLATE JET,
    WZ              VARCHAR(40) COLLATE JET,
    DY              VARCHAR(40) COLLATE JET,
    KHYH            VARCHAR(30) COLLATE JET,
    YHZH            VARCHAR(20) COLLATE JET,
    NSH             VARCHAR(20) COLLATE JET,
    QCJE            FLOAT DEFAULT 0,
    YXJE            FLOAT DEFAULT 0,
    QMJE            FLOAT DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    ITMP            INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    ZJM             VARCHAR(20) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE ZH (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(20) COLLATE JET,
    YHL             BOOLEAN NOT NULL DEFAULT 0,
    KHYH            VARCHAR(40) COLLATE JET,
    YHZH            VARCHAR(20) COLLATE JET,
    QCJE            FLOAT DEFAULT 0,
    QMJE            FLOAT DEFAULT 0,
    ITMP            INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE SFKFS (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(16) COLLATE JET,
    ZHID            INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE SRZCLB (
    ID              INTEGER NOT NULL,
    BH              VARCHAR(6) COLLATE JET,
    MC              VARCHAR(20) COLLATE JET,
    SRL             BOOLEAN NOT NULL DEFAULT 0,
    BZ              VARCHAR(32) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE QTKCBDLX (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(20) COLLATE JET,
    RKL             BOOLEAN NOT NULL DEFAULT 0,
    THBZ            BOOLEAN NOT NULL DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE YHCKQK (
    ID              INTEGER NOT NULL,
    RQ              DATE TEXT,
    JSR             VARCHAR(8) COLLATE JET,
    ZCZHID          INTEGER DEFAULT 0,
    ZRZHID          INTEGER DEFAULT 0,
    PH              VARCHAR(20) COLLATE JET,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE YGLB (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(32) COLLATE JET,
    UNIQUE (ID)
);

-- Employees; S1 is the mnemonic the pickers show, JSZC the technical title of the card.
CREATE TABLE YG (
    ID              INTEGER NOT NULL,
    BH              VARCHAR(10) COLLATE JET,
    XM              VARCHAR(20) COLLATE JET,
    ZJM             VARCHAR(20) COLLATE JET,
    XB              VARCHAR(2) COLLATE JET,
    BMID            INTEGER DEFAULT 0,
    YGLBID          INTEGER DEFAULT 0,
    ZW              VARCHAR(20) COLLATE JET,
    CSRQ            DATE TEXT,
    XL              VARCHAR(10) COLLATE JET,
    XLLB            VARCHAR(20) COLLATE JET,
    XUEXIAO         VARCHAR(50) COLLATE JET,
    ZUANYE          VARCHAR(30) COLLATE JET,
    BYRQ            DATETIME TEXT,
    MZ              VARCHAR(20) COLLATE JET,
    JG              VARCHAR(20) COLLATE JET,
    ZZ              VARCHAR(40) COLLATE JET,
    SFZCODE         VARCHAR(50) COLLATE JET,
    ZZMM            VARCHAR(20) COLLATE JET,
    LAIYUAN         VARCHAR(20) COLLATE JET,
    RZRQ            DATE TEXT,
    ZZRQ            DATETIME TEXT,
    QDRQ            DATETIME TEXT,
    HTDQSJ          DATETIME TEXT,
    GZKH            VARCHAR(30) COLLATE JET,
    JBGZ            FLOAT DEFAULT 0,
    LXDH            VARCHAR(50) COLLATE JET,
    PYXS            VARCHAR(20) COLLATE JET,
    MOVEPHONE       VARCHAR(50) COLLATE JET,
    GJJ             VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    YBH             VARCHAR(50) COLLATE JET,
    SBH             VARCHAR(50) COLLATE JET,
    DAH             VARCHAR(50) COLLATE JET,
    DWGL            INTEGER DEFAULT 0,
    GL              INTEGER DEFAULT 0,
    HF              BOOLEAN NOT NULL DEFAULT 0,
    YWYBZ           BOOLEAN NOT NULL DEFAULT 0,
    LZ              BOOLEAN NOT NULL DEFAULT 0,
    LZRQ            DATETIME TEXT,
    LZLX            VARCHAR(20) COLLATE JET,
    LZYY            VARCHAR(100) COLLATE JET,
    CB              BOOLEAN NOT NULL DEFAULT 0,
    GRJL            LONGTEXT COLLATE JET,
    BZ              VARCHAR(100) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    BP              VARCHAR(15) COLLATE JET,
    DH              VARCHAR(20) COLLATE JET,
    YB              VARCHAR(6) COLLATE JET,
    JSFF            INTEGER DEFAULT 0,
    DACODE          VARCHAR(50) COLLATE JET,
    HTQX            VARCHAR(20) COLLATE JET,
    YGIMAGE         BLOB,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    F3              INTEGER DEFAULT 0,
    F4              INTEGER DEFAULT 0,
    F5              INTEGER DEFAULT 0,
    F6              INTEGER DEFAULT 0,
    V1              VARCHAR(50) COLLATE JET,
    V2              VARCHAR(50) COLLATE JET,
    V3              VARCHAR(50) COLLATE JET,
    V4              VARCHAR(50) COLLATE JET,
    V5              VARCHAR(50) COLLATE JET,
    JSZC            VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);
CREATE INDEX YG_BH ON YG (BH);

CREATE TABLE Yg_Pict (
    ID              INTEGER NOT NULL,
    YGID            INTEGER DEFAULT 0,
    Ext             VARCHAR(20) COLLATE JET,
    pict            BLOB,
    V1              VARCHAR(40) COLLATE JET,
    V2              VARCHAR(20) COLLATE JET,
    V3              VARCHAR(50) COLLATE JET,
    V4              VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

-- Workshops.
CREATE TABLE Cj (
    ID              INTEGER NOT NULL,
    BH              VARCHAR(20) COLLATE JET,
    MC              VARCHAR(50) COLLATE JET,
    BMID            INTEGER DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

-- Members. The level's name and discount come from VipLevel.
CREATE TABLE VIP (
    id              INTEGER NOT NULL,
    VIPCardID       VARCHAR(30) COLLATE JET,
    VIPName         VARCHAR(50) COLLATE JET,
    VipLevelID      INTEGER DEFAULT 0,
    KHID            INTEGER DEFAULT 0,
    DH              VARCHAR(20) COLLATE JET,
    FKRQ            DATE TEXT,
    YXRQ            DATE TEXT,
    JF              FLOAT DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (id)
);

CREATE TABLE VipLevel (
    ID              INTEGER NOT NULL,
    LevelName       VARCHAR(50) COLLATE JET,
    ZK              FLOAT DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE VipSet (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    JE              FLOAT DEFAULT 0,    -- amount per point
    JF              FLOAT DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

------------------------------------------------------------------------------------------------
-- Stock ledger
------------------------------------------------------------------------------------------------

CREATE TABLE Inv_ItemList (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    RQ              DATE TEXT,
    BillType        VARCHAR(255) COLLATE JET,
    Flag            INTEGER DEFAULT 0,
    DJBH            VARCHAR(255) COLLATE JET,
    HPID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    CBDJ            FLOAT DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    CustVendID      INTEGER DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    F1              INTEGER DEFAULT 0,
    YGID            INTEGER DEFAULT 0,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    RefSL           FLOAT DEFAULT 0
);
-- Covers the stock reports' sums, which then never read the table itself.
CREATE INDEX Inv_ItemList_Sums ON Inv_ItemList (HPID, CKID, RQ, Flag, SL, DJ, CBDJ, NZK, NSL);
-- Covers the purchase and sales rows of a period for the price and structure analyses.
CREATE INDEX Inv_ItemList_Kind ON Inv_ItemList (BillType, RQ, HPID, DJ, SL, NZK, NSL, CKID, YGID, CustVendID, SX1, SX2, SX3, SX4, SX5, SX6);
CREATE INDEX Inv_ItemList_DJBH ON Inv_ItemList (DJBH);

------------------------------------------------------------------------------------------------
-- Purchasing
------------------------------------------------------------------------------------------------

CREATE TABLE CGSQZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATETIME TEXT,
    GYSID           INTEGER DEFAULT 0,
    YWY             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

-- Requisition lines: located by ZBID and HH; no RECID and no SX6.
CREATE TABLE CGSQ (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATETIME TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

CREATE TABLE CGDDZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    GYSID           INTEGER DEFAULT 0,
    JHRQ            DATE TEXT,
    JHDD            VARCHAR(40) COLLATE JET,
    YWY             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE CGDD (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

CREATE TABLE CGSHZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    GYSID           INTEGER DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    FPLX            INTEGER DEFAULT 0,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    PH              VARCHAR(20) COLLATE JET,
    FKQX            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(20) COLLATE JET,
    CGLX            INTEGER DEFAULT 0,
    XFJE            FLOAT DEFAULT 0,
    YFJE            FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    ZK              FLOAT DEFAULT 0,
    ZKJE            FLOAT DEFAULT 0,
    YWY             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    SHDH            VARCHAR(50) COLLATE JET,
    QGDH            VARCHAR(50) COLLATE JET,
    JSFS            VARCHAR(50) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE CGSH (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    DDID            INTEGER DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    SHDH            VARCHAR(50) COLLATE JET,
    QGDH            VARCHAR(50) COLLATE JET,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    BathNo          VARCHAR(30) COLLATE JET,
    UNIQUE (RECID)
);

CREATE TABLE CGTHZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    GYSID           INTEGER DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    THLX            INTEGER DEFAULT 0,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    PH              VARCHAR(20) COLLATE JET,
    YWY             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    XFJE            FLOAT DEFAULT 0,
    YFJE            FLOAT DEFAULT 0,
    ZKJE            FLOAT DEFAULT 0,
    ZK              FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(50) COLLATE JET,
    AuditName       VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE CGTH (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(50) COLLATE JET,
    BathNo          VARCHAR(30) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

CREATE TABLE CGFKZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    GYSID           INTEGER DEFAULT 0,
    FKLX            INTEGER DEFAULT 0,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    PH              VARCHAR(20) COLLATE JET,
    SYJY            BOOLEAN NOT NULL DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    JEA             FLOAT DEFAULT 0,
    JEB             FLOAT DEFAULT 0,
    FKJE            FLOAT DEFAULT 0,
    YFJE            FLOAT DEFAULT 0,
    ZKJE            FLOAT DEFAULT 0,
    ZK              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE CGFK (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATETIME TEXT,
    DDID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    YFJE            FLOAT DEFAULT 0,
    FKJE            FLOAT DEFAULT 0,
    SRCBillNo       VARCHAR(255) COLLATE JET,
    SRCRQ           DATETIME TEXT,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);
CREATE INDEX CGFK_DDID ON CGFK (DDID);

------------------------------------------------------------------------------------------------
-- Sales
------------------------------------------------------------------------------------------------

CREATE TABLE XSDDZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    JHRQ            DATE TEXT,
    JHDD            VARCHAR(40) COLLATE JET,
    KHID            INTEGER DEFAULT 0,
    YWY             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE XSDD (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

-- The customer's PriceLevel is joined by the queries, not stored here.
CREATE TABLE XSKDZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    KHID            INTEGER DEFAULT 0,
    XSLX            INTEGER DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    FPLX            INTEGER DEFAULT 0,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    PH              VARCHAR(20) COLLATE JET,
    SKQX            INTEGER DEFAULT 0,
    YWY             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JHDD            VARCHAR(40) COLLATE JET,
    JE              FLOAT DEFAULT 0,
    XSJE            FLOAT DEFAULT 0,
    YSJE            FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    ZK              FLOAT DEFAULT 0,
    ZKJE            FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE XSKD (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    CBDJ            FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    DDID            INTEGER DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(50) COLLATE JET,
    BathNo          VARCHAR(30) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);
CREATE INDEX XSKD_DDID ON XSKD (DDID);

CREATE TABLE XSTHZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    KHID            INTEGER DEFAULT 0,
    THLX            INTEGER DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    PH              VARCHAR(20) COLLATE JET,
    YWY             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    XSJE            FLOAT DEFAULT 0,
    YSJE            FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    ZK              FLOAT DEFAULT 0,
    ZKJE            FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE XSTH (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    CBDJ            FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(50) COLLATE JET,
    BathNo          VARCHAR(30) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

CREATE TABLE XSSKZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    KHID            INTEGER DEFAULT 0,
    FKLX            INTEGER DEFAULT 0,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    PH              VARCHAR(20) COLLATE JET,
    SYJY            BOOLEAN NOT NULL DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    JEA             FLOAT DEFAULT 0,
    JEB             FLOAT DEFAULT 0,
    FKJE            FLOAT DEFAULT 0,
    YFJE            FLOAT DEFAULT 0,
    ZKJE            FLOAT DEFAULT 0,
    ZK              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE XSSK (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATETIME TEXT,
    DDID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    YSJE            FLOAT DEFAULT 0,
    FKJE            FLOAT DEFAULT 0,
    SRCBillNo       VARCHAR(255) COLLATE JET,
    SRCRQ           DATETIME TEXT,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);
CREATE INDEX XSSK_DDID ON XSSK (DDID);

-- Retail sale. Posted as XS (KHID, CKID, XSLX, YGID from the header); the customer's price level,
-- the member's name and the auditor are joined by the queries.
CREATE TABLE LSKDZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    KHID            INTEGER DEFAULT 0,
    VIPID           INTEGER DEFAULT 0,
    XSLX            INTEGER DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    YWY             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    XSJE            FLOAT DEFAULT 0,
    ZLJE            FLOAT DEFAULT 0,    -- change given back
    NZK             FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE LSKD (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    CBDJ            FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    NZK             FLOAT DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(50) COLLATE JET,
    BathNo          VARCHAR(30) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

------------------------------------------------------------------------------------------------
-- Requisitions, stock documents
------------------------------------------------------------------------------------------------

CREATE TABLE LLZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    AuditName       VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE LL (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    UNIQUE (RECID)
);

-- The return has no AuditName.
CREATE TABLE TLZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    JSR             VARCHAR(8) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE TL (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

CREATE TABLE CKDBZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    DCCID           INTEGER DEFAULT 0,
    DRCID           INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    DBTYPE          VARCHAR(255) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    AuditName       VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE CKDB (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    DCCID           INTEGER DEFAULT 0,
    DRCID           INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

CREATE TABLE KCPDZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    AuditName       VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE KCPD (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    KCSL            FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

CREATE TABLE QTKCBDZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    QTKCBDLXID      INTEGER DEFAULT 0,
    CRLX            INTEGER DEFAULT 0,
    XGXX            VARCHAR(255) COLLATE JET,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    YGID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE QTKCBD (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    CRLX            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    THSL            FLOAT DEFAULT 0,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

CREATE TABLE CPJCZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    PH              VARCHAR(20) COLLATE JET,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE CPJC (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

-- Assembly (HPZZ) and disassembly (HPCF): the header names the product, the lines its parts.
-- The posting reads BillType and the attributes without a table, so they live on one side only.
CREATE TABLE CKZZZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    BillType        VARCHAR(20) COLLATE JET,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE CKZZ (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

-- Stock price adjustment.
CREATE TABLE CHTJZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE CHTJ (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    CKID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    YDJ             FLOAT DEFAULT 0,    -- price before the adjustment
    DJ              FLOAT DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

-- Delivery history lines.
CREATE TABLE THGC (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    DDID            INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    UNIQUE (ZBID, HH)
);

------------------------------------------------------------------------------------------------
-- Cash documents
------------------------------------------------------------------------------------------------

CREATE TABLE FYKZZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    PH              VARCHAR(255) COLLATE JET,
    JSR             VARCHAR(8) COLLATE JET,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(100) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    YGID            INTEGER DEFAULT 0,
    GYSID           INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    AuditName       VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE FYKZ (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    SRZCLBID        INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    ZY              VARCHAR(100) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    DJBH            VARCHAR(20) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

CREATE TABLE QTSRZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    SFKFSID         SMALLINT DEFAULT 0,
    ZHID            SMALLINT DEFAULT 0,
    PH              VARCHAR(255) COLLATE JET,
    JSR             VARCHAR(8) COLLATE JET,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(100) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    YGID            INTEGER DEFAULT 0,
    KHID            INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    AuditName       VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE QTSR (
    RECID           VARCHAR(25) COLLATE JET NOT NULL,
    ZBID            INTEGER DEFAULT 0,
    HH              INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    SRZCLBID        INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    ZY              VARCHAR(100) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (RECID)
);

------------------------------------------------------------------------------------------------
-- Production (plans, bills of materials, orders, outsourcing). Headers carry what the reference
-- pickers read (ID, DJBH, RQ, JE, JSR, uFlag); lines carry ZBID, HH, HPID, SL, DJ, DJBH, SRCNO, SRCSEQ.
------------------------------------------------------------------------------------------------

CREATE TABLE SC_SCJHZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    JHRQ            DATE TEXT,
    JE              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE SC_SCJH (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    JHRQ            DATE TEXT,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

CREATE TABLE SC_WLXQJHZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    JE              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE SC_WLXQJH (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    XQRQ            DATE TEXT,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

CREATE TABLE SC_CGJHZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    GYSID           INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE SC_CGJH (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    JHRQ            DATE TEXT,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

-- Bill of materials: the header names the product, the lines its parts.
CREATE TABLE SC_BOMZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE SC_BOM (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    SHL             FLOAT DEFAULT 0,    -- loss rate
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

CREATE TABLE SC_ProduceOrderZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    CJID            INTEGER DEFAULT 0,
    JHRQ            DATE TEXT,
    JE              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE SC_ProduceOrder (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    JHRQ            DATE TEXT,
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

-- Outsourced processing; the supplier's name is joined as GYSMC.
CREATE TABLE SC_WtjgZB (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    GYSID           INTEGER DEFAULT 0,
    CKID            INTEGER DEFAULT 0,
    JHRQ            DATE TEXT,
    JE              FLOAT DEFAULT 0,
    JSR             VARCHAR(20) COLLATE JET,
    YGID            INTEGER DEFAULT 0,
    BZ              VARCHAR(40) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    AuditName       VARCHAR(50) COLLATE JET,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    BillType        VARCHAR(20) COLLATE JET,
    SrcBillNo       VARCHAR(20) COLLATE JET,
    ManualBillNo    VARCHAR(20) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE SC_Wtjg (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    RQ              DATE TEXT,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    JGF             FLOAT DEFAULT 0,    -- processing fee per unit
    DJBH            VARCHAR(20) COLLATE JET,
    refSL           FLOAT DEFAULT 0,
    SRCNO           VARCHAR(20) COLLATE JET,
    SRCSEQ          INTEGER DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    SX1             VARCHAR(50) COLLATE JET,
    SX2             VARCHAR(50) COLLATE JET,
    SX3             VARCHAR(50) COLLATE JET,
    SX4             FLOAT DEFAULT 0,
    SX5             FLOAT DEFAULT 0,
    SX6             FLOAT DEFAULT 0,
    UNIQUE (ZBID, HH)
);

------------------------------------------------------------------------------------------------
-- Payroll
------------------------------------------------------------------------------------------------

CREATE TABLE Gz_GZong (
    ID              INTEGER NOT NULL,
    F_Name          VARCHAR(50) COLLATE JET,
    F1              INTEGER DEFAULT 0,
    S1              VARCHAR(50) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE Gz_GXu (
    ID              INTEGER NOT NULL,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Dw            VARCHAR(255) COLLATE JET,
    F_GzID          INTEGER DEFAULT 0,
    F1              INTEGER DEFAULT 0,
    S1              VARCHAR(255) COLLATE JET,
    F_Dj            CURRENCY REAL DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE Gz_GongZ (
    ID              INTEGER NOT NULL,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Dw            VARCHAR(255) COLLATE JET,
    F_GzID          INTEGER DEFAULT 0,
    F1              INTEGER DEFAULT 0,
    S1              VARCHAR(255) COLLATE JET,
    F_Dj            CURRENCY REAL DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE Gz_JJGZ (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_GxID          INTEGER DEFAULT 0,
    F_DJ            FLOAT DEFAULT 0,
    F_SL            FLOAT DEFAULT 0,
    F_JBGZ          FLOAT DEFAULT 0,
    F_Memo          LONGTEXT COLLATE JET,
    S1              VARCHAR(255) COLLATE JET,
    S2              VARCHAR(255) COLLATE JET,
    F1              INTEGER DEFAULT 0,
    F2              INTEGER DEFAULT 0,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Gz_JSGZ (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_GxID          INTEGER DEFAULT 0,
    F_DJ            FLOAT DEFAULT 0,
    F_SL            FLOAT DEFAULT 0,
    F_JBGZ          FLOAT DEFAULT 0,
    F_Memo          LONGTEXT COLLATE JET,
    S1              VARCHAR(255) COLLATE JET,
    S2              VARCHAR(255) COLLATE JET,
    F1              INTEGER DEFAULT 0,
    F2              INTEGER DEFAULT 0,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

-- Wage items.
CREATE TABLE Gz_Item (
    ID              INTEGER NOT NULL,
    XH              INTEGER DEFAULT 0,
    MC              VARCHAR(50) COLLATE JET,
    FieldName       VARCHAR(50) COLLATE JET,
    LX              INTEGER DEFAULT 0,  -- 1 addition, 2 deduction
    GS              VARCHAR(255) COLLATE JET,   -- formula
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    UNIQUE (ID)
);

-- Monthly wage sheets; the employee's code, name and department are joined by the queries.
CREATE TABLE Gz_MonthZb (
    ID              INTEGER NOT NULL,
    NY              VARCHAR(7) COLLATE JET,     -- YYYY-MM
    RQ              DATE TEXT,
    BZ              VARCHAR(255) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE Gz_Month (
    ZBID            INTEGER NOT NULL,
    YGID            INTEGER NOT NULL,
    JBGZ            FLOAT DEFAULT 0,
    JJGZ            FLOAT DEFAULT 0,
    JSGZ            FLOAT DEFAULT 0,
    JBF             FLOAT DEFAULT 0,
    JJ              FLOAT DEFAULT 0,
    BT              FLOAT DEFAULT 0,
    KK              FLOAT DEFAULT 0,
    YFGZ            FLOAT DEFAULT 0,
    GRSDS           FLOAT DEFAULT 0,
    SFGZ            FLOAT DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ZBID, YGID)
);

------------------------------------------------------------------------------------------------
-- Personnel and office records (dates carry the time of day)
------------------------------------------------------------------------------------------------

CREATE TABLE Rs_Work (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_code          VARCHAR(50) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_dept          VARCHAR(50) COLLATE JET,
    RQ              DATETIME TEXT,
    F_Education     LONGTEXT COLLATE JET,
    F_Work          LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE Rs_Contract (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_code          VARCHAR(50) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_dept          VARCHAR(50) COLLATE JET,
    F_HTcode        VARCHAR(50) COLLATE JET,
    F_HTname        VARCHAR(50) COLLATE JET,
    F_HTtype        VARCHAR(50) COLLATE JET,
    F_beginDate     DATETIME TEXT,
    F_endDate       DATETIME TEXT,
    F_YFamount      VARCHAR(50) COLLATE JET,
    F_Memo1         LONGTEXT COLLATE JET,
    F_HTstatus      VARCHAR(50) COLLATE JET,
    F_FilePath      VARCHAR(255) COLLATE JET,
    F_PZemp         VARCHAR(50) COLLATE JET,
    F_Memo2         LONGTEXT COLLATE JET,
    F_useFlag       BOOLEAN NOT NULL DEFAULT 0,
    F_editDate      DATETIME TEXT,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Rs_PX (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_Code          VARCHAR(50) COLLATE JET,
    F_fromDate      DATETIME TEXT,
    F_toDate        DATETIME TEXT,
    F_address       VARCHAR(255) COLLATE JET,
    F_kecheng       VARCHAR(255) COLLATE JET,
    F_zhengshu      VARCHAR(50) COLLATE JET,
    F_mem           LONGTEXT COLLATE JET,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Dept          VARCHAR(255) COLLATE JET,
    F_pxname        VARCHAR(100) COLLATE JET,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Rs_KH (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_code          VARCHAR(50) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_dept          VARCHAR(50) COLLATE JET,
    F_KHtype        VARCHAR(50) COLLATE JET,
    F_KHqixian      VARCHAR(50) COLLATE JET,
    F_KHtime        VARCHAR(255) COLLATE JET,
    F_KHcj          INTEGER DEFAULT 0,
    F_KHdj          VARCHAR(50) COLLATE JET,
    F_Memo1         LONGTEXT COLLATE JET,
    F_PJemp         VARCHAR(50) COLLATE JET,
    F_Memo2         LONGTEXT COLLATE JET,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Rs_DD (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_code          VARCHAR(50) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_OLDdept       VARCHAR(50) COLLATE JET,
    F_OLDduty       VARCHAR(50) COLLATE JET,
    F_OLDdaCode     VARCHAR(50) COLLATE JET,
    F_NewDept       VARCHAR(50) COLLATE JET,
    F_NewDuty       VARCHAR(50) COLLATE JET,
    F_DAcode        VARCHAR(50) COLLATE JET,
    F_Memo1         LONGTEXT COLLATE JET,
    F_PZemp         VARCHAR(50) COLLATE JET,
    F_Memo2         LONGTEXT COLLATE JET,
    F_editDate      DATETIME TEXT,
    F_useFlag       BOOLEAN NOT NULL DEFAULT 0,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Rs_JC (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_code          VARCHAR(50) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_Xm            VARCHAR(50) COLLATE JET,
    F_Lx            VARCHAR(50) COLLATE JET,
    F_CXdate        DATETIME TEXT,
    F_Memo1         LONGTEXT COLLATE JET,
    F_PZemp         VARCHAR(50) COLLATE JET,
    F_Memo2         LONGTEXT COLLATE JET,
    F_Memo3         LONGTEXT COLLATE JET,
    F_dept          VARCHAR(50) COLLATE JET,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Rs_TX (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_code          VARCHAR(50) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_dept          VARCHAR(255) COLLATE JET,
    F_reason        LONGTEXT COLLATE JET,
    F_beginPrice    FLOAT DEFAULT 0,
    F_endPrice      FLOAT DEFAULT 0,
    F_memo1         LONGTEXT COLLATE JET,
    F_PZemp         VARCHAR(50) COLLATE JET,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Rs_ZJ (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_code          VARCHAR(50) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_dept          VARCHAR(255) COLLATE JET,
    F_TXdate        DATETIME TEXT,
    F_shuoming      VARCHAR(50) COLLATE JET,
    F_dqdate        DATETIME TEXT,
    F_dir           VARCHAR(50) COLLATE JET,
    F_mem           LONGTEXT COLLATE JET,
    RQ              DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Oa_Leave (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_Code          VARCHAR(50) COLLATE JET,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Type          VARCHAR(50) COLLATE JET,
    F_Dept          VARCHAR(50) COLLATE JET,
    F_ApplyDate     DATETIME TEXT,
    F_YearMonth     VARCHAR(50) COLLATE JET,
    F_StartDate     DATETIME TEXT,
    F_EndDate       DATETIME TEXT,
    F_Hours         VARCHAR(50) COLLATE JET,
    F_Sender1       VARCHAR(50) COLLATE JET,
    F_Sender2       VARCHAR(50) COLLATE JET,
    F_Memo          LONGTEXT COLLATE JET,
    F_BillDate      DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Oa_Overtime (
    ID              INTEGER NOT NULL,
    F_empID         INTEGER DEFAULT 0,
    F_Code          VARCHAR(50) COLLATE JET,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Thing         VARCHAR(50) COLLATE JET,
    F_Dept          VARCHAR(50) COLLATE JET,
    F_ApplyDate     DATETIME TEXT,
    F_YearMonth     VARCHAR(50) COLLATE JET,
    F_StartDate     DATETIME TEXT,
    F_EndDate       DATETIME TEXT,
    F_Hours         VARCHAR(50) COLLATE JET,
    F_Type          VARCHAR(50) COLLATE JET,
    F_Sender1       VARCHAR(50) COLLATE JET,
    F_Sender2       VARCHAR(50) COLLATE JET,
    F_Memo          LONGTEXT COLLATE JET,
    F_BillDate      DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Oa_House (
    ID              INTEGER NOT NULL,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Type          VARCHAR(50) COLLATE JET,
    F_Tel           VARCHAR(50) COLLATE JET,
    F_Admin         VARCHAR(50) COLLATE JET,
    F_People        VARCHAR(255) COLLATE JET,
    F_Thing         VARCHAR(50) COLLATE JET,
    F_Memo          LONGTEXT COLLATE JET,
    F_BillDate      DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Oa_Keys (
    ID              INTEGER NOT NULL,
    F_Name          VARCHAR(50) COLLATE JET,
    F_BorrowMan     VARCHAR(50) COLLATE JET,
    F_BorrowDate    DATETIME TEXT,
    F_UnReturn      VARCHAR(50) COLLATE JET,
    F_Memo          LONGTEXT COLLATE JET,
    F_BillDate      DATETIME TEXT,
    F_ReturnDate    DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Oa_Pass (
    ID              INTEGER NOT NULL,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Inc           VARCHAR(50) COLLATE JET,
    F_Passer        VARCHAR(50) COLLATE JET,
    F_Tel           VARCHAR(50) COLLATE JET,
    F_PassDate      DATETIME TEXT,
    F_YearMonth     VARCHAR(50) COLLATE JET,
    F_Passer1       VARCHAR(50) COLLATE JET,
    F_Thing         VARCHAR(50) COLLATE JET,
    F_Config        VARCHAR(50) COLLATE JET,
    F_Unit          VARCHAR(50) COLLATE JET,
    F_Number        VARCHAR(50) COLLATE JET,
    F_Memo          LONGTEXT COLLATE JET,
    F_BillDate      DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Oa_Visit (
    ID              INTEGER NOT NULL,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Inc           VARCHAR(50) COLLATE JET,
    F_Visitor       VARCHAR(50) COLLATE JET,
    F_Tel           VARCHAR(50) COLLATE JET,
    F_VisitDate     DATETIME TEXT,
    F_YearMonth     VARCHAR(50) COLLATE JET,
    F_Interviewee   VARCHAR(50) COLLATE JET,
    F_Memo          LONGTEXT COLLATE JET,
    F_BillDate      DATETIME TEXT,
    UNIQUE (ID)
);

CREATE TABLE Oa_Linkman (
    ID              INTEGER NOT NULL,
    F_Inc           VARCHAR(50) COLLATE JET,
    F_Type          VARCHAR(50) COLLATE JET,
    F_Name          VARCHAR(50) COLLATE JET,
    F_Sex           VARCHAR(50) COLLATE JET,
    F_Tel           VARCHAR(50) COLLATE JET,
    F_Handset       VARCHAR(50) COLLATE JET,
    F_Email         VARCHAR(50) COLLATE JET,
    F_Fax           VARCHAR(50) COLLATE JET,
    F_QQ            VARCHAR(50) COLLATE JET,
    F_MSN           VARCHAR(50) COLLATE JET,
    F_Post          VARCHAR(50) COLLATE JET,
    F_Duty          VARCHAR(50) COLLATE JET,
    F_Address       VARCHAR(50) COLLATE JET,
    F_Memo          LONGTEXT COLLATE JET,
    F_BillDate      DATETIME TEXT,
    UNIQUE (ID)
);

------------------------------------------------------------------------------------------------
-- Fixed assets
------------------------------------------------------------------------------------------------

CREATE TABLE zc_ItemType (
    id              INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    ParentCode      INTEGER DEFAULT 0,
    ZJNX            INTEGER DEFAULT 0,  -- years of depreciation
    ZT              BOOLEAN NOT NULL DEFAULT 0,
    UNIQUE (id)
);

CREATE TABLE zc_item (
    ID              INTEGER NOT NULL,
    BH              VARCHAR(20) COLLATE JET,
    MC              VARCHAR(50) COLLATE JET,
    GG              VARCHAR(50) COLLATE JET,
    TypeID          INTEGER DEFAULT 0,
    ItemType        VARCHAR(50) COLLATE JET,
    DW              VARCHAR(10) COLLATE JET,
    SL              FLOAT DEFAULT 0,
    YZ              FLOAT DEFAULT 0,    -- original value
    GZRQ            DATE TEXT,
    BMID            INTEGER DEFAULT 0,
    SYR             VARCHAR(20) COLLATE JET,
    CFDD            VARCHAR(50) COLLATE JET,
    YT              VARCHAR(50) COLLATE JET,    -- use
    QY              VARCHAR(50) COLLATE JET,    -- area
    ZT              INTEGER DEFAULT 0,  -- 0 in use, 1 lent, 2 under repair, 9 cleared
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE zc_ProjectPlanning_1 (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    RQ              DATE TEXT,
    BMID            INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE zc_bg (
    BillNo          INTEGER PRIMARY KEY AUTOINCREMENT,
    RQ              DATE TEXT,
    ItemID          INTEGER DEFAULT 0,
    BGXM            VARCHAR(50) COLLATE JET,    -- item changed
    OldValue        VARCHAR(255) COLLATE JET,
    NewValue        VARCHAR(255) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET
);

CREATE TABLE zc_jc (
    BillNo          INTEGER PRIMARY KEY AUTOINCREMENT,
    RQ              DATE TEXT,
    ItemID          INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    JCR             VARCHAR(20) COLLATE JET,    -- borrower
    BMID            INTEGER DEFAULT 0,
    YHRQ            DATE TEXT,                  -- due back
    JSR             VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET
);

CREATE TABLE zc_gh (
    BillNo          INTEGER PRIMARY KEY AUTOINCREMENT,
    RQ              DATE TEXT,
    ItemID          INTEGER DEFAULT 0,
    JCBillNo        INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    GHR             VARCHAR(20) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET
);

CREATE TABLE zc_wx (
    BillNo          INTEGER PRIMARY KEY AUTOINCREMENT,
    RQ              DATE TEXT,
    ItemID          INTEGER DEFAULT 0,
    WXDW            VARCHAR(50) COLLATE JET,    -- repairer
    JE              FLOAT DEFAULT 0,
    WCRQ            DATE TEXT,
    JSR             VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET
);

CREATE TABLE zc_zy (
    BillNo          INTEGER PRIMARY KEY AUTOINCREMENT,
    RQ              DATE TEXT,
    ItemID          INTEGER DEFAULT 0,
    OldBMID         INTEGER DEFAULT 0,
    NewBMID         INTEGER DEFAULT 0,
    OldCFDD         VARCHAR(50) COLLATE JET,
    NewCFDD         VARCHAR(50) COLLATE JET,
    JSR             VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET
);

CREATE TABLE zc_ql (
    BillNO          INTEGER PRIMARY KEY AUTOINCREMENT,
    RQ              DATE TEXT,
    ItemID          INTEGER DEFAULT 0,
    QLYY            VARCHAR(100) COLLATE JET,   -- reason
    CZJE            FLOAT DEFAULT 0,            -- proceeds
    JSR             VARCHAR(20) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET
);

------------------------------------------------------------------------------------------------
-- Property management
------------------------------------------------------------------------------------------------

CREATE TABLE Wy_xiaoqu (
    ID              INTEGER NOT NULL,
    F_code          VARCHAR(20) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_address       VARCHAR(100) COLLATE JET,
    F_area          FLOAT DEFAULT 0,
    F_memo          LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE Wy_ClientRoom (
    ID              INTEGER NOT NULL,
    F_xqID          INTEGER DEFAULT 0,
    F_fjcode        VARCHAR(20) COLLATE JET,
    F_cltName       VARCHAR(50) COLLATE JET,
    F_chenshu       VARCHAR(20) COLLATE JET,
    F_danyuan       VARCHAR(20) COLLATE JET,
    F_buildarea     FLOAT DEFAULT 0,
    F_usearea       FLOAT DEFAULT 0,
    F_tel           VARCHAR(50) COLLATE JET,
    F_inDate        DATE TEXT,
    F_memo          LONGTEXT COLLATE JET,
    UNIQUE (ID)
);
CREATE INDEX Wy_ClientRoom_fjcode ON Wy_ClientRoom (F_fjcode);

CREATE TABLE Wy_ZHTS (
    ID              INTEGER NOT NULL,
    F_fjcode        VARCHAR(20) COLLATE JET,
    F_tsr           VARCHAR(50) COLLATE JET,    -- complainant
    F_tsDate        DATE TEXT,
    F_content       LONGTEXT COLLATE JET,
    F_clr           VARCHAR(50) COLLATE JET,
    F_clDate        DATE TEXT,
    F_result        LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE Wy_CarPos (
    ID              INTEGER NOT NULL,
    F_code          VARCHAR(20) COLLATE JET,
    F_place         VARCHAR(50) COLLATE JET,
    F_area          FLOAT DEFAULT 0,
    F_price         FLOAT DEFAULT 0,
    F_state         VARCHAR(20) COLLATE JET,
    F_memo          LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE Wy_CltCarPos (
    ID              INTEGER NOT NULL,
    F_fjcode        VARCHAR(20) COLLATE JET,
    F_carPosID      INTEGER DEFAULT 0,
    F_carNo         VARCHAR(20) COLLATE JET,
    F_beginDate     DATE TEXT,
    F_endDate       DATE TEXT,
    F_price         FLOAT DEFAULT 0,
    F_memo          LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE Wy_Goods (
    ID              INTEGER NOT NULL,
    F_code          VARCHAR(20) COLLATE JET,
    F_name          VARCHAR(50) COLLATE JET,
    F_spec          VARCHAR(50) COLLATE JET,
    F_unit          VARCHAR(10) COLLATE JET,
    F_price         FLOAT DEFAULT 0,
    F_memo          LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

-- Fees charged to a room; the room's data are joined by F_fjcode.
CREATE TABLE Wy_CltFyRec (
    ID              INTEGER NOT NULL,
    F_fjcode        VARCHAR(20) COLLATE JET,
    F_projectID     INTEGER DEFAULT 0,
    F_Year          VARCHAR(4) COLLATE JET,
    F_Month         VARCHAR(2) COLLATE JET,
    F_amount        FLOAT DEFAULT 0,
    F_price         FLOAT DEFAULT 0,
    F_money         FLOAT DEFAULT 0,
    F_EditDate      DATE TEXT,
    F_memo          LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

-- Payments received for a room.
CREATE TABLE Wy_CltFkRec (
    ID              INTEGER NOT NULL,
    F_fjcode        VARCHAR(20) COLLATE JET,
    F_jkDate        DATE TEXT,
    F_money         FLOAT DEFAULT 0,
    F_jkr           VARCHAR(50) COLLATE JET,
    F_editDate      DATE TEXT,
    F_memo          LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

-- Repair orders of owners (header and materials).
CREATE TABLE Wy_ZHBXzb (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    F_fjcode        VARCHAR(20) COLLATE JET,
    F_bxr           VARCHAR(50) COLLATE JET,
    F_bxDate        DATE TEXT,
    F_content       LONGTEXT COLLATE JET,
    F_wxr           VARCHAR(50) COLLATE JET,
    F_xfDate        DATE TEXT,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE Wy_ZHBX (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    GoodsID         INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    UNIQUE (ZBID, HH)
);

-- Repairs of equipment (header and materials).
CREATE TABLE Wy_SBWXzb (
    ID              INTEGER NOT NULL,
    DJBH            VARCHAR(20) COLLATE JET,
    RQ              DATE TEXT,
    F_sbmc          VARCHAR(50) COLLATE JET,    -- equipment
    F_bxDate        DATE TEXT,
    F_content       LONGTEXT COLLATE JET,
    F_wxr           VARCHAR(50) COLLATE JET,
    F_xfDate        DATE TEXT,
    BZ              VARCHAR(255) COLLATE JET,
    CZY             VARCHAR(8) COLLATE JET,
    uFlag           INTEGER DEFAULT 0,
    UNIQUE (ID)
);

CREATE TABLE Wy_SBWX (
    ZBID            INTEGER NOT NULL,
    HH              INTEGER NOT NULL,
    GoodsID         INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    BZ              VARCHAR(50) COLLATE JET,
    UNIQUE (ZBID, HH)
);

-- Fee items.
CREATE TABLE Wy_Project (
    id              INTEGER NOT NULL,
    F_name          VARCHAR(50) COLLATE JET,
    F_unit          VARCHAR(10) COLLATE JET,
    F_price         FLOAT DEFAULT 0,
    F_memo          VARCHAR(255) COLLATE JET,
    UNIQUE (id)
);

CREATE TABLE Wy_PublicSet (
    F_name          VARCHAR(50) COLLATE JET,
    F_value         VARCHAR(255) COLLATE JET
);

------------------------------------------------------------------------------------------------
-- Catering
------------------------------------------------------------------------------------------------

CREATE TABLE CY_House (
    ID              INTEGER NOT NULL,
    MC              VARCHAR(50) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

-- Tables of a room; the room's name is joined as housemc.
CREATE TABLE CY_HouseTable (
    ID              INTEGER NOT NULL,
    HouseID         INTEGER DEFAULT 0,
    MC              VARCHAR(50) COLLATE JET,
    RS              INTEGER DEFAULT 0,  -- seats
    ZT              INTEGER DEFAULT 0,  -- 0 free, 1 taken, 2 reserved
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

CREATE TABLE CY_KDZB (
    DJBH            VARCHAR(20) COLLATE JET NOT NULL,
    RQ              DATETIME TEXT,
    TableID         INTEGER DEFAULT 0,
    RS              INTEGER DEFAULT 0,
    JE              FLOAT DEFAULT 0,
    SSJE            FLOAT DEFAULT 0,    -- amount received
    JSDW            VARCHAR(50) COLLATE JET,    -- settling unit (CYJSDW)
    ZT              INTEGER DEFAULT 0,
    CZY             VARCHAR(8) COLLATE JET,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (DJBH)
);

-- Order lines; NSL is a factor (1 by default), the amount SL * DJ * NSL is computed.
CREATE TABLE CY_KD (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    DJBH            VARCHAR(20) COLLATE JET,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    RQ              DATETIME TEXT,
    BZ              VARCHAR(50) COLLATE JET
);
CREATE INDEX CY_KD_DJBH ON CY_KD (DJBH);

CREATE TABLE CY_YD (
    ID              INTEGER NOT NULL,
    RQ              DATETIME TEXT,
    YDR             VARCHAR(50) COLLATE JET,    -- guest
    DH              VARCHAR(20) COLLATE JET,
    TableID         INTEGER DEFAULT 0,
    RS              INTEGER DEFAULT 0,
    HPID            INTEGER DEFAULT 0,
    SL              FLOAT DEFAULT 0,
    DJ              FLOAT DEFAULT 0,
    NSL             FLOAT DEFAULT 0,
    ZT              INTEGER DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (ID)
);

-- Settling units.
CREATE TABLE CYJSDW (
    MC              VARCHAR(50) COLLATE JET NOT NULL,
    LXR             VARCHAR(20) COLLATE JET,
    DH              VARCHAR(20) COLLATE JET,
    QCJE            FLOAT DEFAULT 0,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (MC)
);

------------------------------------------------------------------------------------------------
-- Customer relations; the customer's full name is joined as QC.
------------------------------------------------------------------------------------------------

CREATE TABLE Crm_LinkMan (
    id              INTEGER NOT NULL,
    KHID            INTEGER DEFAULT 0,
    XM              VARCHAR(20) COLLATE JET,
    XB              VARCHAR(2) COLLATE JET,
    ZW              VARCHAR(20) COLLATE JET,
    DH              VARCHAR(20) COLLATE JET,
    SJ              VARCHAR(20) COLLATE JET,
    Email           VARCHAR(50) COLLATE JET,
    CSRQ            DATE TEXT,
    BZ              VARCHAR(255) COLLATE JET,
    UNIQUE (id)
);

CREATE TABLE Crm_Custgj (
    id              INTEGER NOT NULL,
    KHID            INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    GJFS            VARCHAR(20) COLLATE JET,    -- way of contact
    LXR             VARCHAR(20) COLLATE JET,
    KHJD            VARCHAR(50) COLLATE JET,    -- customer stage
    GJNR            LONGTEXT COLLATE JET,
    XCRQ            DATE TEXT,                  -- next contact
    YWY             VARCHAR(20) COLLATE JET,
    UNIQUE (id)
);

CREATE TABLE Crm_CustVisit (
    id              INTEGER NOT NULL,
    KHID            INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    LXR             VARCHAR(20) COLLATE JET,
    HFNR            LONGTEXT COLLATE JET,
    HFJG            VARCHAR(50) COLLATE JET,    -- result
    YWY             VARCHAR(20) COLLATE JET,
    UNIQUE (id)
);

CREATE TABLE Crm_HeTong (
    id              INTEGER NOT NULL,
    KHID            INTEGER DEFAULT 0,
    HTBH            VARCHAR(30) COLLATE JET,
    HTMC            VARCHAR(50) COLLATE JET,
    HTLX            VARCHAR(50) COLLATE JET,
    HTZT            VARCHAR(50) COLLATE JET,
    QDRQ            DATE TEXT,
    KSRQ            DATE TEXT,
    JSRQ            DATE TEXT,
    JE              FLOAT DEFAULT 0,
    YWY             VARCHAR(20) COLLATE JET,
    HTNR            LONGTEXT COLLATE JET,
    UNIQUE (id)
);

CREATE TABLE Crm_SaleChance (
    ID              INTEGER NOT NULL,
    KHID            INTEGER DEFAULT 0,
    RQ              DATE TEXT,
    JHMC            VARCHAR(50) COLLATE JET,    -- opportunity
    JHJD            VARCHAR(50) COLLATE JET,    -- stage
    YQJL            VARCHAR(50) COLLATE JET,    -- expected probability
    YJJE            FLOAT DEFAULT 0,
    YJRQ            DATE TEXT,
    YWY             VARCHAR(20) COLLATE JET,
    BZ              LONGTEXT COLLATE JET,
    UNIQUE (ID)
);

------------------------------------------------------------------------------------------------
-- Lines by header, and lines by the source line they were taken from
------------------------------------------------------------------------------------------------

CREATE INDEX CGDD_ZBID ON CGDD (ZBID);
CREATE INDEX CGSH_Sums ON CGSH (ZBID, HPID, NSL, SL, DJ, NZK);
CREATE INDEX CGTH_ZBID ON CGTH (ZBID);
CREATE INDEX CGFK_ZBID ON CGFK (ZBID);
CREATE INDEX XSDD_ZBID ON XSDD (ZBID);
CREATE INDEX XSKD_ZBID ON XSKD (ZBID);
CREATE INDEX XSTH_ZBID ON XSTH (ZBID);
CREATE INDEX XSSK_ZBID ON XSSK (ZBID);
CREATE INDEX LSKD_ZBID ON LSKD (ZBID);
CREATE INDEX LL_Sums ON LL (ZBID, HPID, SL, DJ);
CREATE INDEX TL_ZBID ON TL (ZBID);
CREATE INDEX CKDB_ZBID ON CKDB (ZBID);
CREATE INDEX KCPD_ZBID ON KCPD (ZBID);
CREATE INDEX QTKCBD_ZBID ON QTKCBD (ZBID);
CREATE INDEX CPJC_ZBID ON CPJC (ZBID);
CREATE INDEX FYKZ_Sums ON FYKZ (ZBID, SRZCLBID, JE);
CREATE INDEX QTSR_Sums ON QTSR (ZBID, SRZCLBID, JE);

-- The account sums of the money documents walk these in account order (see LedgerIndexes.cpp).
CREATE INDEX CGSHZB_Cash ON CGSHZB (uFlag, ZHID, RQ, XFJE);
CREATE INDEX CGFKZB_Cash ON CGFKZB (uFlag, ZHID, RQ, FKJE);
CREATE INDEX CGTHZB_Cash ON CGTHZB (uFlag, ZHID, RQ, XFJE);
CREATE INDEX XSKDZB_Cash ON XSKDZB (uFlag, ZHID, RQ, XSJE);
CREATE INDEX XSSKZB_Cash ON XSSKZB (uFlag, ZHID, RQ, FKJE);
CREATE INDEX XSTHZB_Cash ON XSTHZB (uFlag, ZHID, RQ, XSJE);
CREATE INDEX FYKZZB_Cash ON FYKZZB (uFlag, ZHID, RQ, JE);
CREATE INDEX QTSRZB_Cash ON QTSRZB (uFlag, ZHID, RQ, JE);
CREATE INDEX YHCKQK_In ON YHCKQK (ZRZHID, RQ, JE);
CREATE INDEX YHCKQK_Out ON YHCKQK (ZCZHID, RQ, JE);
-- The expense and income sums: the headers of a period (their lines by FYKZ_Sums, QTSR_Sums).
CREATE INDEX FYKZZB_Period ON FYKZZB (uFlag, RQ, ID);
CREATE INDEX QTSRZB_Period ON QTSRZB (uFlag, RQ, ID);
-- The purchase and requisition summaries: the headers of a period with the keys they group on
-- (their lines by CGSH_Sums, LL_Sums).
CREATE INDEX CGSHZB_Period ON CGSHZB (uFlag, RQ, ID, GYSID, YWY, YGID);
CREATE INDEX LLZB_Period ON LLZB (uFlag, RQ, ID, YGID);
-- The charts by clerk or party: the headers of a period in the order of date and key, so that
-- the sums per day and key need no sort. The audit flag comes last: a report that seeks the
-- audited headers of a period keeps to the period indexes, in the order the headers were entered.
CREATE INDEX CGSHZB_Clerk ON CGSHZB (RQ, YGID, ID, uFlag);
CREATE INDEX CGSHZB_Party ON CGSHZB (RQ, GYSID, ID, uFlag);
CREATE INDEX LLZB_Clerk ON LLZB (RQ, YGID, ID, uFlag);
CREATE INDEX XSKDZB_Clerk ON XSKDZB (RQ, YGID, ID, uFlag);
CREATE INDEX XSKDZB_Party ON XSKDZB (RQ, KHID, ID, uFlag);

CREATE INDEX CGSQ_SRC ON CGSQ (SRCNO, SRCSEQ);
CREATE INDEX CGDD_SRC ON CGDD (SRCNO, SRCSEQ);
CREATE INDEX CGSH_SRC ON CGSH (SRCNO, SRCSEQ);
CREATE INDEX CGTH_SRC ON CGTH (SRCNO, SRCSEQ);
CREATE INDEX CGFK_SRC ON CGFK (SRCNO, SRCSEQ);
CREATE INDEX XSDD_SRC ON XSDD (SRCNO, SRCSEQ);
CREATE INDEX XSKD_SRC ON XSKD (SRCNO, SRCSEQ);
CREATE INDEX XSTH_SRC ON XSTH (SRCNO, SRCSEQ);
CREATE INDEX XSSK_SRC ON XSSK (SRCNO, SRCSEQ);
CREATE INDEX LSKD_SRC ON LSKD (SRCNO, SRCSEQ);
CREATE INDEX LL_SRC ON LL (SRCNO, SRCSEQ);
CREATE INDEX TL_SRC ON TL (SRCNO, SRCSEQ);
CREATE INDEX CKDB_SRC ON CKDB (SRCNO, SRCSEQ);
CREATE INDEX KCPD_SRC ON KCPD (SRCNO, SRCSEQ);
CREATE INDEX QTKCBD_SRC ON QTKCBD (SRCNO, SRCSEQ);
CREATE INDEX CPJC_SRC ON CPJC (SRCNO, SRCSEQ);
CREATE INDEX FYKZ_SRC ON FYKZ (SRCNO, SRCSEQ);
CREATE INDEX QTSR_SRC ON QTSR (SRCNO, SRCSEQ);
CREATE INDEX CKZZ_SRC ON CKZZ (SRCNO, SRCSEQ);
CREATE INDEX CHTJ_SRC ON CHTJ (SRCNO, SRCSEQ);
CREATE INDEX SC_SCJH_SRC ON SC_SCJH (SRCNO, SRCSEQ);
CREATE INDEX SC_WLXQJH_SRC ON SC_WLXQJH (SRCNO, SRCSEQ);
CREATE INDEX SC_CGJH_SRC ON SC_CGJH (SRCNO, SRCSEQ);
CREATE INDEX SC_BOM_SRC ON SC_BOM (SRCNO, SRCSEQ);
CREATE INDEX SC_ProduceOrder_SRC ON SC_ProduceOrder (SRCNO, SRCSEQ);
CREATE INDEX SC_Wtjg_SRC ON SC_Wtjg (SRCNO, SRCSEQ);
