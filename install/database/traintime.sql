-- Reference data side database.
PRAGMA application_id = 1413827661;
PRAGMA user_version = 2;
PRAGMA journal_mode = WAL;
-- Train timetables: stations, trains with their stops, and the fare table by
-- distance band. Shipped empty; scripts/import-reference fills it.
CREATE TABLE Station (StationID INTEGER PRIMARY KEY, StationName TEXT COLLATE NOCASE);
CREATE TABLE TrainLine (TrainLineID INTEGER PRIMARY KEY, TrainLineName TEXT COLLATE NOCASE);
-- The price type names the fare columns of Price: type P has P || 'z' (hard and
-- soft seat, comma-separated) and P || 'w' (five sleeper fares, comma-separated).
CREATE TABLE TrainType (
    TrainTypeID INTEGER PRIMARY KEY, TrainTypeName TEXT COLLATE NOCASE,
    TrainTypePriceType TEXT COLLATE NOCASE);
CREATE TABLE TrainNumber (
    TrainNumberID INTEGER PRIMARY KEY, TrainNumber TEXT COLLATE NOCASE,
    BeginStation INTEGER REFERENCES Station (StationID),
    EndStation INTEGER REFERENCES Station (StationID),
    BeginTime TEXT COLLATE NOCASE, EndTime TEXT COLLATE NOCASE, StationNumber INTEGER,
    TrainTypeID INTEGER REFERENCES TrainType (TrainTypeID), Distance INTEGER);
CREATE INDEX TrainNumberBegin ON TrainNumber (BeginStation);
CREATE INDEX TrainNumberEnd ON TrainNumber (EndStation);
CREATE INDEX TrainNumberType ON TrainNumber (TrainTypeID);
CREATE TABLE PassByStation (
    TrainNumberID INTEGER REFERENCES TrainNumber (TrainNumberID),
    PassByStationNumber INTEGER, StationID INTEGER REFERENCES Station (StationID),
    Distance INTEGER, BeginTime TEXT COLLATE NOCASE, EndTime TEXT COLLATE NOCASE,
    TrainLineID INTEGER REFERENCES TrainLine (TrainLineID));
CREATE INDEX PassByStationTrain ON PassByStation (TrainNumberID);
CREATE INDEX PassByStationStation ON PassByStation (StationID);
CREATE INDEX PassByStationLine ON PassByStation (TrainLineID);
-- Price types: PK 普快, KS 快速, TK 特快, and KPK, KKS, KTK their air-conditioned kinds.
CREATE TABLE Price (
    Distance INTEGER PRIMARY KEY,
    PKz TEXT, PKw TEXT, KSz TEXT, KSw TEXT, TKz TEXT, TKw TEXT,
    KPKz TEXT, KPKw TEXT, KKSz TEXT, KKSw TEXT, KTKz TEXT, KTKw TEXT);
