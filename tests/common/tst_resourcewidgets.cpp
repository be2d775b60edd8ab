/*
 * Tests the helpers that fill combo boxes and tree lists from a database table, and those that
 * turn a ResourceOutcome into a message box. Each test starts a TestFixture without data, creates
 * a new TDataModuleResourceData and inserts two ProductType rows through its main connection;
 * cleanup tears both down in reverse order. Shown boxes are read back from MessageBox::shown, so
 * the tests check text, caption and icon without a window.
 */
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "common/ResourceWidgets.h"

#include "support/TestFixture.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

class TestResourceWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void comboFillAndGetValue_data();
    void comboFillAndGetValue();
    void listViewFill();
    void reportOutcome_data();
    void reportOutcome();

private:
    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
};

void TestResourceWidgets::initTestCase()
{
    // The caption check in comboFillAndGetValue compares against ApplicationTitleText, so the
    // title is set once before any box can be shown.
    SetApplicationTitle(ApplicationTitleText());
}

void TestResourceWidgets::init()
{
    // NoData leaves the tables empty, so the only ProductType rows are the two inserted below;
    // their IDs 3 and 4 both pass the " where ID > 1" clause used later.
    QVERIFY(m_fixture.begin(TestFixture::NoData));
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    QSqlQuery query(m_module->ADOConnection_Main.database());
    QVERIFY(
        query.exec(QStringLiteral("INSERT INTO ProductType VALUES (3, '软件'), (4, 'Hardware')")));
}

void TestResourceWidgets::cleanup()
{
    // The module is released before the fixture ends, so its connection goes before the database
    // it uses.
    m_module.reset();
    m_fixture.end();
}

void TestResourceWidgets::comboFillAndGetValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("message");
    // An empty text gives -1 with no box; a part of a name is not matched as a prefix and gives -1
    // with the box; letter case is ignored, so HARDWARE finds the item stored as Hardware, ID 4.
    QTest::newRow("empty text is -1 silently") << ""
                                               << "-1" << false;
    QTest::newRow("unknown text is -1 with the message") << "软"
                                                         << "-1" << true;
    QTest::newRow("exact text") << "软件"
                                << "3" << false;
    QTest::newRow("other letter case") << "HARDWARE"
                                       << "4" << false;
}

void TestResourceWidgets::comboFillAndGetValue()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, message);
    QComboBox combo;
    combo.setEditable(true);
    int changes = 0;
    // Counts index changes so that the check below can show that loading the combo emits none.
    connect(&combo, &QComboBox::currentIndexChanged, this, [&] { ++changes; });
    // Name gives the item texts, ID the keys, and the last string is appended to the statement as
    // its clause.
    QVERIFY(ComboBoxLoadData(&combo, &m_module->ADOConnection_Main, {},
                             QStringLiteral("ProductType"), QStringLiteral("Name"),
                             QStringLiteral("ID"), QStringLiteral(" where ID > 1 order by ID")));
    QCOMPARE(combo.count(), 2);
    QCOMPARE(changes, 0); // refilling is not a change by the user
    QCOMPARE(combo.itemText(0), QStringLiteral("软件"));
    // The key is stored under ListRecRole as text, here "4".
    QCOMPARE(combo.itemData(1, ListRecRole).toString(), QStringLiteral("4"));

    combo.setEditText(typed);
    // Seeded with a marker so that every row shows ComboBoxGetValue writing the value, including
    // -1 for empty text.
    QString value = QStringLiteral("unset");
    ComboBoxGetValue(&combo, QStringLiteral("您填写的分类不存在，请重新确认！"), value);
    QCOMPARE(value, expected);
    QCOMPARE(MessageBox::shown().size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("您填写的分类不存在，请重新确认！"));
        QCOMPARE(MessageBox::shown().first().caption, ApplicationTitleText());
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::None);
    }

    // A failing statement leaves the items as they were.
    QVERIFY(!ComboBoxLoadData(&combo, &m_module->ADOConnection_Main, {}, QStringLiteral("Nothing"),
                              QStringLiteral("Name"), QStringLiteral("ID")));
    QCOMPARE(combo.count(), 2);
}

void TestResourceWidgets::listViewFill()
{
    QTreeWidget list;
    list.setColumnCount(3);
    // With 1 passed, the ID column shows up in no text column: the name lands in column 0 and 'x'
    // in column 1, while the key of the second item reads 4 followed by #@#@.
    QVERIFY(ListViewLoadData(
        &list, &m_module->ADOConnection_Main, {},
        QStringLiteral("select ID, Name, 'x' from ProductType where ID > 1 order by ID"), 1));
    QCOMPARE(list.topLevelItemCount(), 2);
    QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("软件"));
    QCOMPARE(list.topLevelItem(0)->text(1), QStringLiteral("x"));
    QCOMPARE(ListViewItemKey(list.topLevelItem(1)), QStringLiteral("4#@#@"));
}

void TestResourceWidgets::reportOutcome_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("report"); // ReportOutcome, else ShowRoutineMessage
    QTest::addColumn<int>("icon");    // -1 nothing shown
    // Done shows nothing and returns true; InfoMessage shows an Information box and PlainMessage a
    // box with no icon; DatabaseError shows a Critical box only through ReportOutcome, and nothing
    // through ShowRoutineMessage.
    QTest::newRow("done") << int(ResourceOutcome::Done) << true << -1;
    QTest::newRow("argument error")
        << int(ResourceOutcome::InfoMessage) << false << int(MessageBox::Icon::Information);
    QTest::newRow("duplicate") << int(ResourceOutcome::PlainMessage) << false
                               << int(MessageBox::Icon::None);
    QTest::newRow("database error reported")
        << int(ResourceOutcome::DatabaseError) << true << int(MessageBox::Icon::Critical);
    QTest::newRow("database error silent") << int(ResourceOutcome::DatabaseError) << false << -1;
}

void TestResourceWidgets::reportOutcome()
{
    QFETCH(int, kind);
    QFETCH(bool, report);
    QFETCH(int, icon);
    const ResourceOutcome outcome{ResourceOutcome::Kind(kind), QStringLiteral("text")};
    const bool ok = report ? ReportOutcome(outcome) : ShowRoutineMessage(outcome);
    // Only Done counts as success, whichever function handles the outcome and whether or not a box
    // appears.
    QCOMPARE(ok, kind == ResourceOutcome::Done);
    QCOMPARE(MessageBox::shown().size(), icon < 0 ? 0 : 1);
    if (icon >= 0) {
        QCOMPARE(int(MessageBox::shown().first().icon), icon);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("text"));
    }
}

QTEST_MAIN(TestResourceWidgets)
#include "tst_resourcewidgets.moc"
