// 1,000 mails, each written and sent on a connection of its own with AUTH LOGIN
// to the local aiosmtpd server: by the e-mail sender's worker (its events on the
// main thread, as with the window), and by the writer and client alone, next to a
// bare libcurl loop sending the bytes of one such mail 1,000 times the same way.
// Prints the times, their ratios to the bare loop, and the resident memory along
// our runs (it should stay flat).
// Run on demand: bench_smtp [mails]

#include "BenchSupport.h"

#include "comm/MailMessage.h"
#include "comm/RasSendEmailThread.h"
#include "comm/SmtpClient.h"
#include "platform/CallAndWait.h"

#include "support/SmtpTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <cstdio>
#include <cstring>

namespace {

// The source for libcurl's read callback: the borrowed bytes of one mail and how many of them have
// gone so far. The bytes must outlive the transfer.
struct Upload
{
    const QByteArray *bytes;
    qsizetype sent = 0;
};

// Copies at most size * count bytes from the part not yet sent. It returns 0 once sent reaches the
// end, which libcurl takes as the end of the upload. Example: for 20,000 bytes and a 16,384-byte
// buffer the calls return 16,384, then 3,616, then 0.
size_t readUpload(char *buffer, size_t size, size_t count, void *context)
{
    auto *upload = static_cast<Upload *>(context);
    const qsizetype length = qMin(qsizetype(size * count), upload->bytes->size() - upload->sent);
    memcpy(buffer, upload->bytes->constData() + upload->sent, size_t(length));
    upload->sent += length;
    return size_t(length);
}

// Runs one whole SMTP transaction on a fresh easy handle and returns true only for CURLE_OK.
// FORBID_REUSE closes the connection after the transfer, so each mail gets a connection of its
// own.
bool bareSend(const QByteArray &url, const QByteArray &bytes)
{
    CURL *curl = curl_easy_init();
    Upload upload{&bytes};
    curl_slist *recipients = curl_slist_append(nullptr, "<customer@example.test>");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // TLS is used when the server offers it; otherwise the mail goes in plain text.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, "telmar");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "secret");
    curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, "<sales@telmar.test>");
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // The size is given up front, so libcurl knows when the upload is complete.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    const CURLcode code = curl_easy_perform(curl);
    // The recipient list must stay alive until curl_easy_perform returns, so it is freed only
    // here.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

// Builds mail number `number`. The number goes into the subject, so every mail differs. The body
// is one greeting repeated 20 times, and the single attachment is the given path.
MailMessage benchMessage(const QString &attachment, int number)
{
    MailMessage message;
    message.senderName = QStringLiteral("泰码科技销售部");
    message.senderAddress = QStringLiteral("sales@telmar.test");
    message.recipient = QStringLiteral("customer@example.test");
    message.subject = QStringLiteral("关于二〇二七年度合作的报价单 %1").arg(number);
    message.body =
        QStringLiteral("张先生：\n您好！附件是贵公司索取的报价单，请查收。\n").repeated(20);
    message.attachments = {attachment};
    return message;
}

// The results of one worker run. residentAtTenth stays 0 when mails is below 10, because mails /
// 10 is then 0 and the counter it is compared with starts at 1.
struct Run
{
    qint64 ms = 0;
    int failed = 0;
    int windowCalls = 0; // blocking calls of the worker on the main thread
    long residentBefore = 0;
    long residentAtTenth = 0;
    long residentAfter = 0;
};

// Runs the e-mail worker with `window` on this thread and counts each callback as one window call.
// OnNextJob hands out mails until `mails` of them are gone, and app.exec() turns the events until
// the worker thread finishes.
Run throughWorker(QCoreApplication &app, const SmtpAccount &account, const QString &attachment,
                  int mails)
{
    Run run;
    QObject window; // the window's thread is this one, as in the program
    TRasSendEmailThread worker(&window);
    int handedOut = 0;
    worker.OnNextJob = [&](TEmailJob &job) {
        ++run.windowCalls;
        // The call that finds every mail handed out also counts as a window call.
        if (handedOut == mails)
            return false;
        const MailMessage message = benchMessage(attachment, handedOut++);
        job =
            TEmailJob{account.host,       message.senderAddress, account.login, account.password,
                      message.recipient,  message.subject,       message.body,  message.attachments,
                      message.senderName, account.port};
        return true;
    };
    worker.OnProgress = [&](int, const QString &) { ++run.windowCalls; };
    int done = 0;
    worker.OnResult = [&](bool failed, const QString &) {
        ++run.windowCalls;
        run.failed += failed ? 1 : 0;
        // Memory is sampled at the tenth of the results: after the 100th when mails is 1000.
        if (++done == mails / 10)
            run.residentAtTenth = residentKiB();
    };
    // finished is emitted on the worker's thread, and the connection to app runs quit on this
    // thread, which ends app.exec().
    QObject::connect(&worker, &QThread::finished, &app, &QCoreApplication::quit);
    run.residentBefore = residentKiB();
    QElapsedTimer timer;
    timer.start();
    worker.start();
    app.exec();
    run.ms = timer.elapsed();
    run.residentAfter = residentKiB();
    return run;
}

// The same number of empty blocking calls from a thread to the main thread alone.
qint64 emptyWindowCalls(QCoreApplication &app, int calls)
{
    // Times the same number of empty CallAndWait round trips from another thread. This gives what
    // the window calls alone cost, to set beside the worker's time.
    QObject window;
    QThread *thread = QThread::create([&window, calls] {
        for (int i = 0; i < calls; ++i)
            CallAndWait(&window, [] {});
    });
    QObject::connect(thread, &QThread::finished, &app, &QCoreApplication::quit);
    QElapsedTimer timer;
    timer.start();
    thread->start();
    app.exec();
    const qint64 ms = timer.elapsed();
    // The thread has finished by the time exec returns, so it can be deleted here.
    delete thread;
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The number of mails: 1000 unless one is given on the command line.
    const int mails = BenchArguments(argc, argv).number(0, 1000);

    SmtpTestServer::Options options;
    options.store = false;
    SmtpTestServer server(options);
    // When the test server cannot start, its error is printed and the run exits with 1.
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorText()));
        return 1;
    }
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("报价单.pdf"));
    QFile file(attachment);
    // The attachment is 16 KiB of 'x'. The run exits with 1 if it cannot be written.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(16 * 1024, 'x')) < 0)
        return 1;
    file.close();

    const SmtpAccount account{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("telmar"),
                              QStringLiteral("secret")};
    QByteArray sample;
    // The bytes of mail 0, written once. The bare loop sends these same bytes every time.
    if (!writeMailMessage(benchMessage(attachment, 0), sample))
        return 1;
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(server.port());

    // Warm both paths (and the server) up.
    for (int i = 0; i < 10; ++i) {
        bareSend(url, sample);
        // Warming up only: the timed sends below count their failures.
        (void)SmtpClient(account).send(benchMessage(attachment, i));
    }

    // The bare loop is timed on its own, before any of our runs.
    QElapsedTimer timer;
    timer.start();
    int bareFailed = 0;
    for (int i = 0; i < mails; ++i)
        bareFailed += bareSend(url, sample) ? 0 : 1;
    const qint64 bareMs = timer.elapsed();

    const long before = residentKiB();
    long atTenth = 0;
    int ourFailed = 0;
    timer.restart();
    for (int i = 0; i < mails; ++i) {
        SmtpClient client(account);
        // An empty progress handler is set, so the timing includes whatever the client does to
        // report progress.
        client.setProgressHandler([](const SmtpProgress &) {});
        ourFailed += client.send(benchMessage(attachment, i)) ? 0 : 1;
        // Example: with 1000 mails, memory is sampled after the 100th.
        if (i + 1 == mails / 10)
            atTenth = residentKiB();
    }
    const qint64 ourMs = timer.elapsed();
    const long after = residentKiB();

    // Ten mails through the worker first; this result is thrown away.
    throughWorker(app, account, attachment, 10); // warm up
    const Run worker = throughWorker(app, account, attachment, mails);

    std::printf("%d mails of %lld bytes (16 KiB attachment), one connection each, AUTH LOGIN\n",
                mails, static_cast<long long>(sample.size()));
    std::printf("bare libcurl loop (same bytes):  %6lld ms  (%d failed)\n",
                static_cast<long long>(bareMs), bareFailed);
    std::printf("writer and client alone:         %6lld ms  (%d failed)\n",
                static_cast<long long>(ourMs), ourFailed);
    std::printf("the sender's worker (events on the main thread): %6lld ms  (%d failed, "
                "%.1f blocking calls on the main thread per mail)\n",
                static_cast<long long>(worker.ms), worker.failed,
                double(worker.windowCalls) / double(qMax(1, mails)));
    const auto ratio = [bareMs](qint64 ms) {
        // Gives 0 rather than dividing by zero when the bare loop took no measurable time.
        return bareMs > 0 ? double(ms) / double(bareMs) : 0.0;
    };
    std::printf("those %d blocking calls alone, empty:           %6lld ms\n", worker.windowCalls,
                static_cast<long long>(emptyWindowCalls(app, worker.windowCalls)));
    std::printf("ratio to the bare loop: writer and client %.2f, sender's worker %.2f\n",
                ratio(ourMs), ratio(worker.ms));
    std::printf("resident memory, writer and client: %ld KiB before, %ld KiB after %d mails, "
                "%ld KiB at the end\n",
                before, atTenth, mails / 10, after);
    std::printf("resident memory, sender's worker:   %ld KiB before, %ld KiB after %d mails, "
                "%ld KiB at the end; peak of the process %ld KiB\n",
                worker.residentBefore, worker.residentAtTenth, mails / 10, worker.residentAfter,
                peakKiB());
    // Exits with 0 only when none of the three timed runs had a failure; warm-up sends are not
    // counted.
    return bareFailed + ourFailed + worker.failed == 0 ? 0 : 1;
}
