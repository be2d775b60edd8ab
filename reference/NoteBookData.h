#pragma once

#include "reference/PersonalList.h"

#include "platform/Result.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// The password book's list: table IndividualInfo, categories in IndividualInfoType.
const PersonalListTable &IndividualInfoList();

// The password book behind its own password. NoteBookPass holds one row: the
// password's salted hash (an older plain value is still accepted) and the book's
// content key, wrapped by a key derived from the password. Contents and remarks
// are stored encrypted under the content key; a value in no encrypted form reads
// as plain. Without the password nothing of them can be read, and a forgotten
// password cannot be recovered.
namespace NoteBook {

inline const QString WrongPasswordMessage = QStringLiteral("密码不正确！");
inline const QString WrongOldPasswordMessage = QStringLiteral("旧密码不正确！");
inline const QString UnequalNewPasswordMessage = QStringLiteral("新口令与验证口令不符！");

// Checks the typed password (trimmed). On a match *key is the book's content key:
// the first opening of a book without a row writes one for the empty password;
// a book without a content key (an older database) gets one, and its plain
// contents are encrypted under it, in one transaction.
Result Open(const QSqlDatabase &db, const QString &typed, bool *right, QByteArray *key);

// Replaces the password when the old one matches: the hash of the new password
// (trimmed) and the same content key wrapped anew, in one transaction.
Result ChangePassword(const QSqlDatabase &db, const QString &oldTyped, const QString &newTyped,
                      bool *oldRight);

struct Entry
{
    QString name;
    QString content;
    QString remark;
    int type = -1;
};

// A new entry; its remark is stored as written, also when empty.
Result InsertEntry(const QSqlDatabase &db, const QByteArray &key, const Entry &entry,
                   int *id = nullptr);
// The entry with the key; an empty remark becomes null.
Result UpdateEntry(const QSqlDatabase &db, const QByteArray &key, int id, const Entry &entry);

// The readable text of a stored content or remark (empty when it cannot be opened).
QString Readable(const QByteArray &key, const QVariant &stored);

// The entries whose readable content contains the text, compared without letter case.
Result KeysWithContent(const QSqlDatabase &db, const QByteArray &key, const QString &text,
                       QList<QVariant> *keys);

} // namespace NoteBook
