#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTimer;
class QToolButton;

// A reminder pop-up: a borderless window that grows upwards in its place near the
// bottom-right corner, shows an activity's title and summary until it is closed,
// then fades out. The open pop-ups share one slot table; closing one closes the gap.
class TfrmReminding : public QWidget
{
    Q_OBJECT
public:
    TfrmReminding(int actionID, const QString &title, const QString &body);
    ~TfrmReminding() override;

    int actionID() const { return m_actionID; }
    int slot() const;
    bool isGrowing() const;
    bool isFading() const;
    int alpha() const { return m_alpha; }

    // The open pop-ups in slot order.
    static const QList<TfrmReminding *> &openReminders();
    // Forgets the activity IDs of every open pop-up (after the data source changed:
    // they would name another database's activities).
    static void dropActionIDs();

    // The maximized-window area the places are computed from (the data module's
    // values unless a test sets them).
    static void setScreenArea(int maximizedWidth, int maximizedHeight);

    QLabel *lblTitle = nullptr;
    QToolButton *btnClose = nullptr;
    QPlainTextEdit *mmoBody = nullptr;
    QTimer *tmrGrow = nullptr;
    QTimer *tmrFade = nullptr;

    void place();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void grow();
    void fade();
    void updateColours();
    void openEditor();

    int m_actionID;
    int m_alpha = 255;
    int m_bottom = 0;
};

// Creates, registers and shows one pop-up; nullptr (after a message) when
// MaxReminders are open already.
TfrmReminding *ShowReminder(int actionID, const QString &title, const QString &body);
