// 1,000 mails through the e-mail sender (window, worker, placeholder filling,
// every progress step on the window's thread, one recorded activity per mail)
// to the local aiosmtpd server, next to the same mails sent by SmtpClient in a
// plain loop (bench_smtp compares that loop with bare libcurl); each round runs
// both. Prints the min and median of the rounds, their ratio and the resident
// memory along the last batch.
// Run on demand: bench_emailsender [--rounds=N] [mails]

#include "comm/MailMessage.h"
#include "comm/RasSendEmail.h"
#include "comm/SmtpClient.h"

#include "data/ResourceData.h"
#include "platform/SecretStore.h"

#include "BenchSupport.h"

#include "support/SmtpTestServer.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

// The placeholder paragraph is repeated 20 times. The sender window gets it unfilled, while the
// plain loop gets a copy with the name already put in.
const QString Body =
    QStringLiteral("<%客户名称%>：\n您好！附件是贵公司索取的报价单，请查收。\n").repeated(20);

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const BenchArguments arguments(argc, argv);
    const int mails = arguments.number(0, 1000);
    const int rounds = arguments.rounds(3);

    TestInstallation installation;
    if (!openInstallation(installation))
        return 1;
    // The module is put in the global pointer before DataModuleCreate. The pointer is cleared
    // after the rounds, before the module goes out of scope at the end of main.
    TDataModuleResourceData module;
    DataModuleResourceData = &module;
    module.DataModuleCreate();

    SmtpTestServer::Options options;
    options.store = false;
    SmtpTestServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorText()));
        return 1;
    }
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("报价单.pdf"));
    QFile file(attachment);
    // A 16 KiB file of 'x' is the attachment of every mail on both paths. A negative write result
    // counts as failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(16 * 1024, 'x')) < 0)
        return 1;
    file.close();

    QSqlQuery query(module.ADOConnection_Main.database());
    // With no WHERE, this points every EmailAddress row at the local server. The password is
    // stored through SecretStore::encrypt, while the plain loop's account below takes it as plain
    // text.
    query.prepare(QStringLiteral("UPDATE EmailAddress SET SMTPServerName=?, SMTPServerUser=?, "
                                 "SMTPServerPassword=?, UserName=?, Port=?, UserEmail=?"));
    for (const QVariant &value :
         {QVariant(QStringLiteral("127.0.0.1")), QVariant(QStringLiteral("telmar")),
          QVariant(SecretStore::encrypt(QStringLiteral("secret"))),
          QVariant(QStringLiteral("泰码科技销售部")), QVariant(server.port()),
          QVariant(QStringLiteral("sales@telmar.test"))})
        query.addBindValue(value);
    // Customer 1 is named 甲公司, the same name the plain loop writes into its pre-filled body; each
    // window job names customer ID 1.
    if (!query.exec() ||
        !query.exec(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')")))
        return 1;

    // The plain loop: the same mails, already filled, through the client alone.
    const SmtpAccount account{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("telmar"),
                              QStringLiteral("secret")};
    QString filledBody = Body;
    filledBody.replace(QStringLiteral("<%客户名称%>"), QStringLiteral("甲公司"));
    QList<double> clientTimes, senderTimes, ratios;
    int clientFailed = 0;
    int senderFailed = 0;
    long before = 0;
    long atTenth = 0;
    long after = 0;
    // Each round times the client loop first and then the window on the same batch size.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < mails; ++i) {
            MailMessage message;
            message.senderName = QStringLiteral("泰码科技销售部");
            message.senderAddress = QStringLiteral("sales@telmar.test");
            message.recipient = QStringLiteral("customer@example.test");
            message.subject = QStringLiteral("甲公司：报价单");
            message.body = filledBody;
            message.attachments = {attachment};
            // A new client is made for every mail, matching the "one connection each" in the
            // printout.
            SmtpClient client(account);
            client.setProgressHandler([](const SmtpProgress &) {});
            clientFailed += client.send(message) ? 0 : 1;
        }
        clientTimes << timer.nsecsElapsed() / 1e6;

        auto *window = new TfrmRasSendEmail;
        for (int i = 0; i < mails; ++i) {
            TEmailItem item;
            item.ID = 1;
            item.Kind = rcCustomer;
            item.Address = QStringLiteral("customer@example.test");
            item.Subject = QStringLiteral("<%客户名称%>：报价单");
            item.Body = Body;
            item.Attachments = {attachment};
            window->JobList << item;
        }
        before = residentKiB();
        atTenth = 0;
        // The timer restarts after JobList is filled, so only showing the window and sending are
        // timed.
        timer.restart();
        window->show();
        // The batch counts as done once the cancel button's text changes to 关闭(&C).
        // WaitForMoreEvents blocks until events arrive, so the loop does not spin.
        while (window->btnCancel->text() != QStringLiteral("关闭(&C)")) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // Memory is sampled once per round, the first time the status row at mails / 10 has
            // text in column 1 (row 100 for 1,000 mails). atTenth is reset at the start of each
            // round, so the printed value comes from the last round.
            if (!atTenth && window->lvwStatus->topLevelItem(mails / 10)->text(1).size() > 0)
                atTenth = residentKiB();
        }
        senderTimes << timer.nsecsElapsed() / 1e6;
        // Each ratio pairs a round's window time with the loop time of that same round.
        ratios << senderTimes.last() / clientTimes.last();
        after = residentKiB();
        // Failures are counted from each job's Sent flag after the batch.
        for (int row = 0; row < mails; ++row)
            senderFailed += window->JobList[row].Sent ? 0 : 1;
        delete window;
    }
    DataModuleResourceData = nullptr;

    std::printf("%d mails (16 KiB attachment), one connection each, AUTH LOGIN, %d rounds\n", mails,
                rounds);
    std::printf("SmtpClient loop: min %6.0f / median %6.0f ms  (%d failed)\n", minimum(clientTimes),
                median(clientTimes), clientFailed);
    std::printf("sender window:   min %6.0f / median %6.0f ms  (%d failed)\n", minimum(senderTimes),
                median(senderTimes), senderFailed);
    std::printf("ratio sender/loop: min %.2f / median %.2f\n", minimum(ratios), median(ratios));
    std::printf("resident memory: %ld KiB before the batch, %ld KiB after %d mails, %ld KiB "
                "at its end\n",
                before, atTenth, mails / 10, after);
    // The exit status is non-zero if any mail failed on either path.
    return clientFailed + senderFailed == 0 ? 0 : 1;
}
