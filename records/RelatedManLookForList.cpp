/*
 * Defines the contact picker, a TLookForList whose fill runs the contact filter query for the
 * typed text and shows seven columns; RegisterRelatedManPickers hands the picker's factory to
 * RegisterLookForList.
 */
#include "records/RelatedManLookForList.h"

#include "records/RelatedManQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

#include <QHeaderView>

TfrmRelatedManLookForList *RelatedManLookForListWindow()
{
    return frmRelatedManLookForList.getOrCreate();
}

void RegisterRelatedManPickers()
{
    RegisterLookForList(TPickerKind::CorrMan,
                        []() -> TLookForList * { return RelatedManLookForListWindow(); });
}

TfrmRelatedManLookForList::TfrmRelatedManLookForList(QWidget *parent)
    : TLookForList(QStringLiteral("frmRelatedManLookForList"), QStringLiteral("联系人查找列表"),
                   QStringLiteral("联系人姓名/单位名称包含"), parent)
{
    lvwAll->setColumns({QStringLiteral("姓名"), QStringLiteral("客户"), QStringLiteral("是否个人"),
                        QStringLiteral("职务"), QStringLiteral("工作电话"),
                        QStringLiteral("是否主联系人"), QStringLiteral("电子邮件")});
    // Widens the customer column, section 1, to 200 px.
    lvwAll->header()->resizeSection(1, 200);
}

Result TfrmRelatedManLookForList::fill(const QString &text)
{
    const BoundQuery filter = CorrManPickerQuery(text);
    // The filter's SQL and its bound values travel together, and the seven types line up with the
    // seven columns set in the constructor.
    return FillListViewFiltered(
        filter.sql, lvwAll, CorrManPickerRowSQL(),
        {dtString, dtString, dtBoolean, dtString, dtString, dtBoolean, dtString}, false,
        filter.boundValues);
}
