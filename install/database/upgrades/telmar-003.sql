-- The activity views select by day ranges of DoDate.
CREATE INDEX Action_1DoDate ON Action_1 (DoDate);
