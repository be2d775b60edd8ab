/*
 * Implements the shared base of the lookup windows: a grid bound to a query the window only refers
 * to, shown with only the configured columns and titles. Derived windows call the helpers in turn:
 * read the combo criteria, fill the query, then report the count. The query is closed at
 * construction, so every new window starts empty. After each fill, showColumns reapplies
 * visibility and titles, and listChanged lets subclasses react. currentValue maps the grid's
 * sorted row back to the source model before reading it. The file also registers the main-window
 * commands that open the four lookup windows.
 */
#include "reference/LookupWindow.h"

#include "reference/InfoFly.h"
#include "reference/InfoMobile.h"
#include "reference/InfoPostalCode.h"
#include "reference/InfoRail.h"
#include "reference/LookupQueries.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/PinyinSearch.h"
#include "common/RecordWindowHost.h"
#include "common/ResourceWidgets.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <QAbstractProxyModel>

#include <algorithm>

TLookupWindow::TLookupWindow(ResourceQuery &dataSet, const QList<LookupColumn> &columns,
                             QWidget *parent)
    : QWidget(parent)
    , m_dataSet(dataSet)
    , m_columns(columns)
    , m_grid(new TDBGrid(this))
{
    // The window deletes itself on close; the data set is held by reference, so it is not
    // destroyed with the window.
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setDataSet(dataSet.model());
    connect(m_grid, &TDBGrid::titleClick, this,
            [this](int column) { GridTitleSort(m_grid, column); });
    connect(m_grid, &TDBGrid::drawColumnCell, this, [this](int column) {
        GridDrawColumnCell(m_grid, column);
        // Only the draw of column 0 triggers listChanged, so it does not run once for every column
        // drawn.
        if (column == 0)
            listChanged();
    });
    // The data set outlives the window: a window opened again starts empty.
    dataSet.close();
    // Run again after each fill in openList, because a new query can give the model different
    // columns.
    showColumns();
}

bool TLookupWindow::isListOpen() const
{
    return m_grid->isDataSetOpen();
}

int TLookupWindow::recordCount() const
{
    return m_grid->recordCount();
}

QVariant TLookupWindow::currentValue(const QString &field) const
{
    // A closed or empty list gives an invalid QVariant.
    if (!isListOpen() || recordCount() == 0)
        return {};
    // The static_cast relies on the grid's model being a proxy over the data set's model. A row
    // sorted by a title click must be mapped back to its source: after a descending sort, view row
    // 0 may be source row 9.
    const auto *sorted = static_cast<const QAbstractProxyModel *>(m_grid->model());
    // With no current index, the first shown row is read.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    const int source = sorted->mapToSource(sorted->index(row, 0)).row();
    return m_dataSet.model()->record(source).value(field);
}

bool TLookupWindow::openList(const BoundQuery &statement)
{
    const Result opened = m_dataSet.open(statement.sql, statement.boundValues);
    // Columns and listChanged are refreshed even when the open fails, so the grid reflects the
    // state after the attempt.
    showColumns();
    listChanged();
    if (!opened) {
        ShowErrorMessage(opened.error());
        return false;
    }
    return true;
}

std::optional<QStringList> TLookupWindow::readCriteria(const QList<LookupCriterion> &criteria,
                                                       const QString &noneMessage)
{
    QStringList values;
    // Each combo adds exactly one value, so values stay aligned with criteria by index.
    for (const LookupCriterion &criterion : criteria) {
        QString value;
        ComboBoxGetValue(criterion.combo, criterion.unknownMessage, value);
        values.append(value);
    }
    // With an empty criteria list, all_of is true, so the none message is shown and nothing is
    // returned.
    if (std::all_of(values.cbegin(), values.cend(),
                    [](const QString &value) { return value == LookupQueries::NoValue; })) {
        ShowPlainMessage(noneMessage);
        return std::nullopt;
    }
    return values;
}

bool TLookupWindow::runSearch(const BoundQuery &statement, const QString &noneMessage)
{
    if (!openList(statement))
        return false;
    const int found = recordCount();
    // Zero rows counts as a failed search, although the data set is then open and empty.
    if (found == 0) {
        ShowPlainMessage(noneMessage);
        return false;
    }
    ShowStatusText(QStringLiteral("找到") + QString::number(found) +
                   QStringLiteral("条符合条件的数据"));
    return true;
}

void TLookupWindow::loadCombo(QComboBox *combo, ResourceConnection &connection,
                              const QString &table, const QString &nameField,
                              const QString &valueField, const BoundQuery &condition)
{
    // The text typed so far stays; a fill chooses no item.
    const QString text = combo->currentText();
    ReportOutcome(ComboBoxLoadData(combo, &connection, QString(), table, nameField, valueField,
                                   condition.sql, condition.boundValues));
    // Signals are blocked so that clearing the index and restoring the text do not fire change
    // handlers as if the user had chosen or typed something.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

void TLookupWindow::addPinyinSearch(QComboBox *combo)
{
    // The created object is not stored here, and nothing in this class deletes it.
    new TPinyinComboSearch(combo);
}

void TLookupWindow::showColumns()
{
    QSqlQueryModel *model = m_dataSet.model();
    const QSqlRecord record = model->record();
    // Every column is hidden first, so fields not listed in m_columns stay hidden.
    for (int column = 0; column < model->columnCount(); ++column)
        m_grid->setColumnHidden(column, true);
    for (const LookupColumn &shown : std::as_const(m_columns)) {
        const int column = record.indexOf(shown.field);
        // A listed field that the current query lacks is skipped.
        if (column < 0)
            continue;
        m_grid->setColumnHidden(column, false);
        model->setHeaderData(column, Qt::Horizontal, shown.title);
    }
}

void ShowLookupWindow(QWidget *window)
{
    ShowRecordWindow(window);
}

void RegisterLookupCommands()
{
    // Each handler ignores its int argument and reuses the window behind the reference, creating
    // it when it is missing.
    MainCommands::setHandler(Commands::Rail, [](int) { OpenLookupWindow(frmInfoRail); });
    MainCommands::setHandler(Commands::Fly, [](int) { OpenLookupWindow(frmInfoFly); });
    MainCommands::setHandler(Commands::PostalCode,
                             [](int) { OpenLookupWindow(frmInfoPostalCode); });
    MainCommands::setHandler(Commands::Mobile, [](int) { OpenLookupWindow(frmInfoMobile); });
}
