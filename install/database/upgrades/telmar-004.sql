-- The queue of messages the check pass leaves for the auto-execute thread.
CREATE TABLE DoingAction (ID INTEGER PRIMARY KEY, Action_1 INTEGER, Type INTEGER, Failed BOOLEAN NOT NULL DEFAULT 0);
-- An automatic execution is queued once; rows whose reminder fired or whose due
-- moment has passed count as executed, so no stored message is sent again.
ALTER TABLE Action_1 ADD COLUMN Autoexecuted BOOLEAN NOT NULL DEFAULT 0;
UPDATE Action_1 SET Autoexecuted = 1
 WHERE CycFinished >= 1
    OR COALESCE(date(DoDate), '0000-00-00') || ' ' || COALESCE(time(DoTime), '00:00:00')
       <= datetime('now', 'localtime');
