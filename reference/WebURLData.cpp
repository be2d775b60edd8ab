/*
 * Describes the favourites table once and maps a WebURLEntry onto the shared personal-row insert
 * and update, with the name, address and remark columns in that order.
 */
#include "reference/WebURLData.h"

const PersonalListTable &WebURLList()
{
    // Built on first use and shared by every call; the value lists of the insert and update below
    // follow its three columns in order.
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
    // A null remark is written as an empty text, so an inserted row never has a null remark.
    return InsertPersonalRow(
        db, WebURLList(),
        {entry.name, entry.address, entry.remark.isNull() ? QStringLiteral("") : entry.remark},
        entry.type, id);
}

Result UpdateWebURL(const QSqlDatabase &db, int id, const WebURLEntry &entry)
{
    // Here any empty remark, null or not, becomes a null string value, unlike in the insert.
    return UpdatePersonalRow(db, WebURLList(), id,
                             {entry.name, entry.address,
                              entry.remark.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                     : QVariant(entry.remark)},
                             entry.type);
}
