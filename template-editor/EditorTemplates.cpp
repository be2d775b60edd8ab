/*
 * Implements the editor's plain helpers: label and name text for the three template types, names
 * for new folders and template files made from a moment, reading Name=Value sections of a profile
 * file, the text an insert menu item adds, and text search. New template paths come from
 * NewTemplatePath, which stamps a file name with the time and passes it to FreeTemplatePath to
 * step past taken names one second at a time.
 */
#include "template-editor/EditorTemplates.h"

#include "comm/TemplateCommon.h"
#include "comm/TemplateStore.h"
#include "platform/DateTimeText.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace Vastrel {

namespace {

// Appends rather than replaces, so entries from earlier calls stay in list; when the file cannot
// be loaded, list is left as it was.
bool readSection(QStringList &list, const QString &file, const QString &section)
{
    IniFile ini;
    if (!ini.load(file))
        return false;
    for (const IniFile::Entry &entry : ini.entries(section))
        list.append(entry.first + QLatin1Char('=') + entry.second);
    return true;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

const QString StampFormat = QStringLiteral("yyyyMMddHHmmss");

} // namespace

QString CaptionTypeLabel(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("邮件模板：");
    case 1:
        return QStringLiteral("短消息模板：");
    case 2:
        return QStringLiteral("传真模板：");
    default:
        return {};
    }
}

QString PropertyTypeLabel(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("电子邮件模板");
    case 1:
        return QStringLiteral("短消息模板");
    case 2:
        return QStringLiteral("传真模板");
    default:
        return QStringLiteral("未知模板");
    }
}

QString TemplateNameFor(const QString &prefix, int type)
{
    static const char *const words[] = {"邮件模板", "短消息模板", "传真模板"};
    // qBound clamps the type, so any type below 0 gets the mail word and any type above 2 the fax
    // word; type 5 gives prefix followed by 传真模板.
    return prefix + QString::fromUtf8(words[qBound(0, type, 2)]);
}

QString NewFolderName(int type, const QDateTime &moment)
{
    // Formats the serial with up to 15 significant digits, then drops the point and keeps 11
    // characters; a serial of 45000.5 prints as "45000.5" and becomes "450005".
    QString number = QString::number(DateTimeText::toSerial(moment), 'g', 15);
    number.remove(QLatin1Char('.'));
    return TemplateNameFor(QStringLiteral("新建 "), type) + QStringLiteral("分类") +
           number.left(11);
}

QString NewTemplatePath(const QDateTime &moment)
{
    return FreeTemplatePath(TemplateStore::folder() + moment.toString(StampFormat));
}

QString FreeTemplatePath(const QString &path)
{
    const QFileInfo info(path);
    // Parsed as a date and a time of day: a name never falls into a zone's gap.
    const QString name = info.fileName();
    const QDate date = QDate::fromString(name.left(8), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(name.mid(8), QStringLiteral("HHmmss"));
    // A name that is not exactly 14 characters or does not parse as yyyyMMddHHmmss yields an
    // invalid stamp, and the loop then returns the path unchanged even if it is taken.
    QDateTime stamp = name.size() == 14 && date.isValid() && time.isValid()
                          ? DateTimeText::combine(date, time)
                          : QDateTime();
    QString free = path;
    // Each pass adds one second and rebuilds the name in the same folder, so a taken name ending
    // in 59 seconds moves into the next minute.
    while (stamp.isValid() && QFileInfo::exists(free)) {
        stamp = stamp.addSecs(1);
        free = info.dir().filePath(stamp.toString(StampFormat));
    }
    return free;
}

bool ReadCustomerSection(QStringList &list, const QString &file)
{
    return readSection(list, file, QStringLiteral("Customer"));
}

bool ReadCorrManSection(QStringList &list, const QString &file)
{
    return readSection(list, file, QStringLiteral("CorrMan"));
}

bool ReadDateTimeSection(QStringList &list, const QString &file)
{
    return readSection(list, file, QStringLiteral("DateTime"));
}

QString InsertedText(InsertKind kind, const QString &key, const QDateTime &now)
{
    switch (kind) {
    case InsertKind::Customer:
    case InsertKind::CorrMan:
        return QStringLiteral("<%") + key + QStringLiteral("%>");
    case InsertKind::DateTime:
        // DateTime keys stay wrapped in <% %> with their literals quoted, while CurrentDateTime
        // formats now at once, so its text is fixed at insert time.
        return QStringLiteral("<%") + QuoteDateFormatLiterals(key) + QStringLiteral("%>");
    case InsertKind::CurrentDateTime:
        return DateTimeText::formatDateTime(QuoteDateFormatLiterals(key), now);
    }
    return {};
}

Result TemplateFile(const QString &storedPath, QString *path)
{
    return TemplateStore::resolvePath(storedPath, path);
}

qsizetype FindInText(const QString &text, const QString &what, qsizetype from, bool matchCase,
                     bool wholeWord)
{
    // An empty search string finds nothing rather than matching at from.
    if (what.isEmpty())
        return -1;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A negative from starts at 0, and after each failed whole-word check the search resumes one
    // character past that hit. Searching "cat" in "concat cat": the hit at 3 fails because 'n'
    // precedes it, while the hit at 7 has a space before it and the text end after it, so 7 is
    // returned.
    for (qsizetype at = text.indexOf(what, qMax<qsizetype>(from, 0), cs); at >= 0;
         at = text.indexOf(what, at + 1, cs)) {
        if (!wholeWord)
            return at;
        const qsizetype end = at + what.size();
        // Letters, digits and underscore count as word characters, and both ends of the text count
        // as boundaries.
        const bool startsWord = at == 0 || !isWordCharacter(text.at(at - 1));
        const bool endsWord = end >= text.size() || !isWordCharacter(text.at(end));
        if (startsWord && endsWord)
            return at;
    }
    return -1;
}

} // namespace Vastrel
