#include "platform/SqlConnection.h"

#include "platform/Clock.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseSchema.h"
#include "platform/DateTimeText.h"
#include "platform/SharedDatabases.h"
#include "platform/SqliteDirect.h"
#include "platform/Statement.h"
#include "platform/StatementCache.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>
#include <iterator>

namespace SqlConnection {

namespace {

std::atomic<int> busyTimeout{8000};
std::atomic<void (*)()> busyWaitNotice{nullptr};

int waitWhileBusy(void *, int count)
{
    if (count == 0) {
        if (void (*notice)() = busyWaitNotice.load())
            notice();
    }
    const int delay = busyPause(count, busyTimeout.load());
    if (delay <= 0)
        return 0;
    sqlite3_sleep(delay);
    return 1;
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QString textArgument(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text) : QString();
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Now(): the program's clock in the stored date-time form.
void nowFunction(sqlite3_context *context, int, sqlite3_value **)
{
    resultText(context, DateTimeText::render(Clock::now()));
}

// DateDiff(interval, from, to) as Jet counts it: boundaries crossed.
void dateDiffFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString interval = textArgument(argv[0]).toLower();
    // Stored date-times are wall-clock times: counted on their fields, never
    // through the local time zone, whose clock changes would shift the counts.
    QDate fromDate;
    QTime fromTime;
    QDate toDate;
    QTime toTime;
    if (!DateTimeText::parseParts(textArgument(argv[1]), &fromDate, &fromTime) ||
        !DateTimeText::parseParts(textArgument(argv[2]), &toDate, &toTime)) {
        sqlite3_result_error(context, "DateDiff: not a date-time", -1);
        return;
    }
    const qint64 days = fromDate.daysTo(toDate);
    const qint64 hours = days * 24 + toTime.hour() - fromTime.hour();
    const qint64 minutes = hours * 60 + toTime.minute() - fromTime.minute();
    qint64 result = 0;
    if (interval == QLatin1String("yyyy"))
        result = toDate.year() - fromDate.year();
    else if (interval == QLatin1String("q"))
        result = (toDate.year() * 4 + (toDate.month() - 1) / 3) -
                 (fromDate.year() * 4 + (fromDate.month() - 1) / 3);
    else if (interval == QLatin1String("m"))
        result = (toDate.year() * 12 + toDate.month()) - (fromDate.year() * 12 + fromDate.month());
    else if (interval == QLatin1String("d") || interval == QLatin1String("y"))
        result = days;
    else if (interval == QLatin1String("w"))
        result = days / 7;
    else if (interval == QLatin1String("ww")) {
        // Sundays crossed: weeks counted from the Sunday on or before each date.
        const QDate a = fromDate.addDays(-(fromDate.dayOfWeek() % 7));
        const QDate b = toDate.addDays(-(toDate.dayOfWeek() % 7));
        result = a.daysTo(b) / 7;
    } else if (interval == QLatin1String("h"))
        result = hours;
    else if (interval == QLatin1String("n"))
        result = minutes;
    else if (interval == QLatin1String("s"))
        result = minutes * 60 + toTime.second() - fromTime.second();
    else {
        sqlite3_result_error(context, "DateDiff: unknown interval", -1);
        return;
    }
    sqlite3_result_int64(context, result);
}

bool registerFunctions(sqlite3 *handle)
{
    const int flags = SQLITE_UTF8;
    return sqlite3_create_function(handle, "Now", 0, flags, nullptr, nowFunction, nullptr,
                                   nullptr) == SQLITE_OK &&
           sqlite3_create_function(handle, "DateDiff", 3, flags, nullptr, dateDiffFunction, nullptr,
                                   nullptr) == SQLITE_OK;
}

QString unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

int busyPause(int count, int timeout)
{
    // A writer that ends a long run of writes leaves the lock free only for a few
    // milliseconds (an import between its batches): a wait that looked again only
    // every tenth of a second would hardly ever see it.
    static constexpr int delays[] = {1, 1, 2, 2};
    constexpr int steps = int(std::size(delays));
    int waited = 0;
    for (int i = 0; i < count && i < steps; ++i)
        waited += delays[i];
    const int delay = count < steps ? delays[count] : delays[steps - 1];
    if (count > steps)
        waited += (count - steps) * delay;
    return qMin(delay, timeout - waited);
}

void waitWhenBusy(sqlite3 *handle)
{
    sqlite3_busy_handler(handle, waitWhileBusy, nullptr);
}

JetText parseConnectionString(const QString &connectionString)
{
    JetText result;
    const QStringList pairs = connectionString.split(QLatin1Char(';'));
    for (const QString &pair : pairs) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = pair.left(eq).trimmed();
        const QString value = unquote(pair.mid(eq + 1));
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            result.dataSource = value;
        else if (key.compare(QLatin1String("Jet OLEDB:Database Password"), Qt::CaseInsensitive) ==
                 0)
            result.password = value;
    }
    return result;
}

Result open(const QString &name, const QString &connectionString)
{
    close(name);
    const JetText jet = parseConnectionString(connectionString);
    if (jet.dataSource.isEmpty())
        return Result::failure(QStringLiteral("连接字符串中没有指定数据库文件。"));
    // Read-only first: SQLite would take any file for a database and write to it.
    if (const Result usable =
            DatabaseSchema::checkUsable(jet.dataSource, DatabaseSchema::kindOf(jet.dataSource));
        !usable)
        return usable;

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(jet.dataSource);
    auto refuse = [&](const QString &message) {
        db = QSqlDatabase();
        close(name);
        return Result::failure(message);
    };
    auto fail = [&](const QString &error) {
        return refuse(QStringLiteral("无法打开数据库“%1”：%2").arg(jet.dataSource, error));
    };
    if (!db.open())
        return fail(SqliteDirect::errorText(db.lastError()));
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return fail(QStringLiteral("SQLite"));
    waitWhenBusy(handle);
    // SQLite opens a file it may not write read-only without a word.
    if (sqlite3_db_readonly(handle, "main") == 1)
        return refuse(DatabaseFile::readOnlyMessage(jet.dataSource));
    QSqlQuery query(db);
    if (SharedDatabases::usesRollbackJournal(jet.dataSource)) {
        // Another machine's file is never converted: it may have it open in WAL.
        if (SharedDatabases::isClientFile(jet.dataSource) &&
            SharedDatabases::isInWalMode(jet.dataSource))
            return refuse(SharedDatabases::walClientMessage(jet.dataSource));
        // Leaving WAL needs the file to ourselves; a file left in WAL would be
        // written past the other machines' locks.
        if (!query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
            return fail(SqliteDirect::errorText(query.lastError()));
        if (!query.next() ||
            query.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            return refuse(QStringLiteral("数据库“%1”正被其他程序以预写日志（WAL）方式使用，"
                                         "不能以共享方式打开，请关闭其他程序后重试.....")
                              .arg(jet.dataSource));
    } else if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        return fail(SqliteDirect::errorText(query.lastError()));
    }
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys=ON")))
        return fail(SqliteDirect::errorText(query.lastError()));
    if (!registerFunctions(handle))
        return fail(QStringLiteral("SQL functions"));
    return Result::success();
}

void setBusyTimeout(int milliseconds)
{
    busyTimeout = milliseconds;
}

void setBusyWaitNotice(void (*notice)())
{
    busyWaitNotice = notice;
}

void close(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // The one place: SQLite closes no connection that still has statements. The
        // cache's go first, then those prepared for one holder alone.
        StatementCache::connectionClosing(name);
        Statement::finalizeAllOn(SqliteDirect::handle(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool isOpen(const QString &name)
{
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

QSqlDatabase database(const QString &name)
{
    return QSqlDatabase::database(name, false);
}

bool hasSystemMark(const QString &path)
{
    return DatabaseFile::inspect(path).state == DatabaseFile::State::System;
}

} // namespace SqlConnection
