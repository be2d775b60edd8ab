/*
 * Builds the text summary of a related record. A bracketed heading is chosen by the kind's code;
 * when CardKindOf maps the kind to a record kind and an ID is given, that record's card follows.
 */
#include "data/RelatedDataText.h"

#include "data/RecordCards.h"

#include "data/SharedTypes.h"

#include <iterator>

namespace {

// By the code of the kind.
const char *const Headings[] = {
    "[ 活动 ]",     "[ 客户 ]",     "[ 联系人 ]",     "[ 销售项目 ]", "[ 销售订单 ]",
    "[ 报价 ]",     "[ 销售单 ]",   "[ 销售退货单 ]", "[ 供应商 ]",   "[ 联系人 ]",
    "[ 采购项目 ]", "[ 采购订单 ]", "[ 询价 ]",       "[ 采购单 ]",   "[ 采购退货单 ]",
    "[ 产品 ]",     "[ 账号 ]",     "[ 收款 ]",       "[ 付款 ]",     "[ 开具发票 ]",
    "[ 接收发票 ]",
};

} // namespace

QString RelatedDataHeading(TRelatedDataKind kind)
{
    const int code = int(kind);
    // There are 21 headings, so only codes 0 to 20 give text; any other value returns empty.
    if (code < 0 || code >= int(std::size(Headings)))
        return {};
    return QString::fromUtf8(Headings[code]);
}

bool RelatedDataHasCard(TRelatedDataKind kind)
{
    return CardKindOf(kind).has_value();
}

QString GetRelatedDataPromptText(TRelatedDataKind kind, int id)
{
    const QString heading = RelatedDataHeading(kind);
    if (heading.isEmpty())
        return {};
    const QString crLf = QStringLiteral("\r\n");
    const std::optional<TRecordKind> cardKind = CardKindOf(kind);
    // For example, code 1 with ID 5 gives "[ 客户 ]", CR LF, CR LF and then the card of record 5 for
    // the record kind CardKindOf returns. ID 0 or NoneID gives "[ 客户 ]" and one CR LF.
    if (id == NoneID || id <= 0 || !cardKind)
        return heading + crLf;
    // Every card line carries its label, so the text never ends in blank lines.
    return heading + crLf + crLf + BuildRecordCard(*cardKind, id);
}
