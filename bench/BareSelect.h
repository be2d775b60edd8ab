#pragma once

#include <QString>

// Milliseconds to step through every row of a select on the main connection
// straight through SQLite, reading each value as text: the floor a list fill is
// measured against. `bytes` receives the bytes read.
double bareSelect(const QString &sql, qint64 *bytes = nullptr);
