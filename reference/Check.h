#pragma once

#include "platform/WindowRef.h"
#include "reference/FinancingData.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class ResourceConnection;
class TDBGrid;
class TPersonalRows;

// The income and expense journal: the rows of a view or a search with their
// totals in the window's own status bar, and the commands that keep them.
class TfrmCheck : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmCheck(QWidget *parent = nullptr);
    ~TfrmCheck() override;

    TPersonalRows *rows() const { return m_rows; }
    TDBGrid *grid() const { return DBGrid_Financing; }

    // The view chosen in the view list, at the clock's now.
    void ShowView();
    void btnFindClick();
    void NewClick();
    void EditClick();
    void DeleteClick();
    // Double-click: the current row read-only.
    void ViewClick();
    // The texts of the ten status panels.
    QStringList statusTexts() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Result openList(const BoundQuery &statement);
    void rerunStatement();
    void showTotals();
    void updateButtons();
    void loadTypeCombo();
    int currentRow() const;
    void openRowDialog(int mode);

    ResourceConnection &m_connection;
    TPersonalRows *m_rows;
    BoundQuery m_statement;
    int m_connectionUser = 0;
    bool m_reopenAfterSwitch = false;

    QTabWidget *PageControl1;
    QToolButton *tbnNew;
    QToolButton *tbnDelete;
    QToolButton *tbnEdit;
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QComboBox *ComboBox2;
    QDateEdit *DateTimePicker2;
    QDateEdit *DateTimePicker1;
    QPushButton *btnFind;
    TDBGrid *DBGrid_Financing;
    QStatusBar *StatusBar1;
    QList<QLabel *> m_panels;
};

inline TWindowRef<TfrmCheck> frmCheck;

// Shows the journal, created when absent.
TfrmCheck *OpenCheck();
void RegisterCheckCommands();
