#pragma once

#include "common/LookForList.h"
#include "platform/WindowRef.h"

// The template picker (frmVastrelLookForList): finds templates by a part of their
// name for the activity editor.
class TfrmVastrelLookForList : public TLookForList
{
    Q_OBJECT
public:
    explicit TfrmVastrelLookForList(QWidget *parent = nullptr);
    ~TfrmVastrelLookForList() override;

protected:
    Result fill(const QString &text) override;
};

inline TWindowRef<TfrmVastrelLookForList> frmVastrelLookForList;

// The picker, created again when missing.
TfrmVastrelLookForList *VastrelLookForListWindow();
// Makes the picker the one that record editors run for templates.
void RegisterTemplatePicker();
