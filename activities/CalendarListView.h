#pragma once

#include "activities/CalendarMonth.h"

#include "common/ListView.h"

#include <functional>

class QMimeData;

// A list of the month calendar: its rows can be dragged to another day, and a day
// cell's list takes such drops. What a drag carries and whether a drop is taken
// is the calendar's to say.
class TCalendarListView : public TListView
{
    Q_OBJECT
public:
    // place: the slot 1-42 of a day cell's list, or TCalendarDrag::DayList.
    TCalendarListView(int place, QWidget *parent = nullptr);

    int place() const { return m_place; }

    // The drag of the selected rows; empty when nothing is to be dragged.
    std::function<std::optional<TCalendarDrag>(TCalendarListView *)> dragOf;
    // Whether the list takes this drop.
    std::function<bool(TCalendarListView *, const TCalendarDrag &)> acceptsDrop;

    // The calendar drag in the data, when there is one.
    static std::optional<TCalendarDrag> dragIn(const QMimeData *data);

signals:
    void dropped(const TCalendarDrag &drag);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::optional<TCalendarDrag> takenDrag(const QDropEvent *event);

    int m_place;
};
