/*
 * Builds the parameterised condition fragments of the search filters and joins them into one ID
 * statement. Typed values are bound as "?" values; only field and table names, and the DateDiff
 * interval, are written into the SQL text. An empty fragment means no restriction and is dropped
 * by JoinFilters.
 */
#include "common/SearchFilters.h"

#include "platform/DateTimeText.h"

#include <QComboBox>

namespace {

// Doubles each single quote, so "it's" becomes "it''s" inside the quoted interval literal.
QString quoted(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QLatin1String("''"));
}

// The system's date-time text: the date, and the time when it is not midnight.
QString DateTimeToStr(const QDateTime &moment)
{
    // A moment exactly at 00:00 is rendered as its date alone.
    if (moment.time() == QTime(0, 0))
        return DateTimeText::renderDate(moment.date());
    return DateTimeText::render(moment);
}

} // namespace

bool IsSearchableText(const QString &text)
{
    return text.isValidUtf16() && !text.contains(QChar::Null);
}

BoundQuery BoundLikeFilter(const QString &text, const QString &wildcard, const QString &field)
{
    // Text is used as given; callers trim it themselves, for example with TSearchDialog::textOf.
    if (text.isEmpty())
        return {};
    return {QLatin1Char('(') + field + QStringLiteral(" LIKE ?)"), {wildcard + text + wildcard}};
}

BoundQuery BoundComboFilter(const QComboBox *combo, const QString &field)
{
    // No selection, an emptied dependent combo (count 0, index -1) or the last entry, the "-- 不限制
    // --" added by fillRestricting, gives no restriction.
    if (!combo || combo->currentIndex() < 0 || combo->currentIndex() == combo->count() - 1)
        return {};
    return {QLatin1Char('(') + field + QStringLiteral("=?)"), {combo->currentData().toInt()}};
}

BoundQuery BoundDateRangeFilter(const QString &interval, const QString &field,
                                const QDateTime &from, const QDateTime &to)
{
    const QString unit = quoted(interval);
    // Both bounds are inclusive at the interval's granularity: the field is neither before from
    // nor after to.
    return {QStringLiteral("((DateDiff('") + unit + QStringLiteral("', ") + field +
                QStringLiteral(", ?)<=0) AND (DateDiff('") + unit + QStringLiteral("', ") + field +
                QStringLiteral(", ?)>=0))"),
            {DateTimeToStr(from), DateTimeToStr(to)}};
}

BoundQuery BoundSubSelectFilter(const QString &text, const QString &wildcard, const QString &field,
                                const QString &table, const QString &nameField)
{
    if (text.isEmpty())
        return {};
    return {QLatin1Char('(') + field + QStringLiteral(" IN (SELECT ID FROM ") + table +
                QStringLiteral(" WHERE ") + nameField + QStringLiteral(" LIKE ?))"),
            {wildcard + text + wildcard}};
}

BoundQuery JoinFilters(const QString &select, const QList<BoundQuery> &fragments,
                       const QString &joiner)
{
    QStringList conditions;
    QVariantList values;
    for (const BoundQuery &fragment : fragments) {
        if (fragment.isEmpty())
            continue;
        conditions.append(fragment.sql);
        values.append(fragment.boundValues);
    }
    // With nothing restricting, the statement has no WHERE and no values.
    if (conditions.isEmpty())
        return {select, {}};
    return {select + QStringLiteral(" WHERE ") + conditions.join(joiner), values};
}
