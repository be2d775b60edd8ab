/*
 * Looks up and maintains mobile number blocks, each a seven-digit prefix tied to a city and a SIM
 * card type. TfrmInfoMobile lists blocks in the inherited grid and searches them by prefix and
 * city. It opens TfrmMobileTelephoneProperty to add, edit or view a block, and after a change it
 * re-runs m_statement, the statement that last filled the list. The dialog checks its fields,
 * writes through MobileBlocks on the shared mobile connection, and emits blockSaved with the
 * block's ID, so the window can refresh while the dialog stays open. Both sides read the current
 * row's fields by name.
 */
#include "reference/InfoMobile.h"

#include "reference/LookupQueries.h"
#include "reference/LookupWidgets.h"
#include "reference/MobileBlocks.h"

#include "common/DataGrid.h"
#include "common/DialogKeys.h"
#include "common/InfoTypeProperty.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"
#include "data/ResourceData.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace LookupQueries;

namespace {

// Length of a block code, the first seven digits of a mobile number; it is the code edits' maximum
// length.
constexpr int CodeLength = 7;

// Builds a code edit that takes at most CodeLength characters, all digits. An empty text also
// matches the pattern, so emptiness has to be checked elsewhere. The validator is parented to the
// edit and is deleted with it.
QLineEdit *newCodeEdit(const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setMaxLength(CodeLength);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QToolButton *newToolButton(const QString &objectName, const QString &text)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    return button;
}

// One connection serves the list window's combo load, the dialog's type and city loads, and every
// save and delete.
ResourceConnection &mobileConnection()
{
    return DataModuleResourceData->ADOConnection_MobileTelephone;
}

// Enter moves to the next control, as Tab does.
class EnterMovesFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    // Turns Return or Enter into a Tab sent to the same widget, and the Tab moves focus on.
    // Returning true consumes the original key, so the field never sees it. The synthetic Tab
    // passes through this filter again but falls to the base call, because it is neither Return
    // nor Enter. Every other event goes on unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(watched, &tab);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The list shows up_city, up_type and MobileTelephoneCode under their titles. The search tab holds
// the prefix edit and the city combo; the upkeep tab holds the new, delete and edit buttons.
TfrmInfoMobile::TfrmInfoMobile(QWidget *parent)
    : TLookupWindow(DataModuleResourceData->ADOQuery_MobileTelephone,
                    {{QStringLiteral("up_city"), QStringLiteral("所属地")},
                     {QStringLiteral("up_type"), QStringLiteral("类别")},
                     {QStringLiteral("MobileTelephoneCode"), QStringLiteral("号码段")}},
                    parent)
    , PageControl1(new QTabWidget(this))
    , LabeledEdit1(newCodeEdit(QStringLiteral("LabeledEdit1")))
    , ComboBox5(NewLookupCombo(QStringLiteral("ComboBox5")))
    , ToolButton37(newToolButton(QStringLiteral("ToolButton37"), QStringLiteral("  新 建 ")))
    , ToolButton38(newToolButton(QStringLiteral("ToolButton38"), QStringLiteral(" 删 除 ")))
    , ToolButton39(newToolButton(QStringLiteral("ToolButton39"), QStringLiteral(" 编 辑 ")))
    , m_statement(mobileBlocks())
{
    setObjectName(QStringLiteral("frmInfoMobile"));
    setWindowTitle(QStringLiteral("手机号码地区"));
    grid()->setObjectName(QStringLiteral("DBGrid_MobileTelephone"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);

    auto *search = new QWidget;
    auto *searchLayout = new QHBoxLayout(search);
    AddLabelled(searchLayout, QStringLiteral("手机前七位号码："), LabeledEdit1);
    AddLabelled(searchLayout, QStringLiteral("请输入或选择城市："), ComboBox5);
    searchLayout->addWidget(
        NewFindButton(QStringLiteral("BitBtn3"), this, &TfrmInfoMobile::BitBtn3Click));
    searchLayout->addStretch(1);
    PageControl1->addTab(search, QStringLiteral("查询"));

    auto *upkeep = new QWidget;
    auto *upkeepLayout = new QHBoxLayout(upkeep);
    for (QToolButton *button : {ToolButton37, ToolButton38, ToolButton39})
        upkeepLayout->addWidget(button);
    upkeepLayout->addStretch(1);
    PageControl1->addTab(upkeep, QStringLiteral("维护"));
    PageControl1->setCurrentIndex(0);
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(grid(), 1);

    // The city combo is filled from the City table, showing CityName and keeping CityID, and it
    // gets pinyin search.
    loadCombo(ComboBox5, mobileConnection(), QStringLiteral("City"), QStringLiteral("CityName"),
              QStringLiteral("CityID"));
    addPinyinSearch(ComboBox5);
    connect(ToolButton37, &QToolButton::clicked, this, &TfrmInfoMobile::ToolButton37Click);
    connect(ToolButton38, &QToolButton::clicked, this, &TfrmInfoMobile::ToolButton38Click);
    connect(ToolButton39, &QToolButton::clicked, this, &TfrmInfoMobile::ToolButton39Click);
    connect(grid(), &QAbstractItemView::doubleClicked, this,
            &TfrmInfoMobile::DBGrid_MobileTelephoneDblClick);
    // Runs before any list is open, so delete and edit start disabled.
    listChanged();
}

void TfrmInfoMobile::showEvent(QShowEvent *event)
{
    TLookupWindow::showEvent(event);
    // Opens the full list only when none is open, so a search result survives the window being
    // hidden and shown again. m_statement is reset along with it, so a later refresh re-runs the
    // same full list.
    if (!isListOpen()) {
        m_statement = mobileBlocks();
        openList(m_statement);
    }
    listChanged();
}

void TfrmInfoMobile::listChanged()
{
    // Delete and edit need a current row, so both stay disabled while the list is closed or empty.
    const bool rows = isListOpen() && recordCount() > 0;
    ToolButton38->setEnabled(rows);
    ToolButton39->setEnabled(rows);
}

// Re-runs the last statement, either the full list or the last search, so a change appears within
// that same filter.
void TfrmInfoMobile::refreshList()
{
    openList(m_statement);
}

void TfrmInfoMobile::BitBtn3Click()
{
    // The statement is kept so that a later new, edit or delete refreshes this search result
    // instead of going back to all blocks.
    m_statement = mobileBlocksMatching(ComboBox5->currentText(), LabeledEdit1->text());
    runSearch(m_statement, QStringLiteral("没有找到符合条件的记录"));
}

void TfrmInfoMobile::ToolButton37Click()
{
    // A closed list is opened empty, so that the new rows show alone in it.
    const bool filtered = !isListOpen();
    // added collects the IDs saved while the list started closed. For example, saving blocks 12
    // and then 15 reopens the list with {12}, then {12, 15}. With an open list, each save only
    // re-runs m_statement. The lambda captures by reference, which holds because the dialog is
    // modal and destroyed in this scope.
    QVariantList added;
    if (filtered)
        openList(mobileBlocksWithIDs({}));
    TfrmMobileTelephoneProperty dialog(this);
    dialog.setMode(TMobileMode::Insert);
    connect(&dialog, &TfrmMobileTelephoneProperty::blockSaved, this, [&](int blockID) {
        if (!filtered) {
            refreshList();
            return;
        }
        added.append(blockID);
        openList(mobileBlocksWithIDs(added));
    });
    dialog.exec();
    // Once the dialog closes, a list opened just for the new rows is replaced by the full list,
    // and m_statement is set to match it.
    if (filtered) {
        m_statement = mobileBlocks();
        refreshList();
    }
}

void TfrmInfoMobile::ToolButton38Click()
{
    // The method is public, so it checks for a current row itself instead of relying on the
    // button's enabled state.
    if (!isListOpen() || recordCount() == 0)
        return;
    const QString code = currentValue(QStringLiteral("MobileTelephoneCode")).toString();
    // No is the default, so pressing Enter keeps the block.
    if (MessageBox::show(MessageBox::Icon::Question, QStringLiteral("提示"),
                         QStringLiteral("您确定要删除号码段:") + code + QStringLiteral("吗？"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         this) != QMessageBox::Yes)
        return;
    Result error = Result::success();
    const QSqlDatabase db = mobileConnection().database(&error);
    // The delete runs only once a database handle is obtained. A failure in either step is shown,
    // and the list is refreshed in every case.
    if (error)
        error = MobileBlocks::remove(db, currentValue(QStringLiteral("MobileTelephoneID")).toInt());
    if (!error)
        ShowErrorMessage(error.error());
    refreshList();
}

void TfrmInfoMobile::ToolButton39Click()
{
    if (!isListOpen() || recordCount() == 0)
        return;
    TfrmMobileTelephoneProperty dialog(this);
    // Update mode keeps the block's ID for the save. The names select type and city by exact text,
    // and a name that a combo does not hold leaves that combo unselected.
    dialog.setMode(TMobileMode::Update, currentValue(QStringLiteral("MobileTelephoneID")).toInt());
    dialog.showBlock(currentValue(QStringLiteral("MobileTelephoneCode")).toString(),
                     currentValue(QStringLiteral("up_type")).toString(),
                     currentValue(QStringLiteral("up_city")).toString());
    dialog.exec();
    // Refreshes whether the dialog saved or was closed unchanged.
    refreshList();
}

void TfrmInfoMobile::DBGrid_MobileTelephoneDblClick()
{
    if (!isListOpen() || recordCount() == 0)
        return;
    TfrmMobileTelephoneProperty dialog(this);
    // View mode disables the dialog's fields and save buttons, and nothing is refreshed
    // afterwards.
    dialog.setMode(TMobileMode::View, currentValue(QStringLiteral("MobileTelephoneID")).toInt());
    dialog.showBlock(currentValue(QStringLiteral("MobileTelephoneCode")).toString(),
                     currentValue(QStringLiteral("up_type")).toString(),
                     currentValue(QStringLiteral("up_city")).toString());
    dialog.exec();
}

TfrmMobileTelephoneProperty::TfrmMobileTelephoneProperty(QWidget *parent)
    : QDialog(parent)
    , ComboBox1(new QComboBox)
    , ComboBox2(new QComboBox)
    , LabeledEdit2(newCodeEdit(QStringLiteral("LabeledEdit2")))
    , btnSaveAndNew(NewButton(QStringLiteral("btnSaveAndNew"), QStringLiteral("保存并新建")))
    , btnSaveAndClose(NewButton(QStringLiteral("btnSaveAndClose"), QStringLiteral("保存并关闭")))
    , btnClose(NewButton(QStringLiteral("btnClose"), QStringLiteral("关闭")))
    , btnEditType(NewButton(QStringLiteral("btnEditType"), QStringLiteral("编辑SIM卡")))
    , btnEditCity(NewButton(QStringLiteral("btnEditCity"), QStringLiteral("编辑归属地")))
{
    setObjectName(QStringLiteral("frmMobileTelephoneProperty"));
    setWindowTitle(QStringLiteral("手机号码段"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Shows up to twenty cities before the list scrolls.
    ComboBox2->setMaxVisibleItems(20);

    auto *form = new QGridLayout;
    AddFormRow(form, 0, 0, QStringLiteral("SIM卡类型(&S)："), ComboBox1);
    form->addWidget(btnEditType, 0, 2);
    AddFormRow(form, 1, 0, QStringLiteral("归 属  地(&G)："), ComboBox2);
    form->addWidget(btnEditCity, 1, 2);
    AddFormRow(form, 2, 0, QStringLiteral("号 码  段(&M)： "), LabeledEdit2);
    form->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {btnSaveAndNew, btnSaveAndClose, btnClose})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 160);

    // The combos are filled here with no selection; setMode and showBlock are called afterwards to
    // choose the mode and the shown block.
    loadTypes();
    loadCities();
    connect(btnSaveAndNew, &QPushButton::clicked, this,
            &TfrmMobileTelephoneProperty::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this,
            &TfrmMobileTelephoneProperty::btnSaveAndCloseClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnEditType, &QPushButton::clicked, this,
            &TfrmMobileTelephoneProperty::btnEditTypeClick);
    connect(btnEditCity, &QPushButton::clicked, this,
            &TfrmMobileTelephoneProperty::btnEditCityClick);
    // Esc closes; Enter moves on to the next control.
    DialogKeys::install(this, nullptr);
    // The filter is owned by the dialog and is installed only on the three fields, so Enter on a
    // button still presses it.
    auto *enterMoves = new EnterMovesFocus(this);
    for (QWidget *field : {static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(ComboBox2),
                           static_cast<QWidget *>(LabeledEdit2)})
        field->installEventFilter(enterMoves);
}

// Reloads the card types with each ID as item data and clears the selection, so a new block has no
// type until one is picked.
void TfrmMobileTelephoneProperty::loadTypes()
{
    ReportOutcome(ComboBoxLoadData(
        ComboBox1, &mobileConnection(), QString(), QStringLiteral("MobileTelephoneType"),
        QStringLiteral("MobileTelephoneType"), QStringLiteral("MobileTelephoneTypeID")));
    ComboBox1->setCurrentIndex(-1);
}

void TfrmMobileTelephoneProperty::loadCities()
{
    ReportOutcome(ComboBoxLoadData(ComboBox2, &mobileConnection(), QString(),
                                   QStringLiteral("City"), QStringLiteral("CityName"),
                                   QStringLiteral("CityID")));
    ComboBox2->setCurrentIndex(-1);
}

void TfrmMobileTelephoneProperty::setMode(TMobileMode mode, int blockID)
{
    // View disables every field and both save and edit buttons, which leaves only Close; the code
    // edit is made both read-only and disabled. The default ID of -1 suits Insert, where the
    // insert supplies the new ID.
    m_mode = mode;
    m_blockID = blockID;
    const bool editable = mode != TMobileMode::View;
    for (QWidget *control :
         {static_cast<QWidget *>(btnSaveAndNew), static_cast<QWidget *>(btnSaveAndClose),
          static_cast<QWidget *>(btnEditType), static_cast<QWidget *>(btnEditCity),
          static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(ComboBox2)})
        control->setEnabled(editable);
    LabeledEdit2->setReadOnly(!editable);
    LabeledEdit2->setEnabled(editable);
}

void TfrmMobileTelephoneProperty::showBlock(const QString &code, const QString &typeName,
                                            const QString &cityName)
{
    LabeledEdit2->setText(code);
    // findText gives -1 for an unknown name, and that index clears the combo.
    ComboBox1->setCurrentIndex(ComboBox1->findText(typeName, Qt::MatchExactly));
    ComboBox2->setCurrentIndex(ComboBox2->findText(cityName, Qt::MatchExactly));
}

bool TfrmMobileTelephoneProperty::SaveMobileBlock()
{
    const QString code = LabeledEdit2->text();
    // An unselected combo gives -1. Otherwise the item's ListRecRole data, read as text and
    // converted, is the row's ID.
    const int typeID =
        ComboBox1->currentIndex() < 0 ? -1 : ComboBox1->currentData(ListRecRole).toString().toInt();
    const int cityID =
        ComboBox2->currentIndex() < 0 ? -1 : ComboBox2->currentData(ListRecRole).toString().toInt();
    // problem returns a message when a check fails and an empty string when the values pass. On a
    // message, nothing is written.
    if (const QString problem = MobileBlocks::problem(code, typeID, cityID); !problem.isEmpty()) {
        ShowPlainMessage(problem);
        return false;
    }
    Result error = Result::success();
    const QSqlDatabase db = mobileConnection().database(&error);
    // Insert writes the new ID into blockID, while Update leaves it at m_blockID, so blockSaved
    // carries the stored block's ID in both modes.
    int blockID = m_blockID;
    // The write runs only once a database handle is obtained. Either failure is shown and returns
    // false without emitting.
    if (error) {
        error = m_mode == TMobileMode::Insert
                    ? MobileBlocks::insert(db, code, cityID, typeID, &blockID)
                    : MobileBlocks::update(db, m_blockID, code, cityID, typeID);
    }
    if (!error) {
        ShowErrorMessage(error.error());
        return false;
    }
    // Emitted only after a successful write, so the list window can refresh or add the ID while
    // the dialog is still open.
    emit blockSaved(blockID);
    return true;
}

void TfrmMobileTelephoneProperty::btnSaveAndNewClick()
{
    if (!SaveMobileBlock())
        return;
    // After a successful save the dialog switches to Insert with no ID, so even after an edit the
    // next save creates a new block. Type and city stay selected; only the code is cleared.
    LabeledEdit2->clear();
    LabeledEdit2->setFocus();
    m_mode = TMobileMode::Insert;
    m_blockID = -1;
}

void TfrmMobileTelephoneProperty::btnSaveAndCloseClick()
{
    // On a failed save the dialog stays open with the entered values.
    if (SaveMobileBlock())
        accept();
}

void TfrmMobileTelephoneProperty::btnEditTypeClick()
{
    // After the type table editor closes, the combo is reloaded, since types may have changed.
    // Only the name the editor returned gets selected; an earlier choice is not restored, and an
    // unknown name leaves the combo unselected.
    const QString name =
        EditTypeTable(&mobileConnection(), QString(), QStringLiteral("SIM卡分类"),
                      QStringLiteral("MobileTelephoneType"), QStringLiteral("MobileTelephoneType"),
                      &DataModuleResourceData->ADOQuery_MobileTelephoneType,
                      QStringLiteral("MobileTelephoneTypeID"));
    loadTypes();
    ComboBox1->setCurrentIndex(ComboBox1->findText(name, Qt::MatchExactly));
}

void TfrmMobileTelephoneProperty::btnEditCityClick()
{
    // Works like the type editor above, but for the City table and the city combo.
    const QString name = EditTypeTable(&mobileConnection(), QString(), QStringLiteral("所属地"),
                                       QStringLiteral("City"), QStringLiteral("CityName"),
                                       &DataModuleResourceData->ADOQuery_MobileTelephoneCity,
                                       QStringLiteral("CityID"));
    loadCities();
    ComboBox2->setCurrentIndex(ComboBox2->findText(name, Qt::MatchExactly));
}
