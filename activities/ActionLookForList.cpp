#include "ActionLookForList.h"

#include "ActionListColumns.h"
#include "ActionListQueries.h"

#include "common/DialogKeys.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TfrmActionLookForList *ActionLookForListWindow()
{
    if (!frmActionLookForList)
        frmActionLookForList = new TfrmActionLookForList;
    return frmActionLookForList;
}

TfrmActionLookForList::~TfrmActionLookForList()
{
    if (frmActionLookForList == this)
        frmActionLookForList = nullptr;
}

TfrmActionLookForList::TfrmActionLookForList(QWidget *parent)
    : QDialog(parent)
    , edtSubject(new QLineEdit(this))
    , btnFind(new QPushButton(QStringLiteral("查找"), this))
    , btnOK(new QPushButton(QStringLiteral(" 确定 "), this))
    , sbrStatus(new QStatusBar(this))
    , lvwAction(new TListView(this))
{
    setObjectName(QStringLiteral("frmActionLookForList"));
    setWindowTitle(QStringLiteral("活动查找列表"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setEnabled(false);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setEnabled(false);
    auto *btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    sbrStatus->setObjectName(QStringLiteral("sbrStatus"));
    sbrStatus->setSizeGripEnabled(false);
    lvwAction->setObjectName(QStringLiteral("lvwAction"));
    SetActionListColumns(lvwAction);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("活动主题包含"), this));
    top->addWidget(edtSubject, 1);
    top->addWidget(btnFind);
    top->addWidget(btnOK);
    top->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvwAction, 1);
    layout->addWidget(sbrStatus);
    resize(720, 420);

    connect(edtSubject, &QLineEdit::textEdited, this, [this] { btnFind->setEnabled(true); });
    connect(edtSubject, &QLineEdit::returnPressed, this, &TfrmActionLookForList::find);
    connect(btnFind, &QPushButton::clicked, this, &TfrmActionLookForList::find);
    connect(btnOK, &QPushButton::clicked, this, &TfrmActionLookForList::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmActionLookForList::reject);
    connect(lvwAction, &TListView::itemSelectionChanged, this,
            &TfrmActionLookForList::selectionChanged);
    connect(lvwAction, &TListView::doubleClicked, this, [this] {
        if (btnOK->isEnabled())
            confirm();
    });
    // Enter in the text box finds; elsewhere it confirms like the OK button.
    DialogKeys::install(this, btnOK);
}

void TfrmActionLookForList::SetMultiSelection(bool on)
{
    m_multiSelection = on;
    lvwAction->setMultiSelect(on);
}

void TfrmActionLookForList::find()
{
    SelectedID = -1;
    SelectedText.clear();
    btnOK->setEnabled(false);
    lvwAction->clear();
    const BoundQuery query = ActionSubjectQuery(edtSubject->text().trimmed());
    if (const Result filled = FillListViewFromSQL(query.sql, lvwAction, ActionListFormats(), false,
                                                  query.boundValues);
        !filled)
        ShowErrorMessage(filled.error());
    ResortList(lvwAction);
}

void TfrmActionLookForList::selectionChanged()
{
    const QList<int> rows = lvwAction->selectedRows();
    // The row the user last clicked, while it is one of the selected ones.
    const int current = lvwAction->currentRow();
    const int row = rows.contains(current) ? current : rows.value(0, -1);
    SelectedID = row < 0 ? -1 : lvwAction->itemID(row).value_or(-1);
    SelectedText = row < 0 ? QString() : lvwAction->item(row).caption;
    btnOK->setEnabled(SelectedID != -1);
}

void TfrmActionLookForList::confirm()
{
    if (SelectedID == -1)
        return;
    SelectedIDs.clear();
    if (m_multiSelection) {
        for (const int row : lvwAction->selectedRows()) {
            if (const auto id = lvwAction->itemID(row))
                SelectedIDs.append(QString::number(*id));
        }
    }
    accept();
}

void TfrmActionLookForList::reject()
{
    SelectedID = -1;
    SelectedText.clear();
    QDialog::reject();
}
