#pragma once

#include "data/BoundQuery.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QComboBox;

// Conditions of the search dialogs' filter statements, one field each; "" when
// the field does not restrict the search. Field, Table and NameField are names
// written in the program. Text and Wildcard go inside an SQL string literal with
// every single quote doubled, so typed text can never end the literal ("%" and
// "_" keep their pattern meaning).

// Typed text that is not well-formed UTF-16 (a lone surrogate, as pasted malformed
// text may hold) is never put into a filter: SQLite reads a surrogate together with
// the character after it and can so take half of a doubled quote. The text builders
// give MatchNothingFilter for it; the dialogs refuse it first with the message.
bool IsSearchableText(const QString &text);
inline const QString UnsearchableTextMessage =
    QStringLiteral("查找内容中含有无法识别的字符，请删除后重新输入！");
inline const QString MatchNothingFilter = QStringLiteral("(1=0)");

// (Field LIKE '<w>Text<w>')
QString BuildLikeFilter(const QString &text, const QString &wildcard, const QString &field);
// (Field=<ID kept with the selected entry>); "" when nothing or the last entry
// ("-- 不限制 --") is selected.
QString BuildComboFilter(const QComboBox *combo, const QString &field);
// Rows whose Field falls on From's or To's day or between (interval "d").
QString BuildDateRangeFilter(const QString &interval, const QString &field, const QDateTime &from,
                             const QDateTime &to);
// (Field IN (SELECT ID FROM Table WHERE NameField LIKE '<w>Text<w>'))
QString BuildSubSelectFilter(const QString &text, const QString &wildcard, const QString &field,
                             const QString &table, const QString &nameField);

// The bound forms of the same conditions: the statement keeps the shape above with a
// "?" for every typed value, and the values travel with it in order. An empty sql
// means the field does not restrict the search.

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
