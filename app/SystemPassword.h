#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <future>
#include <optional>

// The system password: row 1 of SystemPassword, a salted hash of the trimmed
// password; an older plain value is still accepted.
namespace SystemPassword {

inline const QString WrongPasswordMessage =
    QStringLiteral("已经输入的系统登录口令不正确。由于口令区分大小写，按下 Caps Lock "
                   "键可能会导致登录口令输入错误，请检查是否按下 Caps Lock "
                   "键后重试......");
inline const QString ConfirmationDiffersMessage =
    QStringLiteral("新口令与确认口令不相同，请重新输入新口令和确认口令！");

// The stored value of row 1; no value when the row is missing. Fails on a database error.
Result read(const QSqlDatabase &db, std::optional<QString> *stored);
// A missing row is the empty password; a hash is checked with its salt; a plain
// value is compared trimmed on both sides, letter case counting.
bool matches(const std::optional<QString> &stored, const QString &typed);
// The hashing of a password known before its login (the automatic login's), begun
// on a worker thread against the value stored at that moment, so that the login's
// check finds it done. Its answer serves only that same stored value and text.
class AheadCheck
{
public:
    void start(const QString &typed); // nothing when the stored value cannot be read
    std::optional<bool> take(const std::optional<QString> &stored, const QString &typed);

private:
    std::optional<QString> m_stored;
    QString m_typed;
    std::future<bool> m_right;
};

// Reads row 1 on the main connection and checks the typed password against it,
// taking the answer of a check begun ahead when it fits.
Result check(const QString &typed, bool *right, AheadCheck *ahead = nullptr);
// Stores the hash of the trimmed password in row 1, made when missing, and
// proves the write by reading it back.
Result store(const QString &password);

} // namespace SystemPassword
