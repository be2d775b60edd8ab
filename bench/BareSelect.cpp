/*
 * Times a select by going beneath the Qt SQL layer to the raw sqlite3 handle of the main
 * connection, where it prepares, steps and finalizes the statement itself. For each value it adds
 * the value's byte length and its first byte to a running total, so every text is actually
 * fetched. That total is handed back through bytes when bytes is given.
 */
#include "BareSelect.h"

#include "data/DataModule.h"

#include <QElapsedTimer>
#include <QSqlDriver>

#include <sqlite3.h>

double bareSelect(const QString &sql, qint64 *bytes)
{
    QElapsedTimer timer;
    timer.start();
    const QVariant handle = dmeDatabase->ADOConnection1().driver()->handle();
    // The driver's handle QVariant holds a sqlite3 pointer, so its data is read as a pointer to
    // that pointer.
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
    const int fields = sqlite3_column_count(statement);
    qint64 total = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < fields; ++i) {
            const unsigned char *value = sqlite3_column_text(statement, i);
            total += sqlite3_column_bytes(statement, i) + (value ? value[0] : 0);
        }
    }
    sqlite3_finalize(statement);
    if (bytes)
        *bytes = total;
    return timer.nsecsElapsed() / 1e6;
}
