#pragma once

#include "common/ListFormats.h"
#include "platform/WindowRef.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The product tab of the contract editor: its columns and their formats.
QStringList ContractProductColumns();
TDataTypes ContractProductFormats();

// A product as the picker gives it.
struct TPickedProduct
{
    int id = -1;
    QString name;
    QString unit;
    QString price;
};

// One product line of a contract (frmContractProduct, kept once made). Deal
// price, quantity and amount follow each other as they are typed.
class TfrmContractProduct : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmContractProduct(QWidget *parent = nullptr);

    // The contract whose line the dialog edits, and the notice after each save.
    void setContract(int contractID, std::function<void()> onSaved);
    // Prepares the line of this product, or a new line (the picker runs) for -1.
    void LoadContractProduct(int productID);
    bool CheckContractProductData();
    bool SaveContractProductData();

    int productID() const { return m_productID; }

    // The product picker; the kept product picker unless replaced (tests).
    using ProductPicker = std::function<std::optional<TPickedProduct>(QWidget *parent)>;
    static void setProductPicker(ProductPicker picker);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void pickProduct();
    // A picked product, unless the contract has it on a line already (a message).
    std::optional<TPickedProduct> pickNewProduct();
    void takeProduct(const TPickedProduct &product);
    void setDefaults();
    void priceOrCountChanged();
    void amountChanged();
    void stepCount(int delta);

    QLineEdit *edtProduct, *edtPrice, *edtRealPrice, *edtCount, *edtUnit, *edtMoney;
    QPlainTextEdit *mmoRemark;
    QToolButton *SpeedButton1, *udCountUp, *udCountDown;
    int m_contractID = -1;
    int m_productID = -1;
    int m_upDownPosition = 1;
    // Set while a rule or a load writes the edits, and until first shown.
    bool m_guard = true;
    std::function<void()> m_onSaved;
};

inline TWindowRef<TfrmContractProduct> frmContractProduct;

// The dialog, created when missing.
TfrmContractProduct *ContractProductWindow();
