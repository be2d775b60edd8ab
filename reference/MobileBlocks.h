#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// The number blocks of MobileTelephone.mdb: the first seven digits of a mobile
// number with their city and card type.
namespace MobileBlocks {

// The first failing check of a block about to be saved, in the order the user
// is told (empty code, length, card type, city), or an empty text. A key of -1
// means none chosen.
QString problem(const QString &code, int typeID, int cityID);

// A new block; its key in *blockID.
Result insert(const QSqlDatabase &db, const QString &code, int cityID, int typeID,
              int *blockID = nullptr);
Result update(const QSqlDatabase &db, int blockID, const QString &code, int cityID, int typeID);
Result remove(const QSqlDatabase &db, int blockID);

} // namespace MobileBlocks
