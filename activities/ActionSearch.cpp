/*
 * Builds the activity search dialog on TSearchDialog and turns its controls into bound filter
 * fragments. The constructor fills a general page (subject, method, importance) and an advanced
 * page (the names of linked records, a date range and the content). showEvent resets the range to
 * today on each programmatic show. conditions returns one fragment per control against Action_1
 * columns, matching linked names through sub-selects into the Customer, CorrMan, Project and
 * Contract tables.
 */
#include "activities/ActionSearch.h"

#include "common/SearchFilters.h"

#include "data/QueryFunctions.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

TfrmActionSearch *ActionSearchWindow()
{
    // The window reference returns the existing dialog or creates a new one.
    return frmActionSearch.getOrCreate();
}

TfrmActionSearch::~TfrmActionSearch() = default;

// The base dialog receives the object name, the title and the Action_1 table that the fragments
// filter.
TfrmActionSearch::TfrmActionSearch(QWidget *parent)
    : TSearchDialog(QStringLiteral("frmActionSearch"), QStringLiteral("查找活动"),
                    QStringLiteral("Action_1"), parent)
{
    QWidget *general = addPage(QStringLiteral("常规"));
    edtSubject = addText(general, QStringLiteral("主    题(&N)： "), "edtSubject", OnShow::Keep);
    // The method and importance combos are filled by the same item functions the activity lists
    // use elsewhere, so their entries match the stored values that BoundComboFilter compares.
    cbxMethod =
        addCombo(general, QStringLiteral("活动方式(&A)："), "cbxMethod", FillActionMethodItems);
    cbxImportance = addCombo(general, QStringLiteral("优 先 级(&I)："), "cbxImportance",
                             FillActionImportanceItems);
    addMatchingRows(general);

    QWidget *advanced = addPage(QStringLiteral("高级"));
    edtCustomer = addText(advanced, QStringLiteral("客    户(&T)： "), "edtCustomer");
    edtCorrMan = addText(advanced, QStringLiteral("联 系 人(&M)： "), "edtCorrMan");
    edtProject = addText(advanced, QStringLiteral("项    目(&P)： "), "edtProject");
    edtContract = addText(advanced, QStringLiteral("合    同(&A)： "), "edtContract");
    cbxDate = new QCheckBox(QStringLiteral("执行日期(&D)，从"), advanced);
    cbxDate->setObjectName(QStringLiteral("cbxDate"));
    dtpFrom = new QDateEdit(advanced);
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo = new QDateEdit(advanced);
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    // Both pickers start disabled, and the checkbox's toggled signal enables or disables them
    // together, so the range is editable only while it applies.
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
    // Relies on the advanced page's layout being a QFormLayout. The checkbox becomes the row's
    // label, and the two pickers joined by "到" become its field.
    static_cast<QFormLayout *>(advanced->layout())->addRow(cbxDate, dateRow);
    edtContent = addText(advanced, QStringLiteral("内    容(&A)： "), "edtContent", OnShow::Keep);
}

void TfrmActionSearch::showEvent(QShowEvent *event)
{
    // Only shows started by the program reset both dates to today. A spontaneous show from the
    // window system, such as restoring the window, keeps the range the user chose.
    if (!event->spontaneous()) {
        dtpFrom->setDate(Clock::today());
        dtpTo->setDate(Clock::today());
    }
    TSearchDialog::showEvent(event);
}

QList<BoundQuery> TfrmActionSearch::conditions(const QString &wildcard) const
{
    // Text controls are matched with a LIKE-style filter that uses the search's wildcard on the
    // given Action_1 column.
    const auto text = [&wildcard](const QLineEdit *edit, const char *field) {
        return BoundLikeFilter(textOf(edit), wildcard, QLatin1String(field));
    };
    // A linked record is found by its name or subject in its own table through a sub-select,
    // compared with the ID column stored in Action_1.
    const auto name = [&wildcard](const QLineEdit *edit, const char *field, const char *table,
                                  const char *nameField) {
        return BoundSubSelectFilter(textOf(edit), wildcard, QLatin1String(field),
                                    QLatin1String(table), QLatin1String(nameField));
    };
    QList<BoundQuery> fragments{
        text(edtSubject, "Action_1.Subject"),
        text(edtContent, "Action_1.Content"),
        BoundComboFilter(cbxMethod, QStringLiteral("Action_1.Method")),
        BoundComboFilter(cbxImportance, QStringLiteral("Action_1.Importance")),
    };
    // The range is added only while the checkbox is checked. Both ends are passed as midnights of
    // the picked days.
    if (cbxDate->isChecked())
        fragments.append(BoundDateRangeFilter(
            QStringLiteral("d"), QStringLiteral("Action_1.DoDate"),
            DateTimeText::combine(dtpFrom->date()), DateTimeText::combine(dtpTo->date())));
    fragments += {
        name(edtCustomer, "Action_1.Customer", "Customer", "Name"),
        name(edtCorrMan, "Action_1.CorrMan", "CorrMan", "Name"),
        name(edtProject, "Action_1.Project", "Project", "Subject"),
        name(edtContract, "Action_1.Contract", "Contract", "Subject"),
    };
    return fragments;
}
