#include "SecretStore.h"

#include "ProgramFolder.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>

#include <sodium.h>

namespace SecretStore {

namespace {

const QString EncryptedPrefix = QStringLiteral("$enc1$");
QMutex keyMutex;

bool initialise()
{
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
        return key->size() == crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
    }
    // A key that exists but cannot be read is never replaced: every secret it protects would be
    // lost.
    if (existing.exists())
        return false;
    key->resize(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char *>(key->data()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(*key);
    return file.commit();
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
    if (crypto_pwhash_str(hash, plain.constData(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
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
    const QByteArray hash = stored.toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), plain.size()) == 0;
}

QString encrypt(const QString &secret)
{
    QByteArray key;
    if (!initialise() || !loadKey(&key))
        return {};
    const QByteArray plain = secret.toUtf8();
    QByteArray out(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size() +
                       crypto_aead_xchacha20poly1305_ietf_ABYTES,
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &written,
        reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nullptr, 0,
        nullptr, nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), key.size());
    return EncryptedPrefix + QString::fromLatin1(out.toBase64());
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
    secret->clear();
    QByteArray key;
    if (!initialise() || !loadKey(&key))
        return false;
    const QByteArray data = QByteArray::fromBase64(stored.mid(EncryptedPrefix.size()).toLatin1());
    const int overhead =
        crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    if (data.size() < overhead)
        return false;
    const auto *nonce = reinterpret_cast<const unsigned char *>(data.constData());
    const auto *cipher = nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    const qsizetype cipherSize = data.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    QByteArray plain(cipherSize, Qt::Uninitialized);
    unsigned long long plainSize = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char *>(plain.data()), &plainSize, nullptr, cipher, cipherSize,
        nullptr, 0, nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), key.size());
    if (rc != 0)
        return false;
    *secret = QString::fromUtf8(plain.left(qsizetype(plainSize)));
    return true;
}

} // namespace SecretStore
