/*
 * Checks the contract editor's and the payment dialog's typed values without touching any widget,
 * returning the first refusal found, or nothing when the values pass.
 */
#include "records/ContractForm.h"

#include "data/SharedTypes.h"

#include "platform/ColumnValues.h"
#include "platform/Money.h"

#include <QVariant>

std::optional<TContractRefusal> ContractFormRefusal(const TContractForm &form)
{
    if (form.subject.trimmed().isEmpty())
        return TContractRefusal{TContractField::Subject,
                                QStringLiteral("合同主题不允许为空，请输入合同主题并重试......")};
    // Both NoneID (the choose entry) and any negative ID count as no customer and are refused.
    if (form.customer == NoneID || form.customer < 0)
        return TContractRefusal{TContractField::Customer,
                                QStringLiteral("必须为合同指定“客户”，请重试...")};
    QVariant amount;
    // Only whether the text converts as a currency value matters here; the converted value in
    // amount is not used.
    if (!ColumnValues::convert(form.totalMoney.trimmed(), ColumnValues::Kind::Currency, &amount))
        return TContractRefusal{TContractField::TotalMoney, QString()};
    if (!Money::fromText(form.newPaying.trimmed()))
        return TContractRefusal{TContractField::NewPaying, QString()};
    return std::nullopt;
}

std::optional<QString> PaymentAmountRefusal(const QString &typed)
{
    if (Money::fromText(typed))
        return std::nullopt;
    // Text that is a decimal but that Money cannot hold gets the range message; anything else gets
    // the not-a-number message.
    return Money::isDecimal(typed) ? QStringLiteral("付款金额超出了允许的范围。")
                                   : QStringLiteral("付款金额不是有效的数字，请重试......");
}
