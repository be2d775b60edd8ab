/*
 * Drives the template open/save dialog, the template finder and the action editor through their
 * widgets and checks the results against the database, the template files and the message boxes
 * shown. init seeds four template folders and six templates whose stored paths point at files it
 * writes into TemplateStore's folder, and fixes the clock so that new file names can be predicted.
 * cleanup destroys the dialog and the global windows the tests may have created, then ends the
 * fixture, so that each test starts from the same data. The helpers find children by object name
 * and raise the signals a real user would, because setting values from code does not emit them.
 */
#include "comm/TemplateOpen.h"
#include "comm/TemplateStore.h"
#include "comm/VastrelLookForList.h"

#include "activities/ActionProperty.h"
#include "common/InputBox.h"
#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/OutlookBar.h"
#include "common/RecordPickers.h"
#include "data/ActionRecord.h"
#include "data/QueryFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "records/RelatedDataPromptWindow.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Qt's warnings of item views that were asked to edit what is not there.
QStringList editWarnings;
// The handler that was active before keepEditWarnings was installed; the scope guard in
// editingOnlyOnAnItemThatStays puts it back.
QtMessageHandler previousHandler = nullptr;

// Keeps every message that starts with "edit: " so a test can later require that none came. Each
// message, kept or not, goes on to the previous handler, so the test log still shows it.
void keepEditWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("edit: ")))
        editWarnings << text;
    previousHandler(type, context, text);
}

} // namespace

// QtTest runs init before and cleanup after each private slot, so each case gets freshly seeded
// tables and files and starts with no dialog.
class TestTemplateWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void allowedTypes_data();
    void allowedTypes();
    void backAndUp();
    void deletingAFolderDeletesItsTemplates();
    void replaceVersusNew();
    void twoTemplatesInOneSecond();
    void noEmptyTemplateNoRow();
    void storedPathsResolveInsideTheTemplateFolder();
    void failedWritesLeaveTheListsUnchanged();
    void newFolderAndRename();
    void editingOnlyOnAnItemThatStays();
    void pickerFindsByName();
    void editorStoresTheChosenTemplate();

private:
    // Builds a new dialog in open or save mode with a type mask and shows it; a second call
    // destroys the first dialog through the unique_ptr.
    void openDialog(bool saveMode, int mask);
    // Looks up a child of the current dialog by object name through the support helper.
    template <typename T> T *child(const char *name) const
    {
        return ::child<T>(m_dialog.get(), name);
    }
    QComboBox *range() const { return child<QComboBox>("cbxSearchRange"); }
    QTreeWidget *list() const { return child<QTreeWidget>("ListView1"); }
    QStringList itemTexts() const;
    // Top-level list item whose first column equals text exactly.
    QTreeWidgetItem *item(const QString &text) const;
    void chooseLocation(const QString &text);
    void select(const QString &text);
    void typeName(const QString &text);
    QString templateFile(const QString &name) const;

    TestFixture m_fixture;
    // Owned here so that cleanup, or the next openDialog, destroys it.
    std::unique_ptr<TfrmTemplateOpen> m_dialog;
};

void TestTemplateWindows::init()
{
    // Seeding and checks below use the database that the fixture prepares.
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    // With a fixed now, saving a template always gives the same file name, and the tests can
    // compare paths exactly.
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(9, 5, 30)));
    // Folders 1 and 2 have type 0, folder 3 type 1 and folder 4 type 2; the type decides which
    // type entry of the location combo lists the folder.
    VERIFY_EXEC(
        "INSERT INTO ActionTClass(ID, Name, Type) VALUES(1, '客户问候', 0), (2, '通知', 0), "
        "(3, '短信夹', 1), (4, '传真夹', 2)");
    const QString folder = TemplateStore::folder();
    QString rows =
        QStringLiteral("INSERT INTO Vastrel(ID, Name, ClassID, Path, Remark, CreatedTime) VALUES"
                       "(1, '新年问候', 1, 'DIR200401011200', '元旦', '2004-01-01 12:00:00'), "
                       "(2, '生日', 1, 'DIR200401011201', '', '2004-01-01 12:01:00'), "
                       "(3, '节日', 1, 'DIR200401011202', '', '2004-01-01 12:02:00'), "
                       "(4, '短信', 3, 'DIR200401011203', '', '2004-01-01 12:03:00'), "
                       "(5, '传真封面', 4, 'DIR200401011204', '', '2004-01-01 12:04:00'), "
                       "(6, '新年问候', 2, 'DIR200401011205', '', '2004-01-01 12:05:00')");
    // Each DIR prefix becomes the template folder, so TemplateStore::folder must end with a
    // separator; for example ID 1 gets folder + "200401011200", the same file the loop below
    // writes for i = 0.
    VERIFY_EXEC(rows.replace(QStringLiteral("DIR"), folder));
    // One non-empty file per seeded row, with names ending 0 to 5, so every stored path points at
    // an existing file.
    for (int i = 0; i < 6; ++i) {
        QFile file(folder + QStringLiteral("20040101120%1").arg(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("text");
    }
}

void TestTemplateWindows::cleanup()
{
    // The dialog goes first, before the windows it may have opened; deleting a pointer that is
    // still null does nothing.
    m_dialog.reset();
    delete frmVastrelLookForList;
    delete frmActionProperty;
    delete frmMyInputBox;
    delete frmRelatedDataPromptWindow;
    m_fixture.end();
}

void TestTemplateWindows::openDialog(bool saveMode, int mask)
{
    m_dialog = std::make_unique<TfrmTemplateOpen>();
    m_dialog->SaveMode = saveMode;
    m_dialog->SetTemplateTypes(mask);
    m_dialog->show();
}

QStringList TestTemplateWindows::itemTexts() const
{
    QStringList texts;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        texts << list()->topLevelItem(i)->text(0);
    return texts;
}

QTreeWidgetItem *TestTemplateWindows::item(const QString &text) const
{
    const QList<QTreeWidgetItem *> found = list()->findItems(text, Qt::MatchExactly);
    // qFatal stops the whole run because QVERIFY only works in functions that return void, and
    // this one returns a pointer.
    if (found.isEmpty())
        qFatal("no item %s", qPrintable(text));
    return found.first();
}

// The user's choice in the location combo, which runs its handler.
void TestTemplateWindows::chooseLocation(const QString &text)
{
    const int entry = range()->findText(text);
    QVERIFY2(entry >= 0, qPrintable(text));
    range()->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt only sends for a user's choice, so it is
    // emitted here to run the dialog's handler.
    emit range()->activated(entry);
}

void TestTemplateWindows::select(const QString &text)
{
    list()->setCurrentItem(item(text));
}

void TestTemplateWindows::typeName(const QString &text)
{
    auto *edit = child<QLineEdit>("edtTemplateName");
    edit->setText(text);
    // setText does not emit textEdited, so the dialog's name handler would not run without this.
    emit edit->textEdited(text);
}

QString TestTemplateWindows::templateFile(const QString &name) const
{
    // Same concatenation that init uses for stored paths.
    return TemplateStore::folder() + name;
}

void TestTemplateWindows::allowedTypes_data()
{
    // The mask's value 1 stands for e-mail and value 2 for short message, going by the row names;
    // each row gives the single text of the type combo, the location shown at start and the
    // templates listed in folder 客户问候.
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QStringList>("mailTemplates");
    QTest::newRow("mask 3: e-mail and short message")
        << 3 << QStringLiteral("模板（邮件模板，短消息模板）") << QStringLiteral("邮件模板")
        << QStringList{"新年问候", "生日", "节日"};
    QTest::newRow("mask 2: short message only") << 2 << QStringLiteral("模板（短消息模板）")
                                                << QStringLiteral("短消息模板") << QStringList();
    QTest::newRow("mask 0: none, the location stays")
        << 0 << QStringLiteral("模板（无可选模版）") << QStringLiteral("邮件模板") << QStringList();
}

void TestTemplateWindows::allowedTypes()
{
    QFETCH(int, mask);
    QFETCH(QString, types);
    QFETCH(QString, location);
    QFETCH(QStringList, mailTemplates);
    openDialog(false, mask);
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("打开模板"));
    QCOMPARE(child<QPushButton>("btnOpen")->text(), QStringLiteral("打开(&O)"));
    QVERIFY(child<QLineEdit>("edtTemplateName")->isReadOnly());
    QVERIFY(child<QAction>("miList")->isChecked());
    QVERIFY(list()->isHeaderHidden());
    auto *typeCombo = child<QComboBox>("cbxTemplateTypes");
    // The type combo holds exactly one entry that names every allowed type.
    QCOMPARE(typeCombo->count(), 1);
    QCOMPARE(typeCombo->currentText(), types);
    QCOMPARE(range()->currentText(), location);
    QStringList rangeTexts;
    for (int i = 0; i < range()->count(); ++i)
        rangeTexts << range()->itemText(i);
    QCOMPARE(rangeTexts, (QStringList{"邮件模板", "客户问候", "通知", "短消息模板", "短信夹",
                                      "传真模板", "传真夹"}));
    auto *bar = child<OutlookBar>("obrTemplate");
    // The outlook bar button that matches the starting location is the one checked.
    QCOMPARE(bar->item("obiShortMessage")->isChecked(), location == QStringLiteral("短消息模板"));
    QCOMPARE(bar->item("obiEmail")->isChecked(), location == QStringLiteral("邮件模板"));

    chooseLocation(QStringLiteral("客户问候"));
    QCOMPARE(itemTexts(), mailTemplates);
    QVERIFY(!bar->item("obiEmail")->isChecked());
    chooseLocation(QStringLiteral("短信夹"));
    // Folder 短信夹 has one template (ID 4), listed only when the mask has the short-message bit;
    // with mask 3 or 2 the count is 1, with mask 0 it is 0.
    QCOMPARE(itemTexts().size(), mask & 2 ? 1 : 0);
    // A type entry lists its folders, whatever is allowed.
    chooseLocation(QStringLiteral("邮件模板"));
    QCOMPARE(itemTexts(), (QStringList{"客户问候", "通知"}));
    // Column 1 tells a folder from a template.
    QCOMPARE(item(QStringLiteral("通知"))->text(1), QStringLiteral("模板夹"));
    child<QAction>("miReport")->trigger();
    // Report view shows the header and column 3, which list view hides.
    QVERIFY(!list()->isHeaderHidden() && !list()->isColumnHidden(3));
}

void TestTemplateWindows::backAndUp()
{
    // Mask 7 sets every bit these tests use, so no folder or template is held back by type.
    openDialog(false, 7);
    auto *back = child<QToolButton>("tbnBack");
    auto *up = child<QToolButton>("tbnUp");
    auto *newFolder = child<QToolButton>("tbnNewFolder");
    QVERIFY(!up->isEnabled() && newFolder->isEnabled());
    QCOMPARE(back->toolTip(), QStringLiteral("返回到上一个打开的模板分类"));
    QCOMPARE(up->toolTip(), QStringLiteral("打开上一级模板分类"));

    chooseLocation(QStringLiteral("客户问候"));
    // Up works only inside a folder and a new folder can only be made at a type entry.
    QVERIFY(up->isEnabled() && !newFolder->isEnabled());
    child<OutlookBar>("obrTemplate")->item("obiFax")->click();
    QCOMPARE(range()->currentText(), QStringLiteral("传真模板"));
    // Double-clicking a folder opens it, the same as choosing it in the combo.
    emit list()->itemDoubleClicked(item(QStringLiteral("传真夹")), 0);
    QCOMPARE(range()->currentText(), QStringLiteral("传真夹"));
    QCOMPARE(itemTexts(), QStringList{"传真封面"});
    up->click();
    QCOMPARE(range()->currentText(), QStringLiteral("传真模板"));

    QStringList visited;
    // Walks the whole history back; the loop ends once the back button is disabled at its oldest
    // entry.
    while (back->isEnabled()) {
        back->click();
        visited << range()->currentText();
    }
    // The first location is shown at creation and once more when the dialog shows.
    QCOMPARE(visited, (QStringList{"传真夹", "传真模板", "客户问候", "邮件模板", "邮件模板"}));
    QCOMPARE(itemTexts(), (QStringList{"客户问候", "通知"}));
}

void TestTemplateWindows::deletingAFolderDeletesItsTemplates()
{
    // The folder is visited first so that the check on back further down can show it is removed
    // from history.
    openDialog(false, 7);
    chooseLocation(QStringLiteral("客户问候"));
    chooseLocation(QStringLiteral("邮件模板"));
    select(QStringLiteral("客户问候"));
    // No answer is set, so the test counts on the default answer to let the deletion go ahead.
    child<QToolButton>("tbnDelete")->click();
    QCOMPARE(lastMessage(),
             QStringLiteral("即将删除模板分类“客户问候”以及该分类的所有模板，一旦删除"
                            "将无法恢复，请确认是否要这样操作。\r\n要删除选择的模板"
                            "分类及其所有模板吗？"));
    // Folder 1 held templates 1 to 3, so 6 rows drop to 3 and the four folders drop to 3.
    QCOMPARE(count("SELECT COUNT(*) FROM Vastrel"), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM Vastrel WHERE ClassID = 1"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM ActionTClass"), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM ActionTClass WHERE ID = 1"), 0);
    // Only rows go; the template files stay on disk.
    for (int i = 0; i < 3; ++i)
        QVERIFY(QFile::exists(templateFile(QStringLiteral("20040101120%1").arg(i))));
    QCOMPARE(itemTexts(), QStringList{"通知"});
    QCOMPARE(range()->findText(QStringLiteral("客户问候")), -1);
    // The folder left the history: back skips it.
    child<QToolButton>("tbnBack")->click();
    QCOMPARE(range()->currentText(), QStringLiteral("邮件模板"));

    // A template goes alone, after its own question; No keeps it.
    chooseLocation(QStringLiteral("通知"));
    select(QStringLiteral("新年问候"));
    // The set answer applies to the next question only; the second click below uses the default
    // again.
    MessageBox::setNextAnswer(QMessageBox::No);
    child<QToolButton>("tbnDelete")->click();
    QCOMPARE(count("SELECT COUNT(*) FROM Vastrel WHERE ID = 6"), 1);
    child<QToolButton>("tbnDelete")->click();
    QCOMPARE(lastMessage(), QStringLiteral("即将删除模板“新年问候”，一旦删除将无法恢复，请确认是否"
                                           "要这样操作。\r\n要删除选择的模板吗？"));
    QCOMPARE(count("SELECT COUNT(*) FROM Vastrel WHERE ID = 6"), 0);
    QVERIFY(itemTexts().isEmpty());
    // Deleting a template also leaves its file on disk.
    QVERIFY(QFile::exists(templateFile(QStringLiteral("200401011205"))));
}

void TestTemplateWindows::replaceVersusNew()
{
    // Save mode with e-mail only: the name edit becomes writable and the title changes.
    openDialog(true, 1);
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("保存模板"));
    QVERIFY(!child<QLineEdit>("edtTemplateName")->isReadOnly());
    auto *open = child<QPushButton>("btnOpen");
    // With a folder selected the button still reads as open and steps into the folder instead of
    // saving.
    select(QStringLiteral("客户问候"));
    QCOMPARE(open->text(), QStringLiteral("打开(&O)"));
    open->click();
    QCOMPARE(range()->currentText(), QStringLiteral("客户问候"));
    select(QStringLiteral("新年问候"));
    QCOMPARE(child<QLineEdit>("edtTemplateName")->text(), QStringLiteral("新年问候"));
    QCOMPARE(open->text(), QStringLiteral("保存(&S)"));

    // Saving over an existing template asks first; No leaves the dialog open with nothing stored.
    MessageBox::setNextAnswer(QMessageBox::No);
    open->click();
    QCOMPARE(lastMessage(), QStringLiteral("模板“新年问候”已经存在，请确认是否要替换该模板。\r\n要"
                                           "替换选择的模板吗？"));
    QVERIFY(m_dialog->isVisible());
    open->click();
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->Template.ID, 1);
    // Replacing keeps the existing row and its path; no row is added, so the count stays 6.
    QCOMPARE(m_dialog->Template.Path, templateFile(QStringLiteral("200401011200")));
    QCOMPARE(count("SELECT COUNT(*) FROM Vastrel"), 6);

    // Another name, even one a template of the folder has, makes a new template.
    openDialog(true, 1);
    chooseLocation(QStringLiteral("客户问候"));
    select(QStringLiteral("新年问候"));
    // Spaces around the name are trimmed, and a name typed by hand makes a new template even
    // though template 2 in this folder already has it, with no question asked.
    typeName(QStringLiteral(" 生日 "));
    MessageBox::clearShown();
    child<QPushButton>("btnOpen")->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    const TVastrel made = m_dialog->Template;
    QCOMPARE(made.Name, QStringLiteral("生日"));
    QCOMPARE(made.ClassID, 1);
    // A new file is named after the fixed clock time as a stamp of fourteen digits.
    QCOMPARE(made.Path, templateFile(QStringLiteral("20261214090530")));
    QVERIFY(made.ID > 6);
    QCOMPARE(GetTemplatePath(made.ID), made.Path);
    QCOMPARE(GetTemplateName(made.ID), QStringLiteral("生日"));
    QFile file(made.Path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The new file comes out empty; noEmptyTemplateNoRow shows that creating it needs the
    // NullTemplate file.
    QCOMPARE(file.readAll(), QByteArray());
}

void TestTemplateWindows::twoTemplatesInOneSecond()
{
    QStringList paths;
    for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        openDialog(true, 1);
        chooseLocation(QStringLiteral("通知"));
        typeName(name);
        child<QPushButton>("btnOpen")->click();
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        paths << m_dialog->Template.Path;
    }
    // The second save gets the stamp of the next second instead of reusing the first one.
    QCOMPARE(paths, (QStringList{templateFile(QStringLiteral("20261214090530")),
                                 templateFile(QStringLiteral("20261214090531"))}));
    QCOMPARE(count("SELECT COUNT(*) FROM Vastrel WHERE ClassID = 2"), 3);
    // Folder 2 held only template 6, so it now holds 3; the six seeded paths plus two new ones
    // make 8 distinct paths.
    QCOMPARE(count("SELECT COUNT(DISTINCT Path) FROM Vastrel"), 8);
}

void TestTemplateWindows::noEmptyTemplateNoRow()
{
    // Without this file no new template can be made, and the save has to fail.
    QVERIFY(QFile::remove(templateFile(QStringLiteral("NullTemplate"))));
    openDialog(true, 1);
    chooseLocation(QStringLiteral("通知"));
    typeName(QStringLiteral("新模板"));
    child<QPushButton>("btnOpen")->click();
    // The failure shows a critical message naming the missing file and keeps the dialog open.
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Critical);
    QVERIFY(lastMessage().contains(QStringLiteral("NullTemplate")));
    QCOMPARE(count("SELECT COUNT(*) FROM Vastrel"), 6);
    // Nothing is left behind: no row and no file under the stamp of the clock.
    QVERIFY(!QFile::exists(templateFile(QStringLiteral("20261214090530"))));
    QCOMPARE(itemTexts(), QStringList{"新年问候"});
}

void TestTemplateWindows::storedPathsResolveInsideTheTemplateFolder()
{
    // Stored paths that reach outside the folder in different ways; row 1 keeps only a file name
    // that exists in the template folder.
    VERIFY_EXEC("UPDATE Vastrel SET Path = 'C:\\Telmar\\Template\\200401011200' WHERE ID = 1");
    VERIFY_EXEC("UPDATE Vastrel SET Path = '/etc/' WHERE ID = 2");
    VERIFY_EXEC("UPDATE Vastrel SET Path = '../Template/NullTemplate' WHERE ID = 3");
    openDialog(false, 1);
    chooseLocation(QStringLiteral("客户问候"));
    // Each refused template shows exactly one critical message and the dialog stays open.
    for (const QString &refused : {QStringLiteral("生日"), QStringLiteral("节日")}) {
        MessageBox::clearShown();
        emit list()->itemDoubleClicked(item(refused), 0);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().constFirst().icon, MessageBox::Icon::Critical);
    }
    select(QStringLiteral("新年问候"));
    child<QPushButton>("btnOpen")->click();
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // Only the stored path's last part is used, joined to the template folder.
    QCOMPARE(m_dialog->Template.Path, templateFile(QStringLiteral("200401011200")));
}

void TestTemplateWindows::failedWritesLeaveTheListsUnchanged()
{
    // The triggers make every rename of a template, every folder deletion and every new folder
    // fail inside the database.
    VERIFY_EXEC(
        "CREATE TRIGGER refuseRename BEFORE UPDATE ON Vastrel BEGIN SELECT RAISE(ABORT, 'no'); "
        "END");
    VERIFY_EXEC("CREATE TRIGGER refuseFolderDelete BEFORE DELETE ON ActionTClass "
                "BEGIN SELECT RAISE(ABORT, 'no'); END");
    VERIFY_EXEC("CREATE TRIGGER refuseFolder BEFORE INSERT ON ActionTClass "
                "BEGIN SELECT RAISE(ABORT, 'no'); END");
    openDialog(false, 7);

    // The failed insert shows one message and adds nothing to the list or to the seven entries of
    // the location combo.
    child<QToolButton>("tbnNewFolder")->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(itemTexts(), (QStringList{"客户问候", "通知"}));
    QCOMPARE(range()->count(), 7);

    select(QStringLiteral("客户问候"));
    // Two messages: the question, answered by default so that the deletion goes ahead, and then
    // the critical error.
    child<QToolButton>("tbnDelete")->click(); // the question, then the error
    QCOMPARE(MessageBox::shown().size(), 3);
    QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Critical);
    // The folder's three templates remain even though deletes on Vastrel are not refused.
    QCOMPARE(count("SELECT COUNT(*) FROM Vastrel WHERE ClassID = 1"), 3);
    QCOMPARE(itemTexts(), (QStringList{"客户问候", "通知"}));
    chooseLocation(QStringLiteral("客户问候"));
    QCOMPARE(itemTexts(), (QStringList{"新年问候", "生日", "节日"}));

    // Renaming in place works by changing the item text; the refused update shows one more message
    // and the old name comes back.
    item(QStringLiteral("生日"))->setText(0, QStringLiteral("寿辰"));
    QCOMPARE(MessageBox::shown().size(), 4);
    QCOMPARE(itemTexts(), (QStringList{"新年问候", "生日", "节日"}));
    QCOMPARE(GetTemplateName(2), QStringLiteral("生日"));
}

void TestTemplateWindows::newFolderAndRename()
{
    openDialog(false, 7);
    // New folders are made under a type entry, here the short-message entry, whose folders are
    // type 1.
    chooseLocation(QStringLiteral("短消息模板"));
    child<QToolButton>("tbnNewFolder")->click();
    // The default name is the prefix plus the clock's serial times 100000, cut to a whole number,
    // so it follows from the fixed clock.
    const QString name = QStringLiteral("新建 短消息模板分类") +
                         QString::number(qint64(DateTimeText::toSerial(Clock::now()) * 100000));
    QCOMPARE(itemTexts(), (QStringList{"短信夹", name}));
    QVERIFY(list()->viewport()->findChild<QLineEdit *>()); // named in place
    // The new folder is added to the location combo at the end of the short-message entries, right
    // before the fax type entry.
    QCOMPARE(range()->itemText(range()->findText(QStringLiteral("传真模板")) - 1), name);
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM ActionTClass WHERE Type = 1 AND Name = '%1'")
                  .arg(name)),
        1);

    // A rename that succeeds shows no message and updates both the row and the combo.
    item(name)->setText(0, QStringLiteral("促销"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(count("SELECT COUNT(*) FROM ActionTClass WHERE Type = 1 AND Name = '促销'"), 1);
    QVERIFY(range()->findText(QStringLiteral("促销")) > 0);
    chooseLocation(QStringLiteral("客户问候"));
    // Templates are renamed in place the same way as folders.
    item(QStringLiteral("生日"))->setText(0, QStringLiteral("寿辰"));
    QCOMPARE(GetTemplateName(2), QStringLiteral("寿辰"));
}

// A folder made and named in place, then opened by a double click while it is
// selected: the list is refilled under the click, and no edit is started on an
// item that has gone.
void TestTemplateWindows::editingOnlyOnAnItemThatStays()
{
    editWarnings.clear();
    // Collects Qt's "edit: " warnings for the whole case, and the guard restores the old handler
    // however the case ends.
    previousHandler = qInstallMessageHandler(keepEditWarnings);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
    openDialog(false, 7);
    // Mouse events and in-place editors need the window really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // A second folder while the first is still named in place keeps the first name.
    child<QToolButton>("tbnNewFolder")->click();
    auto *editor = list()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("促销"));
    // Starting a second folder ends the first editor, and its typed text is committed as the name.
    child<QToolButton>("tbnNewFolder")->click();
    // QTRY waits, because the commit may only land after pending events run.
    QTRY_VERIFY(itemTexts().contains(QStringLiteral("促销")));
    // The two seeded folders plus the two new ones.
    QCOMPARE(itemTexts().size(), 4);
    // Escape closes the second folder's editor so no editor is left open.
    QTest::keyClick(list()->viewport()->findChild<QLineEdit *>(), Qt::Key_Escape);

    const QPoint at = list()->visualItemRect(item(QStringLiteral("促销"))).center();
    // The single click selects the folder; the double click that follows opens it and refills the
    // list.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(range()->currentText(), QStringLiteral("促销"));
    // Waits past the double-click time, after which an in-place edit would begin if one were
    // pending.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QVERIFY(!list()->viewport()->findChild<QLineEdit *>());

    // A click on the selected item still names it in place, once the double click time is over.
    child<QToolButton>("tbnUp")->click();
    const QPoint notice = list()->visualItemRect(item(QStringLiteral("通知"))).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, notice);
    // The pause stops the two clicks from counting as a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, notice);
    // Editing on a click of a selected item starts only after the double-click delay, so there is
    // no editor yet, and QTRY then waits for it.
    QVERIFY(!list()->viewport()->findChild<QLineEdit *>());
    QTRY_VERIFY(list()->viewport()->findChild<QLineEdit *>());
    // Any "edit: " warning means an edit was asked for on an item that had gone.
    QVERIFY2(editWarnings.isEmpty(), qPrintable(editWarnings.join(u'\n')));
}

void TestTemplateWindows::pickerFindsByName()
{
    // The finder is a global window, deleted in cleanup.
    TfrmVastrelLookForList *picker = VastrelLookForListWindow();
    QCOMPARE(picker->windowTitle(), QStringLiteral("模板查找列表"));
    picker->show();
    auto *search = picker->findChild<QComboBox *>("cbxSearchText");
    auto *find = picker->findChild<QPushButton *>("btnFind");
    auto *ok = picker->findChild<QPushButton *>("btnOK");
    auto *templates = picker->findChild<TListView *>("lvwTemplate");
    // Find needs search text and OK needs a selected row.
    QVERIFY(!find->isEnabled() && !ok->isEnabled());
    // The spaces are trimmed and the text matches part of the name, so both templates named 新年问候
    // (IDs 1 and 6) are found.
    search->setEditText(QStringLiteral(" 问候 "));
    QVERIFY(find->isEnabled());
    find->click();
    QCOMPARE(templates->itemCount(), 2);
    QCOMPARE(templates->itemText(0, 0), QStringLiteral("新年问候"));
    // Column 2 holds the stored path, which shows that row 0 is template 1.
    QCOMPARE(templates->itemText(0, 2), TemplateStore::folder() + QStringLiteral("200401011200"));
    templates->setItemSelected(1, true);
    QVERIFY(ok->isEnabled());
    QCOMPARE(picker->SelectedText, QStringLiteral("新年问候"));
    // Both found rows have the same name, so the test accepts either ID for row 1.
    QVERIFY(picker->SelectedID == 1 || picker->SelectedID == 6);
    templates->setItemSelected(1, false);
    QVERIFY(!ok->isEnabled());
    // Clearing the selection disables OK and resets the ID to -1.
    QCOMPARE(picker->SelectedID, -1);

    search->setEditText(QString());
    find->click();
    // Empty search text lists all six templates.
    QCOMPARE(templates->itemCount(), 6);
    search->setEditText(QStringLiteral("%"));
    find->click();
    // A lone % also lists all six.
    QCOMPARE(templates->itemCount(), 6);
    picker->hide();
}

void TestTemplateWindows::editorStoresTheChosenTemplate()
{
    // The editor's run below relies on this global input box existing.
    frmMyInputBox = new TfrmMyInputBox;
    RegisterTemplatePicker();
    TfrmActionProperty *editor = ActionPropertyWindow();
    // An ID of -1 loads a new, empty action.
    editor->LoadAction(-1);
    editor->findChild<QLineEdit *>("edtSubject")->setText(QStringLiteral("寄贺卡"));
    auto *methods = editor->findChild<QComboBox *>("cbxMethod");
    const int email = methods->findData(int(pamEmail));
    methods->setCurrentIndex(email);
    // Choosing e-mail through activated runs the editor's method handler, as a user's choice
    // would.
    emit methods->activated(email);
    editor->findChild<QCheckBox *>("cbxUseTemplate")->click();
    // The handler is set up before the click below, because that click opens the finder as a modal
    // dialog and only returns after the handler has pressed OK.
    whenModal<QDialog>([](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("frmVastrelLookForList"));
        dialog->findChild<QComboBox *>("cbxSearchText")->setEditText(QStringLiteral("节"));
        dialog->findChild<QPushButton *>("btnFind")->click();
        auto *templates = dialog->findChild<TListView *>("lvwTemplate");
        // Only template 3 (节日) contains the search text.
        QCOMPARE(templates->itemCount(), 1);
        templates->setItemSelected(0, true);
        dialog->findChild<QPushButton *>("btnOK")->click();
    });
    editor->findChild<QPushButton *>("btnSetTemplate")->click();
    QCOMPARE(editor->findChild<QLabel *>("lblTemplate")->text(), QStringLiteral("节日"));
    QVERIFY2(editor->SaveActionData(), qPrintable(lastMessage()));
    // count reads the single value of the query, here the stored template ID of 节日, which is 3.
    QCOMPARE(count("SELECT Template FROM Action_1"), 3);
}

QTEST_MAIN(TestTemplateWindows)
#include "tst_templatewindows.moc"
