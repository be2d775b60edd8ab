/*
 * Checks the SQL that LookupQueries builds against a small ReferenceFixture database. Each test
 * asks a builder for a BoundQuery and runs its sql with its boundValues on the matching fixture
 * database: train, aero, postal or mobile. It then compares the first column of the rows with an
 * expected comma list passed through ReferenceFixture::sorted. The data-driven tests feed filled
 * and empty fields, and keys of -1, so each row pins which conditions a builder adds. Builders
 * that return only a clause or a subquery are wrapped in the test's own SELECT before they run.
 */
#include "ReferenceFixture.h"

#include "reference/LookupQueries.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace LookupQueries;

// Which rows each lookup's conditions find, on a small fixture.
class TestLookupQueries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void trainsPassing_data();
    void trainsPassing();
    void trainsBetween_data();
    void trainsBetween();
    void trainByID();
    void trainPriceType();
    void trainStops();
    void flights_data();
    void flights();
    void postalCodes_data();
    void postalCodes();
    void citiesOfProvince();
    void mobileBlocks_data();
    void mobileBlocks();
    void mobileBlocksWithIDs();
    void typedTextsAreBound();

private:
    // Built again in init before every test function and dropped in cleanup, so a test never sees
    // another test's rows.
    std::unique_ptr<ReferenceFixture> m_fixture;
};

void TestLookupQueries::init()
{
    m_fixture = std::make_unique<ReferenceFixture>();
    // QVERIFY inside init fails the test that is about to run when the fixture could not set up
    // its databases.
    QVERIFY(m_fixture->isValid());
}

void TestLookupQueries::cleanup()
{
    m_fixture.reset();
}

void TestLookupQueries::trainsPassing_data()
{
    // from and to are the typed station texts. trains is the expected comma list, and an empty
    // list means no row.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("trains");
    QTest::newRow("both, either direction") << "天津"
                                            << "南京"
                                            << "T1,K2";
    // Swapping the two texts gives the same trains, so the query does not check which station
    // comes first on the route.
    QTest::newRow("both, order not checked") << "南京"
                                             << "天津"
                                             << "T1,K2";
    QTest::newRow("only the first") << "武汉"
                                    << ""
                                    << "Z3";
    QTest::newRow("only the second") << ""
                                     << "广州"
                                     << "Z3";
    // Matching is by containment, so 北京 also finds the Z3 train, which runs from 北京西.
    QTest::newRow("substring: 北京 also finds 北京西") << "北京"
                                                       << ""
                                                       << "T1,K2,Z3";
    // One text that matches no station empties the whole result, so when both texts are given,
    // both conditions must hold.
    QTest::newRow("a text that is no station finds nothing") << "天津"
                                                             << "拉萨"
                                                             << "";
}

void TestLookupQueries::trainsPassing()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, trains);
    // trainsPassing returns SQL with placeholders, and the texts arrive only through boundValues.
    const BoundQuery query = LookupQueries::trainsPassing(from, to);
    QCOMPARE(ReferenceFixture::firstColumn(m_fixture->train(), query.sql, query.boundValues),
             ReferenceFixture::sorted(trains));
}

void TestLookupQueries::trainsBetween_data()
{
    // Each key is the resolved value for the chosen name, or -1 when the name matched none.
    QTest::addColumn<QString>("beginText");
    QTest::addColumn<QString>("beginKey");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("endKey");
    QTest::addColumn<QString>("trains");
    QTest::newRow("both") << "北京"
                          << "1"
                          << "上海"
                          << "4"
                          << "T1";
    // An empty text with key -1 adds no condition, so only the begin station 北京西 filters here.
    QTest::newRow("only the first") << "北京西"
                                    << "5"
                                    << ""
                                    << "-1"
                                    << "Z3";
    QTest::newRow("only the last finds every train ending there") << ""
                                                                  << "-1"
                                                                  << "上海"
                                                                  << "4"
                                                                  << "T1,D4";
    // A typed name with key -1 still adds a condition, and that condition finds nothing. An empty
    // text with -1 adds none.
    QTest::newRow("an unknown name has key -1 and finds nothing") << "北京"
                                                                  << "1"
                                                                  << "火星"
                                                                  << "-1"
                                                                  << "";
}

void TestLookupQueries::trainsBetween()
{
    QFETCH(QString, beginText);
    QFETCH(QString, beginKey);
    QFETCH(QString, endText);
    QFETCH(QString, endKey);
    QFETCH(QString, trains);
    const BoundQuery query = LookupQueries::trainsBetween(beginText, beginKey, endText, endKey);
    QCOMPARE(ReferenceFixture::firstColumn(m_fixture->train(), query.sql, query.boundValues),
             ReferenceFixture::sorted(trains));
}

void TestLookupQueries::trainByID()
{
    // The ID is passed as text. Row 3 of the fixture is Z3, and the named columns below pin which
    // fields the query selects.
    const BoundQuery query = LookupQueries::trainByID(QStringLiteral("3"));
    QSqlQuery rows(m_fixture->train());
    QVERIFY(rows.prepare(query.sql));
    rows.addBindValue(query.boundValues.value(0));
    QVERIFY(rows.exec());
    QVERIFY(rows.next());
    QCOMPARE(rows.value("TrainNumber").toString(), QStringLiteral("Z3"));
    QCOMPARE(rows.value("up_beginstation").toString(), QStringLiteral("北京西"));
    QCOMPARE(rows.value("up_endstation").toString(), QStringLiteral("广州"));
    QCOMPARE(rows.value("up_TrainType").toString(), QStringLiteral("特快"));
    QCOMPARE(rows.value("Up_TrainPriceType").toString(), QStringLiteral("TK"));
    // A second next() must fail, so the ID selects exactly one row.
    QVERIFY(!rows.next());
}

void TestLookupQueries::trainPriceType()
{
    QString priceType;
    // The result comes back through the pointer, and the return value tells whether the query
    // itself ran.
    QVERIFY(LookupQueries::trainPriceType(m_fixture->train(), 3, &priceType));
    QCOMPARE(priceType, QStringLiteral("TK"));
    // An unknown ID still returns true and clears the earlier "TK", so "no such train" shows as an
    // empty text, not as a false return.
    QVERIFY(LookupQueries::trainPriceType(m_fixture->train(), 999, &priceType));
    QVERIFY(priceType.isEmpty());
    // The wrong database: the failure is told, not an empty price type.
    QVERIFY(!LookupQueries::trainPriceType(m_fixture->postal(), 3, &priceType));
}

void TestLookupQueries::trainStops()
{
    // A stop without a line keeps an empty line name.
    const BoundQuery query = LookupQueries::trainStops(1);
    // The query is run by hand because all of its columns are checked, not only the first.
    QSqlQuery rows(m_fixture->train());
    QVERIFY(rows.prepare(query.sql));
    rows.addBindValue(query.boundValues.value(0));
    QVERIFY(rows.exec());
    QStringList stops;
    while (rows.next()) {
        QStringList row;
        // record().count() takes every selected column, so the expected strings fix both the
        // columns and their order.
        for (int i = 0; i < rows.record().count(); ++i)
            row.append(rows.value(i).toString());
        // Fields are joined with '|'. An empty value shows as two bars side by side, as before
        // 08:00 on the first stop, and after 20:00 and at the end of the last stop.
        stops.append(row.join(QLatin1Char('|')));
    }
    QCOMPARE(stops,
             QStringList({"1|T1|1|北京|0||08:00|京沪线", "1|T1|2|天津|137|08:50|08:55|京沪线",
                          "1|T1|3|南京|1153|16:00|16:10|京沪线", "1|T1|4|上海|1463|20:00||"}));
}

void TestLookupQueries::flights_data()
{
    // The values are the resolved keys, or -1 for a name that matched none. airways is the airline
    // key, with -1 meaning no airline.
    QTest::addColumn<QString>("beginText");
    QTest::addColumn<QString>("beginValue");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("endValue");
    QTest::addColumn<QString>("airways");
    QTest::addColumn<QString>("planes");
    QTest::newRow("only an airline lists all its flights") << ""
                                                           << "-1"
                                                           << ""
                                                           << "-1"
                                                           << "1"
                                                           << "CA1501,CA1831,CA1351";
    // 北京 with value 5 finds every flight from an airport whose name contains 北京, which is the same
    // three CA flights that airline 1 gives.
    QTest::newRow("a chosen airport matches names containing it") << "北京"
                                                                  << "5"
                                                                  << ""
                                                                  << "-1"
                                                                  << "-1"
                                                                  << "CA1501,CA1831,CA1351";
    // Unlike trainsBetween, 火星 with -1 is dropped instead of finding nothing. 上海 with an empty
    // value still filters, which leaves two flights.
    QTest::newRow("an unknown airport is left out") << "火星"
                                                    << "-1"
                                                    << "上海"
                                                    << ""
                                                    << "-1"
                                                    << "CA1501,CA1831";
    // All four conditions together narrow the result to the single flight CA1831.
    QTest::newRow("every condition given") << "北京首都"
                                           << "1"
                                           << "上海浦东"
                                           << "3"
                                           << "1"
                                           << "CA1831";
}

void TestLookupQueries::flights()
{
    QFETCH(QString, beginText);
    QFETCH(QString, beginValue);
    QFETCH(QString, endText);
    QFETCH(QString, endValue);
    QFETCH(QString, airways);
    QFETCH(QString, planes);
    const BoundQuery query =
        LookupQueries::flightsMatching(beginText, beginValue, endText, endValue, airways);
    // The flight queries run on the aero database, and PlaneNumber-style codes are the first
    // column compared.
    QCOMPARE(ReferenceFixture::firstColumn(m_fixture->aero(), query.sql, query.boundValues),
             ReferenceFixture::sorted(planes));
}

void TestLookupQueries::postalCodes_data()
{
    QTest::addColumn<QStringList>("texts");  // province, city, area code, postal code
    QTest::addColumn<QStringList>("values"); // as ComboBoxGetValue gave them
    QTest::addColumn<QString>("cities");
    // "075" is matched by containment, so two cities whose area codes contain it are both found.
    QTest::newRow("only an area code: every row containing it")
        << QStringList{"", "", "075", ""} << QStringList{"-1", "-1", "", "-1"} << "深圳市,佛山市";
    // 广州 is contained in 广州市. The -1 values sit on empty fields, so they add no condition.
    QTest::newRow("province and city")
        << QStringList{"广东省", "广州", "", ""} << QStringList{"", "", "-1", "-1"} << "广州市";
    QTest::newRow("all four filled")
        << QStringList{"北京", "北京", "010", "100000"} << QStringList{"", "", "", ""} << "北京市";
    // 火星 resolved to -1 is skipped, so the postal code 210000 alone decides the result, 南京市.
    QTest::newRow("a field resolved to -1 is no condition")
        << QStringList{"火星", "", "", "210000"} << QStringList{"-1", "-1", "-1", ""} << "南京市";
}

void TestLookupQueries::postalCodes()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, values);
    QFETCH(QString, cities);
    const BoundQuery query =
        LookupQueries::postalCodesMatching(texts.at(0), values.at(0), texts.at(1), values.at(1),
                                           texts.at(2), values.at(2), texts.at(3), values.at(3));
    // The builder's query is wrapped as a subquery so that City is the first column, whatever
    // columns the builder selects.
    QCOMPARE(ReferenceFixture::firstColumn(m_fixture->postal(),
                                           QStringLiteral("SELECT City FROM (") + query.sql +
                                               QStringLiteral(")"),
                                           query.boundValues),
             ReferenceFixture::sorted(cities));
}

void TestLookupQueries::citiesOfProvince()
{
    const BoundQuery condition = LookupQueries::citiesOfProvince(QStringLiteral("广东省"));
    // The condition is appended right after the table name with no space added, so condition.sql
    // must bring its own leading whitespace and clause.
    QCOMPARE(ReferenceFixture::firstColumn(
                 m_fixture->postal(), QStringLiteral("SELECT City FROM PostalCode") + condition.sql,
                 condition.boundValues),
             ReferenceFixture::sorted(QStringLiteral("广州市,深圳市,佛山市")));
}

void TestLookupQueries::mobileBlocks_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("codes");
    // Empty fields still hide the block that has no city: 1390009 is missing here, but it is
    // listed by mobileBlocks() below.
    QTest::newRow("no field lists every block that has a city") << ""
                                                                << ""
                                                                << "1380009,1380010,1300755";
    QTest::newRow("seven digits") << ""
                                  << "1380009"
                                  << "1380009";
    // The digits match anywhere in the code, so the tail "0009" finds 1380009.
    QTest::newRow("digits anywhere in the code") << ""
                                                 << "0009"
                                                 << "1380009";
    QTest::newRow("city name contains the text") << "广东"
                                                 << ""
                                                 << "1380009,1300755";
    // City and digits must both hold, and no fixture block meets both.
    QTest::newRow("city and digits") << "深圳"
                                     << "138"
                                     << "";
}

void TestLookupQueries::mobileBlocks()
{
    QFETCH(QString, city);
    QFETCH(QString, digits);
    QFETCH(QString, codes);
    const BoundQuery query = LookupQueries::mobileBlocksMatching(city, digits);
    QCOMPARE(ReferenceFixture::firstColumn(m_fixture->mobile(),
                                           QStringLiteral("SELECT MobileTelephoneCode FROM (") +
                                               query.sql + QStringLiteral(")"),
                                           query.boundValues),
             ReferenceFixture::sorted(codes));
    // The whole list also shows the block without a city.
    QCOMPARE(ReferenceFixture::firstColumn(
                 m_fixture->mobile(), QStringLiteral("SELECT MobileTelephoneCode FROM (") +
                                          LookupQueries::mobileBlocks().sql + QStringLiteral(")")),
             ReferenceFixture::sorted(QStringLiteral("1380009,1380010,1300755,1390009")));
}

void TestLookupQueries::mobileBlocksWithIDs()
{
    // Runs mobileBlocksWithIDs for the given IDs and returns the compared first column, the block
    // codes.
    const auto codes = [this](const QVariantList &ids) {
        const BoundQuery query = LookupQueries::mobileBlocksWithIDs(ids);
        return ReferenceFixture::firstColumn(m_fixture->mobile(),
                                             QStringLiteral("SELECT MobileTelephoneCode FROM (") +
                                                 query.sql + QStringLiteral(")"),
                                             query.boundValues);
    };
    // An empty ID list finds no rows, rather than every row.
    QCOMPARE(codes({}), QString());
    QCOMPARE(codes({1}), QStringLiteral("1380009"));
    QCOMPARE(codes({1, 3}), ReferenceFixture::sorted(QStringLiteral("1380009,1300755")));
}

void TestLookupQueries::typedTextsAreBound()
{
    // This text carries quotes that would change the WHERE clause if it were pasted into the SQL.
    const QString typed = QStringLiteral("北京' OR '1'='1");
    for (const BoundQuery &query :
         {LookupQueries::trainsPassing(typed, typed),
          LookupQueries::flightsMatching(typed, QStringLiteral("1"), typed, QStringLiteral("1"),
                                         typed),
          LookupQueries::postalCodesMatching(typed, QString(), typed, QString(), typed, QString(),
                                             typed, QString()),
          LookupQueries::mobileBlocksMatching(typed, typed)}) {
        // For every builder, the typed text must not appear verbatim in the SQL, and a non-empty
        // boundValues list shows it went in as a bound value. On failure, QVERIFY2 prints the
        // offending SQL.
        QVERIFY2(!query.sql.contains(typed), qPrintable(query.sql));
        QVERIFY(!query.boundValues.isEmpty());
    }
}

// QTEST_GUILESS_MAIN runs without a widget application, since these tests only execute queries.
QTEST_GUILESS_MAIN(TestLookupQueries)
#include "tst_lookupqueries.moc"
