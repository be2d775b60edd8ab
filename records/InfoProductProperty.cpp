/*
 * Runs the modal product editor. LoadProduct fills the fields from a stored product or from
 * new-product defaults. SaveProductData gathers the fields into a ProductData and passes it to the
 * product save routine. A refusal is then shown on the control it names; on success the dialog
 * keeps the saved ID and calls OnSaved. The category combo is refilled from ProductType at
 * construction and after the category editor runs, keeping the earlier choice where it can. Enter
 * moves focus or presses a focused button, and Escape closes.
 */
#include "records/InfoProductProperty.h"

#include "records/ProductQueries.h"
#include "ui_InfoProductProperty.h"

#include "common/DialogKeys.h"
#include "common/InfoTypeProperty.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"

#include "data/ResourceData.h"

#include <QKeyEvent>
#include <QScreen>

TfrmInfoProductProperty::TfrmInfoProductProperty(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmInfoProductProperty>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmInfoProductProperty"));
    // The price and quantity fields take amounts only.
    SetAmountOnly(m_ui->edtProductPrice);
    SetAmountOnly(m_ui->edtProductNumber);
    LetTabLeaveMemos(this);
    // Keys that a control does not use itself reach the dialog.
    installEventFilter(this);

    connect(m_ui->btnSaveAndNew, &QPushButton::clicked, this,
            &TfrmInfoProductProperty::btnSaveAndNewClick);
    connect(m_ui->btnSaveAndClose, &QPushButton::clicked, this,
            &TfrmInfoProductProperty::btnSaveAndCloseClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->btnEditType, &QPushButton::clicked, this,
            &TfrmInfoProductProperty::btnEditTypeClick);
    // Categories load before any LoadProduct, which selects among them by name.
    LoadProductTypes();
}

TfrmInfoProductProperty::~TfrmInfoProductProperty() = default;

void TfrmInfoProductProperty::LoadProductTypes()
{
    QComboBox *combo = m_ui->cbxProductType;
    // Cleared first so that a refill does not append to the old entries; without the data module
    // the combo stays empty.
    combo->clear();
    if (!DataModuleResourceData)
        return;
    const auto fill = [combo](const QList<ComboEntry> &entries) {
        for (const ComboEntry &entry : entries)
            combo->addItem(entry.text, entry.value.toInt());
    };
    ReportOutcome(ComboBoxLoadData(fill, &DataModuleResourceData->ADOConnection_Main, QString(),
                                   QStringLiteral("ProductType"), QStringLiteral("Name"),
                                   QStringLiteral("ID")));
}

void TfrmInfoProductProperty::LoadProduct(int id)
{
    m_productID = id;
    ProductData product;
    // An ID of 0 or below skips the load and goes straight to the new-product branch.
    if (id > 0 && !LoadProductData(id, &product)) {
        // Deleted meanwhile: what the user types now makes a new product.
        ShowInfo(QStringLiteral("该产品的数据已经不存在，可能已经被删除......"));
        m_productID = -1;
    }
    if (m_productID > 0) {
        // Matched by exact category name; an empty name, or one no longer in the combo, leaves no
        // category chosen.
        m_ui->cbxProductType->setCurrentIndex(
            product.typeName.isEmpty()
                ? -1
                : m_ui->cbxProductType->findText(product.typeName, Qt::MatchExactly));
    } else {
        product = ProductData{};
        // A new product starts with price and quantity "0" and the first category, or with none
        // when the combo is empty.
        product.price = QStringLiteral("0");
        product.number = QStringLiteral("0");
        m_ui->cbxProductType->setCurrentIndex(m_ui->cbxProductType->count() > 0 ? 0 : -1);
    }
    m_ui->edtProductName->setText(product.name);
    m_ui->edtProductModel->setText(product.model);
    m_ui->edtProductCode->setText(product.code);
    m_ui->edtProductUnit->setText(product.unit);
    m_ui->edtProductPrice->setText(product.price);
    m_ui->edtProductNumber->setText(product.number);
    m_ui->mmoRemark->setPlainText(product.remark);
}

bool TfrmInfoProductProperty::SaveProductData()
{
    if (!DataModuleResourceData)
        return false;
    ProductData product;
    product.id = m_productID;
    const QComboBox *combo = m_ui->cbxProductType;
    // -1 when no category is chosen; the save routine decides whether that is refused.
    product.typeID = combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
    product.name = m_ui->edtProductName->text();
    product.model = m_ui->edtProductModel->text();
    product.code = m_ui->edtProductCode->text();
    product.unit = m_ui->edtProductUnit->text();
    product.price = m_ui->edtProductPrice->text();
    product.number = m_ui->edtProductNumber->text();
    product.remark = m_ui->mmoRemark->toPlainText();
    const ProductSaveOutcome outcome =
        ::SaveProductData(DataModuleResourceData->ADOConnection_Main, &product);
    if (!outcome.ok()) {
        if (outcome.kind == ProductSaveOutcome::DatabaseError)
            ShowErrorMessage(outcome.text);
        else
            ShowPlainMessage(outcome.text);
        // A refusal that names a field switches to the general page, where the named controls sit,
        // and focuses that field; ProductField::None gives no control and leaves focus alone.
        if (QWidget *control = fieldWidget(outcome.field)) {
            m_ui->PageControl1->setCurrentWidget(m_ui->tshGeneral);
            control->setFocus();
        }
        return false;
    }
    // Takes the ID as the save left it in product, so a later save from this dialog goes to the
    // same record instead of making another.
    m_productID = product.id;
    if (OnSaved)
        OnSaved();
    return true;
}

QWidget *TfrmInfoProductProperty::fieldWidget(ProductField field) const
{
    switch (field) {
    case ProductField::Type:
        return m_ui->cbxProductType;
    case ProductField::Name:
        return m_ui->edtProductName;
    case ProductField::Model:
        return m_ui->edtProductModel;
    case ProductField::Price:
        return m_ui->edtProductPrice;
    case ProductField::Number:
        return m_ui->edtProductNumber;
    case ProductField::None:
        break;
    }
    return nullptr;
}

void TfrmInfoProductProperty::btnSaveAndNewClick()
{
    if (!SaveProductData())
        return;
    // -1 resets the fields to the new-product defaults, so the next save makes another product.
    LoadProduct(-1);
    m_ui->PageControl1->setCurrentWidget(m_ui->tshGeneral);
    m_ui->edtProductName->setFocus();
}

void TfrmInfoProductProperty::btnSaveAndCloseClick()
{
    if (SaveProductData())
        accept();
}

void TfrmInfoProductProperty::btnEditTypeClick()
{
    if (!DataModuleResourceData)
        return;
    QComboBox *combo = m_ui->cbxProductType;
    // Both the index and the ID are kept, since the category editor may add, delete or reorder
    // rows.
    const int previousIndex = combo->currentIndex();
    const QVariant previousID = combo->currentData();
    EditTypeTable(&DataModuleResourceData->ADOConnection_Main, QString(),
                  QStringLiteral("产品分类"), QStringLiteral("ProductType"), QStringLiteral("Name"),
                  &DataModuleResourceData->ADOQuery_ProductType);
    LoadProductTypes();
    // The category chosen before stays chosen, wherever the editor's changes moved it.
    int index = previousID.isValid() ? combo->findData(previousID) : -1;
    // When the ID is gone, the old index is used if it is still in range; otherwise nothing is
    // chosen. For example, index 3 with 5 entries left stays 3, but with 2 entries it becomes -1.
    if (index < 0 && previousIndex < combo->count())
        index = previousIndex;
    combo->setCurrentIndex(index);
}

void TfrmInfoProductProperty::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        // Centres the whole frame on the screen's available area, after the base show so that the
        // frame size is known.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_ui->edtProductName->setFocus();
}

bool TfrmInfoProductProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is ignored so that keypad Enter counts as Enter; a key held with Ctrl, Shift
    // or Alt gets the default handling.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QDialog::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on; a focused button is pressed instead. The memo keeps
        // Enter for its lines, so it never arrives here.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget())) {
            if (button->isEnabled())
                button->click();
        } else {
            focusNextChild();
        }
        // Returning true stops the key here, so the default button is not also triggered.
        return true;
    case Qt::Key_Escape:
        // Escape discards unsaved edits, the same as the close button.
        reject();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}
