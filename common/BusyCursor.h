#pragma once

// Shows the busy cursor while a statement of the interface thread waits for a
// database another user or program holds: the thread returns to its events, and
// the cursor to what it was, when the wait is over.
void ShowBusyCursorWhileDatabaseWaits();
