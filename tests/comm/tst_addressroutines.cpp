/*
 * Checks the address helpers and the text files the communication code reads and writes. Table
 * rows pin down how e-mail, mobile and fax text is normalised and judged. The fax cover tests pin
 * the exact bytes WriteFaxCover puts in FaxCover.txt while ProgramFolder points at a temporary
 * folder. Round-trip rows make sure the program's own files read back unchanged, even when their
 * GBK bytes would also pass as UTF-8. ReadAddressFile is fed one text in several encodings, and
 * each file test works in its own QTemporaryDir.
 */
#include "comm/AddressRoutines.h"
#include "comm/FaxCover.h"
#include "comm/TemplateStore.h"

#include "platform/GbkText.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include "support/Utf16Text.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestAddressRoutines : public QObject
{
    Q_OBJECT
private slots:
    void routines_data();
    void routines();
    void faxCoverBytes();
    void ownFilesGiveBackWhatTheyWereGiven_data();
    void ownFilesGiveBackWhatTheyWereGiven();
    void defaultCover();
    void readAddressFile_data();
    void readAddressFile();
    void unreadableFile();
};

// Each row holds raw text, then what each normaliser returns and how each check judges the result.
// In these rows an address passes only when its first '@' is neither its first nor its last
// character. Numbers lose blanks, hyphens and brackets, while text with any other character,
// full-width digits included, normalises to an empty string. Eleven digits pass as a mobile and
// six or more as a phone, so "65-43-21" becomes "654321" and passes as a phone only.
void TestAddressRoutines::routines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("isEmail");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("isMobile");
    QTest::addColumn<bool>("isPhone");

    QTest::newRow("address with blanks around")
        << "  wang@example.cn \t"
        << "wang@example.cn" << true << "" << false << false;
    QTest::newRow("@ first") << "@example.cn"
                             << "@example.cn" << false << "" << false << false;
    QTest::newRow("@ last") << "wang@"
                            << "wang@" << false << "" << false << false;
    QTest::newRow("@ second") << "a@b"
                              << "a@b" << true << "" << false << false;
    QTest::newRow("first @ decides") << "@a@b"
                                     << "@a@b" << false << "" << false << false;
    QTest::newRow("no @") << "wang.example.cn"
                          << "wang.example.cn" << false << "" << false << false;
    QTest::newRow("mobile with hyphens and blank")
        << "139-1234-5678 "
        << "139-1234-5678" << false << "13912345678" << true << true;
    QTest::newRow("ten digits") << "1391234567"
                                << "1391234567" << false << "1391234567" << false << true;
    QTest::newRow("fax with area code")
        << "(010) 6543-2100"
        << "(010) 6543-2100" << false << "01065432100" << true << true;
    QTest::newRow("six digits") << "65-43-21"
                                << "65-43-21" << false << "654321" << false << true;
    QTest::newRow("five digits") << "12345"
                                 << "12345" << false << "12345" << false << false;
    QTest::newRow("full-width digits are not digits")
        << "１３９１２３４５６７８"
        << "１３９１２３４５６７８" << false << "" << false << false;
    QTest::newRow("empty") << ""
                           << "" << false << "" << false << false;
}

// The same digits column serves both number normalisers, so the mobile and fax normalising must
// agree on every row.
void TestAddressRoutines::routines()
{
    QFETCH(QString, text);
    QFETCH(QString, email);
    QFETCH(QString, digits);

    QCOMPARE(NormalizeEmailAddress(text), email);
    QTEST(IsEmailAddress(NormalizeEmailAddress(text)), "isEmail");
    QCOMPARE(NormalizeMobileNumber(text), digits);
    QCOMPARE(NormalizeFaxNumber(text), digits);
    QTEST(IsMobileNumber(NormalizeMobileNumber(text)), "isMobile");
    QTEST(IsPhoneNumber(NormalizeFaxNumber(text)), "isPhone");
    // The checks take the normalised text: raw separators never pass.
    if (text != digits) {
        // Rows whose raw text already equals its digits, such as "12345" and the empty row, are
        // left out, since there the raw text is the normalised text.
        QVERIFY(!IsMobileNumber(text));
        QVERIFY(!IsPhoneNumber(text));
    }
}

void TestAddressRoutines::faxCoverBytes()
{
    QTemporaryDir folder;
    // The override sends the cover to the temporary folder, and it is reset right after the write
    // so later code sees the real program folder again.
    ProgramFolder::setOverride(folder.path());
    const QString cover = QStringLiteral("尊敬的$R：\n\n    附件是报价单\n");
    QVERIFY(WriteFaxCover(QStringLiteral(" 报价单 "), cover).ok());
    ProgramFolder::setOverride({});

    QFile file(folder.filePath(QStringLiteral("FaxCover.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Worked example: every line gets eight leading blanks and a CRLF. The subject " 报价单 " keeps
    // its own blanks as the first line, an eight-blank line follows, and then each cover line
    // comes. The cover's empty line becomes eight blanks, and its final '\n' adds no further line.
    // The whole file is GBK.
    const QByteArray expected = GbkText::encode(QStringLiteral("         报价单 \r\n"
                                                               "        \r\n"
                                                               "        尊敬的$R：\r\n"
                                                               "        \r\n"
                                                               "            附件是报价单\r\n"));
    QCOMPARE(file.readAll(), expected);
}

void TestAddressRoutines::ownFilesGiveBackWhatTheyWereGiven_data()
{
    QTest::addColumn<QString>("text");
    // Their GBK bytes are as Chinese read as UTF-8 ("丰丰", "丰中").
    QTest::newRow("涓颁赴") << QStringLiteral("涓颁赴");
    QTest::newRow("涓颁腑") << QStringLiteral("涓颁腑");
    QTest::newRow("谢谢") << QStringLiteral("谢谢");
}

// Each string goes through the three writer and reader pairs the program uses for its own files:
// template text files, INI files and the fax cover.
void TestAddressRoutines::ownFilesGiveBackWhatTheyWereGiven()
{
    QFETCH(QString, text);
    QTemporaryDir folder;
    const QString templateFile = folder.filePath(QStringLiteral("20261215100000.txt"));
    QVERIFY(TemplateStore::writeTextFile(templateFile, text).ok());
    QString read;
    QVERIFY(TemplateStore::readTextFile(templateFile, &read).ok());
    QCOMPARE(read, text);

    const QString iniFile = folder.filePath(QStringLiteral("RegisterClientInfo.ini"));
    IniFile written;
    written.setValue(QStringLiteral("Client0"), QStringLiteral("Caption"), text);
    QVERIFY(written.save(iniFile));
    IniFile ini;
    QVERIFY(ini.load(iniFile));
    QCOMPARE(ini.value(QStringLiteral("Client0"), QStringLiteral("Caption")), text);

    ProgramFolder::setOverride(folder.path());
    // The result is stored and the override reset before QVERIFY, so a failed write cannot leave
    // the override set for the tests that follow.
    const bool coverWritten = WriteFaxCover(text, text).ok();
    ProgramFolder::setOverride({});
    QVERIFY(coverWritten);
    QVERIFY(GbkText::readOwnFile(folder.filePath(QStringLiteral("FaxCover.txt")), &read));
    // The file holds the formatted cover, so it is compared with FaxCoverFileText for the same
    // subject and text rather than with the raw text.
    QCOMPARE(read, FaxCoverFileText(text, text));
}

void TestAddressRoutines::defaultCover()
{
    // The first four lines are pushed right by 39 blanks and carry the $D, $T, $F and $R
    // placeholders. The split yields no trailing empty entry, so the default text ends without a
    // newline.
    const QStringList lines = DefaultFaxCoverText().split(QLatin1Char('\n'));
    const QString right(39, QLatin1Char(' '));
    QCOMPARE(lines,
             QStringList({right + QStringLiteral("日期 : $D"), right + QStringLiteral("时间 : $T"),
                          right + QStringLiteral("来自 : $F"), right + QStringLiteral("发给 : $R"),
                          QStringLiteral("尊敬的$R："), QString(),
                          QStringLiteral("    您的来信已经收到，下面是附件")}));
}

void TestAddressRoutines::readAddressFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One text holds outer blanks, an empty line, a blank-only line and a duplicate address. It is
    // given in five encodings, and the UTF-16 rows come both with and without a byte order mark.
    const QString text =
        QStringLiteral("  张三@例子.cn \r\n\r\n13912345678\r\n   \r\n张三@例子.cn");
    QTest::newRow("GBK") << GbkText::encode(text);
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("UTF-8 without a mark") << text.toUtf8();
    QTest::newRow("UTF-16LE with a byte order mark")
        << utf16(text, QStringConverter::Utf16LE, true);
    QTest::newRow("UTF-16BE without a mark") << utf16(text, QStringConverter::Utf16BE);
}

void TestAddressRoutines::readAddressFile()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("addresses.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QStringList lines;
    QVERIFY(ReadAddressFile(file.fileName(), &lines).ok());
    // In every encoding the entries come back trimmed, with empty and blank-only lines dropped and
    // the duplicate kept in its place.
    QCOMPARE(lines, QStringList({QStringLiteral("张三@例子.cn"), QStringLiteral("13912345678"),
                                 QStringLiteral("张三@例子.cn")}));
}

void TestAddressRoutines::unreadableFile()
{
    // The list starts non-empty, but only the failed result and its message are checked.
    QStringList lines{QStringLiteral("kept")};
    const Result read = ReadAddressFile(QStringLiteral("/nonexistent/addresses.txt"), &lines);
    QVERIFY(!read.ok());
    QVERIFY(read.error().contains(QStringLiteral("无法读取文件")));
}

QTEST_GUILESS_MAIN(TestAddressRoutines)
#include "tst_addressroutines.moc"
