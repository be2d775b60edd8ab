// The e-mail sender in a real window, for a look by hand (under Xvfb or on a
// desktop); built with the tests, not run by them.
//
//   sender_demo [--server host --port n --login name --password text] [--screenshot file.png]
//               [--centre n] [address...]
//
// It runs on a fresh copy of the installation with three customers. Without
// --server it starts the local test server (tests/comm/smtp_test_server.py),
// which refuses "bad@example.test". The default jobs go to a@example.test,
// bad@example.test and c@example.test, subject "<%客户名称%>：报价单". When the
// batch has ended it prints the recorded activities; with --screenshot it also
// saves the window's picture and quits. With --centre the communication centre
// shows first with n contacts and sends to them by its own command, so that the
// sender window opens over it.

#include "comm/CommunicationTools.h"
#include "comm/RasSendEmail.h"

#include "data/ResourceData.h"
#include "platform/SecretStore.h"

#include "support/SmtpTestServer.h"
#include "support/TestInstallation.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

void exec(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(DataModuleResourceData->ADOConnection_Main.database());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        QTextStream(stderr) << sql << ": failed\n";
}

void printRecorded()
{
    QTextStream out(stdout);
    QSqlQuery query(DataModuleResourceData->ADOConnection_Main.database());
    query.exec(
        QStringLiteral("SELECT ID, Customer, Method, Subject, FinishedResult FROM Action_1"));
    out << "Recorded activities:\n";
    while (query.next()) {
        out << "  " << query.value(0).toString() << " customer " << query.value(1).toString()
            << " method " << query.value(2).toString() << " " << query.value(3).toString() << " "
            << query.value(4).toString() << "\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("SMTP host"),
                                    QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("SMTP port"),
                                  QStringLiteral("n"), QStringLiteral("25"));
    const QCommandLineOption login(QStringLiteral("login"), QStringLiteral("login"),
                                   QStringLiteral("name"), QStringLiteral("telmar"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("password"),
                                      QStringLiteral("text"), QStringLiteral("secret"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("save the window and quit"),
                                        QStringLiteral("file"));
    const QCommandLineOption centre(
        QStringLiteral("centre"),
        QStringLiteral("send to n contacts from the communication centre"), QStringLiteral("n"));
    parser.addOptions({server, port, login, password, screenshot, centre});
    parser.addPositionalArgument(QStringLiteral("address"), QStringLiteral("recipients"));
    parser.process(app);

    TestInstallation installation;
    if (!installation.isValid() || !installation.openDataModule())
        return 1;
    TDataModuleResourceData module;
    DataModuleResourceData = &module;
    module.DataModuleCreate();

    std::unique_ptr<SmtpTestServer> testServer;
    QString host = parser.value(server);
    int serverPort = parser.value(port).toInt();
    if (host.isEmpty()) {
        SmtpTestServer::Options options;
        options.refusedRecipients = {QStringLiteral("bad@example.test")};
        testServer = std::make_unique<SmtpTestServer>(options);
        if (!testServer->start()) {
            QTextStream(stderr) << testServer->errorText() << "\n";
            return 1;
        }
        host = QStringLiteral("127.0.0.1");
        serverPort = testServer->port();
    }
    exec(QStringLiteral("UPDATE EmailAddress SET SMTPServerName=?, SMTPServerUser=?, "
                        "SMTPServerPassword=?, UserName=?, Port=?, UserEmail=? WHERE ID=1"),
         {host, parser.value(login), SecretStore::encrypt(parser.value(password)),
          QStringLiteral("王经理"), serverPort, QStringLiteral("sales@telmar.test")});
    exec(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司'), "
                        "(3, '丙公司')"));

    QPointer<TfrmRasSendEmail> window;
    std::unique_ptr<TfrmCommunicationTools> tools;
    if (parser.isSet(centre)) {
        QStringList ids;
        for (int i = 1; i <= parser.value(centre).toInt(); ++i) {
            exec(
                QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer, Email) VALUES(?, ?, ?, ?)"),
                {i, QStringLiteral("联系人%1").arg(i), i % 3 + 1,
                 QStringLiteral("c%1@example.test").arg(i)});
            ids << QString::number(i);
        }
        tools = std::make_unique<TfrmCommunicationTools>();
        tools->PendingCorrManIDs = ids;
        tools->SetChannelPage(0);
        tools->findChild<QLineEdit *>(QStringLiteral("edtEmailSubject"))
            ->setText(QStringLiteral("<%联系人姓名%>：报价单"));
        tools->retEmailContent->setPlainText(QStringLiteral("<%联系人姓名%>：\n您好！"));
        tools->show();
        // The centre's own command opens the sender window over it.
        QTimer::singleShot(1000, tools.get(), [&] {
            tools->findChild<QAction *>(QStringLiteral("acnSendEmail"))->trigger();
            window = frmRasSendEmail.get();
        });
    } else {
        QStringList addresses = parser.positionalArguments();
        if (addresses.isEmpty())
            addresses = {QStringLiteral("a@example.test"), QStringLiteral("bad@example.test"),
                         QStringLiteral("c@example.test")};
        window = new TfrmRasSendEmail;
        frmRasSendEmail = window;
        for (int i = 0; i < addresses.size(); ++i) {
            TEmailItem item;
            item.ID = i % 3 + 1;
            item.Kind = rcCustomer;
            item.Address = addresses[i];
            item.Subject = QStringLiteral("<%客户名称%>：报价单");
            item.Body = QStringLiteral("<%客户名称%>：\r\n您好！");
            window->JobList << item;
        }
        window->show();
    }

    // The batch has ended when the cancel button has become the close button.
    QTimer poll;
    const QString shotFile = parser.value(screenshot);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!window || window->btnCancel->text() != QStringLiteral("关闭(&C)"))
            return;
        poll.stop();
        QTextStream out(stdout);
        out << "Jobs:\n";
        for (const TEmailItem &job : std::as_const(window->JobList))
            out << "  " << job.Address << (job.Sent ? " sent " : " failed ") << job.Result << "\n";
        printRecorded();
        if (!shotFile.isEmpty()) {
            window->grab().save(shotFile);
            window->close();
        }
    });
    poll.start(200);
    // Closing the sender window ends the demo.
    QTimer gone;
    QObject::connect(&gone, &QTimer::timeout, &app, [&] {
        if (!window)
            app.quit();
    });
    QTimer::singleShot(3000, &gone, [&] { gone.start(200); });
    const int result = app.exec();
    DataModuleResourceData = nullptr;
    return result;
}
