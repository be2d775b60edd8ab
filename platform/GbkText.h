#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK) for every text exchanged with the outside; UTF-8 inside.
namespace GbkText {
QByteArray encode(const QString &text);
enum class Encoding { Gbk, Utf8, Utf16LE, Utf16BE };

// The one rule for bytes from outside: a byte order mark decides UTF-8, UTF-16LE
// or UTF-16BE. Without one, the first 4 KiB are UTF-16LE when they hold NUL at
// every odd offset and none at the even ones (the reverse: UTF-16BE). Chinese
// text puts NUL at either offset (一 is U+4E00), so there the line ends decide:
// UTF-16LE when the LF bytes stand only at even offsets and one of them is the
// unit 0A 00 (UTF-16BE: only at odd ones, after a NUL). Then valid UTF-8 holding
// a byte above 0x7F is UTF-8; anything else is GBK (Chinese text in GBK is almost
// never valid UTF-8, and ASCII reads alike).
Encoding detect(const QByteArray &bytes);
bool isUtf8(const QByteArray &bytes);
// The text of the bytes by detect(), without the byte order mark. What does not
// decode (bytes that are not GBK, invalid UTF-8, a lone surrogate, a byte left
// over from UTF-16) is U+FFFD; a NUL byte stays U+0000.
QString decode(const QByteArray &bytes);
// Code page 936 as Windows writes it (0x80 is the euro sign, the user-defined
// areas are private-use characters); bytes that are not GBK are U+FFFD.
QString decodeGbk(const QByteArray &bytes);
// Whether text decoded from outside holds neither U+FFFD nor U+0000: characters
// that no user wrote, which no record may store.
bool isReadable(QStringView text);
// A peer's message, which the protocol gives in GBK: GBK unless it starts with a
// UTF-8 byte order mark. No guessing, since a short GBK text can be valid UTF-8.
QString decodeMessage(const QByteArray &bytes);
bool readFile(const QString &path, QString *text);
bool writeFile(const QString &path, const QString &text);
// The longest start of text whose GBK bytes fit maxBytes; a character that would
// straddle the limit is left out whole.
QString leftBytes(const QString &text, int maxBytes);

// The text's bytes in code page 936 with ASCII letters folded to upper case.
// Comparing two keys byte by byte gives the program's text order: ASCII first,
// then Chinese level-1 characters in pinyin order. Characters outside the code
// page count as '?', as the system's conversion writes them.
QByteArray foldedKey(QStringView text);
// <0, 0 or >0 as foldedKey(a) compares to foldedKey(b), without building the keys.
int compareFolded(QStringView a, QStringView b);
} // namespace GbkText
