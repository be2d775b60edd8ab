// The month calendar over 100,000 activities, 5,000 of them in the month shown
// (spread over its days; the other months' activities also fall on the days of
// February and April that the grid shows): showing the month with one paint of
// the window, the refill through RefreshView, both next to the bare select of the
// month's statement through the Qt driver; and moving one row by drag and drop, next
// to its committed update alone.
// Run on demand: bench_calendar [rounds]

#include "BenchSupport.h"

#include "activities/CalendarListView.h"
#include "activities/CalendarMonth.h"
#include "activities/MyCalendar.h"

#include "common/ListView.h"

#include "data/DataModule.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Activities = 100000;
constexpr int InMonth = 5000;
constexpr int Customers = 2000;
constexpr int Contacts = 5000;
const QDate Today(2005, 3, 16);
const QDate FirstDay(2004, 1, 1);
const QDate LastDay(2006, 12, 31);

bool fill()
{
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec("INSERT INTO ActionImportance(ID, Name) VALUES(2, '低'), (3, '中'), (4, '高')"))
        return false;
    query.prepare("INSERT INTO Customer(ID, Name) VALUES(?, ?)");
    for (int i = 1; i <= Customers; ++i) {
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("客户%1有限公司").arg(i));
        if (!query.exec())
            return false;
    }
    query.prepare("INSERT INTO CorrMan(ID, Name, Customer, Personal) VALUES(?, ?, ?, ?)");
    for (int i = 1; i <= Contacts; ++i) {
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("联系人%1").arg(i));
        query.addBindValue(1 + i % Customers);
        query.addBindValue(i % 7 == 0 ? 1 : 0);
        if (!query.exec())
            return false;
    }
    // The days outside the month shown, for the other activities.
    const QDate monthFirst(Today.year(), Today.month(), 1);
    const QDate monthLast = monthFirst.addMonths(1).addDays(-1);
    QList<QDate> otherDays;
    for (QDate day = FirstDay; day <= LastDay; day = day.addDays(1)) {
        if (day < monthFirst || day > monthLast)
            otherDays.append(day);
    }
    query.prepare("INSERT INTO Action_1(ID, Subject, Content, Method, Importance, Customer, "
                  "CorrMan, DoDate, DoTime, WarningSpace, Finished, RedoMode, FatherID) "
                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, -1)");
    for (int i = 1; i <= Activities; ++i) {
        const unsigned seed = unsigned(i) * 2654435761u;
        const QDate day = i <= InMonth ? monthFirst.addDays(seed % monthFirst.daysInMonth())
                                       : otherDays.at(qsizetype(i - InMonth - 1) *
                                                      otherDays.size() / (Activities - InMonth));
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("拜访客户商谈第%1期合同").arg(i));
        query.addBindValue(QStringLiteral("带上样品和报价单，确认交货时间%1").arg(seed % 1000));
        query.addBindValue(1 + int(seed % 8));
        query.addBindValue(1 + int(seed % 4));
        query.addBindValue(1 + int(seed % Customers));
        query.addBindValue(1 + int((seed >> 4) % Contacts));
        query.addBindValue(DateTimeText::renderDate(day) + QStringLiteral(" 00:00:00"));
        query.addBindValue(
            QStringLiteral("1899-12-30 %1:30:00").arg(8 + int(seed % 10), 2, 10, QLatin1Char('0')));
        query.addBindValue(seed % 3 == 0 ? -2147483618 : 0);
        query.addBindValue(day < Today && seed % 2 == 0 ? 1 : 0);
        if (!query.exec())
            return false;
    }
    return transaction.commit();
}

double elapsed(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// The month's rows as the Qt driver reads them, every field turned into a text.
double bareSelect(int *rows)
{
    const QDate first(Today.year(), Today.month(), 1);
    const BoundQuery month = CalendarActionQuery({first, first.addMonths(1).addDays(-1)});
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.setForwardOnly(true);
    query.prepare(month.sql);
    for (const QVariant &value : month.boundValues)
        query.addBindValue(value);
    query.exec();
    const int fields = query.record().count();
    *rows = 0;
    while (query.next()) {
        for (int i = 0; i < fields; ++i)
            query.value(i).toString();
        ++*rows;
    }
    return elapsed(timer);
}

TCalendarListView *cellList(TfrmMyCalendar *calendar, int slot)
{
    return calendar->findChild<TCalendarListView *>(QStringLiteral("lvwCell%1").arg(slot));
}

// Drops the first row of one cell onto another, as a drag between them does: the
// time of the move, and of the move with the window's repaint after it.
std::pair<double, double> dropOneRow(TfrmMyCalendar *calendar, int from, int to)
{
    TCalendarListView *source = cellList(calendar, from);
    TCalendarListView *target = cellList(calendar, to);
    source->clearSelection();
    source->setItemSelected(0, true);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    QMimeData data;
    data.setData(TCalendarDrag::MimeType, calendar->dragOf(source)->encode());
    const QPoint point = target->viewport()->rect().center();
    QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &enter);
    QDropEvent drop(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &drop);
    // The move itself runs once the drop event has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const double moved = elapsed(timer);
    calendar->repaint();
    return {moved, elapsed(timer)};
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    TestInstallation installation;
    if (!openInstallation(installation))
        return 1;
    const int rounds = BenchArguments(argc, argv).count(0, 5);
    Clock::setFixedNow(DateTimeText::combine(Today, QTime(10, 0)));
    if (!fill()) {
        std::printf("could not generate the activities\n");
        return 1;
    }

    TfrmMyCalendar *calendar = OpenMyCalendar();
    calendar->resize(1200, 800);
    QApplication::processEvents();

    QList<double> bare, shown, refill, drops, painted;
    int rows = 0;
    for (int round = 0; round < rounds; ++round) {
        bare.append(bareSelect(&rows));
        QElapsedTimer timer;
        timer.start();
        calendar->ShowMonth(Today);
        calendar->grab();
        shown.append(elapsed(timer));
        timer.start();
        calendar->RefreshView();
        refill.append(elapsed(timer));
    }
    // Slots 10 and 11 are 8 and 9 March 2005; each drop moves one row back and forth.
    for (int round = 0; round < rounds * 4; ++round) {
        const auto [moved, shownAfter] =
            round % 2 == 0 ? dropOneRow(calendar, 10, 11) : dropOneRow(calendar, 11, 10);
        drops.append(moved);
        painted.append(shownAfter);
    }

    // The committed update alone, for comparison: most of a drop is the write reaching disk.
    QList<double> updates;
    for (int round = 0; round < rounds * 4; ++round) {
        QElapsedTimer timer;
        timer.start();
        const Result moved = MoveActionsToDay({1}, Today.addDays(round % 2));
        updates.append(elapsed(timer));
        if (!moved)
            qFatal("%s", qPrintable(moved.error()));
    }

    const double b = median(bare);
    std::printf("month of %d rows among %d: bare select %.1f ms\n", rows, Activities, b);
    std::printf("ShowMonth + grab()       %7.1f ms | ratio %.2f\n", median(shown),
                median(shown) / b);
    std::printf("RefreshView              %7.1f ms | ratio %.2f\n", median(refill),
                median(refill) / b);
    std::printf("one-row drop             %7.2f ms (max %.2f ms)\n", median(drops),
                *std::max_element(drops.begin(), drops.end()));
    std::printf("drop + window repaint    %7.2f ms (max %.2f ms)\n", median(painted),
                *std::max_element(painted.begin(), painted.end()));
    std::printf("its update alone         %7.2f ms (max %.2f ms)\n", median(updates),
                *std::max_element(updates.begin(), updates.end()));
    delete calendar;
    return 0;
}
