/*
 * Assembles the lookup windows' SQL as BoundQuery values, pairing statement text with positional
 * values, so no user input is spliced into the text. Small helpers build single conditions, allOf
 * joins the non-empty ones with AND in order, and select appends the result as a WHERE clause to a
 * fixed statement. The train, flight, postal code and mobile block statements are all built this
 * way. trainPriceType is the only function that runs a query, and it reads the price type of the
 * first matching train.
 */
#include "reference/LookupQueries.h"

#include "platform/BoundStatement.h"

#include <QSqlQuery>

namespace LookupQueries {

namespace {

// Wraps the text for LIKE as a substring match, so "abc" becomes "%abc%".
QVariant contains(const QString &text)
{
    return QStringLiteral("%") + text + QStringLiteral("%");
}

// Joins conditions with AND; an empty list gives an empty condition.
BoundQuery allOf(const QList<BoundQuery> &parts)
{
    // Each kept part is put in parentheses and its values are appended in the order of its
    // placeholders. For example, parts A, empty, B give "(A) AND (B)", with A's values followed by
    // B's. The parentheses keep an OR inside a part from spreading to the whole condition.
    BoundQuery joined;
    for (const BoundQuery &part : parts) {
        if (part.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined.sql += QStringLiteral(" AND ");
        joined.sql += QStringLiteral("(") + part.sql + QStringLiteral(")");
        joined.boundValues += part.boundValues;
    }
    return joined;
}

BoundQuery select(const QString &statement, const BoundQuery &condition)
{
    // An empty condition adds no WHERE at all, so every row is listed.
    if (condition.isEmpty())
        return {statement, {}};
    return {statement + QStringLiteral(" WHERE ") + condition.sql, condition.boundValues};
}

// A train matches when any of its stops is at a station whose name contains the text.
BoundQuery passing(const QString &text)
{
    return {QStringLiteral("t.TrainNumberID IN (SELECT p.TrainNumberID FROM PassByStation p "
                           "JOIN Station s ON s.StationID = p.StationID "
                           "WHERE s.StationName LIKE ?)"),
            {contains(text)}};
}

// Matches the column against every station whose name contains the text, not against a single key.
BoundQuery stationNamed(const QString &column, const QString &text)
{
    return {column + QStringLiteral(" IN (SELECT StationID FROM Station WHERE StationName LIKE ?)"),
            {contains(text)}};
}

// The chosen value only decides whether the condition is used. The match itself uses the typed
// text, as a substring of the column.
BoundQuery columnContains(const QString &column, const QString &text, const QString &value)
{
    if (value == NoValue)
        return {};
    return {column + QStringLiteral(" LIKE ?"), {contains(text)}};
}

} // namespace

BoundQuery trains(const BoundQuery &condition)
{
    return select(
        QStringLiteral(
            "SELECT t.TrainNumber, b.StationName AS up_beginstation, "
            "e.StationName AS up_endstation, t.BeginTime, t.EndTime, t.StationNumber, t.Distance, "
            "y.TrainTypeName AS up_TrainType, y.TrainTypePriceType AS Up_TrainPriceType, "
            "t.TrainNumberID, t.BeginStation, t.EndStation, t.TrainTypeID "
            "FROM TrainNumber t LEFT JOIN Station b ON b.StationID = t.BeginStation "
            "LEFT JOIN Station e ON e.StationID = t.EndStation "
            "LEFT JOIN TrainType y ON y.TrainTypeID = t.TrainTypeID"),
        condition);
}

BoundQuery trainsPassing(const QString &fromText, const QString &toText)
{
    QList<BoundQuery> parts;
    // Each given text adds its own IN subquery, so when both are set a train needs a matching stop
    // for each. Both may be satisfied by the same stop if one station name contains both texts.
    if (!toText.isEmpty())
        parts.append(passing(toText));
    if (!fromText.isEmpty())
        parts.append(passing(fromText));
    return trains(allOf(parts));
}

BoundQuery trainsBetween(const QString &beginText, const QString &beginKey, const QString &endText,
                         const QString &endKey)
{
    QList<BoundQuery> parts;
    // Whether a condition is added depends on the text, but the bound value is the key. A typed
    // name that is not a station therefore binds -1 and matches nothing.
    if (!beginText.isEmpty())
        parts.append({QStringLiteral("t.BeginStation = ?"), {beginKey}});
    if (!endText.isEmpty())
        parts.append({QStringLiteral("t.EndStation = ?"), {endKey}});
    return trains(allOf(parts));
}

BoundQuery trainByID(const QString &trainNumberID)
{
    return trains({QStringLiteral("t.TrainNumberID = ?"), {trainNumberID}});
}

Result trainPriceType(const QSqlDatabase &db, int trainNumberID, QString *priceType)
{
    // Cleared first, so an error or a missing train leaves it empty.
    priceType->clear();
    const BoundQuery train = trainByID(QString::number(trainNumberID));
    QSqlQuery query(db);
    if (const Result done = RunBound(query, train.sql, train.boundValues); !done)
        return done;
    // Only the first row is read.
    if (query.next())
        *priceType = query.value(QStringLiteral("Up_TrainPriceType")).toString();
    return Result::success();
}

BoundQuery trainStops(int trainNumberID)
{
    // For stops without a line, the line name comes back as an empty string rather than NULL.
    return {QStringLiteral(
                "SELECT p.TrainNumberID, t.TrainNumber, p.PassByStationNumber, s.StationName, "
                "p.Distance, p.BeginTime, p.EndTime, COALESCE(l.TrainLineName, '') "
                "FROM PassByStation p JOIN TrainNumber t ON t.TrainNumberID = p.TrainNumberID "
                "JOIN Station s ON s.StationID = p.StationID "
                "LEFT JOIN TrainLine l ON l.TrainLineID = p.TrainLineID "
                "WHERE p.TrainNumberID = ?"),
            {trainNumberID}};
}

BoundQuery flights(const BoundQuery &condition)
{
    return select(
        QStringLiteral("SELECT a.PlaneNumber, b.StationName AS up_beginstation, "
                       "e.StationName AS up_endstation, a.PassStation, a.BeginTime, a.EndTime, "
                       "a.Cycle, a.Grade, a.PlaneType, w.AirwaysName AS up_airways, a.Remark, "
                       "a.AeroTimeID, a.BeginStation, a.EndStation, a.AirwaysID "
                       "FROM AeroTime a LEFT JOIN Station b ON b.StationID = a.BeginStation "
                       "LEFT JOIN Station e ON e.StationID = a.EndStation "
                       "LEFT JOIN Airways w ON w.AirwaysID = a.AirwaysID"),
        condition);
}

BoundQuery flightsMatching(const QString &beginText, const QString &beginValue,
                           const QString &endText, const QString &endValue,
                           const QString &airwaysValue)
{
    QList<BoundQuery> parts;
    // Begin and end are gated by their combo value but matched by their text through station
    // names. The airline condition binds its value directly.
    if (beginValue != NoValue)
        parts.append(stationNamed(QStringLiteral("a.BeginStation"), beginText));
    if (endValue != NoValue)
        parts.append(stationNamed(QStringLiteral("a.EndStation"), endText));
    if (airwaysValue != NoValue)
        parts.append({QStringLiteral("a.AirwaysID = ?"), {airwaysValue}});
    return flights(allOf(parts));
}

BoundQuery postalCodes(const BoundQuery &condition)
{
    return select(QStringLiteral("SELECT Province, City, PostalCode, AreaCode, ID FROM PostalCode"),
                  condition);
}

BoundQuery postalCodesMatching(const QString &province, const QString &provinceValue,
                               const QString &city, const QString &cityValue,
                               const QString &areaCode, const QString &areaCodeValue,
                               const QString &postalCode, const QString &postalCodeValue)
{
    return postalCodes(
        allOf({columnContains(QStringLiteral("Province"), province, provinceValue),
               columnContains(QStringLiteral("City"), city, cityValue),
               columnContains(QStringLiteral("AreaCode"), areaCode, areaCodeValue),
               columnContains(QStringLiteral("PostalCode"), postalCode, postalCodeValue)}));
}

BoundQuery citiesOfProvince(const QString &province)
{
    // This is only a tail with a leading space, meant to be appended to a statement elsewhere; it
    // is not a full query.
    return {QStringLiteral(" where Province=?"), {province}};
}

namespace {

// Ends with a space so the City join can follow directly. TypeJoin begins with a space for the
// same reason.
const QString MobileColumns = QStringLiteral(
    "SELECT c.CityName AS up_city, y.MobileTelephoneType AS up_type, m.MobileTelephoneCode, "
    "m.MobileTelephoneID, m.MobileTelephoneCity, m.MobileTelephoneType "
    "FROM MobileTelephone m ");
const QString TypeJoin = QStringLiteral(
    " LEFT JOIN MobileTelephoneType y ON y.MobileTelephoneTypeID = m.MobileTelephoneType");

} // namespace

BoundQuery mobileBlocks(const BoundQuery &condition)
{
    // The LEFT JOIN keeps blocks that have no city, with their city name as NULL.
    return select(MobileColumns +
                      QStringLiteral("LEFT JOIN City c ON c.CityID = m.MobileTelephoneCity") +
                      TypeJoin,
                  condition);
}

BoundQuery mobileBlocksWithIDs(const QVariantList &ids)
{
    // An always-false condition is used because an empty condition would list every block.
    // Otherwise there is one placeholder per key, so ids {5, 9} give "m.MobileTelephoneID IN
    // (?,?)".
    if (ids.isEmpty())
        return mobileBlocks({QStringLiteral("1=2"), {}});
    return mobileBlocks({QStringLiteral("m.MobileTelephoneID IN (") +
                             QStringList(ids.size(), QStringLiteral("?")).join(u',') +
                             QStringLiteral(")"),
                         ids});
}

BoundQuery mobileBlocksMatching(const QString &cityText, const QString &digits)
{
    QList<BoundQuery> parts;
    if (!cityText.isEmpty())
        parts.append({QStringLiteral("c.CityName LIKE ?"), {contains(cityText)}});
    if (!digits.isEmpty())
        parts.append({QStringLiteral("m.MobileTelephoneCode LIKE ?"), {contains(digits)}});
    // The inner join drops blocks whose city is missing, even when no text narrows the search.
    return select(MobileColumns +
                      QStringLiteral("JOIN City c ON c.CityID = m.MobileTelephoneCity") + TypeJoin,
                  allOf(parts));
}

} // namespace LookupQueries
