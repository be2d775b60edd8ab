#include "ActionSearch.h"

#include "common/ComboItems.h"
#include "common/DialogKeys.h"
#include "common/SearchFilters.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

void fillRestricting(QComboBox *combo, bool (*fill)(const ItemAppender &))
{
    combo->clear();
    fill(comboAppender(combo));
    combo->addItem(QStringLiteral("-- 不限制 --"), NoneID);
    combo->setCurrentIndex(combo->count() - 1);
}

} // namespace

TfrmActionSearch *ActionSearchWindow()
{
    if (!frmActionSearch)
        frmActionSearch = new TfrmActionSearch;
    return frmActionSearch;
}

TfrmActionSearch::~TfrmActionSearch()
{
    if (frmActionSearch == this)
        frmActionSearch = nullptr;
}

TfrmActionSearch::TfrmActionSearch(QWidget *parent)
    : QDialog(parent)
    , PageControl1(new QTabWidget(this))
{
    setObjectName(QStringLiteral("frmActionSearch"));
    setWindowTitle(QStringLiteral("查找活动"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto *general = new QWidget(PageControl1);
    edtSubject = lineEdit(general, "edtSubject");
    cbxWholeWord = new QCheckBox(QStringLiteral("全字匹配"), general);
    cbxWholeWord->setObjectName(QStringLiteral("cbxWholeWord"));
    cbxMethod = new QComboBox(general);
    cbxMethod->setObjectName(QStringLiteral("cbxMethod"));
    cbxImportance = new QComboBox(general);
    cbxImportance->setObjectName(QStringLiteral("cbxImportance"));
    auto *joining = new QGroupBox(QStringLiteral("多个条件"), general);
    rbnAnd = new QRadioButton(QStringLiteral("同时满足"), joining);
    rbnAnd->setObjectName(QStringLiteral("rbnAnd"));
    rbnAnd->setChecked(true);
    rbnOr = new QRadioButton(QStringLiteral("满足其中之一"), joining);
    rbnOr->setObjectName(QStringLiteral("rbnOr"));
    auto *joiningLayout = new QHBoxLayout(joining);
    joiningLayout->addWidget(rbnAnd);
    joiningLayout->addWidget(rbnOr);
    auto *subjectRow = new QHBoxLayout;
    subjectRow->addWidget(edtSubject, 1);
    subjectRow->addWidget(cbxWholeWord);
    auto *generalLayout = new QFormLayout(general);
    auto *subjectLabel = new QLabel(QStringLiteral("主    题(&N)： "), general);
    subjectLabel->setBuddy(edtSubject);
    generalLayout->addRow(subjectLabel, subjectRow);
    generalLayout->addRow(QStringLiteral("活动方式(&A)："), cbxMethod);
    generalLayout->addRow(QStringLiteral("优 先 级(&I)："), cbxImportance);
    generalLayout->addRow(joining);

    auto *advanced = new QWidget(PageControl1);
    edtCustomer = lineEdit(advanced, "edtCustomer");
    edtCorrMan = lineEdit(advanced, "edtCorrMan");
    edtProject = lineEdit(advanced, "edtProject");
    edtContract = lineEdit(advanced, "edtContract");
    edtContent = lineEdit(advanced, "edtContent");
    cbxDate = new QCheckBox(QStringLiteral("执行日期(&D)，从"), advanced);
    cbxDate->setObjectName(QStringLiteral("cbxDate"));
    dtpFrom = new QDateEdit(advanced);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo = new QDateEdit(advanced);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    for (QDateEdit *picker : {dtpFrom, dtpTo}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setEnabled(false);
        connect(cbxDate, &QCheckBox::toggled, picker, &QWidget::setEnabled);
    }
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(dtpFrom, 1);
    dateRow->addWidget(new QLabel(QStringLiteral("到"), advanced));
    dateRow->addWidget(dtpTo, 1);
    auto *advancedLayout = new QFormLayout(advanced);
    advancedLayout->addRow(QStringLiteral("客    户(&T)： "), edtCustomer);
    advancedLayout->addRow(QStringLiteral("联 系 人(&M)： "), edtCorrMan);
    advancedLayout->addRow(QStringLiteral("项    目(&P)： "), edtProject);
    advancedLayout->addRow(QStringLiteral("合    同(&A)： "), edtContract);
    advancedLayout->addRow(cbxDate, dateRow);
    advancedLayout->addRow(QStringLiteral("内    容(&A)： "), edtContent);

    PageControl1->addTab(general, QStringLiteral("常规"));
    PageControl1->addTab(advanced, QStringLiteral("高级"));

    auto *btnFind = new QPushButton(QStringLiteral("查找(&F)"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setDefault(true);
    auto *btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnFind, &QPushButton::clicked, this, &TfrmActionSearch::find);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFind);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    DialogKeys::install(this, btnFind);
}

void TfrmActionSearch::showEvent(QShowEvent *event)
{
    PageControl1->setCurrentIndex(0);
    fillRestricting(cbxMethod, FillActionMethodItems);
    fillRestricting(cbxImportance, FillActionImportanceItems);
    dtpFrom->setDate(Clock::today());
    dtpTo->setDate(Clock::today());
    for (QLineEdit *edit : {edtCustomer, edtCorrMan, edtProject, edtContract})
        edit->clear();
    QDialog::showEvent(event);
    edtSubject->selectAll();
    edtSubject->setFocus();
}

BoundQuery TfrmActionSearch::buildFilter() const
{
    const QString wildcard = cbxWholeWord->isChecked() ? QString() : QStringLiteral("%");
    const auto text = [](const QLineEdit *edit) { return edit->text().trimmed(); };
    QList<BoundQuery> fragments{
        BoundLikeFilter(text(edtSubject), wildcard, QStringLiteral("Action_1.Subject")),
        BoundLikeFilter(text(edtContent), wildcard, QStringLiteral("Action_1.Content")),
        BoundComboFilter(cbxMethod, QStringLiteral("Action_1.Method")),
        BoundComboFilter(cbxImportance, QStringLiteral("Action_1.Importance")),
    };
    if (cbxDate->isChecked())
        fragments.append(BoundDateRangeFilter(
            QStringLiteral("d"), QStringLiteral("Action_1.DoDate"),
            DateTimeText::combine(dtpFrom->date()), DateTimeText::combine(dtpTo->date())));
    fragments += {
        BoundSubSelectFilter(text(edtCustomer), wildcard, QStringLiteral("Action_1.Customer"),
                             QStringLiteral("Customer"), QStringLiteral("Name")),
        BoundSubSelectFilter(text(edtCorrMan), wildcard, QStringLiteral("Action_1.CorrMan"),
                             QStringLiteral("CorrMan"), QStringLiteral("Name")),
        BoundSubSelectFilter(text(edtProject), wildcard, QStringLiteral("Action_1.Project"),
                             QStringLiteral("Project"), QStringLiteral("Subject")),
        BoundSubSelectFilter(text(edtContract), wildcard, QStringLiteral("Action_1.Contract"),
                             QStringLiteral("Contract"), QStringLiteral("Subject")),
    };
    return JoinFilters(QStringLiteral("SELECT ID FROM Action_1"), fragments,
                       rbnOr->isChecked() ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
}

void TfrmActionSearch::find()
{
    m_filter = buildFilter();
    accept();
}
