#include "app/OptionsQueries.h"

#include "data/QueryFunctions.h"

Result LoadProvinces(QStringList *ids, QStringList *names)
{
    if (!LoadColumnLists({ids, names}, QStringLiteral("SELECT ID, Name FROM Province ORDER BY ID")))
        return Result::failure(QStringLiteral("读取省份时发生错误：") + LastDataError());
    return Result::success();
}

BoundQuery ProvinceCityRows(int provinceID)
{
    return {QStringLiteral("SELECT Name, ID FROM City WHERE City.ID IN (SELECT Child FROM "
                           "ProvinceCity WHERE Parent=?)"),
            {provinceID}};
}
