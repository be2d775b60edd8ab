/*
 * Tests the short message sending window against a local gateway server. Each test points the
 * installation's service hosts at that server and writes the account into ShortMessageSettings row
 * 1. It then hands the window a job list and waits for its worker to stop. Finally it checks the
 * status list, each job's Sent and Result, the requests the server got and the rows written to
 * Action_1. Per test, init must run first so the fixture, data module and customer and contact
 * rows exist, and cleanup deletes the window before the module is reset and the fixture ends.
 */
#include "GatewayServer.h"

#include "comm/RasSendShortMessage.h"
#include "comm/RasSendShortMessageThread.h"
#include "data/ResourceData.h"
#include "platform/IniFile.h"
#include "platform/InstallSettings.h"
#include "platform/SecretStore.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Collects the text of one column from every top-level row, in row order; a tree with no rows
// gives an empty list.
QStringList column(const QTreeWidget *list, int index)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(index);
    return texts;
}

} // namespace

class TestRasSendShortMessage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void batch_data();
    void batch();
    void recordsWhatWasSent();
    void stopSendsNoMoreSegments();
    void storedPasswords_data();
    void storedPasswords();

private:
    void setAccount(int isp, const QString &login, const QString &password, int isDefault);
    void setStoredAccount(int isp, const QString &login, const QString &storedPassword,
                          int isDefault);
    // Shows a window with the jobs and waits until its batch has ended.
    TfrmRasSendShortMessage *runBatch(const QList<TShortMessageItem> &jobs);

    // Started once for the whole run; init clears its recorded requests so each test counts only
    // its own.
    GatewayServer m_server;
    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
    // Held as a QPointer so cleanup's delete is a no-op when a test made no window or the window
    // is already gone.
    QPointer<TfrmRasSendShortMessage> m_window;
};

void TestRasSendShortMessage::initTestCase()
{
    // If the server cannot start, the whole test case stops with the server's own error text.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

void TestRasSendShortMessage::init()
{
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    m_server.clearRequests();

    IniFile ini;
    QVERIFY(ini.load(InstallSettings::filePath()));
    // All four host keys in the ShortMessage section point at the local server and are saved
    // before any window reads the settings, so every service's requests reach it.
    for (const char *key : {"SinaHost", "SohuHost", "NeteaseLoginHost", "NeteaseSmsHost"})
        ini.setValue(QStringLiteral("ShortMessage"), QLatin1String(key), m_server.host());
    QVERIFY(ini.save(InstallSettings::filePath()));

    // Customer 1 and contact 1 (belonging to customer 1) are the records the jobs name by ID 1;
    // recordsWhatWasSent expects both IDs in its Action_1 rows.
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, '张三', 1)"));
}

void TestRasSendShortMessage::cleanup()
{
    delete m_window;
    m_module.reset();
    m_fixture.end();
}

void TestRasSendShortMessage::setAccount(int isp, const QString &login, const QString &password,
                                         int isDefault)
{
    // Stores the password in its encrypted form, the form the window is expected to decrypt;
    // storedPasswords calls setStoredAccount directly to store plain or damaged values instead.
    setStoredAccount(isp, login, SecretStore::encrypt(password), isDefault);
}

void TestRasSendShortMessage::setStoredAccount(int isp, const QString &login,
                                               const QString &storedPassword, int isDefault)
{
    // Updates only the row with ID 1, so that row must already exist in the fixture database;
    // Default is quoted because it is an SQL keyword.
    VERIFY_EXEC(QStringLiteral("UPDATE ShortMessageSettings SET ISP=?, Login=?, Password_1=?, "
                               "\"Default\"=? WHERE ID=1"),
                {isp, login, storedPassword, isDefault});
}

// Returns nullptr if the worker is still running after 60 seconds, so callers QVERIFY the result;
// the window is kept in m_window so cleanup deletes it either way.
TfrmRasSendShortMessage *TestRasSendShortMessage::runBatch(const QList<TShortMessageItem> &jobs)
{
    m_window = new TfrmRasSendShortMessage;
    m_window->JobList = jobs;
    m_window->show();
    if (!QTest::qWaitFor([this] { return !m_window->isWorkerRunning(); }, 60000))
        return nullptr;
    return m_window;
}

// Each row gives the service code, login, default flag, one mobile and content per job, the
// service label shown in task texts, the expected state and result per job, and how many requests
// the server should receive.
void TestRasSendShortMessage::batch_data()
{
    QTest::addColumn<int>("isp");
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("isDefault");
    QTest::addColumn<QStringList>("mobiles");
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<int>("requests");

    const QString notSent = QStringLiteral("失败");
    const QString sent = QStringLiteral("成功");
    const QStringList two{"13900000001", "13900000002"};
    // Job 1 is sent. The blank mobile fails with NoMobile before any request. The content FAIL
    // makes the server refuse the third job's login, giving LoginRefused. That makes two requests,
    // one per non-blank mobile.
    QTest::newRow("sina: sent, no number, refused")
        << 0 << "13800000000" << 1 << QStringList{"13900000001", "  ", "13900000003"}
        << QStringList{"你好", "你好", "FAIL"} << "新浪" << QStringList{sent, notSent, notSent}
        << QStringList{"", ShortMessageSenderTexts::NoMobile, SmsGatewayTexts::LoginRefused} << 2;
    // With service code 2 the two jobs make nine requests in all; the first job fails with the
    // HTTP 500 text while the second is still sent.
    QTest::newRow("163: a refused send fails its job only")
        << 2 << "13800000000" << 1 << two << QStringList{"FAIL", "你好"} << "网易"
        << QStringList{notSent, sent}
        << QStringList{"短消息网关返回错误：HTTP/1.0 500 Internal Server Error", ""} << 9;
    // Code 7 matches no listed service and is labelled as sohu; its single request must use the
    // freesend.php path checked below.
    QTest::newRow("an unknown service is sohu")
        << 7 << "13800000000" << 1 << QStringList{"13900000001"} << QStringList{"你好"} << "搜狐"
        << QStringList{sent} << QStringList{""} << 1;
    // Code 3 fails each job with NoService and sends nothing.
    QTest::newRow("263 fails every job")
        << 3 << "13800000000" << 1 << two << QStringList{"你好", "你好"} << "263"
        << QStringList{notSent, notSent}
        << QStringList{SmsGatewayTexts::NoService, SmsGatewayTexts::NoService} << 0;
    // A default flag of 0 fails each job with NoAccount before any request.
    QTest::newRow("no default account fails every job")
        << 1 << "13800000000" << 0 << two << QStringList{"你好", "你好"} << "新浪"
        << QStringList{notSent, notSent}
        << QStringList{ShortMessageAccountTexts::NoAccount, ShortMessageAccountTexts::NoAccount}
        << 0;
    // A login of a single space fails each job with NoLogin, so blank logins count as missing.
    QTest::newRow("an empty login fails every job")
        << 0 << " " << 1 << two << QStringList{"你好", "你好"} << "新浪"
        << QStringList{notSent, notSent}
        << QStringList{ShortMessageAccountTexts::NoLogin, ShortMessageAccountTexts::NoLogin} << 0;
}

void TestRasSendShortMessage::batch()
{
    QFETCH(int, isp);
    QFETCH(QString, login);
    QFETCH(int, isDefault);
    QFETCH(QStringList, mobiles);
    QFETCH(QStringList, contents);
    QFETCH(QString, label);
    QFETCH(QStringList, states);
    QFETCH(QStringList, results);
    QFETCH(int, requests);

    // Every row uses the password p.
    setAccount(isp, login, QStringLiteral("p"), isDefault);
    QList<TShortMessageItem> jobs;
    for (qsizetype i = 0; i < mobiles.size(); ++i)
        jobs.append({1, rcCustomer, mobiles[i], contents[i], {}, false, {}});

    m_window = new TfrmRasSendShortMessage;
    m_window->JobList = jobs;
    m_window->show();
    auto *list = m_window->findChild<QTreeWidget *>(QStringLiteral("lvwStatus"));
    auto *prompt = m_window->findChild<QLabel *>(QStringLiteral("lblPrompt"));
    auto *cancel = m_window->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    // The controls are looked up by object name and checked right after show, while the first row
    // still reads 正在执行.
    QVERIFY(list && prompt && cancel);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("发送手机短消息 ......"));
    QCOMPARE(prompt->text(), QStringLiteral("正在发送第 1/%1 条手机短消息给 %2，请稍候 ......")
                                 .arg(mobiles.size())
                                 .arg(mobiles[0]));
    QCOMPARE(column(list, 1).first(), QStringLiteral("正在执行"));
    QStringList tasks;
    for (const QString &mobile : mobiles)
        tasks << QStringLiteral("发送短消息给 %1（服务商：%2）").arg(mobile, label);
    QCOMPARE(column(list, 0), tasks);

    QVERIFY(QTest::qWaitFor([this] { return !m_window->isWorkerRunning(); }, 60000));
    QCOMPARE(column(list, 1), states);
    QCOMPARE(column(list, 2), results);
    QCOMPARE(cancel->text(), QStringLiteral("关闭(&C)"));
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        QCOMPARE(m_window->JobList[i].Sent, states[i] == QStringLiteral("成功"));
        QCOMPARE(m_window->JobList[i].Result, results[i]);
    }
    // Checked only with several jobs and at least one request. For the 163 row the prompt must
    // read 第 2/2 条 with 13900000002.
    if (mobiles.size() > 1 && requests > 0) {
        QCOMPARE(prompt->text(), QStringLiteral("正在发送第 %1/%1 条手机短消息给 %2，请稍候 ......")
                                     .arg(mobiles.size())
                                     .arg(mobiles.last()));
    }

    const QList<GatewayServer::Request> received = m_server.requests();
    QCOMPARE(received.size(), requests);
    if (isp == 7)
        QCOMPARE(received.first().path(), QByteArray("/message/freesend.php"));

    QSqlQuery recorded(dmeDatabase->ADOConnection1());
    QVERIFY(recorded.exec(QStringLiteral("SELECT COUNT(*) FROM Action_1")));
    QVERIFY(recorded.next());
    // One Action_1 row per successful job; in the sina row one job succeeds, so the count must be
    // 1.
    QCOMPARE(recorded.value(0).toInt(), int(states.count(QStringLiteral("成功"))));
}

void TestRasSendShortMessage::recordsWhatWasSent()
{
    // The login has surrounding spaces and the password contains @ and a space. The window must
    // trim the login to 13800000000, and the server must receive the password exactly as given.
    setAccount(0, QStringLiteral(" 13800000000 "), QStringLiteral("p@ss word"), 1);
    // A customer job with a name placeholder, a text-file job with ID -1 and no signature, and a
    // contact job whose text holds CRLF.
    TfrmRasSendShortMessage *window =
        runBatch({{1, rcCustomer, "13900000001", "<%客户名称%>你好", "老王", false, {}},
                  {-1, rcTextFile, "13900000002", "你好", "", false, {}},
                  {1, rcCorrMan, "13900000003", "明天\r\n见", "老王", false, {}}});
    QVERIFY(window);
    QCOMPARE(window->Login, QStringLiteral("13800000000"));

    // Each recipient's text filled, the signature as it is, the password decrypted.
    QStringList messages;
    for (const GatewayServer::Request &request : m_server.requests()) {
        // Expected sends: the placeholder filled with 甲公司, CRLF turned into a space, and an empty
        // sname for the job without a signature.
        messages << request.value("msg") + "|" + request.value("sname");
        QCOMPARE(request.value("user"), QStringLiteral("13800000000"));
        QCOMPARE(request.value("passwd"), QStringLiteral("p@ss word"));
    }
    QCOMPARE(messages, (QStringList{"甲公司你好|老王", "你好|", "明天 见|老王"}));

    // Only customers and contacts are recorded, with the texts as the jobs hold them.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    // The text-file job leaves no row. The kept rows show the content with its placeholder and
    // CRLF, then CRLF and the signature, Method 6, and CorrMan -1 for the customer job but 1 for
    // the contact job.
    QVERIFY(query.exec(QStringLiteral("SELECT Method, Subject, Content, FinishedResult, Finished, "
                                      "Customer, CorrMan FROM Action_1 ORDER BY ID")));
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < 7; ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, (QStringList{
                       "6|自动发送的手机短消息给 13900000001|<%客户名称%>你好\r\n老王|"
                       "成功发送手机短消息|1|1|-1",
                       "6|自动发送的手机短消息给 13900000003|明天\r\n见\r\n老王|"
                       "成功发送手机短消息|1|1|1",
                   }));
}

void TestRasSendShortMessage::stopSendsNoMoreSegments()
{
    setAccount(0, QStringLiteral("13800000000"), QStringLiteral("p"), 1);
    m_window = new TfrmRasSendShortMessage;
    // Four segments, with pauses of 1, 2 and 3 seconds before the last three.
    m_window->JobList = {
        {1, rcCustomer, "13900000001", QString(200, QLatin1Char('x')), {}, false, {}}};
    m_window->show();
    // Waits until the first segment has reached the server, so the worker is then in a pause
    // before the next one.
    QVERIFY(QTest::qWaitFor([this] { return !m_server.requests().isEmpty(); }, 60000));

    // Exit stops the worker inside a pause: the rest of the message never goes out.
    m_window->stopWorker();
    QVERIFY(!m_window->isWorkerRunning());
    // Read straight after stopWorker returns, with no event processing between, so a second
    // request could only come from the worker itself.
    QCOMPARE(m_server.requests().size(), 1);
}

void TestRasSendShortMessage::storedPasswords_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("form"); // as it is stored: "encrypted", "plain" or "damaged"
    QTest::addColumn<QString>("result");

    QTest::newRow("encrypted") << QStringLiteral("新密码") << "encrypted" << QString();
    QTest::newRow("older plain value as it is") << QStringLiteral("old pw") << "plain" << QString();
    // Damaged replaces the last four characters of the encrypted value with AAAA, so it can no
    // longer be decrypted and the job fails with UnreadablePassword.
    QTest::newRow("cannot be opened")
        << QStringLiteral("新密码") << "damaged" << ShortMessageAccountTexts::UnreadablePassword;
}

void TestRasSendShortMessage::storedPasswords()
{
    QFETCH(QString, password);
    QFETCH(QString, form);
    QFETCH(QString, result);

    // Encrypted here, under the test installation's own key.
    QString stored = form == QLatin1String("plain") ? password : SecretStore::encrypt(password);
    if (form == QLatin1String("damaged"))
        stored = stored.left(stored.size() - 4) + QStringLiteral("AAAA");
    setStoredAccount(0, QStringLiteral("13800000000"), stored, 1);
    TfrmRasSendShortMessage *window =
        runBatch({{1, rcCustomer, "13900000001", "你好", {}, false, {}}});
    QVERIFY(window);
    QCOMPARE(window->JobList.first().Result, result);
    const QList<GatewayServer::Request> requests = m_server.requests();
    // One request when the job should succeed, none when the password cannot be read; on success
    // the server must see the original password whether it was stored encrypted or plain.
    QCOMPARE(requests.size(), result.isEmpty() ? 1 : 0);
    if (result.isEmpty())
        QCOMPARE(requests.first().value("passwd"), password);
}

// Creates the application and runs initTestCase once, then init, the test and cleanup around each
// test function and data row.
QTEST_MAIN(TestRasSendShortMessage)
#include "tst_rassendshortmessage.moc"
