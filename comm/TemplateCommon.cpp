#include "TemplateCommon.h"

#include "data/QueryFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QHash>

#include <memory>

namespace {

// Each thread that fills texts has its own list, so a sender's worker never
// frees the list the user-interface thread is filling with.
thread_local std::unique_ptr<TTemplateFieldDefs> fieldDefs;

const QString customerFrom =
    QStringLiteral(" FROM (((Customer LEFT JOIN CustomerType ON Customer.Type = CustomerType.ID) "
                   " LEFT JOIN Trade ON Customer.Trade = Trade.ID) "
                   " LEFT JOIN Province ON Customer.Province = Province.ID) "
                   " LEFT JOIN City ON Customer.City = City.ID WHERE  Customer.ID = :ID");

const QString corrManFrom =
    QStringLiteral(" FROM (((((((CorrMan LEFT JOIN Title ON CorrMan.Title = Title.ID) "
                   " LEFT JOIN Customer ON CorrMan.Customer = Customer.ID) "
                   " LEFT JOIN Department ON CorrMan.Department = Department.ID) "
                   " LEFT JOIN Rank ON CorrMan.Rank = Rank.ID) "
                   " LEFT JOIN Trade ON Customer.Trade = Trade.ID) "
                   " LEFT JOIN CustomerType ON Customer.Type = CustomerType.ID) "
                   " LEFT JOIN Province ON Customer.Province = Province.ID) "
                   " LEFT JOIN City ON Customer.City = City.ID  WHERE CorrMan.ID = :ID");

bool isDateFormatLetter(QChar c)
{
    switch (c.unicode()) {
    case 'H':
    case 'M':
    case 'a':
    case 'd':
    case 'h':
    case 'm':
    case 'n':
    case 'p':
    case 's':
    case 'y':
        return true;
    default:
        return false;
    }
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c.unicode() >= 0x80;
}

// The expression as one result column named by its own text.
QString selectItem(const QString &definition)
{
    QString alias = definition;
    alias.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('(') + definition + QStringLiteral(") AS \"") + alias + QLatin1Char('"');
}

// The values of the definitions for the record, by position; false when the
// database refuses the statement. No record gives empty texts.
bool loadValues(const QStringList &definitions, const QString &from, int id, QStringList *values)
{
    QStringList items;
    for (const QString &definition : definitions)
        items << selectItem(definition);
    QStringList record;
    if (!LoadRecordByID(record, QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + from,
                        id))
        return false;
    values->clear();
    for (int i = 0; i < definitions.size(); ++i) {
        const QString name = definitions.at(i) + QLatin1Char('=');
        const QString line = i < record.size() ? record.at(i) : QString();
        values->append(line.startsWith(name) ? line.mid(name.size()) : QString());
    }
    return true;
}

// Definition text -> value for every expression that the database takes; one that
// it refuses gets no value instead of costing the recipient all of them.
QHash<QString, QString> resolveExpressions(const QStringList &definitions, const QString &from,
                                           int id)
{
    QHash<QString, QString> result;
    QStringList values;
    if (loadValues(definitions, from, id, &values)) {
        for (int i = 0; i < definitions.size(); ++i)
            result.insert(definitions.at(i), values.at(i));
        return result;
    }
    for (const QString &definition : definitions) {
        if (loadValues({definition}, from, id, &values))
            result.insert(definition, values.first());
    }
    return result;
}

// Replaces every occurrence of the placeholder, compared without letter case, left
// to right as QString::replace does, looking only where a "<%" stands.
void replacePlaceholder(QString &text, QStringView placeholder, const QString &value)
{
    // Every placeholder starts with "<%": only those places are compared.
    const auto nextOpener = [&text](qsizetype from) {
        for (qsizetype at = text.indexOf(QLatin1Char('<'), from); at >= 0;
             at = text.indexOf(QLatin1Char('<'), at + 1)) {
            if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('%'))
                return at;
        }
        return qsizetype(-1);
    };
    QString result;
    qsizetype copied = 0;
    bool replaced = false;
    for (qsizetype at = nextOpener(0); at >= 0;) {
        if (QStringView(text).mid(at).startsWith(placeholder, Qt::CaseInsensitive)) {
            result += QStringView(text).mid(copied, at - copied);
            result += value;
            copied = at + placeholder.size();
            replaced = true;
            at = nextOpener(copied);
        } else {
            at = nextOpener(at + 1);
        }
    }
    if (replaced) {
        result += QStringView(text).mid(copied);
        text = result;
    }
}

// The section Definition as the file holds it now. The file is parsed again
// whenever its size or modification time differs from the last reading, so an
// edit counts from the next message on without a parse per message.
QList<IniFile::Entry> definitionEntries()
{
    struct Reading
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        QList<IniFile::Entry> entries;
    };
    thread_local Reading last;
    const QString path = ProgramFolder::file(QStringLiteral("Template.ini"));
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    if (path != last.path || size != last.size || modified != last.modified) {
        IniFile ini;
        if (!ini.load(path))
            return {};
        last = {path, size, modified, ini.entries(QStringLiteral("Definition"))};
    }
    return last.entries;
}

} // namespace

void LoadTemplateFieldDefs()
{
    fieldDefs = std::make_unique<TTemplateFieldDefs>();
    const QList<IniFile::Entry> entries = definitionEntries();
    for (const IniFile::Entry &entry : entries) {
        TTemplateFieldDef def;
        if (entry.first.startsWith(QStringLiteral("客户")))
            def.Kind = tfkCustomer;
        else if (entry.first.startsWith(QStringLiteral("联系")))
            def.Kind = tfkCorrMan;
        else
            def.Kind = tfkDateTime;
        def.Name = def.Kind == tfkDateTime ? QuoteDateFormatLiterals(entry.first) : entry.first;
        def.Definition = entry.second;
        fieldDefs->append(def);
    }
}

void FreeTemplateFieldDefs()
{
    fieldDefs.reset();
}

TTemplateFieldDefs *ResolveTemplateFields(TRecipientKind kind, int id)
{
    if (!fieldDefs)
        return nullptr;
    QStringList expressions;
    for (const TTemplateFieldDef &def : std::as_const(*fieldDefs)) {
        const bool selected = kind == rcCustomer  ? def.Kind == tfkCustomer
                              : kind == rcCorrMan ? def.Kind != tfkDateTime
                                                  : false;
        if (selected && IsSelectListExpression(def.Definition) &&
            !expressions.contains(def.Definition))
            expressions << def.Definition;
    }
    QHash<QString, QString> values;
    if (!expressions.isEmpty())
        values =
            resolveExpressions(expressions, kind == rcCustomer ? customerFrom : corrManFrom, id);
    const QDateTime now = Clock::now();
    for (TTemplateFieldDef &def : *fieldDefs) {
        def.Value = def.Kind == tfkDateTime ? DateTimeText::formatDateTime(def.Name, now)
                                            : values.value(def.Definition);
    }
    return fieldDefs.get();
}

QString FillTemplate(TRecipientKind kind, int id, const QString &text)
{
    // Without a placeholder there is nothing to fill: no file, no query.
    if (!text.contains(QLatin1String("<%")))
        return text;
    LoadTemplateFieldDefs();
    QString result = text;
    for (const TTemplateFieldDef &def : std::as_const(*ResolveTemplateFields(kind, id))) {
        replacePlaceholder(result, QString(QLatin1String("<%") + def.Name + QLatin1String("%>")),
                           def.Value);
    }
    FreeTemplateFieldDefs();
    return result;
}

QString QuoteDateFormatLiterals(const QString &format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        const bool letter = isDateFormatLetter(c);
        if (!quoted && !letter) {
            result += QLatin1Char('"');
            quoted = true;
        } else if (quoted && letter) {
            result += QLatin1Char('"');
            quoted = false;
        }
        result += c;
    }
    if (quoted)
        result += QLatin1Char('"');
    return result;
}

bool IsSelectListExpression(const QString &definition)
{
    if (definition.trimmed().isEmpty())
        return false;
    int depth = 0;
    const qsizetype size = definition.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = definition.at(i);
        const QChar next = i + 1 < size ? definition.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            // Quoted text or name; a doubled closing quote stays inside.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i;; ++i) {
                if (i >= size)
                    return false;
                if (definition.at(i) != close)
                    continue;
                if (close != QLatin1Char(']') && i + 1 < size && definition.at(i + 1) == close) {
                    ++i;
                    continue;
                }
                break;
            }
        } else if (c == QLatin1Char(';')) {
            return false;
        } else if ((c == QLatin1Char('-') && next == QLatin1Char('-')) ||
                   (c == QLatin1Char('/') && next == QLatin1Char('*'))) {
            return false;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                return false;
        } else if (isWordChar(c)) {
            qsizetype end = i;
            while (end < size && isWordChar(definition.at(end)))
                ++end;
            const QStringView word = QStringView(definition).mid(i, end - i);
            if (word.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
                word.compare(QLatin1String("VALUES"), Qt::CaseInsensitive) == 0)
                return false;
            i = end - 1;
        }
    }
    return depth == 0;
}

bool LoadTemplateClasses(QList<TTemplateClass> &list)
{
    QStringList ids, names, types, created, updated;
    if (!LoadColumnLists({&ids, &names, &types, &created, &updated},
                         QStringLiteral("SELECT ID, Name, Type, CreatedTime, UpdatedTime "
                                        "FROM ActionTClass ORDER BY Type, Name")))
        return false;
    for (int i = 0; i < ids.size(); ++i) {
        TTemplateClass folder;
        folder.ID = ids.at(i).toInt();
        folder.Name = names.at(i);
        folder.Type = static_cast<std::uint8_t>(types.at(i).toInt());
        folder.CreatedTime = DateTimeText::parse(created.at(i));
        folder.UpdatedTime = DateTimeText::parse(updated.at(i));
        list.append(folder);
    }
    return true;
}

bool LoadTemplateRows(QList<TVastrel> &list)
{
    QStringList ids, names, classIDs, paths, remarks, created, updated;
    if (!LoadColumnLists({&ids, &names, &classIDs, &paths, &remarks, &created, &updated},
                         QStringLiteral("SELECT ID, Name, ClassID, Path, Remark, CreatedTime, "
                                        "UpdatedTime FROM Vastrel ORDER BY ClassID, Name")))
        return false;
    for (int i = 0; i < ids.size(); ++i) {
        TVastrel row;
        row.ID = ids.at(i).toInt();
        row.Name = names.at(i);
        row.ClassID = classIDs.at(i).toInt();
        row.Path = paths.at(i);
        row.Remark = remarks.at(i);
        row.CreatedTime = DateTimeText::parse(created.at(i));
        row.UpdatedTime = DateTimeText::parse(updated.at(i));
        list.append(row);
    }
    return true;
}
