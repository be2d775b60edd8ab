#pragma once

#include "comm/FaxConversion.h"
#include "platform/WindowRef.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The window that shows one document's conversion into a fax file, stage by
// stage, and lets the user cancel it. The caller sets the source and the target
// (in the batch's private folder), shows the window, calls ConvertToFaxFile and
// frees the window when converted() has come.
class TfrmTransferFileFormat : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTransferFileFormat(QWidget *parent = nullptr);

    void setSource(const QString &path) { m_source = path; }
    void setTarget(const QString &path) { m_target = path; }
    QString source() const { return m_source; }
    QString target() const { return m_target; }

    // Starts the conversion; converted() reports it, true only when the fax file
    // was written.
    void ConvertToFaxFile();
    bool isConverting() const { return m_conversion.isRunning(); }

signals:
    void converted(bool ok, const QString &error);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showStage(FaxConversion::Stage stage, const QString &from, const QString &to);
    void conversionFinished(bool ok, const QString &error);
    void cancelConversion();

    FaxConversion m_conversion;
    QString m_source;
    QString m_target;
    bool m_closeWhenDone = false;
    QLabel *m_lblFrom;
    QLabel *m_lblTo;
    QProgressBar *m_progressBar;
    QPushButton *m_btnCancel;
};

inline TWindowRef<TfrmTransferFileFormat> frmTransferFileFormat;
