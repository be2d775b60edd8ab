/*
 * Checks the TestFixture lifecycle that the other tests rely on. begin() makes a fresh
 * installation copy and points ProgramFolder at it; with OpenData it also opens the data module,
 * so the Customer table can be queried. end() or destruction clears MainCommands handlers and
 * deletes the copy. Calling begin() a second time discards the first copy and its handlers before
 * making a new one. A MessageBox answer queued before begin() must not answer a later box, which
 * AskYesNo shows by returning true.
 */
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"
#include "platform/ProgramFolder.h"

#include "support/TestFixture.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

#include <optional>

// What every test on an installation begins and ends with.
class TestTestFixture : public QObject
{
    Q_OBJECT
private slots:
    void beginMakesTheInstallation_data();
    void beginMakesTheInstallation();
    void boxesHeadlessWithoutALeftAnswer();
    void endDropsTheHandlersAndTheCopy_data();
    void endDropsTheHandlersAndTheCopy();
    void beginAgainStartsOnAFreshCopy();
};

void TestTestFixture::beginMakesTheInstallation_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("with the data module") << true;
    QTest::newRow("without") << false;
}

void TestTestFixture::beginMakesTheInstallation()
{
    QFETCH(bool, open);
    TestFixture fixture;
    // The row's flag picks OpenData or NoData, which decides whether begin() also creates the data
    // module.
    QVERIFY(fixture.begin(open ? TestFixture::OpenData : TestFixture::NoData));
    QCOMPARE(ProgramFolder::path(), fixture.installation().path());
    QVERIFY(QFile::exists(fixture.installation().databasePath()));
    // dataModule() is non-null exactly in the OpenData row.
    QCOMPARE(fixture.installation().dataModule() != nullptr, open);
    if (open) {
        // Queried only in the open row, the one in which the data module and its connection exist.
        QSqlQuery query(dmeDatabase->ADOConnection1());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM Customer")));
    }
}

// An answer an earlier test left unused never answers this test's box.
void TestTestFixture::boxesHeadlessWithoutALeftAnswer()
{
    // Queued before begin(), so it stands for an answer left by an earlier test; if begin() kept
    // it, AskYesNo would get No and this check would fail.
    MessageBox::setNextAnswer(QMessageBox::No);
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    QVERIFY(AskYesNo(QStringLiteral("继续吗？")));
    // The box is still recorded in shown() even though nothing answers it on screen.
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestTestFixture::endDropsTheHandlersAndTheCopy_data()
{
    QTest::addColumn<bool>("byEnd");
    QTest::newRow("end()") << true;
    QTest::newRow("going out of scope") << false;
}

void TestTestFixture::endDropsTheHandlersAndTheCopy()
{
    QFETCH(bool, byEnd);
    // std::optional lets the row end the fixture either by end() or by destroying it with reset().
    std::optional<TestFixture> fixture(std::in_place);
    QVERIFY(fixture->begin());
    // Saved before ending so the folder can still be checked once the fixture is gone.
    const QString folder = fixture->installation().path();
    // A handler registered during the test; ending must drop it so it cannot reach the next test.
    MainCommands::setHandler(Commands::Check, [](int) {});
    if (byEnd)
        fixture->end();
    else
        fixture.reset();
    QVERIFY(!MainCommands::hasHandler(Commands::Check));
    QVERIFY(!QDir(folder).exists());
}

void TestTestFixture::beginAgainStartsOnAFreshCopy()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    const QString first = fixture.installation().path();
    MainCommands::setHandler(Commands::Check, [](int) {});
    // begin() again without end(): the fixture has to tidy up the first installation itself.
    QVERIFY(fixture.begin());
    QVERIFY(fixture.installation().path() != first);
    QVERIFY(!QDir(first).exists());
    QVERIFY(!MainCommands::hasHandler(Commands::Check));
    QCOMPARE(ProgramFolder::path(), fixture.installation().path());
}

QTEST_MAIN(TestTestFixture)
#include "tst_testfixture.moc"
