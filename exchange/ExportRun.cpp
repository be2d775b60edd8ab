#include "exchange/ExportRun.h"

#include "exchange/ExportFields.h"

#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "platform/ColumnValues.h"
#include "platform/GbkText.h"
#include "platform/SqliteDirect.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>

#include <string_view>

namespace {

// Names read once per run: a thousand contacts of one customer ask for it once.
class LinkNames
{
public:
    QString name(TExportLink link, const QString &value)
    {
        static const QString none = QString::number(NoneID);
        if (value == none)
            return QStringLiteral("没有");
        const int id = value.trimmed().toInt();
        const qint64 key = (qint64(link) << 32) | quint32(id);
        const auto found = m_names.constFind(key);
        if (found != m_names.constEnd())
            return *found;
        QString name;
        switch (link) {
        case TExportLink::Customer:
            name = GetCustomerName(id);
            break;
        case TExportLink::CorrMan:
            name = GetCorrManName(id);
            break;
        case TExportLink::Project:
            name = GetProjectSubject(id);
            break;
        case TExportLink::Contract:
            name = GetContractSubject(id);
            break;
        case TExportLink::None:
            return value;
        }
        m_names.insert(key, name);
        return name;
    }

private:
    QHash<qint64, QString> m_names;
};

// The file's bytes go out in pieces, so that a large export never holds them all.
constexpr qsizetype FlushBytes = 1 << 20;

// How the value of a chosen field is read from its column.
struct ChosenColumn
{
    QMetaType declared;
    TExportLink link = TExportLink::None;
};

// The code point of the UTF-8 sequence at the start of text; -1 when none starts there.
char32_t codePointAt(std::string_view text)
{
    const auto byte = [&text](size_t i) { return char32_t(uchar(text[i])); };
    const char32_t lead = byte(0);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (length > text.size() || (lead >= 0x80 && lead < 0xC0))
        return char32_t(-1);
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; ++i)
        code = (code << 6) | (byte(i) & 0x3F);
    return code;
}

// The text without the blanks QString::trimmed takes off, read on its UTF-8 bytes.
std::string_view trimmedUtf8(std::string_view text)
{
    while (!text.empty()) {
        const char32_t first = codePointAt(text);
        if (first == char32_t(-1) || !QChar::isSpace(first))
            break;
        text.remove_prefix(first < 0x80 ? 1 : first < 0x800 ? 2 : first < 0x10000 ? 3 : 4);
    }
    while (!text.empty()) {
        size_t start = text.size() - 1;
        while (start > 0 && (uchar(text[start]) & 0xC0) == 0x80)
            --start;
        const char32_t last = codePointAt(text.substr(start));
        if (last == char32_t(-1) || !QChar::isSpace(last))
            break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

// Appends the value of the current row's column in GBK, trimmed, an empty one as
// one blank; false when the file cannot hold all of its characters.
bool appendValue(QByteArray &line, const Statement &row, int column, const ChosenColumn &chosen,
                 LinkNames &names)
{
    // Texts, nearly all values, are encoded from SQLite's own bytes, without a copy.
    if (chosen.link == TExportLink::None && chosen.declared.id() != QMetaType::Bool &&
        row.kind(column) == Statement::Kind::Text) {
        const QByteArrayView chars = row.utf8(column);
        const std::string_view value = trimmedUtf8({chars.data(), size_t(chars.size())});
        return AppendExportValue(line, value.empty() ? std::string_view(" ") : value);
    }
    QString value = ColumnValues::text(row.value(column), chosen.declared).trimmed();
    if (value.isEmpty())
        value = QStringLiteral(" ");
    const QByteArray written =
        (chosen.link == TExportLink::None ? value : names.name(chosen.link, value)).toUtf8();
    return AppendExportValue(line, {written.constData(), size_t(written.size())});
}

// The IDs as the JSON array the statement reads them from; a text that is no
// number stands for 0, as it always did.
QByteArray idArray(const QStringList &ids)
{
    QByteArray array;
    array.reserve(ids.size() * 8 + 2);
    array += '[';
    for (const QString &id : ids) {
        if (array.size() > 1)
            array += ',';
        array += QByteArray::number(id.trimmed().toInt());
    }
    return array + ']';
}

} // namespace

Result RunExport(const TExportJob &job, const ExportProgress &progress, int *replaced)
{
    if (job.ids.isEmpty())
        return Result::failure(QStringLiteral("没有选择任何导出数据"));
    const QString sql = ExportStatement(job.kind, job.fields);
    if (sql.isEmpty())
        return Result::failure(QStringLiteral("没有正确设置导出字段"));

    // One statement over all the chosen IDs, stepped through SQLite itself: a
    // statement per record, or the driver's value per field, cost more than the
    // rest of the export.
    if (!dmeDatabase || !dmeDatabase->EnsureOpen() ||
        !SqliteDirect::handle(dmeDatabase->ADOConnection1()))
        return Result::failure(QStringLiteral("无法打开数据库"));
    const QByteArray ids = idArray(job.ids); // bound where it is: it outlives the statement's use
    QString error;
    const StatementLease statement = ReadingStatement(sql, &error);
    if (!statement)
        return Result::failure(QStringLiteral("读取数据时出错：") + error);
    const auto readFailure = [&statement](SqliteDirect::DriverStep step) {
        return Result::failure(QStringLiteral("读取数据时出错：") +
                               statement->driverErrorText(step));
    };
    if (statement->bindUtf8(1, ids) != Statement::Ok)
        return readFailure(SqliteDirect::DriverStep::Bind);

    QSaveFile file(job.fileName);
    const QString unwritableFile =
        QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(job.fileName));
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(unwritableFile);
    // Columns 0 and 1 are the ID's place and the record's key; the chosen fields follow.
    const QList<TExportField> &offered = ExportFields(job.kind);
    QList<ChosenColumn> chosen;
    for (int i = 0; i < job.fields.size(); ++i)
        chosen.append({statement->declaredType(i + 2), offered[job.fields[i]].link});
    // The lines are gathered in GBK, each value encoded and checked as it is read.
    QByteArray text;
    text.reserve(FlushBytes + (FlushBytes >> 4));
    GbkText::append(text, ExportHeader(job.kind, job.fields) + QStringLiteral("\r\n"));
    LinkNames names;
    int unwritable = 0; // values written with '?'
    for (int k = 1; k <= job.ids.size(); ++k) {
        if (progress)
            progress(k);
        if (statement->step() != Statement::Step::Row)
            return readFailure(SqliteDirect::DriverStep::Run);
        // Never seen: a row out of the array's order would put a record on another's line.
        if (statement->integer(0) != k - 1)
            return Result::failure(QStringLiteral("读取数据时出错：记录的顺序与选择的顺序不同。"));
        // An ID without a record gives an empty line.
        if (statement->kind(1) != Statement::Kind::Null) {
            for (int i = 0; i < chosen.size(); ++i) {
                if (i > 0)
                    text += '\t';
                if (!appendValue(text, *statement, i + 2, chosen[i], names))
                    ++unwritable;
            }
        }
        text += "\r\n";
        if (text.size() >= FlushBytes) {
            file.write(text);
            text.resize(0); // the buffer is kept for the next piece
        }
    }
    file.write(text);
    if (!file.commit())
        return Result::failure(unwritableFile);
    if (replaced)
        *replaced = unwritable;
    return Result::success();
}
