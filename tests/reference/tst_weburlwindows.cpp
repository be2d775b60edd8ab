/*
 * Widget tests for the favourite-address window, its entry dialog, its category editor and its
 * bookmark import. Each test starts from a fresh fixture and data module that init seeds with
 * three categories (4, 7, 9) and four entries, and cleanup tears them down in reverse order.
 * Status texts and opened addresses are caught through hooks installed in init, so no real desktop
 * handler runs, and modal dialogs are driven by whenModal callbacks registered before the click
 * that opens them. The import tests build browser profiles or bookmark files in temporary folders
 * and wait until the window reports that it is no longer importing.
 */
#include "reference/GetWebURLType.h"
#include "reference/InfoWebURL.h"
#include "reference/InfoWebURLProperty.h"
#include "reference/WebAddress.h"
#include "reference/WebURLData.h"

#include "BrowserFixtures.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/InfoTypeProperty.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"
#include "data/DatabaseFiles.h"
#include "data/ResourceData.h"
#include "platform/SqlConnection.h"
#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Installs itself as the widget's event filter. Qt drops the filter when the counter is
    // destroyed, so a stack counter may go out of scope before the widget does.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint event through, so counting never stops the widget from
        // drawing.
        return false;
    }
};

// findText gives -1 for a name that is not listed, and index -1 clears the selection. An empty or
// unknown name therefore leaves the dialog with no category, which the "no category" save check
// relies on.
void chooseType(QWidget *dialog, const QString &name)
{
    auto *types = child<QComboBox>(dialog, "cbxType");
    types->setCurrentIndex(types->findText(name));
}

} // namespace

class TestWebURLWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesAndTypeCombo();
    void openedOnceFromTheMainWindow();
    void buttonsFollowTheList();
    void search_data();
    void search();
    void saveChecks_data();
    void saveChecks();
    void newEntriesJoinTheList();
    void editKeepsOrClearsTheRemark();
    void deleteAsks();
    void categoriesEditedFromTheDialog();
    void entryDialogKeys();
    void addressesOpenThroughTheDesktop();
    void importFromARunningFirefox();
    void importFromAnOldOrDamagedFirefox_data();
    void importFromAnOldOrDamagedFirefox();
    void importWithoutBrowsers_data();
    void importWithoutBrowsers();
    void windowsPaintWhileTheFilesAreRead();
    void personalListsStayOnTheOwnFile();

private:
    QStringList shownNames();
    TfrmInfoWebURL *openWindow();

    QSqlDatabase personal() const { return m_module->ADOConnection_Personal.database(); }
    // Each test gets its own database files through begin and end, called in init and cleanup.
    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
    std::unique_ptr<TfrmInfoWebURL> m_window;
    // Filled by the status writer set in init; a search that finds nothing leaves it empty.
    QStringList m_status;
    // Addresses handed to the opener set in init, in the order the window and dialog open them.
    QList<QUrl> m_opened;
};

// Order matters: the fixture must exist before the module is created, and the seed rows go in only
// after DataModuleCreate has opened the personal connection. Entry 1 has a remark, entry 2 a NULL
// remark and entry 3 an empty one. Entry 4 is a mailto address, which the open test checks.
void TestWebURLWindows::init()
{
    MessageBox::clearShown();
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    m_status.clear();
    // The writer and the opener capture this, so cleanup clears both before the test object could
    // outlive them.
    SetStatusTextWriter([this](const QString &text) { m_status.append(text); });
    m_opened.clear();
    SetWebAddressOpener([this](const QUrl &url) {
        m_opened.append(url);
        // Reporting success lets the window carry on as if the desktop had opened the address.
        return true;
    });
    VERIFY_EXEC(personal(),
                QStringLiteral("INSERT INTO WebURLType (WebURLTypeID, WebURLType) VALUES "
                               "(4, '新闻'), (7, '工具'), (9, 'News')"));
    VERIFY_EXEC(personal(), QStringLiteral("INSERT INTO WebURL (WebURLID, WebURLName, "
                                           "WebURLAddress, WebURLRemark, WebURLType) VALUES "
                                           "(1, '新浪', 'www.sina.com.cn', '门户', 4), "
                                           "(2, '网易新闻', 'https://news.163.com/', NULL, 4), "
                                           "(3, '百度翻译', 'https://fanyi.baidu.com/', '', 7), "
                                           "(4, '网易邮箱', 'mailto:someone@163.com', '邮件', 7)"));
}

// Runs in reverse of init: the window goes before the module whose connection it reads, the hooks
// are cleared, then any browser profile is released before the module and the fixture end.
void TestWebURLWindows::cleanup()
{
    m_window.reset();
    SetWebAddressOpener({});
    SetStatusTextWriter({});
    BrowserFixtures::ReleaseFirefox();
    m_module.reset();
    m_fixture.end();
}

// Reads WebURLName from the window's rows model, not from the painted grid, so it reflects the
// last statement run or the rows appended to it.
QStringList TestWebURLWindows::shownNames()
{
    QStringList names;
    TPersonalRows *rows = m_window->rows();
    for (int row = 0; row < rows->rowCount(); ++row)
        names.append(rows->value(row, QStringLiteral("WebURLName")).toString());
    return names;
}

// Assigning a new window destroys any earlier one. An unexposed window only warns, so the test
// goes on and fails at its own checks instead.
TfrmInfoWebURL *TestWebURLWindows::openWindow()
{
    m_window = std::make_unique<TfrmInfoWebURL>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("window not exposed");
    return m_window.get();
}

void TestWebURLWindows::pagesAndTypeCombo()
{
    TfrmInfoWebURL *window = openWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("常用网址"));
    auto *pages = child<QTabWidget>(window, "PageControl1");
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabText(0), QStringLiteral("查询"));
    QCOMPARE(pages->tabText(1), QStringLiteral("维护"));
    QCOMPARE(pages->currentIndex(), 0);
    QStringList buttons;
    for (const char *name : {"tbnNew", "tbnDelete", "tbnEdit", "ToolButton1"})
        buttons.append(child<QToolButton>(window, name)->text());
    QCOMPARE(buttons, QStringList({"  新 建 ", " 删 除 ", " 编 辑 ", "导入"}));

    // The categories with their keys, then "--全部--", which the combo shows at first.
    auto *types = child<QComboBox>(window, "ComboBox3");
    // Each item becomes "text=key" from the Qt::UserRole + 1 data; the all-categories item carries
    // no key, hence its empty right side.
    QStringList items;
    for (int i = 0; i < types->count(); ++i)
        items.append(types->itemText(i) + QLatin1Char('=') +
                     types->itemData(i, Qt::UserRole + 1).toString());
    QCOMPARE(items, QStringList({"新闻=4", "工具=7", "News=9", "--全部--="}));
    QCOMPARE(types->currentText(), QStringLiteral("--全部--"));

    // Shown: every entry, with the category's name and the four titled columns.
    auto *grid = child<TDBGrid>(window, "DBGrid_WebURL");
    QCOMPARE(shownNames(), QStringList({"新浪", "网易新闻", "百度翻译", "网易邮箱"}));
    QStringList titles;
    // Hidden key columns are skipped, leaving only the four titled ones.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (!grid->isColumnHidden(column))
            titles.append(grid->title(column));
    }
    QCOMPARE(titles, QStringList({"类别", "名称", "地址", "说明"}));
    // Entry 4 has category 7, so its joined up_Type is that category's name.
    QCOMPARE(window->rows()->value(3, QStringLiteral("up_Type")).toString(),
             QStringLiteral("工具"));

    // A title click sorts by its column, descending first.
    emit grid->titleClick(2);
    // Sorting is checked through the grid's sort text and the arrow added to the clicked column's
    // title.
    QCOMPARE(grid->sortText(), QStringLiteral("WebURLAddress DESC"));
    QCOMPARE(grid->title(2), QStringLiteral("地址 ▼"));

    // The combo searches its categories by pinyin initials: x, w finds 新闻.
    types->setFocus();
    QTest::keyClicks(types, QStringLiteral("xw"));
    QCOMPARE(types->currentText(), QStringLiteral("新闻"));
}

void TestWebURLWindows::openedOnceFromTheMainWindow()
{
    // The command is expected to place the window in this main window's MDI area as a maximized
    // sub-window.
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    RegisterWebURLCommands();
    QVERIFY(MainCommands::run(Commands::WebURL));
    // QPointer turns null once the window is deleted, which the close check below waits for.
    QPointer<TfrmInfoWebURL> first = frmInfoWebURL.get();
    QVERIFY(first);
    auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
    QVERIFY(sub);
    QVERIFY(sub->isMaximized());
    // A second run reuses the global window instead of adding another sub-window.
    QVERIFY(MainCommands::run(Commands::WebURL));
    QCOMPARE(frmInfoWebURL, first.data());
    QCOMPARE(area->subWindowList().size(), 1);
    // Closing frees it and clears the reference.
    sub->close();
    // QTRY_VERIFY spins the event loop, since the deletion happens only after close returns.
    QTRY_VERIFY(!first);
    QCOMPARE(frmInfoWebURL, nullptr);
}

void TestWebURLWindows::buttonsFollowTheList()
{
    // With the table emptied the list opens but holds no rows, so delete and edit start disabled.
    VERIFY_EXEC(personal(), QStringLiteral("DELETE FROM WebURL"));
    TfrmInfoWebURL *window = openWindow();
    auto *remove = child<QToolButton>(window, "tbnDelete");
    auto *edit = child<QToolButton>(window, "tbnEdit");
    QVERIFY(window->rows()->isOpen());
    QVERIFY(!remove->isEnabled());
    QVERIFY(!edit->isEnabled());

    VERIFY_EXEC(
        personal(),
        QStringLiteral("INSERT INTO WebURL (WebURLID, WebURLName, WebURLAddress, WebURLType) "
                       "VALUES (8, '知乎', 'https://www.zhihu.com/', 4)"));
    // Running the search again picks up the inserted row and enables both buttons.
    window->BitBtn2Click();
    QVERIFY(remove->isEnabled());
    QVERIFY(edit->isEnabled());

    // The rows model refilled by its owner: the next drawing of the cells follows it.
    QVERIFY(
        window->rows()->open(m_module->ADOConnection_Personal.database(),
                             PersonalListStatement(WebURLList(), {{QStringLiteral("(1=2)"), {}}})));
    // The condition (1=2) matches nothing. The buttons stay enabled until the viewport repaints,
    // so their state is set while the cells are drawn, not when the model is refilled.
    QVERIFY(remove->isEnabled());
    child<TDBGrid>(window, "DBGrid_WebURL")->viewport()->repaint();
    QVERIFY(!remove->isEnabled());
    QVERIFY(!edit->isEnabled());
    // Nothing to delete or edit: the commands do nothing.
    window->DeleteClick();
    window->EditClick();
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestWebURLWindows::search_data()
{
    // The type text goes into the combo's edit field, so names that are not in the list can be
    // typed.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("status");

    const QStringList all = {"新浪", "网易新闻", "百度翻译", "网易邮箱"};
    QTest::newRow("all categories, nothing typed")
        << "--全部--"
        << ""
        << "" << all << QStringList() << "找到4条符合条件的数据";
    // An empty category searches every category, like the all-categories item, so "163" matches
    // both 163 addresses.
    QTest::newRow("empty category") << ""
                                    << ""
                                    << "163" << QStringList({"网易新闻", "网易邮箱"})
                                    << QStringList() << "找到2条符合条件的数据";
    QTest::newRow("category") << "新闻"
                              << ""
                              << "" << QStringList({"新浪", "网易新闻"}) << QStringList()
                              << "找到2条符合条件的数据";
    // "news" is taken as the existing News category (key 9), which has no entries. The not-found
    // message appears instead of the unknown-category one, and no status is written.
    QTest::newRow("category typed in other letter case")
        << "news"
        << ""
        << "" << QStringList() << QStringList({"没有找到符合条件的记录"}) << "";
    QTest::newRow("category and name")
        << "新闻"
        << "网易"
        << "" << QStringList({"网易新闻"}) << QStringList() << "找到1条符合条件的数据";
    // Spaces around the typed name and address are dropped before matching, so " mail " finds the
    // mailto entry.
    QTest::newRow("name and address trimmed")
        << "--全部--"
        << " 网易 "
        << " mail " << QStringList({"网易邮箱"}) << QStringList() << "找到1条符合条件的数据";
    QTest::newRow("nothing found")
        << "工具"
        << "新浪"
        << "" << QStringList() << QStringList({"没有找到符合条件的记录"}) << "";
    // An unknown category stops the search, so the list stays as init filled it and only the
    // warning is shown.
    QTest::newRow("unknown category: no search")
        << "娱乐"
        << "新浪"
        << "" << all << QStringList({"您填写的网址分类不存在，请重新确认！"}) << "";
}

void TestWebURLWindows::search()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QStringList, found);
    QFETCH(QStringList, shown);
    QFETCH(QString, status);
    TfrmInfoWebURL *window = openWindow();
    child<QComboBox>(window, "ComboBox3")->setEditText(type);
    child<QLineEdit>(window, "LabeledEdit1")->setText(name);
    child<QLineEdit>(window, "LabeledEdit2")->setText(address);
    child<QPushButton>(window, "BitBtn2")->click();
    QCOMPARE(shownNames(), found);
    QCOMPARE(takeMessages(), shown);
    // An empty status column means the writer must not have been called at all.
    QCOMPARE(m_status, status.isEmpty() ? QStringList() : QStringList{status});
}

void TestWebURLWindows::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // The checks run in the order name, address, category. The first field that fails gets the
    // focus, the dialog stays open and nothing is stored, as the count of 4 confirms.
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "请填写名称！"
                             << "edtName";
    // A name of spaces counts as no name, even with the other fields filled.
    QTest::newRow("blank name") << "  "
                                << "https://a.cn/"
                                << "新闻"
                                << "请填写名称！"
                                << "edtName";
    QTest::newRow("no address") << "甲"
                                << ""
                                << "新闻"
                                << "请填写网址！"
                                << "edtAddress";
    QTest::newRow("no category") << "甲"
                                 << "https://a.cn/"
                                 << ""
                                 << "请选择网址分类！"
                                 << "cbxType";
}

void TestWebURLWindows::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, type);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    // The dialog works on the module's personal connection and fills its category list from the
    // module's WebURLType query.
    TfrmInfoWebURLProperty dialog(m_module->ADOConnection_Personal, &m_module->ADOQuery_WebURLType);
    dialog.loadNew();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("常用网址"));
    child<QLineEdit>(&dialog, "edtName")->setText(name);
    child<QLineEdit>(&dialog, "edtAddress")->setText(address);
    chooseType(&dialog, type);
    child<QPushButton>(&dialog, "btnSaveAndClose")->click();
    QCOMPARE(takeMessages(), QStringList{message});
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(dialog.isVisible());
    QCOMPARE(rowsOf(personal(), QStringLiteral("SELECT COUNT(*) FROM WebURL")), QStringList{"4"});
}

void TestWebURLWindows::newEntriesJoinTheList()
{
    TfrmInfoWebURL *window = openWindow();
    child<QComboBox>(window, "ComboBox3")->setEditText(QStringLiteral("工具"));
    // Filtering to category 7 first shows that saved entries of another category are still
    // appended to the list that was found.
    window->BitBtn2Click();
    QCOMPARE(shownNames(), QStringList({"百度翻译", "网易邮箱"}));

    // Two entries in another category, by "保存并新建" and "保存并关闭".
    whenModal([](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("常用网址"));
        // A new entry starts with no category chosen.
        QCOMPARE(child<QComboBox>(dialog, "cbxType")->currentIndex(), -1);
        child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("人民网"));
        child<QLineEdit>(dialog, "edtAddress")
            ->setText(QStringLiteral("http://www.people.com.cn/"));
        chooseType(dialog, QStringLiteral("新闻"));
        child<QPushButton>(dialog, "btnSaveAndNew")->click();
        // Emptied for the next entry, the category kept, the name focused.
        QVERIFY(child<QLineEdit>(dialog, "edtName")->text().isEmpty());
        QVERIFY(child<QLineEdit>(dialog, "edtAddress")->text().isEmpty());
        QCOMPARE(child<QComboBox>(dialog, "cbxType")->currentText(), QStringLiteral("新闻"));
        QCOMPARE(dialog->focusWidget(), child<QLineEdit>(dialog, "edtName"));
        child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("新华网"));
        child<QLineEdit>(dialog, "edtAddress")->setText(QStringLiteral("www.xinhuanet.com"));
        child<QPushButton>(dialog, "btnSaveAndClose")->click();
    });
    child<QToolButton>(window, "tbnNew")->click();
    // No modal dialog is left open once the click returns, so save-and-close ended the dialog.
    QVERIFY(!QApplication::activeModalWidget());
    // They join the list found, as rows appended to it; an empty remark is stored as such.
    QCOMPARE(shownNames(), QStringList({"百度翻译", "网易邮箱", "人民网", "新华网"}));
    // The new IDs continue after 4. An entry saved with an empty remark stores an empty text,
    // shown as nothing between the bars, unlike the NULL an edit stores below.
    QCOMPARE(
        rowsOf(personal(),
               QStringLiteral("SELECT WebURLID, WebURLName, WebURLAddress, WebURLRemark, "
                              "WebURLType FROM WebURL WHERE WebURLID > 4")),
        QStringList({"5|人民网|http://www.people.com.cn/||4", "6|新华网|www.xinhuanet.com||4"}));
}

void TestWebURLWindows::editKeepsOrClearsTheRemark()
{
    TfrmInfoWebURL *window = openWindow();
    auto *grid = child<TDBGrid>(window, "DBGrid_WebURL");
    // Column 1 of row 0 selects the first entry for the edit command.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    whenModal([](QWidget *dialog) {
        // The row's values and its category.
        QCOMPARE(child<QLineEdit>(dialog, "edtName")->text(), QStringLiteral("新浪"));
        QCOMPARE(child<QLineEdit>(dialog, "edtAddress")->text(), QStringLiteral("www.sina.com.cn"));
        QCOMPARE(child<QPlainTextEdit>(dialog, "memRemark")->toPlainText(), QStringLiteral("门户"));
        QCOMPARE(child<QComboBox>(dialog, "cbxType")->currentText(), QStringLiteral("新闻"));
        child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("新浪网"));
        child<QPlainTextEdit>(dialog, "memRemark")->clear();
        chooseType(dialog, QStringLiteral("工具"));
        child<QPushButton>(dialog, "btnSaveAndClose")->click();
    });
    child<QToolButton>(window, "tbnEdit")->click();
    // Clearing the remark in an edit stores NULL, which rowsOf shows as <null>, and the category
    // changes from 4 to 7.
    QCOMPARE(rowsOf(personal(),
                    QStringLiteral("SELECT WebURLName, WebURLAddress, WebURLRemark, WebURLType "
                                   "FROM WebURL WHERE WebURLID = 1")),
             QStringList{"新浪网|www.sina.com.cn|<null>|7"});
    // The list's statement ran again.
    QCOMPARE(shownNames().first(), QStringLiteral("新浪网"));
    QCOMPARE(window->rows()->value(0, QStringLiteral("up_Type")).toString(),
             QStringLiteral("工具"));
}

void TestWebURLWindows::deleteAsks()
{
    TfrmInfoWebURL *window = openWindow();
    auto *grid = child<TDBGrid>(window, "DBGrid_WebURL");
    grid->setCurrentIndex(grid->model()->index(1, 1));
    // Answering No first proves nothing is deleted until the question is confirmed; the question
    // names the selected entry.
    MessageBox::setNextAnswer(QMessageBox::No);
    window->DeleteClick();
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("提示"));
    QCOMPARE(MessageBox::shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(takeMessages(), QStringList{"您确定要删除常用网址:网易新闻吗？"});
    QCOMPARE(shownNames().size(), 4);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    window->DeleteClick();
    // After Yes the row leaves both the list and the table.
    QCOMPARE(shownNames(), QStringList({"新浪", "百度翻译", "网易邮箱"}));
    QCOMPARE(rowsOf(personal(), QStringLiteral("SELECT COUNT(*) FROM WebURL WHERE WebURLID = 2")),
             QStringList{"0"});
}

void TestWebURLWindows::categoriesEditedFromTheDialog()
{
    TfrmInfoWebURL *window = openWindow();
    // The inner callback is registered when the entry dialog appears and runs when the category
    // editor opens from btnEditType.
    whenModal([](QWidget *dialog) {
        whenModal([](QWidget *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("网址分类"));
            // "新闻" is in use: the key refuses its deletion.
            auto *grid = child<TDBGrid>(editor, "grdType");
            grid->setCurrentIndex(grid->model()->index(0, 1));
            // Yes confirms the deletion, so the refusal that follows comes from the category being
            // in use, not from the answer.
            MessageBox::setNextAnswer(QMessageBox::Yes);
            child<QPushButton>(editor, "btnDelete")->click();
            child<QLineEdit>(editor, "edtName")->setText(QStringLiteral("娱乐"));
            // Saving a new category after the refused delete closes the editor; the entry dialog
            // then chooses it.
            child<QPushButton>(editor, "btnSaveAndClose")->click();
        });
        child<QPushButton>(dialog, "btnEditType")->click();
        // The list refilled, the new category chosen.
        QCOMPARE(child<QComboBox>(dialog, "cbxType")->currentText(), QStringLiteral("娱乐"));
        child<QPushButton>(dialog, "btnClose")->click();
    });
    child<QToolButton>(window, "tbnNew")->click();
    QCOMPARE(takeMessages(),
             QStringList({"您确定要删除分类 新闻 吗？", "此分类已经使用，不能删除！"}));
    // The new category gets key 10, one above the highest key 9, and 新闻 is still there.
    QCOMPARE(rowsOf(personal(), QStringLiteral("SELECT WebURLTypeID, WebURLType FROM WebURLType")),
             QStringList({"4|新闻", "7|工具", "9|News", "10|娱乐"}));
    // The window's combo refilled too, "--全部--" last.
    auto *types = child<QComboBox>(window, "ComboBox3");
    // Four categories plus the all-categories item, with the new one after the three seeded.
    QCOMPARE(types->count(), 5);
    QCOMPARE(types->itemText(3), QStringLiteral("娱乐"));
    QCOMPARE(types->itemText(4), QStringLiteral("--全部--"));
}

void TestWebURLWindows::entryDialogKeys()
{
    TfrmInfoWebURLProperty dialog(m_module->ADOConnection_Personal, &m_module->ADOQuery_WebURLType);
    dialog.loadNew();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *name = child<QLineEdit>(&dialog, "edtName");
    QCOMPARE(QApplication::focusWidget(), name);
    // Return and Enter both move the focus forward in the single-line fields instead of closing
    // the dialog.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&dialog, "edtAddress"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    auto *remark = child<QPlainTextEdit>(&dialog, "memRemark");
    QCOMPARE(QApplication::focusWidget(), remark);
    QTest::keyClick(remark, Qt::Key_Return); // a new line in the memo
    QCOMPARE(remark->toPlainText(), QStringLiteral("\n"));
    QVERIFY(dialog.isVisible());
    // Escape rejects the dialog from any field, and nothing is stored.
    QTest::keyClick(remark, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(rowsOf(personal(), QStringLiteral("SELECT COUNT(*) FROM WebURL")), QStringList{"4"});
}

void TestWebURLWindows::addressesOpenThroughTheDesktop()
{
    TfrmInfoWebURL *window = openWindow();
    auto *grid = child<TDBGrid>(window, "DBGrid_WebURL");
    // Rows 0 and 3 hold an address without a scheme and a mailto address.
    for (int row : {0, 3}) {
        const QModelIndex cell = grid->model()->index(row, 1);
        grid->setCurrentIndex(cell);
        emit grid->doubleClicked(cell);
    }
    // Any address the user keeps, through the desktop's own handler.
    QCOMPARE(m_opened, QList<QUrl>({QUrl(QStringLiteral("http://www.sina.com.cn")),
                                    QUrl(QStringLiteral("mailto:someone@163.com"))}));

    // The entry dialog opens the typed address on a double-click.
    TfrmInfoWebURLProperty dialog(m_module->ADOConnection_Personal, &m_module->ADOQuery_WebURLType);
    dialog.loadNew();
    dialog.show();
    auto *address = child<QLineEdit>(&dialog, "edtAddress");
    address->setText(QStringLiteral(" https://www.example.cn/path?q=1 "));
    // The double-click opens the typed text with its surrounding spaces removed.
    QTest::mouseDClick(address, Qt::LeftButton);
    QCOMPARE(m_opened.size(), 3);
    QCOMPARE(m_opened.last(), QUrl(QStringLiteral("https://www.example.cn/path?q=1")));
}

void TestWebURLWindows::importFromARunningFirefox()
{
    // MakeFirefoxProfile builds a profile under this home. Unlike the damaged-profile test,
    // ReleaseFirefox is not called before the import; cleanup calls it.
    QTemporaryDir home;
    QVERIFY(BrowserFixtures::MakeFirefoxProfile(home.path()));
    TfrmInfoWebURL *window = openWindow();
    window->setFavoritesHome(home.path());
    // Favourites come from the profile, so the HTML chooser should not be asked; a warning marks
    // it if it is.
    window->setHtmlFileChooser([] {
        qWarning("no file dialog while a browser has favourites");
        return QString();
    });
    whenModal([](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("选择网址类型"));
        // "确定" without a category keeps the dialog.
        child<QPushButton>(dialog, "btnOK")->click();
        QVERIFY(dialog->isVisible());
        chooseType(dialog, QStringLiteral("工具"));
        child<QPushButton>(dialog, "btnOK")->click();
    });
    child<QToolButton>(window, "ToolButton1")->click();
    // The import runs past the click, so the test waits until the window stops importing.
    QTRY_VERIFY(!window->isImporting());
    QCOMPARE(takeMessages(), QStringList{"请选择网址分类！"});
    // Every imported entry gets the chosen category 7 and a NULL remark, with IDs after the seeded
    // 4.
    QCOMPARE(rowsOf(personal(),
                    QStringLiteral("SELECT WebURLName, WebURLAddress, WebURLRemark, WebURLType "
                                   "FROM WebURL WHERE WebURLID > 4 ORDER BY WebURLID")),
             QStringList({"百度|https://www.baidu.com/|<null>|7",
                          "Example Domain|https://example.org/|<null>|7",
                          "新浪|https://www.sina.com.cn/|<null>|7",
                          "公司内网|http://intranet.example/oa?a=1&b=2|<null>|7",
                          "销售邮箱|mailto:sales@example.com|<null>|7"}));
    // The five imported entries join the four already listed: 4 + 5 = 9.
    QCOMPARE(shownNames().size(), 9);
    // The wait window went with the import.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(top->objectName() != QLatin1String("frmWaitForFavoritesWebURL") ||
                !top->isVisible());
}

void TestWebURLWindows::importFromAnOldOrDamagedFirefox_data()
{
    // Undamaged rows use a Firefox 3.5 profile, and damaged rows use the current schema with a
    // folder cycle written into places.sqlite.
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("added");
    QTest::newRow("Firefox 3.5 profile: imported") << false << QStringList() << 5;
    QTest::newRow("folder cycle: refused, nothing stored")
        << true
        << QStringList{QStringLiteral("无法读取收藏夹文件“%1”。\n"
                                      "文件中书签文件夹的上下级关系已损坏。")}
        << 0;
}

void TestWebURLWindows::importFromAnOldOrDamagedFirefox()
{
    QFETCH(bool, damaged);
    QFETCH(QStringList, shown);
    QFETCH(int, added);
    QTemporaryDir home;
    QVERIFY(BrowserFixtures::MakeFirefoxProfile(
        home.path(), damaged ? BrowserFixtures::FirefoxSchema::Current
                             : BrowserFixtures::FirefoxSchema::Firefox35));
    // The profile is released before places.sqlite is opened and altered below.
    BrowserFixtures::ReleaseFirefox();
    const QString places =
        BrowserFixtures::FirefoxProfileFolder(home.path()) + QStringLiteral("/places.sqlite");
    if (damaged)
        QVERIFY(BrowserFixtures::RunOnPlaces(places, {BrowserFixtures::FolderCycleStatement}));
    TfrmInfoWebURL *window = openWindow();
    window->setFavoritesHome(home.path());
    whenModal([](QWidget *dialog) {
        chooseType(dialog, QStringLiteral("工具"));
        child<QPushButton>(dialog, "btnOK")->click();
    });
    window->ToolButton1Click();
    QTRY_VERIFY(!window->isImporting());
    // The expected message holds %1 for the places path, which is only known once the profile is
    // made.
    for (QString &text : shown)
        text = text.arg(places);
    QCOMPARE(takeMessages(), shown);
    QCOMPARE(rowsOf(personal(), QStringLiteral("SELECT COUNT(*) FROM WebURL WHERE WebURLID > 4")),
             QStringList{QString::number(added)});
}

// With no profile under the home, the import falls back to asking for an exported HTML file.
void TestWebURLWindows::importWithoutBrowsers_data()
{
    QTest::addColumn<bool>("chooseType");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("added");
    QTest::newRow("category dialog closed") << false << false << QStringList() << 0;
    QTest::newRow("no file chosen") << true << false << QStringList({"访问收藏夹主键错误！"}) << 0;
    QTest::newRow("an exported file") << true << true << QStringList() << 3;
}

void TestWebURLWindows::importWithoutBrowsers()
{
    QFETCH(bool, chooseType);
    QFETCH(bool, chooseFile);
    QFETCH(QStringList, shown);
    QFETCH(int, added);
    QTemporaryDir home;
    const QString html = home.filePath(QStringLiteral("bookmarks.html"));
    QVERIFY(BrowserFixtures::MakeBookmarksHtml(html));
    TfrmInfoWebURL *window = openWindow();
    window->setFavoritesHome(home.path());
    int asked = 0;
    // Counts the requests, so the test can prove the file is only asked for after a category is
    // chosen.
    window->setHtmlFileChooser([&] {
        ++asked;
        return chooseFile ? html : QString();
    });
    whenModal([chooseType](QWidget *dialog) {
        if (!chooseType) {
            // Escape closes the category dialog, which ends the import before any file is asked
            // for.
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        ::chooseType(dialog, QStringLiteral("新闻"));
        child<QPushButton>(dialog, "btnOK")->click();
    });
    window->ToolButton1Click();
    QTRY_VERIFY(!window->isImporting());
    QCOMPARE(asked, chooseType ? 1 : 0);
    if (!shown.isEmpty())
        QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("提示信息"));
    QCOMPARE(takeMessages(), shown);
    QCOMPARE(rowsOf(personal(), QStringLiteral("SELECT COUNT(*) FROM WebURL WHERE WebURLID > 4")),
             QStringList{QString::number(added)});
}

// A bookmarks file that gives nothing until written (a pipe): the reading waits
// on a worker thread while the windows paint and the wait window shows its bar.
void TestWebURLWindows::windowsPaintWhileTheFilesAreRead()
{
    QTemporaryDir home;
    const QString pipe = home.filePath(QStringLiteral("bookmarks.html"));
    // A FIFO blocks a reader until something opens it for writing.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    // Whatever fails below, the worker is not left waiting on the pipe.
    const auto release = qScopeGuard([&pipe] {
        // A non-blocking write open fails when no reader is waiting, hence the check. When it
        // succeeds, closing it gives a blocked reader end-of-file.
        const int end = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (end >= 0)
            ::close(end);
    });
    const QString html = home.filePath(QStringLiteral("exported.html"));
    QVERIFY(BrowserFixtures::MakeBookmarksHtml(html));
    TfrmInfoWebURL *window = openWindow();
    window->setFavoritesHome(home.path());
    // The chooser returns the FIFO, so the worker blocks on reading it.
    window->setHtmlFileChooser([&] { return pipe; });
    whenModal([](QWidget *dialog) {
        ::chooseType(dialog, QStringLiteral("新闻"));
        child<QPushButton>(dialog, "btnOK")->click();
    });
    window->ToolButton1Click();
    // Still importing after the click returns, so the read runs off the UI thread.
    QVERIFY(window->isImporting());
    QWidget *wait = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("frmWaitForFavoritesWebURL") && top->isVisible())
            wait = top;
    }
    QVERIFY(wait);
    // The wait window paints while the worker waits on the pipe.
    PaintCounter painted(wait);
    // Forces a paint, which can only arrive while the event loop keeps running during the blocked
    // read.
    wait->update();
    QTRY_VERIFY(painted.count > 0);
    QVERIFY(window->isImporting());
    QVERIFY(child<QProgressBar>(wait, "prgRead")->isVisible());

    // Copying the exported file into the FIFO and closing it gives the worker the whole file
    // followed by end-of-file. The three stored entries match importWithoutBrowsers' own row.
    QFile source(html);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile writer(pipe);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write(source.readAll());
    writer.close();
    QTRY_VERIFY(!window->isImporting());
    QCOMPARE(takeMessages(), QStringList());
    QCOMPARE(rowsOf(personal(), QStringLiteral("SELECT COUNT(*) FROM WebURL WHERE WebURLID > 4")),
             QStringList{QStringLiteral("3")});
}

void TestWebURLWindows::personalListsStayOnTheOwnFile()
{
    // Nothing may be left running on a connection that the switch closes.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
    TfrmInfoWebURL *window = openWindow();
    child<QComboBox>(window, "ComboBox3")->setEditText(QStringLiteral("新闻"));
    // The search for 新闻 fills the list with the two seeded news entries before the switch.
    window->BitBtn2Click();
    // Another machine's data, with favourites of its own.
    const QString clientFile =
        m_fixture.installation().path() + QStringLiteral("client/Telmar.mdb");
    QVERIFY(QDir().mkpath(m_fixture.installation().path() + QStringLiteral("client")));
    // BackupDatabase writes a database file at the client path, which is then opened with the
    // SQLite driver under its own connection name.
    QVERIFY(BackupDatabase(clientFile));
    const QString client = QStringLiteral("client");
    const auto openClient = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), client);
        db.setDatabaseName(clientFile);
        return db.open();
    };
    const auto closeClient = [&] {
        QSqlDatabase::database(client).close();
        QSqlDatabase::removeDatabase(client);
    };
    QVERIFY(openClient());
    // A shared file is kept in the rollback journal.
    VERIFY_EXEC(QSqlDatabase::database(client), QStringLiteral("PRAGMA journal_mode = DELETE"));
    // The client keeps one category (20) and one entry (30), so any leak between the files would
    // show in either list.
    VERIFY_EXEC(QSqlDatabase::database(client), QStringLiteral("DELETE FROM WebURL"));
    VERIFY_EXEC(QSqlDatabase::database(client),
                QStringLiteral(
                    "INSERT INTO WebURLType (WebURLTypeID, WebURLType) VALUES (20, '客户分类')"));
    VERIFY_EXEC(
        QSqlDatabase::database(client),
        QStringLiteral("INSERT INTO WebURL (WebURLID, WebURLName, WebURLAddress, WebURLType) "
                       "VALUES (30, '客户的网址', 'https://client.example/', 20)"));
    // The client connection must be closed and removed before SwitchDataSource works on the same
    // file.
    closeClient();
    // Kept so the test can switch back to the own file at the end.
    const QString own = dmeDatabase->ConnectionString();
    const Result switched = SwitchDataSource(BuildConnectionString(clientFile, {}));
    QVERIFY2(switched.ok(), qPrintable(switched.error()));
    // The list found before the switch, from the own file.
    QCOMPARE(shownNames(), QStringList({"新浪", "网易新闻"}));

    // A window opened after the switch still reads the own file: four entries and a combo of three
    // own categories plus the all-categories item, without the client's category 20.
    window = openWindow();
    QCOMPARE(shownNames(), QStringList({"新浪", "网易新闻", "百度翻译", "网易邮箱"}));
    QCOMPARE(child<QComboBox>(window, "ComboBox3")->count(), 4);
    whenModal([](QWidget *dialog) {
        child<QLineEdit>(dialog, "edtName")->setText(QStringLiteral("自己的网址"));
        child<QLineEdit>(dialog, "edtAddress")->setText(QStringLiteral("https://own.example/"));
        chooseType(dialog, QStringLiteral("工具"));
        child<QPushButton>(dialog, "btnSaveAndClose")->click();
    });
    child<QToolButton>(window, "tbnNew")->click();
    QCOMPARE(shownNames().last(), QStringLiteral("自己的网址"));
    // The new entry takes ID 5 in the own personal file.
    QCOMPARE(rowsOf(personal(), QStringLiteral("SELECT WebURLName FROM WebURL WHERE WebURLID = 5")),
             QStringList{"自己的网址"});
    // A restore closes every connection: the list lets go of its rows.
    CloseProcessConnections();
    QVERIFY(!window->rows()->isOpen());
    // The window goes before switching back, so no rows hold the connection that the switch
    // replaces.
    m_window.reset();
    QVERIFY(SwitchDataSource(own));
    QVERIFY(openClient());
    // The client file still holds only its own entry, so the entry saved during the switch never
    // reached it.
    QCOMPARE(
        rowsOf(QSqlDatabase::database(client), QStringLiteral("SELECT WebURLName FROM WebURL")),
        QStringList{"客户的网址"});
    closeClient();
}

QTEST_MAIN(TestWebURLWindows)
#include "tst_weburlwindows.moc"
