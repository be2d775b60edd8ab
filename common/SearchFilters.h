#pragma once

#include "data/BoundQuery.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QComboBox;

// Conditions of the search dialogs' filter statements, one field each. Field,
// Table and NameField are names written in the program; the statement keeps a "?"
// for every typed value, and the values travel with it in order. An empty sql
// means the field does not restrict the search. "%" and "_" in typed text keep
// their pattern meaning.

// Typed text that the dialogs refuse with the message before searching: text
// that is not well-formed UTF-16 (a lone surrogate, as pasted malformed text may
// hold) or that holds a NUL, which SQLite takes for the end of the text.
bool IsSearchableText(const QString &text);
inline const QString UnsearchableTextMessage =
    QStringLiteral("查找内容中含有无法识别的字符，请删除后重新输入！");

// (Field LIKE ?), bound to Wildcard + Text + Wildcard.
BoundQuery BoundLikeFilter(const QString &text, const QString &wildcard, const QString &field);
// (Field=?), bound to the ID kept with the selected entry.
BoundQuery BoundComboFilter(const QComboBox *combo, const QString &field);
// ((DateDiff('Interval', Field, ?)<=0) AND (DateDiff('Interval', Field, ?)>=0)).
BoundQuery BoundDateRangeFilter(const QString &interval, const QString &field,
                                const QDateTime &from, const QDateTime &to);
// (Field IN (SELECT ID FROM Table WHERE NameField LIKE ?)).
BoundQuery BoundSubSelectFilter(const QString &text, const QString &wildcard, const QString &field,
                                const QString &table, const QString &nameField);
// The search dialogs' filter statement: select alone when no fragment restricts,
// else select + " WHERE " + the non-empty fragments joined by joiner (" AND " or
// " OR "), their values in the same order.
BoundQuery JoinFilters(const QString &select, const QList<BoundQuery> &fragments,
                       const QString &joiner);
