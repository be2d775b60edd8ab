/*
 * Tests the shared holders through which areas install callbacks: main commands keyed by named,
 * typed keys, record pickers by kind, and the communication, print-letter and action-editor
 * openers. Each test installs counting or collecting lambdas, drives the holders through their
 * has, run and open calls, and ends with RegisteredHandlers::clearAll. The holders are reached
 * through class-level calls rather than through an object the test owns, so a registration left
 * behind would still be there in the next test.
 */
#include "common/ActionEditorOpener.h"
#include "common/CommunicationOpener.h"
#include "common/MainCommands.h"
#include "common/PrintLetterOpener.h"
#include "common/RecordPickers.h"
#include "common/RegisteredHandler.h"

#include <QtTest>

// One clear empties every holder of handlers that the areas register at start-up.
class TestRegisteredHandlers : public QObject
{
    Q_OBJECT
private slots:
    void clearAllEmptiesEveryHolder();
    void commandCarriesItsArgument();
    void keysOfOneNameAndAnotherTypeAreRefused();
};

void TestRegisteredHandlers::clearAllEmptiesEveryHolder()
{
    // Every handler installed below increments this counter, so a final value of zero proves that
    // neither clearAll nor the later run and open calls invoked any of them.
    int ran = 0;
    MainCommands::setHandler(Commands::Check, [&](int) { ++ran; });
    MainCommands::setHandler(Commands::Export, [&](const TExportRequest &) { ++ran; });
    RecordPickers::setPicker(TPickerKind::Customer,
                             [](QWidget *) { return std::optional<TPickedRecord>(); });
    RecordPickers::setMultiPicker(TPickerKind::CorrMan,
                                  [](QWidget *) { return std::optional<QList<int>>(); });
    CommunicationOpener::setOpener(
        [&](const QStringList &, const QStringList &, int, QWidget *) { ++ran; });
    PrintLetterOpener::setOpener([&](const QStringList &, QWidget *) { ++ran; });
    ActionEditorOpener::setNewActionOpener(
        [&](const TActionLinks &, QObject *, ActionEditorOpener::OnSaved) { ++ran; });
    ActionEditorOpener::setActionOpener(
        [&](int, QObject *, ActionEditorOpener::OnSaved) { ++ran; });
    ActionEditorOpener::setFinishToggler(
        [&](int, QObject *, ActionEditorOpener::OnSaved) { ++ran; });
    // Checks first that the registrations took hold; without this, the negative checks after
    // clearAll would also pass if setHandler had done nothing.
    QVERIFY(MainCommands::hasHandler(Commands::Check) &&
            MainCommands::hasHandler(Commands::Export));
    QVERIFY(RecordPickers::hasPicker(TPickerKind::Customer));
    QVERIFY(RecordPickers::hasMultiPicker(TPickerKind::CorrMan));
    QVERIFY(ActionEditorOpener::hasNewActionOpener() && ActionEditorOpener::hasActionOpener() &&
            ActionEditorOpener::hasFinishToggler());

    RegisteredHandlers::clearAll();
    QVERIFY(!MainCommands::hasHandler(Commands::Check));
    QVERIFY(!MainCommands::hasHandler(Commands::Export));
    // With no handler set, run returns false instead of calling anything.
    QVERIFY(!MainCommands::run(Commands::Check));
    QVERIFY(!RecordPickers::hasPicker(TPickerKind::Customer));
    QVERIFY(!RecordPickers::hasMultiPicker(TPickerKind::CorrMan));
    // The openers also return false when none is registered, which is how a caller learns that
    // nothing was opened.
    QVERIFY(!CommunicationOpener::open({}, {}, 0, nullptr));
    QVERIFY(!PrintLetterOpener::open({}, nullptr));
    QVERIFY(!ActionEditorOpener::hasNewActionOpener());
    QVERIFY(!ActionEditorOpener::hasActionOpener());
    QVERIFY(!ActionEditorOpener::hasFinishToggler());
    QCOMPARE(ran, 0);
}

void TestRegisteredHandlers::commandCarriesItsArgument()
{
    QList<TExportRequest> received;
    MainCommands::setHandler(Commands::Export,
                             [&](const TExportRequest &request) { received << request; });
    // The id list keeps its order and its duplicates: 7, 3, 7 arrives as three entries, as the
    // comparison below shows.
    QVERIFY(MainCommands::run(Commands::Export, {TRecordKind::Contract, {7, 3, 7}}));
    // An empty id list is still delivered; only a missing handler makes run fail.
    QVERIFY(MainCommands::run(Commands::Export, {TRecordKind::Action, {}}));
    QCOMPARE(received.size(), 2);
    QCOMPARE(received[0].kind, TRecordKind::Contract);
    QCOMPARE(received[0].ids, QList<int>({7, 3, 7}));
    QCOMPARE(received[1].kind, TRecordKind::Action);
    QVERIFY(received[1].ids.isEmpty());
    // An empty handler removes the command.
    MainCommands::setHandler(Commands::Export, {});
    QVERIFY(!MainCommands::run(Commands::Export, {TRecordKind::Customer, {1}}));
    // The refused run did not reach the removed lambda, so nothing was appended.
    QCOMPARE(received.size(), 2);
    // The Export handler captures this test's local list, so it is cleared here rather than left
    // registered after the list is gone.
    RegisteredHandlers::clearAll();
}

// Two keys that share a name but not an argument type would cast one's argument
// to the other's: the second registration is refused, and neither runs the other's.
void TestRegisteredHandlers::keysOfOneNameAndAnotherTypeAreRefused()
{
    // The two keys differ in argument type but share one name string, and the checks below show
    // that the holder treats them as the same slot.
    constexpr MainCommand<int> asInt{"SharedName"};
    constexpr MainCommand<TExportRequest> asRequest{"SharedName"};
    int ran = 0;
    QVERIFY(MainCommands::setHandler(asInt, [&](int value) { ran += value; }));
    // The refused registration writes a critical log naming the key, which the test declares as
    // expected.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("SharedName"));
    QVERIFY(!MainCommands::setHandler(asRequest, [&](const TExportRequest &) { ran = -100; }));
    QVERIFY(!MainCommands::hasHandler(asRequest));
    QVERIFY(!MainCommands::run(asRequest, {TRecordKind::Contract, {1}}));
    // ran goes from 0 to 5, which proves the int handler ran once and the request lambda, which
    // would set -100, did not.
    QVERIFY(MainCommands::run(asInt, 5));
    QCOMPARE(ran, 5);
    // Once the first is removed the name is free for the other type.
    QVERIFY(MainCommands::setHandler(asInt, {}));
    QVERIFY(MainCommands::setHandler(asRequest, [&](const TExportRequest &) { ran = -100; }));
    // asInt has no handler now, so run fails, and ran stays 5 because the request lambda was only
    // registered, never run.
    QVERIFY(!MainCommands::run(asInt, 1));
    QCOMPARE(ran, 5);
    RegisteredHandlers::clearAll();
}

QTEST_MAIN(TestRegisteredHandlers)
#include "tst_registeredhandlers.moc"
