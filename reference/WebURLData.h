#pragma once

#include "reference/PersonalList.h"

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// The favourites' list: table WebURL, categories in WebURLType.
const PersonalListTable &WebURLList();

struct WebURLEntry
{
    QString name;
    QString address;
    QString remark;
    int type = -1;
};

// A new favourite; its remark is stored as written, also when empty.
Result InsertWebURL(const QSqlDatabase &db, const WebURLEntry &entry, int *id = nullptr);
// The favourite with the key; an empty remark becomes null.
Result UpdateWebURL(const QSqlDatabase &db, int id, const WebURLEntry &entry);
