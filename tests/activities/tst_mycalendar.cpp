/*
 * Exercises the month calendar window against a seeded SQLite database with the clock fixed at 14
 * March 2005, 10:00. Each test opens the calendar through the window's globals, then checks what
 * it shows or drives clicks, actions, modal dialogs and synthetic drag-and-drop. The private
 * helpers find the numbered cell widgets by object name, read and select list rows by subject, and
 * read back stored rows as "name=value" strings so changes can be compared. init and cleanup
 * bracket every test with a fresh fixture, seed data, reset message boxes and status text, and
 * free the shared forms.
 */
#include "activities/ActionProperty.h"
#include "activities/CalendarListView.h"
#include "activities/MyCalendar.h"

#include "common/ActionResult.h"
#include "common/CommonHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include "data/DataModule.h"
#include "data/QueryFunctions.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqliteDirect.h"

#include "common/Print.h"
#include "common/RecordWindowHost.h"

#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QtTest>

#include <sqlite3.h>

// Slots of March 2005 (the 1st is a Tuesday, slot 3).
constexpr int Feb27 = 1;
// Slot numbers follow day + 2 in March: the 8th is slot 10. February 2005 has 28 days, so the 27th
// lands in slot 1; April 1 follows March 31 (slot 33) in slot 34, so April 2 is slot 35.
constexpr int Mar8 = 10;
constexpr int Mar10 = 12;
constexpr int Mar14 = 16;
constexpr int Mar16 = 18;
constexpr int Mar20 = 22;
constexpr int Apr2 = 35;

class TestMyCalendar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTodaysMonth();
    void cellCaptions_data();
    void cellCaptions();
    void cellsShowTheLastThree();
    void navigationClampsTheDay_data();
    void navigationClampsTheDay();
    void enteringACell();
    void actionsBySelection_data();
    void actionsBySelection();
    void newReminderOnAChosenDay();
    void printAndEdit();
    void finishFromACell();
    void deleteFromTheDayList();
    void dropOntoAFullCell();
    void dropFromTheDayList();
    void refusedDrops_data();
    void refusedDrops();
    void failedMoveChangesNothing();
    void moveChangesOnlyDateAndArming_data();
    void moveChangesOnlyDateAndArming();
    void oneRowDropRunsTwoStatements();
    void activationShowsToday();

private:
    // Returns every column of the Action_1 row as "field=value", or an empty list when the row is
    // gone or the query fails; tests use the empty list to prove a deletion.
    QStringList storedRow(int id);
    // Used by tests that click widgets or depend on focus; failing to activate only warns, so a
    // later check reports the real problem.
    TfrmMyCalendar *openActive();
    TListView *cellList(int slot) const;
    QLabel *cellCaption(int slot) const;
    QToolButton *moreLink(int slot) const;
    TListView *dayList() const;
    // Column 0 holds the time and column 1 the subject, so this lists subjects in display order.
    QStringList subjects(const TListView *list) const;
    // Gives -1 when no row has the subject.
    int rowOf(const TListView *list, const QString &subject) const;
    void select(TListView *list, const QStringList &subjects);
    // Clicking a cell's caption label is what enters that cell and makes its day the selected
    // date.
    void enter(int slot);
    // Drags the selected rows of the source and drops them on the target, as the
    // lists' own drag handling does; true when the target took the drop.
    bool drop(TListView *source, TListView *target);
    // Sends enter, move and drop to the target's viewport centre; a refused enter stops early and
    // reports false without a drop.
    bool dropData(QMimeData *data, TListView *target);

    TestFixture m_fixture;
    // Collects every status-bar text written during a test, so checks can read the latest one.
    QStringList m_status;
};

void TestMyCalendar::initTestCase()
{
    // Registered once for the whole run; init clears the collected texts before each test.
    SetStatusTextWriter([this](const QString &text) { m_status.append(text); });
}

void TestMyCalendar::init()
{
    // Registers the calendar commands again before each fixture begins, so MainCommands::run can
    // open the window in every test.
    RegisterCalendarCommands();
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    m_status.clear();
    // Fixes "today" at the 14th, which gives the red cell and decides whether a moved activity
    // lies in the future.
    Clock::setFixedNow(DateTimeText::combine(QDate(2005, 3, 14), QTime(10, 0)));
    // The seeded rows reference this contact and customer, whose names appear in the day list's
    // columns.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Personal) VALUES(1, '张三', 1)");
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')");
    // Five rows on the 8th fill a cell past its three visible rows; rows 6 and 7 lie in the
    // neighbouring months; row 9 carries RedoMode 2. Every DoTime shares the date 1899-12-30, so
    // only its time part differs.
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, Content, DoDate, DoTime, Method, CorrMan, Customer, "
        "Importance, RedoMode, FatherID, WarningSpace, CycFinished, Autoexecuted) VALUES"
        "(1, '一', '', '2005-03-08 00:00:00', '1899-12-30 08:00:00', 1, 1, 1, 1, 0, -1, 0, 0, 1),"
        "(2, '二', '', '2005-03-08 00:00:00', '1899-12-30 09:00:00', 1, 1, 1, 1, 0, -1, 0, 0, 1),"
        "(3, '三', '', '2005-03-08 00:00:00', '1899-12-30 10:00:00', 1, 1, 1, 1, 0, -1, 0, 0, 1),"
        "(4, '四', '', '2005-03-08 00:00:00', '1899-12-30 11:00:00', 1, 1, 1, 1, 0, -1, 0, 0, 1),"
        "(5, '五', '', '2005-03-08 00:00:00', '1899-12-30 12:00:00', 1, 1, 1, 1, 0, -1, 0, 0, 1),"
        "(6, '二月底', '', '2005-02-27 00:00:00', '1899-12-30 08:00:00', 1, 1, 1, 1, 0, -1, 0, "
        "0, 1),"
        "(7, '四月初', '', '2005-04-02 00:00:00', '1899-12-30 08:00:00', 1, 1, 1, 1, 0, -1, 0, "
        "0, 0),"
        "(8, '十日', '电话', '2005-03-10 00:00:00', '1899-12-30 09:30:00', 2, 1, 1, 1, 0, -1, 0, "
        "0, 1),"
        "(9, '周会', '', '2005-03-10 00:00:00', '1899-12-30 00:00:00', 1, 1, 1, 1, 2, -1, 0, 0, "
        "0),"
        // Fired already: its reminder pop-up 30 minutes ahead, its execution done.
        "(10, '周三', '', '2005-03-16 00:00:00', '1899-12-30 15:00:00', 1, 1, 1, 1, 0, -1, "
        "-1073741794, 1, 1)");
}

void TestMyCalendar::cleanup()
{
    // Deleting a null pointer does nothing, so forms a test never opened need no check.
    delete frmMyCalendar;
    delete frmActionProperty;
    delete frmActionResult;
    // Reset here so the next test does not see a freed form.
    frmActionResult = nullptr;
    delete frmPrint;
    m_fixture.end();
}

QStringList TestMyCalendar::storedRow(int id)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QStringList values;
    // Only the first matching row is read; an ID matches at most one row in the seeded data.
    if (query.exec(QStringLiteral("SELECT * FROM Action_1 WHERE ID=%1").arg(id)) && query.next()) {
        for (int i = 0; i < query.record().count(); ++i)
            values.append(query.record().fieldName(i) + '=' + query.value(i).toString());
    }
    return values;
}

TfrmMyCalendar *TestMyCalendar::openActive()
{
    TfrmMyCalendar *calendar = OpenMyCalendar();
    calendar->resize(900, 700);
    calendar->activateWindow();
    if (!QTest::qWaitForWindowActive(calendar))
        qWarning("the calendar did not become active");
    return calendar;
}

TListView *TestMyCalendar::cellList(int slot) const
{
    return frmMyCalendar->findChild<TListView *>(QStringLiteral("lvwCell%1").arg(slot));
}

QLabel *TestMyCalendar::cellCaption(int slot) const
{
    return frmMyCalendar->findChild<QLabel *>(QStringLiteral("lblCell%1").arg(slot));
}

QToolButton *TestMyCalendar::moreLink(int slot) const
{
    return frmMyCalendar->findChild<QToolButton *>(QStringLiteral("sbnMore%1").arg(slot));
}

TListView *TestMyCalendar::dayList() const
{
    return frmMyCalendar->findChild<TListView *>("lvwDay");
}

QStringList TestMyCalendar::subjects(const TListView *list) const
{
    QStringList result;
    for (int row = 0; row < list->itemCount(); ++row)
        result.append(list->itemText(row, 1));
    return result;
}

int TestMyCalendar::rowOf(const TListView *list, const QString &subject) const
{
    // QStringList::indexOf returns a qsizetype, narrowed here to match the row index type.
    return int(subjects(list).indexOf(subject));
}

void TestMyCalendar::select(TListView *list, const QStringList &wanted)
{
    // Clearing first makes the selection exactly the wanted rows, not whatever an earlier step
    // left.
    list->clearSelection();
    for (const QString &subject : wanted)
        list->setItemSelected(rowOf(list, subject), true);
}

void TestMyCalendar::enter(int slot)
{
    QTest::mouseClick(cellCaption(slot), Qt::LeftButton);
}

bool TestMyCalendar::dropData(QMimeData *data, TListView *target)
{
    QWidget *viewport = target->viewport();
    // The viewport centre lies inside the list whatever its size, so the drop position never falls
    // outside it.
    const QPoint point = viewport->rect().center();
    QDragEnterEvent enter(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // A refused enter means the list would never see the drop, so move and drop are skipped.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent dropped(QPointF(point), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
    // The move runs once the drag has ended.
    QCoreApplication::processEvents();
    // Read after processEvents, so the queued move has already run by the time the result is
    // checked.
    return dropped.isAccepted();
}

bool TestMyCalendar::drop(TListView *source, TListView *target)
{
    // The calendar builds the drag payload from the source list's selection; no payload means
    // there is nothing to drag.
    const std::optional<TCalendarDrag> drag =
        frmMyCalendar->dragOf(static_cast<TCalendarListView *>(source));
    if (!drag)
        return false;
    QMimeData data;
    // The payload travels under the calendar's own MIME type; refusedDrops sends other data to
    // test the receiving side.
    data.setData(TCalendarDrag::MimeType, drag->encode());
    return dropData(&data, target);
}

void TestMyCalendar::opensOnTodaysMonth()
{
    QVERIFY(MainCommands::run(Commands::Calendar));
    TfrmMyCalendar *calendar = frmMyCalendar;
    QVERIFY(calendar);
    QCOMPARE(calendar->objectName(), QString("frmMyCalendar"));
    QCOMPARE(calendar->windowTitle(), QString("我的日历"));
    // Running the command again must hand back the same window rather than a second one.
    QVERIFY(MainCommands::run(Commands::Calendar));
    QCOMPARE(frmMyCalendar, calendar); // at most one
    QCOMPARE(calendar->findChild<QLabel *>("lblTitle")->text(),
             QString("2005 年 3 月(今天：2005年3月14日)"));
    QCOMPARE(calendar->findChild<QLabel *>("pnlWeek0")->text(), QString("星期日"));
    QCOMPARE(calendar->findChild<QLabel *>("pnlWeek6")->text(), QString("星期六"));

    // Slot 1 is 27 February, slot 3 the 1st.
    QCOMPARE(cellCaption(Feb27)->text(), QString("27     十九"));
    QCOMPARE(cellCaption(3)->text(), QString("1     廿一"));
    const auto background = [calendar](int slot) {
        return calendar->findChild<QWidget *>(QStringLiteral("pnlCell%1").arg(slot))
            ->palette()
            .color(QPalette::Window);
    };
    // The 27th belongs to February, so its cell takes this colour; the 1st takes the palette's
    // highlight colour and today's cell red, with a bold, underlined white caption.
    QCOMPARE(background(Feb27), QColor(0xc0, 0xc0, 0xc0));
    QCOMPARE(background(3), QPalette().color(QPalette::Highlight));
    QCOMPARE(background(Mar14), QColor(255, 0, 0));
    const QLabel *today = cellCaption(Mar14);
    QVERIFY(today->font().bold() && today->font().underline());
    QCOMPARE(today->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(!cellCaption(3)->font().bold());

    // Closing frees it.
    calendar->close();
    // The global is cleared only once the close has been processed, so the check polls.
    QTRY_VERIFY(!frmMyCalendar);
}

void TestMyCalendar::cellCaptions_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("caption");
    // A caption is the day number, five spaces and a second text: the lunar day, or the month's
    // name on the first day of a lunar month, as on 10 March 2005.
    QTest::newRow("2005-03-10") << QDate(2005, 3, 14) << Mar10 << "10     二月";
    QTest::newRow("2005-03-14") << QDate(2005, 3, 14) << Mar14 << "14     初五";
    // February 2027 begins on a Monday; its new year is on the 6th.
    QTest::newRow("2027-02-05") << QDate(2027, 2, 1) << 6 << "5     廿九";
    // February 1 2027 is in slot 2, so the 5th and 6th fall in slots 6 and 7.
    QTest::newRow("2027-02-06") << QDate(2027, 2, 1) << 7 << "6     正月";
    // May 2005 begins on a Sunday.
    QTest::newRow("2005-05-01") << QDate(2005, 5, 20) << 1 << "1     廿三";
}

void TestMyCalendar::cellCaptions()
{
    QFETCH(QDate, month);
    QFETCH(int, slot);
    QFETCH(QString, caption);
    // Any day of the month selects which month is shown; only the slot's caption is checked.
    OpenMyCalendar()->ShowMonth(month);
    QCOMPARE(cellCaption(slot)->text(), caption);
}

void TestMyCalendar::cellsShowTheLastThree()
{
    OpenMyCalendar();
    // Five on the 8th: the last three of the query order and ">>".
    QCOMPARE(subjects(cellList(Mar8)), QStringList({"三", "四", "五"}));
    QCOMPARE(cellList(Mar8)->itemText(0, 0), QString("10:00"));
    QVERIFY(moreLink(Mar8)->isVisibleTo(frmMyCalendar));
    QCOMPARE(moreLink(Mar8)->toolTip(), QString("更多..."));
    // Never a master; no ">>" for one row.
    QCOMPARE(subjects(cellList(Mar10)), QStringList({"十日"}));
    // Row 9, seeded with RedoMode 2, is absent although it is dated the 10th.
    QVERIFY(!moreLink(Mar10)->isVisibleTo(frmMyCalendar));
    // Only time and subject show.
    for (int column = 2; column < 8; ++column)
        QVERIFY(cellList(Mar10)->isColumnHidden(column));
    // The days of the months around stay empty although they have activities.
    QCOMPARE(cellList(Feb27)->itemCount(), 0);
    QCOMPARE(cellList(Apr2)->itemCount(), 0);
    // Shown as the next month, they list them; the 8th of April is empty then.
    frmMyCalendar->findChild<QToolButton *>("sbnNextMonth")->click();
    // April 2005 begins on a Friday, so April 2 sits in slot 7 and slot 1 is 27 March, a day of
    // the previous month.
    QCOMPARE(subjects(cellList(7)), QStringList({"四月初"}));
    QCOMPARE(cellList(1)->itemCount(), 0);
    // Slot 10 is now 5 April, which has no activities.
    QVERIFY(!moreLink(Mar8)->isVisibleTo(frmMyCalendar));
}

void TestMyCalendar::navigationClampsTheDay_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QDate>("to");
    // 31 January has no match in February 2005, so the day drops to the month's last day, the
    // 28th; the leap day of 2004 moves to 28 February a year later in the same way.
    QTest::newRow("next month") << QDate(2005, 1, 31) << "sbnNextMonth" << QDate(2005, 2, 28);
    QTest::newRow("previous month") << QDate(2005, 3, 31) << "sbnPrevMonth" << QDate(2005, 2, 28);
    QTest::newRow("next year") << QDate(2004, 2, 29) << "sbnNextYear" << QDate(2005, 2, 28);
    // When the day exists in the target month it is kept unchanged.
    QTest::newRow("previous year") << QDate(2005, 3, 14) << "sbnPrevYear" << QDate(2004, 3, 14);
}

void TestMyCalendar::navigationClampsTheDay()
{
    QFETCH(QDate, from);
    QFETCH(QString, button);
    QFETCH(QDate, to);
    TfrmMyCalendar *calendar = OpenMyCalendar();
    calendar->ShowMonth(from);
    calendar->findChild<QToolButton *>(button)->click();
    // The test checks the shown date only; which cell is selected is not checked.
    QCOMPARE(calendar->shownDate(), to);
}

void TestMyCalendar::enteringACell()
{
    TfrmMyCalendar *calendar = openActive();
    // The test expects the selected date to start as today's date.
    QCOMPARE(calendar->selectedDate(), QDate(2005, 3, 14)); // today until a cell is entered
    enter(Mar8);
    QCOMPARE(calendar->windowTitle(), QString("我的日历[2005年03月08日]"));
    QCOMPARE(calendar->selectedDate(), QDate(2005, 3, 8));

    // The bar opens the day list on the selected day, with every column.
    auto *bar = calendar->findChild<QToolButton *>("sbnDayList");
    QCOMPARE(bar->text(), QString(">> "));
    // The day list starts hidden and opens to a fixed height of 70.
    QVERIFY(!dayList()->isVisibleTo(calendar));
    bar->click();
    QCOMPARE(bar->text(), QString("<< "));
    QVERIFY(dayList()->isVisibleTo(calendar));
    QCOMPARE(dayList()->height(), 70);
    // The day list shows all five rows of the day, unlike the cell's three.
    QCOMPARE(subjects(dayList()), QStringList({"一", "二", "三", "四", "五"}));

    // Entering a cell's list fills the open day list with its day.
    QTest::mouseClick(cellList(Mar10)->viewport(), Qt::LeftButton);
    QCOMPARE(calendar->windowTitle(), QString("我的日历[2005年03月10日]"));
    QCOMPARE(dayList()->itemCount(), 1);
    const TListItem row = dayList()->item(0);
    QCOMPARE(row.caption, QString("09:30"));
    // The columns after the time are subject, contact, customer, an empty column, content, method
    // name and the date in two-digit-year form.
    QCOMPARE(row.subItems, QStringList({"十日", "张三", "甲公司", "", "电话", "拜访", "05-03-10"}));

    // A cell's ">>" closes the list, and opens it again on its own day.
    moreLink(Mar8)->click();
    QVERIFY(!dayList()->isVisibleTo(calendar));
    moreLink(Mar8)->click();
    QVERIFY(dayList()->isVisibleTo(calendar));
    QCOMPARE(calendar->selectedDate(), QDate(2005, 3, 8));
    QCOMPARE(dayList()->itemCount(), 5);

    // Showing a month collapses the list.
    calendar->RefreshView();
    QVERIFY(!dayList()->isVisibleTo(calendar));
    QCOMPARE(calendar->shownDate(), QDate(2005, 3, 8));
}

void TestMyCalendar::actionsBySelection_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("enabled");
    // These four actions need no selection; delete, print and export need at least one row, finish
    // and edit exactly one.
    const QStringList always = {"acnNote", "acnNewTask", "acnNewReminder", "acnImport"};
    QTest::newRow("none") << QStringList() << always;
    QTest::newRow("one") << QStringList({"三"})
                         << always + QStringList({"acnDelete", "acnFinish", "acnPrint", "acnEdit",
                                                  "acnExport"});
    QTest::newRow("two") << QStringList({"三", "五"})
                         << always + QStringList({"acnDelete", "acnPrint", "acnExport"});
}

void TestMyCalendar::actionsBySelection()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, enabled);
    OpenMyCalendar();
    select(cellList(Mar8), selected);
    QStringList actual;
    for (const char *name : {"acnNote", "acnNewTask", "acnNewReminder", "acnImport", "acnDelete",
                             "acnFinish", "acnPrint", "acnEdit", "acnExport"}) {
        if (frmMyCalendar->findChild<QAction *>(name)->isEnabled())
            actual.append(name);
    }
    QCOMPARE(actual, enabled);
    if (!selected.isEmpty())
        QCOMPARE(m_status.last(),
                 QString("选择了 %1 个活动对象（共 3 个活动对象）").arg(selected.size()));
    // "导入" does nothing.
    const QStringList before = storedRow(3);
    frmMyCalendar->acnImport->trigger();
    // Triggering import opens no dialog and leaves the row as it was.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(storedRow(3), before);
}

void TestMyCalendar::newReminderOnAChosenDay()
{
    TfrmMyCalendar *calendar = openActive();
    enter(Mar10);
    QDate date;
    QString method;
    // The handler runs once the editor is modal; it records the editor's proposed date and method,
    // names the activity and saves it from inside.
    whenModal<QDialog>([&date, &method](QDialog *dialog) {
        auto *editor = qobject_cast<TfrmActionProperty *>(dialog);
        QVERIFY(editor);
        date = editor->findChild<QDateTimeEdit *>("dtpDate")->date();
        method = editor->findChild<QComboBox *>("cbxMethod")->currentText();
        editor->findChild<QLineEdit *>("edtSubject")->setText("交货");
        QVERIFY(editor->SaveActionData());
    });
    // The new reminder takes the entered day, the 10th, not today, the 14th.
    calendar->acnNewReminder->trigger();
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(date, QDate(2005, 3, 10));
    QCOMPARE(method, QString("提醒"));
    // The save refreshed the selected date's month: the cell shows the new row.
    QVERIFY(subjects(cellList(Mar10)).contains("交货"));
    // Checks the property form's hasOnSaved once the save is done.
    QVERIFY(!frmActionProperty->hasOnSaved());
}

void TestMyCalendar::printAndEdit()
{
    TfrmMyCalendar *calendar = OpenMyCalendar();
    select(cellList(Mar10), {"十日"});
    calendar->acnPrint->trigger();
    QVERIFY(frmPrint);
    // Printing takes the single selected row; row 8 is the 10th's only listed activity.
    QCOMPARE(frmPrint->RecordKind, TRecordKind::Action);
    QCOMPARE(frmPrint->RecordID, 8);

    QString subject;
    whenModal<QDialog>([&subject](QDialog *dialog) {
        subject = dialog->findChild<QLineEdit *>("edtSubject")->text();
        dialog->reject();
    });
    // Emitting doubleClicked directly stands in for a real double click on the first row, which
    // opens the editor modally.
    emit cellList(Mar10)->doubleClicked(cellList(Mar10)->model()->index(0, 0));
    QCOMPARE(subject, QString("十日"));
}

void TestMyCalendar::finishFromACell()
{
    TfrmMyCalendar *calendar = OpenMyCalendar();
    TListView *cell = cellList(Mar8);
    select(cell, {"四"});
    QVERIFY(!calendar->acnFinish->isChecked());
    // Finishing an open activity asks for a note first; the handler fills it and confirms.
    whenModal<QDialog>([](QDialog *dialog) {
        dialog->findChild<QPlainTextEdit *>("Memo1")->setPlainText("办完");
        dialog->findChild<QPushButton *>("BitBtn1")->click();
    });
    calendar->acnFinish->trigger();
    QVERIFY(IsActionFinished(4));
    // Only the finished row's icon changes in place.
    QCOMPARE(cell->itemImage(rowOf(cell, "四")), int(asiFinished));
    QVERIFY(calendar->acnFinish->isChecked());
    // The lists are not refilled: the row keeps its place and selection.
    QCOMPARE(subjects(cell), QStringList({"三", "四", "五"}));
    QVERIFY(cell->isItemSelected(1));
    // Finished: opened again without a question.
    calendar->acnFinish->trigger();
    QVERIFY(!IsActionFinished(4));
    QVERIFY(!calendar->acnFinish->isChecked());
}

// The day list must be open so that its selection, not a cell's, is what gets deleted.
void TestMyCalendar::deleteFromTheDayList()
{
    TfrmMyCalendar *calendar = openActive();
    enter(Mar8);
    calendar->findChild<QToolButton *>("sbnDayList")->click();
    select(dayList(), {"一", "五"});
    // The "No" answer leaves all five rows.
    MessageBox::setNextAnswer(QMessageBox::No);
    calendar->acnDelete->trigger();
    QCOMPARE(dayList()->itemCount(), 5);

    // The second trigger gets no preset answer, and the deletion goes through.
    calendar->acnDelete->trigger();
    QCOMPARE(MessageBox::shown().last().text,
             QString("正在删除当前选中的2条活动信息，如果删除这些数据，它们将永久丢失而无法恢复。"
                     "\r\n\r\n确实要删除这些选中的活动数据吗？"));
    QVERIFY(storedRow(1).isEmpty() && storedRow(5).isEmpty());
    QCOMPARE(subjects(dayList()), QStringList({"二", "三", "四"}));
    // Gone from the day's cell too, which is not filled again.
    QCOMPARE(subjects(cellList(Mar8)), QStringList({"三", "四"}));
}

void TestMyCalendar::dropOntoAFullCell()
{
    TfrmMyCalendar *calendar = OpenMyCalendar();
    select(cellList(Mar10), {"十日"});
    QVERIFY(drop(cellList(Mar10), cellList(Mar8)));
    // On top; the fourth row leaves the view and ">>" stays.
    QCOMPARE(subjects(cellList(Mar8)), QStringList({"十日", "三", "四"}));
    QVERIFY(moreLink(Mar8)->isVisibleTo(calendar));
    // Column 7 of the moved row holds its new date in four-digit-year form.
    QCOMPARE(cellList(Mar8)->itemText(0, 7), QString("2005-03-08"));
    QCOMPARE(cellList(Mar10)->itemCount(), 0);
    // Its date moved, its time stayed.
    const QStringList stored = storedRow(8);
    QVERIFY(stored.contains("DoDate=2005-03-08 00:00:00"));
    QVERIFY(stored.contains("DoTime=1899-12-30 09:30:00"));
}

void TestMyCalendar::dropFromTheDayList()
{
    TfrmMyCalendar *calendar = openActive();
    enter(Mar8);
    calendar->findChild<QToolButton *>("sbnDayList")->click();
    select(dayList(), {"五"});
    // Drops from the day list work onto a different day's cell.
    QVERIFY(drop(dayList(), cellList(Mar20)));
    QCOMPARE(subjects(cellList(Mar20)), QStringList({"五"}));
    // Gone from its old cell at once; the day list shows the selected day again.
    QCOMPARE(subjects(cellList(Mar8)), QStringList({"三", "四"}));
    QCOMPARE(subjects(dayList()), QStringList({"一", "二", "三", "四"}));
    QCOMPARE(calendar->windowTitle(), QString("我的日历[2005年03月08日]"));
    QVERIFY(storedRow(5).contains("DoDate=2005-03-20 00:00:00"));
}

void TestMyCalendar::refusedDrops_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("day list onto the selected date's cell") << "own cell";
    QTest::newRow("a cell onto itself") << "same cell";
    QTest::newRow("onto the day list") << "day list";
    QTest::newRow("from outside") << "outside";
    QTest::newRow("from another calendar") << "other calendar";
}

void TestMyCalendar::refusedDrops()
{
    QFETCH(QString, kind);
    TfrmMyCalendar *calendar = openActive();
    enter(Mar8);
    calendar->findChild<QToolButton *>("sbnDayList")->click();
    const QStringList before = storedRow(3);
    bool taken = true;
    // Each case leaves row 3 and row 8 unmoved: a same-day move, a drop into the day list, foreign
    // text and a payload from another source are all refused.
    if (kind == "own cell") {
        select(dayList(), {"三"});
        taken = drop(dayList(), cellList(Mar8));
    } else if (kind == "same cell") {
        select(cellList(Mar8), {"三"});
        taken = drop(cellList(Mar8), cellList(Mar8));
    } else if (kind == "day list") {
        select(cellList(Mar10), {"十日"});
        taken = drop(cellList(Mar10), dayList());
    } else {
        QMimeData data;
        if (kind == "outside")
            data.setText("3");
        else
            data.setData(TCalendarDrag::MimeType, TCalendarDrag{"other", Mar8, {3}}.encode());
        taken = dropData(&data, cellList(Mar20));
    }
    QVERIFY(!taken);
    QCOMPARE(storedRow(3), before);
    QCOMPARE(storedRow(8).contains("DoDate=2005-03-10 00:00:00"), true);
    QCOMPARE(subjects(cellList(Mar8)), QStringList({"三", "四", "五"}));
    QCOMPARE(dayList()->itemCount(), 5);
}

void TestMyCalendar::failedMoveChangesNothing()
{
    TfrmMyCalendar *calendar = openActive();
    enter(Mar8);
    calendar->findChild<QToolButton *>("sbnDayList")->click();
    // SQLite refuses every write while query_only is on, so the update fails after the drop was
    // accepted.
    VERIFY_EXEC("PRAGMA query_only=1"); // a database that cannot be written
    select(cellList(Mar8), {"三", "四"});
    QVERIFY(drop(cellList(Mar8), cellList(Mar10)));
    // Turned off before the checks so a failing check cannot leave the connection read-only.
    VERIFY_EXEC("PRAGMA query_only=0");
    // Exactly one error box is shown, and neither the lists nor the stored row change.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().last().text.startsWith("修改活动的日期时发生错误，请重试......"));
    QCOMPARE(subjects(cellList(Mar8)), QStringList({"三", "四", "五"}));
    QCOMPARE(cellList(Mar8)->itemText(0, 7), QString("05-03-08"));
    QCOMPARE(subjects(cellList(Mar10)), QStringList({"十日"}));
    QCOMPARE(dayList()->itemCount(), 5);
    QVERIFY(storedRow(3).contains("DoDate=2005-03-08 00:00:00"));
}

void TestMyCalendar::moveChangesOnlyDateAndArming_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("doDate");
    QTest::addColumn<QString>("armed");
    // Due after now: the fired reminder and the done execution are armed again.
    QTest::newRow("later") << Mar20 << "2005-03-20 00:00:00"
                           << "0";
    // Into the past: nothing is armed.
    QTest::newRow("earlier") << Mar8 << "2005-03-08 00:00:00"
                             << "1";
}

void TestMyCalendar::moveChangesOnlyDateAndArming()
{
    QFETCH(int, target);
    QFETCH(QString, doDate);
    QFETCH(QString, armed);
    OpenMyCalendar();
    // Expected is the current row with only DoDate and the two flags changed, so any other column
    // that changes fails the comparison.
    QStringList expected = storedRow(10);
    for (QString &value : expected) {
        if (value.startsWith("DoDate="))
            value = "DoDate=" + doDate;
        else if (value.startsWith("CycFinished=") || value.startsWith("Autoexecuted="))
            value = value.left(value.indexOf('=') + 1) + armed;
    }
    select(cellList(Mar16), {"周三"});
    QVERIFY(drop(cellList(Mar16), cellList(target)));
    QCOMPARE(storedRow(10), expected);
    QCOMPARE(cellList(target)->itemText(0, 1), QString("周三"));
}

namespace {
// SQLite's trace callback; for SQLITE_TRACE_STMT the third argument is the prepared statement,
// whose original SQL text is appended to the list passed as context. The return value is ignored
// for this event, so 0 is returned.
int traceStatement(unsigned, void *context, void *statement, void *)
{
    static_cast<QStringList *>(context)->append(
        QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
    return 0;
}
} // namespace

void TestMyCalendar::oneRowDropRunsTwoStatements()
{
    OpenMyCalendar();
    select(cellList(Mar10), {"十日"});
    sqlite3 *handle = SqliteDirect::handle(dmeDatabase->ADOConnection1());
    QVERIFY(handle);
    QStringList statements;
    // The trace collects every statement run on the connection from here until it is turned off.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traceStatement, &statements);
    const bool dropped = drop(cellList(Mar10), cellList(Mar20));
    // Turned off before any check, so a failing QVERIFY cannot leave SQLite calling back into the
    // local list after it is gone.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    QVERIFY(dropped);
    // One update and one read of the row; the month is not queried again.
    QCOMPARE(statements.size(), 2);
    QVERIFY(statements.at(0).startsWith("UPDATE Action_1 SET DoDate"));
    QVERIFY(statements.at(1).startsWith("SELECT DoDate, DoTime, Finished"));
    QCOMPARE(subjects(cellList(Mar20)), QStringList({"十日"}));
}

void TestMyCalendar::activationShowsToday()
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    TfrmMyCalendar *calendar = OpenMyCalendar();
    // Opened while an MDI area exists, the calendar becomes the widget of a QMdiSubWindow, which
    // this test switches away from and back to.
    auto *sub = qobject_cast<QMdiSubWindow *>(calendar->parentWidget());
    QVERIFY(sub);
    auto *next = calendar->findChild<QToolButton *>("sbnNextMonth");
    next->click();
    QCOMPARE(calendar->shownDate().month(), 4);

    // Another child and back: today's month.
    auto *other = new QWidget;
    // Showing another record window makes it the active child, so activating the calendar again
    // counts as a change.
    ShowRecordWindow(other);
    QCOMPARE(area->activeSubWindow()->widget(), other);
    area->setActiveSubWindow(sub);
    // Returning resets the view to today's month even though April was shown.
    QCOMPARE(calendar->shownDate(), QDate(2005, 3, 14));

    // A modal dialog's return is no change of the active child.
    next->click();
    // The dialog is accepted as soon as it becomes modal.
    whenModal<QDialog>([](QDialog *dialog) { dialog->accept(); });
    QDialog dialog(&main);
    dialog.exec();
    // After the modal dialog closes, the calendar stays the active child and keeps April.
    QCOMPARE(area->activeSubWindow(), sub);
    QCOMPARE(calendar->shownDate().month(), 4);
    // other's parent is its sub-window; deleting a sub-window deletes the widget inside it,
    // including the calendar for sub.
    delete other->parentWidget();
    delete sub;
}

QTEST_MAIN(TestMyCalendar)
#include "tst_mycalendar.moc"
