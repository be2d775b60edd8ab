/*
 * Provides the generic window of a personal list, set up by a PersonalListWindowSpec. It has a
 * search page with a category combo and two text fields, the base's maintenance page, and a grid
 * over the TPersonalRows it is given. A search builds conditions and opens the list statement, and
 * the conditions are kept in m_conditions only when that open succeeds; reopen and rerunStatement
 * reuse them. New, Edit and Delete work through a list's entry dialog or delete question and then
 * run the statement again. The keys of new rows are ORed into the kept filter, so new entries stay
 * visible even when they fail the filter.
 */
#include "reference/PersonalListWindow.h"

#include "reference/PersonalEntryDialog.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/MessageBox.h"
#include "common/PinyinSearch.h"
#include "common/ResourceWidgets.h"
#include "data/ResourceData.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>

namespace {
const QString AllTypes = QStringLiteral("--全部--");
}

TPersonalListWindow::TPersonalListWindow(const PersonalListWindowSpec &spec,
                                         ResourceConnection &connection, TPersonalRows *rows,
                                         ResourceQuery *typeQuery, QWidget *parent)
    : TPersonalRowsWindow(connection, rows, spec.gridName, parent)
    , m_spec(spec)
    , m_typeQuery(typeQuery)
    , ComboBox3(new QComboBox)
    , LabeledEdit1(new QLineEdit)
    , LabeledEdit2(new QLineEdit)
    , BitBtn2(new QPushButton(QStringLiteral("查找")))
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    // Page "查询".
    auto *searchPage = new QWidget;
    auto *search = new QHBoxLayout(searchPage);
    // Editable with NoInsert: the combo accepts typed text without adding it as an item.
    ComboBox3->setEditable(true);
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3->setMinimumWidth(160);
    new TPinyinComboSearch(ComboBox3);
    LabeledEdit1->setMinimumWidth(160);
    LabeledEdit2->setMinimumWidth(160);
    const auto addLabelled = [search](const QString &text, QWidget *field) {
        auto *label = new QLabel(text);
        label->setBuddy(field);
        search->addWidget(label);
        search->addWidget(field);
    };
    addLabelled(spec.typeLabel, ComboBox3);
    addLabelled(spec.edit1Label, LabeledEdit1);
    addLabelled(spec.edit2Label, LabeledEdit2);
    search->addWidget(BitBtn2);
    search->addStretch(1);
    pages()->addTab(searchPage, QStringLiteral("查询"));
    pages()->addTab(maintenancePage(), QStringLiteral("维护"));
    pages()->setCurrentIndex(0);

    connect(BitBtn2, &QPushButton::clicked, this, &TPersonalListWindow::BitBtn2Click);

    LoadTypeCombo();
    // The last item is "--全部--", so the first search does not filter by category.
    ComboBox3->setCurrentIndex(ComboBox3->count() - 1);
    updateButtons();
}

void TPersonalListWindow::LoadTypeCombo()
{
    // The typed text survives the refill and is written back after "--全部--" has been appended as
    // the last item.
    const QString text = ComboBox3->currentText();
    const TypeTable &types = m_spec.list.typeTable;
    if (!ReportOutcome(ComboBoxLoadData(ComboBox3, &connection(), {}, types.table, types.nameField,
                                        types.keyField)))
        return;
    ComboBox3->addItem(AllTypes);
    ComboBox3->setEditText(text);
}

void TPersonalListWindow::rowsOpened()
{
    const QSqlRecord fields = rows()->record();
    // Only the category name and the list's fields are shown; the key and category key are hidden.
    // Titles are taken by position in this list, so with fields {A, B} titles[0] names the
    // category and titles[2] names B.
    const QStringList shown = QStringList{m_spec.list.lookupField} + m_spec.list.fields;
    for (int column = 0; column < fields.count(); ++column) {
        const qsizetype at = shown.indexOf(fields.fieldName(column));
        grid()->setColumnHidden(column, at < 0);
        if (at >= 0 && at < m_spec.titles.size())
            rows()->setHeaderData(column, Qt::Horizontal, m_spec.titles.at(at));
        // Room for names and addresses at first; the user's widths stay afterwards.
        if (at >= 0 && !m_columnsSized)
            grid()->setColumnWidth(column, at == 0 ? 120 : 260);
    }
    m_columnsSized = true;
}

Result TPersonalListWindow::openList(const QList<BoundQuery> &conditions)
{
    // The conditions are kept only when the open succeeds, so a failed search leaves the previous
    // filter for reopen and rerunStatement.
    const Result opened = openRows(PersonalListStatement(m_spec.list, conditions));
    if (opened)
        m_conditions = conditions;
    return opened;
}

void TPersonalListWindow::reopen()
{
    (void)openList(m_conditions); // it has shown its error
}

void TPersonalListWindow::rerunStatement(const BoundQuery &alsoShow)
{
    if (alsoShow.isEmpty()) {
        (void)openList(m_conditions); // it has shown its error
        return;
    }
    // The rows found, and the new ones as well, as if appended to the list.
    QList<BoundQuery> conditions;
    // With no kept filter the statement has no WHERE and already shows every row, new ones
    // included. This call does not change m_conditions.
    if (!m_conditions.isEmpty())
        conditions.append(PersonalEitherCondition(m_conditions, alsoShow));
    (void)openRows(PersonalListStatement(m_spec.list, conditions)); // it has shown its error
}

void TPersonalListWindow::showEvent(QShowEvent *event)
{
    TPersonalRowsWindow::showEvent(event);
    // The list opens with all rows the first time it is shown.
    if (!rows()->isOpen())
        (void)openList({}); // it has shown its error
}

void TPersonalListWindow::BitBtn2Click()
{
    QList<BoundQuery> conditions;
    const QString typeText = ComboBox3->currentText();
    // An empty combo or "--全部--" adds no category condition; a value of "-1" from ComboBoxGetValue
    // stops the search.
    if (!typeText.isEmpty() && typeText != AllTypes) {
        QString value;
        ComboBoxGetValue(ComboBox3, m_spec.unknownTypeMessage, value);
        if (value == QLatin1String("-1"))
            return;
        conditions.append(PersonalTypeCondition(m_spec.list, value));
    }
    const struct
    {
        QLineEdit *edit;
        // A reference to the spec's field name, valid while the window lives.
        const QString &field;
    } texts[] = {{LabeledEdit1, m_spec.edit1Field}, {LabeledEdit2, m_spec.edit2Field}};
    for (const auto &text : texts) {
        // The text is trimmed, so a field holding only spaces adds no condition.
        const QString typed = text.edit->text().trimmed();
        if (!typed.isEmpty())
            conditions.append(textCondition(text.field, typed));
    }
    // A failed open has already shown its error, and the previous rows and filter stay.
    if (!openList(conditions))
        return;
    if (rows()->rowCount() > 0)
        ShowStatusText(QStringLiteral("找到") + QString::number(rows()->rowCount()) +
                       QStringLiteral("条符合条件的数据"));
    else
        ShowPlainMessage(m_spec.notFoundMessage);
}

BoundQuery TPersonalListWindow::textCondition(const QString &field, const QString &text)
{
    return PersonalContainsCondition(field, text);
}

void TPersonalListWindow::NewClick()
{
    const bool wasOpen = rows()->isOpen();
    // A closed list is opened empty, so that the new rows can join it.
    if (!wasOpen && !openList({PersonalKeyCondition(m_spec.list, {})}))
        return;
    QList<QVariant> added;
    {
        // The dialog is destroyed before the list is refreshed. Each successful save adds its key,
        // so several "保存并新建" in a row collect every new key.
        std::unique_ptr<TPersonalEntryDialog> dialog(createEntryDialog());
        connect(dialog.get(), &TPersonalEntryDialog::saved, this,
                [&added](const QVariant &key) { added.append(key); });
        connect(dialog.get(), &TPersonalEntryDialog::categoriesEdited, this, [this] {
            if (m_spec.refillTypeComboAfterCategoryEdit)
                LoadTypeCombo();
        });
        dialog->loadNew();
        dialog->exec();
    }
    // The list was not open before, so it now opens unfiltered and m_conditions is reset to none.
    if (!wasOpen) {
        // The filter is removed: all rows.
        (void)openList({}); // it has shown its error
        return;
    }
    if (!added.isEmpty())
        rerunStatement(PersonalKeyCondition(m_spec.list, added));
}

void TPersonalListWindow::DeleteClick()
{
    if (!isListOpenWithRows())
        return;
    const int row = currentRow();
    // The name shown in the question is the row's first list field, as shown (transformed).
    const QString name = rows()->value(row, m_spec.list.fields.value(0)).toString();
    const QVariant key = rows()->value(row, m_spec.list.keyField);
    // The key is captured by reference; the lambda is used only within this call.
    if (confirmAndDelete(deleteQuestion(name), [this, &key](const QSqlDatabase &db) {
            return DeletePersonalRow(db, m_spec.list, key);
        }))
        rerunStatement();
}

void TPersonalListWindow::EditClick()
{
    if (!isListOpenWithRows())
        return;
    {
        std::unique_ptr<TPersonalEntryDialog> dialog(createEntryDialog());
        connect(dialog.get(), &TPersonalEntryDialog::categoriesEdited, this, [this] {
            if (m_spec.refillTypeComboAfterCategoryEdit)
                LoadTypeCombo();
        });
        dialog->loadRow(*rows(), currentRow());
        dialog->exec();
    }
    // The statement runs again even when the dialog was closed without saving.
    rerunStatement();
}
