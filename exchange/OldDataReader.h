#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class OutsideProgram;
struct ProgramOutcome;

// One table of the earlier generation's file: its column names and its rows, each
// value a text in the stored form; a null value is a null QString (isNull()).
struct TOldTable
{
    QStringList columns;
    QList<QStringList> rows;

    int columnIndex(const QString &name) const; // without letter case; -1 when absent
};
Q_DECLARE_METATYPE(TOldTable)

// Reads the tables of the earlier generation's file, one request at a time; each
// is answered by its signal on the event loop, never within the call.
class TOldDataReader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The names of the file's user tables: tableNamesRead().
    virtual void readTableNames() = 0;
    // The rows of one table, named as tableNamesRead() gave it: tableRead().
    virtual void readTable(const QString &name) = 0;
    // Stops a read under way; its answer is a failure, and so is every later one.
    virtual void cancel() {}

signals:
    void tableNamesRead(const Result &result, const QStringList &names);
    void tableRead(const Result &result, const TOldTable &table);
};

// The CSV form that mdb-export writes with its default options: a header line of
// column names, then one line per row; commas between fields, a line feed after
// each row; text, memo and date fields between double quotes with an inner quote
// doubled, line breaks kept inside them; numbers and booleans bare. An unquoted
// empty field is a null (mdbtools writes an empty text the same way). UTF-8.
Result ParseMdbExport(const QByteArray &output, const QString &tableName, TOldTable *table);

// Reads a Jet file through Debian's mdbtools: mdb-tables -1 for the names, then
// mdb-export per table, both run with argument lists. Date-times come in the
// stored form, booleans as 0/1, binary columns stripped; a Jet 3 file's texts are
// read as code page 936. Each run is bounded and signals its end; cancel() ends
// the one under way.
class TMdbToolsReader final : public TOldDataReader
{
    Q_OBJECT
public:
    static constexpr int TimeoutMilliseconds = 10 * 60 * 1000;
    explicit TMdbToolsReader(const QString &file, QObject *parent = nullptr);

    void readTableNames() override;
    void readTable(const QString &name) override;
    void cancel() override;

private:
    using Answer = std::function<void(const Result &result, const QByteArray &output)>;
    void run(const QString &program, const QStringList &arguments, Answer answer);
    Result outcomeResult(const QString &program, const ProgramOutcome &outcome) const;
    QString cancelledText() const;

    QString m_file;
    OutsideProgram *m_program;
    QString m_programName;
    Answer m_answer;
    bool m_cancelled = false;
};
