/*
 * Edits a category table of a key and one name column. The grid shows the caller's query with only
 * the name visible, the save buttons add the typed name through AddTypeRow and reload, and delete
 * removes the grid's current row after confirmation. setup must run before the buttons are used,
 * since it stores the connection, table and field names they rely on.
 */
#include "common/InfoTypeProperty.h"

#include "common/DataGrid.h"
#include "common/DialogKeys.h"
#include "common/MessageBox.h"

#include "common/ResourceWidgets.h"

#include "data/CommonQueries.h"
#include "data/ResourceData.h"

#include <QAbstractProxyModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVBoxLayout>

TfrmInfoTypeProperty::TfrmInfoTypeProperty(QWidget *parent)
    : QDialog(parent)
    , lblName(new QLabel(this))
    , edtName(new QLineEdit(this))
    , grdType(new TDBGrid(this))
    , btnSaveAndNew(new QPushButton(QStringLiteral("保存并新建"), this))
    , btnSaveAndClose(new QPushButton(QStringLiteral("保存并关闭"), this))
    , btnDelete(new QPushButton(QStringLiteral("删除分类"), this))
    , btnClose(new QPushButton(QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("frmInfoTypeProperty"));
    lblName->setObjectName(QStringLiteral("lblName"));
    edtName->setObjectName(QStringLiteral("edtName"));
    grdType->setObjectName(QStringLiteral("grdType"));
    btnSaveAndNew->setObjectName(QStringLiteral("btnSaveAndNew"));
    btnSaveAndClose->setObjectName(QStringLiteral("btnSaveAndClose"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    lblName->setBuddy(edtName);
    // With no auto-default button, Enter is left to DialogKeys, which clicks btnSaveAndClose or a
    // focused button.
    for (QPushButton *button : {btnSaveAndNew, btnSaveAndClose, btnDelete, btnClose})
        button->setAutoDefault(false);
    // A read-only grid with one selected row, so delete acts on one category.
    grdType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdType->setSelectionMode(QAbstractItemView::SingleSelection);
    grdType->verticalHeader()->hide();
    grdType->horizontalHeader()->setStretchLastSection(true);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(lblName);
    nameRow->addWidget(edtName, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnSaveAndNew);
    buttons->addWidget(btnSaveAndClose);
    buttons->addWidget(btnDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QGridLayout(this);
    layout->addLayout(nameRow, 0, 0);
    layout->addWidget(grdType, 1, 0);
    layout->addLayout(buttons, 0, 1, 2, 1);
    resize(380, 320);

    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmInfoTypeProperty::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this,
            &TfrmInfoTypeProperty::btnSaveAndCloseClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmInfoTypeProperty::btnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdType, &TDBGrid::drawColumnCell, this,
            [this](int column) { GridDrawColumnCell(grdType, column); });
    // Enter saves and closes, the dialog's confirming command; Esc closes.
    DialogKeys::install(this, btnSaveAndClose);
}

void TfrmInfoTypeProperty::setup(ResourceConnection *connection, const QString &connectionText,
                                 const QString &caption, const QString &tableName,
                                 const QString &nameField, ResourceQuery *query,
                                 const QString &keyField)
{
    m_connection = connection;
    m_keyField = keyField;
    m_connectionText = connectionText;
    m_tableName = tableName;
    m_nameField = nameField;
    m_query = query;
    setWindowTitle(caption);
    lblName->setText(caption + QStringLiteral("(&U)："));
    // A null query clears the grid; reloadQuery and delete then return at once.
    grdType->setDataSet(query ? query->model() : nullptr);
    if (!query)
        return;
    // A model without columns has not been opened yet, so it is opened here; an open one is only
    // narrowed to its name column.
    if (query->model()->columnCount() == 0)
        reloadQuery();
    else
        showNameColumn();
}

QString TfrmInfoTypeProperty::nameText() const
{
    return edtName->text();
}

void TfrmInfoTypeProperty::showNameColumn()
{
    QSqlQueryModel *model = m_query->model();
    // indexOf() gives -1 when the name field is absent; then every column is hidden and no header
    // is set.
    const int nameColumn = model->record().indexOf(m_nameField);
    for (int column = 0; column < model->columnCount(); ++column)
        grdType->setColumnHidden(column, column != nameColumn);
    if (nameColumn >= 0)
        model->setHeaderData(nameColumn, Qt::Horizontal, QStringLiteral("分类"));
}

void TfrmInfoTypeProperty::reloadQuery()
{
    if (!m_query)
        return;
    const Result opened = m_query->open();
    if (!opened) {
        ShowErrorMessage(opened.error());
        return;
    }
    // Fetching every batch makes rowCount() complete, so the grid lists all categories and delete
    // sees every row.
    while (m_query->model()->canFetchMore())
        m_query->model()->fetchMore();
    showNameColumn();
}

bool TfrmInfoTypeProperty::saveName()
{
    const ResourceOutcome added =
        AddTypeRow(m_connection, m_connectionText, TypeTable{m_tableName, m_nameField, m_keyField},
                   edtName->text());
    // On refusal or failure the focus goes back to the name for correcting; on success the grid is
    // reloaded to show the new row.
    if (!ReportOutcome(added)) {
        edtName->setFocus();
        return false;
    }
    reloadQuery();
    return true;
}

void TfrmInfoTypeProperty::btnSaveAndNewClick()
{
    // Here a name of blanks alone counts as empty, unlike in save and close.
    if (edtName->text().trimmed().isEmpty()) {
        ShowPlainMessage(QStringLiteral("请填写分类名称！"));
        edtName->setFocus();
        return;
    }
    if (!saveName())
        return;
    // The field is emptied for the next name while the dialog stays open.
    edtName->clear();
    edtName->setFocus();
}

void TfrmInfoTypeProperty::btnSaveAndCloseClick()
{
    // Only a completely empty name is refused here; a name of blanks is added.
    if (edtName->text().isEmpty()) {
        ShowPlainMessage(QStringLiteral("请填写分类名称！"));
        edtName->setFocus();
        return;
    }
    if (saveName())
        accept();
}

void TfrmInfoTypeProperty::btnDeleteClick()
{
    if (!m_query)
        return;
    QSqlQueryModel *model = m_query->model();
    // Nothing to delete when the query was never opened or has no rows.
    if (model->columnCount() == 0 || model->rowCount() == 0)
        return;
    // The grid's current row, the first when none is current, as the data set's record.
    const auto *sortModel = static_cast<const QAbstractProxyModel *>(grdType->model());
    const int row = grdType->currentIndex().isValid() ? grdType->currentIndex().row() : 0;
    // The grid shows a proxy over the data set, so the view row is mapped to the source row; in a
    // sorted grid view row 0 may be source row 3.
    const QSqlRecord record = model->record(sortModel->mapToSource(sortModel->index(row, 0)).row());
    const QString name = record.value(m_nameField).toString();
    // No is the default button, so a stray Enter keeps the category.
    if (MessageBox::show(MessageBox::Icon::Question, QStringLiteral("删除提醒"),
                         QStringLiteral("您确定要删除分类 ") + name + QStringLiteral(" 吗？"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         this) != QMessageBox::Yes)
        return;
    Result opened = Result::success();
    // database() reports a failed connection through opened instead of its return value.
    const QSqlDatabase db = m_query->connection().database(&opened);
    if (!opened) {
        ShowErrorMessage(opened.error());
        return;
    }
    if (const Result deleted =
            DeleteCategoryRow(db, m_tableName, m_keyField, record.value(m_keyField));
        !deleted) {
        // A category still in use gets a plain notice; other failures are shown as errors.
        if (deleted.error() == CategoryInUseText)
            ShowPlainMessage(deleted.error());
        else
            ShowErrorMessage(deleted.error());
        return;
    }
    reloadQuery();
}

QString EditTypeTable(ResourceConnection *connection, const QString &connectionText,
                      const QString &caption, const QString &tableName, const QString &nameField,
                      ResourceQuery *query, const QString &keyField)
{
    // nameText() is the field's text however the dialog closed: the saved name after save and
    // close, empty right after save and new, whatever was typed after close.
    TfrmInfoTypeProperty dialog;
    dialog.setup(connection, connectionText, caption, tableName, nameField, query, keyField);
    dialog.exec();
    return dialog.nameText();
}
