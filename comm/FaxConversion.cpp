/*
 * Drives one document through up to three stages, each started only when the previous one has
 * succeeded: LibreOffice or our own text layout makes a PDF, Ghostscript renders fax pages, and a
 * thread decorates them into the target. Outside programs run as QProcess children in a process
 * group of their own, and the page work runs on a QThread. The only link from a stage to the next
 * is a completion callback that runs on this object's thread. Every path ends in finish(), which
 * deletes the work folder and emits finished() later from the event loop. m_stop is checked at
 * each stage boundary and after every program or thread ends, so a cancel always ends as a
 * cancelled failure.
 */
#include "comm/FaxConversion.h"

#include "comm/FaxDocument.h"
#include "comm/FaxPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <unistd.h>

namespace {

// Grace period between SIGTERM and SIGKILL, and how long the destructor waits for a killed program
// to exit.
constexpr int KillDelayMs = 3000;

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString cancelledText()
{
    return QStringLiteral("转换已取消。");
}

QString noPagesText()
{
    return QStringLiteral("文档没有可传真的页面。");
}

QString ghostscriptMissingText()
{
    return QStringLiteral(
        "无法找到并运行 Ghostscript，可能因为您还没有安装 Ghostscript，无法转换传真文件！");
}

// Ghostscript reads '%' in an output file name as a page-number format.
QString ghostscriptOutputFile(const QString &path)
{
    // For example "/tmp/a%b.tif" becomes "/tmp/a%%b.tif", which Ghostscript writes as a literal
    // '%'.
    return QString(path).replace(QLatin1Char('%'), QLatin1String("%%"));
}

} // namespace

FaxConversion::FaxConversion(QObject *parent)
    : QObject(parent)
{}

FaxConversion::~FaxConversion()
{
    if (m_process) {
        // Disconnecting first keeps the finished handlers from running into a half-destroyed
        // object; the kill reaches the whole process group.
        m_process->disconnect(this);
        stopProgram(SIGKILL);
        m_process->waitForFinished(KillDelayMs);
    }
    if (m_thread) {
        m_thread->disconnect(this);
        // wait() blocks until the worker returns, because its lambda writes m_pageWorkResult
        // through this. Only the decoration work is handed the stop flag, so a text layout runs to
        // its end.
        m_stop = true;
        m_thread->wait();
        delete m_thread;
    }
}

QString FaxConversion::libreOfficeMissingText()
{
    return QStringLiteral("无法找到并打开 LibreOffice，可能因为您还没有安装 LibreOffice，"
                          "清首先安装，否则无法执行下面的功能！");
}

qint64 FaxConversion::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void FaxConversion::start(const QString &source, const QString &target)
{
    // A second start while one is running is ignored and produces no finished() of its own.
    if (m_running)
        return;
    m_running = true;
    m_stop = false;
    m_source = QFileInfo(source).absoluteFilePath();
    m_target = QFileInfo(target).absoluteFilePath();

    const FaxDocumentKind kind = faxDocumentKindOf(m_source);
    const QString refusal = faxDocumentRefusal(kind, m_source);
    if (!refusal.isEmpty())
        return finish(Result::failure(refusal));
    if (kind == FaxDocumentKind::FaxFile) {
        // QFile::copy does not overwrite, so an older target is removed first.
        QFile::remove(m_target);
        return finish(
            QFile::copy(m_source, m_target)
                ? Result::success()
                : Result::failure(
                      QStringLiteral("无法写入传真文件“%1”。").arg(nativePath(m_target))));
    }
    // QTemporaryDir replaces XXXXXX with random characters and removes the folder when m_work is
    // reset in finish().
    m_work = std::make_unique<QTemporaryDir>(QFileInfo(m_target).absolutePath() +
                                             QStringLiteral("/~work-XXXXXX"));
    if (!m_work->isValid())
        return finish(Result::failure(QStringLiteral("无法在“%1”中建立临时文件夹。")
                                          .arg(nativePath(QFileInfo(m_target).absolutePath()))));

    // The first stage runs from the event loop, after start() has returned to its caller.
    switch (kind) {
    case FaxDocumentKind::Pdf:
    case FaxDocumentKind::PostScript:
        return QTimer::singleShot(0, this, [this] { renderFaxPages(m_source); });
    case FaxDocumentKind::Text:
        return QTimer::singleShot(0, this, [this] { convertToPdf(false); });
    default:
        // Every kind that is not refused, fax, PDF, PostScript or text goes through LibreOffice.
        return QTimer::singleShot(0, this, [this] { convertToPdf(true); });
    }
}

void FaxConversion::cancel()
{
    if (!m_running)
        return;
    m_stop = true;
    if (m_process) {
        stopProgram(SIGTERM);
        // A program that ignores the request is ended.
        QTimer::singleShot(KillDelayMs, m_process, [this] { stopProgram(SIGKILL); });
    }
}

QString FaxConversion::workFile(const QString &name) const
{
    return m_work->filePath(name);
}

void FaxConversion::convertToPdf(bool office)
{
    // Each stage checks m_stop on entry, so a cancel that lands between stages ends the run
    // without starting the next one.
    if (m_stop)
        return finish(Result::failure(cancelledText()));
    const QString pdf = workFile(QStringLiteral("document.pdf"));
    emit stageStarted(ToPdf, m_source, pdf);
    if (!office) {
        const QString source = m_source;
        // The worker captures copies of the paths rather than reading members.
        return runPageWork([source, pdf] { return WriteTextAsPdf(source, pdf); },
                           [this, pdf] { renderFaxPages(pdf); });
    }

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return finish(Result::failure(libreOfficeMissingText()));
    // LibreOffice names its output after its input and leaves a lock file beside
    // it, so it works on a copy in the private folder.
    const QString suffix = QFileInfo(m_source).suffix();
    const QString copy = workFile(QStringLiteral("document") +
                                  (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix));
    if (!QFile::copy(m_source, copy))
        return finish(Result::failure(faxDocumentRefusal(FaxDocumentKind::Unreadable, m_source)));
    const QString profile =
        QFileInfo(m_target).absolutePath() + QStringLiteral("/~libreoffice-profile");
    const QStringList arguments = {
        QStringLiteral("-env:UserInstallation=") +
            QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
        QStringLiteral("--headless"),
        QStringLiteral("--convert-to"),
        QStringLiteral("pdf"),
        QStringLiteral("--outdir"),
        m_work->path(),
        copy,
    };
    runProgram(soffice, arguments, [this, pdf] {
        // An exit code of 0 is not enough: size() is 0 for a missing file, so a missing or empty
        // document.pdf fails here.
        if (QFileInfo(pdf).size() <= 0)
            return finish(Result::failure(QStringLiteral("LibreOffice 无法把“%1”转换为 PDF 文件。")
                                              .arg(nativePath(m_source))));
        renderFaxPages(pdf);
    });
}

void FaxConversion::renderFaxPages(const QString &pdf)
{
    if (m_stop)
        return finish(Result::failure(cancelledText()));
    const QString pages = workFile(QStringLiteral("pages.tif"));
    emit stageStarted(ToFaxPages, pdf, pages);
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return finish(Result::failure(ghostscriptMissingText()));
    const QStringList arguments = {
        QStringLiteral("-q"),
        QStringLiteral("-dSAFER"),
        QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"),
        QStringLiteral("-sDEVICE=tiffg3"),
        QStringLiteral("-r204x196"),
        QStringLiteral("-sPAPERSIZE=a4"),
        QStringLiteral("-dFIXEDMEDIA"),
        QStringLiteral("-dPDFFitPage"),
        QStringLiteral("-sOutputFile=") + ghostscriptOutputFile(pages),
        pdf,
    };
    runProgram(gs, arguments, [this, pdf, pages] {
        if (!QFileInfo::exists(pages)) {
            return finish(Result::failure(QStringLiteral("Ghostscript 无法把“%1”转换为传真页面。")
                                              .arg(nativePath(m_source))));
        }
        // Output that has no pages is refused before decoration starts.
        if (FaxPages::pageCount(pages) <= 0)
            return finish(Result::failure(noPagesText()));
        decoratePages(pages);
    });
}

void FaxConversion::decoratePages(const QString &pages)
{
    if (m_stop)
        return finish(Result::failure(cancelledText()));
    emit stageStarted(DecoratePages, pages, m_target);
    const QString target = m_target;
    // The worker gets a pointer to the atomic flag, so that cancel() can reach transformPages
    // while it runs.
    const std::atomic_bool *stop = &m_stop;
    runPageWork(
        [pages, target, stop] {
            return FaxPages::transformPages(pages, target, FaxPages::decoratePage, stop);
        },
        [this] { finish(Result::success()); });
}

void FaxConversion::runProgram(const QString &program, const QStringList &arguments,
                               const Step &done)
{
    // cancel(), stopProgram() and processId() all act through m_process; it is cleared when the
    // program ends or fails to start.
    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so that stopping reaches the helpers a launcher starts.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_process, &QProcess::finished, this,
            [this, done](int exitCode, QProcess::ExitStatus status) {
                m_process->deleteLater();
                m_process = nullptr;
                // A cancelled run is reported as cancelled even when the program exited normally.
                if (m_stop)
                    return finish(Result::failure(cancelledText()));
                if (status != QProcess::NormalExit || exitCode != 0) {
                    return finish(
                        Result::failure(QStringLiteral("无法把“%1”转换为传真文件（转换程序出错）。")
                                            .arg(nativePath(m_source))));
                }
                done();
            });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Qt follows crashes and other errors with finished(), which handles them; a failed start
        // never emits finished(), so it ends the run here.
        if (error != QProcess::FailedToStart)
            return;
        m_process->deleteLater();
        m_process = nullptr;
        finish(Result::failure(QStringLiteral("无法启动转换程序，传真文件无法生成。")));
    });
    m_process->start();
}

void FaxConversion::runPageWork(const std::function<Result()> &work, const Step &done)
{
    // The worker stores its result in a member; the finished handler reads it on this object's
    // thread once the worker has ended.
    m_thread = QThread::create([this, work] { m_pageWorkResult = work(); });
    connect(m_thread, &QThread::finished, this, [this, done] {
        m_thread->deleteLater();
        m_thread = nullptr;
        if (m_stop)
            return finish(Result::failure(cancelledText()));
        // A failed Result converts to false and is passed on unchanged as the outcome.
        if (!m_pageWorkResult)
            return finish(m_pageWorkResult);
        done();
    });
    m_thread->start();
}

void FaxConversion::stopProgram(int signal)
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    const auto pid = pid_t(m_process->processId());
    // kill(0, signal) would hit our own process group, so pid must be positive.
    if (pid > 0)
        ::kill(-pid, signal);
}

void FaxConversion::finish(const Result &result)
{
    // m_running is cleared at once, so a receiver of finished() may start again or free the
    // object.
    m_work.reset();
    m_running = false;
    // From the event loop, with no process or thread of ours on the stack, so
    // that the receiver may free the conversion.
    const QString error = result.ok() ? QString() : result.error();
    QTimer::singleShot(0, this, [this, ok = result.ok(), error] { emit finished(ok, error); });
}
