/*
 * A list view that carries calendar drags under its own MIME type. startDrag asks the dragOf
 * callback for the payload and runs a move-only drag. On drag enter, drag move and drop, takenDrag
 * decodes the payload and lets acceptsDrop decide. An accepted drop is only reported through the
 * dropped signal.
 */
#include "activities/CalendarListView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

TCalendarListView::TCalendarListView(int place, QWidget *parent)
    : TListView(parent)
    , m_place(place)
{
    listModel()->setDraggable(true);
    setDragEnabled(true);
    // The day list can only start drags; the day-cell lists also take drops.
    setDragDropMode(place == TCalendarDrag::DayList ? QAbstractItemView::DragOnly
                                                    : QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
}

std::optional<TCalendarDrag> TCalendarListView::dragIn(const QMimeData *data)
{
    const QString type = QString::fromLatin1(TCalendarDrag::MimeType);
    if (!data || !data->hasFormat(type))
        return std::nullopt;
    return TCalendarDrag::decode(data->data(type));
}

void TCalendarListView::startDrag(Qt::DropActions)
{
    // With no dragOf callback set, no drag starts.
    const std::optional<TCalendarDrag> drag = dragOf ? dragOf(this) : std::nullopt;
    if (!drag)
        return;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(TCalendarDrag::MimeType), drag->encode());
    auto *move = new QDrag(this);
    move->setMimeData(data);
    move->exec(Qt::MoveAction, Qt::MoveAction);
}

std::optional<TCalendarDrag> TCalendarListView::takenDrag(const QDropEvent *event)
{
    std::optional<TCalendarDrag> drag = dragIn(event->mimeData());
    // With no acceptsDrop callback set, every drop is refused.
    if (drag && (!acceptsDrop || !acceptsDrop(this, *drag)))
        drag.reset();
    return drag;
}

void TCalendarListView::dragEnterEvent(QDragEnterEvent *event)
{
    if (takenDrag(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TCalendarListView::dragMoveEvent(QDragMoveEvent *event)
{
    if (takenDrag(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TCalendarListView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void TCalendarListView::dropEvent(QDropEvent *event)
{
    const std::optional<TCalendarDrag> drag = takenDrag(event);
    if (!drag) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // No rows move here; whatever is connected to dropped carries out the move.
    emit dropped(*drag);
}
