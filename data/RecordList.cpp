/*
 * Splits and edits the "Name=Value" entries of a record list. Every lookup goes through indexOf,
 * so value, contains and setValue all act on the first entry whose name matches without letter
 * case.
 */
#include "data/RecordList.h"

namespace RecordList {

QString nameOf(const QString &entry)
{
    const int eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? entry : entry.left(eq);
}

QString storedText(const QString &text)
{
    // For example, "  x " is stored as "x", while "   " or an empty text is stored as NullMarker.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? NullMarker : trimmed;
}

// "Note=a=b" gives "a=b", because only the first '=' splits. An entry without '=' gives an empty
// value, not the whole entry.
QString valueOf(const QString &entry)
{
    const int eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : entry.mid(eq + 1);
}

int indexOf(const QStringList &list, const QString &name)
{
    // Looked up for every column of every saved record: no copies of the names.
    for (int i = 0; i < list.size(); ++i) {
        const QString &entry = list.at(i);
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QStringView entryName = eq < 0 ? QStringView(entry) : QStringView(entry).left(eq);
        // Names of another length are rejected before the case-insensitive compare runs.
        if (entryName.size() == name.size() && entryName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString value(const QStringList &list, const QString &name)
{
    const int i = indexOf(list, name);
    return i < 0 ? QString() : valueOf(list.at(i));
}

bool contains(const QStringList &list, const QString &name)
{
    return indexOf(list, name) >= 0;
}

// The new entry keeps the name as the caller spelled it, so setting "name" over "Name=1" leaves
// "name=x" in its place.
void setValue(QStringList &list, const QString &name, const QString &value)
{
    const QString entry = name + QLatin1Char('=') + value;
    const int i = indexOf(list, name);
    if (i < 0)
        list.append(entry);
    else
        list[i] = entry;
}

} // namespace RecordList
