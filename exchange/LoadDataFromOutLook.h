#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The contact import's window: a caption, a line of text and a progress bar, no
// buttons and no close box. A second after it is shown it reads the contact file
// and imports it, reports a failure, and closes itself.
class TfrmLoadDataFromOutLook : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLoadDataFromOutLook(QWidget *parent = nullptr);

    // The vCard or CSV file of the next showing.
    void setSourceFile(const QString &path);

    void reject() override; // Esc does not stop the import

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1Timer();
    void setProgress(int done);

    QLabel *m_prompt;
    QProgressBar *m_progress;
    QTimer *m_timer;
    QString m_path;
    bool m_started = false;
};

// 从 OutLook 导入: asks for the file, then shows the window modally and frees it.
void RegisterOutlookImportCommand(QWidget *owner);

// Test seam: the next file question returns this path (empty: cancelled) unasked.
void SetNextContactFile(const QString &path);
