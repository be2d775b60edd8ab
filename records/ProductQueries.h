#pragma once

#include "data/BoundQuery.h"
#include "data/ResourceData.h"

#include <QList>
#include <QString>
#include <QStringList>

// The product catalogue's statements and rules that need no window. Reads and
// writes go through the side-database module's connection to the main database.

// The views of the product list (TfrmInfoProduct's view modes).
enum TProductViewMode {
    pvmAll = -1,
    pvmByType = -2,
    pvmSearch = 0,
};

// The rows of the list: category, name, model, code, unit, price, stock and
// remark, then ID. The category is joined outer, so a product whose category
// row is missing is listed with an empty category.
QString ProductDisplaySQL();

// The filter statement of a view: " SELECT Product.ProductID " with the
// category's condition (a typeID below 0 or NoneID: every product) or the
// search condition (empty: every product).
BoundQuery ProductViewQuery(int mode, int typeID, const BoundQuery &searchCondition = {});

// The product picker's rows for a search text, for ListViewLoadData with one key
// column: ProductID, then category, name, model, code, unit, price and remark
// of the products whose name holds the text.
BoundQuery ProductPickerQuery(const QString &text);

QString ProductStatusText(int selected, int total);
QString ProductDeleteQuestion(const QStringList &names);
inline const QString ProductDeleteCaption = QStringLiteral("提示");

// Deletes the products in one statement. Rows that refer to them (project and
// contract links, contract lines) stay, and no new product is given a deleted ID.
ResourceOutcome DeleteProducts(ResourceConnection &connection, const QList<int> &ids);

// A product as the editor shows it: the texts typed, the category by its ID.
struct ProductData
{
    int id = -1;     // 0 or below for a new product
    int typeID = -1; // below 0: no category chosen
    QString typeName;
    QString name, model, code, unit, price, number, remark;
};

// Reads a stored product with its category's name; false when it is gone.
bool LoadProductData(int id, ProductData *product);

// The editor's controls that a refused save names.
enum class ProductField { None, Type, Name, Model, Price, Number };

struct ProductSaveOutcome
{
    enum Kind { Saved, Refused, DatabaseError };
    Kind kind = Saved;
    ProductField field = ProductField::None; // the control to focus when refused
    QString text;

    bool ok() const { return kind == Saved; }
};

// Checks the product in the editor's order and writes it: a new product (id 0
// or below) gets the next ProductID, which is stored back into product->id.
// Values are bound, the price and stock converted as their columns take them.
ProductSaveOutcome SaveProductData(ResourceConnection &connection, ProductData *product);

// The product query's criteria as typed.
struct ProductSearchCriteria
{
    QString name, typeName, model, code, unit, price;
    bool wholeWord = false; // "全字匹配": equality instead of containment
    bool anyOf = false;     // "满足其中之一": " or " instead of " and "
};

// The condition of the criteria, each typed text bound: name, category, model,
// code, unit, then the price (only with wholeWord, as a number rounded to four
// decimals). " 1=1 " when nothing restricts. False when that price is no number.
bool BuildProductCondition(const ProductSearchCriteria &criteria, BoundQuery *condition);
inline const QString ProductSearchPriceMessage = QStringLiteral("价格不是有效的金额，请重新填写！");
