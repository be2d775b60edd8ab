#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One e-mail as the sender hands it out: plain text, UTF-8, highest priority,
// a read receipt to the sender, one part per attachment file.
struct MailMessage
{
    QString senderName;
    QString senderAddress;
    QString recipient;
    QString subject;
    QString body;
    QStringList attachments; // full paths, in order
    QDateTime date;          // the moment of writing when not valid
    QString messageId;       // a fresh one (without "<>") when empty
};

// The message in its wire form (CR LF lines, 7-bit): headers, then the body in
// base64, in a multipart/mixed message when there are attachments. Fails, with
// the file named, when an attachment cannot be read, and on an address that
// would break the header or the SMTP envelope.
Result writeMailMessage(const MailMessage &message, QByteArray &out);

// A header text as RFC 2047 words ("=?UTF-8?B?...?="), each at most 75
// characters, split between characters, so that the first line, already
// holding `usedOnFirstLine` characters, and every folded line stay within 76.
// Text that is printable ASCII and fits is returned as it is.
QByteArray encodeHeaderText(const QString &text, int usedOnFirstLine);

// An address can be written into the headers and the SMTP envelope when it is
// not empty, ASCII only, at most MaxMailAddressLength characters, without
// blanks, control characters, angle brackets or quotes.
inline constexpr int MaxMailAddressLength = 254; // SMTP's path of 256 less "<>"
// The sender's and the recipient's address checked so; the failure names the
// address, and the reason when it is not ASCII or too long.
Result checkMailAddresses(const QString &sender, const QString &recipient);
