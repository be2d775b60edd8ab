#pragma once

#include "platform/WindowRef.h"
#include "reference/LookupRecordDialog.h"
#include "reference/LookupWindow.h"

#include <functional>

class QComboBox;

// Postal and telephone area codes by province, city, area code and postal code.
class TfrmInfoPostalCode : public TLookupWindow
{
    Q_OBJECT
public:
    explicit TfrmInfoPostalCode(QWidget *parent = nullptr);

    void ComboBox1Change();
    void BitBtn1Click();
    void DBGrid_PostalCodeDblClick();

private:
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QComboBox *ComboBox3;
    QComboBox *ComboBox4;
};

inline TWindowRef<TfrmInfoPostalCode> frmInfoPostalCode;

// One place in read-only fields.
class TfrmInfoPostalCodeProperty : public TLookupRecordDialog
{
    Q_OBJECT
public:
    explicit TfrmInfoPostalCodeProperty(const std::function<QString(const QString &)> &field,
                                        QWidget *parent = nullptr);
};
