#pragma once

#include "reference/PersonalList.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QTabWidget;
class QToolButton;
class ResourceConnection;
class TDBGrid;

// The base of the windows over rows of this machine's own database (the personal
// lists and the income and expense journal): the pages, among them "维护" with
// "  新 建 ", " 删 除 " and " 编 辑 ", and below them the grid of the rows, which
// sorts by its titles and opens a row on a double-click. A restore or a
// data-source switch closes every connection: the rows let go of theirs first and
// show again afterwards.
class TPersonalRowsWindow : public QWidget
{
    Q_OBJECT
public:
    ~TPersonalRowsWindow() override;

    TPersonalRows *rows() const { return m_rows; }
    TDBGrid *grid() const { return m_grid; }
    // The grid's current row in the rows model (the first when none is current).
    int currentRow() const;

    virtual void NewClick() = 0;
    virtual void DeleteClick() = 0;
    virtual void EditClick() = 0;

protected:
    // The rows are owned by the window unless they have a parent already.
    TPersonalRowsWindow(ResourceConnection &connection, TPersonalRows *rows,
                        const QString &gridName, QWidget *parent = nullptr);

    // A double-click on a row of the open, non-empty list.
    virtual void openRow(int row) = 0;
    // After a data-source switch: the rows as they were shown.
    virtual void reopen() = 0;
    // After every fill of the rows: their titles and widths.
    virtual void rowsOpened() {}

    void showEvent(QShowEvent *event) override;

    QTabWidget *pages() const { return PageControl1; }
    // The page "维护", for the window to place among its pages.
    QWidget *maintenancePage() const { return m_maintenancePage; }
    // The maintenance page's row, its stretch last: for controls of a window's own.
    QHBoxLayout *maintenanceButtons() const { return m_maintenance; }
    // A button of the maintenance page, after the others.
    QToolButton *addToolButton(const QString &objectName, const QString &text);
    ResourceConnection &connection() const { return m_connection; }
    bool isListOpenWithRows() const;
    // Fills the rows with the statement; a failure is shown, and the rows stay.
    Result openRows(const BoundQuery &statement);
    void updateButtons();
    // Asks the question; on "是" removes the row and shows a failure. False when the
    // user declined.
    bool confirmAndDelete(const QString &question,
                          const std::function<Result(const QSqlDatabase &)> &remove);

private:
    ResourceConnection &m_connection;
    TPersonalRows *m_rows;
    int m_connectionUser = 0;
    bool m_reopenAfterSwitch = false;

    QTabWidget *PageControl1;
    QWidget *m_maintenancePage;
    QHBoxLayout *m_maintenance;
    QToolButton *tbnNew;
    QToolButton *tbnDelete;
    QToolButton *tbnEdit;
    TDBGrid *m_grid;
};
