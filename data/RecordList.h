#pragma once

#include <QStringList>

// A record travelling between windows and data functions: one "Name=Value" entry
// per column. The first '=' separates name and value; names match without letter case.
namespace RecordList {

inline const QString NullMarker = QStringLiteral("<NULL>");
// The text as a record stores it: trimmed, NullMarker when nothing is left.
QString storedText(const QString &text);

QString nameOf(const QString &entry);
QString valueOf(const QString &entry);
int indexOf(const QStringList &list, const QString &name);
QString value(const QStringList &list, const QString &name);
bool contains(const QStringList &list, const QString &name);
// Replaces the value of the entry with this name, or appends an entry.
void setValue(QStringList &list, const QString &name, const QString &value);

} // namespace RecordList
