#pragma once

#include "platform/WindowRef.h"
#include "reference/FinancingData.h"
#include "reference/PersonalEntryDialog.h"
#include "reference/PersonalRowsWindow.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The income and expense journal: the rows of a view or a search with their
// totals in the window's own status bar, and the commands that keep them. Its
// pages are "维护" (with the view list) and "查询".
class TfrmCheck : public TPersonalRowsWindow
{
    Q_OBJECT
public:
    explicit TfrmCheck(QWidget *parent = nullptr);

    // The view chosen in the view list, at the clock's now.
    void ShowView();
    void btnFindClick();
    void NewClick() override;
    void EditClick() override;
    void DeleteClick() override;
    // The texts of the ten status panels.
    QStringList statusTexts() const;

protected:
    void openRow(int row) override;
    void reopen() override;
    void rowsOpened() override;

private:
    Result openList(const BoundQuery &statement);
    void rerunStatement();
    void showTotals();
    void loadTypeCombo();
    void openRowDialog(int row, TEntryMode mode);

    BoundQuery m_statement;

    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QComboBox *ComboBox2;
    QDateEdit *DateTimePicker2;
    QDateEdit *DateTimePicker1;
    QPushButton *btnFind;
    QStatusBar *StatusBar1;
    QList<QLabel *> m_panels;
};

inline TWindowRef<TfrmCheck> frmCheck;

// Shows the journal, created when absent.
TfrmCheck *OpenCheck();
void RegisterCheckCommands();
