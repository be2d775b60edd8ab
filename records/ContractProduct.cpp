/*
 * Edits one product line of a contract. The editor calls setContract, then LoadContractProduct,
 * which either loads a stored line or runs the picker for a new one, and then exec; OK saves
 * through SaveContractProductData and calls the onSaved notice. The deal price, count and amount
 * edits are linked: a change of price or count recomputes the amount with LineAmountFor, and a
 * change of amount recomputes the price with LinePriceFor. m_guard, held through GuardScope, stops
 * these writes, and the ones made while loading, from starting the rules again. The picker is
 * either one set with setProductPicker or a kept product picker window.
 */
#include "records/ContractProduct.h"

#include "records/ContractQueries.h"
#include "records/ProductLookForList.h"

#include "common/DialogButtons.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"

#include "platform/SqliteDirect.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <QPointer>

namespace {

// Default text for the listed price, the deal price and the amount of a fresh line.
const QString Zero = QStringLiteral("0.00");

TfrmContractProduct::ProductPicker &productPicker()
{
    // A function-local static that stays empty until setProductPicker is called; while it is
    // empty, pickNewProduct falls back on runKeptPicker.
    static TfrmContractProduct::ProductPicker picker;
    return picker;
}

// The picker kept for the contract's lines.
std::optional<TPickedProduct> runKeptPicker(QWidget *parent)
{
    // QPointer becomes null if the picker window is destroyed, so a new one is made on the next
    // call; otherwise the same window is reused. It is parented to the caller that was current
    // when it was first made.
    static QPointer<TfrmProductLookForList> kept;
    if (!kept)
        kept = new TfrmProductLookForList(parent);
    // Cancelling, or closing with no selection (a negative SelectedID), yields no product.
    if (kept->exec() != QDialog::Accepted || kept->SelectedID < 0)
        return std::nullopt;
    return TPickedProduct{kept->SelectedID, kept->SelectedText, kept->SelectedUnit,
                          kept->SelectedPrice};
}

// Sets the guard while it lives, restoring what it was.
class GuardScope
{
public:
    // Scopes nest: each one restores the value it found. For example, a scope opened while another
    // scope already holds the guard leaves it true on exit, and the outer scope then restores the
    // value from before both.
    explicit GuardScope(bool &guard)
        : m_guard(guard)
        , m_was(guard)
    {
        m_guard = true;
    }
    ~GuardScope() { m_guard = m_was; }

private:
    bool &m_guard;
    bool m_was;
};

} // namespace

QStringList ContractProductColumns()
{
    return {QStringLiteral("名称"), QStringLiteral("型号"),     QStringLiteral("编码"),
            QStringLiteral("价格"), QStringLiteral("成交价格"), QStringLiteral("销售数量"),
            QStringLiteral("单位"), QStringLiteral("成交金额"), QStringLiteral("备注")};
}

TDataTypes ContractProductFormats()
{
    // Nine formats, one for each entry of ContractProductColumns. Price, deal price and amount are
    // money; the quantity is kept as text.
    return {dtString, dtString, dtString, dtMoney, dtMoney, dtString, dtString, dtMoney, dtString};
}

TfrmContractProduct *ContractProductWindow()
{
    return frmContractProduct.getOrCreate(QApplication::activeWindow());
}

void TfrmContractProduct::setProductPicker(ProductPicker picker)
{
    // Replaces the picker for every dialog; setting an empty function brings back the kept picker.
    productPicker() = std::move(picker);
}

TfrmContractProduct::TfrmContractProduct(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContractProduct"));
    setWindowTitle(QStringLiteral("合同产品"));
    auto *grid = new QGridLayout;
    const auto edit = [this](const char *name) {
        auto *line = new QLineEdit(this);
        line->setObjectName(QLatin1String(name));
        return line;
    };
    const auto field = [&](const char *caption, QWidget *buddy, int row) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(buddy);
        grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(buddy, row, 1);
    };
    const auto tool = [this](const char *name) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    edtProduct = edit("edtProduct");
    edtProduct->setReadOnly(true);
    edtPrice = edit("edtPrice");
    // The listed price is shown but cannot be edited; the deal price is the one the user changes.
    edtPrice->setEnabled(false);
    edtRealPrice = edit("edtRealPrice");
    edtCount = edit("edtCount");
    edtUnit = edit("edtUnit");
    edtMoney = edit("edtMoney");
    mmoRemark = new QPlainTextEdit(this);
    mmoRemark->setObjectName(QStringLiteral("mmoRemark"));
    SpeedButton1 = tool("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("..."));
    udCountUp = tool("udCountUp");
    udCountUp->setArrowType(Qt::UpArrow);
    udCountDown = tool("udCountDown");
    udCountDown->setArrowType(Qt::DownArrow);

    auto *productRow = new QWidget(this);
    auto *productLine = new QHBoxLayout(productRow);
    productLine->setContentsMargins(0, 0, 0, 0);
    productLine->addWidget(edtProduct, 1);
    productLine->addWidget(SpeedButton1);
    auto *countRow = new QWidget(this);
    auto *countLine = new QHBoxLayout(countRow);
    countLine->setContentsMargins(0, 0, 0, 0);
    countLine->setSpacing(0);
    countLine->addWidget(edtCount, 1);
    auto *upDown = new QVBoxLayout;
    upDown->setSpacing(0);
    // Each arrow is 12 pixels high, so the two stack beside the count edit.
    udCountUp->setFixedHeight(12);
    udCountDown->setFixedHeight(12);
    upDown->addWidget(udCountUp);
    upDown->addWidget(udCountDown);
    countLine->addLayout(upDown);

    field("产    品(&N)： ", productRow, 0);
    field("价    格(&U)： ", edtPrice, 1);
    field("成交价格(&U)： ", edtRealPrice, 2);
    field("销售数量(&M)： ", countRow, 3);
    field("单位(&I)： ", edtUnit, 4);
    field("成交金额(&T)： ", edtMoney, 5);
    field("销售备注(&P)：", mmoRemark, 6);
    grid->setColumnMinimumWidth(1, 260);

    const OkCancelButtons buttons = createOkCancelButtons(this);
    buttons.ok->setObjectName(QStringLiteral("BitBtn1"));
    buttons.cancel->setObjectName(QStringLiteral("BitBtn2"));
    // The dialog closes only when the save succeeds. A refused or failed save shows its message
    // and leaves the dialog open.
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        if (SaveContractProductData())
            accept();
    });
    auto *column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addLayout(buttons.row);

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmContractProduct::pickProduct);
    // textChanged also fires when the code calls setText, which is why the handlers return early
    // while m_guard is set.
    connect(edtRealPrice, &QLineEdit::textChanged, this, &TfrmContractProduct::priceOrCountChanged);
    connect(edtCount, &QLineEdit::textChanged, this, &TfrmContractProduct::priceOrCountChanged);
    connect(edtMoney, &QLineEdit::textChanged, this, &TfrmContractProduct::amountChanged);
    connect(udCountUp, &QToolButton::clicked, this, [this] { stepCount(1); });
    connect(udCountDown, &QToolButton::clicked, this, [this] { stepCount(-1); });
}

void TfrmContractProduct::setContract(int contractID, std::function<void()> onSaved)
{
    m_contractID = contractID;
    m_onSaved = std::move(onSaved);
}

void TfrmContractProduct::showEvent(QShowEvent *event)
{
    // Cleared on each show, so the user's typing in the linked edits runs the rules.
    m_guard = false;
    QDialog::showEvent(event);
    // Recentred on the screen's available area at every show; frameGeometry includes the window
    // frame, so the whole window is what gets centred.
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmContractProduct::setDefaults()
{
    // The guard is held through the resets, so setting the texts does not recompute the amount or
    // the price.
    const GuardScope guard(m_guard);
    edtProduct->clear();
    edtPrice->setText(Zero);
    edtRealPrice->setText(Zero);
    edtMoney->setText(Zero);
    edtUnit->setText(QStringLiteral("台"));
    edtCount->setText(QStringLiteral("1"));
    mmoRemark->clear();
    m_upDownPosition = 1;
}

void TfrmContractProduct::LoadContractProduct(int productID)
{
    setDefaults();
    // Cleared before picking, so a cancelled pick leaves no product ID and an empty product name.
    // CheckContractProductData then refuses to save it.
    m_productID = -1;
    if (productID < 0) {
        if (const std::optional<TPickedProduct> picked = pickNewProduct())
            takeProduct(*picked);
        return;
    }
    QStringList record;
    if (const Result read = LoadContractProductFields(m_contractID, productID, &record); !read)
        ShowErrorMessage(read.error());
    const auto text = [&record](const char *column) {
        return RecordList::value(record, QLatin1String(column)).trimmed();
    };
    const GuardScope guard(m_guard);
    m_productID = productID;
    edtProduct->setText(text("ProductName"));
    edtPrice->setText(text("OldPrice"));
    edtRealPrice->setText(text("Price"));
    edtCount->setText(text("Quantity"));
    edtUnit->setText(text("Unit"));
    edtMoney->setText(text("TotalMoney"));
    mmoRemark->setPlainText(text("Remark"));
    // The step position follows the loaded quantity, held to 0..10000: "25" gives 25, "20000"
    // gives 10000, and text that is not a number gives 0.
    m_upDownPosition = qBound(0, edtCount->text().toInt(), 10000);
}

std::optional<TPickedProduct> TfrmContractProduct::pickNewProduct()
{
    const ProductPicker &picker = productPicker();
    const std::optional<TPickedProduct> picked = picker ? picker(this) : runKeptPicker(this);
    if (!picked)
        return std::nullopt;
    // One line per product on each contract: a product the contract already has is refused with a
    // message that names it.
    if (ContractProductExists(m_contractID, picked->id)) {
        ShowInfo(QStringLiteral("选定的产品 “%1” 在当前合同中已经存在，请选择其他产品！")
                     .arg(picked->name));
        return std::nullopt;
    }
    return picked;
}

void TfrmContractProduct::takeProduct(const TPickedProduct &product)
{
    const GuardScope guard(m_guard);
    m_productID = product.id;
    edtProduct->setText(product.name);
    edtPrice->setText(product.price);
    // Deal price and amount both start at the listed price because the count starts at 1.
    edtRealPrice->setText(product.price);
    edtMoney->setText(product.price);
    edtUnit->setText(product.unit);
    edtCount->setText(QStringLiteral("1"));
    mmoRemark->clear();
    m_upDownPosition = 1;
}

void TfrmContractProduct::pickProduct()
{
    if (const std::optional<TPickedProduct> picked = pickNewProduct())
        takeProduct(*picked);
}

void TfrmContractProduct::priceOrCountChanged()
{
    if (m_guard)
        return;
    // All three texts go to LineAmountFor; when it gives no amount, the amount edit keeps its
    // text.
    const std::optional<QString> amount =
        LineAmountFor(edtRealPrice->text(), edtCount->text(), edtMoney->text());
    if (!amount)
        return;
    // Held while writing, so that amountChanged does not react by recomputing the price from the
    // new amount.
    const GuardScope guard(m_guard);
    edtMoney->setText(*amount);
}

void TfrmContractProduct::amountChanged()
{
    if (m_guard)
        return;
    // The mirror of priceOrCountChanged: the price is derived from the typed amount and the count,
    // and is left alone when LinePriceFor gives nothing.
    const std::optional<QString> price =
        LinePriceFor(edtRealPrice->text(), edtCount->text(), edtMoney->text());
    if (!price)
        return;
    const GuardScope guard(m_guard);
    edtRealPrice->setText(*price);
}

void TfrmContractProduct::stepCount(int delta)
{
    // Steps from m_upDownPosition, not from the typed count: after a loaded 3 is retyped as 7, up
    // gives 4. The value is held to 0..10000, so down at 0 stays 0. Setting the text runs
    // priceOrCountChanged, which recomputes the amount.
    m_upDownPosition = qBound(0, m_upDownPosition + delta, 10000);
    edtCount->setText(QString::number(m_upDownPosition));
}

bool TfrmContractProduct::CheckContractProductData()
{
    // A product name is the only check; prices, count and unit are stored as typed.
    if (edtProduct->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("还没有选择产品，请首先选择产品，然后重试......"));
        return false;
    }
    return true;
}

bool TfrmContractProduct::SaveContractProductData()
{
    if (!CheckContractProductData())
        return false;
    QStringList list;
    const auto put = [&list](const char *column, const QString &value) {
        // Each entry has the form "Column=value", with the value passed through
        // RecordList::storedText.
        list.append(QLatin1String(column) + QLatin1Char('=') + RecordList::storedText(value));
    };
    put("Contract", QString::number(m_contractID));
    put("Product", QString::number(m_productID));
    put("ProductName", edtProduct->text());
    put("OldPrice", edtPrice->text());
    put("Price", edtRealPrice->text());
    put("Quantity", edtCount->text());
    put("Unit", edtUnit->text());
    put("TotalMoney", edtMoney->text());
    put("Remark", mmoRemark->toPlainText());
    if (!SaveContractProduct(list)) {
        // The fixed message is joined with the data layer's last error through
        // SqliteDirect::withCause.
        ShowInfo(SqliteDirect::withCause(
            QStringLiteral("保存合同的产品数据出现错误，这很可能是由于当前合同已经存在相同的"
                           "产品或者产品其他数据不正确导致的，请检查后重试......"),
            LastDataError()));
        return false;
    }
    // Called only after a successful save. The contract editor passes a reload of the whole
    // contract here.
    if (m_onSaved)
        m_onSaved();
    return true;
}
