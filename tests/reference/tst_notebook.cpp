/*
 * Tests the password-protected note book: opening it with empty, padded, hashed or plain stored
 * passwords, changing the password through its dialog, and how entries are encrypted when stored
 * and read back. Each test gets a fresh fixture and data module from init, which also adds the two
 * info types (ids 3 and 5) that entries and category lookups use. cleanup tears these down again.
 * Tests drive dialogs by clicking buttons found by object name. Answers to modal dialogs are
 * queued with whenModal before the click that opens them. Results are checked through stored rows
 * from rowsOf and shown messages from takeMessages. openBook yields the key that the encrypting
 * and reading calls take.
 */
#include "reference/InfoPerson.h"
#include "reference/InfoPersonProperty.h"
#include "reference/NoteBookData.h"
#include "reference/NoteBookPass.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"
#include "data/ResourceData.h"
#include "platform/SecretStore.h"
#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

class TestNoteBook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void plainPasswordIsHashedAtTheChange();
    void changeRefusals_data();
    void changeRefusals();
    void dialogsThroughTheMainCommand();
    void contentsNeverInTheClear();
    void editedEntriesStayEncrypted();
    void entriesReadAfterAPasswordChange();
    void plainEntriesOfAnOlderBookAreEncrypted();
    void searchAndSaveChecks();
    void viewAndDelete();

private:
    // Every NoteBook call and SQL check in these tests goes through the personal connection of the
    // module that init creates.
    QSqlDatabase db() { return m_module->ADOConnection_Personal.database(); }
    QByteArray openBook(const QString &password);
    void addEntry(const QByteArray &key, const QString &name, const QString &content,
                  const QString &remark, int type);

    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
};

void TestNoteBook::initTestCase()
{
    // The key derivation's work is the library's; these tests check what is stored.
    SecretStore::setMinimalLimitsForTests(true);
}

void TestNoteBook::init()
{
    // Starts each test with no recorded messages, so takeMessages only sees what this test
    // produced.
    MessageBox::clearShown();
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    // Entries below use type 3 and 5. The dialogs and search pick categories by these texts, so
    // the rows must exist before any window or dialog loads the types.
    VERIFY_EXEC(
        db(),
        QStringLiteral("INSERT INTO IndividualInfoType (IndividualInfoTypeID, IndividualInfoType) "
                       "VALUES (3, '银行'), (5, '网站')"));
}

void TestNoteBook::cleanup()
{
    // frmInfoPerson is the window the main command creates. It is deleted before the module so it
    // never outlives the connection, and no window from one test carries into the next.
    delete frmInfoPerson;
    m_module.reset();
    m_fixture.end();
}

QByteArray TestNoteBook::openBook(const QString &password)
{
    // A wrong password or a failed open gives back an empty key with only a warning. Callers
    // therefore test the key for emptiness, as entriesReadAfterAPasswordChange does after the
    // change.
    bool right = false;
    QByteArray key;
    const Result opened = NoteBook::Open(db(), password, &right, &key);
    if (!opened || !right)
        qWarning("the book did not open");
    return key;
}

void TestNoteBook::addEntry(const QByteArray &key, const QString &name, const QString &content,
                            const QString &remark, int type)
{
    // Fields go in the order name, content, remark, type id.
    QVERIFY(NoteBook::InsertEntry(db(), key, {name, content, remark, type}));
}

void TestNoteBook::opening_data()
{
    QTest::addColumn<QString>("stored"); // "<none>": no row; "<hash>x": the hash of x
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");

    // With no stored row, an empty or blank-only password opens the book and any real text is
    // refused.
    QTest::newRow("no row, empty password") << "<none>"
                                            << "" << true;
    QTest::newRow("no row, blanks") << "<none>"
                                    << "  " << true;
    QTest::newRow("no row, a password") << "<none>"
                                        << "abc" << false;
    // The stored hash is of ' abc ' while ' abc ' padded differently is typed, and it still opens,
    // so blanks around the password count on neither side.
    QTest::newRow("hash of ' abc ', typed padded") << "<hash> abc "
                                                   << "  abc " << true;
    QTest::newRow("hash, other text") << "<hash>abc"
                                      << "abd" << false;
    QTest::newRow("hash, letter case counts") << "<hash>abc"
                                              << "ABC" << false;
    // A plain stored value also matches after trimming: ' abc' against 'abc '.
    QTest::newRow("plain, typed padded") << " abc"
                                         << "abc " << true;
    QTest::newRow("plain, other text") << "abc"
                                       << "abcd" << false;
}

void TestNoteBook::opening()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    if (stored.startsWith(QLatin1String("<hash>"))) {
        bool oldRight = false;
        // mid(6) drops the six characters of the '<hash>' marker, so '<hash> abc ' sets ' abc '.
        // Changing from the empty old password is accepted because no row exists yet, which
        // oldRight confirms.
        QVERIFY(NoteBook::ChangePassword(db(), {}, stored.mid(6), &oldRight));
        QVERIFY(oldRight);
    } else if (stored != QLatin1String("<none>")) {
        // Plain rows are written directly, as a book from before hashing would hold them.
        VERIFY_EXEC(
            db(), QStringLiteral("INSERT INTO NoteBookPass (notepass) VALUES ('%1')").arg(stored));
    }

    // Through the dialog: a wrong password keeps it open with its message.
    TfrmTestNoteBookPass dialog(m_module->ADOConnection_Personal);
    child<QLineEdit>(&dialog, "Edit1")->setText(typed);
    child<QPushButton>(&dialog, "BitBtn1")->click();
    // The dialog stays open on a wrong password, so Accepted must match the expected outcome
    // exactly.
    QCOMPARE(dialog.result() == QDialog::Accepted, right);
    QCOMPARE(takeMessages(), right ? QStringList() : QStringList{"密码不正确！"});
    const QByteArray key = dialog.takeKey();
    // A key is handed out only when the password was right.
    QCOMPARE(key.isEmpty(), !right);
    // An opened book has one row with its hash and wrapped key.
    if (right) {
        QCOMPARE(rowsOf(db(), QStringLiteral("SELECT COUNT(*) FROM NoteBookPass")),
                 QStringList{"1"});
        // This also holds for the no-row cases, so opening an empty book writes its row with the
        // hash and the wrapped key.
        QCOMPARE(rowsOf(db(), QStringLiteral("SELECT notekey LIKE '$wrap1$%' FROM NoteBookPass")),
                 QStringList{"1"});
    }
}

void TestNoteBook::plainPasswordIsHashedAtTheChange()
{
    VERIFY_EXEC(db(), QStringLiteral("INSERT INTO NoteBookPass (notepass) VALUES ('abc')"));
    QVERIFY(!openBook(QStringLiteral("abc")).isEmpty());
    // Opening keeps the plain value; the change stores the protected form.
    QCOMPARE(rowsOf(db(), QStringLiteral("SELECT notepass FROM NoteBookPass")), QStringList{"abc"});
    TfrmChangeNoteBookPass dialog(m_module->ADOConnection_Personal);
    // The old password is typed with a leading blank and still accepted against the plain 'abc'.
    child<QLineEdit>(&dialog, "LabeledEdit1")->setText(QStringLiteral(" abc"));
    child<QLineEdit>(&dialog, "LabeledEdit2")->setText(QStringLiteral("新口令 "));
    child<QLineEdit>(&dialog, "LabeledEdit3")->setText(QStringLiteral("新口令 "));
    child<QPushButton>(&dialog, "BitBtn1")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QStringList stored = rowsOf(db(), QStringLiteral("SELECT notepass FROM NoteBookPass"));
    QCOMPARE(stored.size(), 1);
    QVERIFY(SecretStore::isPasswordHash(stored.first()));
    // The new password was typed with a trailing blank, yet opens without it.
    QVERIFY(!openBook(QStringLiteral("新口令")).isEmpty());
    bool right = true;
    QByteArray key;
    // Open succeeds as an operation while right reports the password check. The old plain password
    // must now be refused.
    QVERIFY(NoteBook::Open(db(), QStringLiteral("abc"), &right, &key));
    QVERIFY(!right);
}

void TestNoteBook::changeRefusals_data()
{
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("verification");
    QTest::addColumn<QString>("message");

    // The verification differs from the new text only by a trailing blank and is still refused, so
    // this check compares the texts as typed, unlike opening.
    QTest::newRow("new texts differ") << "abc"
                                      << "xyz"
                                      << "xyz "
                                      << "新口令与验证口令不符！";
    QTest::newRow("wrong old password") << "abd"
                                        << "xyz"
                                        << "xyz"
                                        << "旧密码不正确！";
}

void TestNoteBook::changeRefusals()
{
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, verification);
    QFETCH(QString, message);
    bool right = false;
    // Gives the book the password 'abc' from the empty one before each refusal is tried.
    QVERIFY(NoteBook::ChangePassword(db(), {}, QStringLiteral("abc"), &right));
    // Both columns are joined into one string so that a change to either the hash or the wrapped
    // key shows in the comparison below.
    const QStringList before =
        rowsOf(db(), QStringLiteral("SELECT notepass || notekey FROM NoteBookPass"));
    TfrmChangeNoteBookPass dialog(m_module->ADOConnection_Personal);
    child<QLineEdit>(&dialog, "LabeledEdit1")->setText(oldText);
    child<QLineEdit>(&dialog, "LabeledEdit2")->setText(newText);
    child<QLineEdit>(&dialog, "LabeledEdit3")->setText(verification);
    child<QPushButton>(&dialog, "BitBtn1")->click();
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(takeMessages(), QStringList{message});
    // A refused change leaves the stored row exactly as it was.
    QCOMPARE(rowsOf(db(), QStringLiteral("SELECT notepass || notekey FROM NoteBookPass")), before);
}

void TestNoteBook::dialogsThroughTheMainCommand()
{
    RegisterNoteBookCommands();
    // Cancelled: no book.
    whenModal([](QWidget *dialog) { child<QPushButton>(dialog, "BitBtn2")->click(); });
    QVERIFY(MainCommands::run(Commands::NoteBook));
    // After a cancel no note book window is created.
    QVERIFY(!frmInfoPerson);
    // "修改口令(&M)" sets a password from the empty one; a wrong one, then the right one.
    whenModal([](QWidget *dialog) {
        // This inner handler is queued from inside the password dialog's handler, so it answers
        // the change dialog that BitBtn3 opens next. The old password field stays empty because
        // the book has none yet.
        whenModal([](QWidget *change) {
            QCOMPARE(change->windowTitle(), QStringLiteral("更改密码簿口令"));
            child<QLineEdit>(change, "LabeledEdit2")->setText(QStringLiteral("pw"));
            child<QLineEdit>(change, "LabeledEdit3")->setText(QStringLiteral("pw"));
            child<QPushButton>(change, "BitBtn1")->click();
        });
        child<QPushButton>(dialog, "BitBtn3")->click();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("密码簿口令"));
        child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("wrong"));
        child<QPushButton>(dialog, "BitBtn1")->click();
        // After the wrong password the dialog is still shown, and the second attempt in the same
        // session opens the book.
        QVERIFY(dialog->isVisible());
        child<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("pw"));
        child<QPushButton>(dialog, "BitBtn1")->click();
    });
    QVERIFY(MainCommands::run(Commands::NoteBook));
    QVERIFY(frmInfoPerson);
    QCOMPARE(frmInfoPerson->windowTitle(), QStringLiteral("密码簿"));
    // Only the wrong attempt produced a message. The password change itself showed none.
    QCOMPARE(takeMessages(), QStringList{"密码不正确！"});
}

void TestNoteBook::contentsNeverInTheClear()
{
    // A fresh book opens with the empty password and yields a key for the window.
    const QByteArray key = openBook({});
    auto window = std::make_unique<TfrmInfoPerson>(key);
    window->show();
    // Answers the entry dialog that tbnNew opens below, saving one entry of the type chosen by its
    // text.
    whenModal([](QWidget *dialog) {
        child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("工商银行"));
        child<QLineEdit>(dialog, "edtContent")->setText(QStringLiteral("SecretPin-4711"));
        auto *types = child<QComboBox>(dialog, "cbxType");
        types->setCurrentIndex(types->findText(QStringLiteral("银行")));
        child<QPlainTextEdit>(dialog, "memRemark")->setPlainText(QStringLiteral("CardRemark-0815"));
        child<QPushButton>(dialog, "btnSaveAndClose")->click();
    });
    child<QToolButton>(window.get(), "tbnNew")->click();
    // The grid shows the decrypted texts, while the stored columns start with the '$enc1$' marker.
    QCOMPARE(window->rows()->rowCount(), 1);
    QCOMPARE(window->rows()->value(0, QStringLiteral("IndividualInfo")).toString(),
             QStringLiteral("SecretPin-4711"));
    QCOMPARE(window->rows()->value(0, QStringLiteral("IndividualInfoRemark")).toString(),
             QStringLiteral("CardRemark-0815"));
    QCOMPARE(
        rowsOf(db(), QStringLiteral("SELECT IndividualInfo LIKE '$enc1$%' AND "
                                    "IndividualInfoRemark LIKE '$enc1$%' FROM IndividualInfo")),
        QStringList{"1"});
    // Neither the file nor its log holds the texts.
    window.reset();
    m_module->CloseConnections();
    // Every file in the Database folder is read, not only the book's database, so companion files
    // are checked too.
    QDirIterator files(m_fixture.installation().path() + QStringLiteral("Database"), QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file name is reported when a secret text is found in it.
        QVERIFY2(!bytes.contains("SecretPin-4711") && !bytes.contains("CardRemark-0815"),
                 qPrintable(file.fileName()));
    }
}

void TestNoteBook::editedEntriesStayEncrypted()
{
    const QByteArray key = openBook({});
    addEntry(key, QStringLiteral("邮箱"), QStringLiteral("old-pw"), QStringLiteral("old-note"), 5);
    // The entry just added is the first row of a fresh table, hence id 1.
    QVERIFY(NoteBook::UpdateEntry(db(), key, 1,
                                  {QStringLiteral("邮箱"), QStringLiteral("NewSecret-4711"),
                                   QStringLiteral("NewRemark-0815"), 5}));
    QCOMPARE(
        rowsOf(db(), QStringLiteral("SELECT IndividualInfo LIKE '$enc1$%' AND "
                                    "IndividualInfoRemark LIKE '$enc1$%' FROM IndividualInfo")),
        QStringList{"1"});
    QSqlQuery query(db());
    QVERIFY(query.exec(QStringLiteral("SELECT IndividualInfo, IndividualInfoRemark "
                                      "FROM IndividualInfo")) &&
            query.next());
    // Readable decrypts the stored value with the key, so the updated texts come back exactly.
    QCOMPARE(NoteBook::Readable(key, query.value(0)), QStringLiteral("NewSecret-4711"));
    QCOMPARE(NoteBook::Readable(key, query.value(1)), QStringLiteral("NewRemark-0815"));
}

void TestNoteBook::entriesReadAfterAPasswordChange()
{
    QByteArray key = openBook({});
    addEntry(key, QStringLiteral("邮箱"), QStringLiteral("mail-pw"), {}, 5);
    bool right = false;
    // The blank old password ' ' is accepted for the book opened with the empty one.
    QVERIFY(NoteBook::ChangePassword(db(), QStringLiteral(" "), QStringLiteral("neu"), &right));
    QVERIFY(right);
    // After the change the empty password no longer opens the book.
    QVERIFY(openBook({}).isEmpty());
    key = openBook(QStringLiteral("neu"));
    TfrmInfoPerson window(key);
    window.show();
    // The entry written with the key before the change still reads in a window opened with the key
    // from the new password.
    QCOMPARE(window.rows()->value(0, QStringLiteral("IndividualInfo")).toString(),
             QStringLiteral("mail-pw"));
}

void TestNoteBook::plainEntriesOfAnOlderBookAreEncrypted()
{
    // Simulates an older book: a plain password row and entries stored in the clear, one of them
    // with a NULL remark.
    VERIFY_EXEC(db(), QStringLiteral("INSERT INTO NoteBookPass (notepass) VALUES ('alt')"));
    VERIFY_EXEC(db(), QStringLiteral("INSERT INTO IndividualInfo VALUES (1, '旧条目', "
                                     "'old-secret', NULL, 3), (2, '旧卡', 'old-pin', "
                                     "'old-remark', 3)"));
    // Opening with the plain password encrypts the existing contents.
    const QByteArray key = openBook(QStringLiteral("alt"));
    QCOMPARE(rowsOf(db(), QStringLiteral("SELECT IndividualInfo LIKE '$enc1$%' FROM IndividualInfo "
                                         "ORDER BY IndividualInfoID")),
             (QStringList{"1", "1"}));
    // A null remark stays null; a written one is encrypted too.
    QCOMPARE(rowsOf(db(), QStringLiteral("SELECT IndividualInfoRemark LIKE '$enc1$%' FROM "
                                         "IndividualInfo ORDER BY IndividualInfoID")),
             (QStringList{"<null>", "1"}));
    // The encrypted remark must not carry the old text anywhere inside it.
    QCOMPARE(rowsOf(db(), QStringLiteral("SELECT IndividualInfoRemark FROM IndividualInfo WHERE "
                                         "IndividualInfoID = 2"))
                 .value(0)
                 .contains(QStringLiteral("old-remark")),
             false);
    TfrmInfoPerson window(key);
    window.show();
    // The window decrypts both converted entries back to their original texts.
    QCOMPARE(window.rows()->value(0, QStringLiteral("IndividualInfo")).toString(),
             QStringLiteral("old-secret"));
    QCOMPARE(window.rows()->value(1, QStringLiteral("IndividualInfoRemark")).toString(),
             QStringLiteral("old-remark"));
}

void TestNoteBook::searchAndSaveChecks()
{
    const QByteArray key = openBook({});
    // Three entries: two of type 3 whose contents differ in letter case, and one of type 5 sharing
    // '1234' with the first.
    addEntry(key, QStringLiteral("工商银行"), QStringLiteral("Pin 1234"), QStringLiteral("卡"), 3);
    addEntry(key, QStringLiteral("招商银行"), QStringLiteral("pin 9876"), {}, 3);
    addEntry(key, QStringLiteral("论坛"), QStringLiteral("user 1234"), {}, 5);
    TfrmInfoPerson window(key);
    window.show();
    // Collects the names the grid currently shows, in row order, for comparing each search.
    const auto names = [&window] {
        QStringList shown;
        for (int row = 0; row < window.rows()->rowCount(); ++row)
            shown.append(
                window.rows()->value(row, QStringLiteral("IndividualInfoName")).toString());
        return shown;
    };
    auto *type = child<QComboBox>(&window, "ComboBox3");
    auto *name = child<QLineEdit>(&window, "LabeledEdit1");
    auto *content = child<QLineEdit>(&window, "LabeledEdit2");
    // Contents are searched as read, without letter case.
    content->setText(QStringLiteral(" PIN "));
    window.BitBtn2Click();
    // ' PIN ' is trimmed and matched without case against the decrypted contents, so it finds 'Pin
    // 1234' and 'pin 9876'.
    QCOMPARE(names(), QStringList({"工商银行", "招商银行"}));
    content->setText(QStringLiteral("1234"));
    type->setEditText(QStringLiteral("网站"));
    // Content '1234' together with type 5 leaves only the forum entry, although the first bank
    // entry also contains '1234'.
    window.BitBtn2Click();
    QCOMPARE(names(), QStringList({"论坛"}));
    type->setEditText(QStringLiteral("--全部--"));
    name->setText(QStringLiteral("银行"));
    // All categories with name text and content '1234' match only the first bank entry, because
    // the second holds '9876'.
    window.BitBtn2Click();
    QCOMPARE(names(), QStringList({"工商银行"}));
    QVERIFY(takeMessages().isEmpty());
    // An unknown category leaves the list as it was; nothing found says so.
    type->setEditText(QStringLiteral("游戏"));
    // The unknown category shows its message and keeps the previous result in the grid.
    window.BitBtn2Click();
    QCOMPARE(names(), QStringList({"工商银行"}));
    type->setEditText(QStringLiteral("--全部--"));
    content->setText(QStringLiteral("nothing"));
    window.BitBtn2Click();
    // Both refusals are recorded in order: the unknown category, then the empty result.
    QCOMPARE(takeMessages(),
             QStringList({"您填写的信息分类不存在，请重新确认！", "没有查到符合条件的信息！"}));

    // The entry dialog's checks, in order.
    TfrmInfoPersonProperty dialog(m_module->ADOConnection_Personal,
                                  &m_module->ADOQuery_IndividualInfoType, key);
    // A new, empty entry dialog: each save below fails on the first missing field.
    dialog.loadNew();
    QVERIFY(!dialog.SaveIndividualInfo());
    child<QLineEdit>(&dialog, "edtName")->setText(QStringLiteral("新"));
    QVERIFY(!dialog.SaveIndividualInfo());
    child<QLineEdit>(&dialog, "edtContent")->setText(QStringLiteral("x"));
    QVERIFY(!dialog.SaveIndividualInfo());
    // The checks run in the order name, content, category, with one message per failed save.
    QCOMPARE(takeMessages(), QStringList({"请填写名称！", "请填写内容！", "请选择分类！"}));
}

void TestNoteBook::viewAndDelete()
{
    const QByteArray key = openBook({});
    addEntry(key, QStringLiteral("工商银行"), QStringLiteral("Pin 1234"), QStringLiteral("卡"), 3);
    TfrmInfoPerson window(key);
    window.show();
    // A double-click shows the entry read-only.
    whenModal([](QWidget *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "edtContent")->text(), QStringLiteral("Pin 1234"));
        QVERIFY(!child<QLineEdit>(dialog, "edtName")->isEnabled());
        QVERIFY(!child<QComboBox>(dialog, "cbxType")->isEnabled());
        QCOMPARE(child<QComboBox>(dialog, "cbxType")->currentText(), QStringLiteral("银行"));
        QVERIFY(!child<QPushButton>(dialog, "btnSaveAndNew")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "btnEditType")->isEnabled());
        child<QPushButton>(dialog, "btnClose")->click();
    });
    auto *grid = child<TDBGrid>(&window, "DBGrid_IndividualInfo");
    // Emitting the grid's doubleClicked signal for row 0 opens the entry in its read-only view.
    emit grid->doubleClicked(grid->model()->index(0, 1));
    // An edit clearing the remark stores null.
    whenModal([](QWidget *dialog) {
        child<QPlainTextEdit>(dialog, "memRemark")->clear();
        child<QPushButton>(dialog, "btnSaveAndClose")->click();
    });
    // The edit dialog's cleared remark is stored as NULL, not as an empty encrypted text.
    window.EditClick();
    QCOMPARE(rowsOf(db(), QStringLiteral("SELECT IndividualInfoRemark FROM IndividualInfo")),
             QStringList{"<null>"});
    // Answers the confirmation with Yes, so the delete goes ahead.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    window.DeleteClick();
    // The confirmation names the entry being deleted.
    QCOMPARE(takeMessages(), QStringList{"您确定要删除密码记录: 工商银行 吗？"});
    QCOMPARE(window.rows()->rowCount(), 0);
}

// A GUI test main, since the tests create widgets and dialogs.
QTEST_MAIN(TestNoteBook)
#include "tst_notebook.moc"
