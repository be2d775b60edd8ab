/*
 * Builds the SQL texts and bound queries behind the contract list, picker and product lines, and
 * performs the contracts' writes through DataAccess's shared query. Money is handled as integer
 * ten-thousandths. The line rules multiply and divide these in 128-bit integers, so price ×
 * quantity is compared and rounded exactly, without doubles. The paid-amount writes read the
 * stored Payed and write the new value inside one SqlTransaction, so a payment made elsewhere
 * between the read and the write is kept. After a successful read or update the helpers call
 * finish on the shared query before the next statement or the commit.
 */
#include "records/ContractQueries.h"

#include "records/RecordRows.h"

#include "data/DataAccess.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"
#include "data/SharedTypes.h"

#include "platform/ColumnValues.h"
#include "platform/SqlTransaction.h"

#include <QSqlQuery>

namespace {

// Half of a cent in the units of a product of two amounts (1e-8).
constexpr qint64 HalfCentSquared = 50 * Money::Scale;

// n ÷ d rounded half away from zero; d is not 0.
qint64 roundedQuotient(__int128 n, __int128 d)
{
    // The sign is worked out first and the rounding is done on magnitudes, so halves go away from
    // zero both ways: n = −7, d = 2 gives (7 + 1) ÷ 2 = 4, returned as −4.
    const bool negative = (n < 0) != (d < 0);
    const __int128 a = n < 0 ? -n : n;
    const __int128 b = d < 0 ? -d : d;
    // Adding half the divisor before truncating rounds a fraction of one half or more upward: 5 ÷
    // 3 gives (5 + 1) ÷ 3 = 2, and 4 ÷ 3 gives 1.
    const __int128 q = (a + b / 2) / b;
    return qint64(negative ? -q : q);
}

std::optional<QString> centsText(__int128 cents)
{
    // Cents become ten-thousandths by × 100 below, so a count whose product would leave qint64
    // gives no text instead.
    if (cents > std::numeric_limits<qint64>::max() / 100 ||
        cents < std::numeric_limits<qint64>::min() / 100)
        return std::nullopt;
    return Money::fromTenThousandths(qint64(cents) * 100).toFixed2();
}

struct LineValues
{
    Money price, quantity, amount;
};

std::optional<LineValues> lineValues(const QString &price, const QString &quantity,
                                     const QString &amount)
{
    const auto p = Money::fromText(price);
    const auto q = Money::fromText(quantity);
    const auto m = Money::fromText(amount);
    // If any of the three texts does not parse, the line is unusable and neither line rule fires.
    if (!p || !q || !m)
        return std::nullopt;
    return LineValues{*p, *q, *m};
}

// |m − p × q| > 0.005, exactly.
bool disagree(const LineValues &v)
{
    const __int128 product = __int128(v.price.tenThousandths()) * v.quantity.tenThousandths();
    // The amount is raised to the product's units (× Scale) so both sides compare as integers.
    // Price 2.5 and quantity 3 make 750 000 000, and amount 7.504 makes 750 400 000. The
    // difference of 400 000 is under 500 000, so they agree.
    const __int128 amount = __int128(v.amount.tenThousandths()) * Money::Scale;
    const __int128 difference = amount - product;
    return (difference < 0 ? -difference : difference) > HalfCentSquared;
}

std::optional<Money> readPayed(QSqlQuery &query, int contractID, bool *found)
{
    *found = false;
    if (!DataAccess::run(query, QStringLiteral("SELECT Payed FROM Contract WHERE ID=?"),
                         {contractID}))
        return std::nullopt;
    if (!query.next())
        return std::nullopt;
    *found = true;
    const QString stored = ColumnValues::text(query, 0);
    // Releases the shared query so the UPDATE or save that follows can reuse it.
    query.finish();
    return StoredMoney(stored);
}

} // namespace

QString ContractDisplaySQL()
{
    // IFNULL lets a contract with no Payed value show 0 paid and its whole amount as unpaid,
    // instead of NULLs.
    return QStringLiteral("SELECT ID, Code, Subject, TotalMoney, IFNULL(Payed, 0) AS Payed, "
                          "TotalMoney-IFNULL(Payed, 0) AS Unpaid, SignDate, Remark "
                          "FROM Contract");
}

BoundQuery ContractViewQuery(int mode, int customerID)
{
    const QString select = QStringLiteral("SELECT ID FROM Contract");
    switch (mode) {
    case cvmUnpaid:
        return {select + QStringLiteral(" WHERE (IFNULL(Contract.Payed, 0) < Contract.TotalMoney)"),
                {}};
    case cvmByCustomer:
        if (customerID == NoneID)
            return {select, {}};
        return {select + QStringLiteral(" WHERE Contract.Customer=?"), {customerID}};
    case cvmAll:
        return {select, {}};
    default:
        return {};
    }
}

QString ContractStatusText(int selected, int total)
{
    return QStringLiteral("选择了 %1 个合同对象（共 %2 个合同对象）").arg(selected).arg(total);
}

QString ContractDeleteQuestion(int count)
{
    return QStringLiteral("正在删除当前选中的%1条合同信息，如果删除这些数据，它们将永久丢失而无法"
                          "恢复。\r\n\r\n确实要删除这些选中的合同数据吗？")
        .arg(count);
}

Result DeleteContracts(const QList<int> &ids)
{
    return DeleteRecordsByID(QStringLiteral("Contract"), ids);
}

std::optional<Money> StoredMoney(const QString &text)
{
    // A blank or whitespace-only text counts as 0 rather than as a parse failure.
    if (text.trimmed().isEmpty())
        return Money();
    return Money::fromText(text);
}

bool AddContractPayment(int contractID, Money amount)
{
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return false;
    // Every early return below happens before commit, so nothing read or written here is committed
    // on failure.
    SqlTransaction transaction(DataAccess::database());
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error());
    bool found = false;
    const std::optional<Money> stored = readPayed(*query, contractID, &found);
    if (!found)
        return DataAccess::fail(QStringLiteral("合同已经不存在。"));
    if (!stored)
        return DataAccess::fail(QStringLiteral("合同的已付金额不是有效的数字。"));
    // plus gives no value when it cannot hold the sum, and that case fails with the same range
    // message as a sum a double cannot carry.
    const std::optional<Money> sum = stored->plus(amount);
    // A currency column holds a double: a paid amount it could not give back as
    // it is (beyond fifteen digits) is refused rather than stored changed.
    QVariant payed;
    if (!sum || !sum->survivesDouble() ||
        !ColumnValues::convert(sum->toString(), ColumnValues::Kind::Currency, &payed))
        return DataAccess::fail(QStringLiteral("付款金额超出了允许的范围。"));
    if (!DataAccess::run(*query, QStringLiteral("UPDATE Contract SET Payed=? WHERE ID=?"),
                         {payed, contractID}))
        return false;
    query->finish();
    // On a failed commit, fail records the transaction's error and its result is returned.
    return transaction.commit() || DataAccess::fail(transaction.error());
}

bool SaveContractWithPayment(int &id, QStringList list, Money newPayment, Money addedBefore)
{
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return false;
    SqlTransaction transaction(DataAccess::database());
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error());
    Money stored;
    // A new contract (id below 0) has no stored row, so its paid amount starts from 0.
    if (id >= 0) {
        bool found = false;
        const std::optional<Money> read = readPayed(*query, id, &found);
        if (!found)
            return DataAccess::fail(QStringLiteral("合同已经不存在。"));
        if (!read)
            return DataAccess::fail(QStringLiteral("合同的已付金额不是有效的数字。"));
        stored = *read;
    }
    // Only the part of newPayment not yet applied by earlier saves is added. Say the load showed
    // 100 paid, an earlier save added 30 and another window added 20 (stored 150). If the editor
    // now holds 50, change = 20 and Payed becomes 170.
    const std::optional<Money> change = newPayment.minus(addedBefore);
    const std::optional<Money> payed = change ? stored.plus(*change) : std::nullopt;
    if (!payed || !payed->survivesDouble())
        return DataAccess::fail(QStringLiteral("付款金额超出了允许的范围。"));
    list.append(QStringLiteral("Payed=") + payed->toString());
    // Working on a copy leaves the caller's id unchanged when the save or the commit fails, so a
    // new contract keeps its negative ID.
    int savedID = id;
    if (!SaveContract(savedID, list))
        return false;
    if (!transaction.commit())
        return DataAccess::fail(transaction.error());
    id = savedID;
    return true;
}

std::optional<QString> LineAmountFor(const QString &price, const QString &quantity,
                                     const QString &amount)
{
    const std::optional<LineValues> v = lineValues(price, quantity, amount);
    if (!v || !disagree(*v))
        return std::nullopt;
    const __int128 product = __int128(v->price.tenThousandths()) * v->quantity.tenThousandths();
    // Dividing by Scale × Scale ÷ 100 takes the product from 1e-8 units to cents: price 2.5 ×
    // quantity 3 gives 750 000 000 ÷ 1 000 000 = 750 cents, "7.50".
    return centsText(roundedQuotient(product, __int128(Money::Scale) * Money::Scale / 100));
}

std::optional<QString> LinePriceFor(const QString &price, const QString &quantity,
                                    const QString &amount)
{
    const std::optional<LineValues> v = lineValues(price, quantity, amount);
    // The zero quantity is turned away here, before it can reach the division below.
    if (!v || v->quantity.tenThousandths() == 0 || !disagree(*v))
        return std::nullopt;
    return centsText(
        roundedQuotient(__int128(v->amount.tenThousandths()) * 100, v->quantity.tenThousandths()));
}

QString ContractProductRowSQL(int contractID)
{
    // The contract ID is written into the text, while :ID stays a named parameter, so one text
    // serves every product of the contract.
    return QStringLiteral(
               "SELECT Product.ProductName AS ProductName, Product.ProductModel AS ProductModel, "
               "Product.ProductCode AS ProductCode, ContractProduct.OldPrice AS OldPrice, "
               "ContractProduct.Price AS Price, ContractProduct.Quantity AS Quantity, "
               "ContractProduct.Unit AS Unit, ContractProduct.TotalMoney AS TotalMoney, "
               "ContractProduct.Remark AS Remark FROM ContractProduct "
               "LEFT JOIN Product ON Product.ProductID=ContractProduct.Product "
               "WHERE (ContractProduct.Contract=%1) AND (ContractProduct.Product=:ID)")
        .arg(contractID);
}

QString ContractProductDeleteQuestion(int count)
{
    return QStringLiteral("正在删除当前选中的 %1 条合同与产品的关联信息，如果删除这些关联，它们将"
                          "永久丢失与该合同的关联。\r\n\r\n确实要删除这些选中的产品关联吗？")
        .arg(count);
}

bool DeleteContractProducts(int contractID, const QList<int> &productIDs)
{
    // An empty list returns before any SQL, since "IN ()" would not be a valid statement.
    if (productIDs.isEmpty())
        return true;
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return false;
    QStringList marks;
    // The contract ID is bound first, then one "?" and one value per product in the same order,
    // matching the placeholders left to right.
    QVariantList values{contractID};
    for (const int id : productIDs) {
        marks << QStringLiteral("?");
        values << id;
    }
    const bool ok = DataAccess::run(
        *query,
        QStringLiteral("DELETE FROM ContractProduct WHERE (Contract=?) AND (Product IN (%1))")
            .arg(marks.join(QStringLiteral(", "))),
        values);
    query->finish();
    return ok;
}

Result LoadContractFields(int id, QStringList *fields)
{
    return ReadRecordFields(QStringLiteral("SELECT * FROM Contract WHERE ID=?"), {id}, fields,
                            QStringLiteral("读取合同的数据时发生错误："));
}

Result LoadContractProductIDs(int contractID, QStringList *ids)
{
    // LoadIDValues reports only success or failure, so the error text is built from LastDataError.
    if (!LoadIDValues(*ids,
                      QStringLiteral("SELECT Product AS ID FROM ContractProduct WHERE Contract=?"),
                      {contractID}))
        return Result::failure(QStringLiteral("读取合同的产品时发生错误：") + LastDataError());
    return Result::success();
}

Result LoadContractProductFields(int contractID, int productID, QStringList *fields)
{
    return ReadRecordFields(
        QStringLiteral("SELECT * FROM ContractProduct WHERE (Contract=?) AND (Product=?)"),
        {contractID, productID}, fields, QStringLiteral("读取合同的产品时发生错误："));
}

BoundQuery ContractPickerQuery(const QString &text)
{
    return {QStringLiteral("SELECT ID FROM Contract WHERE (Contract.Subject LIKE ?)"),
            {QLatin1Char('%') + text + QLatin1Char('%')}};
}

QString ContractPickerRowSQL()
{
    // The LEFT JOINs keep contracts that have no project or customer, with those columns NULL.
    return QStringLiteral(
        "SELECT Contract.ID AS ID, Contract.Code AS Code, Contract.Subject AS Subject, "
        "Project.Subject AS Project, Customer.Name AS Customer, Contract.TotalMoney AS "
        "TotalMoney, Contract.Payed AS Payed, Contract.TotalMoney-Contract.Payed AS Balance, "
        "Contract.SignDate AS SignDate, Contract.Remark AS Remark FROM (Contract LEFT JOIN "
        "Project ON Contract.Project=Project.ID) LEFT JOIN Customer ON "
        "Contract.Customer=Customer.ID");
}
