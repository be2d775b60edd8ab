/*
 * Works on the worker side of the fax batch. For each job it converts the attachments to fax
 * files, makes a cover page from the filled cover text, stamps every page with the header line in
 * the work folder, then dials with efax. Conversions run on the window's thread through OnConvert
 * while this thread waits for their callback. efax runs as a child process polled every 50 ms so
 * that a stop can end it. Work files carry the job index in their name, so different jobs never
 * overwrite each other's files.
 */
#include "comm/RasSendFaxThread.h"

#include "comm/FaxDocument.h"
#include "comm/FaxPages.h"

#include "platform/GbkText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>

#include <memory>
#include <optional>

QString FillCoverTags(const QString &text, const QString &sender, const QString &recipient,
                      const QDateTime &now)
{
    QString filled = text;
    // For example, "From $F to $R" with sender A and recipient B gives "From A to B".
    filled.replace(QLatin1String("$D"), now.date().toString(QStringLiteral("yyyy-MM-dd")));
    filled.replace(QLatin1String("$T"), now.time().toString(QStringLiteral("HH:mm:ss")));
    filled.replace(QLatin1String("$F"), sender);
    filled.replace(QLatin1String("$R"), recipient);
    return filled;
}

TRasSendFaxThread::TRasSendFaxThread(QObject *window, const FaxModemSettings &settings,
                                     const QString &device, const QString &workFolder,
                                     QObject *parent)
    : SenderWorker(window, {}, parent)
    , m_settings(settings)
    , m_device(device)
    , m_workFolder(workFolder)
{
    // The default pause waits in slices and ends early on a stop; the window may replace it.
    RetryWait = [this](int seconds) { waitSeconds(seconds); };
}

TRasSendFaxThread::~TRasSendFaxThread()
{
    stop();
}

void TRasSendFaxThread::cancel()
{
    // The flag makes stopping() report a cancel in call, runEfax and waitSeconds, alongside the
    // interruption request.
    m_cancelled = true;
    requestStop();
}

bool TRasSendFaxThread::stopping() const
{
    return m_cancelled || isInterruptionRequested();
}

bool TRasSendFaxThread::canRun() const
{
    return OnNextJob && OnConvert && OnResult;
}

bool TRasSendFaxThread::takeNextJob()
{
    TFaxJob job;
    if (!OnNextJob(job))
        return false;
    m_job = job;
    return true;
}

QString TRasSendFaxThread::workFile(const QString &name) const
{
    // For example, job 3 and "cover.tif" give "3-cover.tif" in the work folder.
    return QDir(m_workFolder).filePath(QStringLiteral("%1-%2").arg(m_job.index).arg(name));
}

SendOutcome TRasSendFaxThread::sendJob()
{
    QStringList faxFiles;
    if (SendOutcome converted = convertAttachments(&faxFiles); !converted.sent)
        return converted;
    QString coverPage;
    if (SendOutcome cover = makeCoverPage(&coverPage); !cover.sent)
        return cover;

    QStringList stamped;
    QStringList sources = faxFiles;
    if (!coverPage.isEmpty())
        sources.prepend(coverPage);
    // The cover comes first, then the attachments in order. Each is stamped into its own
    // pageN.tif, so every file carries the header, and the first failure ends the job.
    for (int i = 0; i < sources.size(); ++i) {
        const QString target = workFile(QStringLiteral("page%1.tif").arg(i));
        const Result result = StampFaxHeader(sources[i], target, m_job.headerLine);
        if (!result)
            return {false, result.error()};
        stamped << target;
    }

    // One call per file; the cover page goes with the first.
    QList<QStringList> calls;
    // With a cover and files A and B, the calls are [cover, A] and [B]. With a cover alone the
    // only call is [cover]. Without a cover they are [A] and [B].
    for (int i = coverPage.isEmpty() ? 0 : 1; i < stamped.size(); ++i)
        calls << QStringList{stamped[i]};
    if (!coverPage.isEmpty()) {
        if (calls.isEmpty())
            calls << QStringList();
        calls.first().prepend(stamped.first());
    }
    for (int i = 0; i < calls.size(); ++i) {
        // Progress counts the calls done: with 2 calls it reports 0, then 50.
        progress(100 * i / calls.size(), QString());
        if (!call(calls[i]))
            return {false, FaxSenderTexts::Failed};
    }
    return {true, {}};
}

SendOutcome TRasSendFaxThread::convertAttachments(QStringList *faxFiles)
{
    for (int i = 0; i < m_job.attachments.size(); ++i) {
        const QString &source = m_job.attachments[i];
        const FaxDocumentKind kind = faxDocumentKindOf(source);
        // Files already in fax format go as they are. Other files are checked by
        // faxDocumentRefusal and converted to fileN.tif, where N is the attachment's index.
        if (kind == FaxDocumentKind::FaxFile) {
            *faxFiles << source;
            continue;
        }
        if (const QString refusal = faxDocumentRefusal(kind, source); !refusal.isEmpty())
            return {false, refusal};
        const QString target = workFile(QStringLiteral("file%1.tif").arg(i));
        if (SendOutcome converted = convert(source, target); !converted.sent)
            return converted;
        *faxFiles << target;
    }
    return {true, {}};
}

SendOutcome TRasSendFaxThread::convert(const QString &source, const QString &target)
{
    struct Outcome
    {
        QSemaphore done;
        bool ok = false;
        QString error;
    };
    // Shared with the callback, which may come after a stop has left this wait.
    auto outcome = std::make_shared<Outcome>();
    const bool started = callWindow([this, source, target, outcome] {
        OnConvert(source, target, [outcome](bool ok, const QString &error) {
            outcome->ok = ok;
            outcome->error = error;
            outcome->done.release();
        });
    });
    if (!started)
        return {false, FaxSenderTexts::Failed};
    // The wait polls in 50 ms slices. A stop returns failure even though the conversion may still
    // be running on the window's side.
    while (!outcome->done.tryAcquire(1, 50)) {
        if (isInterruptionRequested())
            return {false, FaxSenderTexts::Failed};
    }
    if (!outcome->ok)
        return {false, outcome->error.isEmpty() ? FaxSenderTexts::Failed : outcome->error};
    return {true, {}};
}

SendOutcome TRasSendFaxThread::makeCoverPage(QString *coverPage)
{
    const bool withoutAttachments = m_job.attachments.isEmpty();
    // The cover page is skipped only when its text is blank and there are attachments. A job
    // without attachments always gets a cover page, even a blank one.
    if (m_job.coverText.trimmed().isEmpty() && !withoutAttachments)
        return {true, {}};
    const QString text = workFile(QStringLiteral("cover.txt"));
    // The cover text is written as GBK, then converted like any other document.
    if (!GbkText::writeFile(text, m_job.coverText))
        return {false, FaxSenderTexts::Failed};
    *coverPage = workFile(QStringLiteral("cover.tif"));
    return convert(text, *coverPage);
}

bool TRasSendFaxThread::call(const QStringList &files)
{
    // At least one attempt is made even when dialAttempts is 0 or negative.
    const int attempts = qMax(1, m_settings.dialAttempts);
    for (int attempt = 1; attempt <= attempts && !stopping(); ++attempt) {
        // The pause comes only between attempts. Stopping is checked again after it, so a cancel
        // during the pause dials no more.
        if (attempt > 1)
            RetryWait(m_settings.retryWait);
        if (stopping())
            break;
        const int code = runEfax(files);
        if (code == EfaxExit::Sent)
            return true;
        // Only a busy line is retried. Any other code, including -1 from a failed start or an
        // abnormal exit, ends the call at once.
        if (code != EfaxExit::Busy)
            return false;
    }
    return false;
}

int TRasSendFaxThread::runEfax(const QStringList &files)
{
    QProcess efax;
    // efax's stderr is appended to the log and its stdout to the trace; without a trace file,
    // stdout is discarded.
    if (!LogFile.isEmpty())
        efax.setStandardErrorFile(LogFile, QIODevice::Append);
    if (!TraceFile.isEmpty())
        efax.setStandardOutputFile(TraceFile, QIODevice::Append);
    else
        efax.setStandardOutputFile(QProcess::nullDevice());
    efax.start(Program, EfaxArguments(m_settings, m_device, m_job.number, files));
    if (!efax.waitForStarted())
        return -1;
    std::optional<QDeadlineTimer> killDeadline;
    // Each 50 ms wait lets a stop be seen. The first stop sends terminate and starts a 15 s
    // deadline; once that expires, kill is sent on every turn until efax exits.
    while (!efax.waitForFinished(50)) {
        if (efax.state() == QProcess::NotRunning)
            break;
        if (stopping() && !killDeadline) {
            // efax hangs up and exits with 5.
            efax.terminate();
            killDeadline = QDeadlineTimer(15000);
        } else if (killDeadline && killDeadline->hasExpired()) {
            efax.kill();
        }
    }
    // A killed or crashed efax counts as -1 rather than its exit code.
    if (efax.exitStatus() != QProcess::NormalExit)
        return -1;
    return efax.exitCode();
}

void TRasSendFaxThread::waitSeconds(int seconds)
{
    // Negative seconds wait nothing. Each sleep lasts between 1 and 50 ms, so a stop ends the wait
    // within about 50 ms; 3 seconds take about 60 slices.
    const QDeadlineTimer deadline(qMax(0, seconds) * 1000);
    while (!deadline.hasExpired() && !stopping())
        msleep(qMin<qint64>(50, qMax<qint64>(1, deadline.remainingTime())));
}
