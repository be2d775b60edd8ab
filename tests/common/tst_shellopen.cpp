/*
 * Tests Shell::openDocument and Shell::openAddress against the installed xdg-open, within a setup
 * that initTestCase builds once. The setup is a temporary home holding a shell script that writes
 * its argument count and each argument to a record file, a desktop entry and mimeapps.list making
 * that script the text/plain handler, and XDG variables that point only into this home. Each test
 * removes the record, starts an open and polls for up to 20 seconds until the script has written
 * the record, then compares it with the exact path or address.
 */
#include "common/MessageBox.h"
#include "common/Shell.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Opening a document runs the real xdg-open, which starts the handler that the
// desktop files name for the type: here one that records its arguments.
class TestShellOpen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void documentReachesTheHandlerAsOneArgument_data();
    void documentReachesTheHandlerAsOneArgument();
    void addressNoProgramTakesIsShown_data();
    void addressNoProgramTakesIsShown();

private:
    QTemporaryDir m_home;
    QString m_record;
    QString m_handler;
};

void TestShellOpen::initTestCase()
{
    if (QStandardPaths::findExecutable("xdg-open").isEmpty())
        QFAIL("xdg-open is not installed (scripts/install-deps installs xdg-utils)");
    const QString config = m_home.filePath("config");
    const QString applications = m_home.filePath("data/applications");
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(applications));
    m_record = m_home.filePath("arguments");
    m_handler = m_home.filePath("record-arguments");
    const QString &handler = m_handler;
    QFile script(handler);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes a .tmp file and then renames it, so the polling test never reads a
    // half-written record; the leading count shows whether the path arrived as exactly one
    // argument.
    script.write(QString("#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                         "done; } > '%1.tmp' && mv '%1.tmp' '%1'\n")
                     .arg(m_record)
                     .toUtf8());
    script.close();
    // xdg-open starts the script as the same user, so owner permissions are enough.
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner));
    QFile desktop(applications + "/recorder.desktop");
    QVERIFY(desktop.open(QIODevice::WriteOnly));
    // %f in Exec passes the file to the script as a single argument.
    desktop.write(QString("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%1 %f\n"
                          "MimeType=text/plain;\n")
                      .arg(handler)
                      .toUtf8());
    desktop.close();
    QFile list(config + "/mimeapps.list");
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Makes the recorder entry the default application for text/plain.
    list.write("[Default Applications]\ntext/plain=recorder.desktop\n");
    list.close();
    // Generic mode: no desktop environment, a display named so that the handlers count.
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    // Both variables name a folder that is never created, so no entry from outside the temporary
    // home can take part.
    qputenv("XDG_DATA_DIRS", m_home.filePath("none").toUtf8());
    qputenv("XDG_CONFIG_DIRS", m_home.filePath("none").toUtf8());
    qputenv("DISPLAY", ":97");
    // Clearing these keeps xdg-open from detecting a desktop; BROWSER is cleared here and set
    // again for each row of the address test.
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "BROWSER"})
        qunsetenv(name);
}

void TestShellOpen::documentReachesTheHandlerAsOneArgument_data()
{
    QTest::addColumn<QString>("name");
    // Blanks, quotes, a $(...) command and semicolons would each split the name or run a command
    // if a shell read it unquoted.
    QTest::newRow("blanks") << "报价 单 2004.txt";
    QTest::newRow("quotes") << "it's \"quoted\".txt";
    QTest::newRow("command substitution") << "$(touch pwned).txt";
    QTest::newRow("semicolon") << "a;touch pwned;b.txt";
}

void TestShellOpen::documentReachesTheHandlerAsOneArgument()
{
    QFETCH(QString, name);
    QFile::remove(m_record);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile document(path);
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.write("plain text\n");
    document.close();
    QVERIFY(Shell::openDocument(path));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), 20000);
    QFile record(m_record);
    QVERIFY(record.open(QIODevice::ReadOnly));
    // "1" followed by the path means one argument, equal to the path character for character.
    QCOMPARE(QString::fromUtf8(record.readAll()), "1\n" + path + "\n");
    // The command inside the name must not have run, neither in the document's folder nor in the
    // working directory.
    QVERIFY(!QFile::exists(folder.filePath("pwned")));
    QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
}

void TestShellOpen::addressNoProgramTakesIsShown_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("browserThere");
    QTest::newRow("web page, no browser") << "https://www.quoravel.example/support/" << false;
    QTest::newRow("mail, no mail program") << "mailto:support@quoravel.example" << false;
    QTest::newRow("web page, a browser") << "https://www.quoravel.example/support/" << true;
}

// xdg-open tries $BROWSER when no handler is set for the scheme; it ends in
// failure when that program is missing.
void TestShellOpen::addressNoProgramTakesIsShown()
{
    QFETCH(QString, address);
    QFETCH(bool, browserThere);
    // Headless boxes are recorded instead of shown, and clearing the list makes each row start
    // from zero boxes.
    MessageBox::setHeadless(true);
    MessageBox::clearShown();
    QFile::remove(m_record);
    // With no handler for the scheme, xdg-open falls back to $BROWSER: the recorder script when
    // browserThere is set, otherwise a program name that does not exist.
    qputenv("BROWSER", browserThere ? m_handler.toUtf8() : QByteArray("telmar-no-such-browser"));
    Shell::openAddress(QUrl(address));
    if (browserThere) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), 20000);
        QFile record(m_record);
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(record.readAll()), "1\n" + address + "\n");
        // The box would come when xdg-open ends; its process is gone only after that.
        QTRY_VERIFY_WITH_TIMEOUT(qApp->findChildren<QProcess *>().isEmpty(), 20000);
        QVERIFY(MessageBox::shown().isEmpty());
        return;
    }
    // Polls until exactly one box has been recorded for the failed open.
    QTRY_COMPARE_WITH_TIMEOUT(MessageBox::shown().size(), 1, 20000);
    const QString text = MessageBox::shown().first().text;
    QCOMPARE(text, Shell::unopenedAddressText(QUrl(address)));
    // The text ends with the address after its scheme's colon; for the mail row this is the part
    // after mailto:.
    QVERIFY(text.endsWith(address.mid(address.indexOf(':') + 1)));
}

QTEST_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
