-- The earlier generation's database, the template editor's working file.
PRAGMA application_id = 1413827661;
PRAGMA user_version = 1;
PRAGMA journal_mode = WAL;
BEGIN;
CREATE TABLE ActionTClass (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Type INTEGER,
    CreatedTime DATETIME, UpdatedTime DATETIME);
CREATE TABLE Vastrel (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, ClassID INTEGER, Path TEXT COLLATE NOCASE, Remark TEXT COLLATE NOCASE,
    CreatedTime DATETIME, UpdatedTime DATETIME);
COMMIT;
