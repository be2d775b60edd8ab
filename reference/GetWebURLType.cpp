/*
 * A modal dialog that asks for one web-address category. The combo box is filled from the category
 * table named by WebURLList() and starts with nothing selected. OK accepts only once a category
 * with a numeric key is chosen. The edit button opens the category editor on that same table,
 * refills the combo, reselects the name the editor returns and emits categoriesEdited so the
 * caller can refresh its own lists. The caller reads typeKey() after exec() has accepted.
 */
#include "reference/GetWebURLType.h"

#include "reference/WebURLData.h"

#include "common/InfoTypeProperty.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetWebURLType::TfrmGetWebURLType(ResourceConnection &connection, ResourceQuery *typeQuery,
                                     QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , m_typeQuery(typeQuery)
    , cbxType(new QComboBox(this))
    , btnEditType(new QPushButton(QStringLiteral("编辑分类"), this))
    , btnOK(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("frmGetWebURLType"));
    setWindowTitle(QStringLiteral("选择网址类型"));
    cbxType->setObjectName(QStringLiteral("cbxType"));
    btnEditType->setObjectName(QStringLiteral("btnEditType"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Only OK is the default button, so Enter accepts the dialog rather than opening the category
    // editor, even while the edit button has focus.
    btnEditType->setAutoDefault(false);
    btnOK->setDefault(true);
    cbxType->setMinimumWidth(200);

    auto *label = new QLabel(QStringLiteral("类别(&S)："), this);
    label->setBuddy(cbxType);
    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cbxType, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnEditType);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(btnEditType, &QPushButton::clicked, this, &TfrmGetWebURLType::btnEditTypeClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmGetWebURLType::btnOKClick);
    fillTypeList();
    // The empty selection forces an explicit choice: typeKey() stays -1 until the user picks a
    // category.
    cbxType->setCurrentIndex(-1);
}

void TfrmGetWebURLType::fillTypeList()
{
    const TypeTable &types = WebURLList().typeTable;
    ReportOutcome(
        ComboBoxLoadData(cbxType, &m_connection, {}, types.table, types.nameField, types.keyField));
}

int TfrmGetWebURLType::typeKey() const
{
    if (cbxType->currentIndex() < 0)
        return -1;
    bool ok = false;
    // The key is read back as text under ListRecRole. Text that does not parse as a number gives
    // -1, the same as no selection; for example "12" gives 12 and "" gives -1.
    const int key = cbxType->currentData(ListRecRole).toString().toInt(&ok);
    return ok ? key : -1;
}

void TfrmGetWebURLType::btnEditTypeClick()
{
    const TypeTable &types = WebURLList().typeTable;
    const QString name = EditTypeTable(&m_connection, {}, QStringLiteral("网址分类"), types.table,
                                       types.nameField, m_typeQuery, types.keyField);
    fillTypeList();
    // MatchFixedString matches the whole name without regard to case. When the returned name is
    // not in the refilled list, findText gives -1 and the selection stays empty.
    cbxType->setCurrentIndex(cbxType->findText(name, Qt::MatchFixedString));
    emit categoriesEdited();
}

void TfrmGetWebURLType::btnOKClick()
{
    // OK is refused while no valid key is chosen, and the focus goes back to the combo.
    if (typeKey() < 0) {
        ShowPlainMessage(QStringLiteral("请选择网址分类！"));
        cbxType->setFocus();
        return;
    }
    accept();
}
