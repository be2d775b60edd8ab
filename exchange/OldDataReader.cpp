/*
 * Turns the earlier generation's Jet file into TOldTable values by running mdbtools programs.
 * TMdbToolsReader keeps one pending Answer: run() stores it and starts the program, and the
 * program's finished signal hands that answer a Result and the raw output, from which it emits
 * tableNamesRead or tableRead. ParseMdbExport splits mdb-export's CSV into the header and the
 * rows, checking each row's width against the header. After cancel() the request under way and
 * every later request answer with the same cancellation failure.
 */
#include "exchange/OldDataReader.h"

#include "platform/OutsideProgram.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTimer>

#include <utility>

int TOldTable::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        // Compared without letter case, and the first match wins: with columns "Id" and "ID", both
        // "id" and "ID" give the lower index.
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

namespace {

QString rowError(const QString &table, int line, const QString &what)
{
    return QStringLiteral("旧版本数据表“%1”第 %2 行%3").arg(table).arg(line).arg(what);
}

} // namespace

Result ParseMdbExport(const QByteArray &output, const QString &tableName, TOldTable *table)
{
    const QString text = QString::fromUtf8(output);
    QList<QStringList> lines;
    QStringList fields;
    int line = 1; // the physical line where the current row began
    // line is what errors report; physicalLine counts every line feed, those inside quotes
    // included, so a row that follows a quoted two-line memo starts two lines further on.
    int physicalLine = 1;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        QString field;
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < size) {
                const QChar c = text.at(i);
                if (c == QLatin1Char('"')) {
                    // A doubled quote inside a quoted field is one literal quote: "a""b" reads as
                    // a"b.
                    if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (c == QLatin1Char('\n'))
                    ++physicalLine;
                field += c;
                ++i;
            }
            if (!closed)
                return Result::failure(
                    rowError(tableName, line, QStringLiteral("的引号没有结束。")));
            // After the closing quote only a comma, a line feed or the end of the output may
            // follow; "ab"c fails here.
            if (i < size && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\n'))
                return Result::failure(
                    rowError(tableName, line, QStringLiteral("的引号后面不是字段的结尾。")));
            // A quoted empty field is an empty text, never a null.
            if (field.isNull())
                field = QStringLiteral("");
        } else {
            const qsizetype start = i;
            while (i < size && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\n'))
                ++i;
            // An unquoted empty field leaves field default-constructed and therefore null, which
            // is how nulls reach TOldTable.
            if (i > start)
                field = text.mid(start, i - start);
        }
        fields.append(field);
        // Example: the row a,,3 yields "a", a null and "3", the middle field null because nothing
        // lay between the commas.
        if (i < size && text.at(i) == QLatin1Char(',')) {
            ++i;
            if (i < size)
                continue;
            fields.append(QString()); // a comma at the very end opens a last, null field
        }
        // End of the row: a line feed or the end of the output.
        lines.append(fields);
        fields.clear();
        // The line feed is consumed here, so output ending in one line feed adds no empty trailing
        // row.
        if (i < size) {
            ++i;
            ++physicalLine;
        }
        line = physicalLine;
    }

    if (lines.isEmpty())
        return Result::failure(QStringLiteral("旧版本数据表“%1”没有列名。").arg(tableName));
    // The first row is always the header, even when it is the only one; a table with no rows
    // succeeds with an empty row list.
    table->columns = lines.takeFirst();
    table->rows.clear();
    table->rows.reserve(lines.size());
    const qsizetype width = table->columns.size();
    for (int row = 0; row < lines.size(); ++row) {
        // Records are counted from 1 after the header, not by physical line, so a record holding a
        // multi-line memo still carries its ordinal number.
        if (lines.at(row).size() != width)
            return Result::failure(
                QStringLiteral("旧版本数据表“%1”第 %2 条记录有 %3 个字段，应有 %4 个。")
                    .arg(tableName)
                    .arg(row + 1)
                    .arg(lines.at(row).size())
                    .arg(width));
        table->rows.append(lines.at(row));
    }
    return Result::success();
}

TMdbToolsReader::TMdbToolsReader(const QString &file, QObject *parent)
    : TOldDataReader(parent)
    // An absolute path never reads as an option.
    , m_file(QFileInfo(file).absoluteFilePath())
    , m_program(new OutsideProgram(this))
{
    // Only these three variables are set; the rest of the process environment is passed on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Jet 3 files carry no code page: the earlier generation wrote Chinese Windows'
    // 936. Jet 4 files are Unicode and ignore it. The output is UTF-8.
    environment.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("CP936"));
    environment.insert(QStringLiteral("MDBICONV"), QStringLiteral("UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_program->setEnvironment(environment);
    m_program->setTimeout(TimeoutMilliseconds);
    connect(m_program, &OutsideProgram::finished, this, [this](const ProgramOutcome &outcome) {
        // The answer is taken out before it runs, so a finished signal with nothing pending does
        // nothing, and the answer may itself start the next run.
        const Answer answer = std::exchange(m_answer, {});
        if (answer)
            answer(outcomeResult(m_programName, outcome), outcome.output);
    });
}

void TMdbToolsReader::cancel()
{
    m_cancelled = true;
    m_program->cancel();
}

QString TMdbToolsReader::cancelledText() const
{
    return QStringLiteral("已取消读取旧版本数据文件“%1”。").arg(m_file);
}

void TMdbToolsReader::run(const QString &program, const QStringList &arguments, Answer answer)
{
    // Once cancelled, every later request fails with the cancellation text, answered on the next
    // event loop turn so no signal is emitted inside the caller's request.
    if (m_cancelled) {
        QTimer::singleShot(0, this,
                           [this, answer] { answer(Result::failure(cancelledText()), {}); });
        return;
    }
    m_programName = program;
    m_answer = std::move(answer);
    m_program->start(program, arguments);
}

Result TMdbToolsReader::outcomeResult(const QString &program, const ProgramOutcome &outcome) const
{
    switch (outcome.status) {
    case ProgramOutcome::Status::NotStarted:
        return Result::failure(
            QStringLiteral("不能运行 %1（请安装 mdbtools）：%2").arg(program, outcome.startError));
    case ProgramOutcome::Status::Cancelled:
        return Result::failure(cancelledText());
    case ProgramOutcome::Status::TimedOut:
        // The bound is given in whole minutes: 600000 ms / 60000 = 10.
        return Result::failure(QStringLiteral("读取旧版本数据文件“%1”时 %2 超过 %3 分钟没有结束。")
                                   .arg(m_file, program)
                                   .arg(TimeoutMilliseconds / 60000));
    case ProgramOutcome::Status::Finished:
        break;
    }
    // mdbtools' standard error, when there is any, is added to the message in parentheses;
    // otherwise the message ends in a full stop.
    const QString errors = QString::fromUtf8(outcome.errors).trimmed();
    if (!outcome.succeeded())
        return Result::failure(
            QStringLiteral("不能读取旧版本数据文件“%1”%2")
                .arg(m_file, errors.isEmpty() ? QStringLiteral("。")
                                              : QStringLiteral("（mdbtools：%1）").arg(errors)));
    return Result::success();
}

void TMdbToolsReader::readTableNames()
{
    run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), m_file},
        [this](const Result &listed, const QByteArray &output) {
            QStringList names;
            if (listed) {
                const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
                for (const QString &line : lines) {
                    // Blank lines are skipped but kept names are not trimmed, so readTable is
                    // later given each name exactly as listed.
                    if (!line.trimmed().isEmpty())
                        names.append(line);
                }
            }
            emit tableNamesRead(listed, names);
        });
}

void TMdbToolsReader::readTable(const QString &name)
{
    const QString storedForm = QStringLiteral("%Y-%m-%d %H:%M:%S");
    // Date and time columns both use the full date-time pattern; "-b strip" leaves binary columns
    // without their contents.
    run(QStringLiteral("mdb-export"),
        {QStringLiteral("-D"), storedForm, QStringLiteral("-T"), storedForm, QStringLiteral("-b"),
         QStringLiteral("strip"), m_file, name},
        [this, name](const Result &exported, const QByteArray &output) {
            TOldTable table;
            // A failed export passes its own failure on, with an empty table.
            const Result read = exported ? ParseMdbExport(output, name, &table) : exported;
            emit tableRead(read, table);
        });
}
