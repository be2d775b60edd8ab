#include "records/ContractLookForList.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

TfrmContractLookForList *ContractLookForListWindow()
{
    return frmContractLookForList.getOrCreate();
}

void RegisterContractPickers()
{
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

TfrmContractLookForList::~TfrmContractLookForList() = default;

BoundQuery TfrmContractLookForList::Filter(const QString &text)
{
    return {QStringLiteral("SELECT ID FROM Contract WHERE (Contract.Subject LIKE ?)"),
            {QLatin1Char('%') + text + QLatin1Char('%')}};
}

QString TfrmContractLookForList::DisplaySQL()
{
    return QStringLiteral(
        "SELECT Contract.ID AS ID, Contract.Code AS Code, Contract.Subject AS Subject, "
        "Project.Subject AS Project, Customer.Name AS Customer, Contract.TotalMoney AS "
        "TotalMoney, Contract.Payed AS Payed, Contract.TotalMoney-Contract.Payed AS Balance, "
        "Contract.SignDate AS SignDate, Contract.Remark AS Remark FROM (Contract LEFT JOIN "
        "Project ON Contract.Project=Project.ID) LEFT JOIN Customer ON "
        "Contract.Customer=Customer.ID");
}

Result TfrmContractLookForList::fill(const QString &text)
{
    const BoundQuery filter = Filter(text);
    return FillListViewFiltered(
        filter.sql, lvwAll, DisplaySQL(),
        {dtString, dtString, dtString, dtString, dtMoney, dtMoney, dtMoney, dtDate, dtString},
        false, filter.boundValues);
}
