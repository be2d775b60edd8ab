#pragma once

#include <QStringList>

// Stores one activity from a Name=Value list whose names are Action_1 columns
// (ID, CreatedTime and UpdatedTime are ignored; "<NULL>" is an empty text). An id
// below 0 inserts a row and returns its new ID in id.
//
// A repeating activity (RedoMode not 0) is saved as a master (FatherID -1, also set
// in the record) and its occurrences are regenerated: unfinished ones are replaced,
// finished ones kept, and no occurrence is added on a slot (a day; a day and hour
// for daily ones) that a kept one or the master's own due moment holds.
// Occurrences due before now are written with their reminder marked fired and
// their automatic execution done (CycFinished 1, Autoexecuted 1), so a recurrence
// begun in the past raises nothing old. A single activity is armed (both 0) when
// it is new or due after now; a stored one already due keeps both as they are.
//
// The master and its occurrences are written in one transaction: on false nothing
// has changed, and a new record's id is -1 again, so a retry cannot duplicate it.
bool SaveAction(int &id, QStringList &record);
