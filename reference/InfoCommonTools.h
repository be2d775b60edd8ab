#pragma once

#include "platform/WindowRef.h"
#include "reference/PersonalListWindow.h"

// The tool programs the user runs often; a double-click starts one.
class TfrmInfoCommonTools : public TPersonalListWindow
{
    Q_OBJECT
public:
    explicit TfrmInfoCommonTools(QWidget *parent = nullptr);

protected:
    TPersonalEntryDialog *createEntryDialog() override;
    QString deleteQuestion(const QString &name) const override;
    // Starts the row's file as the desktop's "open" does; a missing file starts nothing.
    void openRow(int row) override;
};

inline TWindowRef<TfrmInfoCommonTools> frmInfoCommonTools;

// Shows the tools window, created when absent.
TfrmInfoCommonTools *OpenInfoCommonTools();
void RegisterCommonToolsCommands();
