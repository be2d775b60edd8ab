#include "ImportFile.h"

#include "platform/GbkText.h"

#include <QFile>

namespace {

const QChar Quote = u'"';

bool isDelimiter(QChar c, const TImportOptions &options)
{
    switch (c.unicode()) {
    case u' ':
        if (options.delimiters & idBlank)
            return true;
        break;
    case u';':
        if (options.delimiters & idSemicolon)
            return true;
        break;
    case u'\t':
        if (options.delimiters & idTab)
            return true;
        break;
    case u',':
        if (options.delimiters & idComma)
            return true;
        break;
    default:
        break;
    }
    return (options.delimiters & idOther) && !options.other.isNull() && c == options.other;
}

} // namespace

int CountQuotes(const QString &text)
{
    return int(text.count(Quote));
}

bool ImportLineContinues(const QString &record, int delimiters)
{
    const bool opensValue = record.startsWith(Quote) ||
                            ((delimiters & idTab) && record.contains(QLatin1String("\t\""))) ||
                            ((delimiters & idBlank) && record.contains(QLatin1String(" \"")));
    if (!opensValue || CountQuotes(record) % 2 == 0)
        return false;
    // A value closes at the end of the line on an odd run of quotes; an even run is
    // doubled quotes inside a value that goes on.
    qsizetype run = 0;
    while (run < record.size() && record.at(record.size() - 1 - run) == Quote)
        ++run;
    return run % 2 == 0;
}

QStringList SplitImportLine(const QString &record, const TImportOptions &options)
{
    QStringList fields;
    const qsizetype size = record.size();
    qsizetype pos = 0;
    while (pos < size) {
        QString field;
        if (!options.qualifier.isNull() && record.at(pos) == options.qualifier) {
            // A doubled qualifier inside the value stands for one; the closing one
            // and the delimiter after it are skipped.
            for (++pos; pos < size; ++pos) {
                if (record.at(pos) == options.qualifier) {
                    if (pos + 1 < size && record.at(pos + 1) == options.qualifier) {
                        ++pos;
                    } else {
                        break;
                    }
                }
                field.append(record.at(pos));
            }
            pos += 2;
        } else {
            qsizetype end = pos;
            while (end < size && !isDelimiter(record.at(end), options))
                ++end;
            field = record.mid(pos, end - pos);
            pos = end + 1;
        }
        fields.append(QString::number(fields.size() + 1) + u'=' +
                      (field.isEmpty() ? QStringLiteral(" ") : field));
    }
    return fields;
}

Result TImportFile::open(const QString &path)
{
    m_lines.clear();
    m_next = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(
            QStringLiteral("无法打开文件“%1”：%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result::failure(
            QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()));
    const QString text = GbkText::decode(bytes);
    m_lines = text.split(u'\n');
    if (m_lines.last().isEmpty())
        m_lines.removeLast(); // the end of the last line, or an empty file
    for (QString &line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return Result::success();
}

QString TImportFile::readRecord(int delimiters, int *firstLine, int *lastLine)
{
    if (firstLine)
        *firstLine = int(m_next) + 1;
    QString record = atEnd() ? QString() : m_lines.at(m_next++);
    while (!atEnd() && ImportLineContinues(record, delimiters))
        record += QLatin1String("\r\n") + m_lines.at(m_next++);
    if (lastLine)
        *lastLine = int(m_next);
    return record;
}
