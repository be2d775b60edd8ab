#include "records/RelatedManLookForList.h"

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
    lvwAll->header()->resizeSection(1, 200);
}

TfrmRelatedManLookForList::~TfrmRelatedManLookForList() = default;

BoundQuery TfrmRelatedManLookForList::Filter(const QString &text)
{
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    return {QStringLiteral("SELECT ID FROM CorrMan WHERE (CorrMan.Name LIKE ?) OR "
                           "(CorrMan.Customer IN (SELECT ID FROM Customer WHERE Name LIKE ?))"),
            {pattern, pattern}};
}

QString TfrmRelatedManLookForList::DisplaySQL()
{
    return QStringLiteral(
        "SELECT CorrMan.ID AS ID, CorrMan.Name AS Name, Customer.Name AS Customer, Personal, "
        "Rank.Name AS Rank, CorrMan.Telephone AS Telephone, Main, Email FROM (CorrMan LEFT JOIN "
        "Rank ON CorrMan.Rank=Rank.ID) LEFT JOIN Customer ON CorrMan.Customer=Customer.ID");
}

Result TfrmRelatedManLookForList::fill(const QString &text)
{
    const BoundQuery filter = Filter(text);
    return FillListViewFiltered(
        filter.sql, lvwAll, DisplaySQL(),
        {dtString, dtString, dtBoolean, dtString, dtString, dtBoolean, dtString}, false,
        filter.boundValues);
}
