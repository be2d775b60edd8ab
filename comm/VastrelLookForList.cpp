/*
 * A template picker built on TLookForList. fill narrows the template rows by a part of their name
 * and lists name, description and path. RegisterTemplatePicker installs a callback that runs the
 * shared window modally and hands back its selection.
 */
#include "comm/VastrelLookForList.h"

#include "comm/CommunicationQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/RecordPickers.h"
#include "common/SearchFilters.h"

#include "data/CommonQueries.h"

#include <QComboBox>
#include <QHeaderView>

TfrmVastrelLookForList *VastrelLookForListWindow()
{
    return frmVastrelLookForList.getOrCreate();
}

void RegisterTemplatePicker()
{
    RecordPickers::setPicker(TPickerKind::Template, [](QWidget *) -> std::optional<TPickedRecord> {
        TfrmVastrelLookForList *picker = VastrelLookForListWindow();
        // A cancelled dialog and an accepted one with nothing chosen (SelectedID -1) both give no
        // record.
        if (picker->exec() != QDialog::Accepted || picker->SelectedID == -1)
            return std::nullopt;
        return TPickedRecord{picker->SelectedID, picker->SelectedText};
    });
}

TfrmVastrelLookForList::~TfrmVastrelLookForList() = default;

TfrmVastrelLookForList::TfrmVastrelLookForList(QWidget *parent)
    : TLookForList(QStringLiteral("frmVastrelLookForList"), QStringLiteral("模板查找列表"),
                   QStringLiteral("模板名称包含"), parent)
{
    cbxSearchList->setObjectName(QStringLiteral("cbxSearchText"));
    lvwAll->setObjectName(QStringLiteral("lvwTemplate"));
    lvwAll->setColumns({QStringLiteral("名称"), QStringLiteral("描述"), QStringLiteral("路径")});
    lvwAll->header()->resizeSection(0, 160);
    lvwAll->header()->resizeSection(1, 140);
    lvwAll->header()->resizeSection(2, 300);
    resize(640, 380);
}

Result TfrmVastrelLookForList::fill(const QString &text)
{
    // The name filter is joined to the template ID query with AND. The search text travels as
    // bound values rather than as part of the SQL text.
    const BoundQuery filter =
        JoinFilters(RecordIDsSQL(QStringLiteral("Vastrel")),
                    {BoundLikeFilter(text, QStringLiteral("%"), QStringLiteral("Name"))},
                    QStringLiteral(" AND "));
    return FillListViewFiltered(filter.sql, lvwAll, TemplateRowSQL(),
                                {dtString, dtString, dtString}, false, filter.boundValues);
}
