#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The fares of one stop, from the fare table of TrainTime.mdb. A price type P
// has two columns in Price: P followed by "z" (hard seat and soft seat) and P
// followed by "w" (hard sleeper upper, middle, lower, soft sleeper upper, lower),
// each a comma-separated text.
struct TrainFares
{
    QString hardSeat;
    QString softSeat;
    QStringList sleepers; // five texts, empty when the w text has no comma
};

// The parts of a fare text between commas; an empty part after the last comma
// (a closing separator) is not a part.
QStringList SplitFareText(const QString &text);
// The fields as the detail window shows them: seats only from a z text with a
// comma, sleepers only from a w text with one.
TrainFares FaresFromTexts(const QString &zText, const QString &wText);

// The fares of the first band beyond the distance, for the price type; columns
// are matched in code, letter case ignored, never named in the statement. No
// band or no such columns: empty fares.
Result ReadTrainFares(const QSqlDatabase &db, int distance, const QString &priceType,
                      TrainFares *fares);
