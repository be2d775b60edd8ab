#pragma once

#include "common/LookForList.h"
#include "platform/WindowRef.h"

class QStatusBar;

// The activity picker (frmActionLookForList): finds activities by a part of their
// subject; with multi-selection on, OK hands over every selected ID.
class TfrmActionLookForList : public TLookForList
{
    Q_OBJECT
public:
    explicit TfrmActionLookForList(QWidget *parent = nullptr);
    ~TfrmActionLookForList() override;

protected:
    Result fill(const QString &text) override;

private:
    QStatusBar *sbrStatus;
};

inline TWindowRef<TfrmActionLookForList> frmActionLookForList;

// The picker, created again when missing.
TfrmActionLookForList *ActionLookForListWindow();

// Registers the activity list as the picker of activities (the export chooses from it).
void RegisterActionPickers();
