#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

// How page moves are checked: Blocked right after showing (page tabs refused),
// Forward after 下一步 (leaving a page forward asks validatePage), Back after
// 上一步 (moves unchecked).
enum class TWizardNavigation { Blocked, Forward, Back };

// The shell of the export and import wizards: pages in pgcWizard that the
// subclass adds, 上一步/下一步/取消, the result panel of the last page (prompt,
// progress, log) and the log file. During a run 取消 and the close box are refused.
class TWizardDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TWizardDialog(QWidget *parent = nullptr);

    TWizardNavigation navigationMode() const { return m_navigation; }
    bool isRunning() const { return m_running; }
    const QStringList &logLines() const { return m_logLines; }

protected:
    // Asked when the page is left forward; shows its own refusal and returns false.
    virtual bool validatePage(int page);

    void addPage(QWidget *page, const QString &title);
    // Back to the first page, navigation blocked, result panel hidden, log emptied.
    void resetWizard();
    void setNavigationMode(TWizardNavigation mode) { m_navigation = mode; }

    // The result panel, hidden until a run shows it; the subclass places it on its last page.
    QWidget *resultPanel() const { return m_pnlResult; }
    void setPrompt(const QString &text);

    // A run: 取消 and the close box refused until endRun.
    void beginRun();
    void endRun();
    void clearLog();
    // Kept at once; shown in mmoLog at the next progress step or at flushLog.
    void logLine(const QString &line);
    void flushLog();
    void startProgress(int maximum);
    // Drawn (with the pending log lines) only when the bar moves by a visible step.
    void setProgress(int value);
    // Saves the log into the folder beside the program; a failure is shown.
    bool saveLog(const QString &folderName);

    void reject() override;
    void closeEvent(QCloseEvent *event) override;

    QTabWidget *pgcWizard;
    QPushButton *btnPrevious, *btnNext, *btnCancel;
    QWidget *m_pnlResult;
    QLabel *lblPrompt;
    QProgressBar *pbrProcess;
    QPlainTextEdit *mmoLog;

private:
    void goNext();
    void goPrevious();
    bool tabChangeAllowed(int target);
    // Validates every page passed over from the current page up to target.
    bool validateForward(int target);
    void updateButtons();
    void drawProgress();

    TWizardNavigation m_navigation = TWizardNavigation::Blocked;
    bool m_running = false;
    bool m_moving = false;
    int m_page = 0;
    QStringList m_logLines;
    qsizetype m_shownLogLines = 0;
    int m_progress = 0;
    int m_drawnProgress = -1;
    int m_progressStep = 1;
};
