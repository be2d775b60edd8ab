/*
 * Builds the shared entry dialog: a category combo, a remark memo and four buttons around a form
 * layout that each list's dialog fills, with loading, clearing and saving left to the virtual
 * hooks. Call loadNew or loadRow before exec. Each one refills the category list, fills or clears
 * the fields through the hooks, sets the mode and focuses firstField. A save runs the list's
 * save() and then emits saved with m_key, which is empty for a new entry and holds the row's key
 * after loadRow. After that, "保存并新建" resets the dialog for another insert, while "保存并关闭" accepts
 * it.
 */
#include "reference/PersonalEntryDialog.h"

#include "common/InfoTypeProperty.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"
#include "data/ResourceData.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPersonalEntryDialog::TPersonalEntryDialog(ResourceConnection &connection,
                                           const PersonalListTable &list, ResourceQuery *typeQuery,
                                           const QString &typeCaption, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , m_list(list)
    , cbxType(new QComboBox(this))
    , memRemark(new QPlainTextEdit(this))
    , btnSaveAndNew(new QPushButton(QStringLiteral("保存并新建"), this))
    , btnSaveAndClose(new QPushButton(QStringLiteral("保存并关闭"), this))
    , btnClose(new QPushButton(QStringLiteral("关闭"), this))
    , btnEditType(new QPushButton(QStringLiteral("编辑分类"), this))
    , m_typeQuery(typeQuery)
    , m_typeCaption(typeCaption)
    , m_form(new QFormLayout)
{
    cbxType->setObjectName(QStringLiteral("cbxType"));
    memRemark->setObjectName(QStringLiteral("memRemark"));
    memRemark->setTabChangesFocus(true);
    btnSaveAndNew->setObjectName(QStringLiteral("btnSaveAndNew"));
    btnSaveAndClose->setObjectName(QStringLiteral("btnSaveAndClose"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnEditType->setObjectName(QStringLiteral("btnEditType"));
    // No button is auto-default, so no button turns into the dialog's default just by taking
    // focus; keyPressEvent decides what Enter does.
    for (QPushButton *button : {btnSaveAndNew, btnSaveAndClose, btnClose, btnEditType})
        button->setAutoDefault(false);
    cbxType->setEditable(false);
    cbxType->setMinimumWidth(200);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnSaveAndNew);
    buttons->addWidget(btnSaveAndClose);
    buttons->addWidget(btnClose);
    buttons->addStretch(1);
    buttons->addWidget(btnEditType);
    auto *layout = new QHBoxLayout(this);
    // The form takes the stretch, so extra width goes to the fields and not to the button column.
    layout->addLayout(m_form, 1);
    layout->addLayout(buttons);
    resize(460, 280);

    connect(btnSaveAndNew, &QPushButton::clicked, this, &TPersonalEntryDialog::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this,
            &TPersonalEntryDialog::btnSaveAndCloseClick);
    // "关闭" rejects without saving, so exec returns Rejected and saved is not emitted.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnEditType, &QPushButton::clicked, this, &TPersonalEntryDialog::btnEditTypeClick);
}

QSqlDatabase TPersonalEntryDialog::database()
{
    return m_connection.database();
}

void TPersonalEntryDialog::fillTypeList()
{
    // The chosen name is kept across the refill, so after a category edit the same category stays
    // chosen if it still exists; findText gives -1 otherwise, which leaves no choice.
    const QString chosen = cbxType->currentText();
    if (!ReportOutcome(ComboBoxLoadData(cbxType, &m_connection, {}, m_list.typeTable.table,
                                        m_list.typeTable.nameField, m_list.typeTable.keyField)))
        return;
    cbxType->setCurrentIndex(chosen.isEmpty() ? -1 : cbxType->findText(chosen));
}

void TPersonalEntryDialog::selectType(const QString &name)
{
    // MatchFixedString matches the whole name without regard to case; an unknown name gives -1 and
    // clears the choice.
    cbxType->setCurrentIndex(cbxType->findText(name, Qt::MatchFixedString));
}

bool TPersonalEntryDialog::checkRequired(std::initializer_list<RequiredField> fields)
{
    // The order of the list decides which message is shown: if the first and second fields are
    // both missing, only the first one's message appears and only that field gets focus.
    for (const RequiredField &required : fields) {
        if (required.missing) {
            ShowPlainMessage(QString::fromUtf8(required.message));
            required.field->setFocus();
            return false;
        }
    }
    return true;
}

int TPersonalEntryDialog::typeKey() const
{
    if (cbxType->currentIndex() < 0)
        return -1;
    bool ok = false;
    // The key is stored under ListRecRole and read back as text. For example "12" gives 12, while
    // empty or non-numeric data gives -1, the same as no choice.
    const int key = cbxType->currentData(ListRecRole).toString().toInt(&ok);
    return ok ? key : -1;
}

void TPersonalEntryDialog::setMode(TEntryMode mode)
{
    m_mode = mode;
    const bool viewOnly = mode == TEntryMode::View;
    // Viewing: every field read-only and greyed, nothing to save or edit.
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        // Line edits inside the combo and the spin boxes are skipped; their owners are enabled or
        // disabled as a whole below.
        if (edit->parent() == cbxType || qobject_cast<QAbstractSpinBox *>(edit->parent()))
            continue;
        // A field filled only by a button of its own stays read-only.
        edit->setReadOnly(viewOnly || edit->property(KeepReadOnly).toBool());
        edit->setEnabled(!viewOnly);
    }
    for (QAbstractSpinBox *picker : findChildren<QAbstractSpinBox *>())
        picker->setEnabled(!viewOnly);
    memRemark->setReadOnly(viewOnly);
    memRemark->setEnabled(!viewOnly);
    cbxType->setEnabled(!viewOnly);
    btnSaveAndNew->setEnabled(!viewOnly);
    btnSaveAndClose->setEnabled(!viewOnly);
    btnEditType->setEnabled(!viewOnly);
}

void TPersonalEntryDialog::loadNew()
{
    m_key = QVariant();
    fillTypeList();
    // fillTypeList restores the previous choice, so it is cleared here and a new entry starts
    // without a category.
    cbxType->setCurrentIndex(-1);
    clearFields();
    memRemark->clear();
    setMode(TEntryMode::Insert);
    firstField()->setFocus();
}

void TPersonalEntryDialog::loadRow(const TPersonalRows &rows, int row, TEntryMode mode)
{
    // value() returns an empty QVariant when the field is not in the rows' record.
    m_key = rows.value(row, m_list.keyField);
    fillTypeList();
    // The category is matched by its looked-up name, not by its key, so a row whose category name
    // is missing from the refilled list shows no category.
    selectType(rows.value(row, m_list.lookupField).toString());
    fillFields(rows, row);
    setMode(mode);
    firstField()->setFocus();
}

bool TPersonalEntryDialog::saveAndReport()
{
    if (!save())
        return false;
    // A failed save has already shown its message, so saved is emitted only after success.
    emit saved(m_key);
    return true;
}

void TPersonalEntryDialog::btnSaveAndNewClick()
{
    if (!saveAndReport())
        return;
    // The key is cleared and the mode set to Insert so that the next save stores a new row; a
    // list's clearForNext may keep some field values for that entry.
    m_key = QVariant();
    clearForNext();
    memRemark->clear();
    setMode(TEntryMode::Insert);
    firstField()->setFocus();
}

void TPersonalEntryDialog::btnSaveAndCloseClick()
{
    if (saveAndReport())
        accept();
}

void TPersonalEntryDialog::btnEditTypeClick()
{
    editCategories();
    // Emitted whether or not the editor changed anything, so the window refills its combo after
    // every use of "编辑分类".
    emit categoriesEdited();
}

void TPersonalEntryDialog::editCategories()
{
    const QString name =
        EditTypeTable(&m_connection, {}, m_typeCaption, m_list.typeTable.table,
                      m_list.typeTable.nameField, m_typeQuery, m_list.typeTable.keyField);
    fillTypeList();
    // The name returned by EditTypeTable is chosen in the refilled list, or, when a list has
    // switched this off, the choice is cleared.
    if (m_selectTypeAfterEdit)
        selectType(name);
    else
        cbxType->setCurrentIndex(-1);
}

void TPersonalEntryDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused button is pressed; anywhere else Enter moves on.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()))
            button->click();
        else
            focusNextChild();
        // Enter is consumed here, so QDialog never accepts on Enter; other keys, including Esc, go
        // to QDialog, which rejects on Esc.
        return;
    }
    QDialog::keyPressEvent(event);
}
