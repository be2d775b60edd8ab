#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK) for every text exchanged with the outside; UTF-8 inside.
namespace GbkText {
QByteArray encode(const QString &text);
// The one rule for bytes from outside: UTF-8 when they start with a UTF-8 byte
// order mark, or are valid UTF-8 holding a byte above 0x7F; anything else is GBK.
// Chinese text in GBK is almost never valid UTF-8, and ASCII reads alike in both.
bool isUtf8(const QByteArray &bytes);
// The text of the bytes by isUtf8, without the byte order mark.
QString decode(const QByteArray &bytes);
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
