#pragma once

#include "common/LookForList.h"

#include "platform/WindowRef.h"

// The project picker (frmProjectLookForList): projects whose subject holds the text.
// " 确定 " is enabled, doing nothing, until a row is selected.
class TfrmProjectLookForList : public TLookForList
{
    Q_OBJECT
public:
    explicit TfrmProjectLookForList(QWidget *parent = nullptr);

protected:
    Result fill(const QString &text) override;
};

inline TWindowRef<TfrmProjectLookForList> frmProjectLookForList;

// The picker, created again when missing.
TfrmProjectLookForList *ProjectLookForListWindow();
// Makes the picker the one that windows run for projects, alone and several at once.
void RegisterProjectPickers();
