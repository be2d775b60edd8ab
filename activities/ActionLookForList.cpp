/*
 * Builds the activity picker on the shared find-list window. The constructor renames the search
 * box and the list, gives the list the activity columns and adds a status bar. fill() runs the
 * subject query and loads its rows with the activity formats. RegisterActionPickers gives the
 * picker registry a factory that returns the window held in frmActionLookForList, which is created
 * again when missing.
 */
#include "activities/ActionLookForList.h"

#include "activities/ActionListColumns.h"
#include "activities/ActionListQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

#include <QLayout>
#include <QLineEdit>
#include <QStatusBar>

TfrmActionLookForList *ActionLookForListWindow()
{
    return frmActionLookForList.getOrCreate();
}

void RegisterActionPickers()
{
    RegisterLookForList(TPickerKind::Action,
                        []() -> TLookForList * { return ActionLookForListWindow(); });
}

TfrmActionLookForList::~TfrmActionLookForList() = default;

TfrmActionLookForList::TfrmActionLookForList(QWidget *parent)
    : TLookForList(QStringLiteral("frmActionLookForList"), QStringLiteral("活动查找列表"),
                   QStringLiteral("活动主题包含"), parent, SearchBox::Text)
    , sbrStatus(new QStatusBar(this))
{
    edtSearch->setObjectName(QStringLiteral("edtSubject"));
    lvwAll->setObjectName(QStringLiteral("lvwAction"));
    SetActionListColumns(lvwAll);
    sbrStatus->setObjectName(QStringLiteral("sbrStatus"));
    sbrStatus->setSizeGripEnabled(false);
    layout()->addWidget(sbrStatus);
    resize(720, 420);
    // The list and the result stay from one showing to the next.
    setResetOnShow(false);
}

Result TfrmActionLookForList::fill(const QString &text)
{
    const BoundQuery query = ActionSubjectQuery(text);
    // The typed text reaches the statement only as a bound value, never spliced into the SQL.
    return FillListViewFromSQL(query.sql, lvwAll, ActionListFormats(), false, query.boundValues);
}
