#pragma once

#include "comm/FaxItem.h"
#include "comm/FaxSettings.h"
#include "comm/RasSendFaxThread.h"
#include "common/SenderWindow.h"
#include "platform/WindowRef.h"

#include <QList>

#include <memory>

class QTemporaryDir;
class TRasSendFaxThread;

// The fax sender: sends its job list through the fax modem with efax, one job
// after the other, and records every fax sent. The batch's fax files are made in
// a private folder, removed with the window.
class TfrmRasSendFax : public SenderWindow
{
    Q_OBJECT
public:
    explicit TfrmRasSendFax(QWidget *parent = nullptr);
    ~TfrmRasSendFax() override;

    // Filled by the opener before showing the window, which starts the batch.
    QList<TFaxItem> JobList;
    // The modem's device; empty: this machine's setting, else the user is asked.
    QString Device;
    // The settings read at creation.
    FaxModemSettings Settings;
    // The pause between dials of a busy number; the worker's own when not set.
    std::function<void(int seconds)> RetryWait;

    // Fills the job of this index for the worker: the cover and header texts for
    // its recipient, the number with the dial prefix.
    void ConfigureFax(int index, TFaxJob &job);
    // Records the job handed out last as a sent fax.
    void RecordSentAction();
    QString workFolder() const;

protected:
    int jobCount() const override;
    QString taskText(int job) const override;
    QString promptText(int job) const override;
    std::unique_ptr<SenderThread> createWorker() override;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Converts a document into a fax file in the conversion window.
    void ConvertFaxAttachment(const QString &source, const QString &target,
                              std::function<void(bool ok, const QString &error)> done);
    bool chooseDevice();
    QString coverTextOf(const TFaxItem &item) const;

    std::unique_ptr<QTemporaryDir> m_workFolder;
    TRasSendFaxThread *m_worker = nullptr;
    QString m_batchCoverText; // the cover file as it stood when the batch started
    bool m_checked = false;
};

inline TWindowRef<TfrmRasSendFax> frmRasSendFax;

// Asks for the fax device among the serial devices; empty when the user cancels.
QString AskFaxDevice(QWidget *parent);
