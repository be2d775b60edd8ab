#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Protected forms of secrets. Passwords that are only checked become salted
// Argon2id hashes; secrets that must be replayed (automatic login, mail and
// gateway accounts) are encrypted with the installation's own key file.
// A stored value in neither form is an older plain value and is used as it is.
namespace SecretStore {

QString hashPassword(const QString &password);
bool isPasswordHash(const QString &stored);
bool verifyPasswordHash(const QString &stored, const QString &password);
// A password check on its trimmed text: no stored value is the empty password, a
// hash is checked with its salt, an older plain value is compared trimmed on both
// sides, letter case counting.
bool passwordMatches(const std::optional<QString> &stored, const QString &typed);

QString encrypt(const QString &secret); // empty text when no key can be had
bool isEncrypted(const QString &stored);
// The plain secret; an older plain value as it is. False when an encrypted value
// cannot be opened (another installation's key, damaged text).
bool decrypt(const QString &stored, QString *secret);

QString keyFilePath();

// Secrets under a key of the caller's own (the password book's), in the same
// form as encrypt(). decryptWith() reads a value in no encrypted form as plain.
QByteArray newKey();
QString encryptWith(const QByteArray &key, const QString &secret);
bool decryptWith(const QByteArray &key, const QString &stored, QString *secret);
// A key kept wrapped by a key that Argon2id derives from a password (salted);
// unwrapKey() is false for another password or a damaged text.
QString wrapKey(const QByteArray &key, const QString &password);
bool unwrapKey(const QString &wrapped, const QString &password, QByteArray *key);
// Overwrites a key in memory before it is let go.
void wipe(QByteArray *key);

// Test seam: the least Argon2id limits for hashPassword() and the key wrapping,
// instead of the interactive ones. A wrapped key records no limits: it opens
// only under the setting it was wrapped with.
void setMinimalLimitsForTests(bool minimal);

} // namespace SecretStore
