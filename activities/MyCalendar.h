#pragma once

#include "activities/ActionForm.h"
#include "activities/CalendarMonth.h"

#include "common/RecordWindow.h"
#include "platform/WindowRef.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TCalendarCell;
class TCalendarListView;
class TListView;

// The month calendar (window name frmMyCalendar): one month as 6 weeks of day
// cells, each listing up to three of its activities, and the collapsible list of
// the selected day's activities. Activities are created on a chosen day, edited,
// finished, deleted, printed, and moved to another day by drag and drop.
class TfrmMyCalendar : public QWidget, public TRecordWindow
{
    Q_OBJECT
public:
    explicit TfrmMyCalendar(QWidget *parent = nullptr);
    ~TfrmMyCalendar() override;

    // Shows the month that holds the date.
    void ShowMonth(const QDate &date);
    // Shows the selected date's month again: the Refresh command and the on-saved
    // notice of the editors opened here.
    void RefreshView();

    QDate shownDate() const { return m_shownDate; }
    QDate selectedDate() const { return m_selectedDate; }
    bool isDayListExpanded() const;

    bool saveRecord() override { return false; }
    void refreshRecord() override { RefreshView(); }
    bool printRecord(QPaintDevice *page) override;

    // What a drag of the list's selected rows carries (as the list starts it).
    std::optional<TCalendarDrag> dragOf(TCalendarListView *list) const;

    QAction *acnNote, *acnNewTask, *acnNewReminder, *acnDelete, *acnFinish, *acnPrint, *acnEdit,
        *acnExport, *acnImport;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTopBar(QWidget *bar);
    void buildCommands();
    void setUpList(TCalendarListView *list);
    QAction *newCommand(const QString &caption, const char *name);

    TCalendarCell *cellAt(int slot) const;
    TCalendarCell *cellOf(const QDate &date) const;
    TCalendarListView *listAt(int place) const;

    void fillCells();
    void fillDayList();
    void setDayListExpanded(bool expanded);
    void dayListBarClicked();
    void moreClicked(TCalendarCell *cell);
    void entered(QWidget *widget);
    void enterDate(const QDate &date);
    void listSelectionChanged(TCalendarListView *list);
    void updateActions();
    void showActionStatus();
    void stepMonths(int months);

    QList<int> selectedIDs(const TListView *list) const;
    void removeIDs(TListView *list, const QList<int> &ids);
    void newAction(TActionEntryKind kind);
    void editAction();
    void deleteActions();
    void toggleFinished();
    void printCard();

    bool acceptsDrop(TCalendarListView *target, const TCalendarDrag &drag) const;
    void dropActions(TCalendarListView *target, const TCalendarDrag &drag);

    QLabel *lblTitle;
    QToolButton *sbnDayList;
    TCalendarListView *lvwDay;
    QList<TCalendarCell *> m_cells;
    // Where a month's rows wait while the cells take theirs.
    TListView *m_scratch;
    QMenu *m_popup;

    QByteArray m_dragKey; // marks the drags that start here
    QDate m_shownDate;
    QDate m_selectedDate;
    QPointer<TCalendarListView> m_activeList;
    bool m_changingLists = false;
    bool m_watching = false;
};

inline TWindowRef<TfrmMyCalendar> frmMyCalendar;

// Opens the calendar (created when missing) as the active child.
TfrmMyCalendar *OpenMyCalendar();
// Registers the main window's calendar command.
void RegisterCalendarCommands();
