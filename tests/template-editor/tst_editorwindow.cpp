/*
 * Drives the template editor's main window, frmMain, through its real widgets and actions. It
 * covers the tree of types, folders and templates, and opening, saving, importing and exporting
 * texts. It also covers the questions on unsaved or unwritable text, renaming in place, the menus,
 * tool bar and shortcuts, find and replace, and creating, editing and deleting folders and
 * templates. Each test begins a fixture without the main data module, pins the clock and creates
 * the editor. It then fills ActionTClass and Vastrel with a fixed set of rows, writes one template
 * file, refreshes and shows the window; cleanup destroys the editor before ending the fixture.
 * Message boxes stay headless unless a test turns that off, so answers are queued with
 * setNextAnswer and checked afterwards through MessageBox::shown() and messages().
 */
#include "support/HelpPages.h"
#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"
#include "template-editor/EditorDatabase.h"
#include "template-editor/EditorMain.h"
#include "template-editor/EditorStartup.h"
#include "template-editor/FindReplaceDialog.h"
#include "template-editor/TemplateProperty.h"
#include "template-editor/TemplateTree.h"

#include "common/MessageBox.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>

using namespace Vastrel;

namespace {

// Gives the texts of a node's direct children in order. A null parent gives an empty list, so a
// missing node fails a comparison instead of crashing.
QStringList texts(QTreeWidgetItem *parent)
{
    QStringList list;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        list.append(parent->child(i)->text(0));
    return list;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A missing file reads as "<missing>", which differs from the empty bytes of an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestEditorWindow : public QObject
{
    Q_OBJECT

private:
    // Widgets are looked up by object name on each call, so they follow an editor that a test
    // destroys and creates again.
    QTreeWidget *tree() const { return frmMain->findChild<QTreeWidget *>("TreeView1"); }
    QPlainTextEdit *editor() const { return frmMain->findChild<QPlainTextEdit *>("RichEdit1"); }
    QAction *action(const char *name) const { return frmMain->findChild<QAction *>(name); }
    QString templateFile(const char *name) const { return ProgramFolder::file("Template/") + name; }
    QSqlDatabase database() const { return Vastrel::dmeDatabase->ADOConnection1(); }
    QString value(const QString &statement)
    {
        QSqlQuery query(database());
        return query.exec(statement) && query.next() ? query.value(0).toString()
                                                     : QString("<none>");
    }
    // The tree takes the focus first because the enabled commands depend on where the focus is.
    // UpdateActions then brings them in line with the new selection before the caller checks them.
    void selectInTree(QTreeWidgetItem *item)
    {
        tree()->setFocus();
        tree()->setCurrentItem(item);
        frmMain->UpdateActions();
    }
    void openTemplate(int id)
    {
        // Opening acts on the tree's selection, so the node found by ID is selected first.
        selectInTree(FindTemplateNode(id, tree()));
        frmMain->OpenSelected();
    }
    void rename(QTreeWidgetItem *item, const QString &name)
    {
        selectInTree(item);
        // Renaming puts a line edit inside the tree's viewport; the new name is typed there and
        // committed with Return.
        frmMain->RenameSelected();
        auto *edit = tree()->viewport()->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
        // Two passes of the event loop let the work queued by the commit, and the work that queues
        // in turn, run before the caller checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        // NoData leaves the main module closed; CreateEditor opens the editor's own database.
        QVERIFY(m_fixture.begin(TestFixture::NoData));
        // Cleared so that each test counts only its own boxes.
        MessageBox::clearShown();
        // The fixed time also names new folders and template files in the tests below, such as
        // 20260301093000.
        Clock::setFixedNow(DateTimeText::parse(QStringLiteral("2026-03-01 09:30:00")));
        CreateEditor();
        QVERIFY(Vastrel::dmeDatabase->connected());
        // Folders: two e-mail folders out of name order, one of each other type, one of
        // type 5; templates: one in a folder, an orphan, one in the type-5 folder.
        VERIFY_EXEC(
            database(),
            "INSERT INTO ActionTClass(ID, Name, Type) VALUES(1, '信函', 0), (2, '广告', 0), "
            "(3, '通知', 1), (4, '隐藏', 5), (5, '传真甲', 2)");
        // Paths are absolute, under the installation's Template folder. Only welcome gets a file,
        // so template 4's file is missing.
        const QString folder = ProgramFolder::file("Template/");
        VERIFY_EXEC(database(),
                    QString("INSERT INTO Vastrel(ID, Name, ClassID, Path, Remark) VALUES"
                            "(1, '欢迎', 2, '%1welcome', '备注'), (2, '孤儿', 99, '%1orphan', ''), "
                            "(3, '隐藏模板', 4, '%1hidden', ''), (4, '短信', 3, '%1sms', '')")
                        .arg(folder));
        // Written in GBK with a CR LF ending, the form the editor reads and writes.
        QVERIFY(GbkText::writeFile(folder + "welcome", "尊敬的<%客户名称%>：\r\n"));
        // Refresh rebuilds the tree from the rows just inserted.
        frmMain->Refresh();
        frmMain->show();
        // Tests that send keys and clicks need the window active first.
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
    }
    void cleanup()
    {
        DestroyEditor();
        m_fixture.end();
    }

    void startsWithoutDatabase()
    {
        // The editor from init is destroyed so that a new one starts after the database file is
        // gone.
        DestroyEditor();
        MessageBox::clearShown();
        QVERIFY(QFile::remove(ProgramFolder::file("Database/Ulvex.mdb")));
        CreateEditor();
        // Exactly one box comes, a critical one with the window caption, naming the missing file.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Critical);
        QCOMPARE(MessageBox::shown().first().caption, QString("模板管理器 1.27"));
        QVERIFY(MessageBox::shown().first().text.contains("Ulvex.mdb"));
        QVERIFY(!Vastrel::dmeDatabase->connected());
        // Without a database the three type nodes are still built, each with no folders.
        QCOMPARE(texts(tree()->topLevelItem(0)),
                 (QStringList{"邮件模板", "短消息模板", "传真模板"}));
        QVERIFY(texts(TypeNode(tree(), 0)).isEmpty());
        // With no template open, the title says so.
        QCOMPARE(frmMain->windowTitle(), QString("模板管理器 1.27 -- [ 没有打开任何模板 ]"));
    }

    void tree_()
    {
        QTreeWidgetItem *root = tree()->topLevelItem(0);
        // A single root holds the three type nodes.
        QCOMPARE(root->text(0), QString("所有模板"));
        QCOMPARE(texts(root), (QStringList{"邮件模板", "短消息模板", "传真模板"}));
        // The two e-mail folders appear as 1 then 2, the order of their IDs.
        QCOMPARE(texts(TypeNode(tree(), 0)), (QStringList{"信函", "广告"}));
        QCOMPARE(texts(TypeNode(tree(), 1)), QStringList{"通知"});
        QCOMPARE(texts(TypeNode(tree(), 2)), QStringList{"传真甲"});
        QCOMPARE(texts(FindClassNode(2, tree())), QStringList{"欢迎"});
        // The Vastrel row has no type of its own, so the record's Type of 1 is that of folder 3.
        QCOMPARE(NodeOf(FindTemplateNode(4, tree()))->Record.Type, 1);
        // The type-5 folder, its template and the template without a folder are left out.
        QVERIFY(!FindClassNode(4, tree()));
        QVERIFY(!FindTemplateNode(2, tree()));
        QVERIFY(!FindTemplateNode(3, tree()));
        // Only the root and the e-mail type start expanded.
        QVERIFY(root->isExpanded() && TypeNode(tree(), 0)->isExpanded());
        QVERIFY(!TypeNode(tree(), 1)->isExpanded());
        // No template is open yet, so the editor is disabled.
        QVERIFY(!editor()->isEnabled());
    }

    void placeTemplateNode_data()
    {
        QTest::addColumn<int>("classID");
        QTest::addColumn<QString>("folderName"); // the folder the node ends in
        QTest::addColumn<bool>("sameNode");
        // Each row gives a new folder for template 1, the folder it should end in, and whether its
        // node must stay the same object.
        QTest::newRow("same folder") << 2 << "广告" << true;
        QTest::newRow("moved") << 1 << "信函" << false;
        QTest::newRow("new folder") << 6 << "新分类" << false;
    }
    void placeTemplateNode()
    {
        QFETCH(int, classID);
        QFETCH(QString, folderName);
        QFETCH(bool, sameNode);
        // Folder 6 is in the database but not yet in the tree, so placing a template there must
        // also make its folder node.
        VERIFY_EXEC(database(), "INSERT INTO ActionTClass(ID, Name, Type) VALUES(6, '新分类', 0)");
        QTreeWidgetItem *before = FindTemplateNode(1, tree());
        // A copy of the node's record, changed in name and folder before being placed.
        Vastrel::TVastrel record = NodeOf(before)->Record;
        record.Name = "改名";
        record.ClassID = classID;
        QTreeWidgetItem *placed = PlaceTemplateNode(record, tree());
        // Whatever node results is the one FindTemplateNode now finds for ID 1.
        QCOMPARE(placed, FindTemplateNode(1, tree()));
        if (sameNode) // a node made anew may take the freed one's address
            QCOMPARE(placed, before);
        QCOMPARE(placed->text(0), QString("改名"));
        QCOMPARE(placed->parent()->text(0), folderName);
        // Every target folder is of the e-mail type.
        QCOMPARE(placed->parent()->parent(), TypeNode(tree(), 0));
        QCOMPARE(NodeOf(placed)->Record.ClassID, classID);
        // After a move, the old folder 2 has no templates left.
        if (classID != 2)
            QVERIFY(texts(FindClassNode(2, tree())).isEmpty());
    }

    void insertMenus()
    {
        // Template.ini fills the insert menus. Each line's value is the caption, and its key is
        // what gets inserted.
        QVERIFY(GbkText::writeFile(ProgramFolder::file("Template.ini"),
                                   "[Customer]\r\n客户名称=名称\r\n客户电话=电话\r\n[DateTime]\r\n"
                                   "yyyy-mm-dd=日期\r\nhh:nn=时间\r\nyyyy年m月d日=中文日期\r\n"));
        // Refresh is needed for the new INI to reach the menus.
        frmMain->Refresh();
        openTemplate(1);
        // Cleared so that each insertion can be compared on its own.
        editor()->clear();
        const auto items = [this](const char *menu) {
            QStringList list;
            for (QAction *item : frmMain->findChild<QMenu *>(menu)->actions())
                list.append(item->text());
            return list;
        };
        QCOMPARE(items("mnuInsertCustomer"), (QStringList{"名称", "电话"}));
        QCOMPARE(items("pmnCustomer"), (QStringList{"名称", "电话"}));
        // Template.ini has no CorrMan section, so both contact menus are empty.
        QVERIFY(items("mnuInsertCorrMan").isEmpty() && items("pmnCorrMan").isEmpty());
        QCOMPARE(items("pmnNow"), (QStringList{"日期", "时间", "中文日期"}));
        // With a template open and the editor focused, the insert menu is enabled.
        QVERIFY(frmMain->findChild<QMenu *>("mnuInsertCustomer")->isEnabled());

        frmMain->findChild<QMenu *>("mnuInsertCustomer")->actions().at(0)->trigger();
        QCOMPARE(editor()->toPlainText(), QString("<%客户名称%>"));
        editor()->clear();
        // The third date-time entry inserts its format with the literal characters quoted.
        frmMain->findChild<QMenu *>("mnuInsertDateTime")->actions().at(2)->trigger();
        QCOMPARE(editor()->toPlainText(), QString("<%yyyy\"年\"m\"月\"d\"日\"%>"));
        editor()->clear();
        // The second current-time entry applies hh:nn to the fixed clock and inserts 09:30 as
        // plain text.
        frmMain->findChild<QMenu *>("pmnNow")->actions().at(1)->trigger();
        QCOMPARE(editor()->toPlainText(), QString("09:30"));
        // The selection collapses to the caret: nothing selected is replaced.
        editor()->setPlainText("abc");
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        editor()->setTextCursor(cursor);
        // Trace: "ab" is selected with the caret at 2, and the second customer entry inserts
        // <%客户电话%> at the caret, giving "ab<%客户电话%>c".
        frmMain->findChild<QMenu *>("pmnCustomer")->actions().at(1)->trigger();
        QCOMPARE(editor()->toPlainText(), QString("ab<%客户电话%>c"));
    }

    void helpPageNamesItsMenus()
    {
        // The guide's page on Vastrel names Vastrel's own commands; the help command
        // opens the same guide.
        const QString folder = TestInstallation::stageDir() + "Help";
        // The top-level menu captions, with their mnemonics removed, are the roots a help path may
        // start from.
        const QList<QAction *> menus = frmMain->menuBar()->actions();
        QStringList roots;
        for (const QAction *menu : menus)
            roots << HelpPages::plainCaption(menu->text());
        int checked = 0;
        for (const HelpPages::NamedCommand &command : HelpPages::namedCommands(folder)) {
            // Only paths on vastrel.html that start at one of this window's menus are checked.
            if (command.page != "vastrel.html" || !roots.contains(command.path.first()))
                continue;
            const QString missing = HelpPages::missingStep(menus, command.path);
            // An empty result from missingStep passes. Otherwise the failure shows the whole path
            // and what missingStep returned.
            QVERIFY2(missing.isEmpty(),
                     qPrintable(command.path.join(" → ") + " (" + missing + ")"));
            ++checked;
        }
        // At least 15 paths must have been checked, so a page that names few or no commands cannot
        // pass.
        QVERIFY(checked >= 15);
        // The guide's index links to the page that was checked.
        QVERIFY(HelpPages::pageText(folder + "/index.html").contains("href=\"vastrel.html\""));
    }

    void saveLoadRoundTrip()
    {
        openTemplate(1);
        // The file's CR LF ending does not appear in the editor.
        QCOMPARE(editor()->toPlainText(), QString("尊敬的<%客户名称%>："));
        // Loading the file does not mark the text modified.
        QVERIFY(!editor()->document()->isModified());
        QCOMPARE(frmMain->windowTitle(), QString("模板管理器 1.27 -- [ 邮件模板：欢迎 ]"));
        QCOMPARE(frmMain->findChild<QLabel *>("pnlCaption")->text(), QString("邮件模板：欢迎"));
        editor()->setFocus();
        // The caret is at the start after opening, so the x lands before the text.
        QTest::keyClicks(editor(), "x");
        QVERIFY(editor()->document()->isModified());
        QVERIFY(action("actSave")->isEnabled());
        action("actSave")->trigger();
        QVERIFY(!editor()->document()->isModified());
        // Saved in GBK, with the final CR LF restored.
        QCOMPARE(fileBytes(templateFile("welcome")), GbkText::encode("x尊敬的<%客户名称%>：\r\n"));
        frmMain->Refresh();
        QVERIFY(MessageBox::shown().isEmpty());
        openTemplate(1);
        QCOMPARE(editor()->toPlainText(), QString("x尊敬的<%客户名称%>："));
        // Opening the template that is already open only reports it in a box.
        openTemplate(1);
        QCOMPARE(messages(), QStringList{"模板“欢迎”已经打开。"});
    }

    void missingFileThenSave()
    {
        // Template 4's file was never written, so opening it reports the loss.
        openTemplate(4);
        QCOMPARE(messages(), QStringList{"您需要打开的模板已经丢失，请重新设置！"});
        QVERIFY(editor()->isEnabled());
        QVERIFY(editor()->toPlainText().isEmpty());
        // The editor opens empty, enabled and marked modified, so the text can still be saved to
        // the template's path.
        QVERIFY(editor()->document()->isModified());
        QVERIFY(frmMain->SaveTemplateText(frmMain->OpenTemplate.Path));
        // Empty text writes zero bytes, with no line ending.
        QCOMPARE(fileBytes(templateFile("sms")), QByteArray());
    }

    void unsavedQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QByteArray>("file");
        const QByteArray old = GbkText::encode("尊敬的<%客户名称%>：\r\n");
        // Each row gives the answer to the box, whether close() goes through, and the file's bytes
        // afterwards.
        QTest::newRow("cancel keeps the window") << int(QMessageBox::Cancel) << false << old;
        QTest::newRow("no closes without saving") << int(QMessageBox::No) << true << old;
        QTest::newRow("yes saves, then closes")
            << int(QMessageBox::Yes) << true << GbkText::encode("新文字\r\n");
    }
    void unsavedQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QByteArray, file);
        openTemplate(1);
        editor()->selectAll();
        editor()->insertPlainText("新文字");
        // The queued answer goes to the next box, the question on unsaved changes.
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        // close() returns false when the close was refused, and the window stays visible.
        QCOMPARE(frmMain->close(), closed);
        QCOMPARE(frmMain->isVisible(), !closed);
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown().first().text.startsWith("模板“欢迎”已经被修改"));
        // The text stays in the editor whatever the answer; only Yes writes it.
        QCOMPARE(editor()->toPlainText(), QString("新文字"));
        QCOMPARE(fileBytes(templateFile("welcome")), file);
    }

    void editorCommandsWaitForATemplate_data()
    {
        QTest::addColumn<QString>("paste");
        QTest::newRow("tool bar's 粘贴") << "toolBar";
        QTest::newRow("Ctrl+V in the tree") << "tree";
        QTest::newRow("Ctrl+V at the editor") << "editor";
    }
    // With no template open the editor is disabled, and so are the commands that act
    // on it, in the menu, the pop-up and the tool bar alike, wherever the focus is.
    void editorCommandsWaitForATemplate()
    {
        QFETCH(QString, paste);
        const QStringList commands{"actUndo", "actCut", "actCopy", "actPaste", "actSelectAll"};
        const auto enabledCommands = [this, &commands] {
            QStringList enabled;
            for (const QString &name : commands) {
                if (action(qPrintable(name))->isEnabled())
                    enabled.append(name);
            }
            return enabled;
        };
        auto *pasteButton =
            frmMain->findChild<QToolBar *>("ToolBar1")->widgetForAction(action("actPaste"));
        // Something to paste, so a paste that ran would show up in the editor.
        QGuiApplication::clipboard()->setText("剪贴板的文字");
        // Selecting a template does not open it, so the editor commands stay off.
        selectInTree(FindTemplateNode(1, tree()));
        QCOMPARE(enabledCommands(), QStringList());
        QVERIFY(!pasteButton->isEnabled());
        // The paste comes from the button, or as Ctrl+V with the focus on the tree or on the
        // disabled editor; none of them may reach the editor.
        if (paste == "toolBar")
            QTest::mouseClick(pasteButton, Qt::LeftButton);
        else
            QTest::keySequence(paste == "tree" ? static_cast<QWidget *>(tree()) : editor(),
                               QKeySequence::Paste);
        QVERIFY(editor()->toPlainText().isEmpty());
        QVERIFY(!editor()->document()->isModified());

        openTemplate(1);
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(frmMain->OpenTemplate.ID, 1);
        QCOMPARE(editor()->toPlainText(), QString("尊敬的<%客户名称%>："));
        // Once a template is open, the five commands are enabled even with the focus in the tree.
        selectInTree(FindTemplateNode(1, tree()));
        QCOMPARE(enabledCommands(), commands);
        QVERIFY(pasteButton->isEnabled());
        // After Refresh no template is open, and they go off again.
        frmMain->Refresh();
        QCOMPARE(enabledCommands(), QStringList());
    }

    // A double click on a template opens it, after the question on unsaved changes,
    // and never names it in place, though its first click fell on the selected node;
    // a click on the selected node alone still does.
    void doubleClickOpensWithoutRenaming()
    {
        // A relative Path; the file written under Template/ for it is what opens below.
        VERIFY_EXEC(database(),
                    "INSERT INTO Vastrel(ID, Name, ClassID, Path) VALUES(5, '再见', 2, 'bye')");
        QVERIFY(GbkText::writeFile(templateFile("bye"), "再见\r\n"));
        frmMain->Refresh();
        openTemplate(1);
        // A change to template 1, so the double click asks about it before opening another.
        editor()->insertPlainText("改过");
        QTreeWidgetItem *node = FindTemplateNode(5, tree());
        node->parent()->setExpanded(true);
        // Template 5 is selected first, so the double click's first click falls on the selected
        // node, the case that would start an edit.
        selectInTree(node);
        // The click point is mapped into window coordinates because the events go to the window
        // handle.
        const QPoint at = tree()->viewport()->mapTo(frmMain, tree()->visualItemRect(node).center());
        // A real box is shown so that the event loop runs, with its timers, while the box waits.
        MessageBox::setHeadless(false);
        whenModal<QMessageBox>([](QMessageBox *box) {
            QVERIFY(box->text().startsWith("模板“欢迎”已经被修改"));
            // The time in which the first click's edit would start.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            // No discards template 1's change, and opening goes on.
            box->button(QMessageBox::No)->click();
        });
        QTest::mouseDClick(frmMain->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(frmMain->OpenTemplate.ID, 5);
        QCOMPARE(editor()->toPlainText(), QString("再见"));
        // No line edit was started in the tree.
        QVERIFY(!tree()->viewport()->findChild<QLineEdit *>());
        // The window manager gives the window back its focus; the next key goes there.
        frmMain->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmMain));
        // Were an edit open, these keys would change the name; both the node and the row must keep
        // 再见.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(node->text(0), QString("再见"));
        QCOMPARE(value("SELECT Name FROM Vastrel WHERE ID=5"), QString("再见"));

        // A single click on the selected node does start the edit, but only after the double-click
        // interval, so the check polls.
        QTest::mouseClick(frmMain->windowHandle(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(tree()->viewport()->findChild<QLineEdit *>());
    }

    void exportToFile()
    {
        openTemplate(1);
        editor()->setPlainText("尊敬的<%客户名称%>：\n您好！");
        const QString target = ProgramFolder::file("导出.txt");
        // The chooser replaces the file dialog. It gives the path when saving and an empty string,
        // as if cancelled, otherwise.
        frmMain->setFileChooser(
            [target](bool forSaving) { return forSaving ? target : QString(); });
        frmMain->ExportToFile();
        // Lines become CR LF in GBK, with a final line ending added.
        QCOMPARE(fileBytes(target), GbkText::encode("尊敬的<%客户名称%>：\r\n您好！\r\n"));
        editor()->clear();
        frmMain->setFileChooser([target](bool) { return target; });
        // The same chooser is used for opening, so the exported file is imported back.
        frmMain->ImportFromFile();
        // The import drops the final line ending again.
        QCOMPARE(editor()->toPlainText(), QString("尊敬的<%客户名称%>：\n您好！"));
        // One undo removes the whole imported text, so the import is a single edit step.
        editor()->undo();
        QVERIFY(editor()->toPlainText().isEmpty());
    }

    void unwritableCharactersAsked_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file"); // the words for the file in the question
        QTest::addColumn<int>("boxes");    // the question on unsaved changes comes first
        // Each row gives the command, the words for the file in the question, and the number of
        // boxes shown.
        QTest::newRow("保存") << "save"
                              << "模板文件" << 1;
        QTest::newRow("closing, Yes to saving") << "close"
                                                << "模板文件" << 2;
        QTest::newRow("opening another, Yes to saving") << "open"
                                                        << "模板文件" << 2;
        QTest::newRow("另存为 asks before its dialog") << "saveAs"
                                                       << "模板文件" << 1;
        QTest::newRow("导出到文件") << "export"
                                    << "文件" << 1;
    }
    // No to the question writes nothing and keeps the text, its modified flag and
    // the open template.
    void unwritableCharactersAsked()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(int, boxes);
        openTemplate(1);
        editor()->setFocus();
        editor()->selectAll();
        // 😀 and ő have no GBK form, while €, as the Yes test below shows, is written as a byte.
        editor()->insertPlainText(QStringLiteral("A😀B€őC"));
        const QString target = ProgramFolder::file("导出.txt");
        // Export gets a fixed path without a dialog.
        frmMain->setFileChooser([target](bool) { return target; });
        bool dialogShown = false;
        // The property dialog may come or not; dialogShown records it if it does, and it must not
        // come before the question.
        if (command == "saveAs") {
            whenModal<TfrmTemplateProperty>(
                [&](TfrmTemplateProperty *dialog) {
                    dialogShown = true;
                    dialog->findChild<QPushButton *>("btnOK")->click();
                },
                DialogComes::Maybe);
            frmMain->SaveAs();
        } else if (command == "export") {
            frmMain->ExportToFile();
        } else {
            // Yes to saving the changes; the question on the characters takes its default.
            MessageBox::setNextAnswer(command == "save" ? QMessageBox::No : QMessageBox::Yes);
            // For save there is no question on unsaved changes first, so the queued No goes to the
            // character question itself.
            if (command == "save")
                action("actSave")->trigger();
            else if (command == "close")
                QVERIFY(!frmMain->close());
            else
                openTemplate(4);
        }
        QCOMPARE(messages().size(), boxes);
        // The box lists only the characters without a GBK form, 😀 and ő, not €.
        QCOMPARE(messages().constLast(),
                 "以下字符无法保存在" + file + "中，将被替换为“?”：😀 ő。是否继续保存？");
        // The question offers Yes and No only.
        QCOMPARE(MessageBox::shown().constLast().buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(!dialogShown);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("A😀B€őC"));
        QVERIFY(editor()->document()->isModified());
        // The open template is still template 1.
        QCOMPARE(frmMain->OpenTemplate.ID, 1);
        QVERIFY(frmMain->isVisible());
        // Nothing was written: the template file, the row count of 4 and the missing export target
        // are all unchanged.
        QCOMPARE(fileBytes(templateFile("welcome")), GbkText::encode("尊敬的<%客户名称%>：\r\n"));
        QCOMPARE(value("SELECT COUNT(*) FROM Vastrel"), QString("4"));
        QVERIFY(!QFileInfo::exists(target));
    }

    void unwritableCharactersWrittenOnYes()
    {
        openTemplate(1);
        editor()->setPlainText(QStringLiteral("A😀B€őC"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        action("actSave")->trigger();
        // Trace: each character without a GBK form becomes '?', € becomes its GBK byte, and the CR
        // LF ending is added.
        QCOMPARE(fileBytes(templateFile("welcome")), QByteArray("A?B\x80?C\r\n"));
        QVERIFY(!editor()->document()->isModified());
        // One box, the character question, which took the queued Yes.
        QCOMPARE(MessageBox::shown().size(), 1);
        // 另存为 asks once, before its dialog, and writes the copy after it.
        MessageBox::clearShown();
        // "😀副本" is written as "?副本".
        editor()->setPlainText(QStringLiteral("😀副本"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        whenModal<TfrmTemplateProperty>([](TfrmTemplateProperty *dialog) {
            // The question was already shown when the dialog appeared.
            QCOMPARE(MessageBox::shown().size(), 1);
            dialog->findChild<QPushButton *>("btnOK")->click();
        });
        frmMain->SaveAs();
        // No second question comes after the dialog.
        QCOMPARE(MessageBox::shown().size(), 1);
        // The copy becomes template 5, and it is the one open.
        QCOMPARE(frmMain->OpenTemplate.ID, 5);
        // Its file is named from the fixed clock.
        QCOMPARE(fileBytes(templateFile("20260301093000")), GbkText::encode("?副本\r\n"));
    }

    // Qt's encoder alone would write nothing for it and ask nothing.
    void invisibleCharacterNamedByItsCode()
    {
        openTemplate(1);
        editor()->setPlainText(QStringLiteral("a\u200Bb"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        action("actSave")->trigger();
        // A zero-width space would show as nothing in the box, so it is named by its code.
        QCOMPARE(messages(), QStringList{"以下字符无法保存在模板文件中，将被替换为“?”：U+200B。"
                                         "是否继续保存？"});
        // It is written as '?' like any other character without a GBK form.
        QCOMPARE(fileBytes(templateFile("welcome")), QByteArray("a?b\r\n"));
        frmMain->Refresh();
        openTemplate(1);
        // The '?' is what the file holds, so it is what comes back on opening.
        QCOMPARE(editor()->toPlainText(), QString("a?b"));
    }

    void exportDialogNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("asked"); // whether to replace the file
        // Each row gives the name typed in the dialog, the file written, and whether replacing was
        // asked.
        QTest::newRow("a template file, no extension") << "welcome"
                                                       << "welcome" << true;
        QTest::newRow("a new name gets the extension") << "信件"
                                                       << "信件.txt" << false;
        QTest::newRow("a new name with its own") << "信件.text"
                                                 << "信件.text" << false;
    }
    void exportDialogNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, asked);
        openTemplate(1);
        editor()->setPlainText("导出的文字");
        const QString folder = ProgramFolder::file("Template/");
        bool replaceAsked = false;
        // The file dialog is driven in place. A file is chosen, a replace question is answered Yes
        // if one comes, and the dialog is then accepted.
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectFile(folder + typed);
            whenModal<QMessageBox>(
                [&](QMessageBox *box) {
                    replaceAsked = true;
                    box->button(QMessageBox::Yes)->click();
                },
                DialogComes::Maybe);
            static_cast<QDialog *>(dialog)->accept();
        });
        frmMain->ExportToFile();
        // Only the existing file welcome brings the replace question. A new name without an
        // extension gets .txt, and one with its own extension keeps it.
        QCOMPARE(replaceAsked, asked);
        QCOMPARE(fileBytes(folder + written), GbkText::encode("导出的文字\r\n"));
        // The existing file without an extension is not given one.
        QVERIFY(!QFileInfo::exists(folder + "welcome.txt"));
    }

    void updateActions_data()
    {
        QTest::addColumn<int>("node"); // 0 root, 1 type, 2 folder, 3 template
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("root") << 0 << QStringList{};
        QTest::newRow("type") << 1 << QStringList{"actNewClass"};
        QTest::newRow("folder") << 2
                                << QStringList{"actNewTemplate", "actRename", "actDelete",
                                               "actNewClass"};
        QTest::newRow("template") << 3
                                  << QStringList{"actNewClass", "actOpen", "actDelete",
                                                 "actTreeProperties", "actRename"};
    }
    void updateActions()
    {
        QFETCH(int, node);
        QFETCH(QStringList, enabled);
        // Indexed by the row's node number: the root, the e-mail type, folder 2 and template 1.
        QTreeWidgetItem *items[] = {tree()->topLevelItem(0), TypeNode(tree(), 0),
                                    FindClassNode(2, tree()), FindTemplateNode(1, tree())};
        selectInTree(items[node]);
        // The commands that depend on the selection; sorting both lists makes the comparison
        // ignore order.
        const QStringList commands{"actNewTemplate", "actNewClass",       "actOpen",   "actSave",
                                   "actSaveAs",      "actDelete",         "actImport", "actExport",
                                   "actProperties",  "actTreeProperties", "actRename", "actFind",
                                   "actFindNext",    "actReplace"};
        QStringList on;
        for (const QString &name : commands) {
            if (action(qPrintable(name))->isEnabled())
                on.append(name);
        }
        enabled.sort();
        on.sort();
        QCOMPARE(on, enabled);
        // The focus is in the tree, so the insert menu stays off whatever is selected.
        QVERIFY(!frmMain->findChild<QMenu *>("mnuInsertCustomer")->isEnabled());
    }

    void menusFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("inEditor");
        QTest::newRow("cursor in the editor") << true;
        QTest::newRow("template selected in the tree") << false;
    }
    // The menu bar taking the focus while Alt+F opens 文件 is not the editor or
    // the tree losing it.
    void menusFromTheKeyboard()
    {
        QFETCH(bool, inEditor);
        openTemplate(1);
        QWidget *focused = editor();
        if (!inEditor) {
            // Selecting in the tree moves the focus there while the template stays open.
            selectInTree(FindTemplateNode(1, tree()));
            focused = tree();
        }
        QVERIFY(focused->hasFocus());
        // Alt+F opens mnuFile.
        QTest::keyClick(focused, Qt::Key_F, Qt::AltModifier);
        auto *file = frmMain->findChild<QMenu *>("mnuFile");
        QVERIFY(file->isVisible());
        // The commands on the open text follow where the focus was before the menu opened, and
        // Open follows the tree.
        for (const char *name : {"actSave", "actSaveAs", "actImport", "actExport", "actProperties"})
            QVERIFY2(action(name)->isEnabled() == inEditor, name);
        QCOMPARE(action("actOpen")->isEnabled(), !inEditor);
        QCOMPARE(frmMain->findChild<QMenu *>("mnuInsertCustomer")->isEnabled(), inEditor);
        // Two Escapes: the first closes the menu, the second leaves the menu bar.
        QTest::keyClick(file, Qt::Key_Escape);
        QTest::keyClick(frmMain->menuBar(), Qt::Key_Escape);
        QVERIFY(!file->isVisible());
        // The focus returns to the widget that had it, and the enabled commands stay as they were.
        QVERIFY(focused->hasFocus());
        QCOMPARE(action("actSave")->isEnabled(), inEditor);
    }

    // Every command of the menus, once, with its caption and shortcut.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        const QKeySequence none;
        // Builds a Ctrl shortcut from a key.
        const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };
        QTest::newRow("actNewTemplate") << "模板(&T)..." << none;
        QTest::newRow("actNewClass") << "分类(&C)..." << none;
        QTest::newRow("actOpen") << "打开(&O)" << ctrl(Qt::Key_O);
        QTest::newRow("actSave") << "保存(&S)" << ctrl(Qt::Key_S);
        QTest::newRow("actSaveAs") << "另存为(&A)..." << none;
        QTest::newRow("actDelete") << "删除(&D)" << none;
        QTest::newRow("actImport") << "从文件导入(&I)..." << none;
        QTest::newRow("actExport") << "导出到文件(&E)..." << none;
        QTest::newRow("actRefresh") << "刷新(&R)" << QKeySequence(Qt::Key_F5);
        QTest::newRow("actProperties") << "属性(&P)..." << none;
        QTest::newRow("actClose") << "关闭(&X)" << none;
        QTest::newRow("actUndo") << "撤消(&D)" << ctrl(Qt::Key_Z);
        QTest::newRow("actCut") << "剪切(&U)" << ctrl(Qt::Key_X);
        QTest::newRow("actCopy") << "复制(&C)" << ctrl(Qt::Key_C);
        QTest::newRow("actPaste") << "粘贴(&P)" << ctrl(Qt::Key_V);
        QTest::newRow("actFind") << "查找(&F)..." << ctrl(Qt::Key_F);
        QTest::newRow("actFindNext") << "查找下一个(&N)" << QKeySequence(Qt::Key_F3);
        QTest::newRow("actReplace") << "替换(&R)..." << ctrl(Qt::Key_R);
        QTest::newRow("actSelectAll") << "全部选定(&A)" << ctrl(Qt::Key_A);
        QTest::newRow("actViewToolBar") << "工具栏(&T)" << none;
        QTest::newRow("actViewStatusBar") << "状态栏(&S)" << none;
        QTest::newRow("actViewManager") << "管理栏(&M)" << none;
        QTest::newRow("actHelp") << "在线帮助(&H)..." << QKeySequence(Qt::Key_F1);
        QTest::newRow("actSupport") << "技术支持(&S)..." << none;
        QTest::newRow("actAbout") << "关于(&A)..." << none;
        QTest::newRow("actRename") << "重命名(&M)" << none;
        QTest::newRow("actTreeProperties") << "属性(&R)" << none;
        QTest::newRow("actEditorProperties") << "属性(&R)" << none;
        QTest::newRow("mnuNewItem") << "新建(&N)" << none;
        QTest::newRow("mnuInsertCustomerItem") << "客户(&U)" << none;
        QTest::newRow("mnuInsertCorrManItem") << "联系人(&C)" << none;
        QTest::newRow("mnuInsertDateTimeItem") << "日期/时间" << none;
        QTest::newRow("mnuInsertNowItem") << "当前日期/时间" << none;
        QTest::newRow("pmnCustomerItem") << "客户(&M)" << none;
        QTest::newRow("pmnCorrManItem") << "联系人(&O)" << none;
        QTest::newRow("pmnDateTimeItem") << "日期/时间(T)" << none;
        QTest::newRow("pmnNowItem") << "当前日期/时间(&N)" << none;
    }
    void menuEntries()
    {
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        // The data tag is an object name, and exactly one action may carry it.
        const QList<QAction *> named = frmMain->findChildren<QAction *>(QTest::currentDataTag());
        QCOMPARE(named.size(), 1);
        QCOMPARE(named.first()->text(), caption);
        QCOMPARE(named.first()->shortcut(), shortcut);
    }

    // The menus, the pop-ups and the tool bar, entry by entry ("-" a separator, a
    // button by its name): one entry of a name stands wherever the name does.
    void menuLayouts_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("mnuFile") << QStringList{
            "mnuNewItem", "actOpen",   "actSave", "actSaveAs",  "actDelete",     "-",
            "actImport",  "actExport", "-",       "actRefresh", "actProperties", "-",
            "actClose"};
        QTest::newRow("mnuEdit") << QStringList{"actUndo",    "-", "actCut",      "actCopy",
                                                "actPaste",   "-", "actFind",     "actFindNext",
                                                "actReplace", "-", "actSelectAll"};
        QTest::newRow("mnuView") << QStringList{"actViewToolBar", "actViewStatusBar",
                                                "actViewManager"};
        QTest::newRow("mnuInsert") << QStringList{"mnuInsertCustomerItem", "mnuInsertCorrManItem",
                                                  "mnuInsertDateTimeItem", "mnuInsertNowItem"};
        QTest::newRow("mnuHelp") << QStringList{"actHelp", "actSupport", "-", "actAbout"};
        QTest::newRow("mnuNew") << QStringList{"actNewTemplate", "actNewClass"};
        QTest::newRow("pmnTree") << QStringList{"mnuNewItem", "actOpen", "actDelete",
                                                "actRename",  "-",       "actTreeProperties"};
        QTest::newRow("pmnEditor") << QStringList{"actCut",
                                                  "actCopy",
                                                  "actPaste",
                                                  "-",
                                                  "pmnCustomerItem",
                                                  "pmnCorrManItem",
                                                  "pmnDateTimeItem",
                                                  "pmnNowItem",
                                                  "-",
                                                  "actFind",
                                                  "actSelectAll",
                                                  "-",
                                                  "actSave",
                                                  "actSaveAs",
                                                  "-",
                                                  "actEditorProperties"};
        QTest::newRow("ToolBar1") << QStringList{
            "tbtNew", "actOpen", "actViewManager", "-", "tbtFind",     "-",
            "actCut", "actCopy", "actPaste",       "-", "tbtCustomer", "tbtCorrMan",
            "-",      "tbtHelp"};
        // The editor's own keys, only while it has the focus.
        QTest::newRow("RichEdit1")
            << QStringList{"actUndo", "actCut", "actCopy", "actPaste", "actSelectAll"};
    }
    void menuLayouts()
    {
        QFETCH(QStringList, entries);
        // Menus, the tool bar and the editor are all looked up as widgets by the data tag.
        auto *holder = frmMain->findChild<QWidget *>(QTest::currentDataTag());
        QVERIFY(holder);
        QStringList names;
        // A separator is named "-", a button placed as a widget action by its widget's object name
        // (such as tbtFind), and any other entry by its action's name.
        for (QAction *entry : holder->actions()) {
            if (entry->isSeparator())
                names << "-";
            else if (auto *button = qobject_cast<QWidgetAction *>(entry))
                names << button->defaultWidget()->objectName();
            else
                names << entry->objectName();
        }
        QCOMPARE(names, entries);
        // The editor's own actions have the widget shortcut context, so their keys work only while
        // the editor has the focus.
        if (holder == editor()) {
            for (QAction *entry : holder->actions())
                QCOMPARE(entry->shortcutContext(), Qt::WidgetShortcut);
        }
    }

    // The tool bar's buttons run the menus' own commands, so they are enabled with
    // them as the focus moves; the buttons of their own captions keep them.
    void toolBarFollowsTheCommands_data()
    {
        QTest::addColumn<bool>("inEditor");
        QTest::newRow("cursor in the editor") << true;
        QTest::newRow("template selected in the tree") << false;
    }
    void toolBarFollowsTheCommands()
    {
        QFETCH(bool, inEditor);
        auto *bar = frmMain->findChild<QToolBar *>("ToolBar1");
        const auto button = [bar](const char *name) { return bar->findChild<QToolButton *>(name); };
        // Before a template opens, the find and customer buttons are disabled.
        QVERIFY(!button("tbtFind")->isEnabled() && !button("tbtCustomer")->isEnabled());
        openTemplate(1);
        if (!inEditor)
            selectInTree(FindTemplateNode(1, tree()));
        // The Open button is actOpen's own widget, so it follows that action.
        QCOMPARE(bar->widgetForAction(action("actOpen"))->isEnabled(), !inEditor);
        QCOMPARE(button("tbtFind")->defaultAction(), action("actFind"));
        QCOMPARE(button("tbtFind")->isEnabled(), inEditor);
        // The button's default action is actFind, yet its text and tool tip are its own rather
        // than the menu caption.
        QCOMPARE(button("tbtFind")->text(), QString("查找"));
        QCOMPARE(button("tbtFind")->toolTip(), QString("查找"));
        for (const char *name : {"tbtCustomer", "tbtCorrMan"})
            QCOMPARE(button(name)->isEnabled(), inEditor);
        QCOMPARE(button("tbtNew")->menu(), frmMain->findChild<QMenu *>("mnuNew"));
        QCOMPARE(button("tbtCustomer")->menu(), frmMain->findChild<QMenu *>("mnuInsertCustomer"));
        QCOMPARE(button("tbtCustomer")->toolTip(), QString("查找客户"));
        QCOMPARE(button("tbtCustomer")->statusTip(), QString("查询符合查询条件的客户"));
        QCOMPARE(button("tbtCorrMan")->menu(), frmMain->findChild<QMenu *>("mnuInsertCorrMan"));
        // Only with the editor focused is the button enabled to open the find dialog.
        if (!inEditor)
            return;
        QTest::mouseClick(button("tbtFind"), Qt::LeftButton);
        auto *find = frmMain->findChild<TFindReplaceDialog *>();
        QVERIFY(find && find->isVisible());
        // The button opens the dialog in find mode, not replace.
        QCOMPARE(find->mode(), TFindReplaceDialog::Mode::Find);
    }

    // The keys reach their commands from the menus; the editor's own only while
    // it has the focus (where the editor takes them itself).
    void shortcutsRunTheirCommands_data()
    {
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("runs");
        const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };
        // Each row gives where the focus is, the key, the action expected, and how many times it
        // must run.
        QTest::newRow("Ctrl+O in the tree") << false << ctrl(Qt::Key_O) << "actOpen" << 1;
        QTest::newRow("F5 in the tree") << false << QKeySequence(Qt::Key_F5) << "actRefresh" << 1;
        QTest::newRow("Ctrl+S in the editor") << true << ctrl(Qt::Key_S) << "actSave" << 1;
        QTest::newRow("Ctrl+F in the editor") << true << ctrl(Qt::Key_F) << "actFind" << 1;
        QTest::newRow("Ctrl+R in the editor") << true << ctrl(Qt::Key_R) << "actReplace" << 1;
        // Ctrl+A and Ctrl+C are the editor's own keys, so from the tree they run nothing.
        QTest::newRow("Ctrl+A in the tree") << false << ctrl(Qt::Key_A) << "actSelectAll" << 0;
        QTest::newRow("Ctrl+C in the tree") << false << ctrl(Qt::Key_C) << "actCopy" << 0;
    }
    void shortcutsRunTheirCommands()
    {
        QFETCH(bool, inEditor);
        QFETCH(QKeySequence, key);
        QFETCH(QString, command);
        QFETCH(int, runs);
        openTemplate(1);
        QWidget *focused = editor();
        if (!inEditor) {
            selectInTree(FindTemplateNode(1, tree()));
            focused = tree();
        }
        // The spy counts triggers of the named action.
        QSignalSpy ran(action(qPrintable(command)), &QAction::triggered);
        QTest::keySequence(focused, key);
        QCOMPARE(ran.count(), runs);
    }

    void renames_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: the name is taken
        // Folder 2 renamed to 信函 clashes with folder 1 of the same type, while 通知 belongs to type
        // 1 and is accepted.
        QTest::newRow("folder to another folder's name") << true << 2 << "信函"
                                                         << "同名的模板分类已经存在！";
        QTest::newRow("folder to a name of another type") << true << 2 << "通知"
                                                          << "";
        // Template 5 renamed to 欢迎 clashes with template 1 in folder 2, while 短信 lies in folder 3
        // and is accepted for template 1.
        QTest::newRow("template to a name in its folder") << false << 5 << "欢迎"
                                                          << "当前分类下有同名模板存在！";
        QTest::newRow("template to a name in another folder") << false << 1 << "短信"
                                                              << "";
        // Folder 7, named 信函a, exists, so 信函A differs from it only in case and is accepted.
        QTest::newRow("letter case counts") << true << 2 << "信函A"
                                            << "";
    }
    void renames()
    {
        QFETCH(bool, folder);
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Template 5 joins template 1 in folder 2, giving it a name to clash with.
        VERIFY_EXEC(database(),
                    "INSERT INTO Vastrel(ID, Name, ClassID, Path) VALUES(5, '再见', 2, 'bye')");
        // Folder 7 has a name that differs from the new one only in case.
        VERIFY_EXEC(database(), "INSERT INTO ActionTClass(ID, Name, Type) VALUES(7, '信函a', 0)");
        frmMain->Refresh();
        QTreeWidgetItem *item = folder ? FindClassNode(id, tree()) : FindTemplateNode(id, tree());
        const QString old = item->text(0);
        const QString table = folder ? "ActionTClass" : "Vastrel";
        rename(item, name);
        if (message.isEmpty()) {
            QVERIFY(MessageBox::shown().isEmpty());
            QCOMPARE(item->text(0), name);
            // The name is saved in the row as well as in the tree.
            QCOMPARE(value(QString("SELECT Name FROM %1 WHERE ID=%2").arg(table).arg(id)), name);
        } else {
            QCOMPARE(messages(), QStringList{message});
            QCOMPARE(item->text(0), old);
            QCOMPARE(value(QString("SELECT Name FROM %1 WHERE ID=%2").arg(table).arg(id)), old);
            // After a refusal the edit starts again; one more pass lets its line edit appear.
            QCoreApplication::processEvents();
            QVERIFY(tree()->viewport()->findChild<QLineEdit *>()); // editing again
        }
    }

    void saveFailuresGiveTheReason_data()
    {
        // Each row gives which save to make, a trigger that refuses the write (or none), the first
        // line expected, and text the reason must contain.
        QTest::addColumn<int>("save");        // 0 new folder, 1 folder renamed, 2 template renamed,
                                              // 3 template text
        QTest::addColumn<QString>("refusal"); // a trigger refusing the write, or none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        QTest::newRow("new folder")
            << 0 << "BEFORE INSERT ON ActionTClass BEGIN SELECT RAISE(ABORT, '分类重名'); END"
            << "无法保存模板分类，可能是因为同名模板已经存在。"
            << "分类重名";
        QTest::newRow("folder renamed")
            << 1 << "BEFORE UPDATE ON ActionTClass BEGIN SELECT RAISE(ABORT, '分类重名'); END"
            << "无法保存模板分类，可能是因为同名的模板分类已经存在。"
            << "分类重名";
        QTest::newRow("template renamed")
            << 2 << "BEFORE UPDATE ON Vastrel BEGIN SELECT RAISE(ABORT, '模板被锁定'); END"
            << "无法保存模板。"
            << "模板被锁定";
        QTest::newRow("unwritable template file") << 3 << ""
                                                  << "保存模板失败，可能是因为下面的原因造成的："
                                                  << "";
    }
    // The window's text stays the first line; the reason follows a blank line.
    void saveFailuresGiveTheReason()
    {
        QFETCH(int, save);
        QFETCH(QString, refusal);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        // The trigger raises ABORT with the given text, which is meant to reach the box as the
        // reason.
        if (!refusal.isEmpty())
            VERIFY_EXEC(database(), "CREATE TRIGGER refuse " + refusal);
        switch (save) {
        case 0:
            selectInTree(TypeNode(tree(), 1));
            frmMain->NewClass();
            break;
        case 1:
            rename(FindClassNode(2, tree()), "公告");
            break;
        case 2:
            rename(FindTemplateNode(1, tree()), "问候");
            break;
        case 3:
            openTemplate(1);
            QVERIFY(QFile::remove(templateFile("welcome")));
            // A folder stands where the file was, so writing the file fails.
            QVERIFY(QDir().mkpath(templateFile("welcome/sub")));
            editor()->setPlainText("改过");
            QVERIFY(!frmMain->SaveTemplateText(frmMain->OpenTemplate.Path));
            break;
        }
        QCOMPARE(messages().size(), 1);
        // The box text splits on CR LF into the message, a blank line and the reason.
        const QStringList lines = messages().constFirst().split("\r\n");
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), message);
        QCOMPARE(lines.at(1), QString());
        // For the file failure the reason is whatever the system gave, so the check only requires
        // it to be non-empty.
        QVERIFY2(lines.at(2).contains(reason) && !lines.at(2).isEmpty(), qPrintable(lines.at(2)));
    }

    void renameOpenTemplateChangesCaptions()
    {
        openTemplate(1);
        rename(FindTemplateNode(1, tree()), "问候");
        // Renaming the open template also renames its record, and with it the window title.
        QCOMPARE(frmMain->OpenTemplate.Name, QString("问候"));
        QCOMPARE(frmMain->windowTitle(), QString("模板管理器 1.27 -- [ 邮件模板：问候 ]"));
    }

    void findAndReplaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("with");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("selected");
        // Each row gives the text, what to find, what replaces it, whole word or not, the text
        // expected after Replace All, and the selection left.
        QTest::newRow("every hit") << "a b a b"
                                   << "b"
                                   << "c" << false << "a c a c"
                                   << "c";
        // The replacement contains the searched text but is not searched again: "a b a" becomes
        // "aa b aa".
        QTest::newRow("replacement holds the text") << "a b a"
                                                    << "a"
                                                    << "aa" << false << "aa b aa"
                                                    << "aa";
        // With whole words, the a in "ab" and in "ba" stays.
        QTest::newRow("whole words only") << "ab a ba a"
                                          << "a"
                                          << "X" << true << "ab X ba X"
                                          << "X";
        QTest::newRow("no hit") << "abc"
                                << "z"
                                << "y" << false << "abc"
                                << "";
    }
    void findAndReplaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, with);
        QFETCH(bool, wholeWord);
        QFETCH(QString, result);
        QFETCH(QString, selected);
        openTemplate(1);
        editor()->setPlainText(text);
        editor()->setFocus();
        frmMain->UpdateActions();
        // With a template open and the editor focused, Replace is enabled.
        QVERIFY(action("actReplace")->isEnabled());
        action("actReplace")->trigger();
        auto *dialog = frmMain->findChild<TFindReplaceDialog *>("ReplaceDialog1");
        QVERIFY(dialog && dialog->isVisible());
        dialog->findChild<QLineEdit *>("edtFindText")->setText(what);
        dialog->findChild<QLineEdit *>("edtReplaceText")->setText(with);
        dialog->findChild<QCheckBox *>("chkWholeWord")->setChecked(wholeWord);
        dialog->findChild<QPushButton *>("btnReplaceAll")->click();
        QCOMPARE(editor()->toPlainText(), result);
        // The last replacement stays selected; with no hit nothing is selected, and a box says so.
        QCOMPARE(editor()->textCursor().selectedText(), selected);
        QCOMPARE(messages(), selected.isEmpty() ? QStringList{"没有找到查找的文字“" + what + "”！"}
                                                : QStringList{});
    }

    void findNext()
    {
        openTemplate(1);
        editor()->setPlainText("Ab ab AB");
        editor()->setFocus();
        frmMain->UpdateActions();
        // Find Next stays off until a search text has been given.
        QVERIFY(!action("actFindNext")->isEnabled());
        action("actFind")->trigger();
        auto *dialog = frmMain->findChild<TFindReplaceDialog *>("FindDialog1");
        dialog->findChild<QLineEdit *>("edtFindText")->setText("ab");
        dialog->findChild<QCheckBox *>("chkMatchCase")->setChecked(true);
        dialog->findChild<QPushButton *>("btnFindNext")->click();
        // With match case, "Ab" at 0 is skipped and "ab" is found at 3.
        QCOMPARE(editor()->textCursor().selectionStart(), 3);
        frmMain->UpdateActions();
        QVERIFY(action("actFindNext")->isEnabled());
        // After 3 only "AB" is left, which does not match case, so the box reports no hit.
        frmMain->FindNext();
        QCOMPARE(messages(), QStringList{"没有找到查找的文字“ab”！"});
    }

    void newClassName()
    {
        selectInTree(TypeNode(tree(), 1));
        // The new folder goes under the selected type, 1, and takes ID 6 since IDs 1 to 5 exist.
        frmMain->NewClass();
        // The same naming as NewFolderName, for the short-message type at the fixed clock.
        const QString name = "新建 短消息模板分类46082395833";
        QCOMPARE(value("SELECT Name || '/' || Type FROM ActionTClass WHERE ID=6"), name + "/1");
        QCOMPARE(tree()->currentItem()->text(0), name);
        QCOMPARE(tree()->currentItem()->parent(), TypeNode(tree(), 1));
        // An edit of the new folder's name starts at once.
        QVERIFY(tree()->viewport()->findChild<QLineEdit *>());
    }

    void newTemplateInTypedFolder()
    {
        // A file of the new template's name exists already: it is left alone.
        QVERIFY(GbkText::writeFile(templateFile("20260301093000"), "别人的模板"));
        selectInTree(FindClassNode(1, tree()));
        frmMain->UpdateActions();
        QVERIFY(action("actNewTemplate")->isEnabled());
        // The dialog starts on the selected folder; typing a name not in the list asks for a new
        // folder.
        whenModal<TfrmTemplateProperty>([](TfrmTemplateProperty *dialog) {
            QCOMPARE(dialog->windowTitle(), QString("新建 电子邮件模板"));
            QCOMPARE(dialog->findChild<QLineEdit *>("edtName")->text(), QString("新建 邮件模板"));
            QCOMPARE(dialog->findChild<QComboBox *>("cbxClass")->currentText(), QString("信函"));
            dialog->findChild<QComboBox *>("cbxClass")->setEditText("新的分类");
            dialog->findChild<QPushButton *>("btnOK")->click();
        });
        action("actNewTemplate")->trigger();
        // The new folder has ID 6 and the dialog's type 0.
        QCOMPARE(value("SELECT Name || '/' || Type FROM ActionTClass WHERE ID=6"),
                 QString("新的分类/0"));
        // The taken file name 20260301093000 is skipped, and the path moves on by one second.
        QCOMPARE(value("SELECT Name || '/' || ClassID || '/' || Path FROM Vastrel WHERE ID=5"),
                 "新建 邮件模板/6/" + templateFile("20260301093001"));
        QCOMPARE(fileBytes(templateFile("20260301093000")), GbkText::encode("别人的模板"));
        // The new file is a copy of NullTemplate.
        QCOMPARE(fileBytes(templateFile("20260301093001")),
                 fileBytes(templateFile("NullTemplate")));
        QTreeWidgetItem *node = FindTemplateNode(5, tree());
        QVERIFY(node);
        QCOMPARE(node->parent()->text(0), QString("新的分类"));
        QCOMPARE(node->parent()->parent(), TypeNode(tree(), 0));
        QCOMPARE(frmMain->OpenTemplate.ID, 0); // not opened
    }

    void typedFolderMadeOnce()
    {
        // The trigger refuses the template insert, so the first OK fails after the folder is made.
        VERIFY_EXEC(
            database(),
            "CREATE TRIGGER refuse BEFORE INSERT ON Vastrel BEGIN SELECT RAISE(ABORT, 'no'); END");
        selectInTree(FindClassNode(1, tree()));
        whenModal<TfrmTemplateProperty>([this](TfrmTemplateProperty *dialog) {
            dialog->findChild<QComboBox *>("cbxClass")->setEditText("新的分类");
            dialog->findChild<QPushButton *>("btnOK")->click();
            QVERIFY(dialog->isVisible()); // the template could not be saved
            VERIFY_EXEC(database(), "DROP TRIGGER refuse");
            // The second OK must use the folder the first one made instead of creating another.
            dialog->findChild<QPushButton *>("btnOK")->click();
        });
        frmMain->NewTemplate();
        QCOMPARE(value("SELECT COUNT(*) FROM ActionTClass WHERE Name='新的分类'"), QString("1"));
        QCOMPARE(value("SELECT ClassID FROM Vastrel WHERE Name='新建 邮件模板'"), QString("6"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void propertiesKeepTheFile()
    {
        const QByteArray before = fileBytes(templateFile("welcome"));
        selectInTree(FindTemplateNode(1, tree()));
        whenModal<TfrmTemplateProperty>([](TfrmTemplateProperty *dialog) {
            QCOMPARE(dialog->windowTitle(), QString("电子邮件模板 属性"));
            // A caption with a mnemonic shows its "&" unless it has a buddy.
            int mnemonics = 0;
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                // "&&" is a literal ampersand; only a '&' left after removing those marks a
                // mnemonic.
                if (!QString(label->text()).remove("&&").contains('&'))
                    continue;
                ++mnemonics;
                QVERIFY2(label->buddy(), qPrintable(label->text()));
            }
            // Five captions have mnemonics, and each has a buddy.
            QCOMPARE(mnemonics, 5);
            QCOMPARE(dialog->findChild<QComboBox *>("cbxClass")->currentText(), QString("广告"));
            QCOMPARE(dialog->findChild<QPlainTextEdit *>("memRemark")->toPlainText(),
                     QString("备注"));
            // An empty name, and the first folder in the list, which the row check shows is ID 1.
            dialog->findChild<QLineEdit *>("edtName")->clear();
            dialog->findChild<QComboBox *>("cbxClass")->setCurrentIndex(0);
            dialog->findChild<QPushButton *>("btnOK")->click();
        });
        frmMain->SelectedTemplateProperties();
        // Only the row changes; the file's bytes stay as they were.
        QCOMPARE(fileBytes(templateFile("welcome")), before);
        // The brackets show that the empty name is stored as an empty string.
        QCOMPARE(value("SELECT '[' || Name || ']/' || ClassID FROM Vastrel WHERE ID=1"),
                 QString("[]/1"));
        QCOMPARE(FindTemplateNode(1, tree())->parent()->text(0), QString("信函"));
    }

    void saveAsOpensTheCopy()
    {
        openTemplate(1);
        editor()->setPlainText("副本");
        whenModal<TfrmTemplateProperty>([](TfrmTemplateProperty *dialog) {
            // The dialog proposes a name for the copy and the open template's folder.
            QCOMPARE(dialog->findChild<QLineEdit *>("edtName")->text(), QString("另存为 邮件模板"));
            QCOMPARE(dialog->findChild<QComboBox *>("cbxClass")->currentText(), QString("信函"));
            dialog->findChild<QPushButton *>("btnOK")->click();
        });
        frmMain->SaveAs();
        QCOMPARE(frmMain->OpenTemplate.ID, 5);
        QCOMPARE(frmMain->windowTitle(),
                 QString("模板管理器 1.27 -- [ 邮件模板：另存为 邮件模板 ]"));
        // The copy's text goes to a new file named from the clock, and the original file is left
        // untouched.
        QCOMPARE(fileBytes(templateFile("20260301093000")), GbkText::encode("副本\r\n"));
        QCOMPARE(fileBytes(templateFile("welcome")), GbkText::encode("尊敬的<%客户名称%>：\r\n"));
        QCOMPARE(FindTemplateNode(5, tree())->parent(), FindClassNode(1, tree()));
    }

    void deletes()
    {
        selectInTree(FindClassNode(2, tree()));
        // Folder 2 still holds template 1, so deleting it is refused with a box.
        frmMain->DeleteSelected();
        QCOMPARE(messages(),
                 QStringList{"正在删除的模板分类下面还存在模板，不能删除非空分类，请首先删"
                             "除该分类下面的所有模板。"});
        selectInTree(FindTemplateNode(1, tree()));
        frmMain->DeleteSelected();
        QCOMPARE(tree()->currentItem(), FindClassNode(2, tree())); // the only template's folder
        QVERIFY(!FindTemplateNode(1, tree()));
        QCOMPARE(value("SELECT COUNT(*) FROM Vastrel WHERE ID=1"), QString("0"));
        // The row is gone, but the template file stays on disk.
        QVERIFY(QFile::exists(templateFile("welcome")));
        // Folder 2 is empty now, so deleting it works, and the selection moves to folder 信函.
        frmMain->DeleteSelected();
        QVERIFY(!FindClassNode(2, tree()));
        QCOMPARE(tree()->currentItem()->text(0), QString("信函"));
        QCOMPARE(value("SELECT COUNT(*) FROM ActionTClass WHERE ID=2"), QString("0"));
    }

private:
    TestFixture m_fixture;
};

QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
