/*
 * Checks the mail writer: encodeHeaderText must fold header text into RFC 2047 UTF-8 words that
 * fit the line, and writeMailMessage must build headers, a base64 body with CR LF line ends and
 * RFC 5322 dates. It must also fail with a Chinese message, and write nothing, on an unreadable
 * attachment or an address that would corrupt the message. Two local helpers read the output back:
 * decodedWords turns the folded words into text again, and header cuts one header's value out of
 * the raw bytes. Each test fills a MailMessage, writes it into a QByteArray and compares those
 * pieces.
 */
#include "comm/MailMessage.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

class TestMailMessage : public QObject
{
    Q_OBJECT
private slots:
    void headerWords_data();
    void headerWords();
    void messageHeadersAndBody();
    void dateOffsets_data();
    void dateOffsets();
    void unreadableAttachmentFailsNamingTheFile();
    void addressesThatWouldBreakTheMessage_data();
    void addressesThatWouldBreakTheMessage();
};

namespace {

// The pieces of text that each RFC 2047 word of `encoded` carries; fails the
// test on a word that does not hold whole UTF-8 characters.
QStringList decodedWords(const QByteArray &encoded)
{
    // Marker strings are added to the list rather than failing at once, so the comparison in
    // headerWords shows which piece went wrong.
    QStringList pieces;
    // Folded lines end in CR LF, so splitting on LF and trimming drops both the CR and the folding
    // blank that starts a continuation line.
    for (QByteArray word : encoded.split('\n')) {
        word = word.trimmed();
        if (word.isEmpty())
            continue;
        if (!word.startsWith("=?UTF-8?B?") || !word.endsWith("?=")) {
            pieces += QStringLiteral("<not a word: %1>").arg(QString::fromLatin1(word));
            continue;
        }
        // Cuts off the 10-byte "=?UTF-8?B?" prefix and the 2-byte "?=" suffix, 12 in all: a
        // 20-byte word leaves 8 bytes of base64.
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        // Stateless, so each word is judged on its own bytes: a character split across two words
        // leaves an incomplete sequence in each, and hasError catches it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString piece = decoder(bytes);
        pieces += decoder.hasError() ? QStringLiteral("<split character>") : piece;
    }
    return pieces;
}

QByteArray header(const QByteArray &message, const QByteArray &name)
{
    // Prefixing CR LF lets the first header match like the others and makes only a whole header
    // name match, so "To" is not found inside "Reply-To".
    const QByteArray text = "\r\n" + message;
    const qsizetype start = text.indexOf("\r\n" + name + ": ");
    if (start < 0)
        return QByteArray();
    // Skips CR LF (2), the name and ": " (2): for "Date" the value starts 8 bytes after the match;
    // it runs up to the next CR LF, so a folded header gives only its first line.
    const qsizetype from = start + name.size() + 4;
    return text.mid(from, text.indexOf("\r\n", from) - from);
}

} // namespace

void TestMailMessage::headerWords_data()
{
    QTest::addColumn<QString>("text");
    // Columns already taken on the first line, such as the 9 of "Subject: "; the line check below
    // adds them to the first line's length.
    QTest::addColumn<int>("usedOnFirstLine");
    QTest::addColumn<QStringList>("words"); // empty: the text stays plain

    const QString han = QStringLiteral("中");
    const QString emoji = QStringLiteral("😀");
    QTest::newRow("plain ascii stays plain")
        << QStringLiteral("Quarterly report") << 9 << QStringList();
    // 67 characters left on the first line hold 39 bytes (13 characters of 3
    // bytes), a folded line 45 bytes (15).
    QTest::newRow("chinese splits between characters")
        << han.repeated(20) << 9 << QStringList{han.repeated(13), han.repeated(7)};
    // Four-byte characters: the 39 bytes of the first line hold 9 (36 bytes), a folded line's 45
    // bytes hold 11 (44 bytes), and the 21st goes alone on a third line.
    QTest::newRow("four-byte characters stay whole")
        << emoji.repeated(21) << 9 << QStringList{emoji.repeated(9), emoji.repeated(11), emoji};
    // Two ASCII bytes plus 12 characters of 3 bytes make 38 of the 39 bytes; a 13th would need 41,
    // so it moves to the next word.
    QTest::newRow("mixed widths") << QStringLiteral("ab") + han.repeated(13) << 9
                                  << QStringList{QStringLiteral("ab") + han.repeated(12), han};
    // With 70 columns used, only 6 are left, too few for any encoded word, so even a single
    // character starts on the next line.
    QTest::newRow("a long first line moves the first word on") << han << 70 << QStringList{han};
    // Seventy raw characters would not fit in the 67 free columns, so plain ASCII is encoded too
    // and split by bytes, 39 and then 31.
    QTest::newRow("ascii too long for the line")
        << QStringLiteral("x").repeated(70) << 9
        << QStringList{QStringLiteral("x").repeated(39), QStringLiteral("x").repeated(31)};
    // A raw CR LF here would start a new header, Bcc in this row, so the whole text becomes a
    // single encoded word.
    QTest::newRow("line breaks never stay raw")
        << QStringLiteral("a\r\nBcc: x@y") << 9 << QStringList{QStringLiteral("a\r\nBcc: x@y")};
    // With nothing used, the 75-character limit on an encoded word caps it: 75 − 12 leaves 63
    // base64 characters, rounded down to 60, which carry 45 bytes, or 15 characters.
    QTest::newRow("a whole line holds one word of 75 characters")
        << han.repeated(20) << 0 << QStringList{han.repeated(15), han.repeated(5)};
    const QString withDel = QStringLiteral("a") + QChar(0x7f) + QStringLiteral("b");
    // DEL is a control character, so its presence alone forces encoding.
    QTest::newRow("DEL never stays raw") << withDel << 9 << QStringList{withDel};
    // Raw text shaped like an encoded word would be decoded by a mail reader, so it is encoded
    // instead.
    QTest::newRow("text that looks like a word is encoded")
        << QStringLiteral("=?x?=") << 9 << QStringList{QStringLiteral("=?x?=")};
}

void TestMailMessage::headerWords()
{
    QFETCH(QString, text);
    QFETCH(int, usedOnFirstLine);
    QFETCH(QStringList, words);

    const QByteArray encoded = encodeHeaderText(text, usedOnFirstLine);
    // An empty expected list means the text must come out byte for byte as given.
    if (words.isEmpty()) {
        QCOMPARE(encoded, text.toLatin1());
        return;
    }
    QCOMPARE(decodedWords(encoded), words);
    const QList<QByteArray> lines = encoded.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i];
        // A CR may only end a line, so every line break in the output is CR LF.
        QVERIFY2(!line.contains('\r') || line.endsWith('\r'), line);
        QVERIFY2(line.trimmed().size() <= 75, line);
        // The first line also counts the columns used before it; the trailing CR is not counted,
        // so a line holds at most 76 columns.
        QVERIFY2((i == 0 ? usedOnFirstLine : 0) + line.size() - (line.endsWith('\r') ? 1 : 0) <= 76,
                 line);
    }
}

void TestMailMessage::messageHeadersAndBody()
{
    MailMessage message;
    message.senderName = QStringLiteral("Li \"Lei\"");
    message.senderAddress = QStringLiteral("sales@telmar.test");
    message.recipient = QStringLiteral("customer@example.test");
    message.subject = QStringLiteral("Offer");
    message.body = QStringLiteral("第一行\n第二行\r第三行\r\n");
    message.date = QDateTime(QDate(2026, 12, 14), QTime(20, 30, 58), QTimeZone(8 * 3600));
    message.messageId = QStringLiteral("42@telmar.test");

    QByteArray bytes;
    QVERIFY(writeMailMessage(message, bytes));
    // Double quotes in the display name are escaped with backslashes inside the quoted name.
    QCOMPARE(header(bytes, "From"), QByteArray("\"Li \\\"Lei\\\"\" <sales@telmar.test>"));
    QCOMPARE(header(bytes, "To"), QByteArray("customer@example.test"));
    QCOMPARE(header(bytes, "Subject"), QByteArray("Offer"));
    QCOMPARE(header(bytes, "Date"), QByteArray("Mon, 14 Dec 2026 20:30:58 +0800"));
    QCOMPARE(header(bytes, "Message-ID"), QByteArray("<42@telmar.test>"));
    QCOMPARE(header(bytes, "X-Priority"), QByteArray("1"));
    QCOMPARE(header(bytes, "Disposition-Notification-To"), QByteArray("<sales@telmar.test>"));
    QCOMPARE(header(bytes, "Content-Transfer-Encoding"), QByteArray("base64"));

    // Text travels with CR LF line ends whatever the editor gave.
    const qsizetype bodyStart = bytes.indexOf("\r\n\r\n") + 4;
    // The body begins after the first empty line; base64 decoding shows that LF, lone CR and CR LF
    // have all become CR LF.
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(bytes.mid(bodyStart))),
             QStringLiteral("第一行\r\n第二行\r\n第三行\r\n"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Equal counts mean that no bare LF appears anywhere in the message.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // Split keeps each CR, so 77 allows 76 columns of text plus the CR.
    for (const QByteArray &line : bytes.split('\n'))
        QVERIFY2(line.size() <= 77, line);
}

void TestMailMessage::dateOffsets_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QByteArray>("text");
    const QDate day(2026, 12, 14);
    const QTime time(20, 30, 58);
    // "-0000" would say the local zone is unknown (RFC 5322): UTC is "+0000".
    QTest::newRow("UTC") << QDateTime(day, time, QTimeZone::utc())
                         << QByteArray("Mon, 14 Dec 2026 20:30:58 +0000");
    // −(3 × 3600 + 1800) = −12600 seconds is three and a half hours west, written −0330; offsets
    // that are not whole hours need their minutes.
    QTest::newRow("west of UTC") << QDateTime(day, time, QTimeZone(-(3 * 3600 + 1800)))
                                 << QByteArray("Mon, 14 Dec 2026 20:30:58 -0330");
    // 5 × 3600 + 2700 = 20700 seconds, or 5 h 45 min east, written +0545.
    QTest::newRow("east of UTC") << QDateTime(day, time, QTimeZone(5 * 3600 + 2700))
                                 << QByteArray("Mon, 14 Dec 2026 20:30:58 +0545");
}

void TestMailMessage::dateOffsets()
{
    QFETCH(QDateTime, date);
    QFETCH(QByteArray, text);
    // Only the two addresses and the date are set, so the Date header comes out without a sender
    // name, subject or body.
    MailMessage message;
    message.senderAddress = QStringLiteral("sales@telmar.test");
    message.recipient = QStringLiteral("customer@example.test");
    message.date = date;
    QByteArray bytes;
    QVERIFY(writeMailMessage(message, bytes));
    QCOMPARE(header(bytes, "Date"), text);
}

void TestMailMessage::unreadableAttachmentFailsNamingTheFile()
{
    QTemporaryDir dir;
    const QString readable = dir.filePath(QStringLiteral("报价.txt"));
    QFile file(readable);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("offer");
    file.close();
    const QString missing = dir.filePath(QStringLiteral("合同.doc"));

    MailMessage message;
    message.senderAddress = QStringLiteral("sales@telmar.test");
    message.recipient = QStringLiteral("customer@example.test");
    // The readable file comes first, so the error must name the second one, the file that failed.
    message.attachments = {readable, missing};
    QByteArray bytes;
    const Result result = writeMailMessage(message, bytes);
    QVERIFY(!result);
    QCOMPARE(result.error(), QStringLiteral("无法读取附件文件：") + missing);
    // On failure the output array stays empty, with no half-written message.
    QVERIFY(bytes.isEmpty());
}

void TestMailMessage::addressesThatWouldBreakTheMessage_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("error");
    const QString good = QStringLiteral("a@telmar.test");
    // An empty recipient is rejected; the message has nothing after the colon.
    QTest::newRow("empty recipient") << good << QString() << QStringLiteral("收件人地址无效：");
    QTest::newRow("recipient with a header after it")
        << good << QStringLiteral("b@x.test\r\nBcc: c@x.test")
        << QStringLiteral("收件人地址无效：b@x.test\r\nBcc: c@x.test");
    QTest::newRow("recipient closing the bracket")
        << good << QStringLiteral("b@x.test> NOTIFY=NEVER")
        << QStringLiteral("收件人地址无效：b@x.test> NOTIFY=NEVER");
    QTest::newRow("sender with a blank")
        << QStringLiteral("a @x.test") << good << QStringLiteral("发件邮箱地址无效：a @x.test");
    // Raw UTF-8 would reach To:, Message-ID and Disposition-Notification-To.
    const QString notAscii = QStringLiteral("（地址只能由英文字母、数字和符号组成）");
    QTest::newRow("recipient with an accented letter")
        << good << QStringLiteral("zé@b.c") << QStringLiteral("收件人地址无效：zé@b.c") + notAscii;
    QTest::newRow("sender with a Chinese domain")
        << QStringLiteral("a@例子.test") << good
        << QStringLiteral("发件邮箱地址无效：a@例子.test") + notAscii;
    QTest::newRow("recipient with a no-break space")
        << good << QStringLiteral("b@x.test\u00a0")
        << QStringLiteral("收件人地址无效：b@x.test\u00a0") + notAscii;
    // SMTP's path holds 256 octets with the angle brackets.
    const QString longest = QString(254 - 7, QLatin1Char('a')) + QStringLiteral("@x.test");
    QTest::newRow("recipient of 254 characters") << good << longest << QString();
    // 255 characters fail; the error quotes only the first 40 characters, then an ellipsis and the
    // limit.
    QTest::newRow("recipient of 255 characters")
        << good << QLatin1Char('a') + longest
        << QStringLiteral("收件人地址无效：") + QString(40, QLatin1Char('a')) +
               QStringLiteral("……（地址长度超过 254 个字符）");
    // 1339 + 7 = 1346 characters give the same shortened error, whatever the length.
    QTest::newRow("recipient of 1,346 characters")
        << good << QString(1339, QLatin1Char('a')) + QStringLiteral("@x.test")
        << QStringLiteral("收件人地址无效：") + QString(40, QLatin1Char('a')) +
               QStringLiteral("……（地址长度超过 254 个字符）");
}

void TestMailMessage::addressesThatWouldBreakTheMessage()
{
    QFETCH(QString, sender);
    QFETCH(QString, recipient);
    QFETCH(QString, error);
    MailMessage message;
    message.senderAddress = sender;
    message.recipient = recipient;
    QByteArray bytes;
    const Result result = writeMailMessage(message, bytes);
    // An empty expected error means the address must be accepted and appear unchanged in the To
    // header.
    if (error.isEmpty()) {
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QVERIFY(bytes.contains("\r\nTo: " + recipient.toLatin1() + "\r\n"));
        return;
    }
    QVERIFY(!result);
    QCOMPARE(result.error(), error);
}

QTEST_GUILESS_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
