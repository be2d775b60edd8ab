/*
 * Turns the comma-separated fare texts of one price band into seat and sleeper fares.
 * ReadTrainFares picks the band row and finds the price type's z and w columns by name. It hands
 * their texts to FaresFromTexts, which splits them with SplitFareText.
 */
#include "reference/TrainFares.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
constexpr int SleeperFares = 5;
}

QStringList SplitFareText(const QString &text)
{
    QStringList parts = text.split(QLatin1Char(','));
    // Only a trailing empty part is dropped, and only when there are at least two parts: "12,34,"
    // gives 12 and 34, a lone "12" stays one part, and "," gives one empty part.
    if (parts.size() > 1 && parts.last().trimmed().isEmpty())
        parts.removeLast();
    return parts;
}

TrainFares FaresFromTexts(const QString &zText, const QString &wText)
{
    TrainFares fares;
    // A text without a comma leaves both seats empty, even when it holds a single value.
    if (zText.contains(QLatin1Char(','))) {
        const QStringList seats = SplitFareText(zText);
        fares.hardSeat = seats.value(0);
        fares.softSeat = seats.value(1);
    }
    // The five sleeper slots always exist. value() yields an empty text for a part beyond the
    // list, so a w text of three parts fills the first three slots and leaves two empty.
    fares.sleepers.fill(QString(), SleeperFares);
    if (wText.contains(QLatin1Char(','))) {
        const QStringList sleepers = SplitFareText(wText);
        for (int i = 0; i < SleeperFares; ++i)
            fares.sleepers[i] = sleepers.value(i);
    }
    return fares;
}

Result ReadTrainFares(const QSqlDatabase &db, int distance, const QString &priceType,
                      TrainFares *fares)
{
    *fares = FaresFromTexts(QString(), QString());
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Distance > ? picks the first band strictly beyond the distance: with bands at 100 and 200, a
    // distance of 100 reads the 200 row.
    if (!query.prepare(
            QStringLiteral("SELECT * FROM Price WHERE Distance > ? ORDER BY Distance LIMIT 1")))
        return Result::failure(query.lastError().text());
    query.addBindValue(distance);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    // No band, or no price type, still succeeds with the empty fares set above.
    if (!query.next() || priceType.isEmpty())
        return Result::success();
    const QSqlRecord record = query.record();
    QString zText;
    QString wText;
    for (int i = 0; i < record.count(); ++i) {
        const QString field = record.fieldName(i);
        // With price type "K", fields named kz or KW match, since letter case is ignored.
        if (field.compare(priceType + QLatin1Char('z'), Qt::CaseInsensitive) == 0)
            zText = query.value(i).toString();
        else if (field.compare(priceType + QLatin1Char('w'), Qt::CaseInsensitive) == 0)
            wText = query.value(i).toString();
    }
    *fares = FaresFromTexts(zText, wText);
    return Result::success();
}
