/*
 * Builds the contract search dialog and turns its fields into filter conditions. The constructor
 * lays out one page: text boxes for subject, customer, project and remark, a contract-type combo,
 * and the matching rows. `conditions` reads those widgets back as bound queries, using the
 * wildcard the base dialog passes in. Customer and project are not compared with Contract columns
 * directly: they go through sub-selects on the Customer and Project tables.
 */
#include "records/ContractSearch.h"

#include "common/SearchFilters.h"

#include "data/QueryFunctions.h"

#include <QComboBox>
#include <QLineEdit>

TfrmContractSearch *ContractSearchWindow()
{
    return frmContractSearch.getOrCreate();
}

TfrmContractSearch::TfrmContractSearch(QWidget *parent)
    : TSearchDialog(QStringLiteral("frmContractSearch"), QStringLiteral("查找合同"),
                    QStringLiteral("Contract"), parent)
{
    QWidget *general = addPage(QStringLiteral("常规"));
    // Only the subject and remark boxes are added with OnShow::Keep; customer and project use
    // addText's default.
    edtSubject = addText(general, QStringLiteral("合同主题(&N)： "), "edtSubject", OnShow::Keep);
    cbxType = addCombo(general, QStringLiteral("合同类型(&D)："), "cbxType", FillContractTypeItems);
    edtCustomer = addText(general, QStringLiteral("客    户(&O)： "), "edtCustomer");
    edtProject = addText(general, QStringLiteral("项    目(&P)： "), "edtProject");
    edtRemark = addText(general, QStringLiteral("备    注(&P)： "), "edtRemark", OnShow::Keep);
    addMatchingRows(general);
}

QList<BoundQuery> TfrmContractSearch::conditions(const QString &wildcard) const
{
    // The lambda holds the wildcard by reference, so every text filter uses the same wildcard for
    // this call.
    const auto text = [&wildcard](const QLineEdit *edit, const char *field) {
        return BoundLikeFilter(textOf(edit), wildcard, QLatin1String(field));
    };
    // The typed customer text is matched against Customer.Name, and the typed project text against
    // Project.Subject; the sub-select then ties the result back to Contract.Customer or
    // Contract.Project.
    return {
        text(edtSubject, "Contract.Subject"),
        text(edtRemark, "Contract.Remark"),
        BoundComboFilter(cbxType, QStringLiteral("Contract.Type")),
        BoundSubSelectFilter(textOf(edtCustomer), wildcard, QStringLiteral("Contract.Customer"),
                             QStringLiteral("Customer"), QStringLiteral("Name")),
        BoundSubSelectFilter(textOf(edtProject), wildcard, QStringLiteral("Contract.Project"),
                             QStringLiteral("Project"), QStringLiteral("Subject")),
    };
}
