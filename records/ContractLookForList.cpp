/*
 * Provides the contract picker. RegisterContractPickers registers a factory that hands out the
 * window on demand, and fill lists the contracts matching the text typed into the picker.
 */
#include "records/ContractLookForList.h"

#include "records/ContractQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

TfrmContractLookForList *ContractLookForListWindow()
{
    return frmContractLookForList.getOrCreate();
}

void RegisterContractPickers()
{
    // Registered as a factory, so the window is created or reached only when a picker is actually
    // run.
    RegisterLookForList(TPickerKind::Contract,
                        []() -> TLookForList * { return ContractLookForListWindow(); });
}

TfrmContractLookForList::TfrmContractLookForList(QWidget *parent)
    : TLookForList(QStringLiteral("frmContractLookForList"), QStringLiteral("合同查找列表"),
                   QStringLiteral("合同主题包含"), parent)
{
    lvwAll->setColumns({QStringLiteral("编号"), QStringLiteral("主题"), QStringLiteral("项目"),
                        QStringLiteral("客户"), QStringLiteral("总金额"), QStringLiteral("已收款"),
                        QStringLiteral("余款"), QStringLiteral("签单日期"),
                        QStringLiteral("描述")});
}

Result TfrmContractLookForList::fill(const QString &text)
{
    // The filter's SQL and its bound values are built from the typed text and are passed on
    // together.
    const BoundQuery filter = ContractPickerQuery(text);
    return FillListViewFiltered(
        filter.sql, lvwAll, ContractPickerRowSQL(),
        {dtString, dtString, dtString, dtString, dtMoney, dtMoney, dtMoney, dtDate, dtString},
        false, filter.boundValues);
}
