#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfrmInfoProductProperty;
}

enum class ProductField;

// The product editor: one modal run per product, created and freed by its opener.
class TfrmInfoProductProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInfoProductProperty(QWidget *parent = nullptr);
    ~TfrmInfoProductProperty() override;

    // A stored product by its ID; 0 or below for a new one.
    void LoadProduct(int id);
    // Checks and writes the product; a refusal shows its text and focuses its
    // control. True when written.
    bool SaveProductData();
    // Refills the category combo from the categories.
    void LoadProductTypes();

    int productID() const { return m_productID; }

    // Called after each successful save.
    std::function<void()> OnSaved;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();
    void btnEditTypeClick();
    QWidget *fieldWidget(ProductField field) const;

    std::unique_ptr<Ui::TfrmInfoProductProperty> m_ui;
    int m_productID = -1;
};
