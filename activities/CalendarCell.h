#pragma once

#include <QDate>
#include <QFrame>

class QLabel;
class QToolButton;
class TCalendarListView;

// One day of the month calendar, all 42 made from this one template: a caption
// strip (day number and lunar label), the list of the day's activities (time
// and subject shown) and the ">>" link in the bottom-right corner, shown when
// the day has more activities than the cell lists.
class TCalendarCell : public QFrame
{
    Q_OBJECT
public:
    enum class Look { InMonth, OutOfMonth, Today };

    // slot: 1 to 42.
    TCalendarCell(int slot, QWidget *parent = nullptr);

    int slot() const { return m_slot; }
    QDate date() const { return m_date; }
    TCalendarListView *list() const { return m_list; }
    QLabel *caption() const { return m_caption; }
    QToolButton *moreLink() const { return m_more; }

    void showDay(const QDate &date, const QString &caption, Look look);
    void setMoreShown(bool shown);

signals:
    void moreClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeMoreLink();

    int m_slot;
    QDate m_date;
    QLabel *m_caption;
    TCalendarListView *m_list;
    QToolButton *m_more;
};
