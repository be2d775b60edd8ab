#pragma once

#include "data/SharedTypes.h"
#include "platform/WindowRef.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPlainTextEdit;
class QTimer;
class QToolButton;

// The small stay-on-top window that shows the summary of one record beside the
// control that asked for it. It closes by itself after the hint time unless locked,
// fades out, and opens the record's editor on a double click.
class TfrmRelatedDataPromptWindow : public QWidget
{
    Q_OBJECT
public:
    // The application's hint hide pause, the auto-close time.
    static constexpr int HintHidePause = 2500;

    explicit TfrmRelatedDataPromptWindow(QWidget *parent = nullptr);

    std::optional<TRelatedDataKind> shownKind() const { return m_kind; }
    int shownID() const { return m_id; }
    bool isFading() const { return m_fading; }
    int alphaValue() const { return m_alpha; }

    // Shows the summary of (kind, id) with the window's top right corner at (x, y);
    // the same record again with toggle set closes it. While a record is shown, Esc
    // in the window that was active when it came (the editor that asked for it)
    // closes this one by the closing rule instead of reaching that window.
    void showRecord(int x, int y, TRelatedDataKind kind, int id, bool toggle);
    // The closing rule; closeButton is true for sbnClose and a double click,
    // which release the lock first.
    void requestClose(bool closeButton);
    // One step of the fade (tmrHide).
    void fadeStep();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildText(TRelatedDataKind kind, int id);
    void openRecord();

    QPlainTextEdit *mmoPrompt;
    QWidget *pnlClose;
    QToolButton *sbnLock;
    QToolButton *sbnClose;
    QTimer *tmrClose;
    QTimer *tmrHide;
    QPointer<QWidget> m_over;               // the window active when the shown record came
    std::optional<TRelatedDataKind> m_kind; // none while no record is shown
    int m_id = 0;
    int m_alpha = 255;
    bool m_fading = false;
};

inline TWindowRef<TfrmRelatedDataPromptWindow> frmRelatedDataPromptWindow;

void ShowRelatedDataPrompt(int x, int y, TRelatedDataKind kind, int id, bool toggle);
