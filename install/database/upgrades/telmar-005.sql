-- Favourite web addresses and their categories. A category still used by an
-- address cannot be deleted: the key refuses it.
CREATE TABLE WebURLType (WebURLTypeID INTEGER PRIMARY KEY, WebURLType TEXT COLLATE NOCASE);
CREATE TABLE WebURL (WebURLID INTEGER PRIMARY KEY, WebURLName TEXT COLLATE NOCASE, WebURLAddress TEXT COLLATE NOCASE,
    WebURLRemark TEXT COLLATE NOCASE, WebURLType INTEGER REFERENCES WebURLType (WebURLTypeID));
CREATE INDEX WebURLTypeKey ON WebURL (WebURLType);
