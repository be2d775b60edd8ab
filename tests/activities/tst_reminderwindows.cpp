/*
 * Drives the real reminder popups (TfrmReminding) and the side panel (TfrmSuspendedWindow) against
 * a test database. init opens the fixture, restores default settings, fixes the screen size and
 * clock, and inserts seven Action_1 rows before it creates the panel. Later inserts stay invisible
 * until a WM_RELOADTASKS reload. Popups are created with ShowReminder and share slots on the
 * screen. The panel is driven through its actions, buttons and panel messages. cleanup deletes the
 * panel, every open popup and the action editor before ending the fixture. Timers are sped up with
 * setInterval(1) or fired by hand, so animations finish without real delays.
 */
#include "activities/ActionProperty.h"
#include "activities/ReminderLayout.h"
#include "activities/Reminding.h"
#include "activities/SuspendedWindow.h"
#include "data/ActionRecord.h"

#include "common/ListView.h"
#include "common/MessageBox.h"
#include "data/SystemSettings.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

// One timeout of a timer, without waiting for it.
static void fire(QTimer *timer)
{
    // Invoking the timeout signal directly runs its slots at once, whether or not the timer is
    // active. On failure, QVERIFY only returns from this helper.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

class TestReminderWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void popupsStackAndCloseTheGap();
    void popupGrowsAndFades();
    void escapeTwiceClosesAtOnce();
    void doubleClickOpensTheEditor();
    void droppedIDOpensNothing();
    void focusColours();
    void quittingClosesThePopups();
    void tooManyPopups();

    void panelMessageGating_data();
    void panelMessageGating();
    void panelSlidesInAndOut();
    void pinnedPanelStays();
    void panelLists();
    void rowsShowTheActivitySummary();
    void reminderRows();
    void editorSaveReloadsThePanel();
    void reopenFromTheReminders();
    void deleteFromTheReminders();

private:
    TfrmSuspendedWindow *panel() const { return frmSuspendedWindow; }
    void send(int message, qint64 wParam = 0, qint64 lParam = 0);
    QStringList captions(const TListView *list) const;

    TestFixture m_fixture;
};

void TestReminderWindows::init()
{
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    Settings = SystemSettingValues::defaults();
    TfrmReminding::setScreenArea(1032, 748);
    Clock::setFixedNow(DateTimeText::combine(QDate(2005, 3, 16), QTime(10, 0)));
    // The rows vary Method, Finished, RedoMode and day around the fixed 2005-03-16. The list tests
    // below rely on which of them each panel list shows, for example two task rows for today (IDs
    // 1 and 2).
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject, Content, DoDate, DoTime, Finished, Method, "
                "RedoMode, FatherID) VALUES"
                "(1, '今早电话', '', '2005-03-16 00:00:00', '1899-12-30 08:00:00', 0, 1, 0, -1),"
                "(2, '昨天拜访', '', '2005-03-15 00:00:00', '1899-12-30 15:00:00', 1, 3, 0, -1),"
                "(3, '后天开会', '', '2005-03-18 00:00:00', '1899-12-30 09:00:00', 0, 1, 0, -1),"
                "(4, '记事一', '', '2005-03-17 00:00:00', '1899-12-30 00:00:00', 0, 7, 0, -1),"
                "(5, '只提醒', '', '2005-03-16 00:00:00', '1899-12-30 11:00:00', 0, 8, 0, -1),"
                "(6, '周会', '', '2005-03-16 00:00:00', '1899-12-30 09:00:00', 0, 1, 2, -1),"
                "(7, '三天前', '', '2005-03-13 00:00:00', '1899-12-30 09:00:00', 0, 1, 0, -1)");
    // The panel is built after the insert so that its lists start from these rows.
    frmSuspendedWindow = new TfrmSuspendedWindow;
}

void TestReminderWindows::cleanup()
{
    delete frmSuspendedWindow;
    qDeleteAll(TfrmReminding::openReminders());
    delete frmActionProperty;
    m_fixture.end();
}

void TestReminderWindows::send(int message, qint64 wParam, qint64 lParam)
{
    SendPanelMessage(message, wParam, lParam);
}

QStringList TestReminderWindows::captions(const TListView *list) const
{
    QStringList result;
    for (int row = 0; row < list->itemCount(); ++row)
        result.append(list->item(row).caption + QLatin1Char('|') +
                      list->item(row).subItems.value(list->columnCount() - 2));
    return result;
}

void TestReminderWindows::popupsStackAndCloseTheGap()
{
    TfrmReminding *first = ShowReminder(1, "甲", "一");
    TfrmReminding *second = ShowReminder(2, "乙", "二");
    TfrmReminding *third = ShowReminder(3, "丙", "三\r\n\r\n");
    // The three popups occupy slots 0 to 2, with bottoms 738, 538 and 338 as ReminderPlace
    // computes. The title gains a full-width exclamation mark, and the body "三\r\n\r\n" is shown
    // as "\n三\n".
    QVERIFY(first && second && third);
    QCOMPARE(first->windowFlags() & Qt::WindowStaysOnTopHint, Qt::WindowStaysOnTopHint);
    QCOMPARE(third->slot(), 2);
    QCOMPARE(third->lblTitle->text(), QString("丙！"));
    QCOMPARE(third->mmoBody->toPlainText(), QString("\n三\n"));
    QCOMPARE(first->x(), 802);
    QCOMPARE(first->y() + first->height(), 738);
    QCOMPARE(second->y() + second->height(), 538);
    QCOMPARE(third->y() + third->height(), 338);

    QPointer<TfrmReminding> gone = first;
    // close() only starts the fade. Shrinking the fade interval lets QTRY_VERIFY wait briefly for
    // the popup to be destroyed, after which the remaining popups each move down one slot.
    first->close();
    first->tmrFade->setInterval(1);
    QTRY_VERIFY(!gone);
    QCOMPARE(TfrmReminding::openReminders().size(), 2);
    QCOMPARE(second->slot(), 0);
    QCOMPARE(second->y() + second->height(), 738);
    QCOMPARE(third->y() + third->height(), 538);
}

void TestReminderWindows::popupGrowsAndFades()
{
    TfrmReminding *reminder = ShowReminder(1, "甲", "一");
    QVERIFY(reminder->isGrowing());
    // The popup starts at height 0 and grows upward: after 20 ticks it is 200 tall and its bottom
    // is still at 738.
    QCOMPARE(reminder->height(), 0);
    for (int tick = 0; tick < 20; ++tick)
        fire(reminder->tmrGrow);
    QCOMPARE(reminder->height(), 200);
    QCOMPARE(reminder->y() + reminder->height(), 738);
    QVERIFY(!reminder->isGrowing());

    QPointer<TfrmReminding> watched = reminder;
    // The first close is refused and turns into a fade. Stopping the timer leaves only the
    // hand-fired ticks: nine of them bring alpha from 255 to 30 while the popup stays alive.
    QVERIFY(!reminder->close());
    QVERIFY(reminder->isFading());
    reminder->tmrFade->stop();
    for (int tick = 0; tick < 9; ++tick)
        fire(reminder->tmrFade);
    QCOMPARE(reminder->alpha(), 30);
    QVERIFY(watched);
    // The tenth tick reaches 5 and ends the popup. The timer is restarted first, and QTRY_VERIFY
    // runs the event loop so the destruction can complete.
    reminder->tmrFade->start();
    fire(reminder->tmrFade);
    QCOMPARE(reminder->alpha(), 5);
    QTRY_VERIFY(!watched);
}

void TestReminderWindows::escapeTwiceClosesAtOnce()
{
    QPointer<TfrmReminding> reminder = ShowReminder(1, "甲", "一");
    // The first Escape starts the fade, and the second one closes the popup without waiting for
    // it.
    QTest::keyClick(reminder, Qt::Key_Escape);
    QVERIFY(reminder && reminder->isFading());
    QTest::keyClick(reminder, Qt::Key_Escape);
    QTRY_VERIFY(!reminder);
    QVERIFY(TfrmReminding::openReminders().isEmpty());
}

void TestReminderWindows::doubleClickOpensTheEditor()
{
    TfrmReminding *reminder = ShowReminder(3, "丙", "三");
    int editedID = 0;
    // The handler runs when the editor opens as a modal dialog. It records which action the editor
    // holds (-2 if there is no editor) and rejects the dialog, so the double click returns and the
    // popup stays open.
    whenModal<QDialog>([&](QDialog *dialog) {
        editedID = frmActionProperty ? frmActionProperty->editedID() : -2;
        dialog->reject();
    });
    QTest::mouseDClick(reminder->lblTitle, Qt::LeftButton);
    QCOMPARE(editedID, 3);
    QVERIFY(TfrmReminding::openReminders().contains(reminder));
}

void TestReminderWindows::focusColours()
{
    TfrmReminding *reminder = ShowReminder(1, "甲", "一");
    const auto textColour = [reminder] {
        return reminder->mmoBody->palette().color(QPalette::Text);
    };
    // An inactive popup shows its body in grey (C0C0C0), and activating it turns the text black.
    QCOMPARE(textColour(), QColor(0xC0, 0xC0, 0xC0));
    reminder->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(reminder));
    QTRY_COMPARE(textColour(), QColor(Qt::black));
}

void TestReminderWindows::droppedIDOpensNothing()
{
    TfrmReminding *reminder = ShowReminder(1, "甲", "一");
    // After the IDs are dropped, actionID reads 0 but the title is unchanged, and a double click
    // on the body opens no editor.
    TfrmReminding::dropActionIDs();
    QCOMPARE(reminder->actionID(), 0);
    QCOMPARE(reminder->lblTitle->text(), QString("甲！"));
    QTest::mouseDClick(reminder->mmoBody->viewport(), Qt::LeftButton);
    QVERIFY(!frmActionProperty);
}

void TestReminderWindows::quittingClosesThePopups()
{
    QPointer<TfrmReminding> reminder = ShowReminder(1, "甲", "一");
    QEvent quit(QEvent::Quit);
    // The Quit event is delivered synchronously and the popup is gone right afterwards, without
    // any event loop turn.
    QCoreApplication::sendEvent(qApp, &quit);
    QVERIFY(!reminder);
}

void TestReminderWindows::tooManyPopups()
{
    for (int slot = 0; slot < MaxReminders; ++slot)
        QVERIFY(ShowReminder(slot + 1, "甲", "一"));
    QCOMPARE(TfrmReminding::openReminders().constLast()->slot(), MaxReminders - 1);
    // Once all MaxReminders slots are taken, another ShowReminder returns null, opens nothing and
    // shows a message box.
    QVERIFY(!ShowReminder(MaxReminders + 1, "乙", "二"));
    QCOMPARE(TfrmReminding::openReminders().size(), MaxReminders);
    QCOMPARE(MessageBox::shown().constLast().text, QString("太多的事件需要提醒！"));
}

void TestReminderWindows::panelMessageGating_data()
{
    QTest::addColumn<bool>("onlyOnDesktop");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("slides");
    // x is an offset from the panel's trigger line. 0 is exactly on the line and does not slide,
    // while 1 is past it.
    QTest::newRow("desktop, beyond trigger") << false << int(WM_SHOWPANELDESKTOP) << 1 << true;
    QTest::newRow("desktop, at trigger") << false << int(WM_SHOWPANELDESKTOP) << 0 << false;
    QTest::newRow("window") << false << int(WM_SHOWPANELWINDOW) << 1 << true;
    QTest::newRow("window, only on desktop") << true << int(WM_SHOWPANELWINDOW) << 1 << false;
    QTest::newRow("desktop, only on desktop") << true << int(WM_SHOWPANELDESKTOP) << 1 << true;
}

void TestReminderWindows::panelMessageGating()
{
    QFETCH(bool, onlyOnDesktop);
    QFETCH(int, message);
    QFETCH(int, x);
    // ResetPanel reads the setting: only-on-desktop leaves acnWindow unchecked, which is what
    // blocks the window message.
    Settings.AHAutosuspendOnlyOnDesktop = onlyOnDesktop;
    panel()->ResetPanel();
    QCOMPARE(panel()->acnWindow->isChecked(), !onlyOnDesktop);
    send(message, 0x200, panel()->panelGeometry().triggerX + x);
    QTEST(bool(panel()->phase() & TfrmSuspendedWindow::Waiting), "slides");
    if (onlyOnDesktop && message == WM_SHOWPANELWINDOW) {
        // Checking acnWindow again lets the same window message start the slide.
        panel()->acnWindow->trigger();
        send(message, 0x200, panel()->panelGeometry().triggerX + x);
        QVERIFY(panel()->phase() & TfrmSuspendedWindow::Waiting);
    }
}

void TestReminderWindows::panelSlidesInAndOut()
{
    Settings.AHAutosuspendShow = 1500;
    panel()->ResetPanel();
    const TPanelGeometry geometry = panel()->panelGeometry();
    QCOMPARE(panel()->x(), geometry.hiddenLeft);
    QCOMPARE(panel()->width(), 250);
    panel()->SlideIn();
    QVERIFY(panel()->isVisible());
    // The first interval (500) is the wait before sliding starts. After it, each slide step uses
    // 1500/(250/10) = 60, as in the slideInterval test.
    QCOMPARE(panel()->tmrSlide->interval(), 500);
    panel()->tmrSlide->setInterval(1);
    QTRY_VERIFY(panel()->phase() & TfrmSuspendedWindow::SlidingIn);
    QCOMPARE(panel()->tmrSlide->interval(), 60);
    panel()->tmrSlide->setInterval(1);
    QTRY_COMPARE(panel()->phase(), int(TfrmSuspendedWindow::Shown));
    QCOMPARE(panel()->x(), geometry.shownLeft);

    // Turning to another program slides the panel out.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    // Sliding out uses a 20 ms step, which matches 500/25 in the slideInterval defaults.
    QVERIFY(panel()->phase() & TfrmSuspendedWindow::SlidingOut);
    QCOMPARE(panel()->tmrSlide->interval(), 20);
    panel()->tmrSlide->setInterval(1);
    QTRY_COMPARE(panel()->phase(), int(TfrmSuspendedWindow::Hidden));
    QCOMPARE(panel()->x(), geometry.hiddenLeft);
    QVERIFY(!panel()->isVisible());
}

void TestReminderWindows::pinnedPanelStays()
{
    panel()->SlideIn();
    panel()->tmrSlide->setInterval(1);
    QTRY_COMPARE(panel()->phase(), int(TfrmSuspendedWindow::Shown));
    // While the panel is pinned, the lock action reads 固定 and the app turning inactive leaves the
    // panel shown. acnHide unpins it, resets the text to 悬挂 and starts sliding out.
    panel()->acnLock->trigger();
    QVERIFY(panel()->isPinned());
    QCOMPARE(panel()->acnLock->text(), QString("固定"));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(panel()->phase(), int(TfrmSuspendedWindow::Shown));
    panel()->acnHide->trigger();
    QVERIFY(!panel()->isPinned());
    QCOMPARE(panel()->acnLock->text(), QString("悬挂"));
    QVERIFY(panel()->phase() & TfrmSuspendedWindow::SlidingOut);
}

void TestReminderWindows::panelLists()
{
    QCOMPARE(panel()->lblTask->text(), QString("最近的任务（今天：03-16）"));
    QCOMPARE(captions(panel()->lvwTask).size(), 2);
    QVERIFY(captions(panel()->lvwTask).join(',').contains("今早电话"));
    QVERIFY(captions(panel()->lvwTask).join(',').contains("昨天拜访"));
    QCOMPARE(panel()->lblNote->text(), QString("我的记事本（今天：03-16）"));
    QCOMPARE(panel()->lvwNote->itemCount(), 1);
    QCOMPARE(panel()->lvwNote->itemImage(0), 0);

    auto *previous = panel()->findChild<QToolButton *>("btnTaskPrevious");
    // Two clicks move only the task list back to 03-14. The note list keeps its own day, and the
    // today button restores the task day.
    previous->click();
    previous->click();
    QCOMPARE(panel()->lblTask->text(), QString("最近的任务（日期：03-14）"));
    QCOMPARE(panel()->taskDay(), QDate(2005, 3, 14));
    QStringList rows = captions(panel()->lvwTask);
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.join(',').contains("三天前"));
    QCOMPARE(panel()->noteDay(), QDate(2005, 3, 16));
    panel()->findChild<QToolButton *>("btnTaskToday")->click();
    QCOMPARE(panel()->taskDay(), QDate(2005, 3, 16));

    // Edit needs exactly one selected row, while delete still works with two. Print stays disabled
    // and new task enabled.
    panel()->lvwTask->setItemSelected(0, true);
    QVERIFY(panel()->acnEdit->isEnabled());
    panel()->lvwTask->setItemSelected(1, true);
    QVERIFY(!panel()->acnEdit->isEnabled());
    QVERIFY(panel()->acnDelete->isEnabled());
    QVERIFY(!panel()->acnPrint->isEnabled());
    QVERIFY(panel()->acnNewTask->isEnabled());
}

void TestReminderWindows::rowsShowTheActivitySummary()
{
    VERIFY_EXEC("UPDATE Action_1 SET Importance=1"); // as the editor saves it: the card joins it
    panel()->show();
    TListView *list = panel()->lvwTask;
    // Rows are matched by caption text through captions(), because row order is not fixed here.
    const int row = captions(list).indexOf(QRegularExpression(QStringLiteral(".*今早电话")));
    QVERIFY(row >= 0);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // The ToolTip help event is sent by hand at the row's centre. QTRY_VERIFY waits for the
    // tooltip, which must contain the subject.
    QHelpEvent help(QEvent::ToolTip, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(QStringLiteral("今早电话")), qPrintable(QToolTip::text()));
    QToolTip::hideText();
}

void TestReminderWindows::reminderRows()
{
    // The IDs 99 and 0 add no row. Only action 1 and the auto-executed action 3 appear, each with
    // its own image. Action 3's row carries the fixed 10:00 as the start time.
    send(WM_REMINDERFIRED, 0, 1);
    send(WM_REMINDERFIRED, 0, 99); // deleted meanwhile
    send(WM_REMINDERFIRED, 0, 0);
    send(WM_AUTOEXECUTESTARTED, 0, 3);
    TListView *list = panel()->lvwReminder;
    QCOMPARE(list->itemCount(), 2);
    QCOMPARE(list->item(0).caption, QString("[03-16 08:00]今早电话"));
    QCOMPARE(list->itemImage(0), 2);
    QCOMPARE(list->itemID(0), std::optional<int>(1));
    QCOMPARE(list->item(1).caption, QString("[03-18 09:00]后天开会(10:00)"));
    QCOMPARE(list->itemImage(1), 1);

    // Reloading tasks keeps the reminder rows, and only dropReminderRows clears them.
    send(WM_RELOADTASKS);
    QCOMPARE(list->itemCount(), 2);
    panel()->dropReminderRows();
    QCOMPARE(list->itemCount(), 0);
}

void TestReminderWindows::editorSaveReloadsThePanel()
{
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject, Content, DoDate, DoTime, Finished, Method, "
                "RedoMode, FatherID) VALUES"
                "(8, '新任务', '', '2005-03-17 00:00:00', '1899-12-30 08:00:00', 0, 1, 0, -1)");
    QCOMPARE(panel()->lvwTask->itemCount(), 2);
    // A posted message is handled in the event loop, so the new row appears only after
    // QTRY_COMPARE lets the loop run.
    PostPanelMessage(WM_RELOADTASKS);
    QTRY_COMPARE(panel()->lvwTask->itemCount(), 3);
}

void TestReminderWindows::reopenFromTheReminders()
{
    // Action 2 is stored as finished, so its reminder row shows acnFinish checked. Triggering it
    // marks the action unfinished, shows the overdue image and writes Finished=0 to the table.
    send(WM_REMINDERFIRED, 0, 2);
    TListView *list = panel()->lvwReminder;
    list->setItemSelected(0, true);
    QVERIFY(panel()->acnFinish->isEnabled());
    QVERIFY(panel()->acnFinish->isChecked());
    panel()->acnFinish->trigger();
    QVERIFY(!panel()->acnFinish->isChecked());
    QCOMPARE(list->itemImage(0), int(asiOverdue));
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec("SELECT Finished FROM Action_1 WHERE ID=2") && query.next());
    QCOMPARE(query.value(0).toInt(), 0);
}

void TestReminderWindows::deleteFromTheReminders()
{
    send(WM_REMINDERFIRED, 0, 1);
    send(WM_REMINDERFIRED, 0, 3);
    TListView *list = panel()->lvwReminder;
    list->setItemSelected(0, true);
    // The confirmation is answered Yes in advance. Deleting action 1 removes it from the reminder
    // list, the task list and the table, and leaves action 3.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    panel()->acnDelete->trigger();
    QCOMPARE(list->itemCount(), 1);
    QCOMPARE(list->itemID(0), std::optional<int>(3));
    QCOMPARE(panel()->lvwTask->itemCount(), 1);
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec("SELECT COUNT(*) FROM Action_1 WHERE ID IN (1, 3)") && query.next());
    QCOMPARE(query.value(0).toInt(), 1);
}

QTEST_MAIN(TestReminderWindows)
#include "tst_reminderwindows.moc"
