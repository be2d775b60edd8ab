#include "template-editor/EditorMain.h"

#include "template-editor/EditorDatabase.h"
#include "template-editor/FindReplaceDialog.h"
#include "template-editor/TemplateProperty.h"
#include "template-editor/TemplateTree.h"

#include "comm/TemplateStore.h"
#include "common/AboutBox.h"
#include "common/HelpViewer.h"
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
    RenameDelegate(QTreeWidget *tree, std::function<void(QTreeWidgetItem *, const QString &)> done)
        : QStyledItemDelegate(tree)
        , m_tree(tree)
        , m_done(std::move(done))
    {}

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        const QString name = editor->property("text").toString();
        QTreeWidgetItem *item = m_tree->itemFromIndex(index);
        if (item && name != item->text(0))
            QTimer::singleShot(0, m_tree, [done = m_done, item, name] { done(item, name); });
    }

private:
    QTreeWidget *m_tree;
    std::function<void(QTreeWidgetItem *, const QString &)> m_done;
};

// The window's own text first, the database's reason after a blank line.
QString withReason(const QString &message, const Result &failed)
{
    return message + QStringLiteral("\r\n\r\n") + failed.error();
}

const QString FileFilter = QStringLiteral("文本文件(*.TXT) (*.txt *.TXT);;所有文件(*.*) (*)");
const QString DefaultSuffix = QStringLiteral("txt");

// The import and export dialog. Saving, the default extension goes only onto a new
// name: an existing file is taken as named, after the question to replace it, so
// that a text can be written onto a template file, whose name has no extension.
class TextFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        if (acceptMode() != AcceptSave)
            return QFileDialog::accept();
        setDefaultSuffix(QString());
        const QStringList named = selectedFiles();
        if (named.isEmpty() || !QFileInfo(named.constFirst()).isFile())
            setDefaultSuffix(DefaultSuffix);
        QFileDialog::accept();
    }
};

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , m_tree(new QTreeWidget)
    , m_editor(new QPlainTextEdit)
    , m_caption(new QLabel)
    , m_managerPanel(new QWidget)
    , m_toolBar(new QToolBar(QStringLiteral("工具栏")))
{
    setObjectName(QStringLiteral("frmMain"));
    createActions();
    createMenus();
    createToolBar();
    createLayout();
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->show();

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The menu bar takes the focus while it is worked from the keyboard; the
        // editor or the tree keeps its commands until the focus goes elsewhere.
        if (now && now == menuBar())
            return;
        if (now == m_tree || now == m_tree->viewport())
            m_focusArea = FocusArea::Tree;
        else if (now == m_editor || now == m_editor->viewport())
            m_focusArea = FocusArea::Editor;
        else if (now && now->window() == this && !m_tree->isAncestorOf(now))
            m_focusArea = FocusArea::None;
        else
            return;
        UpdateActions();
    });
    rebuild();
}

TfrmMain::~TfrmMain()
{
    // Focus moves while the children go; the tree and the editor must not be asked then.
    disconnect(qApp, nullptr, this, nullptr);
}

void TfrmMain::createActions()
{
    const auto add = [this](const QString &name, const QString &text, const QKeySequence &key,
                            void (TfrmMain::*slot)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(name);
        if (!key.isEmpty())
            action->setShortcut(key);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        m_actions.insert(name, action);
        addAction(action);
        return action;
    };
    add(QStringLiteral("actNewTemplate"), QStringLiteral("模板(&T)..."), {},
        &TfrmMain::NewTemplate);
    add(QStringLiteral("actNewClass"), QStringLiteral("分类(&C)..."), {}, &TfrmMain::NewClass);
    add(QStringLiteral("actOpen"), QStringLiteral("打开(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O),
        &TfrmMain::OpenSelected)
        ->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(add(QStringLiteral("actSave"), QStringLiteral("保存(&S)"),
                QKeySequence(Qt::CTRL | Qt::Key_S), nullptr),
            &QAction::triggered, this, [this] { SaveTemplateText(OpenTemplate.Path); });
    add(QStringLiteral("actSaveAs"), QStringLiteral("另存为(&A)..."), {}, &TfrmMain::SaveAs);
    add(QStringLiteral("actDelete"), QStringLiteral("删除(&D)"), {}, &TfrmMain::DeleteSelected);
    add(QStringLiteral("actImport"), QStringLiteral("从文件导入(&I)..."), {},
        &TfrmMain::ImportFromFile);
    add(QStringLiteral("actExport"), QStringLiteral("导出到文件(&E)..."), {},
        &TfrmMain::ExportToFile);
    add(QStringLiteral("actRefresh"), QStringLiteral("刷新(&R)"), QKeySequence(Qt::Key_F5),
        &TfrmMain::Refresh);
    add(QStringLiteral("actProperties"), QStringLiteral("属性(&P)..."), {},
        &TfrmMain::OpenTemplateProperties);
    add(QStringLiteral("actEditorProperties"), QStringLiteral("属性(&R)"), {},
        &TfrmMain::OpenTemplateProperties);
    add(QStringLiteral("actTreeProperties"), QStringLiteral("属性(&R)"), {},
        &TfrmMain::SelectedTemplateProperties);
    add(QStringLiteral("actRename"), QStringLiteral("重命名(&M)"), {}, &TfrmMain::RenameSelected);
    connect(add(QStringLiteral("actClose"), QStringLiteral("关闭(&X)"), {}, nullptr),
            &QAction::triggered, this, &QWidget::close);

    const auto editorCommand = [this, add](const QString &name, const QString &text,
                                           QKeySequence::StandardKey key,
                                           void (QPlainTextEdit::*slot)()) {
        QAction *action = add(name, text, QKeySequence(key), nullptr);
        // Only while the editor has the focus, so the tree keeps its own keys.
        action->setShortcutContext(Qt::WidgetShortcut);
        m_editor->addAction(action);
        connect(action, &QAction::triggered, m_editor, slot);
        return action;
    };
    editorCommand(QStringLiteral("actUndo"), QStringLiteral("撤消(&D)"), QKeySequence::Undo,
                  &QPlainTextEdit::undo);
    editorCommand(QStringLiteral("actCut"), QStringLiteral("剪切(&U)"), QKeySequence::Cut,
                  &QPlainTextEdit::cut);
    editorCommand(QStringLiteral("actCopy"), QStringLiteral("复制(&C)"), QKeySequence::Copy,
                  &QPlainTextEdit::copy);
    editorCommand(QStringLiteral("actPaste"), QStringLiteral("粘贴(&P)"), QKeySequence::Paste,
                  &QPlainTextEdit::paste);
    editorCommand(QStringLiteral("actSelectAll"), QStringLiteral("全部选定(&A)"),
                  QKeySequence::SelectAll, &QPlainTextEdit::selectAll);
    add(QStringLiteral("actFind"), QStringLiteral("查找(&F)..."),
        QKeySequence(Qt::CTRL | Qt::Key_F), &TfrmMain::ShowFind)
        ->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    add(QStringLiteral("actFindNext"), QStringLiteral("查找下一个(&N)"), QKeySequence(Qt::Key_F3),
        &TfrmMain::FindNext);
    add(QStringLiteral("actReplace"), QStringLiteral("替换(&R)..."),
        QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmMain::ShowReplace);

    const auto viewCommand = [this, add](const QString &name, const QString &text,
                                         const std::function<void(bool)> &show) {
        QAction *action = add(name, text, {}, nullptr);
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::toggled, this, show);
        return action;
    };
    viewCommand(QStringLiteral("actViewToolBar"), QStringLiteral("工具栏(&T)"),
                [this](bool on) { m_toolBar->setVisible(on); });
    viewCommand(QStringLiteral("actViewStatusBar"), QStringLiteral("状态栏(&S)"),
                [this](bool on) { statusBar()->setVisible(on); });
    viewCommand(QStringLiteral("actViewManager"), QStringLiteral("管理栏(&M)"), [this](bool on) {
        m_managerPanel->setVisible(on);
    })->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));

    connect(add(QStringLiteral("actHelp"), QStringLiteral("在线帮助(&H)..."),
                QKeySequence(Qt::Key_F1), nullptr),
            &QAction::triggered, this, [this] {
                const QFileInfo help(HelpFile());
                if (!help.isFile()) {
                    ShowInfo(QStringLiteral("找不到帮助文件“") +
                             QDir::toNativeSeparators(help.absoluteFilePath()) +
                             QStringLiteral("”，请检查本软件的安装后重试......"));
                    return;
                }
                THelpViewer::showPage(help.absoluteFilePath(), this);
            });
    connect(add(QStringLiteral("actSupport"), QStringLiteral("技术支持(&S)..."), {}, nullptr),
            &QAction::triggered, this,
            [] { Shell::openAddress(QUrl(QStringLiteral("mailto:") + SupportMailAddress)); });
    connect(add(QStringLiteral("actAbout"), QStringLiteral("关于(&A)..."), {}, nullptr),
            &QAction::triggered, this, [] {
                if (frmAbout)
                    frmAbout->exec();
            });
}

void TfrmMain::createMenus()
{
    const auto action = [this](const char *name) { return m_actions.value(QLatin1String(name)); };
    const auto menu = [](QMenu *parent, const QString &name, const QString &title) {
        QMenu *child = parent->addMenu(title);
        child->setObjectName(name);
        return child;
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QMenu *newMenu = menu(file, QStringLiteral("mnuNew"), QStringLiteral("新建(&N)"));
    newMenu->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    newMenu->addActions({action("actNewTemplate"), action("actNewClass")});
    file->addActions(
        {action("actOpen"), action("actSave"), action("actSaveAs"), action("actDelete")});
    file->addSeparator();
    file->addActions({action("actImport"), action("actExport")});
    file->addSeparator();
    file->addActions({action("actRefresh"), action("actProperties")});
    file->addSeparator();
    file->addAction(action("actClose"));

    QMenu *edit = menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(action("actUndo"));
    edit->addSeparator();
    edit->addActions({action("actCut"), action("actCopy"), action("actPaste")});
    edit->addSeparator();
    edit->addActions({action("actFind"), action("actFindNext"), action("actReplace")});
    edit->addSeparator();
    edit->addAction(action("actSelectAll"));

    QMenu *view = menuBar()->addMenu(QStringLiteral("查看(&V)"));
    view->setObjectName(QStringLiteral("mnuView"));
    view->addActions(
        {action("actViewToolBar"), action("actViewStatusBar"), action("actViewManager")});

    QMenu *insert = menuBar()->addMenu(QStringLiteral("插入(&I)"));
    insert->setObjectName(QStringLiteral("mnuInsert"));
    const struct
    {
        const char *name, *title;
    } mainMenus[] = {{"mnuInsertCustomer", "客户(&U)"},
                     {"mnuInsertCorrMan", "联系人(&C)"},
                     {"mnuInsertDateTime", "日期/时间"},
                     {"mnuInsertNow", "当前日期/时间"}};
    for (const auto &entry : mainMenus)
        m_insertMenus.append(
            menu(insert, QLatin1String(entry.name), QString::fromUtf8(entry.title)));

    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addActions({action("actHelp"), action("actSupport")});
    help->addSeparator();
    help->addAction(action("actAbout"));

    auto *treeMenu = new QMenu(this);
    treeMenu->setObjectName(QStringLiteral("pmnTree"));
    treeMenu->addMenu(newMenu);
    treeMenu->addActions({action("actOpen"), action("actDelete"), action("actRename")});
    treeMenu->addSeparator();
    treeMenu->addAction(action("actTreeProperties"));

    auto *editorMenu = new QMenu(this);
    editorMenu->setObjectName(QStringLiteral("pmnEditor"));
    editorMenu->addActions({action("actCut"), action("actCopy"), action("actPaste")});
    editorMenu->addSeparator();
    const struct
    {
        const char *name, *title;
    } popupMenus[] = {{"pmnCustomer", "客户(&M)"},
                      {"pmnCorrMan", "联系人(&O)"},
                      {"pmnDateTime", "日期/时间(T)"},
                      {"pmnNow", "当前日期/时间(&N)"}};
    for (const auto &entry : popupMenus)
        m_insertMenus.append(
            menu(editorMenu, QLatin1String(entry.name), QString::fromUtf8(entry.title)));
    editorMenu->addSeparator();
    editorMenu->addActions({action("actFind"), action("actSelectAll")});
    editorMenu->addSeparator();
    editorMenu->addActions({action("actSave"), action("actSaveAs")});
    editorMenu->addSeparator();
    editorMenu->addAction(action("actEditorProperties"));

    for (QMenu *top : {file, edit, insert, treeMenu, editorMenu})
        connect(top, &QMenu::aboutToShow, this, &TfrmMain::UpdateActions);

    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this, treeMenu](const QPoint &at) {
        if (QTreeWidgetItem *item = m_tree->itemAt(at))
            m_tree->setCurrentItem(item);
        m_tree->setFocus();
        m_focusArea = FocusArea::Tree;
        treeMenu->popup(m_tree->viewport()->mapToGlobal(at));
    });
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this, editorMenu](const QPoint &at) {
                m_focusArea = FocusArea::Editor;
                editorMenu->popup(m_editor->viewport()->mapToGlobal(at));
            });
}

void TfrmMain::createToolBar()
{
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(m_toolBar);
    auto *newButton = new QToolButton(m_toolBar);
    newButton->setObjectName(QStringLiteral("tbtNew"));
    newButton->setText(QStringLiteral("新建(&N)"));
    newButton->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    newButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newButton->setMenu(findChild<QMenu *>(QStringLiteral("mnuNew")));
    newButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addWidget(newButton);
    m_toolBar->addAction(m_actions.value(QStringLiteral("actOpen")));
    m_toolBar->addAction(m_actions.value(QStringLiteral("actViewManager")));
    m_toolBar->addSeparator();
    QAction *find = m_toolBar->addAction(m_actions.value(QStringLiteral("actFind"))->icon(),
                                         QStringLiteral("查找"));
    find->setObjectName(QStringLiteral("tbtFind"));
    connect(find, &QAction::triggered, m_actions.value(QStringLiteral("actFind")),
            &QAction::trigger);
    connect(m_actions.value(QStringLiteral("actFind")), &QAction::changed, find, [this, find] {
        find->setEnabled(m_actions.value(QStringLiteral("actFind"))->isEnabled());
    });
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_actions.value(QStringLiteral("actCut")),
                           m_actions.value(QStringLiteral("actCopy")),
                           m_actions.value(QStringLiteral("actPaste"))});
    m_toolBar->addSeparator();
    const struct
    {
        const char *name, *text, *tip, *status;
        int menu;
    } inserts[] = {{"tbtCustomer", "客户(&U)", "查找客户", "查询符合查询条件的客户", 0},
                   {"tbtCorrMan", "联系人(&C)", "查找联系人", "查询符合查询条件的联系人", 1}};
    for (const auto &entry : inserts) {
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(QLatin1String(entry.name));
        button->setText(QString::fromUtf8(entry.text));
        button->setToolTip(QString::fromUtf8(entry.tip));
        button->setStatusTip(QString::fromUtf8(entry.status));
        button->setMenu(m_insertMenus.at(entry.menu));
        button->setPopupMode(QToolButton::InstantPopup);
        m_toolBar->addWidget(button);
        m_insertButtons.append(button);
    }
    m_toolBar->addSeparator();
    auto *help = new QToolButton(m_toolBar);
    help->setObjectName(QStringLiteral("tbtHelp"));
    help->setText(QStringLiteral("帮助"));
    m_toolBar->addWidget(help);
}

void TfrmMain::createLayout()
{
    m_managerPanel->setObjectName(QStringLiteral("pnlManager"));
    auto *managerTitle = new QLabel(QStringLiteral(" 模板管理栏"), m_managerPanel);
    managerTitle->setObjectName(QStringLiteral("lblManager"));
    managerTitle->setFrameShape(QFrame::StyledPanel);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setItemDelegate(new RenameDelegate(
        m_tree, [this](QTreeWidgetItem *item, const QString &name) { renamed(item, name); }));
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const TTemplateNode *node = NodeOf(item);
        if (node && node->kind() == NodeKind::Template)
            OpenSelected();
    });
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
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 760});
    setCentralWidget(splitter);
}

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
        menu->clear();
        const QStringList &lines = *sources[m % 4];
        const InsertKind kind = kinds[m % 4];
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const qsizetype equals = lines.at(i).indexOf(QLatin1Char('='));
            const QString key = lines.at(i).left(equals);
            QAction *item = menu->addAction(lines.at(i).mid(equals + 1));
            item->setData(int(i));
            connect(item, &QAction::triggered, this,
                    [this, kind, key] { insertText(InsertedText(kind, key, Clock::now())); });
        }
    }
}

void TfrmMain::insertText(const QString &text)
{
    QTextCursor cursor = m_editor->textCursor();
    cursor.clearSelection();
    cursor.insertText(text);
    m_editor->setTextCursor(cursor);
    m_editor->setFocus();
}

void TfrmMain::rebuild()
{
    fillInsertMenus();
    BuildTemplateTree(m_tree);
    if (QTreeWidgetItem *root = m_tree->topLevelItem(0)) {
        root->setExpanded(true);
        if (QTreeWidgetItem *mail = TypeNode(m_tree, 0))
            mail->setExpanded(true);
    }
    OpenTemplate = TVastrel();
    OpenTemplate.ID = 0;
    m_editor->clear();
    m_editor->document()->setModified(false);
    setEditorOpen(false);
    updateCaptions();
    UpdateActions();
}

void TfrmMain::updateCaptions()
{
    const QString shown = OpenTemplate.ID == 0
                              ? QStringLiteral("没有打开任何模板")
                              : CaptionTypeLabel(OpenTemplate.Type) + OpenTemplate.Name;
    setWindowTitle(ApplicationTitle() + QStringLiteral(" -- [ ") + shown + QStringLiteral(" ]"));
    m_caption->setText(shown);
}

void TfrmMain::setEditorOpen(bool open)
{
    m_editor->setEnabled(open);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, open ? QApplication::palette().color(QPalette::Base)
                                          : QApplication::palette().color(QPalette::Button));
    m_editor->setPalette(palette);
}

void TfrmMain::UpdateActions()
{
    static const char *const groups[] = {
        "actNewTemplate",    "actNewClass", "actOpen",   "actSave",       "actSaveAs",
        "actDelete",         "actImport",   "actExport", "actProperties", "actEditorProperties",
        "actTreeProperties", "actRename",   "actFind",   "actFindNext",   "actReplace"};
    for (const char *name : groups)
        m_actions.value(QLatin1String(name))->setEnabled(false);
    const auto enable = [this](std::initializer_list<const char *> names) {
        for (const char *name : names)
            m_actions.value(QLatin1String(name))->setEnabled(true);
    };
    const bool editing = m_focusArea == FocusArea::Editor && m_editor->isEnabled();
    if (editing) {
        enable({"actSave", "actSaveAs", "actImport", "actExport", "actProperties",
                "actEditorProperties", "actFind", "actReplace"});
        if (m_lastSearch && !m_lastSearch->findText().isEmpty())
            enable({"actFindNext"});
    } else if (m_focusArea == FocusArea::Tree) {
        const TTemplateNode *node = NodeOf(m_tree->currentItem());
        const NodeKind kind = node ? node->kind() : NodeKind::Root;
        if (kind == NodeKind::Folder)
            enable({"actNewTemplate", "actRename", "actDelete"});
        if (kind != NodeKind::Root)
            enable({"actNewClass"});
        if (kind == NodeKind::Template)
            enable({"actOpen", "actDelete", "actTreeProperties", "actRename"});
    }
    for (QMenu *menu : std::as_const(m_insertMenus))
        menu->setEnabled(editing);
    for (QToolButton *button : std::as_const(m_insertButtons))
        button->setEnabled(editing);
}

void TfrmMain::setFileChooser(std::function<QString(bool)> chooser)
{
    m_fileChooser = std::move(chooser);
}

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

bool TfrmMain::SaveTemplateText(const QString &path)
{
    return ConfirmUnwritableText(m_editor->toPlainText(), QStringLiteral("模板文件"),
                                 QStringLiteral("保存"), this) &&
           writeTemplateText(path);
}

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

int TfrmMain::GetSelectedType(QTreeWidget *tree) const
{
    QTreeWidgetItem *item = tree->currentItem();
    if (!item || !item->parent())
        return -1;
    while (item->parent() && item->parent()->parent())
        item = item->parent();
    return NodeOf(item)->MessageType;
}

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
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Yes)
        return SaveTemplateText(OpenTemplate.Path);
    return true;
}

void TfrmMain::OpenSelected()
{
    const TTemplateNode *node = NodeOf(m_tree->currentItem());
    if (!node || node->kind() != NodeKind::Template)
        return;
    if (node->Record.ID == OpenTemplate.ID) {
        ShowInfo(QStringLiteral("模板“") + node->Record.Name + QStringLiteral("”已经打开。"));
        m_editor->setFocus();
        return;
    }
    if (!askSaveChanges())
        return;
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
    TVastrel record = newRecord(QStringLiteral("另存为 "), OpenTemplate.Type, -1);
    frmTemplateProperty->Template = record;
    frmTemplateProperty->ClassList.clear();
    ListTypeClasses(record.Type, frmTemplateProperty->ClassList);
    if (frmTemplateProperty->exec() != QDialog::Accepted)
        return;
    record = frmTemplateProperty->Template;
    PlaceTemplateNode(record, m_tree);
    OpenTemplate = record;
    updateCaptions();
    writeTemplateText(record.Path);
}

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
        int id = record.ID;
        if (const Result saved =
                SaveTemplateRow(id, {QStringLiteral("Name=") + name,
                                     QStringLiteral("ClassID=") + QString::number(record.ClassID),
                                     QStringLiteral("Remark=") + record.Remark,
                                     QStringLiteral("Path=") + record.Path});
            !saved) {
            ShowInfo(withReason(QStringLiteral("无法保存模板。"), saved));
            return;
        }
        record.Name = name;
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
    m_tree->setCurrentItem(index > 0 ? parent->child(index - 1) : parent);
    delete item;
    UpdateActions();
}

void TfrmMain::ImportFromFile()
{
    const QString path = chooseFile(false);
    if (path.isEmpty())
        return;
    QString text;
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
    if (askSaveChanges())
        rebuild();
}

void TfrmMain::OpenTemplateProperties()
{
    if (OpenTemplate.ID != 0)
        editProperties(OpenTemplate, true);
}

void TfrmMain::SelectedTemplateProperties()
{
    const TTemplateNode *node = NodeOf(m_tree->currentItem());
    if (node && node->kind() == NodeKind::Template)
        editProperties(node->Record, false);
}

void TfrmMain::showSearchDialog(TFindReplaceDialog *dialog)
{
    QTextCursor cursor = m_editor->textCursor();
    cursor.clearSelection();
    m_editor->setTextCursor(cursor);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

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

void TfrmMain::FindNext()
{
    if (m_lastSearch && !m_lastSearch->findText().isEmpty())
        search(m_lastSearch->mode() == TFindReplaceDialog::Mode::Replace);
}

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
    if (at < 0) {
        ShowInfo(QStringLiteral("没有找到查找的文字“") + what + QStringLiteral("”！"));
        return false;
    }
    QTextCursor hit(m_editor->document());
    hit.setPosition(int(at));
    hit.setPosition(int(at + what.size()), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(hit);
    m_editor->setFocus();
    return true;
}

void TfrmMain::replaceSelection()
{
    QTextCursor cursor = m_editor->textCursor();
    const int start = cursor.selectionStart();
    const QString replacement = m_replaceDialog ? m_replaceDialog->replaceText() : QString();
    cursor.insertText(replacement);
    cursor.setPosition(start);
    cursor.setPosition(start + int(replacement.size()), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
}

void TfrmMain::ReplaceAll()
{
    if (!m_replaceDialog)
        return;
    m_lastSearch = m_replaceDialog;
    if (!search(true))
        return;
    do {
        replaceSelection();
    } while (FindInText(m_editor->toPlainText(), m_replaceDialog->findText(),
                        m_editor->textCursor().selectionEnd(), m_replaceDialog->matchCase(),
                        m_replaceDialog->wholeWord()) >= 0 &&
             search(true));
}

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
