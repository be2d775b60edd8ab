/*
 * Builds the plain-text summary used by the related-data prompt: a bracketed heading chosen by
 * kind number, followed, for the six kinds that have a record card, by the card built for that
 * record.
 */
#include "RelatedDataText.h"

#include "RecordCards.h"

#include "data/SharedTypes.h"

#include <iterator>

namespace {

// Indexed by kind number, so the order must follow TRelatedDataKind's values 0 to 20.
const char *const Headings[] = {
    "[ 活动 ]",     "[ 客户 ]",     "[ 联系人 ]",     "[ 销售项目 ]", "[ 销售订单 ]",
    "[ 报价 ]",     "[ 销售单 ]",   "[ 销售退货单 ]", "[ 供应商 ]",   "[ 联系人 ]",
    "[ 采购项目 ]", "[ 采购订单 ]", "[ 询价 ]",       "[ 采购单 ]",   "[ 采购退货单 ]",
    "[ 产品 ]",     "[ 账号 ]",     "[ 收款 ]",       "[ 付款 ]",     "[ 开具发票 ]",
    "[ 接收发票 ]",
};

QString cardOf(int kind, int id)
{
    switch (kind) {
    case rdkAction:
        return BuildActionCard(id);
    case rdkCustomer:
        return BuildCustomerCard(id);
    case rdkCorrMan:
        return BuildCorrManCard(id);
    case rdkProject:
        return BuildProjectCard(id);
    case rdkContract:
        return BuildContractCard(id);
    case rdkProduct:
        return BuildProductCard(id);
    default:
        return {};
    }
}

} // namespace

QString RelatedDataHeading(int kind)
{
    // Any number outside the table's 21 entries gives an empty heading, which
    // GetRelatedDataPromptText treats as an unknown kind.
    if (kind < 0 || kind >= int(std::size(Headings)))
        return {};
    return QString::fromUtf8(Headings[kind]);
}

bool RelatedDataHasCard(int kind)
{
    return kind == rdkAction || kind == rdkCustomer || kind == rdkCorrMan || kind == rdkProject ||
           kind == rdkContract || kind == rdkProduct;
}

QString GetRelatedDataPromptText(int kind, int id)
{
    const QString heading = RelatedDataHeading(kind);
    if (heading.isEmpty())
        return {};
    const QString crLf = QStringLiteral("\r\n");
    // Zero, negative and NoneID IDs, and kinds without a card, give the heading and a single CR
    // LF.
    if (id == NoneID || id <= 0 || !RelatedDataHasCard(kind))
        return heading + crLf;
    // Every card line carries its label, so the text never ends in blank lines.
    return heading + crLf + crLf + cardOf(kind, id);
}
