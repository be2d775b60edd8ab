#pragma once

#include "common/LookForList.h"

// The product picker (frmProductLookForList): one per use, created and freed by its
// opener. It finds the products whose name holds the text, by its "查找" button only.
// SelectedID is the product's ID, SelectedText its name; SelectedPrice and
// SelectedUnit are the chosen row's "单价" and "单位" as shown.
class TfrmProductLookForList : public TLookForList
{
    Q_OBJECT
public:
    explicit TfrmProductLookForList(QWidget *parent = nullptr);

    QString SelectedPrice;
    QString SelectedUnit;

public slots:
    void reject() override;

protected:
    Result fill(const QString &text) override;
    void showEvent(QShowEvent *event) override;

private:
    void takeChosenRow();
};

// Makes a new product picker, run once and freed, the one that windows run for
// products.
void RegisterProductPicker();
