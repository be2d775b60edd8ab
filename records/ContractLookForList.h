#pragma once

#include "common/LookForList.h"

#include "platform/WindowRef.h"

// The contract picker (frmContractLookForList): contracts whose subject holds the
// text; the chosen contract's text is its code.
class TfrmContractLookForList : public TLookForList
{
    Q_OBJECT
public:
    explicit TfrmContractLookForList(QWidget *parent = nullptr);

protected:
    Result fill(const QString &text) override;
};

inline TWindowRef<TfrmContractLookForList> frmContractLookForList;

// The picker, created again when missing.
TfrmContractLookForList *ContractLookForListWindow();
// Makes the picker the one that windows run for contracts, alone and several at once.
void RegisterContractPickers();
