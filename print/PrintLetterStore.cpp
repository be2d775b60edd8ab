/*
 * Reads and writes the envelope print settings, held in row 1 of PrintLetterSettings, and the
 * envelope styles in PrintLetterStyle. LoadPrintLetterSettings strictly converts everything that
 * drawing needs and joins in the style that the row names. LoadPrintLetterSettingsRow and
 * SavePrintLetterSettingsRow instead carry the row's texts for the options dialog and convert
 * counts and sizes only when saving. Column positions come from the SettingsColumn and StyleColumn
 * enums, which must stay in the order of the column lists built here.
 */
#include "print/PrintLetterStore.h"

#include "platform/ColumnValues.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The column order here defines the field indexes in SettingsColumn and the order of the values
// that SavePrintLetterSettingsRow binds.
const QString SettingsColumns = QStringLiteral(
    "Style, Content, Destination, XCountPerPage, YCountPerPage, LetterLanguage, PageStyle, "
    "PageWidth, PageHeight, SenderPostalCode, SenderAddress, SenderCompany, SenderDepartment, "
    "SenderNameTitle, ESenderPostalCode, ESenderAddress, ESenderCompany, ESenderDepartment, "
    "ESenderNameTitle");
enum SettingsColumn {
    scStyle,
    scContent,
    scDestination,
    scXCount,
    scYCount,
    scLanguage,
    scPageStyle,
    scPageWidth,
    scPageHeight,
    scSender,
    // The English sender columns start five after the first sender column, matching the five
    // Sender columns listed above.
    scESender = scSender + 5
};

Result databaseError(const QString &what, const QSqlQuery &query)
{
    return Result::failure(what + query.lastError().text());
}

// Every text column is trimmed through this, so stored padding never reaches parsing or the
// dialog.
QString trimmedText(const QSqlQuery &query, int field)
{
    return ColumnValues::text(query, field).trimmed();
}

// Writes the converted value even when the text fails to convert, so callers must stop on the
// returned failure.
Result readInteger(const QString &text, const QString &what, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok, 10);
    if (!ok)
        return Result::failure(QStringLiteral("%1“%2”不是有效的整数。").arg(what, text));
    return Result::success();
}

Result readNumber(const QString &text, const QString &what, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    if (!ok)
        return Result::failure(QStringLiteral("%1“%2”不是有效的数值。").arg(what, text));
    return Result::success();
}

// Five fixed columns followed by one per field; StyleColumn mirrors this, with stRects as the
// index of the first field column.
QString styleColumns()
{
    QStringList names{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Content"),
                      QStringLiteral("WholeWidth"), QStringLiteral("WholeHeight")};
    for (const QString &column : PrintLetterFieldColumns())
        names << column;
    return names.join(QStringLiteral(", "));
}
enum StyleColumn { stID, stName, stContent, stWholeWidth, stWholeHeight, stRects };

} // namespace

Result LoadPrintLetterSettings(const QSqlDatabase &db, EnvelopeLayout *layout)
{
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT %1 FROM PrintLetterSettings WHERE ID=1").arg(SettingsColumns)))
        return databaseError(QStringLiteral("无法读取信封打印设置："), query);
    if (!query.next())
        return Result::failure(QStringLiteral("没有找到信封打印设置。"));

    EnvelopeLayout read;
    // With fields 0 and 2 flagged, the bits give 0x5; the receiver mark is always added, giving
    // 0x405.
    const auto flags = ParseContent(trimmedText(query, scContent));
    for (int i = 0; i < PrintLetterFieldCount; ++i) {
        if (flags[i])
            read.Flags |= 1 << i;
    }
    read.Flags |= ReceiverMarkFlag;
    // Any language text other than "0" selects English.
    read.English = trimmedText(query, scLanguage) != QLatin1String("0");
    const QString countWhat = QStringLiteral("信封打印设置中的标签数");
    const QString sizeWhat = QStringLiteral("信封打印设置中的纸张尺寸");
    int styleID = 0;
    // All five reads run left to right as the list is built, and the first failure in that order
    // is returned.
    for (const Result &result :
         {readInteger(trimmedText(query, scXCount), countWhat, &read.CellsAcross),
          readInteger(trimmedText(query, scYCount), countWhat, &read.CellsDown),
          readNumber(trimmedText(query, scPageWidth), sizeWhat, &read.PageWidth),
          readNumber(trimmedText(query, scPageHeight), sizeWhat, &read.PageHeight),
          readInteger(trimmedText(query, scStyle), QStringLiteral("信封打印设置中的样式编号"),
                      &styleID)}) {
        if (!result)
            return result;
    }
    // A count below 1 would leave no cell to draw into.
    read.CellsAcross = qMax(1, read.CellsAcross);
    read.CellsDown = qMax(1, read.CellsDown);
    for (int i = 0; i < PrintLetterReceiverCount; ++i) {
        read.SenderTexts[i] = trimmedText(query, scSender + i);
        read.ESenderTexts[i] = trimmedText(query, scESender + i);
    }

    QSqlQuery style(db);
    style.prepare(QStringLiteral("SELECT %1 FROM PrintLetterStyle WHERE ID=?").arg(styleColumns()));
    style.addBindValue(styleID);
    if (!style.exec())
        return databaseError(QStringLiteral("无法读取信封样式："), style);
    // The style row must exist; otherwise the message names the missing style number.
    if (!style.next())
        return Result::failure(
            QStringLiteral("没有找到信封打印设置所用的信封样式（编号 %1）。").arg(styleID));
    const QString sizeOfStyle = QStringLiteral("信封样式的尺寸");
    for (const Result &result :
         {readInteger(trimmedText(style, stWholeWidth), sizeOfStyle, &read.WholeWidth),
          readInteger(trimmedText(style, stWholeHeight), sizeOfStyle, &read.WholeHeight)}) {
        if (!result)
            return result;
    }
    for (int i = 0; i < PrintLetterFieldCount; ++i) {
        const QString text = trimmedText(style, stRects + i);
        // Parsing is strict here, unlike the lenient reading for the style list, so a bad
        // rectangle stops the print instead of being drawn at 0.
        if (!ParsePrintLetterRect(text, &read.Rects[i]))
            return Result::failure(
                QStringLiteral("信封样式中的位置“%1”不是有效的数值。").arg(text));
    }
    *layout = read;
    return Result::success();
}

Result LoadPrintLetterSettingsRow(const QSqlDatabase &db, PrintLetterSettingsRow *row)
{
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT %1 FROM PrintLetterSettings WHERE ID=1").arg(SettingsColumns)))
        return databaseError(QStringLiteral("无法读取信封打印设置："), query);
    if (!query.next())
        return Result::success();
    // Integer columns go through QVariant::toInt, so a non-numeric value becomes 0 rather than
    // failing the load.
    row->Style = query.value(scStyle).toInt();
    row->Content = trimmedText(query, scContent);
    row->Destination = query.value(scDestination).toInt();
    row->XCountPerPage = trimmedText(query, scXCount);
    row->YCountPerPage = trimmedText(query, scYCount);
    row->LetterLanguage = query.value(scLanguage).toInt();
    row->PageStyle = query.value(scPageStyle).toInt();
    row->PageWidth = trimmedText(query, scPageWidth);
    row->PageHeight = trimmedText(query, scPageHeight);
    for (int i = 0; i < PrintLetterReceiverCount; ++i) {
        row->SenderTexts[i] = trimmedText(query, scSender + i);
        row->ESenderTexts[i] = trimmedText(query, scESender + i);
    }
    return Result::success();
}

Result SavePrintLetterSettingsRow(const QSqlDatabase &db, const PrintLetterSettingsRow &row)
{
    using ColumnValues::Kind;
    QVariant across, down, width, height;
    const struct
    {
        const QString &text;
        Kind kind;
        QVariant *value;
        const char *what;
    } conversions[] = {
        {row.XCountPerPage, Kind::Integer, &across, "标签数"},
        {row.YCountPerPage, Kind::Integer, &down, "标签数"},
        {row.PageWidth, Kind::Double, &width, "纸张宽度"},
        {row.PageHeight, Kind::Double, &height, "纸张高度"},
    };
    for (const auto &conversion : conversions) {
        // An empty field would be written as NULL: the settings would no longer load.
        if (conversion.text.trimmed().isEmpty() ||
            !ColumnValues::convert(conversion.text.trimmed(), conversion.kind, conversion.value))
            return Result::failure(QStringLiteral("%1“%2”不是有效的数值。")
                                       .arg(QString::fromUtf8(conversion.what), conversion.text));
    }

    // The order follows SettingsColumns: nine values, then the Chinese sender texts, then the
    // English ones.
    QVariantList values{row.Style,          row.Content,   row.Destination, across, down,
                        row.LetterLanguage, row.PageStyle, width,           height};
    for (const QString &text : row.SenderTexts)
        values << text;
    for (const QString &text : row.ESenderTexts)
        values << text;

    // Row 1 is replaced whole: every column is the dialog's.
    QSqlQuery query(db);
    // Adds one placeholder per bound value after the fixed ID 1, so the number of placeholders
    // follows the number of values and must equal the nineteen columns of SettingsColumns.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO PrintLetterSettings (ID, %1) VALUES "
                                 "(1%2)")
                      .arg(SettingsColumns, QStringLiteral(", ?").repeated(values.size())));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return databaseError(QStringLiteral("无法保存信封打印设置："), query);
    return Result::success();
}

// Unlike the settings load, finding no styles is not an error: an empty list is returned.
Result LoadPrintLetterStyles(const QSqlDatabase &db, QList<TPrintLetterItemRect> *styles)
{
    QSqlQuery query(db);
    if (!query.exec(
            QStringLiteral("SELECT %1 FROM PrintLetterStyle ORDER BY ID").arg(styleColumns())))
        return databaseError(QStringLiteral("无法读取信封样式："), query);
    QList<TPrintLetterItemRect> read;
    while (query.next()) {
        TPrintLetterItemRect style;
        style.ID = query.value(stID).toInt();
        style.Name = trimmedText(query, stName);
        style.Visible = ParseContent(trimmedText(query, stContent));
        style.WholeWidth = query.value(stWholeWidth).toInt();
        // Sizes are read with toInt, so a non-numeric size reads as 0 here.
        style.WholeHeight = query.value(stWholeHeight).toInt();
        for (int i = 0; i < PrintLetterFieldCount; ++i)
            style.Rects[i] = ParsePrintLetterRectLenient(trimmedText(query, stRects + i));
        read << style;
    }
    *styles = read;
    return Result::success();
}

QStringList PrintLetterStyleRecord(const TPrintLetterItemRect &style)
{
    auto entry = [](const QString &name, const QString &value) {
        // An empty value is written as the literal text <NULL>.
        return name + QLatin1Char('=') + (value.isEmpty() ? QStringLiteral("<NULL>") : value);
    };
    // Entries run Name, Content, one per field rectangle, then WholeWidth and WholeHeight.
    QStringList record{entry(QStringLiteral("Name"), style.Name),
                       entry(QStringLiteral("Content"), FormatContent(style.Visible))};
    for (int i = 0; i < PrintLetterFieldCount; ++i)
        record << entry(PrintLetterFieldColumns()[i], FormatPrintLetterRect(style.Rects[i]));
    record << entry(QStringLiteral("WholeWidth"), QString::number(style.WholeWidth))
           << entry(QStringLiteral("WholeHeight"), QString::number(style.WholeHeight));
    return record;
}
