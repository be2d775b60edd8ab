/*
 * Implements the password book's storage: the IndividualInfoList table description, plus the
 * NoteBook functions that check the book's password and keep its content key, wrapped by that
 * password, in NoteBookPass. Contents and remarks of IndividualInfo are encrypted under the
 * content key. Open and ChangePassword both read the single pass row, compare the typed password,
 * and then get the key through contentKey. When no key exists yet, contentKey creates and stores
 * one and encrypts the old plain entries. The key Open hands out is what InsertEntry, UpdateEntry,
 * Readable and KeysWithContent need. Steps that write several rows run inside one SqlTransaction.
 */
#include "reference/NoteBookData.h"

#include "data/IdHighWater.h"
#include "platform/BoundStatement.h"
#include "platform/SecretStore.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

const PersonalListTable &IndividualInfoList()
{
    // A function-local static: built on the first call and returned by reference from then on.
    static const PersonalListTable list{
        QStringLiteral("IndividualInfo"),
        QStringLiteral("IndividualInfoID"),
        QStringLiteral("IndividualInfoType"),
        TypeTable{QStringLiteral("IndividualInfoType"), QStringLiteral("IndividualInfoType"),
                  QStringLiteral("IndividualInfoTypeID")},
        QStringLiteral("up_Type"),
        {QStringLiteral("IndividualInfoName"), QStringLiteral("IndividualInfo"),
         QStringLiteral("IndividualInfoRemark")},
        QStringLiteral("IndividualInfoType"),
    };
    return list;
}

namespace NoteBook {

namespace {

const QString CannotProtect = QStringLiteral("无法生成密码簿口令的保护形式。");

struct PassRow
{
    // No value means NoteBookPass has no row, which contentKey treats differently from a row that
    // lacks a wrapped key.
    std::optional<QString> password; // no value: no row
    QString wrappedKey;
};

Result readPass(const QSqlDatabase &db, PassRow *row)
{
    *row = {};
    QSqlQuery query(db);
    if (const Result read =
            RunBound(query, QStringLiteral("SELECT notepass, notekey FROM NoteBookPass "
                                           "ORDER BY rowid LIMIT 1"));
        !read)
        return Result::failure(QStringLiteral("无法读取密码簿口令：") + read.error());
    if (query.next()) {
        row->password = query.value(0).toString();
        row->wrappedKey = query.value(1).toString();
    }
    return Result::success();
}

// The one row: the password's hash and the wrapped key.
Result writePass(const QSqlDatabase &db, const QString &password, const QByteArray &key)
{
    // Both are computed before the table is touched, so a failure here leaves the old row in
    // place.
    const QString hash = SecretStore::hashPassword(password);
    const QString wrapped = SecretStore::wrapKey(key, password);
    if (hash.isEmpty() || wrapped.isEmpty())
        return Result::failure(CannotProtect);
    QSqlQuery query(db);
    // The table is emptied before the insert so it keeps a single row. Both callers run this
    // inside a transaction.
    if (const Result cleared = RunBound(query, QStringLiteral("DELETE FROM NoteBookPass"));
        !cleared)
        return cleared;
    return RunBound(query,
                    QStringLiteral("INSERT INTO NoteBookPass (notepass, notekey) VALUES (?, ?)"),
                    {hash, wrapped});
}

// Keeps the stored password as it is (an older plain value is replaced only at
// the next change) and adds the wrapped key.
Result addKey(const QSqlDatabase &db, const QString &password, const QByteArray &key)
{
    const QString wrapped = SecretStore::wrapKey(key, password);
    if (wrapped.isEmpty())
        return Result::failure(CannotProtect);
    QSqlQuery query(db);
    // Only the first row's key column is set, the same row readPass reads.
    return RunBound(query,
                    QStringLiteral("UPDATE NoteBookPass SET notekey = ? WHERE rowid = "
                                   "(SELECT rowid FROM NoteBookPass ORDER BY rowid LIMIT 1)"),
                    {wrapped});
}

QVariant sealed(const QByteArray &key, const QString &text)
{
    // A null text is passed on as an empty string.
    return SecretStore::encryptWith(key, text.isNull() ? QStringLiteral("") : text);
}

// Contents and remarks written before the book had a key.
Result encryptPlainEntries(const QSqlDatabase &db, const QByteArray &key)
{
    QSqlQuery read(db);
    if (const Result done =
            RunBound(read, QStringLiteral("SELECT IndividualInfoID, IndividualInfo, "
                                          "IndividualInfoRemark FROM IndividualInfo"));
        !done)
        return done;
    QSqlQuery write(db);
    if (!write.prepare(QStringLiteral("UPDATE IndividualInfo SET IndividualInfo = ?, "
                                      "IndividualInfoRemark = ? WHERE IndividualInfoID = ?")))
        return Result::failure(write.lastError().text());
    while (read.next()) {
        const auto protect = [&key](const QVariant &value) {
            // Nulls and values already in encrypted form pass through unchanged, so a partly
            // encrypted table has only its plain values encrypted.
            if (value.isNull() || SecretStore::isEncrypted(value.toString()))
                return value;
            return sealed(key, value.toString());
        };
        write.addBindValue(protect(read.value(1)));
        write.addBindValue(protect(read.value(2)));
        // Values are bound in placeholder order (content, remark, then the row's key), and the
        // prepared statement is reused for each row.
        write.addBindValue(read.value(0));
        if (!write.exec())
            return Result::failure(write.lastError().text());
    }
    return Result::success();
}

// A new content key stored with the password, plain entries encrypted, in one transaction.
Result makeKey(const QSqlDatabase &db, const QString &password, bool rowExists, QByteArray *key)
{
    QByteArray made = SecretStore::newKey();
    // An empty result from newKey means no key could be made.
    if (made.isEmpty())
        return Result::failure(CannotProtect);
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    // With a row but no key, only the key column is set and the stored password is kept. With no
    // row, a full row is written for this password.
    Result stored = rowExists ? addKey(db, password, made) : writePass(db, password, made);
    if (stored)
        stored = encryptPlainEntries(db, made);
    // The commit is attempted only when both the key write and the entry encryption succeeded.
    if (stored && !transaction.commit())
        stored = Result::failure(transaction.error());
    if (!stored) {
        // On failure the new key is wiped and *key is left as it was.
        SecretStore::wipe(&made);
        return stored;
    }
    *key = made;
    return Result::success();
}

// The content key of a matching password.
Result contentKey(const QSqlDatabase &db, const PassRow &row, const QString &password,
                  QByteArray *key)
{
    // No row, or a row with no wrapped key, means the book has no content key yet, so one is made
    // now under the typed password.
    if (!row.password || row.wrappedKey.isEmpty())
        return makeKey(db, password, row.password.has_value(), key);
    // The password has already matched by this point, so a failed unwrap is reported as a damaged
    // key rather than a wrong password.
    if (!SecretStore::unwrapKey(row.wrappedKey, password, key))
        return Result::failure(QStringLiteral("密码簿的密钥已损坏，无法打开密码簿。"));
    return Result::success();
}

} // namespace

Result Open(const QSqlDatabase &db, const QString &typed, bool *right, QByteArray *key)
{
    *right = false;
    PassRow row;
    if (const Result read = readPass(db, &row); !read)
        return read;
    // A mismatch returns success with *right false; the Result carries only database or key
    // errors.
    if (!SecretStore::passwordMatches(row.password, typed))
        return Result::success();
    // The key is unwrapped with the trimmed text, so spaces around the typed password do not
    // change it.
    if (const Result opened = contentKey(db, row, typed.trimmed(), key); !opened)
        return opened;
    *right = true;
    return Result::success();
}

Result ChangePassword(const QSqlDatabase &db, const QString &oldTyped, const QString &newTyped,
                      bool *oldRight)
{
    *oldRight = false;
    PassRow row;
    if (const Result read = readPass(db, &row); !read)
        return read;
    if (!SecretStore::passwordMatches(row.password, oldTyped))
        return Result::success();
    *oldRight = true;
    QByteArray key;
    if (const Result opened = contentKey(db, row, oldTyped.trimmed(), &key); !opened)
        return opened;
    SqlTransaction transaction(db);
    // Only the pass row is rewritten: the content key stays the same, so entries need no
    // re-encryption. Only its wrap under the new password replaces the old one.
    Result changed = transaction.isActive() ? writePass(db, newTyped.trimmed(), key)
                                            : Result::failure(transaction.error());
    if (changed && !transaction.commit())
        changed = Result::failure(transaction.error());
    // The local key is wiped whether the write succeeded or failed.
    SecretStore::wipe(&key);
    return changed;
}

Result InsertEntry(const QSqlDatabase &db, const QByteArray &key, const Entry &entry, int *id)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    int newID = -1;
    // The new key is taken inside the transaction, before the insert; any failure returns before
    // the commit.
    if (const Result taken = IdHighWater::allocate(db, QStringLiteral("IndividualInfo"),
                                                   QStringLiteral("IndividualInfoID"), 1, &newID);
        !taken)
        return taken;
    QSqlQuery query(db);
    if (const Result inserted = RunBound(
            query,
            QStringLiteral("INSERT INTO IndividualInfo (IndividualInfoID, IndividualInfoName, "
                           "IndividualInfo, IndividualInfoRemark, IndividualInfoType) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {newID, entry.name, sealed(key, entry.content), sealed(key, entry.remark), entry.type});
        !inserted)
        return inserted;
    // The query is finished so that no active statement remains open during the commit.
    query.finish();
    if (!transaction.commit())
        return Result::failure(transaction.error());
    if (id)
        *id = newID;
    return Result::success();
}

Result UpdateEntry(const QSqlDatabase &db, const QByteArray &key, int id, const Entry &entry)
{
    QSqlQuery query(db);
    return RunBound(
        query,
        QStringLiteral("UPDATE IndividualInfo SET IndividualInfoName = ?, IndividualInfo = ?, "
                       "IndividualInfoRemark = ?, IndividualInfoType = ? "
                       "WHERE IndividualInfoID = ?"),
        {entry.name, sealed(key, entry.content),
         entry.remark.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                : sealed(key, entry.remark),
         entry.type, id});
}

QString Readable(const QByteArray &key, const QVariant &stored)
{
    // A null value reads as empty text, without decryption.
    if (stored.isNull())
        return {};
    QString text;
    // The result is whatever decryptWith leaves in text, which starts out empty.
    SecretStore::decryptWith(key, stored.toString(), &text);
    return text;
}

Result KeysWithContent(const QSqlDatabase &db, const QByteArray &key, const QString &text,
                       QList<QVariant> *keys)
{
    // Cleared first, so keys holds only matches, or nothing after a failed read.
    keys->clear();
    QSqlQuery query(db);
    if (const Result read = RunBound(
            query, QStringLiteral("SELECT IndividualInfoID, IndividualInfo FROM IndividualInfo"));
        !read)
        return read;
    // Every row is decrypted here, because encrypted content cannot be matched in SQL. An empty
    // search text matches every row.
    while (query.next()) {
        if (Readable(key, query.value(1)).contains(text, Qt::CaseInsensitive))
            keys->append(query.value(0));
    }
    return Result::success();
}

} // namespace NoteBook
