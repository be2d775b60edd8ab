/*
 * Normalises and checks recipient texts for the e-mail, mobile and fax channels, and reads address
 * files. Normalising only trims the e-mail text or keeps the digits of a number. Each check looks
 * only at a digit count or at where the first "@" stands, never at any further syntax. File text
 * comes through GbkText, and its lines are trimmed with the blank ones dropped.
 */
#include "comm/AddressRoutines.h"

#include "platform/GbkText.h"

#include <QDir>

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

// An empty text fails whenever minimumLength is above zero, which holds for 11 and 6. Example:
// "1380013800" has ten digits, so it passes IsPhoneNumber but fails IsMobileNumber.
bool allDigits(const QString &text, qsizetype minimumLength)
{
    if (text.size() < minimumLength)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString NormalizeEmailAddress(const QString &text)
{
    return text.trimmed();
}

QString NormalizeMobileNumber(const QString &text)
{
    return digitsOf(text);
}

QString NormalizeFaxNumber(const QString &text)
{
    return digitsOf(text);
}

bool IsEmailAddress(const QString &text)
{
    // Only the first "@" counts: "a@b" gives at 1 and size 3 and passes, "@b" and "a@" fail, and a
    // second "@" later on is never looked at.
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    return at >= 1 && at < text.size() - 1;
}

bool IsMobileNumber(const QString &text)
{
    return allDigits(text, 11);
}

bool IsPhoneNumber(const QString &text)
{
    return allDigits(text, 6);
}

Result ReadAddressFile(const QString &path, QStringList *lines)
{
    QString text;
    if (!GbkText::readFile(path, &text))
        return Result::failure(
            QStringLiteral("无法读取文件“%1”。").arg(QDir::toNativeSeparators(path)));
    // Cleared only after a successful read, so a failed read leaves the caller's list as it was.
    lines->clear();
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines->append(trimmed);
    }
    return Result::success();
}
