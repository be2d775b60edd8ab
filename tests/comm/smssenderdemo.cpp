// The short-message sender in a real window, for a look by hand (under Xvfb or
// on a desktop); built with the tests, not run by them.
//
//   sms_sender_demo [--isp n] [--screenshot file.png] [mobile...]
//
// It runs on a fresh copy of the installation with three customers and the
// local test gateway (tests/comm/sms_gateway_server.py) as every service's host;
// the account's service is --isp (0 新浪, 1 搜狐, 2 163, 3 263; default 0). The
// default jobs go to 13900000001, 13900000002 (whose text the gateway refuses)
// and 13900000003. When the batch has ended it prints the requests the gateway
// received and the recorded activities; with --screenshot it also saves the
// window's picture and quits.

#include "GatewayServer.h"

#include "comm/RasSendShortMessage.h"
#include "data/ResourceData.h"
#include "platform/GbkText.h"
#include "platform/IniFile.h"
#include "platform/InstallSettings.h"
#include "platform/SecretStore.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>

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

void printOutcome(const GatewayServer &gateway)
{
    QTextStream out(stdout);
    out << "Gateway requests (their GBK bytes as text, password hidden):\n";
    for (const GatewayServer::Request &request : gateway.requests()) {
        QByteArray target = request.target;
        target.replace("secret", "******");
        out << "  " << GbkText::decode(target) << "\n";
    }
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
    const QCommandLineOption isp(QStringLiteral("isp"), QStringLiteral("the account's service"),
                                 QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("save the window and quit"),
                                        QStringLiteral("file"));
    parser.addOptions({isp, screenshot});
    parser.addPositionalArgument(QStringLiteral("mobile"), QStringLiteral("recipients"));
    parser.process(app);

    TestInstallation installation;
    if (!installation.isValid() || !installation.openDataModule())
        return 1;
    TDataModuleResourceData module;
    DataModuleResourceData = &module;
    module.DataModuleCreate();

    GatewayServer gateway;
    if (!gateway.start()) {
        QTextStream(stderr) << gateway.error() << "\n";
        return 1;
    }
    IniFile ini;
    ini.load(InstallSettings::filePath());
    for (const char *key : {"SinaHost", "SohuHost", "NeteaseLoginHost", "NeteaseSmsHost"})
        ini.setValue(QStringLiteral("ShortMessage"), QLatin1String(key), gateway.host());
    ini.save(InstallSettings::filePath());

    exec(QStringLiteral("UPDATE ShortMessageSettings SET ISP=?, Login=?, Password_1=?, "
                        "\"Default\"=1 WHERE ID=1"),
         {parser.value(isp).toInt(), QStringLiteral("13800000000"),
          SecretStore::encrypt(QStringLiteral("secret"))});
    exec(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司'), "
                        "(3, '丙公司')"));

    QStringList mobiles = parser.positionalArguments();
    if (mobiles.isEmpty())
        mobiles = {QStringLiteral("13900000001"), QStringLiteral("13900000002"),
                   QStringLiteral("13900000003")};
    auto *window = new TfrmRasSendShortMessage;
    frmRasSendShortMessage = window;
    for (int i = 0; i < mobiles.size(); ++i) {
        TShortMessageItem item;
        item.ID = i % 3 + 1;
        item.Kind = rcCustomer;
        item.Mobile = mobiles[i];
        item.Content = i == 1 ? QStringLiteral("FAIL <%客户名称%>：明天上午十点开会")
                              : QStringLiteral("<%客户名称%>：明天上午十点开会");
        item.Signature = QStringLiteral("王经理");
        window->JobList << item;
    }
    window->show();

    // The batch has ended when the cancel button has become the close button.
    QTimer poll;
    const QString shotFile = parser.value(screenshot);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!window || window->isWorkerRunning() ||
            window->btnCancel->text() != QStringLiteral("关闭(&C)"))
            return;
        poll.stop();
        printOutcome(gateway);
        if (!shotFile.isEmpty()) {
            window->grab().save(shotFile);
            window->close();
        }
    });
    poll.start(200);
    QObject::connect(window, &QObject::destroyed, &app, [&] {
        window = nullptr;
        app.quit();
    });
    const int result = app.exec();
    DataModuleResourceData = nullptr;
    return result;
}
