#pragma once

#include <QString>

// Protected forms of secrets. Passwords that are only checked become salted
// Argon2id hashes; secrets that must be replayed (automatic login, mail and
// gateway accounts) are encrypted with the installation's own key file.
// A stored value in neither form is an older plain value and is used as it is.
namespace SecretStore {

QString hashPassword(const QString &password);
bool isPasswordHash(const QString &stored);
bool verifyPasswordHash(const QString &stored, const QString &password);

QString encrypt(const QString &secret); // empty text when no key can be had
bool isEncrypted(const QString &stored);
// The plain secret; an older plain value as it is. False when an encrypted value
// cannot be opened (another installation's key, damaged text).
bool decrypt(const QString &stored, QString *secret);

QString keyFilePath();

} // namespace SecretStore
