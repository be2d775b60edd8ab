#include "WebURLData.h"

#include "data/IdHighWater.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

const PersonalListTable &WebURLList()
{
    static const PersonalListTable list{
        QStringLiteral("WebURL"),
        QStringLiteral("WebURLID"),
        QStringLiteral("WebURLType"),
        TypeTable{QStringLiteral("WebURLType"), QStringLiteral("WebURLType"),
                  QStringLiteral("WebURLTypeID")},
        QStringLiteral("up_Type"),
        {QStringLiteral("WebURLName"), QStringLiteral("WebURLAddress"),
         QStringLiteral("WebURLRemark")},
        QString(),
    };
    return list;
}

Result InsertWebURL(const QSqlDatabase &db, const WebURLEntry &entry, int *id)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    int newID = -1;
    if (const Result taken = IdHighWater::allocate(db, QStringLiteral("WebURL"),
                                                   QStringLiteral("WebURLID"), 1, &newID);
        !taken)
        return taken;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO WebURL (WebURLID, WebURLName, WebURLAddress, "
                                      "WebURLRemark, WebURLType) VALUES (?, ?, ?, ?, ?)")))
        return Result::failure(query.lastError().text());
    query.addBindValue(newID);
    query.addBindValue(entry.name);
    query.addBindValue(entry.address);
    query.addBindValue(entry.remark.isNull() ? QStringLiteral("") : entry.remark);
    query.addBindValue(entry.type);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    query.finish();
    if (!transaction.commit())
        return Result::failure(transaction.error());
    if (id)
        *id = newID;
    return Result::success();
}

Result UpdateWebURL(const QSqlDatabase &db, int id, const WebURLEntry &entry)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("UPDATE WebURL SET WebURLName = ?, WebURLAddress = ?, "
                                      "WebURLRemark = ?, WebURLType = ? WHERE WebURLID = ?")))
        return Result::failure(query.lastError().text());
    query.addBindValue(entry.name);
    query.addBindValue(entry.address);
    query.addBindValue(entry.remark.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                              : QVariant(entry.remark));
    query.addBindValue(entry.type);
    query.addBindValue(id);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    return Result::success();
}
