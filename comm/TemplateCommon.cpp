#include "comm/TemplateCommon.h"

#include "data/QueryFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>

#include <algorithm>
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
    // Of the definitions `wanted` (positions in defs, ascending), or of all.
    RecipientValues(const TTemplateFieldDefs &defs, TRecipientKind kind,
                    const QList<qsizetype> *wanted = nullptr)
        : m_from(kind == rcCustomer ? customerFrom : corrManFrom)
    {
        const auto isWanted = [wanted](qsizetype i) {
            return !wanted || std::binary_search(wanted->cbegin(), wanted->cend(), i);
        };
        for (qsizetype i = 0; i < defs.size(); ++i) {
            const TTemplateFieldDef &def = defs.at(i);
            const bool selected = kind == rcCustomer  ? def.Kind == tfkCustomer
                                  : kind == rcCorrMan ? def.Kind != tfkDateTime
                                                      : false;
            if (selected && isWanted(i) && IsSelectListExpression(def.Definition) &&
                !m_expressions.contains(def.Definition))
                m_expressions << def.Definition;
        }
        // A field definition takes the value of its text, whichever key brought it in.
        for (qsizetype i = 0; i < defs.size(); ++i) {
            const TTemplateFieldDef &def = defs.at(i);
            m_positions << (def.Kind == tfkDateTime || !isWanted(i)
                                ? -1
                                : m_expressions.indexOf(def.Definition));
        }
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

// Every placeholder starts with "<%": only those places are compared.
qsizetype nextOpener(QStringView text, qsizetype from)
{
    for (qsizetype at = text.indexOf(QLatin1Char('<'), from); at >= 0;
         at = text.indexOf(QLatin1Char('<'), at + 1)) {
        if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('%'))
            return at;
    }
    return -1;
}

// Replaces every occurrence of the placeholder, compared without letter case, left
// to right as QString::replace does, looking only where a "<%" stands.
void replacePlaceholder(QString &text, QStringView placeholder, const QString &value)
{
    QString result;
    qsizetype copied = 0;
    bool replaced = false;
    for (qsizetype at = nextOpener(text, 0); at >= 0;) {
        if (QStringView(text).mid(at).startsWith(placeholder, Qt::CaseInsensitive)) {
            result += QStringView(text).mid(copied, at - copied);
            result += value;
            copied = at + placeholder.size();
            replaced = true;
            at = nextOpener(text, copied);
        } else {
            at = nextOpener(text, at + 1);
        }
    }
    if (replaced) {
        result += QStringView(text).mid(copied);
        text = result;
    }
}

// The section Definition as the file holds it now, and the number of its
// reading. The file is parsed again whenever stat() finds it changed, so an edit
// counts from the next message on without a parse per message.
struct DefinitionReading
{
    QByteArray path;
    struct stat seen = {};
    QList<IniFile::Entry> entries;
    quint64 number = 0;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

const DefinitionReading &definitionEntries()
{
    thread_local DefinitionReading last;
    const QString path = ProgramFolder::file(QStringLiteral("Template.ini"));
    const QByteArray encoded = QFile::encodeName(path);
    struct stat now = {};
    const bool isFile = ::stat(encoded.constData(), &now) == 0 && S_ISREG(now.st_mode);
    if (isFile && encoded == last.path && sameFile(now, last.seen))
        return last;
    IniFile ini;
    const bool loaded = isFile && ini.load(path);
    last.path = loaded ? encoded : QByteArray();
    last.seen = now;
    last.entries = loaded ? ini.entries(QStringLiteral("Definition")) : QList<IniFile::Entry>();
    ++last.number;
    return last;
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

// Finds which definitions' placeholders a text holds. A "<%" is compared only
// with the keys as long as the text up to the next "%>" that end in the same
// letter; a key holding "%>" itself is compared at every "<%".
class PlaceholderFinder
{
public:
    PlaceholderFinder() = default;
    explicit PlaceholderFinder(const TTemplateFieldDefs &defs)
    {
        for (qsizetype i = 0; i < defs.size(); ++i) {
            const QString &name = defs.at(i).Name;
            m_placeholders << QLatin1String("<%") + name + QLatin1String("%>");
            if (name.isEmpty() || name.contains(QLatin1String("%>")) || name.back().isSurrogate())
                m_irregular << i;
            else
                m_byShape[shape(name)] << i;
        }
    }

    const QString &placeholder(qsizetype def) const { return m_placeholders.at(def); }

    // The definitions whose placeholders the text holds, ascending.
    QList<qsizetype> present(QStringView text) const
    {
        QList<qsizetype> found;
        forEachPresent(text, [&found](qsizetype def) {
            if (!found.contains(def))
                found << def;
        });
        std::sort(found.begin(), found.end());
        return found;
    }

    // The first definition after `after` whose placeholder the text holds; -1 for none.
    qsizetype firstAfter(QStringView text, qsizetype after) const
    {
        qsizetype first = -1;
        forEachPresent(text, [&first, after](qsizetype def) {
            if (def > after && (first < 0 || def < first))
                first = def;
        });
        return first;
    }

private:
    template <class Found> void forEachPresent(QStringView text, Found found) const
    {
        for (qsizetype at = nextOpener(text, 0); at >= 0; at = nextOpener(text, at + 1)) {
            const qsizetype close = text.indexOf(QLatin1String("%>"), at + 2);
            const QStringView key = close < 0 ? QStringView() : text.mid(at + 2, close - at - 2);
            if (!key.isEmpty()) {
                if (const auto defs = m_byShape.constFind(shape(key)); defs != m_byShape.cend()) {
                    for (const qsizetype def : *defs) {
                        if (key.compare(QStringView(m_placeholders.at(def)).mid(2, key.size()),
                                        Qt::CaseInsensitive) == 0)
                            found(def);
                    }
                }
            }
            for (const qsizetype def : m_irregular) {
                if (text.mid(at).startsWith(m_placeholders.at(def), Qt::CaseInsensitive))
                    found(def);
            }
        }
    }

    static quint64 shape(QStringView key)
    {
        return (quint64(key.size()) << 32) | key.back().toCaseFolded().unicode();
    }

    QStringList m_placeholders;
    QHash<quint64, QList<qsizetype>> m_byShape;
    QList<qsizetype> m_irregular;
};

// What filling a message needs of the definitions, made again only when the
// section was read again: a sender fills message after message with the same ones.
struct Definitions
{
    quint64 reading = 0;
    TTemplateFieldDefs defs;
    PlaceholderFinder finder;
    // The statements of the definitions a text holds, by recipient kind and definitions.
    QHash<QByteArray, RecipientValues> values[2];
    QDateTime formattedAt; // the moment the date/time texts are of
    QStringList formatted; // of each definition, empty but for date/time ones

    const RecipientValues &valuesOf(TRecipientKind kind, const QList<qsizetype> &wanted)
    {
        QHash<QByteArray, RecipientValues> &kept = values[kind == rcCustomer ? 0 : 1];
        const QByteArray key(reinterpret_cast<const char *>(wanted.constData()),
                             wanted.size() * qsizetype(sizeof(qsizetype)));
        if (const auto found = kept.constFind(key); found != kept.cend())
            return *found;
        // Texts of one batch are alike: a few statements serve them all.
        if (kept.size() >= 32)
            kept.clear();
        return *kept.insert(key, RecipientValues(defs, kind, &wanted));
    }

    const QString &dateText(qsizetype def, const QDateTime &now)
    {
        if (formatted.isEmpty() || now != formattedAt) {
            formatted.clear();
            for (const TTemplateFieldDef &field : std::as_const(defs)) {
                formatted << (field.Kind == tfkDateTime
                                  ? DateTimeText::formatDateTime(field.Name, now)
                                  : QString());
            }
            formattedAt = now;
        }
        return formatted.at(def);
    }
};

Definitions &currentDefinitions()
{
    thread_local Definitions current;
    const DefinitionReading &reading = definitionEntries();
    if (reading.number != current.reading) {
        current = Definitions{};
        current.reading = reading.number;
        current.defs = fieldDefsOf(reading.entries);
        current.finder = PlaceholderFinder(current.defs);
    }
    return current;
}

// The value of each definition a message needs for one recipient, read when first
// needed: the fields of the placeholders the text holds by one statement, one that
// a value brought in later by a statement of its own.
class RecipientFill
{
public:
    RecipientFill(Definitions &definitions, TRecipientKind kind, int id,
                  const QList<qsizetype> &present)
        : m_definitions(definitions)
        , m_kind(kind)
        , m_id(id)
        , m_loaded(fieldsOf(present))
        , m_values(read(m_loaded))
    {}

    QString value(qsizetype def)
    {
        const TTemplateFieldDef &field = m_definitions.defs.at(def);
        if (field.Kind == tfkDateTime)
            return m_definitions.dateText(def, Clock::now());
        if (m_kind != rcCustomer && m_kind != rcCorrMan)
            return {};
        if (!std::binary_search(m_loaded.cbegin(), m_loaded.cend(), def))
            return read({def}).at(def);
        return m_values.at(def);
    }

private:
    QList<qsizetype> fieldsOf(const QList<qsizetype> &present) const
    {
        QList<qsizetype> fields;
        for (const qsizetype def : present) {
            if (m_definitions.defs.at(def).Kind != tfkDateTime)
                fields << def;
        }
        return fields;
    }

    QStringList read(const QList<qsizetype> &wanted) const
    {
        if (wanted.isEmpty() || (m_kind != rcCustomer && m_kind != rcCorrMan))
            return QStringList(m_definitions.defs.size());
        return m_definitions.valuesOf(m_kind, wanted).values(m_id);
    }

    Definitions &m_definitions;
    TRecipientKind m_kind;
    int m_id;
    QList<qsizetype> m_loaded; // ascending
    QStringList m_values;      // of each definition, read for those loaded
};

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
    const PlaceholderFinder &finder = definitions.finder;
    const QList<qsizetype> present = finder.present(text);
    if (present.isEmpty())
        return text;
    // Each definition in turn on the running text, trying only those it holds: a
    // value may bring in a placeholder of a later definition.
    RecipientFill fill(definitions, kind, id, present);
    QString result = text;
    for (qsizetype def = present.first(); def >= 0; def = finder.firstAfter(result, def))
        replacePlaceholder(result, finder.placeholder(def), fill.value(def));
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
