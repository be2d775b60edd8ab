#pragma once

#include "comm/FaxSettings.h"
#include "comm/SenderWorker.h"

#include "data/SharedTypes.h"

#include <QDateTime>

#include <atomic>

// What the window hands out for one fax job: the number as dialled and the texts
// already filled for the recipient.
struct TFaxJob
{
    int index = 0;      // the job's place in the batch, for its file names
    QString number;     // dial prefix and fax number
    QString coverText;  // the cover, filled; empty when none goes
    QString headerLine; // stamped atop every page
    QStringList attachments;
};

// Replaces the cover's tags: $D the date, $T the time, $F the sender, $R the recipient.
QString FillCoverTags(const QString &text, const QString &sender, const QString &recipient,
                      const QDateTime &now);

// The fax sender's worker. Each job's documents become fax files in the batch's
// folder (a fax file passes as it is), the cover becomes a page of its own, every
// page gets the header line; then each file is one efax call to the job's number,
// the cover going with the first. A busy line is dialled again, up to the dial
// attempts, the retry wait apart.
class TRasSendFaxThread : public SenderWorker
{
    Q_OBJECT
public:
    TRasSendFaxThread(QObject *window, const FaxModemSettings &settings, const QString &device,
                      const QString &workFolder, QObject *parent = nullptr);
    ~TRasSendFaxThread() override;

    // Run on the window's thread. OnNextJob fills the next job; false when none is left.
    std::function<bool(TFaxJob &job)> OnNextJob;
    // Starts converting a document into a fax file; done(ok, error) follows on the
    // window's thread.
    std::function<void(const QString &source, const QString &target,
                       std::function<void(bool ok, const QString &error)> done)>
        OnConvert;

    // The pause between two dials of a busy number, in seconds; ends early on a stop.
    std::function<void(int seconds)> RetryWait;
    QString Program = QStringLiteral("efax");
    QString LogFile;   // efax's messages, appended
    QString TraceFile; // the modem dialogue, appended

    // The window's cancel: the call under way is stopped and its job not reported as
    // sent. Any thread.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

protected:
    bool takeNextJob() override;
    SendOutcome sendJob() override;
    bool canRun() const override;

private:
    bool stopping() const;
    SendOutcome convertAttachments(QStringList *faxFiles);
    SendOutcome convert(const QString &source, const QString &target);
    SendOutcome makeCoverPage(QString *coverPage);
    // One efax call, redialled while busy; true when the fax went.
    bool call(const QStringList &files);
    int runEfax(const QStringList &files);
    void waitSeconds(int seconds);
    QString workFile(const QString &name) const;

    FaxModemSettings m_settings;
    QString m_device;
    QString m_workFolder;
    TFaxJob m_job;
    std::atomic<bool> m_cancelled{false};
};

namespace FaxSenderTexts {
inline const QString Failed = QStringLiteral("未知错误");
inline const QString Sent = QStringLiteral("成功发送传真");
} // namespace FaxSenderTexts
