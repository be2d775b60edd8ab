/*
 * Drives the registration exchange end to end in one process. A TfrmRegisteredClientList window
 * listens on a free local port, and TfrmRegisterInServer windows or raw sockets send it messages.
 * The tests then check replies, list rows, recorded message boxes and the commands given to the
 * share tool. init points the program folder, port, host name, tool runner and clock at test
 * values, and cleanup resets each of them, so every test starts with no list file. ServerTimings
 * sets the server's pause, idle and overall limits for one test and restores them when it leaves
 * scope.
 */
#include "common/MessageBox.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/NethoodListView.h"
#include "exchange/NetworkShare.h"
#include "exchange/RegisterInServer.h"
#include "exchange/RegisteredClientList.h"
#include "exchange/RegistrationServer.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedDatabases.h"

#include "support/FakePrograms.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <vector>

#include <signal.h>

namespace {

// Listening on port 0 lets the system pick an unused port. The probe closes when the function
// returns, which leaves the port free for the server.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The server's timings for one test, the product's back after it.
class ServerTimings
{
public:
    // Default member initialisers run before this body, so the members hold the values from before
    // the test and the destructor can put them back.
    ServerTimings(int pause, int idle, int overall)
    {
        RegistrationServer::pauseMilliseconds = pause;
        RegistrationServer::idleMilliseconds = idle;
        RegistrationServer::overallMilliseconds = overall;
    }
    ~ServerTimings()
    {
        RegistrationServer::pauseMilliseconds = m_pause;
        RegistrationServer::idleMilliseconds = m_idle;
        RegistrationServer::overallMilliseconds = m_overall;
    }

private:
    const int m_pause = RegistrationServer::pauseMilliseconds;
    const int m_idle = RegistrationServer::idleMilliseconds;
    const int m_overall = RegistrationServer::overallMilliseconds;
};

// One valid message for the localhost share. Tests send it whole, split it into pieces, or send it
// to a full server.
const QByteArray Message =
    RegistrationMessage(QStringLiteral("小王"), QStringLiteral("\\\\localhost\\45292.5$"));

// Each row comes out as caption|path, in the list view's order, the same form as the expected
// lists.
QStringList rowsOf(const TfrmRegisteredClientList &manager)
{
    QStringList rows;
    for (int i = 0; i < manager.lvwClientList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = manager.lvwClientList->topLevelItem(i);
        rows << item->text(0) + QLatin1Char('|') + item->text(1);
    }
    return rows;
}

} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clientRegistersWithTheServer();
    void registeringAgain_data();
    void registeringAgain();
    void messagesTheServerDrops_data();
    void messagesTheServerDrops();
    void splitMessageIsJoined();
    void piecesJustUnderTheIdleTimeApartAreJoined();
    void idleAndSurplusConnectionsAreClosed();
    void tricklingPeersGoAtTheOverallLimit();
    void failedConnectionShowsTheConnectError();
    void failedShareDoesNotStopTheRegistration();
    void closingWhileSharingSendsNothing();
    void deleteAsksAndOnlyNoKeeps_data();
    void deleteAsksAndOnlyNoKeeps();
    void closingWritesTheListAndStopsListening();
    void dataSourcesOfTheCombo();
    void networkBrowserPicksAServer();
    void stalledBrowseCanBeCancelled();
    void failedBrowseSaysSo();

private:
    // Registers through a real client window; the reply text, empty when none came.
    QString registerAs(const QString &userName,
                       const QString &server = QStringLiteral("127.0.0.1"));
    // Sends raw bytes to the manager's port, the pieces gap milliseconds apart;
    // the reply, and how long after the last piece the server closed (-1: it did
    // not within the idle time and a margin, or it replied).
    QByteArray sendRaw(const QList<QByteArray> &pieces, qint64 *closedAfter, int gap = 20);

    QTemporaryDir m_dir;
    QStringList m_toolCalls;
    Result m_shareResult = Result::success();
};

void TestRegistration::init()
{
    // Message boxes are recorded instead of shown, and tests read them back from
    // MessageBox::shown().
    MessageBox::setHeadless(true);
    MessageBox::clearShown();
    // Every file the windows read or write then lies in this test's temporary folder, including
    // RegisterClientInfo.ini and the Database folder that gets shared.
    ProgramFolder::setOverride(m_dir.path());
    QFile::remove(m_dir.filePath(QStringLiteral("RegisterClientInfo.ini")));
    // Each test function gets its own free port, used by both the manager's server and the client.
    setRegistrationPort(freePort());
    TfrmRegisterInServer::setLocalHostNameProvider([] { return QStringLiteral("localhost"); });
    m_toolCalls.clear();
    m_shareResult = Result::success();
    // Tool calls are recorded as the program followed by its arguments joined with '|'. Each call
    // returns m_shareResult, which a test can set to a failure.
    setToolRunner([this](const QString &program, const QStringList &arguments, QString *) {
        m_toolCalls << program + QLatin1Char(' ') + arguments.join(QLatin1Char('|'));
        return m_shareResult;
    });
    // With a fixed clock, every registration that does not move the clock shares under 45292.5$.
    Clock::setFixedNow(DateTimeText::parse(QStringLiteral("2024-01-01 12:00:00")));
}

void TestRegistration::cleanup()
{
    // This clears each override set in init, plus any own shared folder a registration set, so the
    // next test does not inherit them.
    MessageBox::setHeadless(false);
    setToolRunner({});
    setRegistrationPort(0);
    TfrmRegisterInServer::setLocalHostNameProvider({});
    SharedDatabases::setOwnSharedFolder({});
    ProgramFolder::setOverride({});
    Clock::reset();
}

QString TestRegistration::registerAs(const QString &userName, const QString &server)
{
    TfrmRegisterInServer client;
    client.show();
    client.edtComputer->setText(server);
    client.edtUserName->setText(userName);
    // The share question also appears after the click, so the reply is taken as the last new box,
    // not the first one.
    const int before = MessageBox::shown().size();
    QTest::mouseClick(client.btnRegister, Qt::LeftButton);
    // The client window closes itself after a reply; if it is still open after 10 s, the result is
    // an empty string.
    if (!QTest::qWaitFor([&] { return !client.isVisible(); }, 10000))
        return {};
    return MessageBox::shown().size() > before ? MessageBox::shown().last().text : QString();
}

QByteArray TestRegistration::sendRaw(const QList<QByteArray> &pieces, qint64 *closedAfter, int gap)
{
    *closedAfter = -1;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, RegistrationPort());
    // This marker is a reply no test expects, so a failed connect fails the caller's comparison.
    if (!socket.waitForConnected(5000))
        return "not connected";
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // There is no wait before the first piece; the gap only separates later pieces.
        if (i > 0)
            QTest::qWait(gap);
        socket.write(pieces.at(i));
        socket.flush();
    }
    QElapsedTimer sinceLast;
    sinceLast.start();
    QByteArray reply;
    // Long enough for the idle time, after which the server closes at the latest.
    (void)QTest::qWaitFor(
        [&] {
            // Reading inside the wait catches bytes that arrive just before the server closes.
            reply += socket.readAll();
            // The wait ends on the same poll that sees the close, so this records when the close
            // was first seen, counted from the last piece.
            if (socket.state() != QAbstractSocket::ConnectedState)
                *closedAfter = sinceLast.elapsed();
            // The wait ends at the first reply bytes or at the close, whichever a poll sees first.
            return !reply.isEmpty() || *closedAfter >= 0;
        },
        RegistrationServer::idleMilliseconds + 3000);
    return reply;
}

void TestRegistration::clientRegistersWithTheServer()
{
    TfrmRegisteredClientList manager;
    manager.show();
    QCOMPARE(manager.windowTitle(), QStringLiteral("客户端管理器"));
    QCOMPARE(manager.statusText(), QStringLiteral("等待新客户端注册，请稍候 ......"));
    QVERIFY(manager.ServerSocket1->isListening());

    // The caption's surrounding spaces survive into the row, so neither side trims the user name.
    QCOMPARE(registerAs(QStringLiteral(" 小王 ")), QStringLiteral("成功注册，谢谢！"));
    QCOMPARE(rowsOf(manager), QStringList{QStringLiteral(" 小王 |\\\\localhost\\45292.5$")});
    // The question named the server; the share was made under the date serial's name.
    QCOMPARE(
        MessageBox::shown().first().text,
        QStringLiteral("即将将您的商务数据共享给“127.0.0.1”，这样将导致您的商务数据（不包括”"
                       "个人资讯“和”常用资讯“数据）可以被共享的人查看和修改，而且这种共享是"
                       "不可以撤消的，请确认这样的操作。\r\n\r\n要给指定对象共享您的商务数据吗？"));
    // There is exactly one share command. It covers the Database folder under the program folder,
    // grants F to S-1-1-0, and turns guest access off.
    QCOMPARE(m_toolCalls, QStringList{QStringLiteral("net usershare|add|45292.5$|") + m_dir.path() +
                                      QStringLiteral("/Database||S-1-1-0:F|guest_ok=n")});
    // The peer's name by reverse lookup in the status texts.
    QTRY_COMPARE(manager.statusText(),
                 QStringLiteral("客户端”localhost“已经断开与注册服务器的连接！"));
}

void TestRegistration::registeringAgain_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("rows");
    // A repeated caption removes the old row and appends the new one after 老李; a different caption
    // leaves both earlier rows and is appended last.
    QTest::newRow("same caption: old row deleted, new one appended")
        << "小王"
        << QStringList({"老李|\\\\localhost\\45292.5$", "小王|\\\\localhost\\45292.50001$"});
    QTest::newRow("caption in other letter case added")
        << "XiaoWang"
        << QStringList({"小王|\\\\localhost\\45292.5$", "老李|\\\\localhost\\45292.5$",
                        "XiaoWang|\\\\localhost\\45292.50001$"});
}

void TestRegistration::registeringAgain()
{
    QFETCH(QString, second);
    QFETCH(QStringList, rows);
    // Called without a path, the write goes to the program folder's list file, which the manager
    // loads when it is created.
    QVERIFY(WriteRegisteredClients(
        {{"小王", "\\\\localhost\\45292.5$"}, {"老李", "\\\\localhost\\45292.5$"}}));
    TfrmRegisteredClientList manager;
    manager.show();
    QCOMPARE(rowsOf(manager).size(), 2);
    // One second later the serial moves from 45292.5 to 45292.50001, so the new path differs from
    // the stored one.
    Clock::setFixedNow(DateTimeText::parse(QStringLiteral("2024-01-01 12:00:01")));
    QCOMPARE(registerAs(second), QStringLiteral("成功注册，谢谢！"));
    QCOMPARE(rowsOf(manager), rows);
}

void TestRegistration::messagesTheServerDrops_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("refused"); // closed at once, else only at the idle time
    QTest::newRow("no TAB: ignored") << QByteArray("wang \\\\localhost\\1$") << false;
    // A refused message closes the connection at once, while an ignored one is left open until the
    // idle time runs out; a path naming a host other than localhost is refused.
    QTest::newRow("a path naming another host: refused")
        << QByteArray("wang\t\\\\192.0.2.1\\1$") << true;
    QTest::newRow("a path without host: refused") << QByteArray("wang\tC:\\Telmar") << true;
    // A caption of 1100 bytes is over the limit this row names, so the server keeps waiting
    // instead of registering.
    QTest::newRow("over 1 KiB: ignored")
        << QByteArray(QByteArray(1100, 'w') + "\t\\\\localhost\\1$") << false;
    QTest::newRow("line break in the caption: ignored")
        << QByteArray("wang\r\n[Client9]\t\\\\localhost\\1$") << false;
    // The list file keeps captions and paths in GBK: what it cannot carry would
    // come back as "?", a wrong name and a path that reaches no share.
    QTest::newRow("invalid GBK pair in the caption: ignored")
        << QByteArray("wang\x81\x20\t\\\\localhost\\1$") << false;
    QTest::newRow("GBK lead byte cut off at the end: ignored")
        << QByteArray("wang\t\\\\localhost\\1$\xB0") << false;
    // After a byte order mark the bytes are taken as UTF-8, but a character that the GBK list file
    // cannot hold still makes the message ignored.
    QTest::newRow("emoji after a UTF-8 byte order mark: ignored")
        << QByteArray("\xEF\xBB\xBFwang\xF0\x9F\x98\x80\t\\\\localhost\\1$") << false;
    QTest::newRow("emoji in the path: ignored")
        << QByteArray("\xEF\xBB\xBFwang\t\\\\localhost\\\xF0\x9F\x98\x80$") << false;
    QTest::newRow("invalid UTF-8 after a byte order mark: ignored")
        << QByteArray("\xEF\xBB\xBFwang\xC3\t\\\\localhost\\1$") << false;
}

void TestRegistration::messagesTheServerDrops()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, refused);
    // A 1000 ms idle time keeps each row near one second, and the 30 s overall limit is far enough
    // away not to end the connection first.
    const ServerTimings timings(100, 1000, 30000);
    TfrmRegisteredClientList manager;
    manager.show();
    qint64 closedAfter = -1;
    // No row gets reply bytes, only a close.
    QCOMPARE(sendRaw({message}, &closedAfter), QByteArray());
    QVERIFY(closedAfter >= 0);
    // Timers may fire a little early; the refused ones go well before.
    const int idle = RegistrationServer::idleMilliseconds;
    // With a 1000 ms idle time, a refused message must close before 500 ms and an ignored one no
    // earlier than 900 ms.
    if (refused)
        QVERIFY2(closedAfter < idle / 2, qPrintable(QString::number(closedAfter)));
    else
        QVERIFY2(closedAfter >= idle * 9 / 10, qPrintable(QString::number(closedAfter)));
    QVERIFY(rowsOf(manager).isEmpty());
}

void TestRegistration::splitMessageIsJoined()
{
    TfrmRegisteredClientList manager;
    manager.show();
    qint64 closedAfter = -1;
    // The pieces are 3 bytes, 5 bytes and the rest, 20 ms apart, so the server has to join them
    // before it can parse the message.
    QCOMPARE(sendRaw({Message.left(3), Message.mid(3, 5), Message.mid(8)}, &closedAfter),
             GbkText::encode(QStringLiteral("成功注册，谢谢！")));
    QCOMPARE(rowsOf(manager), QStringList{QStringLiteral("小王|\\\\localhost\\45292.5$")});
}

// Each piece starts the idle time anew: a slow sender is no silent one.
void TestRegistration::piecesJustUnderTheIdleTimeApartAreJoined()
{
    // With a 1000 ms idle time and pieces 800 ms apart, the two gaps add up to 1600 ms. The
    // message can only be joined if each piece restarts the idle timer.
    const ServerTimings timings(900, 1000, 30000);
    TfrmRegisteredClientList manager;
    manager.show();
    qint64 closedAfter = -1;
    QCOMPARE(sendRaw({Message.left(3), Message.mid(3, 5), Message.mid(8)}, &closedAfter, 800),
             GbkText::encode(QStringLiteral("成功注册，谢谢！")));
    QCOMPARE(rowsOf(manager), QStringList{QStringLiteral("小王|\\\\localhost\\45292.5$")});
}

// Silent connections are closed after a while, and no more than the limit are
// held: the one past it is closed at once, without a reply, while the server
// goes on answering the others.
void TestRegistration::idleAndSurplusConnectionsAreClosed()
{
    // The product's pause is kept, but the idle time is 3000 ms, long enough to register over one
    // held connection before the silent ones are closed.
    const ServerTimings timings(RegistrationServer::pauseMilliseconds, 3000, 30000);
    TfrmRegisteredClientList manager;
    manager.show();
    std::vector<std::unique_ptr<QTcpSocket>> held;
    // Using <= opens MaxConnections + 1 sockets, and the last one is the surplus.
    for (int i = 0; i <= RegistrationServer::MaxConnections; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, RegistrationPort());
        // The TCP connect succeeds even for the surplus socket; the server closes it only after it
        // is accepted.
        QVERIFY(held.back()->waitForConnected(5000));
    }
    const auto connected = [&held] {
        return std::count_if(held.begin(), held.end(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    };
    QTcpSocket *surplus = held.back().get();
    QTRY_VERIFY(surplus->state() == QAbstractSocket::UnconnectedState);
    // The surplus socket is closed without any reply bytes.
    QCOMPARE(surplus->readAll(), QByteArray());
    QCOMPARE(connected(), RegistrationServer::MaxConnections);

    QTcpSocket *client = held.front().get();
    // The first held socket has been silent until now, and sending on it still registers.
    client->write(Message);
    QByteArray reply;
    // Because += sits inside the retried expression, bytes collect across retries until the whole
    // reply has arrived.
    QTRY_COMPARE(reply += client->readAll(), GbkText::encode(QStringLiteral("成功注册，谢谢！")));
    QCOMPARE(rowsOf(manager), QStringList{QStringLiteral("小王|\\\\localhost\\45292.5$")});

    // The silent ones go after the idle time, and room is made for new peers.
    QTRY_COMPARE_WITH_TIMEOUT(connected(), 0, RegistrationServer::idleMilliseconds + 5000);
    qint64 closedAfter = -1;
    // Once every held socket is gone, a new connection gets a normal reply.
    QCOMPARE(sendRaw({RegistrationMessage(QStringLiteral("老李"),
                                          QStringLiteral("\\\\localhost\\45292.5$"))},
                     &closedAfter),
             GbkText::encode(QStringLiteral("成功注册，谢谢！")));
}

// Peers that send a byte now and then, each before the idle time runs out, hold
// every slot only until their overall limit; then a real peer registers.
void TestRegistration::tricklingPeersGoAtTheOverallLimit()
{
    // The idle time is 1000 ms and the overall limit 3000 ms. A byte every 300 ms keeps each
    // socket active within the idle time, so only the overall limit can end these connections.
    const ServerTimings timings(100, 1000, 3000);
    TfrmRegisteredClientList manager;
    manager.show();
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < RegistrationServer::MaxConnections; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        slow.back()->connectToHost(QHostAddress::LocalHost, RegistrationPort());
        QVERIFY(slow.back()->waitForConnected(5000));
    }
    QTimer trickle;
    // Only sockets that are still connected are written to.
    connect(&trickle, &QTimer::timeout, this, [&slow] {
        for (const auto &socket : slow) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write("x");
        }
    });
    trickle.start(300);
    const auto connected = [&slow] {
        return std::count_if(slow.begin(), slow.end(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    };
    // Past the idle time they are all still there, and a real peer is turned away.
    QTest::qWait(RegistrationServer::idleMilliseconds * 3 / 2);
    QCOMPARE(connected(), RegistrationServer::MaxConnections);
    qint64 closedAfter = -1;
    // With every slot taken, the real peer is closed without a reply.
    QCOMPARE(sendRaw({Message}, &closedAfter), QByteArray());
    QVERIFY(closedAfter >= 0);
    QVERIFY(rowsOf(manager).isEmpty());

    // Within the overall limit plus a margin, every trickling peer must be gone; after that, a
    // registration goes through.
    QTRY_COMPARE_WITH_TIMEOUT(connected(), 0, RegistrationServer::overallMilliseconds + 3000);
    QCOMPARE(sendRaw({Message}, &closedAfter), GbkText::encode(QStringLiteral("成功注册，谢谢！")));
    QCOMPARE(rowsOf(manager), QStringList{QStringLiteral("小王|\\\\localhost\\45292.5$")});
}

void TestRegistration::failedConnectionShowsTheConnectError()
{
    // Nothing listens on the port.
    TfrmRegisterInServer client;
    client.show();
    client.edtComputer->setText(QStringLiteral("127.0.0.1"));
    client.edtUserName->setText(QStringLiteral("小王"));
    // No manager exists in this test, so the connect fails.
    QTest::mouseClick(client.btnRegister, Qt::LeftButton);
    QTRY_COMPARE(MessageBox::shown().last().text,
                 QStringLiteral("连接服务器时遇到错误，请检查注册服务器的状态后重试....."));
    // After the error the window stays open, and btnClose and btnPreview can be used again.
    QVERIFY(client.isVisible());
    QVERIFY(client.btnClose->isEnabled() && client.btnPreview->isEnabled());
}

void TestRegistration::failedShareDoesNotStopTheRegistration()
{
    // The share tool fails, but the registration still has to complete.
    m_shareResult = Result::failure(QStringLiteral("net usershare add: usershares are disabled"));
    TfrmRegisteredClientList manager;
    manager.show();
    QCOMPARE(registerAs(QStringLiteral("小王")), QStringLiteral("成功注册，谢谢！"));
    // Box 0 is the share question and box 1 the share failure, with the tool's message appended;
    // the success reply comes after it.
    QCOMPARE(MessageBox::shown().at(1).text,
             QStringLiteral("共享商务数据文件夹失败，服务器将无法打开您的商务数据："
                            "net usershare add: usershares are disabled"));
    QCOMPARE(rowsOf(manager).size(), 1);
    // The own data stays in WAL: nothing was shared.
    QVERIFY(SharedDatabases::ownSharedFolder().isEmpty());

    // Empty fields are refused before anything is shared.
    TfrmRegisterInServer client;
    client.show();
    // A computer name of spaces only is treated as empty, so the fields are trimmed before the
    // check.
    client.edtComputer->setText(QStringLiteral("  "));
    client.edtUserName->setText(QStringLiteral("小王"));
    m_toolCalls.clear();
    QTest::mouseClick(client.btnRegister, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().last().text,
             QStringLiteral("需要指定注册用户名称和注册服务器，而你还没有设置注册用户名称或者没有"
                            "选择注册服务器，请重试....."));
    // No tool was called, because the field check runs before any sharing.
    QVERIFY(m_toolCalls.isEmpty());
}

// `net` takes a second: the window keeps working meanwhile, its buttons out of
// reach, and closing it stops the share; nothing is sent to the server, then or later.
void TestRegistration::closingWhileSharingSendsNothing()
{
    // With the runner cleared, the net command is started as a real program, and FakePrograms
    // supplies one that sleeps for a second.
    setToolRunner({});
    FakePrograms programs;
    programs.add(QStringLiteral("net"), "exec /bin/sleep 1");
    TfrmRegisteredClientList manager;
    manager.show();
    TfrmRegisterInServer client;
    client.show();
    client.edtComputer->setText(QStringLiteral("127.0.0.1"));
    client.edtUserName->setText(QStringLiteral("小王"));
    bool firedWhileSharing = false;
    // The timer fires 300 ms in, during the share, which shows the event loop is turning while
    // Register stays disabled.
    QTimer::singleShot(300, &client, [&] { firedWhileSharing = !client.btnRegister->isEnabled(); });
    QTest::mouseClick(client.btnRegister, Qt::LeftButton);
    QVERIFY(!client.btnRegister->isEnabled());
    QVERIFY(!client.btnClose->isEnabled());
    QTRY_VERIFY(firedWhileSharing);
    // Closing during the share enables Register again at once.
    client.reject();
    QVERIFY(client.btnRegister->isEnabled());
    // The wait runs past the sleep, the server's pause and a margin, so any late send would have
    // reached the manager by then.
    QTest::qWait(1000 + RegistrationServer::pauseMilliseconds + 1000);
    QVERIFY(rowsOf(manager).isEmpty());
    // The client socket never connected, or was closed again.
    QCOMPARE(client.ClientSocket1->state(), QAbstractSocket::UnconnectedState);
}

void TestRegistration::deleteAsksAndOnlyNoKeeps_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("No keeps") << int(QMessageBox::No) << 3;
    QTest::newRow("Yes deletes") << int(QMessageBox::Yes) << 1;
    // Any answer other than No deletes both selected rows, Cancel included.
    QTest::newRow("Cancel deletes") << int(QMessageBox::Cancel) << 1;
}

void TestRegistration::deleteAsksAndOnlyNoKeeps()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    QVERIFY(WriteRegisteredClients({{"a", "\\\\a\\1$"}, {"b", "\\\\b\\1$"}, {"c", "\\\\c\\1$"}}));
    TfrmRegisteredClientList manager;
    manager.show();
    // Rows 0 and 2 are selected, which is why the question names 2 clients.
    manager.lvwClientList->topLevelItem(0)->setSelected(true);
    manager.lvwClientList->topLevelItem(2)->setSelected(true);
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    // BitBtn2 asks the question and then deletes according to the answer.
    QTest::mouseClick(manager.BitBtn2, Qt::LeftButton);
    QCOMPARE(
        MessageBox::shown().last().text,
        QStringLiteral("即将删除选择的 “2”共享客户端，这样将导致您无法查看共享客户端的商务数据，"
                       "请确认这样的操作。\r\n\r\n要删除选择的共享商务数据客户端吗？"));
    QCOMPARE(manager.lvwClientList->topLevelItemCount(), left);
}

void TestRegistration::closingWritesTheListAndStopsListening()
{
    // Client b has an empty path, so the manager drops it when reading.
    QVERIFY(WriteRegisteredClients({{"a", "\\\\a\\1$"}, {"b", ""}}));
    TfrmRegisteredClientList manager;
    manager.show();
    QCOMPARE(rowsOf(manager), QStringList{"a|\\\\a\\1$"});
    // BitBtn3 accepts the dialog, which writes the shown rows back to the file and stops the
    // listener.
    QTest::mouseClick(manager.BitBtn3, Qt::LeftButton);
    QCOMPARE(manager.result(), int(QDialog::Accepted));
    QVERIFY(!manager.ServerSocket1->isListening());
    QFile file(m_dir.filePath(QStringLiteral("RegisterClientInfo.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The client without path has gone from the file.
    QCOMPARE(
        file.readAll(),
        QByteArray(
            "[ClientList]\r\nCount=1\r\n\r\n[Client0]\r\nCaption=a\r\nPath=\\\\a\\1$\r\n\r\n"));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, RegistrationPort());
    // No connection within 3 s shows that the port is no longer listening.
    QVERIFY(!socket.waitForConnected(3000));
}

void TestRegistration::dataSourcesOfTheCombo()
{
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    // With no list file the combo is cleared down to the own-data item, whose data is null, and 0
    // clients are returned.
    QCOMPARE(LoadClientDataSources(&combo), 0);
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.itemText(0), QStringLiteral("我自己的商务数据"));
    QVERIFY(combo.itemData(0).isNull());

    QVERIFY(WriteRegisteredClients({{"小王", "\\\\wang\\45292.5$"}, {"a=b", "\\\\li\\1$"}}));
    // Each client adds an item after the own-data item, with its caption in the label and its path
    // as the item data.
    QCOMPARE(LoadClientDataSources(&combo), 2);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemText(1), QStringLiteral("“小王”的商务数据"));
    QCOMPARE(combo.itemData(1).toString(), QStringLiteral("\\\\wang\\45292.5$"));
    QCOMPARE(combo.itemText(2), QStringLiteral("“a=b”的商务数据"));
}

void TestRegistration::networkBrowserPicksAServer()
{
    // The output puts the group name at the start of a line and indents each machine with a tab,
    // padded with spaces, so the browser must trim the names.
    setToolRunner([](const QString &, const QStringList &, QString *output) {
        *output = QStringLiteral("WORKGROUP\n\t\\\\VM             \t\tvm server\n"
                                 "\t\\\\XIAOWANG-PC    \t\t\n");
        return Result::success();
    });
    TfrmRegisterInServer client;
    client.show();
    // The click below opens the browser as a modal window, so these checks are queued to run
    // inside that window's event loop.
    QTimer::singleShot(0, &client, [&] {
        auto *browser = client.findChild<TfrmNethoodListView *>();
        QVERIFY(browser);
        QCOMPARE(browser->windowTitle(), QStringLiteral("网上邻居"));
        QTreeWidgetItem *root = browser->root();
        QCOMPARE(root->text(0), QStringLiteral("网上邻居"));
        // The list arrives in the background.
        QTRY_COMPARE(root->childCount(), 1);
        QVERIFY(root->isExpanded());
        QVERIFY(!browser->pbrSearching->isVisible());
        QCOMPARE(root->child(0)->text(0), QStringLiteral("WORKGROUP"));
        QCOMPARE(root->child(0)->childCount(), 2);
        // Selecting the second machine and pressing OK puts its bare name, without backslashes or
        // padding, into the computer field.
        root->child(0)->child(1)->setSelected(true);
        QTest::mouseClick(browser->findChild<QPushButton *>(QStringLiteral("btnOK")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(client.btnPreview, Qt::LeftButton);
    QCOMPARE(client.edtComputer->text(), QStringLiteral("XIAOWANG-PC"));
}

void TestRegistration::stalledBrowseCanBeCancelled()
{
    // smbtree waits on a network that never answers: the browser shows that it is
    // searching, the event loop keeps turning, and 取消 ends the search.
    setToolRunner({});
    FakePrograms programs;
    // The fake smbtree writes its pid next to itself and then replaces itself with a long sleep
    // through exec, so the recorded pid is the sleeping process.
    programs.add(QStringLiteral("smbtree"), "echo $$ > \"$(dirname \"$0\")/pid\"; "
                                            "exec /bin/sleep 600");
    TfrmRegisterInServer client;
    client.show();
    client.edtComputer->setText(QStringLiteral("server"));
    const QString pidPath = programs.folder() + QStringLiteral("/pid");
    bool searching = false;
    bool ticked = false;
    QTimer::singleShot(300, &client, [&] {
        auto *browser = client.findChild<TfrmNethoodListView *>();
        QVERIFY(browser);
        // A non-empty pid file shows the tool had started before Cancel was pressed.
        QTRY_VERIFY(QFileInfo(pidPath).size() > 0); // smbtree is under way
        ticked = true;
        searching = browser->pbrSearching->isVisible() &&
                    browser->lblStatus->text() == QStringLiteral("正在搜索网上邻居，请稍候......");
        QTest::mouseClick(browser->findChild<QPushButton *>(QStringLiteral("btnCancel")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(client.btnPreview, Qt::LeftButton);
    QVERIFY(ticked);
    QVERIFY(searching);
    // Cancel leaves the computer field as it was.
    QCOMPARE(client.edtComputer->text(), QStringLiteral("server"));
    QFile pidFile(pidPath);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pidFile.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    // kill with signal 0 only checks whether the process exists, and it fails once Cancel has
    // ended it.
    QTRY_VERIFY(::kill(pid, 0) != 0);
}

void TestRegistration::failedBrowseSaysSo()
{
    setToolRunner([](const QString &, const QStringList &, QString *) {
        return Result::failure(QStringLiteral("Unable to connect"));
    });
    // The browser starts its search on its own, with no client window around it, and the runner's
    // failure text ends up in the status label.
    TfrmNethoodListView browser;
    browser.show();
    QTRY_VERIFY(!browser.pbrSearching->isVisible());
    QCOMPARE(browser.lblStatus->text(),
             QStringLiteral("无法读取网上邻居的计算机列表：Unable to connect"));
    QCOMPARE(browser.root()->childCount(), 0);
}

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
