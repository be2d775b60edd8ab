/*
 * A modal dialog for browsing, opening and saving message templates, grouped by message type and
 * by one level of folders. The constructor loads every folder and template into m_classes and
 * m_rows once; fillSearchRange then builds the location combo so that each type entry is followed
 * directly by its folder entries. Every change of location goes through showLocation, which
 * records history, sets the tool buttons and refills the list. Creating, renaming and deleting
 * first write to the database and only on success update the in-memory lists, the combo and the
 * list. m_filling mutes itemRenamed while the code sets item data itself. SaveMode must be set
 * before the dialog is shown, because showEvent reads it.
 */
#include "comm/TemplateOpen.h"

#include "comm/TemplateStore.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/OutlookBar.h"
#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QActionGroup>
#include <QApplication>
#include <QBasicTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Data kept on combo entries: the type index, the folder ID (-1 on a type entry) and the indent
// level that IndentDelegate multiplies by 8 pixels.
enum EntryRole { TypeRole = Qt::UserRole, ClassRole, IndentRole };
// Data kept on column 0 of each list item: whether it is a folder or a template, and its database
// ID.
enum ItemRole { KindRole = Qt::UserRole, IDRole };
// The order matches the view menu actions and m_viewActions, so setViewStyle can index them with
// the style directly.
enum ViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// The index in this list is the type number stored under TypeRole and compared with
// TTemplateClass::Type; TypeItemNames uses the same order.
const QStringList TypeNames{QStringLiteral("邮件模板"), QStringLiteral("短消息模板"),
                            QStringLiteral("传真模板")};
const QStringList TypeItemNames{QStringLiteral("obiEmail"), QStringLiteral("obiShortMessage"),
                                QStringLiteral("obiFax")};
// These captions also act as state: openClicked saves only when the button text equals
// SaveCaption.
const QString OpenCaption = QStringLiteral("打开(&O)");
const QString SaveCaption = QStringLiteral("保存(&S)");

// Folder entries of the location combo stand indented under their type's entry.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        // A folder entry (indent 2) moves right by 16 pixels; a type entry (indent 0) stays where
        // it is.
        indented.rect.adjust(index.data(IndentRole).toInt() * 8, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

// Type entries, folders and templates each get their own glyph and colour.
QIcon typeIcon()
{
    return tileIcon(QStringLiteral("类"), QColor(0x3a, 0x6e, 0xa5));
}
QIcon folderIcon()
{
    return tileIcon(QStringLiteral("夹"), QColor(0xc8, 0x8a, 0x1e));
}
QIcon templateIcon()
{
    return tileIcon(QStringLiteral("模"), QColor(0x3c, 0x8d, 0x4f));
}

// Renames in place on a click on the selected item, as any list does, but starts
// the editor only if the clicked item is still there and current when the double
// click time is over: a double click that opened a folder has refilled the list.
class TemplateList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only the click-on-selected trigger is delayed. Returning true reports the trigger as handled
    // even though the editor is not open yet.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        if (trigger != SelectedClicked)
            return QTreeWidget::edit(index, trigger, event);
        if (!(editTriggers() & SelectedClicked) || !(index.flags() & Qt::ItemIsEditable))
            return false;
        m_clicked = index;
        // Starting a QBasicTimer that is already running restarts it, so each further click pushes
        // the rename back.
        m_delay.start(QApplication::doubleClickInterval(), this);
        return true;
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // A double click cancels the pending rename, so the item is opened instead of edited.
        m_delay.stop();
        QTreeWidget::mouseDoubleClickEvent(event);
    }
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_delay.timerId()) {
            QTreeWidget::timerEvent(event);
            return;
        }
        m_delay.stop();
        // The persistent index becomes invalid when showLocation clears the list, and it no longer
        // equals currentIndex once the user has moved on; in both cases no editor opens.
        // AllEditTriggers lets the base class open the editor.
        if (m_clicked.isValid() && m_clicked == currentIndex())
            QTreeWidget::edit(m_clicked, AllEditTriggers, nullptr);
    }

private:
    QPersistentModelIndex m_clicked;
    QBasicTimer m_delay;
};

} // namespace

TfrmTemplateOpen::TfrmTemplateOpen(QWidget *parent)
    : QDialog(parent)
    , obrTemplate(new OutlookBar(this))
    , cbxSearchRange(new QComboBox(this))
    , tbnBack(new QToolButton(this))
    , tbnUp(new QToolButton(this))
    , tbnNewFolder(new QToolButton(this))
    , tbnDelete(new QToolButton(this))
    , tbnView(new QToolButton(this))
    , ListView1(new TemplateList(this))
    , edtTemplateName(new QLineEdit(this))
    , cbxTemplateTypes(new QComboBox(this))
    , btnOpen(new QPushButton(OpenCaption, this))
    , btnCancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setObjectName(QStringLiteral("frmTemplateOpen"));
    setWindowTitle(QStringLiteral("打开模板"));

    obrTemplate->setObjectName(QStringLiteral("obrTemplate"));
    const int page = obrTemplate->addPage(QStringLiteral("obpTemplate"), QStringLiteral("模板"));
    // Each type button takes the user to that type's root entry, that is, the entry whose folder
    // ID is -1.
    for (int type = 0; type < TypeNames.size(); ++type) {
        QToolButton *item =
            obrTemplate->addItem(page, TypeItemNames.at(type), TypeNames.at(type), typeIcon());
        // Checkable so that showLocation can mark the type whose root is showing.
        item->setCheckable(true);
        connect(item, &QToolButton::clicked, this, [this, type] {
            showLocation(entryOf({type, -1}));
        });
    }
    obrTemplate->setFixedWidth(110);

    cbxSearchRange->setObjectName(QStringLiteral("cbxSearchRange"));
    cbxSearchRange->setItemDelegate(new IndentDelegate(cbxSearchRange));
    cbxSearchRange->setMinimumWidth(260);
    const auto toolButton = [](QToolButton *button, const char *name, const QString &glyph,
                               const QString &hint) {
        button->setObjectName(QLatin1String(name));
        button->setText(glyph);
        button->setToolTip(hint);
        button->setAutoRaise(true);
    };
    toolButton(tbnBack, "tbnBack", QStringLiteral("←"),
               QStringLiteral("返回到上一个打开的模板分类"));
    toolButton(tbnUp, "tbnUp", QStringLiteral("↑"), QStringLiteral("打开上一级模板分类"));
    toolButton(tbnNewFolder, "tbnNewFolder", QStringLiteral("新"),
               QStringLiteral("新建当前类型的模板的一个子分类"));
    toolButton(tbnDelete, "tbnDelete", QStringLiteral("×"), QString());
    toolButton(tbnView, "tbnView", QStringLiteral("▦"),
               QStringLiteral("选择以大图标、小图标、列表或者详细资料方式查看内容"));
    auto *viewMenu = new QMenu(tbnView);
    auto *viewGroup = new QActionGroup(viewMenu);
    const QStringList viewCaptions{QStringLiteral("大图标(&L)"), QStringLiteral("小图标(&S)"),
                                   QStringLiteral("列表(&I)"), QStringLiteral("详细资料(&R)")};
    const QStringList viewNames{QStringLiteral("miLargeIcon"), QStringLiteral("miSmallIcon"),
                                QStringLiteral("miList"), QStringLiteral("miReport")};
    for (int style = 0; style < viewCaptions.size(); ++style) {
        QAction *action = viewMenu->addAction(viewCaptions.at(style));
        action->setObjectName(viewNames.at(style));
        action->setCheckable(true);
        viewGroup->addAction(action);
        // The captured style is the index into ViewStyle.
        connect(action, &QAction::triggered, this, [this, style] { setViewStyle(style); });
        m_viewActions << action;
    }
    tbnView->setMenu(viewMenu);
    tbnView->setPopupMode(QToolButton::InstantPopup);

    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("类型"),
                                QStringLiteral("备注"), QStringLiteral("创建时间")});
    ListView1->setRootIsDecorated(false);
    // F2 and a click on the selected item both start a rename; the click goes through
    // TemplateList's delay.
    ListView1->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    ListView1->header()->resizeSection(0, 200);

    edtTemplateName->setObjectName(QStringLiteral("edtTemplateName"));
    cbxTemplateTypes->setObjectName(QStringLiteral("cbxTemplateTypes"));
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    // Stays disabled until updateOpenButton finds a name or a selection.
    btnOpen->setEnabled(false);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *rangeLabel = new QLabel(QStringLiteral("查找范围(&R)："), this);
    rangeLabel->setBuddy(cbxSearchRange);
    auto *top = new QHBoxLayout;
    top->addWidget(rangeLabel);
    top->addWidget(cbxSearchRange, 1);
    for (QToolButton *button : {tbnBack, tbnUp, tbnNewFolder, tbnDelete, tbnView})
        top->addWidget(button);
    auto *nameLabel = new QLabel(QStringLiteral("模板名称(&N)："), this);
    nameLabel->setBuddy(edtTemplateName);
    auto *typesLabel = new QLabel(QStringLiteral("模板类型(&T)："), this);
    typesLabel->setBuddy(cbxTemplateTypes);
    auto *bottom = new QGridLayout;
    bottom->addWidget(nameLabel, 0, 0);
    bottom->addWidget(edtTemplateName, 0, 1);
    bottom->addWidget(btnOpen, 0, 2);
    bottom->addWidget(typesLabel, 1, 0);
    bottom->addWidget(cbxTemplateTypes, 1, 1);
    bottom->addWidget(btnCancel, 1, 2);
    auto *right = new QVBoxLayout;
    right->addLayout(top);
    right->addWidget(ListView1, 1);
    right->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(obrTemplate);
    layout->addLayout(right, 1);
    resize(620, 400);

    // activated fires only when the user makes a choice, so the setCurrentIndex call inside
    // showLocation does not run showLocation again.
    connect(cbxSearchRange, &QComboBox::activated, this, &TfrmTemplateOpen::showLocation);
    connect(tbnBack, &QToolButton::clicked, this, &TfrmTemplateOpen::back);
    connect(tbnUp, &QToolButton::clicked, this, &TfrmTemplateOpen::up);
    connect(tbnNewFolder, &QToolButton::clicked, this, &TfrmTemplateOpen::newFolder);
    connect(tbnDelete, &QToolButton::clicked, this, &TfrmTemplateOpen::deleteClicked);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this,
            &TfrmTemplateOpen::selectionChanged);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TfrmTemplateOpen::itemDoubleClicked);
    connect(ListView1, &QTreeWidget::itemChanged, this, &TfrmTemplateOpen::itemRenamed);
    connect(edtTemplateName, &QLineEdit::textEdited, this, &TfrmTemplateOpen::nameEdited);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmTemplateOpen::openClicked);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmTemplateOpen::reject);
    DialogKeys::install(this, btnOpen);

    // If loading fails, the error is shown and the dialog still opens with whatever the lists
    // hold.
    if (!LoadTemplateClasses(m_classes) || !LoadTemplateRows(m_rows))
        ShowErrorMessage(QStringLiteral("读取模板列表失败：%1").arg(LastDataError()));
    fillSearchRange();
    // Entry 0 is the root of the first type, because fillSearchRange always starts with a type
    // entry.
    showLocation(0);
}

void TfrmTemplateOpen::SetTemplateTypes(int mask)
{
    // Only the three low bits are kept; for example, a mask of 13 (binary 1101) becomes 5.
    m_types = mask & 7;
    QStringList names;
    for (int type = 0; type < TypeNames.size(); ++type) {
        if (allowed(type))
            names << TypeNames.at(type);
    }
    cbxTemplateTypes->clear();
    // The combo gets a single entry: the allowed type names joined with a full-width comma, or a
    // fixed caption when no type is allowed.
    cbxTemplateTypes->addItem(names.isEmpty()
                                  ? QStringLiteral("模板（无可选模版）")
                                  : QStringLiteral("模板（") + names.join(QStringLiteral("，")) +
                                        QStringLiteral("）"));
    cbxTemplateTypes->setCurrentIndex(0);
}

void TfrmTemplateOpen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore after minimising;
    // only the show made by the program resets the view, the mode and the location.
    if (event->spontaneous())
        return;
    setViewStyle(vsList);
    setWindowTitle(SaveMode ? QStringLiteral("保存模板") : QStringLiteral("打开模板"));
    btnOpen->setText(modeCaption());
    edtTemplateName->setReadOnly(!SaveMode);
    // Goes to the root of the first allowed type. When no type is allowed, the location set in the
    // constructor stays.
    for (int type = 0; type < TypeNames.size(); ++type) {
        if (allowed(type)) {
            showLocation(entryOf({type, -1}));
            break;
        }
    }
}

QString TfrmTemplateOpen::modeCaption() const
{
    return SaveMode ? SaveCaption : OpenCaption;
}

// Builds the order that fillList and newFolder depend on: each type entry directly followed by all
// of its folders, in the order of m_classes.
void TfrmTemplateOpen::fillSearchRange()
{
    cbxSearchRange->clear();
    for (int type = 0; type < TypeNames.size(); ++type) {
        cbxSearchRange->addItem(typeIcon(), TypeNames.at(type));
        const int entry = cbxSearchRange->count() - 1;
        cbxSearchRange->setItemData(entry, type, TypeRole);
        cbxSearchRange->setItemData(entry, -1, ClassRole);
        cbxSearchRange->setItemData(entry, 0, IndentRole);
        for (const TTemplateClass &folder : std::as_const(m_classes)) {
            if (folder.Type != type)
                continue;
            cbxSearchRange->addItem(folderIcon(), folder.Name);
            const int folderEntry = cbxSearchRange->count() - 1;
            cbxSearchRange->setItemData(folderEntry, type, TypeRole);
            cbxSearchRange->setItemData(folderEntry, folder.ID, ClassRole);
            cbxSearchRange->setItemData(folderEntry, 2, IndentRole);
        }
    }
}

// A linear search that returns -1 when no entry matches; showLocation ignores -1.
int TfrmTemplateOpen::entryOf(const Location &location) const
{
    for (int entry = 0; entry < cbxSearchRange->count(); ++entry) {
        if (locationOf(entry) == location)
            return entry;
    }
    return -1;
}

TfrmTemplateOpen::Location TfrmTemplateOpen::locationOf(int entry) const
{
    return {cbxSearchRange->itemData(entry, TypeRole).toInt(),
            cbxSearchRange->itemData(entry, ClassRole).toInt()};
}

TfrmTemplateOpen::Location TfrmTemplateOpen::current() const
{
    return locationOf(cbxSearchRange->currentIndex());
}

// The location is appended to the history even when it is the same as the last one.
void TfrmTemplateOpen::showLocation(int entry)
{
    if (entry < 0 || entry >= cbxSearchRange->count())
        return;
    cbxSearchRange->setCurrentIndex(entry);
    const Location location = locationOf(entry);
    ListView1->clear();
    m_history.append(location);
    tbnBack->setEnabled(m_history.size() > 1);
    // Up works only inside a folder. New folder works only at a type root, because folders do not
    // nest.
    tbnUp->setEnabled(location.classID >= 0);
    tbnNewFolder->setEnabled(location.classID < 0);
    fillList(location);
    for (int type = 0; type < TypeItemNames.size(); ++type) {
        obrTemplate->item(TypeItemNames.at(type))
            ->setChecked(location.classID < 0 && location.type == type);
    }
    // Called because clearing the list drops the selection, so the name field and the buttons must
    // be brought up to date.
    selectionChanged();
}

void TfrmTemplateOpen::fillList(const Location &location)
{
    // Adding items and setting their data emits itemChanged; the flag keeps itemRenamed from
    // treating this as a rename.
    m_filling = true;
    if (location.classID < 0) {
        // The folder entries that follow the type's entry.
        for (int entry = entryOf(location) + 1; entry < cbxSearchRange->count(); ++entry) {
            const Location folder = locationOf(entry);
            if (folder.classID < 0)
                break;
            if (const TTemplateClass *record = findClass(folder.classID))
                addFolderItem(*record);
        }
    } else if (const TTemplateClass *folder = findClass(location.classID);
               folder && allowed(folder->Type)) {
        for (const TVastrel &row : std::as_const(m_rows)) {
            if (row.ClassID == folder->ID)
                addTemplateItem(row);
        }
    }
    m_filling = false;
}

QTreeWidgetItem *TfrmTemplateOpen::addFolderItem(const TTemplateClass &folder)
{
    auto *item = new QTreeWidgetItem(ListView1, {folder.Name, QStringLiteral("模板夹")});
    item->setIcon(0, folderIcon());
    item->setData(0, KindRole, FolderItem);
    item->setData(0, IDRole, folder.ID);
    // Editable so that folders can be renamed in place.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

QTreeWidgetItem *TfrmTemplateOpen::addTemplateItem(const TVastrel &row)
{
    auto *item = new QTreeWidgetItem(ListView1, {row.Name, QStringLiteral("模板"), row.Remark,
                                                 DateTimeText::render(row.CreatedTime)});
    item->setIcon(0, templateIcon());
    item->setData(0, KindRole, TemplateItem);
    item->setData(0, IDRole, row.ID);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

QTreeWidgetItem *TfrmTemplateOpen::selectedItem() const
{
    const QList<QTreeWidgetItem *> items = ListView1->selectedItems();
    // QTreeWidget uses single selection by default, so the first selected item is the only one.
    return items.isEmpty() ? nullptr : items.first();
}

TTemplateClass *TfrmTemplateOpen::findClass(int id)
{
    for (TTemplateClass &folder : m_classes) {
        if (folder.ID == id)
            return &folder;
    }
    return nullptr;
}

TVastrel *TfrmTemplateOpen::findRow(int id)
{
    for (TVastrel &row : m_rows) {
        if (row.ID == id)
            return &row;
    }
    return nullptr;
}

void TfrmTemplateOpen::selectionChanged()
{
    QTreeWidgetItem *item = selectedItem();
    if (item) {
        // A selected folder can only be entered, so the caption reads Open. A selected template
        // puts its name into the name field.
        if (item->data(0, KindRole).toInt() == FolderItem) {
            btnOpen->setText(OpenCaption);
        } else {
            edtTemplateName->setText(item->text(0));
            if (SaveMode)
                btnOpen->setText(SaveCaption);
        }
    } else if (m_hadSelection) {
        edtTemplateName->clear();
        btnOpen->setText(modeCaption());
    }
    m_hadSelection = item != nullptr;
    tbnDelete->setEnabled(item != nullptr);
    updateOpenButton();
}

void TfrmTemplateOpen::nameEdited()
{
    updateOpenButton();
}

void TfrmTemplateOpen::updateOpenButton()
{
    // Enabled when the name is not blank or when any item is selected.
    btnOpen->setEnabled(!edtTemplateName->text().trimmed().isEmpty() || selectedItem());
}

void TfrmTemplateOpen::openClicked()
{
    QTreeWidgetItem *item = selectedItem();
    const bool templateItem = item && item->data(0, KindRole).toInt() == TemplateItem;
    const Location location = current();
    const QString name = edtTemplateName->text().trimmed();
    // Saving requires a non-blank name, the Save caption, a location inside a folder, and a type
    // that is allowed.
    if (SaveMode && !name.isEmpty() && btnOpen->text() == SaveCaption && location.classID >= 0 &&
        allowed(location.type)) {
        const TVastrel *selected = templateItem ? findRow(item->data(0, IDRole).toInt()) : nullptr;
        // When the untrimmed name equals the selected template's name, that template is replaced
        // after the user confirms; any other name creates a new template. If the user declines or
        // the path cannot be resolved, control falls through to the folder check below, which does
        // nothing for a template.
        if (selected && edtTemplateName->text() == selected->Name) {
            if (confirmReplace(*selected) && finishWith(*selected))
                return;
        } else {
            TVastrel created;
            if (const Result made =
                    TemplateStore::createTemplate(name, location.classID, Clock::now(), &created);
                !made) {
                ShowErrorMessage(made.error());
                return;
            }
            // The new row is added to m_rows so that it appears later without a reload. Template
            // receives it without resolvePath being called.
            m_rows.append(created);
            Template = created;
            accept();
            return;
        }
    } else if (!SaveMode && templateItem && location.classID >= 0) {
        if (const TVastrel *row = findRow(item->data(0, IDRole).toInt()); row && finishWith(*row))
            return;
    }
    // When a folder is selected, the Open button enters it.
    if (item && !templateItem)
        showLocation(entryOf({location.type, item->data(0, IDRole).toInt()}));
}

void TfrmTemplateOpen::itemDoubleClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int id = item->data(0, IDRole).toInt();
    // Double-clicking a folder enters it. Double-clicking a template finishes the dialog, and in
    // save mode only after the user confirms the replace.
    if (item->data(0, KindRole).toInt() == FolderItem) {
        showLocation(entryOf({current().type, id}));
        return;
    }
    const TVastrel *row = findRow(id);
    if (!row || (SaveMode && !confirmReplace(*row)))
        return;
    finishWith(*row);
}

bool TfrmTemplateOpen::confirmReplace(const TVastrel &row)
{
    return AskYesNo(QStringLiteral("模板“") + row.Name +
                    QStringLiteral("”已经存在，请确认是否要替换该模板。\r\n要替换选择的模板吗？"));
}

bool TfrmTemplateOpen::finishWith(const TVastrel &row)
{
    QString path;
    // Template receives a copy of the row with the resolved path. If resolving fails, the error is
    // shown and the dialog stays open.
    if (const Result resolved = TemplateStore::resolvePath(row.Path, &path); !resolved) {
        ShowErrorMessage(resolved.error());
        return false;
    }
    Template = row;
    Template.Path = path;
    accept();
    return true;
}

void TfrmTemplateOpen::back()
{
    // The last history entry is the current location. For example, history [A, B, C] drops C,
    // takes B and leaves [A]; showLocation then appends B again, giving [A, B].
    if (m_history.size() < 2)
        return;
    m_history.removeLast();
    const Location previous = m_history.takeLast();
    showLocation(entryOf(previous));
}

void TfrmTemplateOpen::up()
{
    const Location location = current();
    if (location.classID >= 0)
        showLocation(entryOf({location.type, -1}));
}

void TfrmTemplateOpen::newFolder()
{
    const Location location = current();
    // New folders can be created only at a type root.
    if (location.classID >= 0)
        return;
    const QDateTime now = Clock::now();
    TTemplateClass folder;
    // folder.ID is passed to SaveTemplateClass and then used as the key for the combo entry and
    // the list item.
    folder.Name = TemplateStore::newFolderName(TMessageChannel(location.type), now);
    folder.Type = std::uint8_t(location.type);
    folder.CreatedTime = folder.UpdatedTime = now;
    QStringList record{QStringLiteral("Name=") + folder.Name,
                       QStringLiteral("Type=") + QString::number(location.type)};
    if (!SaveTemplateClass(folder.ID, record)) {
        ShowErrorMessage(QStringLiteral("新建模板分类失败：%1").arg(LastDataError()));
        return;
    }
    m_classes.append(folder);
    // The new entry goes at the end of its type's folders.
    int entry = entryOf(location) + 1;
    while (entry < cbxSearchRange->count() && locationOf(entry).classID >= 0)
        ++entry;
    cbxSearchRange->insertItem(entry, folderIcon(), folder.Name);
    cbxSearchRange->setItemData(entry, location.type, TypeRole);
    cbxSearchRange->setItemData(entry, folder.ID, ClassRole);
    cbxSearchRange->setItemData(entry, 2, IndentRole);
    m_filling = true;
    QTreeWidgetItem *item = addFolderItem(folder);
    m_filling = false;
    ListView1->setCurrentItem(item);
    // The rename starts at once; when it is committed, itemRenamed saves the name.
    ListView1->editItem(item, 0);
}

void TfrmTemplateOpen::itemRenamed(QTreeWidgetItem *item)
{
    // itemChanged fires on any change of data. The guards skip changes made by the code itself and
    // edits that leave the name as it was.
    if (m_filling || !item)
        return;
    const int id = item->data(0, IDRole).toInt();
    const QString name = item->text(0);
    QStringList record{QStringLiteral("Name=") + name};
    // The old text is restored while m_filling is set, so the restore does not come back here as
    // another rename.
    const auto revert = [this, item](const QString &oldName) {
        m_filling = true;
        item->setText(0, oldName);
        m_filling = false;
    };
    if (item->data(0, KindRole).toInt() == FolderItem) {
        TTemplateClass *folder = findClass(id);
        if (!folder || folder->Name == name)
            return;
        int savedID = id;
        if (!SaveTemplateClass(savedID, record)) {
            ShowErrorMessage(QStringLiteral("重命名模板分类失败：%1").arg(LastDataError()));
            revert(folder->Name);
            return;
        }
        folder->Name = name;
        // Keeps the combo entry's text the same as the folder's new name.
        cbxSearchRange->setItemText(entryOf({folder->Type, id}), name);
    } else {
        TVastrel *row = findRow(id);
        if (!row || row->Name == name)
            return;
        int savedID = id;
        if (!SaveTemplateRow(savedID, record)) {
            ShowErrorMessage(QStringLiteral("重命名模板失败：%1").arg(LastDataError()));
            revert(row->Name);
            return;
        }
        row->Name = name;
    }
}

void TfrmTemplateOpen::deleteClicked()
{
    QTreeWidgetItem *item = selectedItem();
    if (!item)
        return;
    const Location location = current();
    const int id = item->data(0, IDRole).toInt();
    if (item->data(0, KindRole).toInt() == TemplateItem) {
        const TVastrel *row = findRow(id);
        // A template can be deleted only from inside its folder; a folder can be deleted only at
        // its type root.
        if (location.classID < 0 || !row ||
            !AskYesNo(QStringLiteral("即将删除模板“") + row->Name +
                      QStringLiteral("”，一旦删除将无法恢复，请确认是否要这样操作。\r\n"
                                     "要删除选择的模板吗？")))
            return;
        if (!DeleteTemplateRow(id)) {
            ShowErrorMessage(QStringLiteral("删除模板失败：%1").arg(LastDataError()));
            return;
        }
        m_rows.removeIf([id](const TVastrel &r) { return r.ID == id; });
        delete item;
        return;
    }
    const TTemplateClass *folder = findClass(id);
    if (location.classID >= 0 || !folder ||
        !AskYesNo(QStringLiteral("即将删除模板分类“") + folder->Name +
                  QStringLiteral("”以及该分类的所有模板，一旦删除将无法恢复，请确认是否要这样操作。"
                                 "\r\n要删除选择的模板分类及其所有模板吗？")))
        return;
    // The IDs of the folder's templates are collected from m_rows and passed along, so the store
    // removes them together with the folder.
    QList<int> templateIDs;
    for (const TVastrel &row : std::as_const(m_rows)) {
        if (row.ClassID == id)
            templateIDs << row.ID;
    }
    if (const Result deleted = TemplateStore::deleteFolder(id, templateIDs); !deleted) {
        ShowErrorMessage(deleted.error());
        return;
    }
    // Built before removeIf, because removeIf destroys the folder that the pointer refers to.
    const Location entry{folder->Type, id};
    m_rows.removeIf([id](const TVastrel &r) { return r.ClassID == id; });
    m_classes.removeIf([id](const TTemplateClass &c) { return c.ID == id; });
    delete item;
    // The folder leaves the combo and every place in the history, so Back can never return to it.
    cbxSearchRange->removeItem(entryOf(entry));
    m_history.removeAll(entry);
    tbnBack->setEnabled(m_history.size() > 1);
}

void TfrmTemplateOpen::setViewStyle(int style)
{
    m_viewActions.at(style)->setChecked(true);
    // Only the large-icon view uses 32-pixel icons; the small-icon and list views look the same.
    // Only the report view shows the header and the Type, Remark and Created columns.
    const int icon = style == vsIcon ? 32 : 16;
    ListView1->setIconSize(QSize(icon, icon));
    ListView1->setHeaderHidden(style != vsReport);
    for (int column = 1; column < ListView1->columnCount(); ++column)
        ListView1->setColumnHidden(column, style != vsReport);
}
