#include "exchange/ImportFile.h"

#include "platform/GbkText.h"

#include <QFile>

#include <algorithm>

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

// "n=value", the field's number counted from 1; an empty value is one blank.
// Built in one piece: a file of many lines splits into many fields.
QString fieldEntry(qsizetype number, QStringView value)
{
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + number % 10);
        number /= 10;
    } while (number > 0);
    const QStringView text = value.isEmpty() ? QStringView(u" ") : value;
    QString entry(count + 1 + text.size(), Qt::Uninitialized);
    QChar *out = entry.data();
    while (count > 0)
        *out++ = QChar(digits[--count]);
    *out++ = u'=';
    std::copy(text.begin(), text.end(), out);
    return entry;
}

// The fields of text read by the double quote's state: a quote opens a value only
// at a field's start; inside it "" is one quote, a quote before a delimiter or at
// the end closes it, and any other quote is a character. open: the text starts
// inside a value. Returns whether a value is still open at the end; fields, when
// given, get the values as "n=value" (the one still open with the rest of the text).
bool splitByQuoteState(QStringView text, bool open, const TImportOptions &options,
                       QStringList *fields)
{
    QString field; // of an open value; its buffer serves value after value
    const auto addField = [&](QStringView value) {
        if (fields)
            fields->append(fieldEntry(fields->size() + 1, value));
        field.resize(0);
    };
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        if (!open) {
            if (text[pos] == Quote) {
                open = true;
                ++pos;
                continue;
            }
            qsizetype end = pos;
            while (end < size && !isDelimiter(text[end], options))
                ++end;
            addField(text.sliced(pos, end - pos));
            pos = end + 1;
            continue;
        }
        // Inside a value everything up to the next quote is the value's.
        qsizetype quote = text.indexOf(Quote, pos);
        if (quote < 0)
            quote = size;
        if (fields)
            field += text.sliced(pos, quote - pos);
        pos = quote;
        if (pos == size)
            break;
        if (pos + 1 < size && text[pos + 1] == Quote) {
            pos += 2; // a doubled quote is one
        } else if (pos + 1 == size || isDelimiter(text[pos + 1], options)) {
            open = false;
            addField(field);
            pos += 2; // the quote and the delimiter after it
            continue;
        } else {
            ++pos;
        }
        if (fields)
            field += Quote;
    }
    if (open)
        addField(field);
    return open;
}

// Whether a record goes on in the next line by the rule of ImportLineContinues,
// kept as the lines come so that a long record is not read again for every line.
class QuoteContinuation
{
public:
    explicit QuoteContinuation(int delimiters)
        : m_delimiters(delimiters)
    {}
    bool continuesAfter(QStringView line)
    {
        m_opensValue = m_opensValue || line.startsWith(Quote) ||
                       ((m_delimiters & idTab) && line.contains(u"\t\"")) ||
                       ((m_delimiters & idBlank) && line.contains(u" \""));
        m_quotes += int(line.count(Quote));
        if (!m_opensValue || m_quotes % 2 == 0)
            return false;
        // A value closes at the end of the line on an odd run of quotes; an even
        // run is doubled quotes inside a value that goes on.
        qsizetype run = 0;
        while (run < line.size() && line[line.size() - 1 - run] == Quote)
            ++run;
        return run % 2 == 0;
    }

private:
    int m_delimiters;
    bool m_opensValue = false;
    int m_quotes = 0;
};

} // namespace

int CountQuotes(const QString &text)
{
    return int(text.count(Quote));
}

bool ImportLineContinues(const QString &record, int delimiters)
{
    return QuoteContinuation(delimiters).continuesAfter(record);
}

QStringList SplitImportLine(const QString &record, const TImportOptions &options)
{
    QStringList fields;
    if (options.qualifier == Quote) {
        splitByQuoteState(record, false, options, &fields);
        return fields;
    }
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
        fields.append(fieldEntry(fields.size() + 1, field));
    }
    return fields;
}

Result TImportFile::open(const QString &path)
{
    m_text.clear();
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
    m_text = GbkText::decode(bytes);
    const QStringView text(m_text);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        // A line ends with LF or CR LF; nothing after the last LF is no line.
        m_lines.append({start, end - start - (end > start && text[end - 1] == u'\r' ? 1 : 0)});
        start = next;
    }
    return Result::success();
}

QStringList TImportFile::firstLines(int count) const
{
    QStringList lines;
    for (qsizetype i = 0; i < qMin(qsizetype(count), m_lines.size()); ++i)
        lines.append(line(i).toString());
    return lines;
}

QString TImportFile::readRecord(const TImportOptions &options, int *firstLine, int *lastLine,
                                QString *damage)
{
    const int first = int(m_next) + 1;
    QString record;
    QString fault;
    const bool byQuoteState = options.qualifier == Quote;
    QuoteContinuation continuation(options.delimiters);
    bool open = false;
    while (!atEnd()) {
        const QStringView line = this->line(m_next++);
        if (!GbkText::isReadable(line)) {
            fault = QStringLiteral("第 %1 行：含有无法识别的字符（不能按文件的编码解读的字节，"
                                   "或空字符）。")
                        .arg(m_next);
            break;
        }
        if (int(m_next) > first)
            record += QLatin1String("\r\n");
        record += line;
        open = byQuoteState ? splitByQuoteState(line, open, options, nullptr)
                            : continuation.continuesAfter(line);
        if (!open)
            break;
    }
    if (open && fault.isEmpty())
        fault = QStringLiteral("第 %1 行：引号没有闭合（这一行开始的带引号的值直到文件末尾"
                               "都没有结束的引号）。")
                    .arg(first);
    if (firstLine)
        *firstLine = first;
    if (lastLine)
        *lastLine = int(m_next);
    if (damage)
        *damage = fault;
    return record;
}
