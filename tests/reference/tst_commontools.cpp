/*
 * Drives the common-tools window, its tool dialog and its category editor, and checks both the
 * tools table and what a double-click starts. init begins a fresh installation, creates the
 * module, sends every file: URL handed to QDesktopServices to a DocumentOpener, and adds the
 * categories 2 办公 and 4 网络. cleanup removes that handler, deletes the global window, and tears
 * down the module and then the fixture. Tool rows refer to a category by its ID, and started
 * programs are detected through a marker file that their script writes.
 */
#include "reference/CommonToolsData.h"
#include "reference/InfoCommonTools.h"
#include "reference/InfoCommonToolsProperty.h"

#include "common/DataGrid.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"
#include "data/ResourceData.h"
#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/StartedPrograms.h"
#include "support/TestFixture.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

namespace {

// Returns false only when the file cannot be opened; the owner's execute bit is added after
// closing when asked for.
bool writeFile(const QString &path, const QByteArray &bytes, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return true;
}

} // namespace

// Receives the documents the desktop is asked to open.
class DocumentOpener : public QObject
{
    Q_OBJECT
public:
    // The URLs, in the order they were asked to open.
    QList<QUrl> opened;
public slots:
    // setUrlHandler calls this by the name "open", so it must stay a slot that takes a QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

class TestCommonTools : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAndCommand();
    void startByDoubleClick_data();
    void startByDoubleClick();
    void saveChecksAndBlankRemark();
    void categoriesEditedWithoutChoice();
    void searchAndDelete();

private:
    QSqlDatabase db() { return m_module->ADOConnection_Personal.database(); }

    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
    DocumentOpener m_documents;
};

void TestCommonTools::init()
{
    MessageBox::clearShown();
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    m_documents.opened.clear();
    // Documents are recorded here instead of reaching the desktop, so the test can see them and
    // nothing actually opens.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_documents, "open");
    // The IDs are fixed because tool rows and the saved record below name their category by
    // number.
    VERIFY_EXEC(db(),
                QStringLiteral("INSERT INTO CommonToolsType (CommonToolsTypeID, CommonToolsType) "
                               "VALUES (2, '办公'), (4, '网络')"));
}

void TestCommonTools::cleanup()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    delete frmInfoCommonTools;
    m_module.reset();
    m_fixture.end();
}

void TestCommonTools::windowAndCommand()
{
    RegisterCommonToolsCommands();
    QVERIFY(MainCommands::run(Commands::CommonTools));
    QVERIFY(frmInfoCommonTools);
    TfrmInfoCommonTools *window = frmInfoCommonTools;
    QCOMPARE(window->windowTitle(), QStringLiteral("常用工具软件"));
    // A second run of the command reuses the same window instead of opening another.
    QVERIFY(MainCommands::run(Commands::CommonTools));
    QCOMPARE(frmInfoCommonTools, window);
    auto *grid = child<TDBGrid>(window, "DBGrid_CommonTools");
    QStringList titles;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (!grid->isColumnHidden(column))
            titles.append(grid->title(column));
    }
    QCOMPARE(titles, QStringList({"工具类型", "工具名称", "工具路径", "说明"}));
}

void TestCommonTools::startByDoubleClick_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("executable: started in its own folder") << "executable";
    QTest::newRow("desktop launcher: through gio launch") << "desktop";
    QTest::newRow("document: the desktop's program") << "document";
    QTest::newRow("missing file: nothing, no message") << "missing";
}

void TestCommonTools::startByDoubleClick()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A tool folder with a blank and a quote in its name, which no shell may split.
    const QString tools = folder.filePath(QStringLiteral("my tools 'x'"));
    QVERIFY(QDir().mkpath(tools));
    const QString marker = folder.filePath(QStringLiteral("started"));
    const QString script = tools + QStringLiteral("/tool.sh");
    // The script writes its working folder to a file beside itself, then moves that file onto the
    // marker. The marker therefore appears only once its text is complete, and it shows where the
    // tool was started.
    QVERIFY(writeFile(
        script, "#!/bin/sh\npwd > \"$0.started\"\nmv \"$0.started\" \"" + marker.toUtf8() + "\"\n",
        true));
    // For the executable kind the script itself is the path; the other kinds replace it with a
    // launcher, a text document or a file that does not exist.
    QString path = script;
    if (kind == QLatin1String("desktop")) {
        path = tools + QStringLiteral("/tool.desktop");
        // The launcher's Exec quotes the script path and Path names the tools folder, which the
        // marker must then show.
        QVERIFY(writeFile(path,
                          "[Desktop Entry]\nType=Application\nName=Tool\nExec=\"" +
                              script.toUtf8() + "\"\nPath=" + tools.toUtf8() + "\n",
                          false));
    } else if (kind == QLatin1String("document")) {
        path = tools + QStringLiteral("/notes.txt");
        QVERIFY(writeFile(path, "notes\n", false));
    } else if (kind == QLatin1String("missing")) {
        path = tools + QStringLiteral("/gone");
    }
    // The tool beside the row: a double-click that starts the wrong row runs it.
    QVERIFY(InsertCommonTool(db(), {QStringLiteral("另一工具"), script, {}, 2}));
    QVERIFY(InsertCommonTool(db(), {QStringLiteral("工具"), path, {}, 2}));

    TfrmInfoCommonTools window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grid = child<TDBGrid>(&window, "DBGrid_CommonTools");
    // Row 1 is the second tool, and column 1 holds its name.
    const QModelIndex row = grid->model()->index(1, 1);
    QCOMPARE(row.data().toString(), QStringLiteral("工具"));
    StartedPrograms started;
    // Through the window, as the user's double-click comes: its press picks the row.
    const QPoint where = grid->viewport()->mapTo(&window, grid->visualRect(row).center());
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, where);

    if (kind == QLatin1String("executable") || kind == QLatin1String("desktop")) {
        started.giveBack();
        // The tool may start after the click returns, so the marker is polled for up to ten
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        QFile startedTool(marker);
        QVERIFY(startedTool.open(QIODevice::ReadOnly));
        // The script's pwd must be the tools folder, with the blank and the quotes of its name
        // intact.
        QCOMPARE(QString::fromUtf8(startedTool.readAll()).trimmed(), tools);
    } else {
        // Only the tool writes the marker, some time after it was started: whatever
        // the double-click started has ended before the marker is looked for.
        QVERIFY(started.waitForEnded());
        QVERIFY(!QFile::exists(marker));
    }
    // Only the document reaches the desktop, as one file URL; the executable, the launcher and the
    // missing file pass nothing.
    QCOMPARE(m_documents.opened, kind == QLatin1String("document")
                                     ? QList<QUrl>{QUrl::fromLocalFile(path)}
                                     : QList<QUrl>());
    QVERIFY(takeMessages().isEmpty());
}

void TestCommonTools::saveChecksAndBlankRemark()
{
    TfrmInfoCommonToolsProperty dialog(m_module->ADOConnection_Personal,
                                       &m_module->ADOQuery_CommonToolsType);
    dialog.loadNew();
    auto *file = child<QLineEdit>(&dialog, "edtFilePath");
    // The path field is read-only, so it is set only through btnBrowseClick and the chooser given
    // to the dialog.
    QVERIFY(file->isReadOnly());
    QVERIFY(!dialog.SaveCommonTool());
    child<QLineEdit>(&dialog, "edtName")->setText(QStringLiteral("记事本"));
    QVERIFY(!dialog.SaveCommonTool());
    // The file comes only from the browse button; cancelling leaves it.
    dialog.setFileChooser([] { return QStringLiteral("/usr/bin/true"); });
    dialog.btnBrowseClick();
    // A chooser returning an empty string acts as a cancelled browse and leaves /usr/bin/true in
    // place.
    dialog.setFileChooser([] { return QString(); });
    dialog.btnBrowseClick();
    QCOMPARE(file->text(), QStringLiteral("/usr/bin/true"));
    QVERIFY(!dialog.SaveCommonTool());
    // There is one message per refused save, in the order the fields were missing: name, tool,
    // category.
    QCOMPARE(takeMessages(), QStringList({"请填写名称！", "请选择工具！", "请选择分类！"}));
    auto *types = child<QComboBox>(&dialog, "cbxType");
    types->setCurrentIndex(types->findText(QStringLiteral("办公")));
    QVERIFY(dialog.SaveCommonTool());
    // The category is stored as its ID, 2, and the untouched remark as a single blank.
    QCOMPARE(rowsOf(db(),
                    QStringLiteral("SELECT CommonToolsName || '|' || CommonToolsFilePath || '|' || "
                                   "CommonToolsType || '|' || CommonToolsRemark FROM CommonTools")),
             QStringList{"记事本|/usr/bin/true|2| "});
}

void TestCommonTools::categoriesEditedWithoutChoice()
{
    TfrmInfoCommonTools window;
    window.show();
    auto *windowTypes = child<QComboBox>(&window, "ComboBox3");
    const int shownTypes = windowTypes->count();
    // The outer callback answers the tool dialog; the inner one, queued before btnEditType is
    // clicked, answers the category editor that opens over it.
    whenModal([](QWidget *dialog) {
        auto *types = child<QComboBox>(dialog, "cbxType");
        types->setCurrentIndex(types->findText(QStringLiteral("网络")));
        whenModal([](QWidget *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("工具分类"));
            child<QLineEdit>(editor, "edtName")->setText(QStringLiteral("图形"));
            child<QPushButton>(editor, "btnSaveAndClose")->click();
        });
        child<QPushButton>(dialog, "btnEditType")->click();
        // Refilled, nothing chosen.
        QVERIFY(types->findText(QStringLiteral("图形")) >= 0);
        // After the editor closes, the dialog's list is reloaded and the earlier choice 网络 is
        // lost, leaving no current item.
        QCOMPARE(types->currentIndex(), -1);
        child<QPushButton>(dialog, "btnClose")->click();
    });
    child<QToolButton>(&window, "tbnNew")->click();
    // The window's category combo is not refilled.
    QCOMPARE(windowTypes->count(), shownTypes);
}

void TestCommonTools::searchAndDelete()
{
    // 计算器 goes into category 2, 办公, and 浏览器 into 4, 网络.
    QVERIFY(InsertCommonTool(db(), {QStringLiteral("计算器"), QStringLiteral("/usr/bin/xcalc"),
                                    QStringLiteral("算账"), 2}));
    QVERIFY(InsertCommonTool(
        db(), {QStringLiteral("浏览器"), QStringLiteral("/usr/bin/firefox"), {}, 4}));
    TfrmInfoCommonTools window;
    window.show();
    child<QComboBox>(&window, "ComboBox3")->setEditText(QStringLiteral("办公"));
    // The blanks around 算 are dropped for the search, so with 办公 typed, only 计算器 is found.
    child<QLineEdit>(&window, "LabeledEdit2")->setText(QStringLiteral(" 算 "));
    window.BitBtn2Click();
    QCOMPARE(window.rows()->rowCount(), 1);
    // 游戏 is not a category, and 网络 with 算 still set matches no tool, so each of these two searches
    // shows its own message.
    child<QComboBox>(&window, "ComboBox3")->setEditText(QStringLiteral("游戏"));
    window.BitBtn2Click();
    child<QComboBox>(&window, "ComboBox3")->setEditText(QStringLiteral("网络"));
    window.BitBtn2Click();
    QCOMPARE(takeMessages(),
             QStringList({"您填写的工具分类不存在，请重新确认！", "没有找到符合条件的记录"}));
    // --全部-- with an empty name lifts both filters and shows both tools.
    child<QComboBox>(&window, "ComboBox3")->setEditText(QStringLiteral("--全部--"));
    child<QLineEdit>(&window, "LabeledEdit2")->clear();
    window.BitBtn2Click();
    QCOMPARE(window.rows()->rowCount(), 2);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // The delete takes the current row, here 计算器, names it in the question, and after Yes leaves
    // only 浏览器.
    window.DeleteClick();
    QCOMPARE(takeMessages(), QStringList{"您确定要删除工具:计算器吗？"});
    QCOMPARE(rowsOf(db(), QStringLiteral("SELECT CommonToolsName FROM CommonTools")),
             QStringList{"浏览器"});
}

QTEST_MAIN(TestCommonTools)
#include "tst_commontools.moc"
