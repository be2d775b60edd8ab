/*
 * Lays out the contact search dialog as two tabs of text boxes and combo boxes, and turns their
 * contents into one filter per field. The base dialog receives the window name, the caption and
 * the CorrMan table, and asks conditions for the filters with its wildcard. RelatedManSearchWindow
 * hands out the single instance held by frmRelatedManSearch, creating it when missing.
 */
#include "records/RelatedManSearch.h"

#include "common/SearchFilters.h"

#include "data/QueryFunctions.h"

#include <QComboBox>
#include <QLineEdit>

TfrmRelatedManSearch *RelatedManSearchWindow()
{
    return frmRelatedManSearch.getOrCreate();
}

TfrmRelatedManSearch::TfrmRelatedManSearch(QWidget *parent)
    : TSearchDialog(QStringLiteral("frmRelatedManSearch"), QStringLiteral("查找联系人"),
                    QStringLiteral("CorrMan"), parent)
{
    // The general page holds the name, customer, department and rank fields, plus the rows that
    // addMatchingRows adds. The remaining fields go on the advanced page.
    QWidget *general = addPage(QStringLiteral("常规"));
    edtName = addText(general, QStringLiteral("姓    名(&N)： "), "edtName", OnShow::Keep);
    edtCustomer = addText(general, QStringLiteral("客    户(&U)： "), "edtCustomer");
    cbxDepartment =
        addCombo(general, QStringLiteral("部    门(&D)："), "cbxDepartment", FillDepartmentItems);
    cbxRank = addCombo(general, QStringLiteral("职    务(&K)："), "cbxRank", FillRankItems);
    addMatchingRows(general);

    QWidget *advanced = addPage(QStringLiteral("高级"));
    edtAbbreviation = addText(advanced, QStringLiteral("助 记 码(&X)： "), "edtAbbreviation");
    edtRemark = addText(advanced, QStringLiteral("备    注(&N)： "), "edtRemark");
    edtAppreciation = addText(advanced, QStringLiteral("爱    好(&T)： "), "edtAppreciation");
    edtDuty = addText(advanced, QStringLiteral("负责业务(&C)： "), "edtDuty");
    edtTelephone = addText(advanced, QStringLiteral("工作电话(&S)： "), "edtTelephone");
    edtMobileTelephone = addText(advanced, QStringLiteral("手    机(&M)： "), "edtMobileTelephone");
    edtEmail = addText(advanced, QStringLiteral("电子邮件(&E)： "), "edtEmail");
    edtHomeTelephone = addText(advanced, QStringLiteral("家庭电话(&H)： "), "edtHomeTelephone");
    edtHomeAddress = addText(advanced, QStringLiteral("家庭地址(&A)： "), "edtHomeAddress");
}

// Every field contributes one entry, whether filled or not; the helpers receive the raw text or
// combo box and decide what an empty one yields. Text boxes go through BoundLikeFilter with the
// dialog's wildcard and their own CorrMan column. The two combos go through BoundComboFilter on
// CorrMan.Department and CorrMan.Rank. The customer box is tested through a sub-select on
// Customer.Name, so a contact can be found by part of its customer's name.
QList<BoundQuery> TfrmRelatedManSearch::conditions(const QString &wildcard) const
{
    const auto text = [&wildcard](const QLineEdit *edit, const char *field) {
        return BoundLikeFilter(textOf(edit), wildcard, QLatin1String(field));
    };
    const auto combo = [](const QComboBox *box, const char *field) {
        return BoundComboFilter(box, QLatin1String(field));
    };
    return {
        text(edtName, "CorrMan.Name"),
        text(edtAbbreviation, "CorrMan.Abbreviation"),
        text(edtRemark, "CorrMan.Remark"),
        BoundSubSelectFilter(textOf(edtCustomer), wildcard, QStringLiteral("CorrMan.Customer"),
                             QStringLiteral("Customer"), QStringLiteral("Name")),
        combo(cbxDepartment, "CorrMan.Department"),
        combo(cbxRank, "CorrMan.Rank"),
        text(edtAppreciation, "CorrMan.Appreciation"),
        text(edtDuty, "CorrMan.Duty"),
        text(edtTelephone, "CorrMan.Telephone"),
        text(edtMobileTelephone, "CorrMan.MobileTelephone"),
        text(edtEmail, "CorrMan.Email"),
        text(edtHomeTelephone, "CorrMan.HomeTelephone"),
        text(edtHomeAddress, "CorrMan.HomeAddress"),
    };
}
