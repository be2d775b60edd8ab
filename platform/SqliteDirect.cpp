/*
 * Turns SQLite result codes and messages into the texts the program shows, and moves single values
 * between QVariant and a prepared statement the way Qt's SQLite driver would. causedText is the
 * core of the error texts: errorText and driverErrorText feed it SQLite's own code and message,
 * and withCause later recognises the cause it put in front. bind, value and declaredType serve
 * statements run outside the driver, so their results have to match what the driver itself gives
 * for the same data.
 */
#include "platform/SqliteDirect.h"

#include <QCoreApplication>
#include <QSqlDriver>

#include <sqlite3.h>

namespace SqliteDirect {

sqlite3 *handle(const QSqlDatabase &db)
{
    // A connection without a driver gives nullptr, as any other driver does.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the handle pointer itself, so its data is read as a sqlite3* and
    // dereferenced.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {

const QString BusyCause = QStringLiteral("数据库正被其他用户或程序使用，请稍后重试。");
const QString NotADatabaseCause = QStringLiteral("文件不是数据库，或者已经损坏。");

} // namespace

QString causedText(int code, const QString &databaseText)
{
    QString cause;
    // An extended code keeps its primary code in the low byte: SQLITE_BUSY_SNAPSHOT (517) & 0xff
    // gives SQLITE_BUSY (5), so every busy variant gets the same cause.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        cause = BusyCause;
        break;
    case SQLITE_NOTADB:
        cause = NotADatabaseCause;
        break;
    default:
        return databaseText;
    }
    return databaseText.isEmpty()
               ? cause
               : cause + QStringLiteral("（") + databaseText + QStringLiteral("）");
}

QString withCause(const QString &message, const QString &errorText)
{
    // Only a text that begins with a cause, as causedText builds it, adds that cause; the
    // database's own words after it are left out of the message.
    for (const QString &cause : {BusyCause, NotADatabaseCause}) {
        if (errorText.startsWith(cause))
            return message + QStringLiteral("\r\n\r\n") + cause;
    }
    return message;
}

QString errorText(sqlite3 *handle)
{
    return causedText(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
}

QString errorText(const QSqlError &error)
{
    bool ok = false;
    // The driver keeps its native code as text; when that is not a number, the text passes through
    // without a cause.
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? causedText(code, error.text()) : error.text();
}

QString driverErrorText(sqlite3 *handle, DriverStep step)
{
    const char *words = step == DriverStep::Prepare ? "Unable to execute statement"
                        : step == DriverStep::Bind  ? "Unable to bind parameters"
                                                    : "Unable to fetch row";
    // Joined as QSqlError::text() joins the database's text and the driver's.
    const QString database = QString::fromUtf8(sqlite3_errmsg(handle));
    // Translated in the driver's own context, so whatever translation words the driver's errors
    // words these alike.
    const QString driver = QCoreApplication::translate("QSQLiteResult", words);
    // An empty or newline-ended SQLite text joins with no space; otherwise "database is locked"
    // and "Unable to fetch row" become "database is locked Unable to fetch row".
    return causedText(sqlite3_extended_errcode(handle),
                      database.isEmpty() || database.endsWith(QLatin1Char('\n'))
                          ? database + driver
                          : database + QLatin1Char(' ') + driver);
}

int bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    // Checked first, so a null QVariant of any type binds NULL rather than its type's default
    // value.
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        // Bound as UTF-16 with a length in bytes; SQLITE_TRANSIENT makes SQLite copy it, because
        // text ends with this call.
        return sqlite3_bind_text16(statement, index, text.utf16(),
                                   int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    default:
        return SQLITE_MISMATCH;
    }
}

QVariant value(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default: {
        // Text, and any type code not listed above, is read as UTF-16, and the byte count halves
        // into QChars: 10 bytes give 5 characters.
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
        return QString(text, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
    }
    }
}

QMetaType declaredType(sqlite3_stmt *statement, int column)
{
    // Compared whole after lowering: "INTEGER" maps to int, but "BIGINT" or "VARCHAR(20)" fall
    // through to QString, while any name beginning with numeric, such as "NUMERIC(10,2)", maps to
    // double.
    const QByteArray declared = QByteArray(sqlite3_column_decltype(statement, column)).toLower();
    if (declared.isEmpty())
        return {};
    if (declared == "integer" || declared == "int")
        return QMetaType::fromType<int>();
    if (declared == "double" || declared == "float" || declared == "real" ||
        declared.startsWith("numeric"))
        return QMetaType::fromType<double>();
    if (declared == "blob")
        return QMetaType::fromType<QByteArray>();
    if (declared == "boolean" || declared == "bool")
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

} // namespace SqliteDirect
