#pragma once

#include "common/LookForList.h"

#include "platform/WindowRef.h"

// The contact picker (frmRelatedManLookForList): contacts whose own name or whose
// customer's name holds the text.
class TfrmRelatedManLookForList : public TLookForList
{
    Q_OBJECT
public:
    explicit TfrmRelatedManLookForList(QWidget *parent = nullptr);

protected:
    Result fill(const QString &text) override;
};

inline TWindowRef<TfrmRelatedManLookForList> frmRelatedManLookForList;

// The picker, created again when missing.
TfrmRelatedManLookForList *RelatedManLookForListWindow();
// Makes the picker the one that windows run for contacts, alone and several at once.
void RegisterRelatedManPickers();
