#include "VastrelLookForList.h"

#include "common/DialogKeys.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/SearchFilters.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmVastrelLookForList *VastrelLookForListWindow()
{
    if (!frmVastrelLookForList)
        frmVastrelLookForList = new TfrmVastrelLookForList;
    return frmVastrelLookForList;
}

void RegisterTemplatePicker()
{
    RecordPickers::setPicker(TPickerKind::Template, [](QWidget *) -> std::optional<TPickedRecord> {
        TfrmVastrelLookForList *picker = VastrelLookForListWindow();
        if (picker->exec() != QDialog::Accepted || picker->SelectedID == -1)
            return std::nullopt;
        return TPickedRecord{picker->SelectedID, picker->SelectedText};
    });
}

TfrmVastrelLookForList::~TfrmVastrelLookForList()
{
    if (frmVastrelLookForList == this)
        frmVastrelLookForList = nullptr;
}

TfrmVastrelLookForList::TfrmVastrelLookForList(QWidget *parent)
    : QDialog(parent)
    , cbxSearchText(new QComboBox(this))
    , btnFind(new QPushButton(QStringLiteral("查找"), this))
    , btnOK(new QPushButton(QStringLiteral(" 确定 "), this))
    , lvwTemplate(new TListView(this))
{
    setObjectName(QStringLiteral("frmVastrelLookForList"));
    setWindowTitle(QStringLiteral("模板查找列表"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    cbxSearchText->setObjectName(QStringLiteral("cbxSearchText"));
    cbxSearchText->setEditable(true);
    cbxSearchText->setInsertPolicy(QComboBox::NoInsert);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setEnabled(false);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setEnabled(false);
    auto *btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    lvwTemplate->setObjectName(QStringLiteral("lvwTemplate"));
    lvwTemplate->setColumns(
        {QStringLiteral("名称"), QStringLiteral("描述"), QStringLiteral("路径")});
    lvwTemplate->header()->resizeSection(0, 160);
    lvwTemplate->header()->resizeSection(1, 140);
    lvwTemplate->header()->resizeSection(2, 300);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("模板名称包含"), this));
    top->addWidget(cbxSearchText, 1);
    top->addWidget(btnFind);
    top->addWidget(btnOK);
    top->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvwTemplate, 1);
    resize(640, 380);

    connect(cbxSearchText, &QComboBox::editTextChanged, this,
            [this] { btnFind->setEnabled(true); });
    // Enter or line feed in the search text finds.
    connect(cbxSearchText->lineEdit(), &QLineEdit::returnPressed, this,
            &TfrmVastrelLookForList::find);
    connect(btnFind, &QPushButton::clicked, this, &TfrmVastrelLookForList::find);
    connect(btnOK, &QPushButton::clicked, this, &TfrmVastrelLookForList::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmVastrelLookForList::reject);
    connect(lvwTemplate, &TListView::itemSelectionChanged, this,
            &TfrmVastrelLookForList::selectionChanged);
    connect(lvwTemplate, &TListView::doubleClicked, this, [this] {
        if (btnOK->isEnabled())
            accept();
    });
    connect(lvwTemplate, &TListView::columnClick, this, [this](int column) {
        ListColumnClick(lvwTemplate, column);
        lvwTemplate->AlphaSort();
    });
    DialogKeys::install(this, btnOK);
}

void TfrmVastrelLookForList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    resetResult();
    lvwTemplate->clear();
}

void TfrmVastrelLookForList::resetResult()
{
    SelectedID = -1;
    SelectedText.clear();
    btnOK->setEnabled(false);
}

void TfrmVastrelLookForList::find()
{
    lvwTemplate->clear();
    const BoundQuery filter =
        JoinFilters(QStringLiteral("SELECT ID FROM Vastrel"),
                    {BoundLikeFilter(cbxSearchText->currentText().trimmed(), QStringLiteral("%"),
                                     QStringLiteral("Name"))},
                    QStringLiteral(" AND "));
    if (const Result filled = FillListViewFiltered(
            filter.sql, lvwTemplate, QStringLiteral("SELECT Name, Remark, Path, ID FROM Vastrel"),
            {dtString, dtString, dtString}, false, filter.boundValues);
        !filled)
        ShowErrorMessage(filled.error());
    ResortList(lvwTemplate);
    resetResult();
}

void TfrmVastrelLookForList::selectionChanged()
{
    const QList<int> rows = lvwTemplate->selectedRows();
    if (rows.isEmpty()) {
        resetResult();
        return;
    }
    SelectedID = lvwTemplate->itemID(rows.first()).value_or(-1);
    SelectedText = lvwTemplate->itemText(rows.first(), 0);
    btnOK->setEnabled(SelectedID != -1);
}

void TfrmVastrelLookForList::reject()
{
    SelectedID = -1;
    SelectedText.clear();
    QDialog::reject();
}
