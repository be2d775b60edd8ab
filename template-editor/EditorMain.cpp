/*
 * Main window of the template editor: a tree of message types, folders and templates on the left,
 * and a plain-text editor for the one open template on the right. Menus, pop-ups and the toolbar
 * are built from MenuRow tables and share their actions by name, and UpdateActions enables them
 * from the focus area, which a focusChanged handler keeps, and from the current tree node.
 * OpenTemplate holds the open template, with ID 0 meaning none, and every switch, refresh or close
 * first goes through askSaveChanges. Folder and template rows are written through the data
 * routines, and template text goes through TemplateFile and TemplateStore. The find and replace
 * dialogs are made on first use, and m_lastSearch records which one drove the latest search.
 */
#include "template-editor/EditorMain.h"

#include "template-editor/EditorDatabase.h"
#include "template-editor/FindReplaceDialog.h"
#include "template-editor/TemplateProperty.h"
#include "template-editor/TemplateTree.h"

#include "comm/TemplateStore.h"
#include "common/AboutBox.h"
#include "common/HelpViewer.h"
#include "common/MenuTable.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "common/Shell.h"
#include "common/UnwritableText.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace Vastrel {

namespace {

// In-place editing hands the typed name to the window instead of writing it.
class RenameDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the tree, so it lives as long as the tree; done receives the
    // edited item and the name typed for it.
    RenameDelegate(QTreeWidget *tree, std::function<void(QTreeWidgetItem *, const QString &)> done)
        : QStyledItemDelegate(tree)
        , m_tree(tree)
        , m_done(std::move(done))
    {}

    // The model is never written: the item keeps its old text until the callback has saved the new
    // name and sets it itself.
    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        // Read through the generic text property rather than a cast to a particular editor class.
        const QString name = editor->property("text").toString();
        QTreeWidgetItem *item = m_tree->itemFromIndex(index);
        // An unchanged name does nothing. The callback runs from the event loop, after the
        // in-place editor has closed, so it can show a message and open the editor again.
        if (item && name != item->text(0))
            QTimer::singleShot(0, m_tree, [done = m_done, item, name] { done(item, name); });
    }

private:
    // Maps the delegate's model index back to its tree item.
    QTreeWidget *m_tree;
    // Called with the item and its new name; set to the window's renamed().
    std::function<void(QTreeWidgetItem *, const QString &)> m_done;
};

// The window's own text first, the database's reason after a blank line.
QString withReason(const QString &message, const Result &failed)
{
    // For example "Cannot save." and a reason "locked" give "Cannot save.", an empty line, then
    // "locked", with CRLF line ends.
    return message + QStringLiteral("\r\n\r\n") + failed.error();
}

// Undo, cut, copy, paste and select all: they act on the editor alone.
const char *const EditorCommands[] = {"actUndo", "actCut", "actCopy", "actPaste", "actSelectAll"};

// Two entries: text files matching .txt or .TXT, then all files; the patterns are hidden in the
// dialog.
const QString FileFilter = QStringLiteral("文本文件(*.TXT) (*.txt *.TXT);;所有文件(*.*) (*)");
// Used both when chooseFile sets up a saving dialog and when TextFileDialog::accept puts the
// suffix back.
const QString DefaultSuffix = QStringLiteral("txt");

// The import and export dialog. Saving, the default extension goes only onto a new
// name: an existing file is taken as named, after the question to replace it, so
// that a text can be written onto a template file, whose name has no extension.
class TextFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

protected:
    // Opening is left to the base dialog unchanged.
    void accept() override
    {
        if (acceptMode() != AcceptSave)
            return QFileDialog::accept();
        // Cleared first, so that selectedFiles reports the name as typed and not with a suffix
        // already added.
        setDefaultSuffix(QString());
        const QStringList named = selectedFiles();
        // With no selection, or a name that is not an existing file, the suffix comes back: typing
        // abc gives abc.txt unless a file named abc already exists, which is then written as
        // named.
        if (named.isEmpty() || !QFileInfo(named.constFirst()).isFile())
            setDefaultSuffix(DefaultSuffix);
        QFileDialog::accept();
    }
};

} // namespace

// Menus must come before the toolbar, whose buttons and drop-downs refer to menu actions and
// submenus by name. rebuild runs last because it fills the insert submenus that createMenus
// collected and calls UpdateActions on actions that must already exist.
TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_tree(new QTreeWidget)
    , m_editor(new QPlainTextEdit)
    , m_caption(new QLabel)
    , m_managerPanel(new QWidget)
    , m_toolBar(new QToolBar(QStringLiteral("工具栏")))
{
    setObjectName(QStringLiteral("frmMain"));
    createMenus();
    createToolBar();
    createLayout();
    // The status bar is made on first access and named like the other parts of the window.
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->show();

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The menu bar takes the focus while it is worked from the keyboard; the
        // editor or the tree keeps its commands until the focus goes elsewhere.
        if (now && now == menuBar())
            return;
        // The in-place rename editor is a child of the tree, so focus inside it keeps the Tree
        // area. A null focus or a widget in another window, such as a dialog, leaves the area as
        // it was and skips the update.
        if (now == m_tree || now == m_tree->viewport())
            m_focusArea = FocusArea::Tree;
        else if (now == m_editor || now == m_editor->viewport())
            m_focusArea = FocusArea::Editor;
        else if (now && now->window() == this && !m_tree->isAncestorOf(now))
            m_focusArea = FocusArea::None;
        else
            return;
        // Runs on every classified focus change, even when the area is the same as before.
        UpdateActions();
    });
    rebuild();
}

TfrmMain::~TfrmMain()
{
    // Focus moves while the children go; the tree and the editor must not be asked then.
    disconnect(qApp, nullptr, this, nullptr);
}

// Wraps a member handler into a menu command bound to this window.
MenuCommand TfrmMain::own(void (TfrmMain::*handler)())
{
    return OwnCommand([this, handler] { (this->*handler)(); });
}

// The command is applied to m_editor when the action is triggered.
MenuCommand TfrmMain::inEditor(void (QPlainTextEdit::*command)())
{
    return OwnCommand([this, command] { (m_editor->*command)(); });
}

// The action and submenu names given here are the keys that action(), MenuShared, ToolBarDropDown
// and findChild use later, so renaming one means changing every lookup. The four insert submenus
// start empty; fillInsertMenus fills them.
void TfrmMain::createMenus()
{
    const QIcon newIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QList<MenuRow> menus = {
        MenuSubmenu("mnuFile", "文件(&F)"),
        MenuSubmenu("mnuNew", "新建(&N)", "", newIcon),
        MenuItem("actNewTemplate", "模板(&T)...", "", own(&TfrmMain::NewTemplate)),
        MenuItem("actNewClass", "分类(&C)...", "", own(&TfrmMain::NewClass)),
        MenuEnd(),
        MenuItem("actOpen", "打开(&O)", "", own(&TfrmMain::OpenSelected),
                 QKeySequence(Qt::CTRL | Qt::Key_O),
                 style()->standardIcon(QStyle::SP_DialogOpenButton)),
        MenuItem("actSave", "保存(&S)", "",
                 OwnCommand([this] { SaveTemplateText(OpenTemplate.Path); }),
                 QKeySequence(Qt::CTRL | Qt::Key_S)),
        MenuItem("actSaveAs", "另存为(&A)...", "", own(&TfrmMain::SaveAs)),
        MenuItem("actDelete", "删除(&D)", "", own(&TfrmMain::DeleteSelected)),
        MenuSeparator(),
        MenuItem("actImport", "从文件导入(&I)...", "", own(&TfrmMain::ImportFromFile)),
        MenuItem("actExport", "导出到文件(&E)...", "", own(&TfrmMain::ExportToFile)),
        MenuSeparator(),
        MenuItem("actRefresh", "刷新(&R)", "", own(&TfrmMain::Refresh), QKeySequence(Qt::Key_F5)),
        MenuItem("actProperties", "属性(&P)...", "", own(&TfrmMain::OpenTemplateProperties)),
        MenuSeparator(),
        MenuItem("actClose", "关闭(&X)", "", OwnCommand([this] { close(); })),
        MenuEnd(),

        MenuSubmenu("mnuEdit", "编辑(&E)"),
        MenuItem("actUndo", "撤消(&D)", "", inEditor(&QPlainTextEdit::undo), QKeySequence::Undo),
        MenuSeparator(),
        MenuItem("actCut", "剪切(&U)", "", inEditor(&QPlainTextEdit::cut), QKeySequence::Cut),
        MenuItem("actCopy", "复制(&C)", "", inEditor(&QPlainTextEdit::copy), QKeySequence::Copy),
        MenuItem("actPaste", "粘贴(&P)", "", inEditor(&QPlainTextEdit::paste), QKeySequence::Paste),
        MenuSeparator(),
        MenuItem("actFind", "查找(&F)...", "", own(&TfrmMain::ShowFind),
                 QKeySequence(Qt::CTRL | Qt::Key_F),
                 style()->standardIcon(QStyle::SP_FileDialogContentsView)),
        MenuItem("actFindNext", "查找下一个(&N)", "", own(&TfrmMain::FindNext),
                 QKeySequence(Qt::Key_F3)),
        MenuItem("actReplace", "替换(&R)...", "", own(&TfrmMain::ShowReplace),
                 QKeySequence(Qt::CTRL | Qt::Key_R)),
        MenuSeparator(),
        MenuItem("actSelectAll", "全部选定(&A)", "", inEditor(&QPlainTextEdit::selectAll),
                 QKeySequence::SelectAll),
        MenuEnd(),

        MenuSubmenu("mnuView", "查看(&V)"),
        MenuToggle("actViewToolBar", "工具栏(&T)", "",
                   [this](bool on) { m_toolBar->setVisible(on); }),
        MenuToggle("actViewStatusBar", "状态栏(&S)", "",
                   [this](bool on) { statusBar()->setVisible(on); }),
        MenuToggle(
            "actViewManager", "管理栏(&M)", "", [this](bool on) { m_managerPanel->setVisible(on); },
            style()->standardIcon(QStyle::SP_FileDialogListView)),
        MenuEnd(),

        MenuSubmenu("mnuInsert", "插入(&I)"),
        MenuSubmenu("mnuInsertCustomer", "客户(&U)"),
        MenuEnd(),
        MenuSubmenu("mnuInsertCorrMan", "联系人(&C)"),
        MenuEnd(),
        MenuSubmenu("mnuInsertDateTime", "日期/时间"),
        MenuEnd(),
        MenuSubmenu("mnuInsertNow", "当前日期/时间"),
        MenuEnd(),
        MenuEnd(),

        MenuSubmenu("mnuHelp", "帮助(&H)"),
        MenuItem("actHelp", "在线帮助(&H)...", "", own(&TfrmMain::showHelp),
                 QKeySequence(Qt::Key_F1)),
        MenuItem("actSupport", "技术支持(&S)...", "", OwnCommand([] {
                     // Opens a mail to SupportMailAddress through the shell.
                     Shell::openAddress(QUrl(QStringLiteral("mailto:") + SupportMailAddress));
                 })),
        MenuSeparator(),
        MenuItem("actAbout", "关于(&A)...", "", OwnCommand([] {
                     // With no about box, the command does nothing.
                     if (frmAbout)
                         frmAbout->exec();
                 })),
        MenuEnd(),
    };
    // The window is the owner of the rows, which is where the later lookups by name search.
    AddMenuRows(menuBar(), menus, this);

    // Only while the editor has the focus, so that the tree keeps its own keys.
    for (const char *name : EditorCommands) {
        QAction *command = action(name);
        // A widget shortcut fires only while its widget has the focus, which is why the action is
        // also added to the editor; without this the tree would lose Ctrl+C, Ctrl+A and the
        // others.
        command->setShortcutContext(Qt::WidgetShortcut);
        m_editor->addAction(command);
    }

    // The tree pop-up reuses the shared actions by name, so enabling them in UpdateActions covers
    // the pop-up too.
    auto *treeMenu = new QMenu(this);
    treeMenu->setObjectName(QStringLiteral("pmnTree"));
    AddMenuRows(
        treeMenu,
        {MenuShared("mnuNewItem"), MenuShared("actOpen"), MenuShared("actDelete"),
         MenuItem("actRename", "重命名(&M)", "", own(&TfrmMain::RenameSelected)), MenuSeparator(),
         MenuItem("actTreeProperties", "属性(&R)", "", own(&TfrmMain::SelectedTemplateProperties))},
        this);

    // The editor pop-up has its own four insert submenus, which are collected after the main
    // menu's four and filled from the same sources.
    auto *editorMenu = new QMenu(this);
    editorMenu->setObjectName(QStringLiteral("pmnEditor"));
    AddMenuRows(
        editorMenu,
        {MenuShared("actCut"),
         MenuShared("actCopy"),
         MenuShared("actPaste"),
         MenuSeparator(),
         MenuSubmenu("pmnCustomer", "客户(&M)"),
         MenuEnd(),
         MenuSubmenu("pmnCorrMan", "联系人(&O)"),
         MenuEnd(),
         MenuSubmenu("pmnDateTime", "日期/时间(T)"),
         MenuEnd(),
         MenuSubmenu("pmnNow", "当前日期/时间(&N)"),
         MenuEnd(),
         MenuSeparator(),
         MenuShared("actFind"),
         MenuShared("actSelectAll"),
         MenuSeparator(),
         MenuShared("actSave"),
         MenuShared("actSaveAs"),
         MenuSeparator(),
         MenuItem("actEditorProperties", "属性(&R)", "", own(&TfrmMain::OpenTemplateProperties))},
        this);

    // The main menu's four first, then the pop-up's, in the order of their sources.
    for (const char *name : {"mnuInsertCustomer", "mnuInsertCorrMan", "mnuInsertDateTime",
                             "mnuInsertNow", "pmnCustomer", "pmnCorrMan", "pmnDateTime", "pmnNow"})
        m_insertMenus.append(findChild<QMenu *>(QLatin1String(name)));
    // Each of these menus refreshes the enabled states just before it opens, so they match the
    // focus and selection at that moment.
    for (const char *name : {"mnuFile", "mnuEdit", "mnuInsert", "pmnTree", "pmnEditor"})
        connect(findChild<QMenu *>(QLatin1String(name)), &QMenu::aboutToShow, this,
                &TfrmMain::UpdateActions);

    // A right click selects the item under the pointer, while a click on blank space keeps the
    // current item. The Tree area is set directly before the popup, so the update that runs on
    // showing sees it even when the tree already had the focus and no focus change was signalled.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this, treeMenu](const QPoint &at) {
        if (QTreeWidgetItem *item = m_tree->itemAt(at))
            m_tree->setCurrentItem(item);
        m_tree->setFocus();
        m_focusArea = FocusArea::Tree;
        treeMenu->popup(m_tree->viewport()->mapToGlobal(at));
    });
    // The editor pop-up sets the Editor area without moving the focus.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this, editorMenu](const QPoint &at) {
                m_focusArea = FocusArea::Editor;
                editorMenu->popup(m_editor->viewport()->mapToGlobal(at));
            });
}

// Text appears beside each icon. The New button drops down the mnuNew submenu and the customer and
// contact buttons drop down the main insert submenus.
void TfrmMain::createToolBar()
{
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(m_toolBar);
    AddMenuRows(m_toolBar,
                {ToolBarDropDown("tbtNew", "新建(&N)", "mnuNew", "",
                                 style()->standardIcon(QStyle::SP_FileIcon)),
                 MenuShared("actOpen"), MenuShared("actViewManager"), MenuSeparator(),
                 // Its tip is its own caption, not the command's.
                 ToolBarButton("tbtFind", "查找", "actFind", "查找|"), MenuSeparator(),
                 MenuShared("actCut"), MenuShared("actCopy"), MenuShared("actPaste"),
                 MenuSeparator(),
                 ToolBarDropDown("tbtCustomer", "客户(&U)", "mnuInsertCustomer",
                                 "查找客户|查询符合查询条件的客户"),
                 ToolBarDropDown("tbtCorrMan", "联系人(&C)", "mnuInsertCorrMan",
                                 "查找联系人|查询符合查询条件的联系人"),
                 MenuSeparator(), ToolBarButton("tbtHelp", "帮助", "")},
                this);
    // Collected so that UpdateActions enables these two buttons together with the insert menus.
    for (const char *name : {"tbtCustomer", "tbtCorrMan"})
        m_insertButtons.append(m_toolBar->findChild<QToolButton *>(QLatin1String(name)));
}

void TfrmMain::showHelp()
{
    ShowHelpContents(this);
}

// The manager panel holds a title and the tree, and the editor panel holds the caption and the
// editor; a splitter puts them side by side.
void TfrmMain::createLayout()
{
    m_managerPanel->setObjectName(QStringLiteral("pnlManager"));
    auto *managerTitle = new QLabel(QStringLiteral(" 模板管理栏"), m_managerPanel);
    managerTitle->setObjectName(QStringLiteral("lblManager"));
    managerTitle->setFrameShape(QFrame::StyledPanel);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    // Renaming starts on the edit key or on a click on an item that is already selected; a double
    // click is not an edit trigger and opens templates instead.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Typed names go to renamed(), which saves them before they show in the tree.
    m_tree->setItemDelegate(new RenameDelegate(
        m_tree, [this](QTreeWidgetItem *item, const QString &name) { renamed(item, name); }));
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const TTemplateNode *node = NodeOf(item);
        // Once the tree is done with the double click: only then does it drop the
        // in-place edit that the first click on a selected node scheduled, which the
        // question on unsaved changes would otherwise let start under it.
        if (node && node->kind() == NodeKind::Template)
            QTimer::singleShot(0, this, &TfrmMain::OpenSelected);
    });
    // Tree-dependent commands follow the current node.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TfrmMain::UpdateActions);
    auto *managerLayout = new QVBoxLayout(m_managerPanel);
    managerLayout->setContentsMargins(0, 0, 0, 0);
    managerLayout->setSpacing(2);
    managerLayout->addWidget(managerTitle);
    managerLayout->addWidget(m_tree);

    auto *editorPanel = new QWidget;
    m_caption->setObjectName(QStringLiteral("pnlCaption"));
    m_caption->setFrameShape(QFrame::StyledPanel);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_editor->setObjectName(QStringLiteral("RichEdit1"));
    // Template lines are shown as written, without wrapping.
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *editorLayout = new QVBoxLayout(editorPanel);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(2);
    editorLayout->addWidget(m_caption);
    editorLayout->addWidget(m_editor);

    auto *splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(m_managerPanel);
    splitter->addWidget(editorPanel);
    // The editor panel takes any extra width; the tree panel starts at about a quarter of the
    // window.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 760});
    setCentralWidget(splitter);
}

// Template.ini in the program folder supplies three lists. The menus are matched by position, m %
// 4: 0 and 4 are customer, 1 and 5 contact, and 2, 3, 6 and 7 the date/time list, with 3 and 7
// inserting the current date and time. m_insertMenus must therefore stay in its collected order.
void TfrmMain::fillInsertMenus()
{
    const QString file = ProgramFolder::file(QStringLiteral("Template.ini"));
    QStringList customer, corrMan, dateTime;
    ReadCustomerSection(customer, file);
    ReadCorrManSection(corrMan, file);
    ReadDateTimeSection(dateTime, file);
    const QStringList *sources[] = {&customer, &corrMan, &dateTime, &dateTime};
    const InsertKind kinds[] = {InsertKind::Customer, InsertKind::CorrMan, InsertKind::DateTime,
                                InsertKind::CurrentDateTime};
    for (qsizetype m = 0; m < m_insertMenus.size(); ++m) {
        QMenu *menu = m_insertMenus.at(m);
        // Cleared first, so that a rebuild does not add the entries a second time.
        menu->clear();
        const QStringList &lines = *sources[m % 4];
        const InsertKind kind = kinds[m % 4];
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Each line is key=caption: "K=Shown" gives key K and caption Shown. A line without
            // '=' gives -1, and both left(-1) and mid(0) return the whole line, which then serves
            // as key and caption.
            const qsizetype equals = lines.at(i).indexOf(QLatin1Char('='));
            const QString key = lines.at(i).left(equals);
            QAction *item = menu->addAction(lines.at(i).mid(equals + 1));
            // The action's data is the line's position in its list.
            item->setData(int(i));
            // The time is taken when the entry is chosen, not when the menu is filled.
            connect(item, &QAction::triggered, this,
                    [this, kind, key] { insertText(InsertedText(kind, key, Clock::now())); });
        }
    }
}

// The selection is dropped rather than replaced: the text goes in at the cursor position and the
// focus returns to the editor after the menu.
void TfrmMain::insertText(const QString &text)
{
    QTextCursor cursor = m_editor->textCursor();
    cursor.clearSelection();
    cursor.insertText(text);
    m_editor->setTextCursor(cursor);
    m_editor->setFocus();
}

// Reloads the insert menus and the tree, expands the root and the first type node, and leaves no
// template open. The document is marked unmodified so that later checks do not ask about the old
// text; Refresh asks before calling this.
void TfrmMain::rebuild()
{
    fillInsertMenus();
    BuildTemplateTree(m_tree);
    if (QTreeWidgetItem *root = m_tree->topLevelItem(0)) {
        root->setExpanded(true);
        if (QTreeWidgetItem *mail = TypeNode(m_tree, 0))
            mail->setExpanded(true);
    }
    // ID 0 is the "none open" mark that updateCaptions, SaveAs and OpenTemplateProperties test.
    OpenTemplate = TVastrel();
    OpenTemplate.ID = 0;
    m_editor->clear();
    m_editor->document()->setModified(false);
    setEditorOpen(false);
    updateCaptions();
    UpdateActions();
}

// The title reads application title, " -- [ ", the shown text, " ]"; the shown text is either the
// "no template open" notice or the type label followed by the template name.
void TfrmMain::updateCaptions()
{
    const QString shown = OpenTemplate.ID == 0
                              ? QStringLiteral("没有打开任何模板")
                              : CaptionTypeLabel(OpenTemplate.Type) + OpenTemplate.Name;
    setWindowTitle(ApplicationTitle() + QStringLiteral(" -- [ ") + shown + QStringLiteral(" ]"));
    m_caption->setText(shown);
}

// The closed editor gets the button colour as its background, so that it looks unavailable.
void TfrmMain::setEditorOpen(bool open)
{
    m_editor->setEnabled(open);
    // A disabled editor still takes a paste or an undo from outside: its commands go
    // with it, whatever has the focus.
    for (const char *name : EditorCommands)
        action(name)->setEnabled(open);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, open ? QApplication::palette().color(QPalette::Base)
                                          : QApplication::palette().color(QPalette::Button));
    m_editor->setPalette(palette);
}

// Every listed command is first disabled, then enabled for the current area; anything not listed,
// such as the editor commands, Refresh or Close, is left alone here.
void TfrmMain::UpdateActions()
{
    static const char *const groups[] = {
        "actNewTemplate",    "actNewClass", "actOpen",   "actSave",       "actSaveAs",
        "actDelete",         "actImport",   "actExport", "actProperties", "actEditorProperties",
        "actTreeProperties", "actRename",   "actFind",   "actFindNext",   "actReplace"};
    for (const char *name : groups)
        action(name)->setEnabled(false);
    const auto enable = [this](std::initializer_list<const char *> names) {
        for (const char *name : names)
            action(name)->setEnabled(true);
    };
    // The Editor area counts only with a template open, because a closed editor is disabled.
    const bool editing = m_focusArea == FocusArea::Editor && m_editor->isEnabled();
    if (editing) {
        enable({"actSave", "actSaveAs", "actImport", "actExport", "actProperties",
                "actEditorProperties", "actFind", "actReplace"});
        // Find Next needs an earlier search with a non-empty text.
        if (m_lastSearch && !m_lastSearch->findText().isEmpty())
            enable({"actFindNext"});
    } else if (m_focusArea == FocusArea::Tree) {
        // No current item is treated like the root, which enables nothing.
        const TTemplateNode *node = NodeOf(m_tree->currentItem());
        const NodeKind kind = node ? node->kind() : NodeKind::Root;
        // A folder allows a new template, rename, delete and a new folder; a template allows open,
        // delete, properties, rename and a new folder; any node except the root allows a new
        // folder.
        if (kind == NodeKind::Folder)
            enable({"actNewTemplate", "actRename", "actDelete"});
        if (kind != NodeKind::Root)
            enable({"actNewClass"});
        if (kind == NodeKind::Template)
            enable({"actOpen", "actDelete", "actTreeProperties", "actRename"});
    }
    // Insert menus and buttons work only while editing.
    for (QMenu *menu : std::as_const(m_insertMenus))
        menu->setEnabled(editing);
    for (QToolButton *button : std::as_const(m_insertButtons))
        button->setEnabled(editing);
}

// When set, chooseFile returns this function's answer instead of showing a dialog; the argument is
// true for saving.
void TfrmMain::setFileChooser(std::function<QString(bool)> chooser)
{
    m_fileChooser = std::move(chooser);
}

// An empty string means the user cancelled. Opening accepts only an existing file; saving starts
// with the default suffix, which TextFileDialog::accept may drop for an existing file.
QString TfrmMain::chooseFile(bool forSaving)
{
    if (m_fileChooser)
        return m_fileChooser(forSaving);
    TextFileDialog dialog(this);
    dialog.setNameFilter(FileFilter);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (forSaving) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(DefaultSuffix);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// False when the user declines the confirmation or the write fails; the confirmation comes first,
// so nothing is written after a No.
bool TfrmMain::SaveTemplateText(const QString &path)
{
    return ConfirmUnwritableText(m_editor->toPlainText(), QStringLiteral("模板文件"),
                                 QStringLiteral("保存"), this) &&
           writeTemplateText(path);
}

// The template's path is resolved to a file before writing, and a failure at either step shows its
// reason. The document is marked unmodified only after a successful write.
bool TfrmMain::writeTemplateText(const QString &path)
{
    QString file;
    Result saved = TemplateFile(path, &file);
    if (saved)
        saved = TemplateStore::writeTextFile(file, m_editor->toPlainText());
    if (!saved) {
        ShowInfo(QStringLiteral("保存模板失败，可能是因为下面的原因造成的：\r\n\r\n") +
                 saved.error());
        return false;
    }
    m_editor->document()->setModified(false);
    return true;
}

// Returns -1 for no selection or for the root. Otherwise it climbs until the node's parent is the
// root: from a template, through its folder, to the type node, whose MessageType is returned.
int TfrmMain::GetSelectedType(QTreeWidget *tree) const
{
    QTreeWidgetItem *item = tree->currentItem();
    if (!item || !item->parent())
        return -1;
    while (item->parent() && item->parent()->parent())
        item = item->parent();
    return NodeOf(item)->MessageType;
}

// Only types 0 to 2 are accepted, and any other gives -1. Each folder adds "ID=Name", such as
// "5=A" for folder 5 named A; the list is not cleared here, so the callers clear it first.
int TfrmMain::ListTypeClasses(int type, QStringList &list) const
{
    if (type < 0 || type > 2)
        return -1;
    QTreeWidgetItem *typeNode = TypeNode(m_tree, type);
    int count = 0;
    for (int i = 0; typeNode && i < typeNode->childCount(); ++i, ++count) {
        const TTemplateClass &folder = NodeOf(typeNode->child(i))->Folder;
        list.append(QString::number(folder.ID) + QLatin1Char('=') + folder.Name);
    }
    return count;
}

bool TfrmMain::askSaveChanges()
{
    // An unmodified document needs no question.
    if (!m_editor->document()->isModified())
        return true;
    const QMessageBox::StandardButton answer = MessageBox::show(
        MessageBox::Icon::Question, ApplicationTitle(),
        QStringLiteral("模板“") + OpenTemplate.Name +
            QStringLiteral(
                "”已经被修改，而且还没有保存，如果不执行保存模板的操作，则自上次修改之后"
                "的所有操作将丢失，请确认是否要保存对模板的操作。\r\n\r\n要保存对当前模板"
                "的修改操作吗？"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, this);
    // Cancel stops the caller's action.
    if (answer == QMessageBox::Cancel)
        return false;
    // Yes gives the save's result, so a declined or failed save also stops the caller; No goes on
    // and drops the changes.
    if (answer == QMessageBox::Yes)
        return SaveTemplateText(OpenTemplate.Path);
    return true;
}

void TfrmMain::OpenSelected()
{
    const TTemplateNode *node = NodeOf(m_tree->currentItem());
    if (!node || node->kind() != NodeKind::Template)
        return;
    // Matched by ID: the open template only gets the focus back.
    if (node->Record.ID == OpenTemplate.ID) {
        ShowInfo(QStringLiteral("模板“") + node->Record.Name + QStringLiteral("”已经打开。"));
        m_editor->setFocus();
        return;
    }
    if (!askSaveChanges())
        return;
    // From here the selected record is the open one, even when its file cannot be read.
    OpenTemplate = node->Record;
    QString file;
    QString text;
    Result read = TemplateFile(OpenTemplate.Path, &file);
    if (read)
        read = TemplateStore::readTextFile(file, &text);
    if (read) {
        m_editor->setPlainText(text);
        m_editor->document()->setModified(false);
    } else {
        // A missing file opens as empty text marked modified, so the next switch or close asks to
        // save it, which writes a file at the record's path.
        ShowInfo(QStringLiteral("您需要打开的模板已经丢失，请重新设置！"));
        m_editor->clear();
        m_editor->document()->setModified(true);
    }
    updateCaptions();
    setEditorOpen(true);
    m_editor->setFocus();
    m_focusArea = FocusArea::Editor;
    UpdateActions();
}

// ID -1 marks a record not yet in the database, and New is set for the dialog. The name comes from
// the prefix and type, the file path from the current time, and both timestamps are that same
// time.
TVastrel TfrmMain::newRecord(const QString &prefix, int type, int classID) const
{
    const QDateTime now = Clock::now();
    TVastrel record;
    record.ID = -1;
    record.Name = TemplateNameFor(prefix, type);
    record.Type = type;
    record.ClassID = classID;
    record.Path = NewTemplatePath(now);
    record.New = true;
    record.CreatedTime = record.UpdatedTime = now;
    return record;
}

// The dialog works on a copy and gets the folders of the record's type. Cancel changes nothing.
// After OK the open template is replaced when asked for, or when the saved ID is the open one, so
// a template edited from the tree keeps the caption current; then its node is placed in the tree
// and selected.
void TfrmMain::editProperties(const TVastrel &record, bool openTemplate)
{
    frmTemplateProperty->Template = record;
    frmTemplateProperty->ClassList.clear();
    ListTypeClasses(record.Type, frmTemplateProperty->ClassList);
    if (frmTemplateProperty->exec() != QDialog::Accepted)
        return;
    const TVastrel saved = frmTemplateProperty->Template;
    if (openTemplate || saved.ID == OpenTemplate.ID) {
        OpenTemplate = saved;
        updateCaptions();
    }
    m_tree->setCurrentItem(PlaceTemplateNode(saved, m_tree));
}

// Only a folder can take a new template, which gets the folder's type and ID and is not opened.
void TfrmMain::NewTemplate()
{
    const TTemplateNode *node = NodeOf(m_tree->currentItem());
    if (!node || node->kind() != NodeKind::Folder)
        return;
    editProperties(newRecord(QStringLiteral("新建 "), node->Folder.Type, node->Folder.ID), false);
}

void TfrmMain::SaveAs()
{
    // Asked before the dialog makes the new template, so that No leaves none behind.
    if (OpenTemplate.ID == 0 ||
        !ConfirmUnwritableText(m_editor->toPlainText(), QStringLiteral("模板文件"),
                               QStringLiteral("保存"), this))
        return;
    // ClassID -1 gives the new record no folder in advance.
    TVastrel record = newRecord(QStringLiteral("另存为 "), OpenTemplate.Type, -1);
    frmTemplateProperty->Template = record;
    frmTemplateProperty->ClassList.clear();
    ListTypeClasses(record.Type, frmTemplateProperty->ClassList);
    if (frmTemplateProperty->exec() != QDialog::Accepted)
        return;
    // The accepted record replaces the open one and the text is written to its path; a failed
    // write has already been reported, and the old template's file is left as it was.
    record = frmTemplateProperty->Template;
    PlaceTemplateNode(record, m_tree);
    OpenTemplate = record;
    updateCaptions();
    writeTemplateText(record.Path);
}

// The type comes from the selected node's branch, so nothing happens without a selection below the
// root.
void TfrmMain::NewClass()
{
    const int type = GetSelectedType(m_tree);
    if (type < 0)
        return;
    const QDateTime now = Clock::now();
    TTemplateClass folder;
    folder.Name = NewFolderName(type, now);
    folder.Type = std::uint8_t(type);
    folder.CreatedTime = folder.UpdatedTime = now;
    // ID -1 makes the save insert a new row and store its ID here; only Name and Type are written.
    int id = -1;
    if (const Result saved =
            SaveTemplateClass(id, {QStringLiteral("Name=") + folder.Name,
                                   QStringLiteral("Type=") + QString::number(type)});
        !saved) {
        ShowInfo(
            withReason(QStringLiteral("无法保存模板分类，可能是因为同名模板已经存在。"), saved));
        return;
    }
    folder.ID = id;
    // The new folder is shown, selected and put into in-place editing, so the user can name it at
    // once through renamed().
    QTreeWidgetItem *node = AddFolderNode(m_tree, folder);
    node->parent()->setExpanded(true);
    m_tree->setCurrentItem(node);
    m_tree->setFocus();
    m_tree->editItem(node);
}

void TfrmMain::RenameSelected()
{
    const TTemplateNode *node = NodeOf(m_tree->currentItem());
    if (node && (node->kind() == NodeKind::Folder || node->kind() == NodeKind::Template))
        m_tree->editItem(m_tree->currentItem());
}

// Names are compared with the siblings' displayed text, exactly and with case. A duplicate brings
// a message and reopens the editor.
void TfrmMain::renamed(QTreeWidgetItem *item, const QString &name)
{
    TTemplateNode *node = NodeOf(item);
    if (!node || (node->kind() != NodeKind::Folder && node->kind() != NodeKind::Template))
        return;
    const auto editAgain = [this, item] {
        m_tree->setCurrentItem(item);
        m_tree->editItem(item);
    };
    QTreeWidgetItem *parent = item->parent();
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i) != item && parent->child(i)->text(0) == name) {
            ShowInfo(node->kind() == NodeKind::Folder
                         ? QStringLiteral("同名的模板分类已经存在！")
                         : QStringLiteral("当前分类下有同名模板存在！"));
            editAgain();
            return;
        }
    }
    if (node->kind() == NodeKind::Template) {
        TVastrel &record = node->Record;
        // The template's other columns are written again with the new name.
        int id = record.ID;
        if (const Result saved =
                SaveTemplateRow(id, {QStringLiteral("Name=") + name,
                                     QStringLiteral("ClassID=") + QString::number(record.ClassID),
                                     QStringLiteral("Remark=") + record.Remark,
                                     QStringLiteral("Path=") + record.Path});
            !saved) {
            // A failed template save keeps the old name and does not reopen the editor, unlike a
            // failed folder save.
            ShowInfo(withReason(QStringLiteral("无法保存模板。"), saved));
            return;
        }
        record.Name = name;
        // The tree shows the name only after the save, since the delegate never writes it.
        item->setText(0, name);
        if (record.ID == OpenTemplate.ID) {
            OpenTemplate.Name = name;
            updateCaptions();
        }
        return;
    }
    TTemplateClass &folder = node->Folder;
    int id = folder.ID;
    if (const Result saved =
            SaveTemplateClass(id, {QStringLiteral("Name=") + name,
                                   QStringLiteral("Type=") + QString::number(folder.Type)});
        !saved) {
        ShowInfo(withReason(QStringLiteral("无法保存模板分类，可能是因为同名的模板分类已经存在。"),
                            saved));
        editAgain();
        return;
    }
    folder.Name = name;
    item->setText(0, name);
}

// Templates are deleted without a question, and only their database row is removed here. Folders
// must be empty in the tree, and the root and type nodes are ignored.
void TfrmMain::DeleteSelected()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    const TTemplateNode *node = NodeOf(item);
    if (!node)
        return;
    if (node->kind() == NodeKind::Template) {
        if (!DeleteTemplateRow(node->Record.ID)) {
            ShowInfo(QStringLiteral("删除模板时出现错误，请重试......"));
            return;
        }
    } else if (node->kind() == NodeKind::Folder) {
        if (item->childCount() > 0) {
            ShowInfo(QStringLiteral("正在删除的模板分类下面还存在模板，不能删除非空分类，请首先删除"
                                    "该分类下面的所有模板。"));
            return;
        }
        if (!DeleteTemplateClass(node->Folder.ID)) {
            ShowInfo(
                QStringLiteral("删除模板分类时出现错误，可能是因为分类下面存在模板，请重试......"));
            return;
        }
    } else {
        return;
    }
    QTreeWidgetItem *parent = item->parent();
    const int index = parent->indexOfChild(item);
    // The previous sibling, or the parent for a first child, becomes current before the item is
    // freed, so the current item never points at a deleted node: deleting child 2 selects child 1,
    // and deleting child 0 selects the parent.
    m_tree->setCurrentItem(index > 0 ? parent->child(index - 1) : parent);
    delete item;
    UpdateActions();
}

void TfrmMain::ImportFromFile()
{
    // An empty path means the dialog was cancelled.
    const QString path = chooseFile(false);
    if (path.isEmpty())
        return;
    QString text;
    // The whole text is read before the editor changes, so a failed read leaves the editor
    // untouched.
    const Result read = TemplateStore::readOutsideTextFile(path, &text);
    if (!read) {
        ShowInfo(QStringLiteral("无法读取文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(path), read.error()));
        return;
    }
    // Through the cursor, so that the import can be undone like any edit.
    QTextCursor cursor(m_editor->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}

// The confirmation comes before the file dialog, and the editor's modified state is left as it is,
// since the template itself is not saved.
void TfrmMain::ExportToFile()
{
    if (!ConfirmUnwritableText(m_editor->toPlainText(), QStringLiteral("文件"),
                               QStringLiteral("保存"), this))
        return;
    const QString path = chooseFile(true);
    if (path.isEmpty())
        return;
    const Result written = TemplateStore::writeTextFile(path, m_editor->toPlainText());
    if (!written)
        ShowInfo(QStringLiteral("无法写入文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(path), written.error()));
}

void TfrmMain::Refresh()
{
    // The tree is rebuilt only after the unsaved changes are settled.
    if (askSaveChanges())
        rebuild();
}

void TfrmMain::OpenTemplateProperties()
{
    // Needs a template open.
    if (OpenTemplate.ID != 0)
        editProperties(OpenTemplate, true);
}

void TfrmMain::SelectedTemplateProperties()
{
    const TTemplateNode *node = NodeOf(m_tree->currentItem());
    if (node && node->kind() == NodeKind::Template)
        editProperties(node->Record, false);
}

// Dropping the selection leaves the cursor where it was, so the next search starts from there.
void TfrmMain::showSearchDialog(TFindReplaceDialog *dialog)
{
    QTextCursor cursor = m_editor->textCursor();
    cursor.clearSelection();
    m_editor->setTextCursor(cursor);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The dialog is made once and reused. Its Find Next makes it the latest search and searches
// without starting from the caret.
void TfrmMain::ShowFind()
{
    if (!m_findDialog) {
        m_findDialog = new TFindReplaceDialog(TFindReplaceDialog::Mode::Find, this);
        connect(m_findDialog, &TFindReplaceDialog::findNext, this, [this] {
            m_lastSearch = m_findDialog;
            search(false);
        });
    }
    showSearchDialog(m_findDialog);
}

// Find Next here searches from the caret. Replace searches first only when there is no selection,
// so a selection already present is replaced as it is.
void TfrmMain::ShowReplace()
{
    if (!m_replaceDialog) {
        m_replaceDialog = new TFindReplaceDialog(TFindReplaceDialog::Mode::Replace, this);
        connect(m_replaceDialog, &TFindReplaceDialog::findNext, this, [this] {
            m_lastSearch = m_replaceDialog;
            search(true);
        });
        connect(m_replaceDialog, &TFindReplaceDialog::replace, this, [this] {
            m_lastSearch = m_replaceDialog;
            if (!m_editor->textCursor().hasSelection() && !search(true))
                return;
            replaceSelection();
        });
        connect(m_replaceDialog, &TFindReplaceDialog::replaceAll, this, &TfrmMain::ReplaceAll);
    }
    showSearchDialog(m_replaceDialog);
}

// F3 repeats the latest dialog's search, starting from the caret when that dialog is the replace
// one.
void TfrmMain::FindNext()
{
    if (m_lastSearch && !m_lastSearch->findText().isEmpty())
        search(m_lastSearch->mode() == TFindReplaceDialog::Mode::Replace);
}

// A search starts at the end of the selection. Only with no selection, not starting from the caret
// and the direction not down does it start at 0: with the caret at 10 and the direction up, it
// starts at 0.
bool TfrmMain::search(bool fromCaret)
{
    const TFindReplaceDialog *dialog = m_lastSearch;
    if (!dialog)
        return false;
    const QTextCursor cursor = m_editor->textCursor();
    qsizetype from = cursor.selectionEnd();
    if (!cursor.hasSelection() && !fromCaret && !dialog->directionDown())
        from = 0;
    const QString what = dialog->findText();
    const qsizetype at =
        FindInText(m_editor->toPlainText(), what, from, dialog->matchCase(), dialog->wholeWord());
    // When nothing is found the selection stays as it was.
    if (at < 0) {
        ShowInfo(QStringLiteral("没有找到查找的文字“") + what + QStringLiteral("”！"));
        return false;
    }
    QTextCursor hit(m_editor->document());
    hit.setPosition(int(at));
    // The selection covers the find text's length from the match, such as 4 to 7 for a
    // three-letter text found at 4.
    hit.setPosition(int(at + what.size()), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(hit);
    m_editor->setFocus();
    return true;
}

// With no replace dialog the selection is replaced by nothing.
void TfrmMain::replaceSelection()
{
    QTextCursor cursor = m_editor->textCursor();
    const int start = cursor.selectionStart();
    const QString replacement = m_replaceDialog ? m_replaceDialog->replaceText() : QString();
    cursor.insertText(replacement);
    // The inserted text is selected again, so the next search starts after it and cannot match
    // inside it: replacing "ab" at 3 with "abab" selects 3 to 7, and searching goes on from 7.
    cursor.setPosition(start);
    cursor.setPosition(start + int(replacement.size()), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
}

// The first search shows its message when nothing matches at all.
void TfrmMain::ReplaceAll()
{
    if (!m_replaceDialog)
        return;
    m_lastSearch = m_replaceDialog;
    if (!search(true))
        return;
    // Each further match is checked with FindInText before search runs, so the last replacement
    // ends the loop without search's "not found" message.
    do {
        replaceSelection();
    } while (FindInText(m_editor->toPlainText(), m_replaceDialog->findText(),
                        m_editor->textCursor().selectionEnd(), m_replaceDialog->matchCase(),
                        m_replaceDialog->wholeWord()) >= 0 &&
             search(true));
}

// Closing is refused when the user cancels or the save fails; otherwise both search dialogs are
// closed before the window.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!askSaveChanges()) {
        event->ignore();
        return;
    }
    if (m_findDialog)
        m_findDialog->close();
    if (m_replaceDialog)
        m_replaceDialog->close();
    event->accept();
}

} // namespace Vastrel
