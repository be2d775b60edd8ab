/*
 * Holds the product catalogue's SQL and data rules, none of which touch widgets. It builds the
 * list, filter, picker and search statements, and every value typed by a user goes in as a bound
 * placeholder, not as spliced text. Deleting runs inside one transaction that first raises the ID
 * high-water mark and then removes all IDs in a single statement. Saving checks the fields in a
 * fixed order, including a duplicate-name lookup, converts price and stock, and then inserts with
 * a newly allocated ID or updates in place.
 */
#include "records/ProductQueries.h"

#include "data/IdHighWater.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/ColumnValues.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The views select IDs only, and the surrounding spaces let " WHERE ..." be appended directly.
const QString FilterSelect = QStringLiteral(" SELECT Product.ProductID ");

ProductSaveOutcome refused(ProductField field, const QString &text)
{
    return {ProductSaveOutcome::Refused, field, text};
}

ProductSaveOutcome databaseError(const QString &text)
{
    // Database failures carry a retry prefix and a line break before the driver's text. A refusal
    // carries only its own message.
    return {ProductSaveOutcome::DatabaseError, ProductField::None,
            QStringLiteral("保存产品时发生错误，请重试......\n") + text};
}

// Whether a product other than ownID has exactly this name.
bool findSameName(ResourceConnection &connection, const QString &name, int ownID, bool *found,
                  QString *error)
{
    Result opened = Result::success();
    const QSqlDatabase db = connection.database(&opened);
    if (!opened) {
        *error = opened.error();
        return false;
    }
    QSqlQuery query(db);
    // For a stored product (ownID above 0) its own row is excluded, so saving an unchanged name
    // does not count as a duplicate. For a new product any row with the name counts.
    query.prepare(ownID > 0 ? QStringLiteral("SELECT ProductID FROM Product WHERE ProductName=? "
                                             "AND ProductID<>?")
                            : QStringLiteral("SELECT ProductID FROM Product WHERE ProductName=?"));
    query.addBindValue(name);
    if (ownID > 0)
        query.addBindValue(ownID);
    // False means only that the lookup failed. A query that runs reports through *found whether at
    // least one row came back.
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    *found = query.next();
    return true;
}

// An empty text is NULL in an existing product's optional columns ...
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// ... and an empty text in a new one's (a null QString would be bound as NULL).
QVariant textOrEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(text);
}

} // namespace

QString ProductDisplaySQL()
{
    return QStringLiteral(
        "SELECT Product.ProductID AS ID, ProductType.Name AS TypeName, Product.ProductName AS "
        "ProductName, Product.ProductModel AS ProductModel, Product.ProductCode AS ProductCode, "
        "Product.ProductUnit AS ProductUnit, Product.ProductPrice AS ProductPrice, "
        "Product.ProductNumber AS ProductNumber, Product.ProductRemark AS ProductRemark "
        "FROM Product LEFT JOIN ProductType ON ProductType.ID=Product.ProductType");
}

BoundQuery ProductViewQuery(int mode, int typeID, const BoundQuery &searchCondition)
{
    // An unknown mode yields an empty BoundQuery rather than a statement.
    switch (mode) {
    case pvmAll:
        return {FilterSelect, {}};
    case pvmByType:
        // Both a negative typeID and NoneID mean no category filter, so every product is listed.
        if (typeID < 0 || typeID == NoneID)
            return {FilterSelect, {}};
        return {FilterSelect + QStringLiteral(" WHERE Product.ProductType=?"), {typeID}};
    case pvmSearch:
        // A condition of only spaces counts as none and selects every product.
        if (searchCondition.sql.trimmed().isEmpty())
            return {FilterSelect, {}};
        return {FilterSelect + QStringLiteral(" WHERE ") + searchCondition.sql,
                searchCondition.boundValues};
    default:
        return {};
    }
}

BoundQuery ProductPickerQuery(const QString &text)
{
    return {QStringLiteral("SELECT Product.ProductID, ProductType.Name, Product.ProductName, "
                           "Product.ProductModel, Product.ProductCode, Product.ProductUnit, "
                           "Product.ProductPrice, Product.ProductRemark FROM Product LEFT JOIN "
                           "ProductType ON ProductType.ID=Product.ProductType WHERE "
                           "Product.ProductName LIKE ?"),
            {QLatin1Char('%') + text + QLatin1Char('%')}};
}

QString ProductStatusText(int selected, int total)
{
    return QStringLiteral("选择了 %1 个产品对象（共 %2 个产品对象）").arg(selected).arg(total);
}

QString ProductDeleteQuestion(const QStringList &names)
{
    return QStringLiteral("您确定要删除产品: ") + names.join(QLatin1Char(',')) +
           QStringLiteral(" 吗？");
}

ResourceOutcome DeleteProducts(ResourceConnection &connection, const QList<int> &ids)
{
    // An empty list returns at once, without opening the connection or starting a transaction.
    if (ids.isEmpty())
        return ResourceOutcome::done();
    Result opened = Result::success();
    const QSqlDatabase db = connection.database(&opened);
    if (!opened)
        return {ResourceOutcome::DatabaseError, opened.error()};
    // The deleted IDs are marked as given with the deletion, so that no new product
    // takes over the rows that still name them.
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return {ResourceOutcome::DatabaseError, transaction.error()};
    // Advancing to the largest ID covers all of them: for {4, 9, 7} the mark goes to 9. The list
    // is known to be non-empty here, so max_element has an element.
    if (const Result marked = IdHighWater::advance(db, QStringLiteral("Product"),
                                                   *std::max_element(ids.begin(), ids.end()));
        !marked)
        return {ResourceOutcome::DatabaseError, marked.error()};
    // One bound list however many rows are selected: a placeholder per ID would
    // fail beyond SQLite's limit of bound values.
    QStringList texts;
    texts.reserve(ids.size());
    // The IDs become one JSON array text, so {4, 9, 7} is bound as "[4,9,7]", and json_each yields
    // 4, 9 and 7 for the IN list.
    for (const int id : ids)
        texts.append(QString::number(id));
    const ResourceOutcome deleted = UpdateData(
        &connection, QString(),
        QStringLiteral("DELETE FROM Product WHERE ProductID IN (SELECT value FROM json_each(?))"),
        {QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']')});
    // A failed delete returns before commit, so the transaction is never committed.
    if (!deleted)
        return deleted;
    if (!transaction.commit())
        return {ResourceOutcome::DatabaseError, transaction.error()};
    return ResourceOutcome::done();
}

bool LoadProductData(int id, ProductData *product)
{
    QStringList record;
    // LoadRecordByID binds :ID; products are keyed by ProductID.
    if (!LoadRecordByID(
            record,
            QStringLiteral("SELECT Product.ProductName AS ProductName, ProductType.Name AS "
                           "TypeName, Product.ProductType AS ProductType, Product.ProductModel "
                           "AS ProductModel, Product.ProductCode AS ProductCode, "
                           "Product.ProductUnit AS ProductUnit, Product.ProductPrice AS "
                           "ProductPrice, Product.ProductNumber AS ProductNumber, "
                           "Product.ProductRemark AS ProductRemark FROM Product LEFT JOIN "
                           "ProductType ON ProductType.ID=Product.ProductType WHERE "
                           "Product.ProductID=:ID"),
            id) ||
        record.isEmpty())
        return false;
    // An empty value comes as one blank.
    const auto text = [&record](const char *column) {
        return RecordList::value(record, QLatin1String(column)).trimmed();
    };
    product->id = id;
    product->name = text("ProductName");
    product->typeName = text("TypeName");
    bool known = false;
    // An empty or non-numeric ProductType gives -1, the editor's value for "no category chosen".
    product->typeID = text("ProductType").toInt(&known);
    if (!known)
        product->typeID = -1;
    product->model = text("ProductModel");
    product->code = text("ProductCode");
    product->unit = text("ProductUnit");
    product->price = text("ProductPrice");
    product->number = text("ProductNumber");
    product->remark = text("ProductRemark");
    return true;
}

ProductSaveOutcome SaveProductData(ResourceConnection &connection, ProductData *product)
{
    // The name, model, code and unit are trimmed before both the checks and the write. The price
    // and stock are checked trimmed but converted as typed.
    const QString name = product->name.trimmed();
    const QString model = product->model.trimmed();
    const QString code = product->code.trimmed();
    const QString unit = product->unit.trimmed();
    // The checks run in the editor's order: name, duplicate name, model, category, price, stock,
    // then price and stock conversion. Only the first failure is reported, with the field to
    // focus.
    if (name.isEmpty())
        return refused(ProductField::Name, QStringLiteral("请填写名称！"));
    bool sameName = false;
    QString error;
    if (!findSameName(connection, name, product->id, &sameName, &error))
        return databaseError(error);
    if (sameName)
        return refused(ProductField::Name, QStringLiteral("已经有同名产品存在！"));
    if (model.isEmpty())
        return refused(ProductField::Model, QStringLiteral("请填写型号！"));
    if (product->typeID < 0)
        return refused(ProductField::Type, QStringLiteral("请选择分类！"));
    if (product->price.trimmed().isEmpty())
        return refused(ProductField::Price, QStringLiteral("请填写单价！"));
    if (product->number.trimmed().isEmpty())
        return refused(ProductField::Number, QStringLiteral("请填写库存数量！"));
    // As the columns take them: a price rounded to four decimals, a stock number.
    QVariant price, number;
    if (!ColumnValues::convert(product->price, ColumnValues::Kind::Currency, &price))
        return refused(ProductField::Price, QStringLiteral("单价不是有效的金额，请重新填写！"));
    if (!ColumnValues::convert(product->number, ColumnValues::Kind::Double, &number))
        return refused(ProductField::Number,
                       QStringLiteral("库存数量不是有效的数字，请重新填写！"));
    // An empty remark is written as one blank. LoadProductData trims it back to empty, so the
    // editor sees the same text it saved.
    const QString remark = product->remark.isEmpty() ? QStringLiteral(" ") : product->remark;

    ResourceOutcome written;
    if (product->id <= 0) {
        // A product without its ID could never be opened again: none is written.
        QString why;
        const int id =
            NextMaxID(connection, QStringLiteral("Product"), QStringLiteral("ProductID"), &why);
        // An ID of 0 or below means allocation failed, and the cause from NextMaxID is appended to
        // the message.
        if (id <= 0)
            return refused(
                ProductField::None,
                SqliteDirect::withCause(
                    QStringLiteral("无法为新产品分配编号，产品没有保存，请重试......"), why));
        written = UpdateData(&connection, QString(),
                             QStringLiteral("INSERT INTO Product (ProductID, ProductType, "
                                            "ProductRemark, ProductName, ProductModel, "
                                            "ProductCode, ProductUnit, ProductPrice, "
                                            "ProductNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {id, product->typeID, remark, name, model, textOrEmpty(code),
                              textOrEmpty(unit), price, number});
        // The new ID is stored only after a successful insert, so a failed save leaves id at 0 or
        // below and the next attempt inserts again.
        if (written)
            product->id = id;
    } else {
        written = UpdateData(&connection, QString(),
                             QStringLiteral("UPDATE Product SET ProductName=?, ProductModel=?, "
                                            "ProductRemark=?, ProductType=?, ProductCode=?, "
                                            "ProductUnit=?, ProductPrice=?, ProductNumber=? "
                                            "WHERE ProductID=?"),
                             {name, model, remark, product->typeID, textOrNull(code),
                              textOrNull(unit), price, number, product->id});
    }
    if (!written)
        return written.kind == ResourceOutcome::DatabaseError
                   ? databaseError(written.text)
                   : refused(ProductField::None, written.text);
    // A default-built outcome has kind Saved.
    return {};
}

bool BuildProductCondition(const ProductSearchCriteria &criteria, BoundQuery *condition)
{
    const QString relation = criteria.anyOf ? QStringLiteral(" or ") : QStringLiteral(" and ");
    QStringList parts;
    QVariantList values;
    // Each non-blank criterion adds one bracketed term and one bound value, and blank criteria add
    // nothing. For example, name "泵" and model "A1" with anyOf and without wholeWord give
    // "(Product.ProductName LIKE ?) or (Product.ProductModel LIKE ?)" bound to "%泵%" and "%A1%".
    const auto add = [&](const QString &typed, const char *field) {
        const QString text = typed.trimmed();
        if (text.isEmpty())
            return;
        if (criteria.wholeWord) {
            parts.append(QStringLiteral("(%1=?)").arg(QLatin1String(field)));
            values.append(text);
        } else {
            parts.append(QStringLiteral("(%1 LIKE ?)").arg(QLatin1String(field)));
            values.append(QLatin1Char('%') + text + QLatin1Char('%'));
        }
    };
    add(criteria.name, "Product.ProductName");
    add(criteria.typeName, "ProductType.Name");
    add(criteria.model, "Product.ProductModel");
    add(criteria.code, "Product.ProductCode");
    add(criteria.unit, "Product.ProductUnit");
    // Without wholeWord the price plays no part, even when one is typed.
    if (criteria.wholeWord && !criteria.price.trimmed().isEmpty()) {
        // The same rounding as the stored prices, so that a price typed with more
        // decimals finds the product it was stored for.
        QVariant price;
        if (!ColumnValues::convert(criteria.price, ColumnValues::Kind::Currency, &price))
            return false;
        parts.append(QStringLiteral("(Product.ProductPrice=?)"));
        values.append(price);
    }
    *condition = parts.isEmpty() ? BoundQuery{QStringLiteral(" 1=1 "), {}}
                                 : BoundQuery{parts.join(relation), values};
    return true;
}
