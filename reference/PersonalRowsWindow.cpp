/*
 * Builds the shared frame of a list window: a tab strip holding the maintenance page with its
 * three buttons, and under it a grid bound to the rows. Subclasses supply the button handlers,
 * openRow, reopen and rowsOpened. The base keeps Delete and Edit enabled only while the rows are
 * open and non-empty, and refreshes this on show, after each fill and on each cell drawn. A
 * registered connection user clears the rows before a data-source switch and calls reopen after it
 * when they had been open.
 */
#include "reference/PersonalRowsWindow.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/MessageBox.h"
#include "data/DatabaseFiles.h"
#include "data/ResourceData.h"

#include <QAbstractProxyModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TPersonalRowsWindow::TPersonalRowsWindow(ResourceConnection &connection, TPersonalRows *rows,
                                         const QString &gridName, QWidget *parent)
    : QWidget(parent)
    , m_connection(connection)
    , m_rows(rows)
    , PageControl1(new QTabWidget(this))
    , m_maintenancePage(new QWidget)
    , m_maintenance(new QHBoxLayout(m_maintenancePage))
    , m_grid(new TDBGrid(this))
{
    // Rows passed without a parent become children of the window, so they are deleted with it;
    // rows that already have a parent keep their owner.
    if (!m_rows->parent())
        m_rows->setParent(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_grid->setObjectName(gridName);

    // The stretch goes in first and addToolButton inserts before it, which keeps every button at
    // the left and the stretch last.
    m_maintenance->addStretch(1);
    tbnNew = addToolButton(QStringLiteral("tbnNew"), QStringLiteral("  新 建 "));
    tbnDelete = addToolButton(QStringLiteral("tbnDelete"), QStringLiteral(" 删 除 "));
    tbnEdit = addToolButton(QStringLiteral("tbnEdit"), QStringLiteral(" 编 辑 "));

    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setDataSet(m_rows);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(m_grid, 1);

    connect(tbnNew, &QToolButton::clicked, this, &TPersonalRowsWindow::NewClick);
    connect(tbnDelete, &QToolButton::clicked, this, &TPersonalRowsWindow::DeleteClick);
    connect(tbnEdit, &QToolButton::clicked, this, &TPersonalRowsWindow::EditClick);
    connect(m_grid, &TDBGrid::titleClick, this,
            [this](int column) { GridTitleSort(m_grid, column); });
    // Cell drawing also refreshes the buttons, so Delete and Edit follow the rows however they
    // were filled or emptied.
    connect(m_grid, &TDBGrid::drawColumnCell, this, [this](int column) {
        GridDrawColumnCell(m_grid, column);
        updateButtons();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (isListOpenWithRows())
            openRow(currentRow());
    });

    // The first callback runs before the switch: it records whether the rows were open and
    // releases them. The second runs after it, reopens only in that case, then resets the flag.
    m_connectionUser = ConnectionUsers::add({[this] {
                                                 m_reopenAfterSwitch = m_rows->isOpen();
                                                 m_rows->clear();
                                                 updateButtons();
                                             },
                                             [this](const QString &) {
                                                 if (m_reopenAfterSwitch)
                                                     reopen();
                                                 m_reopenAfterSwitch = false;
                                             }});
}

TPersonalRowsWindow::~TPersonalRowsWindow()
{
    // Unregistering here keeps the callbacks, which capture this, from running on a destroyed
    // window.
    ConnectionUsers::remove(m_connectionUser);
}

QToolButton *TPersonalRowsWindow::addToolButton(const QString &objectName, const QString &text)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // count() - 1 is the stretch's index: with the stretch and two buttons in place, count() is 3
    // and the new button lands at 2.
    m_maintenance->insertWidget(m_maintenance->count() - 1, button); // before the stretch
    return button;
}

void TPersonalRowsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateButtons();
}

bool TPersonalRowsWindow::isListOpenWithRows() const
{
    return m_rows->isOpen() && m_rows->rowCount() > 0;
}

void TPersonalRowsWindow::updateButtons()
{
    const bool rows = isListOpenWithRows();
    tbnDelete->setEnabled(rows);
    tbnEdit->setEnabled(rows);
}

int TPersonalRowsWindow::currentRow() const
{
    // The cast relies on the grid's model being a proxy over the rows. The proxy row is mapped
    // back, so a view sorted by title still names the source row.
    const auto *sortModel = static_cast<const QAbstractProxyModel *>(m_grid->model());
    const QModelIndex current = m_grid->currentIndex();
    // With no current index the first row stands in, or -1 when there are no rows.
    if (!current.isValid())
        return m_rows->rowCount() > 0 ? 0 : -1;
    return sortModel->mapToSource(current).row();
}

Result TPersonalRowsWindow::openRows(const BoundQuery &statement)
{
    Result opened = Result::success();
    // database() reports a connection failure through opened, and the statement runs only if that
    // succeeded, so a single error path shows either failure.
    const QSqlDatabase db = m_connection.database(&opened);
    if (opened)
        opened = m_rows->open(db, statement);
    if (!opened) {
        ShowErrorMessage(opened.error());
        return opened;
    }
    // rowsOpened runs only after a successful fill, and before the buttons are refreshed.
    rowsOpened();
    updateButtons();
    return opened;
}

bool TPersonalRowsWindow::confirmAndDelete(
    const QString &question, const std::function<Result(const QSqlDatabase &)> &remove)
{
    // No is the default button, so Enter declines.
    if (MessageBox::show(MessageBox::Icon::Question, QStringLiteral("提示"), question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         this) != QMessageBox::Yes)
        return false;
    Result deleted = Result::success();
    const QSqlDatabase db = m_connection.database(&deleted);
    if (deleted)
        deleted = remove(db);
    if (!deleted)
        ShowErrorMessage(deleted.error());
    // Returns true once the user agreed, whether or not the removal succeeded; a failure has
    // already been shown.
    return true;
}
