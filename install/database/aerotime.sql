-- Reference data side database.
PRAGMA application_id = 1413827661;
PRAGMA user_version = 2;
PRAGMA journal_mode = WAL;
-- Flight timetables: airports, airlines and flights. Shipped empty;
-- scripts/import-reference fills it.
CREATE TABLE Station (StationID INTEGER PRIMARY KEY, StationName TEXT COLLATE NOCASE);
CREATE TABLE Airways (AirwaysID INTEGER PRIMARY KEY, AirwaysName TEXT COLLATE NOCASE);
CREATE TABLE AeroTime (
    AeroTimeID INTEGER PRIMARY KEY,
    BeginStation INTEGER REFERENCES Station (StationID),
    EndStation INTEGER REFERENCES Station (StationID),
    PlaneNumber TEXT COLLATE NOCASE, BeginTime TEXT COLLATE NOCASE, EndTime TEXT COLLATE NOCASE,
    Cycle TEXT COLLATE NOCASE, PlaneType TEXT COLLATE NOCASE, Grade TEXT COLLATE NOCASE,
    AirwaysID INTEGER REFERENCES Airways (AirwaysID), Remark TEXT COLLATE NOCASE,
    PassStation TEXT COLLATE NOCASE);
CREATE INDEX AeroTimeBegin ON AeroTime (BeginStation);
CREATE INDEX AeroTimeEnd ON AeroTime (EndStation);
CREATE INDEX AeroTimeAirways ON AeroTime (AirwaysID);
