-- Mobile number blocks: the first seven digits, their city and card type. The
-- installation's blocks come from libphonenumber (scripts/reference-data); the
-- user keeps them up. A card type or city still in use cannot be deleted.
CREATE TABLE MobileTelephoneType (
    MobileTelephoneTypeID INTEGER PRIMARY KEY, MobileTelephoneType TEXT COLLATE NOCASE);
CREATE TABLE City (CityID INTEGER PRIMARY KEY, CityName TEXT COLLATE NOCASE);
CREATE TABLE MobileTelephone (
    MobileTelephoneID INTEGER PRIMARY KEY AUTOINCREMENT, MobileTelephoneCode TEXT COLLATE NOCASE,
    MobileTelephoneCity INTEGER REFERENCES City (CityID),
    MobileTelephoneType INTEGER REFERENCES MobileTelephoneType (MobileTelephoneTypeID));
CREATE INDEX MobileTelephoneCityIndex ON MobileTelephone (MobileTelephoneCity);
CREATE INDEX MobileTelephoneTypeIndex ON MobileTelephone (MobileTelephoneType);
