/*
 * Runs the fax batch window. On first show it settles the modem device and a private work folder.
 * It then builds a TRasSendFaxThread, which fetches jobs through ConfigureFax and converts
 * documents through a TfrmTransferFileFormat window on this thread. ConfigureFax writes each
 * filled cover back to the item's cover file, so the shared cover text is read once beforehand.
 * Closing cancels the worker and this window's conversion window. Each fax sent is recorded with
 * its unfilled cover text as the body.
 */
#include "comm/RasSendFax.h"

#include "comm/FaxDevice.h"
#include "comm/RasSendFaxThread.h"
#include "comm/SentAction.h"
#include "comm/TemplateCommon.h"
#include "comm/TransferFileFormat.h"

#include "common/MessageBox.h"
#include "platform/Clock.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include <QInputDialog>
#include <QPointer>
#include <QTemporaryDir>

namespace {

const QString Caption = QStringLiteral("发送传真 ......");

} // namespace

QString AskFaxDevice(QWidget *parent)
{
    bool ok = false;
    const QString device = QInputDialog::getItem(parent, Caption, QStringLiteral("传真设备："),
                                                 FaxDevice::serialDevices(), 0, true, &ok);
    // A cancelled dialog gives an empty device, the same as an empty entry. The list is editable,
    // so a device that is not listed can be typed.
    return ok ? device.trimmed() : QString();
}

TfrmRasSendFax::TfrmRasSendFax(QWidget *parent)
    : SenderWindow(QStringLiteral("frmRasSendFax"), Caption, false, parent)
    , Settings(ReadFaxModemSettings(mainConnection()))
{}

TfrmRasSendFax::~TfrmRasSendFax()
{
    // The worker's events use the job list and the folder: it ends before they go.
    stopWorker();
}

QString TfrmRasSendFax::workFolder() const
{
    return m_workFolder ? m_workFolder->path() : QString();
}

int TfrmRasSendFax::jobCount() const
{
    return int(JobList.size());
}

QString TfrmRasSendFax::taskText(int job) const
{
    return QStringLiteral("发送传真给 ") + JobList[job].FaxNumber + QStringLiteral("（发送者：") +
           JobList[job].SenderSignature + QStringLiteral("）");
}

QString TfrmRasSendFax::promptText(int job) const
{
    return QStringLiteral("正在发送第 ") + QString::number(job + 1) + QLatin1Char('/') +
           QString::number(JobList.size()) + QStringLiteral(" 份传真给 ") +
           JobList[job].RecipientName + QStringLiteral("，请稍候 ......");
}

void TfrmRasSendFax::showEvent(QShowEvent *event)
{
    // showEvent can come more than once, so the device and the folder are settled only on the
    // first.
    if (!m_checked) {
        m_checked = true;
        // The device comes from the opener's value, else the stored setting, else the user's
        // choice, which is then stored for next time.
        if (Device.isEmpty())
            Device = FaxDevice::stored();
        if (Device.isEmpty()) {
            Device = AskFaxDevice(this);
            if (!Device.isEmpty())
                FaxDevice::store(Device);
        }
        // The folder is made even without a device, and both are checked together. On failure the
        // window closes and returns before the base showEvent is reached.
        m_workFolder = std::make_unique<QTemporaryDir>();
        if (!FaxDevice::canOpen(Device) || !m_workFolder->isValid()) {
            ShowInfo(QStringLiteral("无法链接发送设备"));
            close();
            return;
        }
        // Read once, before the batch writes each recipient's cover into the file.
        for (const TFaxItem &item : std::as_const(JobList)) {
            // Only the first item that relies on the cover file is read. Items with their own
            // CoverText never use m_batchCoverText.
            if (item.CoverText.isEmpty() && !item.CoverFile.isEmpty()) {
                GbkText::readOwnFile(item.CoverFile, &m_batchCoverText);
                break;
            }
        }
    }
    SenderWindow::showEvent(event);
}

void TfrmRasSendFax::closeEvent(QCloseEvent *event)
{
    // Cancel stops the call under way; the window goes when efax has ended.
    if (m_worker)
        m_worker->cancel();
    // Only a conversion window owned by this window is closed; the global may point at another
    // one.
    if (frmTransferFileFormat && frmTransferFileFormat->parent() == this)
        frmTransferFileFormat->close();
    SenderWindow::closeEvent(event);
}

QString TfrmRasSendFax::coverTextOf(const TFaxItem &item) const
{
    // The item's own cover text wins. An empty one falls back to the file text read at first show,
    // which may itself be empty.
    return item.CoverText.isEmpty() ? m_batchCoverText : item.CoverText;
}

std::unique_ptr<SenderThread> TfrmRasSendFax::createWorker()
{
    // workFolder gives an empty path when the folder was never made.
    auto worker = std::make_unique<TRasSendFaxThread>(this, Settings, Device, workFolder());
    m_worker = worker.get();
    worker->LogFile = ProgramFolder::file(QStringLiteral("SendFax.log"));
    worker->TraceFile = ProgramFolder::file(QStringLiteral("SendFax.trc"));
    // A RetryWait set by the opener replaces the worker's default, which sleeps in slices and ends
    // early on a stop.
    if (RetryWait)
        worker->RetryWait = RetryWait;
    wireWorker(
        *worker, JobList, [this](int index, TFaxJob &job) { ConfigureFax(index, job); },
        [this] { RecordSentAction(); });
    worker->OnConvert = [this](const QString &source, const QString &target,
                               std::function<void(bool, const QString &)> done) {
        // The worker's done callback is handed on and is called when the conversion window emits
        // converted.
        ConvertFaxAttachment(source, target, std::move(done));
    };
    return worker;
}

void TfrmRasSendFax::ConfigureFax(int index, TFaxJob &job)
{
    const TFaxItem &item = JobList[index];
    const QDateTime now = Clock::now();
    // now is taken once per job, so $D and $T match between the cover and the header.
    const auto fill = [&](const QString &text) {
        return FillCoverTags(FillTemplate(item.Kind, item.ID, text), item.SenderSignature,
                             item.RecipientName, now);
    };
    job.index = index;
    // For example, prefix "0" and number "12345678" dial "012345678".
    job.number = Settings.dialPrefix + item.FaxNumber;
    job.coverText = fill(coverTextOf(item));
    const QString title = fill(item.HeaderTitle);
    const QString line = fill(item.HeaderLine);
    // Title "A" and line "B" give "A B"; an empty title gives the line alone. The result is cut to
    // 255 characters.
    job.headerLine = (title.isEmpty() ? line : title + QLatin1Char(' ') + line).left(255);
    job.attachments = item.Attachments;
    // The filled cover is written back for whoever looks at the file.
    if (!item.CoverFile.isEmpty())
        GbkText::writeFile(item.CoverFile, job.coverText);
}

void TfrmRasSendFax::ConvertFaxAttachment(const QString &source, const QString &target,
                                          std::function<void(bool, const QString &)> done)
{
    // Each conversion gets a new window. The global points at it so closeEvent can close it.
    auto *window = new TfrmTransferFileFormat(this);
    frmTransferFileFormat = window;
    window->setSource(source);
    window->setTarget(target);
    connect(window, &TfrmTransferFileFormat::converted, this,
            [window, done](bool ok, const QString &error) {
                // The global is cleared only while it still points at this window, since a later
                // conversion may have replaced it.
                if (frmTransferFileFormat == window)
                    frmTransferFileFormat = nullptr;
                // The window emitted the signal being handled, so it is deleted later rather than
                // inside its own emission.
                window->deleteLater();
                done(ok, error);
            });
    window->show();
    window->ConvertToFaxFile();
}

void TfrmRasSendFax::RecordSentAction()
{
    const int job = currentJob();
    if (job < 0 || job >= JobList.size())
        return;
    const TFaxItem &item = JobList[job];
    // A fax that went out stays sent when it cannot be recorded.
    (void)::RecordSentAction(
        mainConnection(), {item.Kind, item.ID, QStringLiteral("自动发送的传真给 ") + item.FaxNumber,
                           coverTextOf(item), pamFax, FaxSenderTexts::Sent});
}
