#pragma once

#include "platform/Result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QProcess;
class QTemporaryDir;
class QThread;

// Turns one document into one fax file in three stages: to PDF (text laid out by
// us, office files through LibreOffice; PDF and PostScript skip it), to fax pages
// (Ghostscript's tiffg3 device) and the page decoration. The outside programs run
// as child processes and the page work on a thread of its own, so the caller's
// thread never waits; finished() reports the outcome once per start(), from the
// event loop (never inside start()), and its receiver may free the conversion.
//
// The target belongs in a private folder of the batch: the conversion keeps its
// intermediate files in a folder beside the target, removed when it ends, and
// LibreOffice's profile beside the target too, so a batch starts LibreOffice on a
// profile of its own and leaves nothing in the user's folders.
class FaxConversion : public QObject
{
    Q_OBJECT
public:
    enum Stage { ToPdf, ToFaxPages, DecoratePages };
    Q_ENUM(Stage)

    explicit FaxConversion(QObject *parent = nullptr);
    ~FaxConversion() override;

    void start(const QString &source, const QString &target);
    // Stops the program or page work under way; finished() follows with a failure.
    void cancel();
    bool isRunning() const { return m_running; }
    // The outside program running now, 0 when none.
    qint64 processId() const;

    static QString libreOfficeMissingText();

signals:
    void stageStarted(FaxConversion::Stage stage, const QString &from, const QString &to);
    // ok, or the reason for the user.
    void finished(bool ok, const QString &error);

private:
    using Step = std::function<void()>;

    void convertToPdf(bool office);
    void renderFaxPages(const QString &pdf);
    void decoratePages(const QString &pages);
    void runProgram(const QString &program, const QStringList &arguments, const Step &done);
    void runPageWork(const std::function<Result()> &work, const Step &done);
    void stopProgram(int signal);
    void finish(const Result &result);
    QString workFile(const QString &name) const;

    QString m_source;
    QString m_target;
    std::unique_ptr<QTemporaryDir> m_work;
    QProcess *m_process = nullptr;
    QThread *m_thread = nullptr;
    Result m_pageWorkResult = Result::success();
    std::atomic_bool m_stop = false;
    bool m_running = false;
};
