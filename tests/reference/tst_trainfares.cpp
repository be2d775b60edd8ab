/*
 * Table-driven Qt tests for two fare readers. FaresFromTexts splits a seat text and a sleeper text
 * at commas, and ReadTrainFares reads fares from a reference fixture by distance and price type.
 * Both tests flatten each TrainFares into hard seat, soft seat and then the sleepers, and compare
 * that with seven expected strings, so a sleeper list of any length other than five fails.
 */
#include "ReferenceFixture.h"

#include "reference/TrainFares.h"

#include <QtTest>

class TestTrainFares : public QObject
{
    Q_OBJECT
private slots:
    void faresFromTexts_data();
    void faresFromTexts();
    void readTrainFares_data();
    void readTrainFares();
};

void TestTrainFares::faresFromTexts_data()
{
    QTest::addColumn<QString>("z");
    QTest::addColumn<QString>("w");
    QTest::addColumn<QStringList>("fields"); // hard seat, soft seat, five sleepers
    QTest::newRow("plain texts") << "20,35"
                                 << "45,47,49,70,75"
                                 << QStringList{"20", "35", "45", "47", "49", "70", "75"};
    // A trailing comma adds no empty part: "150,230," still gives two seats, and the fifth sleeper
    // stays "420" rather than losing its last digit.
    QTest::newRow("closing separator: the fifth fare keeps its last digit")
        << "150,230,"
        << "250,260,270,400,420," << QStringList{"150", "230", "250", "260", "270", "400", "420"};
    // A z text without a comma yields no seat fares, so "250" becomes two empty seats rather than
    // a hard seat of 250.
    QTest::newRow("a z text without comma empties both seats, even with a number")
        << "250"
        << "" << QStringList{"", "", "", "", "", "", ""};
    // Missing trailing parts are padded: "1,2,3" fills three sleepers and the last two come back
    // as empty strings.
    QTest::newRow("a soft seat left empty")
        << "99,"
        << "1,2,3" << QStringList{"99", "", "1", "2", "3", "", ""};
    QTest::newRow("inner empty parts keep their places")
        << ",12"
        << "1,,3,,5" << QStringList{"", "12", "1", "", "3", "", "5"};
}

void TestTrainFares::faresFromTexts()
{
    QFETCH(QString, z);
    QFETCH(QString, w);
    QFETCH(QStringList, fields);
    const TrainFares fares = FaresFromTexts(z, w);
    QCOMPARE(QStringList({fares.hardSeat, fares.softSeat}) + fares.sleepers, fields);
}

void TestTrainFares::readTrainFares_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<QString>("priceType");
    QTest::addColumn<QStringList>("fields");
    // The TK fares here match the first faresFromTexts row: distance 137 picks the first band
    // whose bound lies beyond it.
    QTest::newRow("first band beyond the distance")
        << 137 << "TK" << QStringList{"20", "35", "45", "47", "49", "70", "75"};
    // Distance 200 sits exactly on a band bound and gets the following band's fares, so a stop on
    // a bound belongs to the band after it.
    QTest::newRow("a stop exactly at a band takes the next")
        << 200 << "TK" << QStringList{"150", "230", "250", "260", "270", "400", "420"};
    QTest::newRow("columns matched without letter case")
        << 1153 << "kks" << QStringList{"120", "190", "200", "210", "220", "330", "345"};
    // Past the last band the read still reports ok, with all seven fields empty.
    QTest::newRow("no band beyond: every field empty")
        << 2500 << "TK" << QStringList{"", "", "", "", "", "", ""};
    QTest::newRow("a price type without columns: empty")
        << 100 << "XX" << QStringList{"", "", "", "", "", "", ""};
    QTest::newRow("a train without type: empty")
        << 100 << "" << QStringList{"", "", "", "", "", "", ""};
    // A price type holding SQL text is read like any other unknown type: the read is ok and every
    // field is empty.
    QTest::newRow("a type text is never part of the statement")
        << 100 << "TKz FROM Price; --" << QStringList{"", "", "", "", "", "", ""};
}

void TestTrainFares::readTrainFares()
{
    QFETCH(int, distance);
    QFETCH(QString, priceType);
    QFETCH(QStringList, fields);
    ReferenceFixture fixture;
    QVERIFY(fixture.isValid());
    TrainFares fares;
    const Result read = ReadTrainFares(fixture.train(), distance, priceType, &fares);
    // Checked before the compare, so a failed read reports its own error text rather than a field
    // mismatch.
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(QStringList({fares.hardSeat, fares.softSeat}) + fares.sleepers, fields);
}

QTEST_GUILESS_MAIN(TestTrainFares)
#include "tst_trainfares.moc"
