/*
 * Keeps a profile file in memory as an ordered list of sections, each an ordered list of key and
 * value pairs. load() decodes the file by GbkText's rule for the program's own files and passes
 * the text to parse(), which rebuilds all sections. The other members work on that list through
 * find(), matching names without letter case. toText() and save() write it back in GBK with CR LF.
 */
#include "platform/IniFile.h"

#include "platform/GbkText.h"

bool IniFile::load(const QString &path)
{
    QString text;
    // parse() runs only after a successful read, so on failure the sections already held stay as
    // they were.
    if (!GbkText::readOwnFile(path, &text))
        return false;
    parse(text);
    return true;
}

bool IniFile::save(const QString &path) const
{
    // GbkText::encode writes each character without a GBK code as '?', so such characters do not
    // survive a save.
    return GbkText::writeFile(path, toText());
}

void IniFile::parse(const QString &text)
{
    m_sections.clear();
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Trimming also drops the CR left by splitting CR LF lines on LF.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            // A repeated header, in any letter case, continues the earlier section rather than
            // adding a second one.
            current = find(name);
            if (!current) {
                m_sections.append({name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines before the first header, and lines without '=' or starting with it, are dropped.
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Only the first '=' splits, so "Name = A=B" gives key Name and value A=B.
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (Entry &entry : current->entries) {
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
                // Windows reads the first of two equal keys.
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->entries.append({key, value});
    }
}

QString IniFile::toText() const
{
    QString text;
    for (const Section &section : m_sections) {
        // Each section ends with an empty line; parsing this text gives back the same sections and
        // entries.
        text += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        for (const Entry &entry : section.entries)
            text += entry.first + QLatin1Char('=') + entry.second + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return text;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : m_sections)
        names << section.name;
    return names;
}

QList<IniFile::Entry> IniFile::entries(const QString &section) const
{
    const Section *s = find(section);
    return s ? s->entries : QList<Entry>();
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    if (const Section *s = find(section)) {
        for (const Entry &entry : s->entries) {
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
                return entry.second;
        }
    }
    // Both a missing section and a missing key yield fallback.
    return fallback;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = find(section);
    if (!s) {
        // New sections go at the end, after those read from the file.
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    for (Entry &entry : s->entries) {
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
            // The key keeps the letter case it was first written with; only its value changes.
            entry.second = value;
            return;
        }
    }
    s->entries.append({key, value});
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    if (Section *s = find(section)) {
        s->entries.removeIf(
            [&](const Entry &entry) { return entry.first.compare(key, Qt::CaseInsensitive) == 0; });
    }
}

void IniFile::removeSection(const QString &section)
{
    m_sections.removeIf(
        [&](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

IniFile::Section *IniFile::find(const QString &section)
{
    for (Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const IniFile::Section *IniFile::find(const QString &section) const
{
    // The const overload reuses the non-const search, which only reads.
    return const_cast<IniFile *>(this)->find(section);
}
