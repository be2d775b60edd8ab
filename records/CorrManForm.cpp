/*
 * Checks a contact form before it is saved. A name that is blank once trimmed is refused first,
 * without touching the database. Otherwise the function looks for another contact with the same
 * name at the same customer.
 */
#include "records/CorrManForm.h"

#include "records/CorrManRules.h"

bool CorrManFormRefusal(const TCorrManForm &form, std::optional<TCorrManRefusal> *refusal)
{
    // The refusal is cleared first, so a true return with no refusal means the form passes.
    refusal->reset();
    const QString name = form.name.trimmed();
    if (name.isEmpty()) {
        *refusal =
            TCorrManRefusal{TCorrManField::Name,
                            QStringLiteral("联系人姓名不允许为空，请输入联系人姓名并重试......")};
        return true;
    }
    QList<int> others;
    // The form's own ID is excluded, so saving an unchanged contact again is not refused.
    if (!FindSameCustomerCorrMen(name, form.customerName, form.id, &others))
        return false;
    // The message depends on form.id: below 0 it speaks of a new contact, otherwise of one being
    // saved.
    if (!others.isEmpty())
        *refusal = TCorrManRefusal{
            TCorrManField::Name,
            (form.id < 0 ? QStringLiteral("正在新建的联系人“%1”的相同客户的同名联系人已经存在，"
                                          "可能存在数据重复，请检查后重试......")
                         : QStringLiteral("正在保存的联系人“%1”的相同客户的同名联系人已经存在，"
                                          "可能存在数据重复，请检查后重试......"))
                .arg(name)};
    return true;
}
