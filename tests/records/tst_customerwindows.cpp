/*
 * Drives the customer windows through their widgets and actions against a fixture database. It
 * covers the property editor's save, duplicate-name, lookup, lock, load and close paths, the
 * customer list's tabs, actions, status toggle and deletion, the print window and the related-data
 * prompt window. init fixes the clock at 2004-05-10 09:00 and seeds lookups plus three customers:
 * 甲公司, valid and created the day before; 乙公司, invalid and from January; and 丙公司, created that
 * morning with type, trade and area IDs that have no rows. Counts such as two recent and three in
 * all follow from that seed. Message boxes are answered ahead through MessageBox and read back
 * with messages(), status texts collect in m_status, and cleanup deletes any global window
 * pointers before ending the fixture.
 */
#include "common/Print.h"
#include "common/RegisteredHandler.h"
#include "data/RelatedDataText.h"
#include "records/Customer.h"
#include "records/CustomerProperty.h"
#include "records/CustomerSearch.h"
#include "records/RelatedDataPromptWindow.h"

#include "common/BusyCursor.h"
#include "common/CommonHelpers.h"
#include "common/CommunicationOpener.h"
#include "common/InputBox.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordWindow.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqlConnection.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Records the addresses the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in call order, so a test can check exactly which addresses reached
    // the desktop.
    QList<QUrl> opened;
public slots:
    // This must stay a slot named open, because QDesktopServices::setUrlHandler invokes the
    // handler by that method name.
    void open(const QUrl &url) { opened.append(url); }
};

class TestCustomerWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveNewCustomer();
    void mainWindowCommands();
    void refusedSaveFromTheMainWindow_data();
    void refusedSaveFromTheMainWindow();
    void duplicateName_data();
    void duplicateName();
    void newLookupValue_data();
    void newLookupValue();
    void provinceWithoutCities();
    void cityOfAnotherProvince();
    void invalidLock();
    void tabLeavesTheMemo();
    void loadQuestionWithFailingSave();
    void unreadableCustomerKeepsTheShownOne();
    void closeQuestion();
    void webAddressDoubleClick();
    void onSavedDroppedWithItsOpener();

    void listViewsAndStatusText();
    void incompleteListSaysSo();
    void actionsBySelection_data();
    void actionsBySelection();
    void sendFaxOpensTheCentreWithTheSelection();
    void statusToggle();
    void statusToggleFailureLeavesCell();
    void deleteAsksAndRemovesRows();
    void refusedDeleteSaysSoAndKeepsRows();
    void deleteWhileAnotherProgramWrites();
    void previousAndNext();
    void refreshOnlyOnRealActivationChange();
    void newCustomerStartsInName_data();
    void newCustomerStartsInName();

    void printJobTitle();
    void printWithoutAPrinterSaysSo();
    void promptToggleAndKindChange();
    void promptLockAndFade();
    void promptPlacementClamp();
    void promptButtonHints_data();
    void promptButtonHints();
    void promptDoubleClick_data();
    void promptDoubleClick();

private:
    // Returns the shared property editor loaded with ID -1, which is a blank new customer.
    TfrmCustomerProperty *newEditor();
    static TRecordWindow *recordWindow(QWidget *window)
    {
        // Gives the main window's view of a window; the result is used without a null check, so it
        // is only called on windows that are record windows.
        return dynamic_cast<TRecordWindow *>(window);
    }

    TestFixture m_fixture;
    // Status texts in the order they were written; cleared in init so each test sees only its own.
    QStringList m_status;
};

void TestCustomerWindows::initTestCase()
{
    // Installed once for the whole run; the writer captures this, which lives as long as the run.
    SetStatusTextWriter([this](const QString &text) { m_status.append(text); });
}

void TestCustomerWindows::init()
{
    QVERIFY(m_fixture.begin());
    // Answers and records from a previous test must not leak into this one's messages().
    MessageBox::clearShown();
    m_status.clear();
    // With now fixed, the list's recent view reliably holds 甲公司 (yesterday) and 丙公司 (this morning)
    // but not 乙公司 from January.
    Clock::setFixedNow(DateTimeText::combine(QDate(2004, 5, 10), QTime(9, 0)));
    VERIFY_EXEC("INSERT INTO Area(ID, Name) VALUES(2, '华北')");
    VERIFY_EXEC("INSERT INTO CustomerType(ID, Name) VALUES(2, '大客户')");
    VERIFY_EXEC("INSERT INTO Trade(ID, Name) VALUES(2, '制造')");
    VERIFY_EXEC("INSERT INTO Province(ID, Name) VALUES(2, '河北'), (3, '海南')");
    VERIFY_EXEC("INSERT INTO City(ID, Name) VALUES(2, '石家庄'), (3, '保定')");
    // Both cities belong to 河北 (ID 2); 海南 (ID 3) has no cities, which provinceWithoutCities relies
    // on.
    VERIFY_EXEC("INSERT INTO ProvinceCity(Parent, Child) VALUES(2, 2), (2, 3)");
    // 丙公司's type 9, trade 8 and area 7 have no rows in their tables, so the list must show it with
    // empty lookup columns.
    VERIFY_EXEC(
        "INSERT INTO Customer(ID, Name, Type, Trade, Area, Province, City, Status, WebURL, "
        "CreatedTime, UpdatedTime) VALUES"
        "(1, '甲公司', 2, 2, 2, 2, 3, '有效', 'www.a.cn', '2004-05-09 10:00:00', '2004-05-09 "
        "10:00:00'),"
        "(2, '乙公司', 1, 1, 1, 1, 1, '无效', '', '2004-01-01 10:00:00', '2004-01-01 10:00:00'),"
        "(3, '丙公司', 9, 8, 7, 1, 1, '有效', '', '2004-05-10 08:00:00', '2004-05-10 08:00:00')");
}

void TestCustomerWindows::cleanup()
{
    // Windows a test left open are deleted here, while the fixture's database still exists, so
    // none of them carries into the next test.
    delete frmCustomerProperty;
    delete frmCustomer;
    delete frmCustomerSearch;
    delete frmPrint;
    delete frmRelatedDataPromptWindow;
    m_fixture.end();
}

TfrmCustomerProperty *TestCustomerWindows::newEditor()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    editor->LoadCustomer(-1);
    return editor;
}

void TestCustomerWindows::saveNewCustomer()
{
    TfrmCustomerProperty *editor = newEditor();
    // The title of a new customer has two spaces between its words.
    QCOMPARE(editor->windowTitle(), QString("新建  客户"));
    // The name is padded with blanks and is stored trimmed, as the record comparison below shows.
    editor->findChild<QLineEdit *>("edtName")->setText("  丁公司 ");
    editor->findChild<QLineEdit *>("edtFax")->setText("0311-1");
    auto *province = editor->findChild<QComboBox *>("cbxProvince");
    province->setCurrentIndex(province->findText("河北"));
    // setCurrentIndex does not emit activated, so the signal is sent by hand to make the editor
    // refill the city list for 河北.
    emit province->activated(province->currentIndex());
    auto *city = editor->findChild<QComboBox *>("cbxCity");
    QCOMPARE(city->itemText(0), QString("石家庄"));
    // Index 1 is 保定, which is city ID 3 in the stored record.
    city->setCurrentIndex(1);
    QVERIFY(editor->isModified());
    QVERIFY(editor->SaveCustomerAndLocate());
    // The seed uses IDs 1 to 3, so the new row gets 4 and the editor now points at it.
    QCOMPARE(editor->currentID(), 4);
    QVERIFY(!editor->isModified());
    QStringList record;
    QVERIFY(LoadRecordByID(record,
                           "SELECT Name, Fax, Province, City, Status, Abbreviation, Type "
                           "FROM Customer WHERE ID=:ID",
                           4));
    // LoadRecordByID yields Column=value texts. Fields left untouched are stored as status 有效, an
    // abbreviation of one blank and type 1.
    QCOMPARE(record, QStringList({"Name=丁公司", "Fax=0311-1", "Province=2", "City=3",
                                  "Status=有效", "Abbreviation= ", "Type=1"}));
}

void TestCustomerWindows::mainWindowCommands()
{
    // The commands must be registered before MainCommands::run can reach them; clearAll at the end
    // undoes this for later tests.
    RegisterCustomerCommands();
    QVERIFY(MainCommands::run(Commands::CustomerList, 0));
    QVERIFY(frmCustomer);
    // Argument 0 opens the first tab, whose view mode reads -1.
    QCOMPARE(frmCustomer->viewMode(), -1);
    QVERIFY(MainCommands::run(Commands::NewCustomer, -1));
    QVERIFY(frmCustomerProperty);
    QCOMPARE(frmCustomerProperty->currentID(), -1);
    frmCustomerProperty->findChild<QLineEdit *>("edtName")->setText("庚公司");
    // The main window's Save and Refresh reach both through their record-window side.
    QVERIFY(recordWindow(frmCustomerProperty)->saveRecord());
    QCOMPARE(frmCustomerProperty->currentID(), 4);
    QCOMPARE(GetCustomerName(4), QString("庚公司"));
    // The list was not opened by this editor, so the save does not add the new row to it: it still
    // shows the two recent customers.
    QCOMPARE(frmCustomer->listView()->itemCount(), 2);
    QVERIFY(!recordWindow(frmCustomer)->saveRecord()); // a list has nothing to save
    recordWindow(frmCustomer)->refreshRecord();
    // After a refresh the list reads 4 as well, since it was created at the fixed now and is
    // therefore recent.
    QCOMPARE(frmCustomer->listView()->itemCount(), 3);
    QVERIFY(messages().isEmpty());
    RegisteredHandlers::clearAll();
}

void TestCustomerWindows::refusedSaveFromTheMainWindow_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("caption");
    QTest::newRow("new customer") << -1 << "INSERT"
                                  << "新建  客户";
    QTest::newRow("stored customer") << 1 << "UPDATE"
                                     << "客户  属性";
}

// The database refuses the row: the editor says so and keeps what the user typed.
void TestCustomerWindows::refusedSaveFromTheMainWindow()
{
    QFETCH(int, id);
    QFETCH(QString, refused);
    QFETCH(QString, caption);
    // This SQLite trigger aborts every INSERT or UPDATE on Customer, depending on the row, so the
    // save fails inside the database rather than in the editor's own checks.
    VERIFY_EXEC(QString("CREATE TRIGGER RefuseCustomer BEFORE %1 ON Customer "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(refused));
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(id));
    auto *name = editor->findChild<QLineEdit *>("edtName");
    name->clear();
    // Typed as an input method hands it over.
    QInputMethodEvent typed;
    typed.setCommitString("庚公司");
    QApplication::sendEvent(name, &typed);
    QVERIFY(editor->isModified());

    QVERIFY(!recordWindow(editor)->saveRecord());
    // The error names the customer with a blank on each side, inside the quotation marks.
    QCOMPARE(messages(), QStringList{"保存客户 “ 庚公司 ” 的数据时发生错误，请重试......"});
    QCOMPARE(editor->windowTitle(), caption);
    QVERIFY(editor->isModified());
    QCOMPARE(editor->currentID(), id);
    QCOMPARE(name->text(), QString("庚公司"));
    QCOMPARE(count("SELECT COUNT(*) FROM Customer WHERE Name='庚公司'"), 0);
    // Nothing was stored: no row has the typed name and the table still holds the three seeded
    // customers.
    QCOMPARE(count("SELECT COUNT(*) FROM Customer"), 3);
}

void TestCustomerWindows::duplicateName_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("new, unique") << -1 << "戊公司"
                                 << "";
    QTest::newRow("new, same as another")
        << -1 << "甲公司"
        << "正在新建的客户“甲公司”的同名客户已经存在，可能存在数据重复，请检查后重试......";
    QTest::newRow("existing, own unchanged name") << 1 << "甲公司"
                                                  << "";
    QTest::newRow("existing, renamed to another's")
        << 1 << "乙公司"
        << "正在保存的客户“乙公司”的同名客户已经存在，可能存在数据重复，请检查后重试......";
    QTest::newRow("empty name") << 1 << "   "
                                << "客户名称不允许为空，请输入客户名称并重试......";
}

void TestCustomerWindows::duplicateName()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(id));
    editor->findChild<QLineEdit *>("edtName")->setText(name);
    // SaveCustomerData succeeds exactly in the rows that expect no message.
    QCOMPARE(editor->SaveCustomerData(), message.isEmpty());
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // Only a successful save of a new customer adds a row, which makes 4; every other case leaves
    // the 3 seeded rows.
    QCOMPARE(count("SELECT COUNT(*) FROM Customer"), message.isEmpty() && id < 0 ? 4 : 3);

    // The main window's 保存: the refusal's own box and nothing more.
    MessageBox::clearShown();
    // For the new, unique row, the first save already gave the editor ID 4, so this second save
    // updates its own name and passes without a duplicate warning.
    QCOMPARE(recordWindow(editor)->saveRecord(), message.isEmpty());
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestCustomerWindows::newLookupValue_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("existing text selected, nothing inserted")
        << "cbxType"
        << "大客户"
        << "大客户" << 2 << "请输入新的“客户分类”值，然后单击“确定”...";
    QTest::newRow("new text inserted before the new entry") << "cbxType"
                                                            << " 小客户 "
                                                            << "小客户" << 3 << "";
    QTest::newRow("empty answer selects entry 0") << "cbxType"
                                                  << "   "
                                                  << "" << 2 << "";
    QTest::newRow("new city under the province")
        << "cbxCity"
        << "唐山"
        << "唐山" << 4 << "请输入新的“城市”值，然后单击“确定”...";
}

void TestCustomerWindows::newLookupValue()
{
    QFETCH(QString, combo);
    QFETCH(QString, answer);
    QFETCH(QString, selected);
    QFETCH(int, rows);
    QFETCH(QString, prompt);
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    auto *box = editor->findChild<QComboBox *>(combo);
    // The last entry is always the new-value entry, whose data is NoneID.
    const int newEntry = box->count() - 1;
    QCOMPARE(box->itemText(newEntry), QString("-- 新建 --"));
    QCOMPARE(box->itemData(newEntry).toInt(), NoneID);
    box->setCurrentIndex(newEntry);
    // The answer is queued before activated opens the input box, which would otherwise wait for
    // the user.
    answerInputBox(answer);
    emit box->activated(newEntry);
    // The prompt text is checked only in rows that give one; it names the combo's field.
    if (!prompt.isEmpty())
        QCOMPARE(frmMyInputBox->findChild<QLabel *>("sttPrompt")->text(), prompt);
    // An existing text selects its entry, a new one is trimmed and added, and a blank answer
    // selects entry 0, whose text reads empty here.
    QCOMPARE(box->currentText(), selected);
    // A newly added value is inserted before the new-value entry, so that entry stays last.
    QCOMPARE(box->itemText(box->count() - 1), QString("-- 新建 --"));
    QVERIFY(editor->isModified());
    const QString table = combo == "cbxCity" ? "City" : "CustomerType";
    // The count rises by one only when the answer named a new value.
    QCOMPARE(count("SELECT COUNT(*) FROM " + table), rows);
    if (combo == "cbxCity")
        QCOMPARE(count("SELECT COUNT(*) FROM ProvinceCity WHERE Parent=2"), 3);
}

void TestCustomerWindows::provinceWithoutCities()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    auto *province = editor->findChild<QComboBox *>("cbxProvince");
    auto *city = editor->findChild<QComboBox *>("cbxCity");
    // Customer 1 is stored with city 3, 保定, under 河北.
    QCOMPARE(city->currentText(), QString("保定"));
    province->setCurrentIndex(province->findText("海南"));
    // 海南 has no ProvinceCity rows, so the city list is refilled with no real cities.
    emit province->activated(province->currentIndex());
    QCOMPARE(city->count(), 2);
    QCOMPARE(city->itemText(0), QString(" "));
    // The blank entry carries ID 1, which is the value saved when no city applies.
    QCOMPARE(city->itemData(0).toInt(), 1);
    QCOMPARE(city->itemText(1), QString("-- 新建 --"));
    QCOMPARE(city->currentIndex(), 0);
}

// A stored city that the province's cities, read whole, lack shows " ", which is saved.
void TestCustomerWindows::cityOfAnotherProvince()
{
    VERIFY_EXEC("UPDATE Customer SET Province=3 WHERE ID=1"); // 保定 is a city of 河北
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    auto *city = editor->findChild<QComboBox *>("cbxCity");
    // 保定 is not among 海南's cities, so the editor falls back to the blank entry instead of showing
    // a city the province lacks.
    QCOMPARE(city->currentIndex(), 0);
    QCOMPARE(city->currentText(), QString(" "));
    // Marked modified by hand so that SaveCustomerData has something to store.
    editor->setModified();
    QVERIFY(editor->SaveCustomerData());
    // Saving writes the blank entry's ID 1 over the stored 3.
    QCOMPARE(valueOf("SELECT City FROM Customer WHERE ID=1"), QString("1"));
}

void TestCustomerWindows::invalidLock()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    // Customer 2 is stored as 无效, which the box shows checked, and every field listed below is
    // disabled while it is checked.
    QVERIFY(editor->LoadCustomer(2));
    auto *valid = editor->findChild<QCheckBox *>("cbxValid");
    QVERIFY(valid->isChecked());
    const QStringList locked{"edtName", "edtAbbreviation", "cbxType",      "cbxTrade",
                             "cbxArea", "mmoNote",         "edtTelephone", "cbxProvince",
                             "cbxCity", "edtWebURL",       "lvwActionPlan"};
    for (const QString &name : locked)
        QVERIFY2(!editor->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    // The box itself stays enabled, so the lock can always be lifted.
    QVERIFY(valid->isEnabled());
    // Unchecking marks the editor modified and enables every locked field; the save then stores
    // 有效.
    valid->click();
    QVERIFY(!valid->isChecked());
    QVERIFY(editor->isModified());
    for (const QString &name : locked)
        QVERIFY2(editor->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    QVERIFY(editor->SaveCustomerData());
    QCOMPARE(GetCustomerStatus(2), QString("有效"));
    // Checking it again locks the fields once more, and the save stores 无效.
    valid->click();
    QVERIFY(!editor->findChild<QWidget *>("edtName")->isEnabled());
    QVERIFY(editor->SaveCustomerData());
    QCOMPARE(GetCustomerStatus(2), QString("无效"));
}

void TestCustomerWindows::tabLeavesTheMemo()
{
    TfrmCustomerProperty *editor = newEditor();
    editor->show();
    // Keyboard focus only moves reliably once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    auto *memo = editor->findChild<QPlainTextEdit *>("mmoNote");
    memo->setFocus();
    // A QPlainTextEdit inserts a tab character by default; here Tab must move focus to another
    // control of the editor, leaving the memo empty and the editor unmodified.
    QTest::keyClick(memo, Qt::Key_Tab);
    QVERIFY(editor->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(QApplication::focusWidget() != memo);
    QCOMPARE(memo->toPlainText(), QString());
    QVERIFY(!editor->isModified());
}

void TestCustomerWindows::loadQuestionWithFailingSave()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    auto *name = editor->findChild<QLineEdit *>("edtName");
    name->setText("乙公司");
    editor->setModified();
    // Yes answers the save question that loading another customer asks while there are changes.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // The save refuses the duplicate name 乙公司, so the load is abandoned: the editor stays on
    // customer 1 and keeps what was typed.
    QVERIFY(!editor->LoadCustomer(3));
    QCOMPARE(editor->currentID(), 1);
    QCOMPARE(name->text(), QString("乙公司"));
    QCOMPARE(
        messages(),
        QStringList(
            {"客户“乙公司”的部分数据已经被修改，如果不保存，则自上次保存以来的修改操作都将丢"
             "失，请确认是否要保存修改。\r\n要保存对客户数据的修改操作吗？",
             "正在保存的客户“乙公司”的同名客户已经存在，可能存在数据重复，请检查后重试......"}));
    // A store that fails adds the save error.
    VERIFY_EXEC("CREATE TRIGGER RefuseCustomer BEFORE UPDATE ON Customer "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // A unique name passes the editor's own checks, so the only failure left is the store itself.
    name->setText("丁公司");
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(!editor->LoadCustomer(3));
    QCOMPARE(editor->currentID(), 1);
    // Only two boxes appear: the save question and the save error.
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().last(), QString("保存客户“丁公司”的数据时发生错误，请重试......"));
    // The trigger is dropped so the No case below loads customer 3 normally.
    VERIFY_EXEC("DROP TRIGGER RefuseCustomer");
    // No drops the changes and loads.
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(editor->LoadCustomer(3));
    QCOMPARE(name->text(), QString("丙公司"));
    // Answering No stored nothing: customer 1 keeps its seeded name.
    QCOMPARE(GetCustomerName(1), QString("甲公司"));
}

void TestCustomerWindows::unreadableCustomerKeepsTheShownOne()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    // With the Taxation column renamed, reading customer 3 fails with a database error.
    VERIFY_EXEC("ALTER TABLE Customer RENAME COLUMN Taxation TO TaxNumber");
    // Not shown as a customer deleted elsewhere: what is typed next would make a twin.
    QVERIFY(!editor->LoadCustomer(3));
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().startsWith("读取客户的数据时发生错误"),
             qPrintable(messages().first()));
    // Customer 1 stays loaded and shown, so a later save still updates that row.
    QCOMPARE(editor->currentID(), 1);
    QCOMPARE(editor->findChild<QLineEdit *>("edtName")->text(), QString("甲公司"));
}

void TestCustomerWindows::closeQuestion()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    editor->show();
    // An empty name is one the save refuses with its own message.
    editor->findChild<QLineEdit *>("edtName")->setText("");
    editor->setModified();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Yes tries to save; the refused save keeps the window open, so close returns false.
    QVERIFY(!editor->close());
    // The refusal's own box, no save error after it.
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().last(), QString("客户名称不允许为空，请输入客户名称并重试......"));
    // The question quotes the empty name, so only blanks appear inside the quotation marks.
    QVERIFY(messages().first().startsWith("客户 “  ” 的部分数据已经被修改！"));
    // The guard becomes null once the editor is really deleted.
    QPointer<TfrmCustomerProperty> guard(editor);
    MessageBox::setNextAnswer(QMessageBox::No);
    // No drops the changes, and this time the close goes through.
    QVERIFY(editor->close());
    QTest::qWait(0);
    // The editor removes itself with a deferred delete, which runs only when the posted events are
    // processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    // The global pointer no longer refers to the deleted editor.
    QVERIFY(!frmCustomerProperty);
    QCOMPARE(GetCustomerName(1), QString("甲公司"));
}

void TestCustomerWindows::webAddressDoubleClick()
{
    UrlCatcher catcher;
    // http addresses are routed to the catcher's open slot instead of a browser.
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    editor->show();
    auto *web = editor->findChild<QLineEdit *>("edtWebURL");
    QTest::mouseDClick(web, Qt::LeftButton);
    QCOMPARE(web->text(), QString("http://www.a.cn"));
    QVERIFY(editor->isModified());
    // Text containing a quote and shell-style words gives no valid address, so this double-click
    // opens nothing.
    web->setText("evil.cn\" & rm -rf ~");
    QTest::mouseDClick(web, Qt::LeftButton);
    // The handler is removed before the comparison, so a failing check does not leave it
    // installed.
    QDesktopServices::unsetUrlHandler("http");
    // Exactly one address reached the desktop: the first one.
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl("http://www.a.cn")});
}

void TestCustomerWindows::onSavedDroppedWithItsOpener()
{
    // Argument 4 shows all three customers.
    TfrmCustomer *list = OpenCustomerList(4);
    QCOMPARE(list->listView()->itemCount(), 3);
    list->listView()->setItemSelected(0, true);
    // The editor is opened from this list, so its saves go back to the list.
    list->acnNew->trigger();
    QVERIFY(frmCustomerProperty);
    frmCustomerProperty->findChild<QLineEdit *>("edtName")->setText("戊公司");
    QVERIFY(frmCustomerProperty->SaveCustomerData());
    // The saved customer appears in the opener's list without a refresh.
    QCOMPARE(list->listView()->itemCount(), 4);
    // Once the list is gone, saving must still succeed and emit saved exactly once.
    delete list;
    QVERIFY(!frmCustomer);
    frmCustomerProperty->findChild<QLineEdit *>("edtName")->setText("己公司");
    QSignalSpy spy(frmCustomerProperty, &TRecordEditor::saved);
    QVERIFY(frmCustomerProperty->SaveCustomerData());
    QCOMPARE(spy.count(), 1);
}

void TestCustomerWindows::listViewsAndStatusText()
{
    // Argument 0 opens the recent tab, with its 客户列表 title.
    TfrmCustomer *list = OpenCustomerList(0);
    QCOMPARE(list->windowTitle(), QString("客户列表"));
    TListView *view = list->findChild<TListView *>("lvwCustomer");
    // Recent: created yesterday and edited today, not the one from January.
    QCOMPARE(view->itemCount(), 2);
    QCOMPARE(m_status.last(), QString("选择了 0 个客户对象（共 2 个客户对象）"));
    auto *selection = list->findChild<QComboBox *>("cbxSelection");
    // The recent tab has no selection to choose from, so the combo is hidden.
    QVERIFY(!selection->isVisible());

    list->findChild<QTabBar *>("TabControl1")->setCurrentIndex(1);
    // Tab 1 is the area view, whose mode reads 0.
    QCOMPARE(list->viewMode(), 0);
    QVERIFY(selection->isVisible());
    QCOMPARE(selection->currentIndex(), 0);
    // The last entry, 所有, shows the customers of every area.
    QCOMPARE(selection->itemText(selection->count() - 1), QString("所有"));
    QCOMPARE(view->itemCount(), 1); // area row 1
    selection->setCurrentIndex(selection->count() - 1);
    QCOMPARE(view->itemCount(), 3);

    list->findChild<QTabBar *>("TabControl1")->setCurrentIndex(4);
    QVERIFY(!selection->isVisible());
    QCOMPARE(view->itemCount(), 3);
    int missing = -1;
    // The row is found by caption because the list order is not fixed.
    for (int i = 0; i < view->itemCount(); ++i) {
        if (view->item(i).caption == "丙公司")
            missing = i;
    }
    QVERIFY(missing >= 0);
    // Missing trade, type and area rows leave their columns empty; the status shows.
    QCOMPARE(view->item(missing).text(1), QString());
    // Column 3 holds the status, which is stored on the customer itself and shows even when the
    // lookups are missing.
    QCOMPARE(view->item(missing).text(3), QString("有效"));
    view->setItemSelected(missing, true);
    // Selecting one row updates the status text at once.
    QCOMPARE(m_status.last(), QString("选择了 1 个客户对象（共 3 个客户对象）"));

    // The search tab runs the search; cancelled, the list keeps its view.
    const auto answerSearch = [this](const QString &name) {
        whenModal<QDialog>([name](QDialog *search) {
            QCOMPARE(search->objectName(), QString("frmCustomerSearch"));
            if (name.isEmpty()) {
                search->findChild<QPushButton *>("btnClose")->click();
                return;
            }
            search->findChild<QLineEdit *>("edtName")->setText(name);
            search->findChild<QPushButton *>("btnFind")->click();
        });
    };
    answerSearch({});
    list->findChild<QTabBar *>("TabControl1")->setCurrentIndex(5);
    // A cancelled search sets mode -2 and leaves the three rows from the previous tab.
    QCOMPARE(list->viewMode(), -2);
    QCOMPARE(view->itemCount(), 3);
    // A name with a single quote matches nothing and gives an empty list rather than a broken
    // query.
    answerSearch("甲'");
    // Tab 4 is selected first so that selecting tab 5 is a real change and opens the search again.
    list->findChild<QTabBar *>("TabControl1")->setCurrentIndex(4);
    list->findChild<QTabBar *>("TabControl1")->setCurrentIndex(5);
    // A completed search sets mode -10.
    QCOMPARE(list->viewMode(), -10);
    QCOMPARE(view->itemCount(), 0);
    QCOMPARE(m_status.last(), QString("选择了 0 个客户对象（共 0 个客户对象）"));

    // The main window's find command: the search's rows in the same view.
    RegisterCustomerCommands();
    answerSearch("公司");
    // Argument 5 runs the search again and shows its rows in the list that is already open.
    QVERIFY(MainCommands::run(Commands::CustomerList, 5));
    QCOMPARE(list->viewMode(), -10);
    QCOMPARE(view->itemCount(), 3);
    answerSearch("甲");
    QVERIFY(MainCommands::run(Commands::CustomerList, 5));
    QCOMPARE(view->itemCount(), 1);
    QCOMPARE(view->item(0).caption, QString("甲公司"));
    // Every refresh reads the search's result again.
    list->RefreshView();
    QCOMPARE(view->itemCount(), 1);
}

void TestCustomerWindows::incompleteListSaysSo()
{
    // The area names become a view whose row for area 1 cannot be computed, so the
    // list stops at the second customer.
    VERIFY_EXEC("ALTER TABLE Area RENAME TO AreaRows");
    // abs of the lowest 64-bit integer raises an integer overflow error in SQLite, so reading area
    // 1's row fails partway through the list.
    VERIFY_EXEC("CREATE VIEW Area AS SELECT ID, CASE WHEN ID=1 THEN abs(-9223372036854775807 - 1) "
                "ELSE Name END AS Name FROM AreaRows");
    TfrmCustomer *list = OpenCustomerList(4);
    QCOMPARE(list->listView()->itemCount(), 1);
    // The status text gets a suffix saying the list is incomplete, and one error box appears.
    QCOMPARE(m_status.last(), QString("选择了 0 个客户对象（共 1 个客户对象）（列表不完整）"));
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().startsWith("读取列表数据时出错，列表不完整。\n"),
             qPrintable(messages().first()));
    list->listView()->setItemSelected(0, true);
    // The suffix stays when the selection changes, because the list still holds only what was
    // read.
    QCOMPARE(m_status.last(), QString("选择了 1 个客户对象（共 1 个客户对象）（列表不完整）"));

    // A fill that reads every row again is complete.
    VERIFY_EXEC("DROP VIEW Area");
    // Restoring the real table lets the next refresh read every row.
    VERIFY_EXEC("ALTER TABLE AreaRows RENAME TO Area");
    MessageBox::clearShown();
    list->RefreshView();
    QCOMPARE(list->listView()->itemCount(), 3);
    QCOMPARE(m_status.last(), QString("选择了 0 个客户对象（共 3 个客户对象）"));
    // A complete fill shows no error and drops the suffix.
    QVERIFY(messages().isEmpty());
}

void TestCustomerWindows::actionsBySelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("enabled");
    // These stay enabled whatever is selected.
    const QStringList always{"acnNew", "acnSendFax", "acnImport"};
    QTest::newRow("none") << 0 << always;
    // A single selection enables every action that works on one customer.
    QTest::newRow("one") << 1 << always + QStringList{"acnDelete",      "acnEdit",
                                                      "acnPrint",       "acnNewAction",
                                                      "acnNewRelation", "acnNewProject",
                                                      "acnNewContract", "acnNewCorrMan",
                                                      "acnValid",       "acnExport",
                                                      "acnOpenHomePage"};
    // With two rows, only the actions that can take several customers stay enabled.
    QTest::newRow("two") << 2
                         << always +
                                QStringList{"acnDelete", "acnPrint", "acnNewRelation", "acnExport"};
}

void TestCustomerWindows::actionsBySelection()
{
    QFETCH(int, selected);
    QFETCH(QStringList, enabled);
    TfrmCustomer *list = OpenCustomerList(4);
    for (int i = 0; i < selected; ++i)
        list->listView()->setItemSelected(i, true);
    QStringList actual;
    // Only actions named with acn are counted, and both lists are sorted so their order does not
    // matter.
    for (QAction *action : list->findChildren<QAction *>()) {
        if (action->objectName().startsWith("acn") && action->isEnabled())
            actual.append(action->objectName());
    }
    actual.sort();
    enabled.sort();
    QCOMPARE(actual, enabled);
}

void TestCustomerWindows::sendFaxOpensTheCentreWithTheSelection()
{
    QList<QStringList> opened;
    // The opener is replaced by a recorder that stores the customers, a pipe, the contacts and
    // then the channel number.
    CommunicationOpener::setOpener(
        [&](const QStringList &customers, const QStringList &corrMen, int channel, QWidget *) {
            opened.append(customers + QStringList{"|"} + corrMen +
                          QStringList{QString::number(channel)});
        });
    TfrmCustomer *list = OpenCustomerList(4);
    list->acnSendFax->trigger(); // nothing selected: nothing opens
    // Rows are found by ID because the list order is not fixed.
    const int first = FindItemIndexByID(1, list->listView());
    const int second = FindItemIndexByID(2, list->listView());
    list->listView()->setItemSelected(first, true);
    list->listView()->setItemSelected(second, true);
    list->acnSendFax->trigger();
    // An empty opener removes the recorder for the following tests.
    CommunicationOpener::setOpener({});
    // The IDs in list order, no contacts, the fax page.
    const QStringList ids = first < second ? QStringList{"1", "2"} : QStringList{"2", "1"};
    const QList<QStringList> expected{ids + QStringList{"|", "2"}};
    QCOMPARE(opened, expected);
}

void TestCustomerWindows::statusToggle()
{
    TfrmCustomer *list = OpenCustomerList(4);
    TListView *view = list->listView();
    const int row = FindItemIndexByID(2, view);
    view->setItemSelected(row, true);
    QVERIFY(!list->acnValid->isChecked()); // 乙公司 is invalid
    // Each trigger writes the flipped status to the database and to the row's status column, and
    // the action's checked state follows it.
    list->acnValid->trigger();
    QCOMPARE(GetCustomerStatus(2), QString("有效"));
    QCOMPARE(view->item(row).text(3), QString("有效"));
    QVERIFY(list->acnValid->isChecked());
    list->acnValid->trigger();
    QCOMPARE(GetCustomerStatus(2), QString("无效"));
    QCOMPARE(view->item(row).text(3), QString("无效"));
    // Toggling keeps the row selected.
    QVERIFY(view->isItemSelected(row));
}

void TestCustomerWindows::statusToggleFailureLeavesCell()
{
    TfrmCustomer *list = OpenCustomerList(4);
    TListView *view = list->listView();
    const int row = FindItemIndexByID(1, view);
    view->setItemSelected(row, true);
    // The row is deleted behind the list's back, so the status update finds nothing to change.
    VERIFY_EXEC("DELETE FROM Customer WHERE ID=1");
    list->acnValid->trigger();
    // On failure the cell keeps 有效 and the action stays checked, and the error box is shown.
    QCOMPARE(view->item(row).text(3), QString("有效"));
    QVERIFY(list->acnValid->isChecked());
    QCOMPARE(messages(), QStringList{"修改客户的状态时发生错误，请重试......"});
}

void TestCustomerWindows::deleteAsksAndRemovesRows()
{
    // Customer 1 has a contact, which survives the deletion.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, '张三', 1)");
    TfrmCustomer *list = OpenCustomerList(4);
    TListView *view = list->listView();
    view->setItemSelected(FindItemIndexByID(1, view), true);
    view->setItemSelected(FindItemIndexByID(3, view), true);
    // No cancels the deletion: all three rows stay, and the question names the two selected
    // customers.
    MessageBox::setNextAnswer(QMessageBox::No);
    list->acnDelete->trigger();
    QCOMPARE(view->itemCount(), 3);
    QCOMPARE(
        messages(),
        QStringList{"正在删除当前选中的2条客户信息，如果删除这些数据，它们将永久丢失而无法恢复。"
                    "\r\n\r\n确实要删除这些选中的客户数据吗？"});
    MessageBox::setNextAnswer(QMessageBox::Yes);
    list->acnDelete->trigger();
    QCOMPARE(view->itemCount(), 1);
    // Customers 1 and 3 are gone and only customer 2 remains in the list and the table.
    QCOMPARE(view->item(0).id.value_or(0), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM Customer"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM CorrMan"), 1);
    // The status text is rewritten with the new total and nothing selected.
    QCOMPARE(m_status.last(), QString("选择了 0 个客户对象（共 1 个客户对象）"));
}

void TestCustomerWindows::refusedDeleteSaysSoAndKeepsRows()
{
    VERIFY_EXEC("CREATE TRIGGER KeepCustomers BEFORE DELETE ON Customer "
                "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    TfrmCustomer *list = OpenCustomerList(4);
    TListView *view = list->listView();
    view->setItemSelected(FindItemIndexByID(1, view), true);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    list->acnDelete->trigger();
    QCOMPARE(view->itemCount(), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM Customer"), 3);
    // The question and then the error box, which includes the trigger's own text.
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().last().startsWith("删除记录时发生错误") &&
                 messages().last().contains("kept"),
             qPrintable(messages().last()));
}

// The wait shows the busy cursor until the window is back at its events, and the
// message names the held database before SQLite's words.
void TestCustomerWindows::deleteWhileAnotherProgramWrites()
{
    TfrmCustomer *list = OpenCustomerList(4);
    TListView *view = list->listView();
    view->setItemSelected(FindItemIndexByID(1, view), true);
    // While the database waits, a busy cursor is shown; the guard below removes this notice again.
    ShowBusyCursorWhileDatabaseWaits();
    // A 100 ms wait makes the delete give up quickly instead of after the usual 8000 ms.
    SqlConnection::setBusyTimeout(100);
    // The guard restores the timeout and notice and removes the second connection even if a check
    // fails.
    const auto restore = qScopeGuard([] {
        SqlConnection::setBusyTimeout(8000);
        SqlConnection::setBusyWaitNotice(nullptr);
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    });
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_fixture.installation().databasePath());
        QVERIFY(other.open());
        QSqlQuery write(other);
        // BEGIN IMMEDIATE takes the write lock, so the delete has to wait and then fails with
        // database is locked.
        QVERIFY(write.exec(QStringLiteral("BEGIN IMMEDIATE")));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        list->acnDelete->trigger();
        // The busy cursor is still shown after the trigger returns, because it is only removed
        // once the window is back at its events.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Rolling back releases the lock for the tests that follow.
        QVERIFY(write.exec(QStringLiteral("ROLLBACK")));
    }
    // QTRY_VERIFY runs the event loop until the cursor is restored.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(view->itemCount(), 3);
    QVERIFY2(
        messages().last().startsWith(
            "删除记录时发生错误：数据库正被其他用户或程序使用，请稍后重试。（database is locked"),
        qPrintable(messages().last()));
}

void TestCustomerWindows::previousAndNext()
{
    TfrmCustomer *list = OpenCustomerList(4);
    TListView *view = list->listView();
    view->setItemSelected(0, true);
    list->acnEdit->trigger();
    TfrmCustomerProperty *editor = frmCustomerProperty;
    QVERIFY(editor);
    auto *previous = editor->findChild<QToolButton *>("SpeedButton1");
    auto *next = editor->findChild<QToolButton *>("SpeedButton2");
    // At the first row there is no previous customer, but there is a next one.
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    const int second = view->item(1).id.value_or(0);
    // Next loads the second row's customer and moves the list's selection to that row.
    next->click();
    QCOMPARE(editor->currentID(), second);
    QVERIFY(previous->isEnabled());
    QVERIFY(view->isItemSelected(1));
    // With the list deleted, a later load has no list to step through, so both buttons are
    // disabled.
    delete list;
    editor->LoadCustomer(second);
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());
}

void TestCustomerWindows::newCustomerStartsInName_data()
{
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("the first closed") << true;
    QTest::newRow("the first still open") << false;
}

// However the user left the last new customer, the next one starts in 名称.
void TestCustomerWindows::newCustomerStartsInName()
{
    QFETCH(bool, closeFirst);
    // A real active main window with an MDI area is needed for focus to be checked.
    QMainWindow main;
    main.setCentralWidget(new QMdiArea);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    for (int opened = 1; opened <= 2; ++opened) {
        OpenNewCustomer();
        TfrmCustomerProperty *editor = frmCustomerProperty;
        QVERIFY(editor);
        auto *name = child<QLineEdit>(editor, "edtName");
        // Each new customer opens with focus in the name field.
        QCOMPARE(QApplication::focusWidget(), name);
        // Tab from the name must go on to the abbreviation.
        QTest::keyClick(name, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(editor, "edtAbbreviation"));
        if (closeFirst)
            QVERIFY(editor->parentWidget()->close());
    }
}

void TestCustomerWindows::refreshOnlyOnRealActivationChange()
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    TfrmCustomer *list = OpenCustomerList(4);
    // With an MDI area present, the list is opened inside a subwindow.
    QVERIFY(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QCOMPARE(list->listView()->itemCount(), 3);
    // A fourth recent customer, which only a refresh would show.
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(9, '新')");
    // Activating the active child again queries nothing.
    area->setActiveSubWindow(nullptr);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    // Reactivating the same subwindow does not refresh, so the new row does not appear.
    QCOMPARE(list->listView()->itemCount(), 3);
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    editor->LoadCustomer(1);
    OpenNewCustomer();
    // Opening a new customer activates the shared editor's subwindow.
    QCOMPARE(area->activeSubWindow()->widget(), static_cast<QWidget *>(editor));
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    // Switching back from another subwindow is a real change, so the list refreshes and shows four
    // rows.
    QCOMPARE(list->listView()->itemCount(), 4);
    // The subwindows are deleted, and with them the list and the editor they hold.
    delete list->parentWidget();
    delete editor->parentWidget();
}

void TestCustomerWindows::printJobTitle()
{
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject) VALUES(1, '供货')");
    TfrmPrint *print = PrintWindow();
    // The kind and ID are set before Show, which builds the card from them.
    print->RecordKind = TRecordKind::Contract;
    print->RecordID = 1;
    print->Show();
    QVERIFY(
        print->findChild<QTextEdit *>("RichEdit1")->toPlainText().startsWith("合同    ：供货\n"));
    QTemporaryDir dir;
    QPrinter printer;
    // PDF output into a temporary directory lets this print without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("card.pdf"));
    print->printTo(&printer);
    // The job's document name ends with the record kind's word.
    QCOMPARE(printer.docName(), QString("Quoravel -- 合同"));
    // A non-empty file shows that printTo really produced output.
    QVERIFY(QFileInfo(dir.filePath("card.pdf")).size() > 0);
    // Showing again builds the card of the record now set.
    print->RecordKind = TRecordKind::Customer;
    // Only the kind changes, so ID 1 now names 甲公司.
    print->Show();
    QVERIFY(
        print->findChild<QTextEdit *>("RichEdit1")->toPlainText().startsWith("客户    ：甲公司\n"));
}

void TestCustomerWindows::printWithoutAPrinterSaysSo()
{
    // The check needs a system with no printers; with one installed, the print button would really
    // print.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed here: 打印 would print");
    TfrmPrint *print = PrintWindow();
    print->RecordKind = TRecordKind::Customer;
    print->RecordID = 1;
    print->Show();
    // The print button reports the missing printer in a box instead of printing.
    print->findChild<QToolButton *>("tbnPrint")->click();
    QCOMPARE(messages(),
             QStringList{"系统中没有安装打印机，无法打印。请先安装打印机，然后重试......"});
}

void TestCustomerWindows::promptToggleAndKindChange()
{
    // A contact with ID 1 lets the same ID be shown under another kind.
    VERIFY_EXEC(
        "INSERT INTO CorrMan(ID, Name, Title, Department, Rank) VALUES(1, '张三', 1, 1, 1)");
    // The arguments are a screen position, the record kind, the record's ID and whether a repeat
    // request closes the window.
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind::Customer, 1, true);
    // The guard shows whether the window is later deleted.
    QPointer<TfrmRelatedDataPromptWindow> prompt = frmRelatedDataPromptWindow.get();
    QVERIFY(prompt && prompt->isVisible());
    auto *memo = prompt->findChild<QPlainTextEdit *>("mmoPrompt");
    QVERIFY(memo->toPlainText().startsWith("[ 客户 ]\n\n客户    ：甲公司\n"));
    // Another kind with the same ID replaces the text.
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind::CorrMan, 1, true);
    QVERIFY(memo->toPlainText().startsWith("[ 联系人 ]\n\n联系人  ：张三\n"));
    // A list tip leaves the shown text alone.
    QVERIFY(GetRelatedDataPromptText(TRelatedDataKind::Customer, 1).startsWith("[ 客户 ]"));
    QVERIFY(memo->toPlainText().startsWith("[ 联系人 ]"));
    // The same record again with toggle closes it.
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind::CorrMan, 1, true);
    // Closing starts a fade and cuts the text down to its heading.
    QVERIFY(prompt->isFading());
    QCOMPARE(memo->toPlainText(), QString("[ 联系人 ]"));
    // Each step lowers the alpha by 5, so 255 takes 51 steps; 60 is enough, and the loop stops
    // once the window is deleted.
    for (int i = 0; i < 60 && prompt; ++i)
        prompt->fadeStep();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(prompt.isNull());
    // The global pointer is cleared when the window goes.
    QVERIFY(!frmRelatedDataPromptWindow);
}

void TestCustomerWindows::promptLockAndFade()
{
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind::Customer, 1, true);
    TfrmRelatedDataPromptWindow *prompt = frmRelatedDataPromptWindow;
    auto *lock = prompt->findChild<QToolButton *>("sbnLock");
    // Locked, the window ignores the usual reasons to close.
    lock->click();
    QVERIFY(lock->isChecked());
    prompt->requestClose(false); // hint time, lost focus, Esc
    QTest::keyClick(prompt->findChild<QPlainTextEdit *>("mmoPrompt"), Qt::Key_Escape);
    // Neither the close request nor Escape started a fade, and the same record is still shown.
    QVERIFY(!prompt->isFading());
    QCOMPARE(prompt->shownID(), 1);
    // The close button works even while locked: it lifts the lock and starts the fade.
    prompt->findChild<QToolButton *>("sbnClose")->click();
    QVERIFY(!lock->isChecked());
    QVERIFY(prompt->isFading());
    // The fade starts at full alpha 255, and one step brings it to 250.
    QCOMPARE(prompt->alphaValue(), 255);
    prompt->fadeStep();
    QCOMPARE(prompt->alphaValue(), 250);
    QVERIFY(prompt->isVisible());
    // Showing a record while fading brings it back.
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind::Customer, 3, true);
    QVERIFY(!prompt->isFading());
    // Showing a record again stops the fade and restores full opacity.
    QCOMPARE(prompt->windowOpacity(), 1.0);
}

void TestCustomerWindows::promptPlacementClamp()
{
    // The window's right edge is placed at x, but never so far left that its left edge is below 5.
    // At x 40, with a width above 60, the left edge would be negative, so it becomes 5; y stays
    // 70.
    ShowRelatedDataPrompt(40, 70, TRelatedDataKind::Customer, 1, false);
    TfrmRelatedDataPromptWindow *prompt = frmRelatedDataPromptWindow;
    QCOMPARE(prompt->x(), 5);
    QCOMPARE(prompt->y(), 70);
    ShowRelatedDataPrompt(900, 30, TRelatedDataKind::Customer, 3, false);
    // At x 900 there is room, so the right edge lands exactly on 900.
    QCOMPARE(prompt->x() + prompt->width(), 900);
    QVERIFY(prompt->width() > 60);
    // Without toggle the same record stays shown.
    ShowRelatedDataPrompt(900, 30, TRelatedDataKind::Customer, 3, false);
    QVERIFY(!prompt->isFading());
}

void TestCustomerWindows::promptButtonHints_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("statusTip");
    QTest::newRow("lock") << "sbnLock"
                          << "锁定"
                          << "锁定本窗口";
    QTest::newRow("close") << "sbnClose"
                           << "关闭"
                           << "关闭本窗口";
}

void TestCustomerWindows::promptButtonHints()
{
    QFETCH(QString, button);
    QFETCH(QString, toolTip);
    QFETCH(QString, statusTip);
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind::Customer, 1, true);
    const auto *found = frmRelatedDataPromptWindow->findChild<QToolButton *>(button);
    QVERIFY(found);
    // The short part of the hint pops up; the long part goes to the status bar.
    QCOMPARE(found->toolTip(), toolTip);
    QCOMPARE(found->statusTip(), statusTip);
}

void TestCustomerWindows::promptDoubleClick_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("opensEditor");
    QTest::newRow("customer opens its editor") << int(TRelatedDataKind::Customer) << true;
    QTest::newRow("product does nothing") << int(TRelatedDataKind::Product) << false;
}

void TestCustomerWindows::promptDoubleClick()
{
    QFETCH(int, kind);
    QFETCH(bool, opensEditor);
    // A product with ID 1 gives the Product kind a record to show.
    VERIFY_EXEC("INSERT INTO ProductType(ID, Name) VALUES(1, '')");
    VERIFY_EXEC("INSERT INTO Product(ProductID, ProductType, ProductName) VALUES(1, 1, '螺丝')");
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind(kind), 1, true);
    TfrmRelatedDataPromptWindow *prompt = frmRelatedDataPromptWindow;
    // Locked first, so the unlock checked below comes from the double-click.
    prompt->findChild<QToolButton *>("sbnLock")->click();
    // Mouse events of a QPlainTextEdit arrive on its viewport, so the double-click is sent there.
    QTest::mouseDClick(prompt->findChild<QPlainTextEdit *>("mmoPrompt")->viewport(),
                       Qt::LeftButton);
    // Only a customer record opens the editor, with that customer loaded, and that also unlocks
    // the window and starts its fade; a product leaves the window as it was.
    QCOMPARE(bool(frmCustomerProperty), opensEditor);
    if (opensEditor) {
        QCOMPARE(frmCustomerProperty->currentID(), 1);
        QVERIFY(prompt->isFading());
        QVERIFY(!prompt->findChild<QToolButton *>("sbnLock")->isChecked());
    } else {
        QVERIFY(!prompt->isFading());
        QCOMPARE(prompt->shownID(), 1);
    }
}

QTEST_MAIN(TestCustomerWindows)
#include "tst_customerwindows.moc"
