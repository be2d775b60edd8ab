/*
 * Wraps libsodium for three jobs. Password hashing uses crypto_pwhash_str. Encryption uses
 * XChaCha20-Poly1305 under a key file in the program folder, or under a caller's key. A caller's
 * key can itself be sealed under an Argon2id key derived from a password. Sealed data is a random
 * nonce followed by cipher text and tag, base64-encoded behind a text prefix. Each public call
 * runs initialise() first and returns empty or false when libsodium cannot start.
 */
#include "platform/SecretStore.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include <sodium.h>

namespace SecretStore {

namespace {

// Marks values from encrypt() and encryptWith(); anything without it is taken as plain.
const QString EncryptedPrefix = QStringLiteral("$enc1$");
// Marks keys from wrapKey(); the base64 behind it holds salt, nonce and sealed key in that order.
const QString WrappedPrefix = QStringLiteral("$wrap1$");
// Serialises reading and first creation of the key file within this process.
QMutex keyMutex;

bool initialise()
{
    // A function-local static, so sodium_init runs once and its result is kept for every later
    // call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the installation key, creating it (owner-only) the first time.
bool loadKey(QByteArray *key)
{
    QMutexLocker lock(&keyMutex);
    const QString path = keyFilePath();
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        *key = existing.readAll();
        // A key file of the wrong length is refused, not rewritten.
        return key->size() == crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
    }
    // A key that exists but cannot be read is never replaced: every secret it protects would be
    // lost.
    if (existing.exists())
        return false;
    // Reached only when no key file exists.
    key->resize(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char *>(key->data()));
    // QSaveFile writes to a temporary file and renames it on commit(), so a failed write leaves no
    // partial key behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner-only read and write, set before the key bytes are written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(*key);
    return file.commit();
}

// Nonce, then the cipher text with its tag.
QByteArray seal(const QByteArray &key, const QByteArray &plain)
{
    // Sized for nonce, plain text and tag, so the cipher text is written straight in after the
    // nonce.
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                       crypto_aead_xchacha20poly1305_ietf_ABYTES,
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long written = 0;
    // The key size is not checked here. Callers pass a key-file key checked by loadKey, a caller's
    // key checked in encryptWith, or a derived key of the right size.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &written,
        reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nullptr, 0,
        nullptr, nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    return out;
}

bool unseal(const QByteArray &key, const QByteArray &data, QByteArray *plain)
{
    // Anything shorter than nonce plus tag cannot be a sealed value.
    const int overhead =
        crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    if (data.size() < overhead)
        return false;
    const auto *nonce = reinterpret_cast<const unsigned char *>(data.constData());
    const auto *cipher = nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    const qsizetype cipherSize = data.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    plain->resize(cipherSize);
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char *>(plain->data()), &plainSize, nullptr, cipher,
            cipherSize, nullptr, 0, nonce,
            reinterpret_cast<const unsigned char *>(key.constData())) != 0) {
        // A failed check of the tag (wrong key or altered data) leaves no partial plain text.
        plain->clear();
        return false;
    }
    plain->resize(qsizetype(plainSize));
    return true;
}

// Unsynchronised global, read by each hashing and derivation call.
bool minimalLimits = false;

unsigned long long operationsLimit()
{
    return minimalLimits ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

size_t memoryLimit()
{
    return minimalLimits ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

// Derives a key of the cipher's key size from the UTF-8 password and the salt, under the current
// limits. The same password, salt and limits always give the same key, which is what lets
// unwrapKey reopen a wrapped key.
bool deriveKey(const QString &password, const QByteArray &salt, QByteArray *key)
{
    const QByteArray plain = password.toUtf8();
    key->resize(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    return crypto_pwhash(reinterpret_cast<unsigned char *>(key->data()), key->size(),
                         plain.constData(), plain.size(),
                         reinterpret_cast<const unsigned char *>(salt.constData()),
                         operationsLimit(), memoryLimit(), crypto_pwhash_ALG_ARGON2ID13) == 0;
}

} // namespace

QString keyFilePath()
{
    return ProgramFolder::file(QStringLiteral("Telmar.key"));
}

QString hashPassword(const QString &password)
{
    if (!initialise())
        return {};
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), plain.size(), operationsLimit(),
                          memoryLimit()) != 0)
        return {};
    // The hash string records its own salt and limits, so verification later works whatever
    // minimalLimits is then.
    return QString::fromLatin1(hash);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verifyPasswordHash(const QString &stored, const QString &password)
{
    if (!initialise() || !isPasswordHash(stored))
        return false;
    // Not trimmed here; passwordMatches trims the typed text before calling.
    const QByteArray hash = stored.toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), plain.size()) == 0;
}

bool passwordMatches(const std::optional<QString> &stored, const QString &typed)
{
    // Trimmed once, for all three cases that follow.
    const QString password = typed.trimmed();
    if (!stored)
        return password.isEmpty();
    if (isPasswordHash(*stored))
        return verifyPasswordHash(*stored, password);
    // Only the older plain form is trimmed on the stored side; a hash is checked against the
    // trimmed typed text alone.
    return stored->trimmed() == password;
}

QString encrypt(const QString &secret)
{
    QByteArray key;
    if (!initialise() || !loadKey(&key))
        return {};
    const QString sealed = encryptWith(key, secret);
    // The installation key lives in memory only for this one call, in both encrypt and decrypt.
    wipe(&key);
    return sealed;
}

bool isEncrypted(const QString &stored)
{
    return stored.startsWith(EncryptedPrefix);
}

bool decrypt(const QString &stored, QString *secret)
{
    if (!isEncrypted(stored)) {
        *secret = stored;
        return true;
    }
    // On any failure from here the caller gets an empty secret.
    secret->clear();
    QByteArray key;
    if (!initialise() || !loadKey(&key))
        return false;
    const bool opened = decryptWith(key, stored, secret);
    wipe(&key);
    return opened;
}

QByteArray newKey()
{
    if (!initialise())
        return {};
    QByteArray key(crypto_aead_xchacha20poly1305_ietf_KEYBYTES, Qt::Uninitialized);
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

QString encryptWith(const QByteArray &key, const QString &secret)
{
    if (!initialise() || key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES)
        return {};
    // A caller's key is checked only for length before use.
    return EncryptedPrefix + QString::fromLatin1(seal(key, secret.toUtf8()).toBase64());
}

bool decryptWith(const QByteArray &key, const QString &stored, QString *secret)
{
    if (!isEncrypted(stored)) {
        *secret = stored;
        return true;
    }
    secret->clear();
    QByteArray plain;
    // Bad base64 decodes to too few bytes, so it fails in unseal's length check.
    if (!initialise() || key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES ||
        !unseal(key, QByteArray::fromBase64(stored.mid(EncryptedPrefix.size()).toLatin1()), &plain))
        return false;
    *secret = QString::fromUtf8(plain);
    return true;
}

QString wrapKey(const QByteArray &key, const QString &password)
{
    if (!initialise())
        return {};
    // A fresh random salt for each wrap, so the same key and password give different texts each
    // time.
    QByteArray salt(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    randombytes_buf(salt.data(), salt.size());
    QByteArray wrapping;
    if (!deriveKey(password, salt, &wrapping))
        return {};
    const QByteArray sealed = seal(wrapping, key);
    wipe(&wrapping);
    // The salt is stored in the clear in front of the sealed key; unwrapKey reads it back to
    // derive the same wrapping key.
    return WrappedPrefix + QString::fromLatin1((salt + sealed).toBase64());
}

bool unwrapKey(const QString &wrapped, const QString &password, QByteArray *key)
{
    key->clear();
    if (!initialise() || !wrapped.startsWith(WrappedPrefix))
        return false;
    const QByteArray data = QByteArray::fromBase64(wrapped.mid(WrappedPrefix.size()).toLatin1());
    // Too short to hold a salt; anything shorter than the nonce and tag beyond it is refused by
    // unseal.
    if (data.size() < crypto_pwhash_SALTBYTES)
        return false;
    QByteArray wrapping;
    if (!deriveKey(password, data.left(crypto_pwhash_SALTBYTES), &wrapping))
        return false;
    const bool opened = unseal(wrapping, data.mid(crypto_pwhash_SALTBYTES), key);
    wipe(&wrapping);
    // A text that opens but holds a key of the wrong length is refused too; the key is left
    // holding those bytes.
    return opened && key->size() == crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
}

void wipe(QByteArray *key)
{
    if (!key->isEmpty()) {
        // Gives the array its own buffer before it is overwritten with sodium_memzero, which is
        // not optimised away as a plain memset might be.
        key->detach();
        sodium_memzero(key->data(), key->size());
    }
    key->clear();
}

void setMinimalLimitsForTests(bool minimal)
{
    minimalLimits = minimal;
}

} // namespace SecretStore
