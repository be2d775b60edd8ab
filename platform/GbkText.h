#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Code page 936 (GBK) for every text exchanged with the outside; UTF-8 inside.
namespace GbkText {
// The text in GBK as Qt's encoder writes it, where that reads back as the text; each
// character it does not write so is one '?': those it writes as '?' (emoji, most
// accented letters), those it writes as nothing (U+200B, U+FEFF and the other
// invisible format characters) or as bytes that are no GBK (U+F8F5), and a lone
// surrogate.
QByteArray encode(const QString &text);
// encode() appended to gbk; false when a character of the text was written as '?'.
bool append(QByteArray &gbk, QStringView text);
// The same for UTF-8 text, an invalid sequence written as one '?'.
bool appendUtf8(QByteArray &gbk, QByteArrayView utf8);
enum class Encoding { Gbk, Utf8, Utf16LE, Utf16BE };

// The one rule for bytes from outside. A byte order mark decides UTF-8, UTF-16LE
// or UTF-16BE. Without one, the first 4 KiB are UTF-16LE when they hold NUL at
// every odd offset and none at the even ones (the reverse: UTF-16BE). Chinese
// text puts NUL at either offset (一 is U+4E00), so there the line ends decide:
// UTF-16LE when one of the units is the line end 0A 00, and either the LF bytes
// stand only at even offsets or every unit decodes as text (no lone surrogate,
// no unassigned code point, no control character but TAB, LF, FF and CR), so
// that a character such as U+0A74 puts an LF byte at an odd offset; UTF-16BE
// alike with the offsets swapped.
// Otherwise both readings of the whole sample are weighed. First where they put
// their characters: UTF-8 when at least 4 in 5 of its units are valid sequences
// and its accented Latin letters inside or ending a word with ASCII letters
// ("Müller", "Café") outnumber the common Chinese characters of the GBK reading
// that touch no ASCII letter ("M眉ller" has none); the UTF-8 reading's own common
// Chinese counts with such letters and, when there is any, wins a tie too:
// "Müller 女士" is ü and 女士 against the three characters apart that GBK makes
// of 女士's six bytes. Then by their share of common Chinese: characters of
// GB2312's hanzi rows (levels 1 and 2) or of its punctuation rows (1 and 3; from
// U+2000 on in the UTF-8 reading), out of all non-ASCII characters and invalid
// sequences. GBK when its share is the larger and the UTF-8 reading has an
// invalid sequence or at least 9 in 10 of GBK's characters are common Chinese;
// UTF-8 when its share is the larger; between equal shares (text without
// Chinese) UTF-8 when at least 4 in 5 of its units are valid sequences, else GBK.
// So a short GBK text that is valid UTF-8 by chance ("谢谢" reads as "лл" in
// UTF-8, "A说B" as "A˵B", "Dear 女士" as "Dear Ůʿ") is GBK, and a few damaged
// bytes do not turn a UTF-8 file into GBK. The price: GBK whose Chinese
// characters touch ASCII letters and are also accented Latin letters in UTF-8
// ("M眉ller" is "Müller") reads as UTF-8 unless as much Chinese stands apart as
// there are such letters ("谢 M眉ller" is GBK), or more than those letters and
// the common Chinese of the UTF-8 reading together when it has any.
// ASCII alone is GBK (it reads alike).
Encoding detect(const QByteArray &bytes);
bool isUtf8(const QByteArray &bytes);
// The text of the bytes by detect(), without the byte order mark. What does not
// decode (bytes that are not GBK, invalid UTF-8, a lone surrogate, a byte left
// over from UTF-16) is U+FFFD; a NUL byte stays U+0000.
QString decode(const QByteArray &bytes);
// An outside file read whole and decoded by detect().
bool readFile(const QString &path, QString *text);

// The rule for the program's own files (templates, INI files, the fax cover),
// which it writes in GBK: GBK unless a byte order mark says otherwise or the
// bytes are certainly UTF-8 (valid throughout, a larger share of common Chinese
// read as UTF-8 than as GBK, and at least half their non-ASCII characters common
// Chinese). No other guessing: equal shares ("涓颁赴" in GBK is "丰丰") are GBK.
Encoding detectOwn(const QByteArray &bytes);
QString decodeOwn(const QByteArray &bytes);
bool readOwnFile(const QString &path, QString *text);

// Code page 936 as Windows writes it (0x80 is the euro sign, the user-defined
// areas are private-use characters); bytes that are not GBK are U+FFFD.
QString decodeGbk(const QByteArray &bytes);
// Whether text decoded from outside holds neither U+FFFD nor U+0000: characters
// that no user wrote, which no record may store.
bool isReadable(QStringView text);
// A peer's message, which the protocol gives in GBK: GBK unless it starts with a
// UTF-8 byte order mark. No guessing, since a short GBK text can be valid UTF-8.
QString decodeMessage(const QByteArray &bytes);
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

// The characters of text that encode() writes as '?', each once, in the order they
// first appear; empty when the text goes into GBK whole.
QStringList unencodable(QStringView text);
} // namespace GbkText
