/*
 * Reads contacts into TContactItem values from a vCard file (2.1, 3.0 or 4.0) or an Outlook CSV
 * export. ReadContactFile takes a file as a vCard when its decoded text begins with BEGIN:VCARD;
 * otherwise the CSV reader must find a naming column in the header row. For a vCard, the bytes are
 * unfolded into logical lines, and each line is parsed into a Property. Its value is decoded
 * (quoted-printable or base64, then its CHARSET or the file's own encoding) and split into
 * components, which takeProperty puts into a Card that becomes an item at END. CSV rows are split
 * by csvRows and mapped by header name.
 */
#include "exchange/ContactSource.h"

#include "platform/DateTimeText.h"
#include "platform/GbkText.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>

namespace {

// It is stripped before the vCard lines are split, and its presence alone makes the file read as
// UTF-8.
const QByteArray Utf8Bom("\xEF\xBB\xBF");

QByteArray withoutBom(const QByteArray &bytes)
{
    return bytes.startsWith(Utf8Bom) ? bytes.mid(Utf8Bom.size()) : bytes;
}

// How the file reads text where no CHARSET says otherwise, by the one rule for
// outside files.
struct FileReading
{
    // When false, a value without CHARSET is decoded as GBK by fileText.
    bool utf8 = false;
    // A plain-ASCII file says nothing about the bytes its encoded values hold.
    bool plainAscii = false;
};

QString fileText(const QByteArray &bytes, const FileReading &reading)
{
    return reading.utf8 ? QString::fromUtf8(bytes) : GbkText::decodeGbk(bytes);
}

// ---- vCard ----

struct Property
{
    QByteArray name;                                 // upper case, without its group
    QList<std::pair<QByteArray, QByteArray>> params; // upper-case names; a bare one is TYPE
    QByteArray value;

    // Returns the first parameter with this name, or an empty array when there is none. Keys must
    // be passed in upper case, as parseProperty stores them.
    QByteArray param(const char *key) const
    {
        for (const auto &[name, value] : params) {
            if (name == key)
                return value;
        }
        return {};
    }
};

// Splits at the separator outside double quotes (parameter values may be quoted).
QList<QByteArray> splitOutsideQuotes(const QByteArray &text, char separator)
{
    // Quotes stay in the parts, and a lone quote switches the state for the rest of the text. For
    // example, EMAIL;X="a;b";HOME gives EMAIL, X="a;b" and HOME. Empty text still gives one empty
    // part.
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    parts.append(part);
    return parts;
}

// The index of the colon that ends the name and parameters, -1 for none.
qsizetype valueColon(const QByteArray &line)
{
    // A colon between double quotes belongs to a parameter value: in NOTE;X="a:b":text, the colon
    // after the closing quote is the one found.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted)
            return i;
    }
    return -1;
}

bool isQuotedPrintable(const QByteArray &line)
{
    const qsizetype colon = valueColon(line);
    // Only the name and parameters are searched, ignoring case, so a value that merely contains
    // the word does not count. A line that starts with a colon never counts.
    return colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE");
}

// Physical lines joined into properties: a line that starts with a blank or a tab
// continues the one before (3.0 and 4.0 drop that one character, 2.1 keeps it),
// and a quoted-printable value ending in '=' goes on in the next line.
QList<QByteArray> logicalLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    bool version21 = false;
    // version21 follows the last VERSION line seen. Folds before it, or in a file without one,
    // drop their first character as in 3.0.
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // This is checked before folding. A soft break such as ...:ab= followed by cd gives
        // ...:abcd, and a next line that starts with a blank keeps that blank.
        if (!lines.isEmpty() && lines.last().endsWith('=') && isQuotedPrintable(lines.last())) {
            lines.last().chop(1);
            lines.last().append(line);
            continue;
        }
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            lines.last().append(version21 ? line : line.mid(1));
            continue;
        }
        if (line.toUpper().startsWith("VERSION:"))
            version21 = line.mid(8).trimmed() == "2.1";
        lines.append(line);
    }
    return lines;
}

bool parseProperty(const QByteArray &line, Property *property)
{
    // False for a line with no colon or with one at its start, so the caller skips blank and
    // malformed lines; a group prefix such as ITEM1. is dropped from the name below.
    const qsizetype colon = valueColon(line);
    if (colon <= 0)
        return false;
    const QList<QByteArray> head = splitOutsideQuotes(line.left(colon), ';');
    QByteArray name = head.first().trimmed().toUpper();
    const qsizetype dot = name.lastIndexOf('.');
    property->name = dot < 0 ? name : name.mid(dot + 1);
    property->params.clear();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray &param = head.at(i);
        const qsizetype eq = param.indexOf('=');
        QByteArray value = eq < 0 ? param.trimmed() : param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        const QByteArray key = eq < 0 ? QByteArray("TYPE") : param.left(eq).trimmed().toUpper();
        // 2.1 names its encoding without "ENCODING=".
        const QByteArray upper = value.toUpper();
        if (eq < 0 && (upper == "QUOTED-PRINTABLE" || upper == "BASE64"))
            property->params.append({"ENCODING", value});
        else
            property->params.append({key, value});
    }
    // The value is kept raw, untrimmed and still encoded; propertyText decodes it.
    property->value = line.mid(colon + 1);
    return true;
}

// Each '=' followed by two hex digits becomes that byte, so =41 gives A. Any other '=' is kept as
// it stands, as is a trailing =4 with only one digit.
QByteArray quotedPrintableDecoded(const QByteArray &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '=' && i + 2 < text.size() && isxdigit(uchar(text.at(i + 1))) &&
            isxdigit(uchar(text.at(i + 2)))) {
            bytes.append(char(text.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    return bytes;
}

QString charsetText(const QByteArray &bytes, const QByteArray &charset, const FileReading &reading)
{
    if (charset.isEmpty())
        return fileText(bytes, reading);
    QByteArray name = charset.toUpper();
    // GB18030 holds GBK, which holds GB2312: the widest reads them all.
    if (name == "GB2312" || name == "GBK" || name == "CP936" || name == "X-GBK")
        name = "GB18030";
    // A name Qt does not know leaves the decoder invalid, and the value is then read by the file's
    // rule, as if it had no CHARSET.
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return fileText(bytes, reading);
    return decoder.decode(bytes);
}

QString propertyText(const Property &property, const FileReading &reading)
{
    QByteArray bytes = property.value;
    const QByteArray encoding = property.param("ENCODING").toUpper();
    const bool quotedPrintable = encoding == "QUOTED-PRINTABLE";
    const bool base64 = encoding == "BASE64" || encoding == "B";
    if (quotedPrintable)
        bytes = quotedPrintableDecoded(bytes);
    else if (base64)
        bytes = QByteArray::fromBase64(bytes);
    const QByteArray charset = property.param("CHARSET");
    // An encoded value in a pure-ASCII file holds bytes that the file's detection never saw, so
    // GbkText::decode judges them itself.
    if ((quotedPrintable || base64) && charset.isEmpty() && reading.plainAscii)
        return GbkText::decode(bytes);
    return charsetText(bytes, charset, reading);
}

// The components of a structured value, split at ';' and unescaped: 3.0 and 4.0
// escape '\\', ',', ';' and newlines; 2.1 escapes only ';'.
QStringList components(const QString &text, bool version21)
{
    // Each part is trimmed. With 3.0, Smith\,Jr;John gives Smith,Jr and John, and \n becomes a
    // line break. With 2.1, the backslash in \, stays. A backslash that ends the text is kept.
    QStringList parts;
    QString part;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == QLatin1Char(';')) {
                part.append(next);
                ++i;
                continue;
            }
            if (!version21) {
                const bool newline = next == QLatin1Char('n') || next == QLatin1Char('N');
                part.append(newline ? QChar(QLatin1Char('\n')) : next);
                ++i;
                continue;
            }
        }
        if (c == QLatin1Char(';')) {
            parts.append(part.trimmed());
            part.clear();
        } else {
            part.append(c);
        }
    }
    parts.append(part.trimmed());
    return parts;
}

QString component(const QStringList &parts, int index)
{
    // A missing component is empty, so a short N such as Smith;John gives no title.
    return index < parts.size() ? parts.at(index) : QString();
}

// Collects one card. formattedName is used only when N gives no name, group drops the card, and
// haveBirthday keeps the first BDAY.
struct Card
{
    TContactItem item;
    QString formattedName; // FN
    bool version21 = false;
    bool group = false;
    bool haveBirthday = false;
};

void takeProperty(Card &card, const Property &property, const FileReading &reading)
{
    const QByteArray &name = property.name;
    if (name == "VERSION") {
        // This is read per card, so a 2.1 card after a 3.0 one unescapes by the 2.1 rule.
        card.version21 = property.value.trimmed() == "2.1";
        return;
    }
    if (name == "KIND" || name == "X-ADDRESSBOOKSERVER-KIND") {
        if (property.value.trimmed().toLower() == "group")
            card.group = true;
        return;
    }
    if (name == "MEMBER" || name == "X-ADDRESSBOOKSERVER-MEMBER") {
        card.group = true; // only a group card has members
        return;
    }
    if (name != "N" && name != "FN" && name != "ORG" && name != "TITLE" && name != "BDAY" &&
        name != "EMAIL")
        return;
    const QStringList parts = components(propertyText(property, reading), card.version21);
    TContactItem &item = card.item;
    if (name == "N") {
        // In N, index 0 is the family name, 1 the given name and 3 the honorific prefix, which
        // becomes the title.
        item.lastName = component(parts, 0);
        item.firstName = component(parts, 1);
        item.title = component(parts, 3);
    } else if (name == "FN") {
        // Joining at ';' puts back the semicolons that components split on, so FN and TITLE keep
        // their whole text. A later FN or TITLE replaces an earlier one.
        card.formattedName = parts.join(QLatin1Char(';'));
    } else if (name == "ORG") {
        item.companyName = component(parts, 0);
        item.department = component(parts, 1);
    } else if (name == "TITLE") {
        item.jobTitle = parts.join(QLatin1Char(';'));
    } else if (name == "BDAY" && !card.haveBirthday) {
        item.birthday = ContactBirthday(parts.join(QLatin1Char(';')));
        card.haveBirthday = true;
    } else if (name == "EMAIL" && item.email1Address.isEmpty()) {
        item.email1Address = parts.join(QLatin1Char(';'));
    }
}

// Writers of vCard 4.0 may leave N empty and give the name only as FN. A name in
// Latin letters splits at its last blank into given and family name, as N would
// give them; any other, such as a Chinese name, is the family name whole.
TContactItem cardItem(const Card &card)
{
    TContactItem item = card.item;
    const QString &name = card.formattedName;
    if (!item.lastName.isEmpty() || !item.firstName.isEmpty() || name.isEmpty())
        return item;
    // Any letter from U+0250 up, or any surrogate, makes the name non-Latin; digits and
    // punctuation do not count.
    const bool latin = std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.isSurrogate() || (c.isLetter() && c.unicode() >= 0x250);
    });
    // The search runs from the end, so Mary Ann Lee gives first name Mary Ann and last name Lee. A
    // name with no inner blank stays whole as the last name.
    qsizetype blank = name.size() - 1;
    while (blank > 0 && !name.at(blank).isSpace())
        --blank;
    if (latin && blank > 0) {
        item.firstName = name.left(blank).trimmed();
        item.lastName = name.mid(blank + 1);
    } else {
        item.lastName = name;
    }
    return item;
}

// ---- CSV ----

// RFC 4180 rows: fields separated by ',', quoted ones may hold commas, line breaks
// and doubled quotes. Empty lines give no row.
QList<QStringList> csvRows(const QString &text)
{
    // fieldStarted tells a line of empty fields from an empty line: a line holding only ',' gives
    // a row of two empty fields, while an empty line gives none.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    const auto endRow = [&] {
        if (fieldStarted || !row.isEmpty() || !field.isEmpty()) {
            row.append(field);
            rows.append(row);
        }
        row.clear();
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote is one quote, so "b,""c""" gives b,"c". Carriage
                // returns are dropped here too, so a quoted line break is kept as \n alone.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c != QLatin1Char('\r')) {
                field.append(c);
            }
            continue;
        }
        // A quote opens a quoted field only as the field's first character. Elsewhere it is kept
        // as text, so a"b stays a"b.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            fieldStarted = true;
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else if (c != QLatin1Char('\r')) {
            field.append(c);
        }
    }
    // This ends a last line that has no line break; after a final break it adds nothing.
    endRow();
    return rows;
}

// The order indexes both CsvColumnNames and the index array of ReadOutlookCsvContacts; ccCount is
// their size.
enum CsvColumn {
    ccTitle,
    ccFirstName,
    ccLastName,
    ccCompany,
    ccDepartment,
    ccJobTitle,
    ccBirthday,
    ccEmail,
    ccAssistantName,
    ccAssistantPhone,
    ccCount
};

const char *const CsvColumnNames[ccCount] = {
    "Title",     "First Name", "Last Name",      "Company",          "Department",
    "Job Title", "Birthday",   "E-mail Address", "Assistant's Name", "Assistant's Phone",
};

} // namespace

QDate ContactBirthday(const QString &text)
{
    const QString value = text.trimmed();
    // A leading -- is a birthday without a year, which a QDate cannot hold.
    if (value.isEmpty() || value.startsWith(QLatin1String("--")))
        return {};
    // Only the part before any 'T' counts, so the time in 19800315T000000 is dropped.
    const QString date = value.section(QLatin1Char('T'), 0, 0);
    // The compact form: 19800315 gives 15 March 1980. An eight-digit text that is no valid date
    // still goes through the checks below.
    if (date.size() == 8 && date.front().isDigit()) {
        const QDate compact = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
        if (compact.isValid())
            return compact;
    }
    const QStringList slashed = date.split(QLatin1Char('/'));
    if (slashed.size() == 3 && slashed.at(2).size() == 4) { // Outlook's US form, M/d/yyyy
        bool okMonth = false;
        bool okDay = false;
        bool okYear = false;
        // A QDate built from numbers that make no date is invalid, so 13/1/1980 gives none, as
        // does a part that is not a number.
        const QDate us(slashed.at(2).toInt(&okYear), slashed.at(0).toInt(&okMonth),
                       slashed.at(1).toInt(&okDay));
        return okYear && okMonth && okDay ? us : QDate();
    }
    // yyyy-MM-dd, yyyy/M/d, yyyy.M.d; anything else (text, "0/0/00") is none.
    if (date.size() < 8 || !date.front().isDigit())
        return {};
    const QDateTime moment = DateTimeText::parse(date);
    return moment.isValid() ? DateTimeText::datePart(moment) : QDate();
}

QList<TContactItem> ReadVCardContacts(const QByteArray &bytes)
{
    // UTF-16 is read in its UTF-8 form, where the properties are lines of bytes.
    const GbkText::Encoding encoding = GbkText::detect(bytes);
    const bool utf16 =
        encoding == GbkText::Encoding::Utf16LE || encoding == GbkText::Encoding::Utf16BE;
    const QList<QByteArray> lines =
        logicalLines(utf16 ? GbkText::decode(bytes).toUtf8() : withoutBom(bytes));
    // Decided on the unfolded text: a fold may cut a UTF-8 character in two.
    FileReading reading;
    reading.utf8 = utf16 || bytes.startsWith(Utf8Bom) || GbkText::isUtf8(lines.join('\n'));
    reading.plainAscii =
        encoding == GbkText::Encoding::Gbk &&
        std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    QList<TContactItem> items;
    Card card;
    int depth = 0; // 2.1 may nest a card (AGENT); only the outer one counts
    for (const QByteArray &line : lines) {
        Property property;
        if (!parseProperty(line, &property))
            continue;
        const bool vcard = property.value.trimmed().toUpper() == "VCARD";
        if (property.name == "BEGIN" && vcard) {
            // Only the outer BEGIN resets the card, so a nested card's properties neither reset
            // the outer card nor reach it.
            if (depth++ == 0)
                card = Card();
            continue;
        }
        if (property.name == "END" && vcard) {
            // An END without a matching BEGIN is ignored, and a card marked as a group is dropped
            // at its end.
            if (depth > 0 && --depth == 0 && !card.group)
                items.append(cardItem(card));
            continue;
        }
        if (depth == 1)
            takeProperty(card, property, reading);
    }
    if (depth > 0 && !card.group) // a file cut off inside its last card
        items.append(cardItem(card));
    return items;
}

bool ReadOutlookCsvContacts(const QByteArray &bytes, QList<TContactItem> *items)
{
    // The whole file is decoded by GbkText::decode before splitting, and the first row is taken as
    // the header.
    const QList<QStringList> rows = csvRows(GbkText::decode(bytes));
    if (rows.isEmpty())
        return false;
    int index[ccCount];
    bool known = false;
    for (int c = 0; c < ccCount; ++c) {
        index[c] = -1;
        for (qsizetype i = 0; i < rows.first().size(); ++i) {
            if (rows.first().at(i).trimmed().compare(QLatin1String(CsvColumnNames[c]),
                                                     Qt::CaseInsensitive) == 0) {
                index[c] = int(i);
                break;
            }
        }
        const bool naming = c == ccFirstName || c == ccLastName || c == ccCompany || c == ccEmail;
        // At least one of First Name, Last Name, Company or E-mail Address must be found;
        // otherwise the reader returns false and leaves items untouched. When a header repeats,
        // the first column wins.
        known = known || (naming && index[c] >= 0);
    }
    if (!known)
        return false;
    items->clear();
    // Every row after the header gives one item, even when all its fields are empty. A row shorter
    // than the header gives empty values for the columns it lacks.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        const auto field = [&](CsvColumn c) {
            return index[c] >= 0 && index[c] < row.size() ? row.at(index[c]).trimmed() : QString();
        };
        TContactItem item;
        item.title = field(ccTitle);
        item.firstName = field(ccFirstName);
        item.lastName = field(ccLastName);
        item.companyName = field(ccCompany);
        item.department = field(ccDepartment);
        item.jobTitle = field(ccJobTitle);
        item.birthday = ContactBirthday(field(ccBirthday));
        item.email1Address = field(ccEmail);
        item.assistantName = field(ccAssistantName);
        item.assistantTelephoneNumber = field(ccAssistantPhone);
        items->append(item);
    }
    return true;
}

Result ReadContactFile(const QString &path, QList<TContactItem> *items)
{
    // The list is cleared first, so every failure leaves it empty.
    items->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(
            QStringLiteral("无法读取联系人文件“%1”：%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Result::failure(
            QStringLiteral("无法读取联系人文件“%1”：%2").arg(path, file.errorString()));
    // The test runs on the decoded, trimmed text and ignores case. A vCard file succeeds even when
    // it yields no contact.
    if (GbkText::decode(bytes).trimmed().left(11).toUpper() == QLatin1String("BEGIN:VCARD")) {
        *items = ReadVCardContacts(bytes);
        return Result::success();
    }
    if (ReadOutlookCsvContacts(bytes, items))
        return Result::success();
    return Result::failure(QStringLiteral("无法读取联系人文件“%1”：它既不是 vCard 文件，"
                                          "也不是 Outlook 导出的 CSV 文件。")
                               .arg(path));
}
