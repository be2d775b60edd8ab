-- Reference data side database.
PRAGMA application_id = 1413827661;
PRAGMA user_version = 2;
PRAGMA journal_mode = WAL;
-- Postal and telephone area codes. The installation's area codes come from
-- libphonenumber (scripts/reference-data); postal codes are added by
-- scripts/import-reference.
CREATE TABLE PostalCode (
    ID INTEGER PRIMARY KEY, Province TEXT COLLATE NOCASE, City TEXT COLLATE NOCASE,
    AreaCode TEXT COLLATE NOCASE, PostalCode TEXT COLLATE NOCASE);
