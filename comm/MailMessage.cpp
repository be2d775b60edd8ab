/*
 * Builds an e-mail in its wire form. writeMailMessage first checks both addresses and reads every
 * attachment into memory. It then writes the headers: display names and the subject pass through
 * encodeWithin, which turns them into RFC 2047 words folded at 76 characters, and the body becomes
 * CR LF text in base64. Without attachments the text part follows the headers directly. With
 * attachments, a random boundary wraps the text part and then one base64 part per file, whose name
 * appears as a quoted name, a quoted filename and an RFC 2231 filename*.
 */
#include "comm/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>

namespace {

// The line length that header folding and the base64 body lines keep to.
constexpr int MaxLine = 76;
constexpr int WordOverhead = 12; // "=?UTF-8?B?" and "?="
// An encoded word may hold at most 75 characters, its overhead included; bytesForWord caps the
// room at this.
constexpr int MaxWord = 75;

// True only for printable ASCII (space to '~') that holds no "=?", which a reader could take for
// the start of an encoded word; only such text may go out unencoded.
bool isPlainHeaderText(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return !text.contains(QLatin1String("=?"));
}

// The UTF-8 bytes that fit a word taking at most `room` characters.
int bytesForWord(int room)
{
    // Base64 turns 3 bytes into 4 characters, so the room left after the overhead is cut to whole
    // groups. For example, the Subject line with 9 characters used leaves room 67: (67 - 12) / 4 *
    // 3 = 39 bytes, which is 52 base64 characters plus 12, making 64. A room under 12 gives 0 or
    // less.
    return (qMin(room, MaxWord) - WordOverhead) / 4 * 3;
}

// Words within `lineLimit` characters a line, leaving room for what follows them.
QByteArray encodeWithin(const QString &text, int usedOnFirstLine, int lineLimit)
{
    // Plain text that fits goes out unchanged; it is all ASCII, so Latin-1 is its exact byte form.
    if (isPlainHeaderText(text) && usedOnFirstLine + text.size() <= lineLimit)
        return text.toLatin1();

    QByteArray out;
    int room = lineLimit - usedOnFirstLine;
    // bytesForWord reaches 4, the longest UTF-8 character, only from a room of 20: room 19 gives 7
    // / 4 * 3 = 3, while room 20 gives 6.
    if (bytesForWord(room) < 4) { // not even one character fits: begin on the next line
        out += "\r\n ";
        // A folded line begins with a space, so each continuation line has lineLimit - 1
        // characters for its word.
        room = lineLimit - 1;
    }
    QByteArray word;
    // Closes the current word and gives the next word a whole continuation line, since a word
    // after the first always starts on a new folded line.
    auto flush = [&] {
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
        word.clear();
        room = lineLimit - 1;
    };
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken whole so that the UTF-8 bytes of one character never straddle
        // two words; a high surrogate at the very end is taken alone.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        i += length;
        // A word is closed only once it holds at least one character, so every character goes into
        // some word even where the room is tight.
        if (!word.isEmpty() && word.size() + character.size() > bytesForWord(room)) {
            flush();
            out += "\r\n ";
        }
        word += character;
    }
    // The loop only flushes before adding a character, so the last word is written here.
    flush();
    return out;
}

// Base64 in lines of 76 characters, each ended by CR LF (the reserve allows two bytes per line);
// empty data gives empty output.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / MaxLine * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += MaxLine) {
        out += QByteArrayView(encoded).sliced(i, qMin<qsizetype>(MaxLine, encoded.size() - i));
        out += "\r\n";
    }
    return out;
}

// The order matters. Turning lone CRs into LF first would make CR LF into two line ends. As
// written, "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n".
QByteArray canonicalLines(const QString &text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return lines.toUtf8();
}

// A parameter value between double quotes: plain text escaped, anything else as RFC 2047 words.
QByteArray quotedParameter(const QString &text, int usedOnFirstLine)
{
    // room for the quotes and the ';' after them
    QByteArray value = encodeWithin(text, usedOnFirstLine + 1, MaxLine - 2);
    // Only unencoded text is escaped, because encoded words carry neither backslashes nor double
    // quotes.
    if (!value.startsWith("=?")) {
        value.replace('\\', "\\\\");
        value.replace('"', "\\\"");
    }
    return '"' + value + '"';
}

// filename*=UTF-8''... (RFC 2231), in numbered sections when it would not fit one line.
QByteArray rfc2231FileName(const QString &fileName)
{
    // These bytes, with ASCII letters and digits, are written as they are; every other byte is
    // percent-encoded in upper-case hex, so a space becomes %20.
    static const QByteArray attributeChars = "!#$&+-.^_`|~";
    QList<QByteArray> pieces; // whole characters, percent-encoded as needed
    const QByteArray utf8 = fileName.toUtf8();
    for (qsizetype i = 0; i < utf8.size();) {
        int length = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the character, so a 0xE4 byte starts a 3-byte
        // character. Bytes below 0xC0 count as one.
        if (lead >= 0xf0)
            length = 4;
        else if (lead >= 0xe0)
            length = 3;
        else if (lead >= 0xc0)
            length = 2;
        QByteArray piece;
        // All bytes of one character go into one piece, so sections split only between characters;
        // the bound on i stops at the end of the data.
        for (int k = 0; k < length && i < utf8.size(); ++k, ++i) {
            const char c = utf8[i];
            const auto u = static_cast<unsigned char>(c);
            const bool alphanumeric =
                (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
            if (alphanumeric || attributeChars.contains(c))
                piece += c;
            else
                piece += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        }
        pieces += piece;
    }

    // A percent-encoded CJK character takes 9 characters, so a section holds six of them (54); a
    // seventh would make 63.
    constexpr int SectionRoom = 60;
    QList<QByteArray> sections{QByteArray()};
    for (const QByteArray &piece : pieces) {
        // A new section starts only when the current one is not empty and the piece would pass 60.
        if (!sections.last().isEmpty() && sections.last().size() + piece.size() > SectionRoom)
            sections += QByteArray();
        sections.last() += piece;
    }
    // A name that fits one section takes the unnumbered form.
    if (sections.size() == 1)
        return " filename*=UTF-8''" + sections.first();
    QByteArray out;
    // Numbered sections: each is written "filename*N*=", only section 0 carries the charset and
    // the empty language, and they are joined by ';' and a folded line.
    for (int n = 0; n < sections.size(); ++n) {
        if (n > 0)
            out += ";\r\n";
        out +=
            " filename*" + QByteArray::number(n) + "*=" + (n == 0 ? "UTF-8''" : "") + sections[n];
    }
    return out;
}

QByteArray dateText(const QDateTime &moment)
{
    // The offset is in minutes. UTC+8 gives 480, written "+0800"; UTC-3:30 gives -210, with
    // magnitude 210, written "-0330". The C locale keeps day and month names in English.
    const int offset = moment.offsetFromUtc() / 60;
    const int magnitude = qAbs(offset);
    return QLocale::c().toString(moment, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1() +
           (offset < 0 ? '-' : '+') + QByteArray::number(magnitude / 60).rightJustified(2, '0') +
           QByteArray::number(magnitude % 60).rightJustified(2, '0');
}

// Two random 64-bit numbers in hex follow the fixed prefix.
QByteArray newBoundary()
{
    // "=_" appears neither in base64 nor in our headers' text.
    return "=_Telmar_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
           QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// A name is encoded with 7 characters already used: "From: " and the opening quote. The angle
// address stays on the name's line when that line, counting the 6 characters of "From: " if
// nothing was folded, plus a space and the address, fits 76; otherwise it goes on a folded line.
QByteArray mailbox(const QString &name, const QString &address)
{
    if (name.isEmpty())
        return '<' + address.toUtf8() + '>';
    QByteArray shown = encodeHeaderText(name, 7);
    if (!shown.startsWith("=?")) {
        shown.replace('\\', "\\\\");
        shown.replace('"', "\\\"");
        shown = '"' + shown + '"';
    }
    const QByteArray angleAddress = '<' + address.toUtf8() + '>';
    const qsizetype lastLine = shown.size() - (shown.lastIndexOf('\n') + 1);
    const bool fits =
        (shown.contains('\n') ? 0 : 6) + lastLine + 1 + angleAddress.size() <= MaxLine;
    return shown + (fits ? " " : "\r\n ") + angleAddress;
}

// The checks run in order: an empty address or one with a breaking character is reported with the
// address alone; then non-ASCII with its reason; then length, showing only the first 40
// characters.
Result checkMailAddress(const QString &label, const QString &address)
{
    // Anything up to space, DEL, angle brackets and the double quote would split or end a header
    // line or the SMTP path.
    const auto breaksTheLine = [](QChar c) {
        const char16_t u = c.unicode();
        return u <= 0x20 || u == 0x7f || u == '<' || u == '>' || u == '"';
    };
    if (address.isEmpty() || std::any_of(address.begin(), address.end(), breaksTheLine))
        return Result::failure(label + address);
    // Headers and the envelope are 7-bit: a raw UTF-8 byte there is no address.
    if (std::any_of(address.begin(), address.end(), [](QChar c) { return c.unicode() > 0x7f; }))
        return Result::failure(label + address +
                               QStringLiteral("（地址只能由英文字母、数字和符号组成）"));
    if (address.size() > MaxMailAddressLength)
        return Result::failure(label + address.left(40) + QStringLiteral("……（地址长度超过 ") +
                               QString::number(MaxMailAddressLength) + QStringLiteral(" 个字符）"));
    return Result::success();
}

} // namespace

// The sender is checked first, and only the first failure is returned.
Result checkMailAddresses(const QString &sender, const QString &recipient)
{
    if (Result checked = checkMailAddress(QStringLiteral("发件邮箱地址无效："), sender); !checked)
        return checked;
    return checkMailAddress(QStringLiteral("收件人地址无效："), recipient);
}

// The full 76 is used here; quoted parameters leave 2 characters for the closing quote and ';'.
QByteArray encodeHeaderText(const QString &text, int usedOnFirstLine)
{
    return encodeWithin(text, usedOnFirstLine, MaxLine);
}

Result writeMailMessage(const MailMessage &message, QByteArray &out)
{
    // Cleared first, so a failed check or an unreadable attachment leaves out empty.
    out.clear();
    if (Result checked = checkMailAddresses(message.senderAddress, message.recipient); !checked)
        return checked;

    struct Attachment
    {
        QString name;
        QByteArray content;
    };
    QList<Attachment> attachments;
    // Every attachment is read completely before anything is written; an empty file is accepted.
    for (const QString &path : message.attachments) {
        QFile file(path);
        QByteArray content;
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
        if (!file.isOpen() || file.error() != QFileDevice::NoError)
            return Result::failure(QStringLiteral("无法读取附件文件：") + path);
        // Only the file name, without its folders, goes into the part's headers.
        attachments += Attachment{QFileInfo(path).fileName(), content};
    }

    const QDateTime date = message.date.isValid() ? message.date : QDateTime::currentDateTime();
    QString messageId = message.messageId;
    if (messageId.isEmpty()) {
        // The domain is what follows the last '@' of the sender address, or the whole address if
        // it has none.
        messageId = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('@') +
                    message.senderAddress.section(QLatin1Char('@'), -1);
    }

    QByteArray headers;
    headers += "From: " + mailbox(message.senderName, message.senderAddress) + "\r\n";
    // The recipient goes in as it is; the check above has already limited it to ASCII without
    // blanks or brackets.
    headers += "To: " + message.recipient.toUtf8() + "\r\n";
    headers += "Subject:";
    if (!message.subject.isEmpty())
        headers += ' ' + encodeHeaderText(message.subject, 9);
    headers += "\r\n";
    headers += "Date: " + dateText(date) + "\r\n";
    headers += "Message-ID: <" + messageId.toUtf8() + ">\r\n";
    headers += "MIME-Version: 1.0\r\n";
    headers += "X-Priority: 1\r\n";
    headers += "Disposition-Notification-To: <" + message.senderAddress.toUtf8() + ">\r\n";

    // This part is the whole body when there are no attachments, and otherwise the first part of
    // the multipart.
    const QByteArray textPart = "Content-Type: text/plain; charset=\"UTF-8\"\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(canonicalLines(message.body));
    if (attachments.isEmpty()) {
        out = headers + textPart;
        return Result::success();
    }

    const QByteArray boundary = newBoundary();
    out = headers + "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    for (const Attachment &attachment : std::as_const(attachments)) {
        out += "--" + boundary + "\r\n";
        // 6 is the length of " name="; the 10 below is that of " filename=".
        out += "Content-Type: application/octet-stream;\r\n name=" +
               quotedParameter(attachment.name, 6) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        // The name is given both as a quoted filename and as an RFC 2231 filename*, so a reader
        // that knows either form gets it.
        out += "Content-Disposition: attachment;\r\n filename=" +
               quotedParameter(attachment.name, 10) + ";\r\n" + rfc2231FileName(attachment.name) +
               "\r\n\r\n";
        out += base64Lines(attachment.content);
    }
    // The closing delimiter ends the multipart after the last attachment.
    out += "--" + boundary + "--\r\n";
    return Result::success();
}
