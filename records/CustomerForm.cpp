/*
 * Checks a customer form before it is saved. A blank trimmed name is refused first. Otherwise, any
 * other customer with the same name is a refusal, and the message differs for new and stored
 * customers.
 */
#include "records/CustomerForm.h"

#include "records/CustomerQueries.h"

bool CustomerFormRefusal(const TCustomerForm &form, std::optional<TCustomerRefusal> *refusal)
{
    // A true return with the refusal still unset means the form may be saved.
    refusal->reset();
    const QString name = form.name.trimmed();
    if (name.isEmpty()) {
        *refusal = TCustomerRefusal{
            TCustomerField::Name, QStringLiteral("客户名称不允许为空，请输入客户名称并重试......")};
        return true;
    }
    QList<int> others;
    // form.id is passed so the customer's own row never counts as a duplicate.
    if (!FindSameNameCustomers(name, form.id, &others))
        return false;
    // An ID below 0 selects the message for a new customer, otherwise the one for a customer being
    // saved; both quote the trimmed name.
    if (!others.isEmpty())
        *refusal = TCustomerRefusal{
            TCustomerField::Name,
            (form.id < 0 ? QStringLiteral("正在新建的客户“%1”的同名客户已经存在，可能存在数据"
                                          "重复，请检查后重试......")
                         : QStringLiteral("正在保存的客户“%1”的同名客户已经存在，可能存在数据"
                                          "重复，请检查后重试......"))
                .arg(name)};
    return true;
}
