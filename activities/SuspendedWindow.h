#pragma once

#include "activities/SidePanel.h"
#include "platform/WindowRef.h"

#include <QDate>
#include <QEvent>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TListView;

// A message to the side panel, as the event type of its number.
class TPanelMessageEvent : public QEvent
{
public:
    TPanelMessageEvent(int message, qint64 wParam = 0, qint64 lParam = 0)
        : QEvent(QEvent::Type(message))
        , wParam(wParam)
        , lParam(lParam)
    {}
    const qint64 wParam;
    const qint64 lParam;
};

// The side panel: a borderless stay-on-top strip as tall as the work area that
// slides in from the right screen edge with the tasks and notebook entries of
// yesterday, today and tomorrow and the reminders fired during the run.
class TfrmSuspendedWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSuspendedWindow(QWidget *parent = nullptr);
    ~TfrmSuspendedWindow() override;

    void ResetPanel();
    void SlideIn();
    void SlideOut();
    void ReloadLists();
    // Drops the reminder rows: after a data-source change their IDs name another
    // database's activities.
    void dropReminderRows();

    // The main window's part of the panel's commands, wired by the application.
    std::function<void()> showMainWindow;
    std::function<void()> hideMainWindow;

    enum TPhase { Waiting = 1, SlidingIn = 2, SlidingOut = 4, Shown = 8, Hidden = 16 };
    int phase() const { return m_phase; }
    bool isPinned() const { return m_pinned; }
    const TPanelGeometry &panelGeometry() const { return m_geometry; }
    int slideInterval() const;
    QDate taskDay() const { return m_taskDay; }
    QDate noteDay() const { return m_noteDay; }

    QAction *acnLock = nullptr, *acnDesktop = nullptr, *acnWindow = nullptr, *acnHide = nullptr;
    QAction *acnNewTask = nullptr, *acnNewReminder = nullptr, *acnNote = nullptr;
    QAction *acnEdit = nullptr, *acnFinish = nullptr, *acnDelete = nullptr, *acnPrint = nullptr;
    QAction *acnShowMain = nullptr, *acnHideMain = nullptr, *acnCreateIcon = nullptr;
    QLabel *lblTask = nullptr, *lblNote = nullptr, *lblReminder = nullptr;
    TListView *lvwTask = nullptr, *lvwNote = nullptr, *lvwReminder = nullptr;
    QTimer *tmrSlide = nullptr, *tmrClock = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *taskBlock(QLabel *&title, TListView *&list, const QString &name, bool withDays);
    QMenu *popupMenu(const QString &name);
    void showTasks(const QDate &day);
    void showNotes(const QDate &day);
    void addReminderRow(int id, bool autoexecuted);
    void slideTick();
    void setActiveList(TListView *list);
    void updateActions();
    QList<int> selectedIDs() const;
    int selectedID() const;
    void newEntry(int kind);
    void editSelected();
    void deleteSelected();
    void toggleFinished();
    void printSelected();
    void fitLastColumns();

    TPanelGeometry m_geometry;
    int m_phase = Hidden;
    bool m_pinned = false;
    QDate m_taskDay;
    QDate m_noteDay;
    TListView *m_activeList = nullptr;
    QWidget *m_taskBlock = nullptr;
    QWidget *m_noteBlock = nullptr;
};

inline TWindowRef<TfrmSuspendedWindow> frmSuspendedWindow;

// Sends a message to the side panel when it exists (posted: it runs once the
// caller is back in the event loop).
void PostPanelMessage(int message, qint64 wParam = 0, qint64 lParam = 0);
// The same, handled before it returns (the check pass waits so, on the user-interface
// thread's side of its call).
void SendPanelMessage(int message, qint64 wParam = 0, qint64 lParam = 0);
