-- Named relations between customers and between contact persons, one row per
-- related pair and direction. A pair holds one row per direction: writing a
-- relation replaces the row of its direction.
CREATE TABLE CustomerRelation (ID1 INTEGER NOT NULL, ID2 INTEGER NOT NULL, Relation INTEGER, Remark TEXT COLLATE NOCASE,
    UNIQUE (ID1, ID2));
CREATE INDEX CustomerRelationID2 ON CustomerRelation (ID2);
CREATE TABLE CorrManRelation (ID1 INTEGER NOT NULL, ID2 INTEGER NOT NULL, Relation INTEGER, Remark TEXT COLLATE NOCASE,
    UNIQUE (ID1, ID2));
CREATE INDEX CorrManRelationID2 ON CorrManRelation (ID2);
