#pragma once

#include "data/BoundQuery.h"
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// The statements of the lookup windows over the side databases. Each shows the
// grid's fields first, named as the grids know them (lookup fields as up_...),
// then the keys the windows read. Every value the user typed or chose is bound;
// a name searched with LIKE is matched as a substring.
namespace LookupQueries {

// "-1": the value ComboBoxGetValue gives for an empty or unknown text.
inline const QString NoValue = QStringLiteral("-1");

// Trains of TrainTime.mdb; an empty condition lists all.
BoundQuery trains(const BoundQuery &condition = {});
// Trains with a stop at a station whose name contains fromText and one at a
// station whose name contains toText (either order); an empty text is not a
// condition.
BoundQuery trainsPassing(const QString &fromText, const QString &toText);
// Trains by first and last station key, each a condition when its combo text is
// given (a text that is no station has the key -1 and finds nothing).
BoundQuery trainsBetween(const QString &beginText, const QString &beginKey, const QString &endText,
                         const QString &endKey);
BoundQuery trainByID(const QString &trainNumberID);
// The price type of the train (Up_TrainPriceType), empty when it has none or is gone.
Result trainPriceType(const QSqlDatabase &db, int trainNumberID, QString *priceType);
// The stops of a train: key TrainNumberID, caption the train number, then stop
// number, station, distance, arrival, departure, line.
BoundQuery trainStops(int trainNumberID);

// Flights of AeroTime.mdb; a field is a condition when its value is not NoValue.
BoundQuery flights(const BoundQuery &condition = {});
BoundQuery flightsMatching(const QString &beginText, const QString &beginValue,
                           const QString &endText, const QString &endValue,
                           const QString &airwaysValue);

// Rows of PostalCode.mdb; each field whose value is not NoValue adds that its
// column contains the field's text.
BoundQuery postalCodes(const BoundQuery &condition = {});
BoundQuery postalCodesMatching(const QString &province, const QString &provinceValue,
                               const QString &city, const QString &cityValue,
                               const QString &areaCode, const QString &areaCodeValue,
                               const QString &postalCode, const QString &postalCodeValue);

// The condition of the city combo's names (as ComboBoxLoadData's tail): the cities
// of the province.
BoundQuery citiesOfProvince(const QString &province);

// Blocks of MobileTelephone.mdb with their city and card type names; all blocks.
BoundQuery mobileBlocks(const BoundQuery &condition = {});
// The blocks with these keys (none for no keys).
BoundQuery mobileBlocksWithIDs(const QVariantList &ids);
// Blocks that have a city, narrowed to cities whose name contains cityText and
// codes that contain digits, each when not empty.
BoundQuery mobileBlocksMatching(const QString &cityText, const QString &digits);

} // namespace LookupQueries
