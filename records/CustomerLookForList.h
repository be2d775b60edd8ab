#pragma once

#include "common/LookForList.h"

#include "platform/WindowRef.h"

// The customer picker (frmCustomerLookForList): customers whose name holds the text.
class TfrmCustomerLookForList : public TLookForList
{
    Q_OBJECT
public:
    explicit TfrmCustomerLookForList(QWidget *parent = nullptr);

protected:
    Result fill(const QString &text) override;
};

inline TWindowRef<TfrmCustomerLookForList> frmCustomerLookForList;

// The picker, created again when missing.
TfrmCustomerLookForList *CustomerLookForListWindow();
// Makes the picker the one that windows run for customers, alone and several at once.
void RegisterCustomerPickers();
