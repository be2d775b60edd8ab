#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class OutsideProgram;

// One table of the earlier generation's file: its column names and its rows, each
// value a text in the stored form; a null value is a null QString (isNull()).
struct TOldTable
{
    QStringList columns;
    QList<QStringList> rows;

    int columnIndex(const QString &name) const; // without letter case; -1 when absent
};

// Reads the tables of the earlier generation's file.
class TOldDataReader
{
public:
    virtual ~TOldDataReader() = default;
    // The names of the file's user tables.
    virtual Result tableNames(QStringList *names) = 0;
    // The rows of one table, named as tableNames gave it.
    virtual Result readTable(const QString &name, TOldTable *table) = 0;
    // Stops a read under way from another event; it and those after it fail.
    virtual void cancel() {}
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
// read as code page 936. The event loop turns while mdbtools runs; each run is
// bounded, and cancel() ends the one under way.
class TMdbToolsReader final : public TOldDataReader
{
public:
    static constexpr int TimeoutMilliseconds = 10 * 60 * 1000;
    explicit TMdbToolsReader(const QString &file);
    ~TMdbToolsReader() override;

    Result tableNames(QStringList *names) override;
    Result readTable(const QString &name, TOldTable *table) override;
    void cancel() override;

private:
    Result run(const QString &program, const QStringList &arguments, QByteArray *output);

    QString m_file;
    std::unique_ptr<OutsideProgram> m_program;
    bool m_cancelled = false;
};
