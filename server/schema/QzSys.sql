-- Schema of the account list (QzSys). Runs natively on SQLite through qz::db::Database.

-- One row per account set; AccountNo names the set's folder, so two rows never share it.
-- DbType 0: the set is the SQLite file data/<AccountNo>/QzData.mdb; 1: the PostgreSQL database
-- DbName on the server's database server.
CREATE TABLE Act_QZSys (
    CompanyCode     VARCHAR(50) COLLATE JET,
    AccountNo       VARCHAR(50) COLLATE JET NOT NULL,
    AccountName     VARCHAR(50) COLLATE JET,
    CompanyName     VARCHAR(50) COLLATE JET,
    DbType          INTEGER DEFAULT 0,
    DbName          VARCHAR(63) COLLATE JET,
    UNIQUE (AccountNo)
);

-- Client versions offered to the clients before they log in.
CREATE TABLE VersionInfor (
    sName           VARCHAR(50) COLLATE JET NOT NULL,
    sFileName       VARCHAR(50) COLLATE JET,
    sVersion        VARCHAR(50) COLLATE JET,
    pict            BLOB,
    S1              VARCHAR(50) COLLATE JET,
    S2              VARCHAR(50) COLLATE JET,
    F1              FLOAT DEFAULT 0,
    F2              FLOAT DEFAULT 0,
    UNIQUE (sName)
);
