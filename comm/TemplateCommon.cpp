#include "comm/TemplateCommon.h"

#include "data/QueryFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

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

QString valuesStatement(const QStringList &definitions, const QString &from)
{
    QStringList items;
    for (const QString &definition : definitions)
        items << selectItem(definition);
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + from;
}

// The values of the statement's columns for the record, by position; false when
// the database refuses the statement. No record gives empty texts.
bool loadValues(const QString &statement, qsizetype count, int id, QStringList *values)
{
    if (!LoadRecordValues(*values, statement, id))
        return false;
    values->resize(count);
    return true;
}

// The definitions of one recipient kind that go into its statement, each once,
// and where the value of every field definition stands among them.
class RecipientValues
{
public:
    RecipientValues() = default;
    RecipientValues(const TTemplateFieldDefs &defs, TRecipientKind kind)
        : m_from(kind == rcCustomer ? customerFrom : corrManFrom)
    {
        for (const TTemplateFieldDef &def : defs) {
            const bool selected = kind == rcCustomer  ? def.Kind == tfkCustomer
                                  : kind == rcCorrMan ? def.Kind != tfkDateTime
                                                      : false;
            if (selected && IsSelectListExpression(def.Definition) &&
                !m_expressions.contains(def.Definition))
                m_expressions << def.Definition;
        }
        // A field definition takes the value of its text, whichever key brought it in.
        for (const TTemplateFieldDef &def : defs)
            m_positions << (def.Kind == tfkDateTime ? -1 : m_expressions.indexOf(def.Definition));
        if (!m_expressions.isEmpty())
            m_statement = valuesStatement(m_expressions, m_from);
    }

    // The value of every field definition for the record, in list order (the
    // date/time formats' left empty). An expression the database refuses gives an
    // empty text instead of costing the recipient all the others.
    QStringList values(int id) const
    {
        QStringList read;
        if (!m_expressions.isEmpty() && !loadValues(m_statement, m_expressions.size(), id, &read)) {
            read.clear();
            QStringList one;
            for (const QString &expression : m_expressions) {
                read << (loadValues(valuesStatement({expression}, m_from), 1, id, &one)
                             ? one.first()
                             : QString());
            }
        }
        QStringList values;
        values.reserve(m_positions.size());
        for (const qsizetype position : m_positions)
            values << (position < 0 ? QString() : read.at(position));
        return values;
    }

private:
    QString m_from;
    QStringList m_expressions;
    QString m_statement;
    QList<qsizetype> m_positions; // of each field definition's value, -1 for none
};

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

TTemplateFieldDefs fieldDefsOf(const QList<IniFile::Entry> &entries)
{
    TTemplateFieldDefs defs;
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
        defs.append(def);
    }
    return defs;
}

// What filling a message needs of the definitions, made again only when the
// section changed: a sender fills message after message with the same ones.
struct Definitions
{
    QList<IniFile::Entry> entries; // as they were read
    TTemplateFieldDefs defs;
    QStringList placeholders; // of each definition
    RecipientValues customer;
    RecipientValues corrMan;
    QDateTime formattedAt; // the moment the date/time texts are of
    QStringList formatted; // of each definition, empty but for date/time ones

    // The value of every definition for the recipient at the moment now.
    QStringList values(TRecipientKind kind, int id, const QDateTime &now)
    {
        QStringList values = kind == rcCustomer  ? customer.values(id)
                             : kind == rcCorrMan ? corrMan.values(id)
                                                 : QStringList(defs.size());
        if (formatted.isEmpty() || now != formattedAt) {
            formatted.clear();
            for (const TTemplateFieldDef &def : std::as_const(defs)) {
                formatted << (def.Kind == tfkDateTime ? DateTimeText::formatDateTime(def.Name, now)
                                                      : QString());
            }
            formattedAt = now;
        }
        for (qsizetype i = 0; i < defs.size(); ++i) {
            if (defs.at(i).Kind == tfkDateTime)
                values[i] = formatted.at(i);
        }
        return values;
    }
};

Definitions &currentDefinitions()
{
    thread_local Definitions current;
    const QList<IniFile::Entry> entries = definitionEntries();
    if (entries != current.entries) {
        current = Definitions{};
        current.entries = entries;
        current.defs = fieldDefsOf(entries);
        for (const TTemplateFieldDef &def : std::as_const(current.defs))
            current.placeholders << QLatin1String("<%") + def.Name + QLatin1String("%>");
        current.customer = RecipientValues(current.defs, rcCustomer);
        current.corrMan = RecipientValues(current.defs, rcCorrMan);
    }
    return current;
}

} // namespace

void LoadTemplateFieldDefs()
{
    fieldDefs = std::make_unique<TTemplateFieldDefs>(currentDefinitions().defs);
}

void FreeTemplateFieldDefs()
{
    fieldDefs.reset();
}

TTemplateFieldDefs *ResolveTemplateFields(TRecipientKind kind, int id)
{
    if (!fieldDefs)
        return nullptr;
    const QStringList values = RecipientValues(*fieldDefs, kind).values(id);
    const QDateTime now = Clock::now();
    for (qsizetype i = 0; i < fieldDefs->size(); ++i) {
        TTemplateFieldDef &def = (*fieldDefs)[i];
        def.Value =
            def.Kind == tfkDateTime ? DateTimeText::formatDateTime(def.Name, now) : values.at(i);
    }
    return fieldDefs.get();
}

QString FillTemplate(TRecipientKind kind, int id, const QString &text)
{
    // Without a placeholder there is nothing to fill: no file, no query.
    if (!text.contains(QLatin1String("<%")))
        return text;
    // A fill leaves the thread without a definition list, as it always has.
    FreeTemplateFieldDefs();
    Definitions &definitions = currentDefinitions();
    const QStringList values = definitions.values(kind, id, Clock::now());
    QString result = text;
    for (qsizetype i = 0; i < values.size(); ++i)
        replacePlaceholder(result, definitions.placeholders.at(i), values.at(i));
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
