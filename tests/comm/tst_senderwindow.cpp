#include "comm/SenderWorker.h"
#include "common/SenderWindow.h"

#include "data/DatabaseFiles.h"
#include "platform/WindowRef.h"

#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Permits given by one thread and taken by another.
class Counter
{
public:
    void release(int n = 1) { m_count += n; }
    bool tryAcquire()
    {
        int count = m_count;
        while (count > 0) {
            if (m_count.compare_exchange_weak(count, count - 1))
                return true;
        }
        return false;
    }

private:
    std::atomic<int> m_count{0};
};

// What happened in a batch, kept beyond the window's life.
struct BatchLog
{
    QMutex mutex;
    QStringList sent;     // jobs the worker sent, on the worker
    QStringList recorded; // outcomes the window took, on the window's thread
    QStringList finalStates;
    Counter entered;                       // a job's send has begun
    Counter gate;                          // lets one job's send end
    std::function<void()> afterShowResult; // on the window's thread, right after showResult
    bool busy = false; // sends pass the gate, stepping their progress without a pause
};

// A worker whose sends wait for the test's gate; "bad" addresses fail.
class FakeWorker : public SenderWorker
{
public:
    FakeWorker(QObject *window, BatchLog &log)
        : SenderWorker(window, {QStringLiteral("正在发送 ......"), QStringLiteral("完成！")})
        , m_log(log)
    {}

    std::function<bool(QString &)> OnNextJob;

protected:
    bool takeNextJob() override { return OnNextJob(m_address); }
    SendOutcome sendJob() override
    {
        {
            QMutexLocker lock(&m_log.mutex);
            m_log.sent << m_address;
        }
        m_log.entered.release();
        if (m_log.busy) {
            for (int position = 30; position <= 90; position += 15) {
                progress(position, QStringLiteral("传送中"));
                msleep(1);
            }
            return {true, QStringLiteral("ok")};
        }
        progress(60, QStringLiteral("传送中"));
        while (!m_log.gate.tryAcquire()) {
            if (isInterruptionRequested())
                return {false, QStringLiteral("stopped")};
            msleep(5);
        }
        if (m_address.startsWith(QStringLiteral("bad")))
            return {false, QStringLiteral("拒绝：") + m_address};
        return {true, QStringLiteral("ok")};
    }

private:
    BatchLog &m_log;
    QString m_address;
};

class FakeSenderWindow : public SenderWindow
{
public:
    FakeSenderWindow(const QStringList &jobs, BatchLog &log)
        : SenderWindow(QStringLiteral("frmFake"), QStringLiteral("发送 ......"), true)
        , m_jobs(jobs)
        , m_log(log)
    {}
    ~FakeSenderWindow() override
    {
        for (int row = 0; row < lvwStatus->topLevelItemCount(); ++row)
            m_log.finalStates << lvwStatus->topLevelItem(row)->text(1);
    }
    // What the window would show if its timer ran now.
    using SenderWindow::showNow;

protected:
    int jobCount() const override { return m_jobs.size(); }
    QString taskText(int job) const override { return QStringLiteral("发给 ") + m_jobs[job]; }
    QString promptText(int job) const override
    {
        return QStringLiteral("第 %1/%2 个：%3").arg(job + 1).arg(m_jobs.size()).arg(m_jobs[job]);
    }
    std::unique_ptr<SenderThread> createWorker() override
    {
        auto worker = std::make_unique<FakeWorker>(this, m_log);
        worker->OnNextJob = [this](QString &address) {
            const int job = takeNextJob();
            if (job < 0)
                return false;
            address = m_jobs[job];
            return true;
        };
        worker->OnProgress = [this](int position, const QString &text) {
            showProgress(position, text);
        };
        worker->OnResult = [this](bool failed, const QString &text) {
            m_log.recorded << m_jobs[currentJob()] +
                                  (failed ? QStringLiteral(" 失败 ") : QStringLiteral(" 成功 ")) +
                                  text;
            showResult(failed, text);
            if (m_log.afterShowResult)
                m_log.afterShowResult();
        };
        return worker;
    }

private:
    QStringList m_jobs;
    BatchLog &m_log;
};

// Does work after each result, as the senders record a sent job: it notes the
// job handed out last by the time the work runs.
class AfterResultWindow : public FakeSenderWindow
{
public:
    AfterResultWindow(const QStringList &jobs, BatchLog &log)
        : FakeSenderWindow(jobs, log)
        , m_jobs(jobs)
        , m_log(log)
    {}

protected:
    std::unique_ptr<SenderThread> createWorker() override
    {
        std::unique_ptr<SenderThread> worker = FakeSenderWindow::createWorker();
        auto *fake = static_cast<FakeWorker *>(worker.get());
        fake->OnResult = [this, result = fake->OnResult](bool failed, const QString &text) {
            afterResult([this, job = currentJob()] {
                m_log.recorded << QStringLiteral("after %1, %2 handed out")
                                      .arg(m_jobs[job], m_jobs[currentJob()]);
            });
            result(failed, text);
        };
        return worker;
    }

private:
    QStringList m_jobs;
    BatchLog &m_log;
};

TWindowRef<FakeSenderWindow> frmFake;

// Counts the paint events of a window and its controls.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window)
            ++paints;
        return false;
    }

private:
    QWidget *m_window;
};

QStringList states(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

} // namespace

class TestSenderWindow : public QObject
{
    Q_OBJECT
private slots:
    void batchReportsEveryJob();
    void listToggles();
    void longAddressKeepsTheWidth();
    void cancelFinishesTheJobUnderWay();
    void stopEndsAWaitOnTheWindow();
    void restoreStopsTheBatch();
    void emptyBatchEnds();
    void nextJobShowsNothingOfTheLast();
    void workAfterAResultOverlapsTheNextJob();
    void stopRightAfterAResultStillDoesItsWork();
    void paintsWhileTheWorkerRuns();
    void busyBatchShowsAsItGoes();
    void cancelDoesTheWorkAfterTheLastResultAtOnce();
};

void TestSenderWindow::batchReportsEveryJob()
{
    BatchLog log;
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({"a@x", "bad@x", "c@x"}, log);
    window->show();
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwStatus"));
    auto *prompt = window->findChild<QLabel *>(QStringLiteral("lblPrompt"));
    auto *status = window->findChild<QLabel *>(QStringLiteral("lblStatus"));
    auto *progress = window->findChild<QProgressBar *>(QStringLiteral("pbrSend"));
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    QVERIFY(list && prompt && status && progress && cancel);
    QCOMPARE(states(list, 0), QStringList({"发给 a@x", "发给 bad@x", "发给 c@x"}));
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("任务"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("状态"));
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("结果描述"));
    QCOMPARE(prompt->text(), QStringLiteral("第 1/3 个：a@x"));
    QCOMPARE(states(list, 1), QStringList({"正在执行", "", ""}));
    QCOMPARE(cancel->text(), QStringLiteral("取消(&C)"));

    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    QTRY_COMPARE(status->text(), QStringLiteral("传送中"));
    QCOMPARE(progress->value(), 60);
    log.gate.release();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    QTRY_COMPARE(prompt->text(), QStringLiteral("第 2/3 个：bad@x"));
    QCOMPARE(states(list, 1), QStringList({"成功", "正在执行", ""}));
    QCOMPARE(cancel->text(), QStringLiteral("取消(&C)"));
    log.gate.release(2);
    QTRY_COMPARE(cancel->text(), QStringLiteral("关闭(&C)"));
    QCOMPARE(states(list, 1), QStringList({"成功", "失败", "成功"}));
    QCOMPARE(states(list, 2), QStringList({"", "拒绝：bad@x", ""}));
    QCOMPARE(progress->value(), 100);
    QCOMPARE(status->text(), QStringLiteral("完成！"));
    QTRY_VERIFY(!window->isWorkerRunning());

    cancel->click();
    QTRY_VERIFY(!window);
    QCOMPARE(log.recorded.size(), 3);
}

void TestSenderWindow::listToggles()
{
    BatchLog log;
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({}, log);
    window->show();
    auto *details = window->findChild<QPushButton *>(QStringLiteral("btnDetails"));
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwStatus"));
    QCOMPARE(details->text(), QStringLiteral("<&<"));
    QCOMPARE(window->height(), 342);
    QVERIFY(list->isVisible());
    details->click();
    QCOMPARE(details->text(), QStringLiteral(">&>"));
    QCOMPARE(window->height(), 146);
    QVERIFY(!list->isVisible());
    details->click();
    QCOMPARE(details->text(), QStringLiteral("<&<"));
    QCOMPARE(window->height(), 342);
    QVERIFY(list->isVisible());
    delete window;
}

// An address with nowhere to wrap is cut in the prompt, not allowed to push 关闭 off screen.
void TestSenderWindow::longAddressKeepsTheWidth()
{
    BatchLog log;
    const QString address = QString(300, QLatin1Char('a')) + QStringLiteral("@example.org");
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({address}, log);
    window->show();
    const int width = window->width();
    auto *prompt = window->findChild<QLabel *>(QStringLiteral("lblPrompt"));
    QVERIFY(prompt->text().endsWith(address));
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    QCoreApplication::processEvents();
    QCOMPARE(window->width(), width);
    QVERIFY(window->minimumSizeHint().width() < 800);
    log.gate.release();
    QTRY_VERIFY(!window->isWorkerRunning());
    delete window;
}

// Cancel in the second of three jobs: the window goes, but lives hidden until the
// second job has been reported; the third is never taken.
void TestSenderWindow::cancelFinishesTheJobUnderWay()
{
    BatchLog log;
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({"a@x", "b@x", "c@x"}, log);
    frmFake = window;
    window->show();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    log.gate.release();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    window->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    QVERIFY(!frmFake);
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QVERIFY(window->isWorkerRunning());
    log.gate.release();
    QTRY_VERIFY(!window);
    QCOMPARE(log.sent, QStringList({"a@x", "b@x"}));
    QCOMPARE(log.recorded, QStringList({"a@x 成功 ok", "b@x 成功 ok"}));
    QCOMPARE(log.finalStates, QStringList({"成功", "成功", ""}));
}

// Exit's stop while the worker waits for the window, which is busy: no deadlock,
// and nothing more reaches the window.
void TestSenderWindow::stopEndsAWaitOnTheWindow()
{
    BatchLog log;
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({"a@x", "b@x"}, log);
    window->show();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    // This thread does not return to its event loop: the worker's next call to
    // the window, after its send, waits.
    log.gate.release();
    QThread::msleep(100);
    window->stopWorker();
    QVERIFY(!window->isWorkerRunning());
    QCoreApplication::processEvents();
    auto *status = window->findChild<QLabel *>(QStringLiteral("lblStatus"));
    QVERIFY(status->text() != QStringLiteral("完成！"));
    QVERIFY(log.recorded.isEmpty());
    delete window;
    QCOMPARE(log.sent, QStringList({"a@x"}));
}

void TestSenderWindow::restoreStopsTheBatch()
{
    BatchLog log;
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({"a@x"}, log);
    window->show();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    ConnectionUsers::releaseAll();
    QVERIFY(!window->isWorkerRunning());
    QTRY_COMPARE(window->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
                 QStringLiteral("关闭(&C)"));
    QVERIFY(log.recorded.isEmpty());
    delete window;
}

void TestSenderWindow::emptyBatchEnds()
{
    BatchLog log;
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({}, log);
    window->show();
    QTRY_COMPARE(window->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
                 QStringLiteral("关闭(&C)"));
    window->close();
    QTRY_VERIFY(!window);
}

// Between a job's result and the next job's first step the window shows the next
// job alone: its prompt and row, an empty status text, an empty bar.
void TestSenderWindow::nextJobShowsNothingOfTheLast()
{
    BatchLog log;
    QStringList shown;
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({"a@x", "b@x"}, log);
    // A failure here must not leave the batch running on this test's log.
    const auto stop = qScopeGuard([&] {
        if (window)
            window->stopWorker();
        delete window.data();
    });
    log.afterShowResult = [&] {
        log.afterShowResult = nullptr;
        window->showNow();
        shown << window->lblPrompt->text() << states(window->lvwStatus, 1).join(QLatin1Char(','))
              << window->lblStatus->text() << QString::number(window->pbrSend->value());
    };
    window->show();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    QTRY_COMPARE(window->lblStatus->text(), QStringLiteral("传送中"));
    log.gate.release();
    QTRY_COMPARE(shown.size(), 4);
    QCOMPARE(shown, QStringList({"第 2/2 个：b@x", "成功,正在执行", "", "0"}));
}

// The work after a result waits until the next job has been handed out, so that
// it goes on while that job is sent, and is done before that job's result. After
// the last job nothing follows: it is done before the batch shows its end.
void TestSenderWindow::workAfterAResultOverlapsTheNextJob()
{
    BatchLog log;
    QPointer<AfterResultWindow> window = new AfterResultWindow({"a@x", "bad@x", "c@x"}, log);
    window->show();
    for (int job = 0; job < 2; ++job) {
        QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
        log.gate.release();
    }
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    QTRY_COMPARE(log.recorded.size(), 4);
    QCOMPARE(log.recorded, QStringList({"a@x 成功 ok", "after a@x, bad@x handed out",
                                        "bad@x 失败 拒绝：bad@x", "after bad@x, c@x handed out"}));
    bool doneAtTheEnd = false;
    connect(window->lvwStatus, &QTreeWidget::itemChanged, window, [&](QTreeWidgetItem *item) {
        if (item == window->lvwStatus->topLevelItem(2) && item->text(1) == QStringLiteral("成功"))
            doneAtTheEnd = log.recorded.size() == 6;
    });
    log.gate.release();
    QTRY_COMPARE(window->btnCancel->text(), QStringLiteral("关闭(&C)"));
    QVERIFY(doneAtTheEnd);
    QCOMPARE(log.recorded.mid(4), QStringList({"after c@x, c@x handed out", "c@x 成功 ok"}));
    delete window;
}

// Exit or restore just after a job's result, before the window has got back to its
// work: the work after that result is still done before the worker is gone.
void TestSenderWindow::stopRightAfterAResultStillDoesItsWork()
{
    BatchLog log;
    QPointer<AfterResultWindow> window = new AfterResultWindow({"a@x", "b@x"}, log);
    bool doneAtRelease = false;
    log.afterShowResult = [&] {
        log.afterShowResult = nullptr;
        ConnectionUsers::releaseAll();
        doneAtRelease = log.recorded.size() == 2;
    };
    window->show();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    log.gate.release();
    QTRY_VERIFY(!window->isWorkerRunning());
    QVERIFY(doneAtRelease);
    QCOMPARE(log.recorded, QStringList({"a@x 成功 ok", "after a@x, a@x handed out"}));
    QCoreApplication::processEvents();
    QCOMPARE(log.recorded.size(), 2);
    QCOMPARE(log.sent, QStringList({"a@x"}));
    delete window;
}

// Shown while its worker runs, the window paints at once and again as the batch
// goes on; its rows change a few times a second, not at each of the worker's calls.
void TestSenderWindow::paintsWhileTheWorkerRuns()
{
    BatchLog log;
    QPointer<FakeSenderWindow> window = new FakeSenderWindow({"a@x", "b@x", "c@x"}, log);
    const PaintCounter counter(window);
    const int &paints = counter.paints;
    window->show();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    QVERIFY(window->isWorkerRunning());
    QTRY_VERIFY(paints > 0);
    QVERIFY(window->updatesEnabled());

    int changes = 0;
    connect(window->lvwStatus, &QTreeWidget::itemChanged, window, [&] { ++changes; });
    bool shownAtResult = true;
    log.afterShowResult = [&] {
        shownAtResult = window->lvwStatus->topLevelItem(0)->text(1) == QStringLiteral("成功");
        log.afterShowResult = nullptr;
    };
    const int paintsBefore = paints;
    log.gate.release();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    QVERIFY(!shownAtResult);
    QTRY_COMPARE(window->lblPrompt->text(), QStringLiteral("第 2/3 个：b@x"));
    QCOMPARE(states(window->lvwStatus, 1), QStringList({"成功", "正在执行", ""}));
    QCOMPARE(changes, 2);
    QTRY_VERIFY(paints > paintsBefore);
    QVERIFY(window->isWorkerRunning());
    log.gate.release(2);
    QTRY_VERIFY(!window->isWorkerRunning());
    delete window;
}

// A worker whose steps never pause long: rows, prompt and bar still change a few
// times a second while it sends, not only at the end of the batch.
void TestSenderWindow::busyBatchShowsAsItGoes()
{
    BatchLog log;
    log.busy = true;
    QStringList jobs;
    for (int job = 0; job < 20000; ++job)
        jobs << QStringLiteral("j%1@x").arg(job);
    QPointer<FakeSenderWindow> window = new FakeSenderWindow(jobs, log);
    // A failure here must not leave the batch running on this test's log.
    const auto stop = qScopeGuard([&] {
        if (window)
            window->stopWorker();
        delete window.data();
    });
    QSignalSpy values(window->pbrSend, &QProgressBar::valueChanged);
    window->show();
    const QString firstPrompt = window->lblPrompt->text();
    // Waits long: a loaded machine gives the busy batch's worker little time.
    QTRY_COMPARE_WITH_TIMEOUT(window->lvwStatus->topLevelItem(0)->text(1), QStringLiteral("成功"),
                              20000);
    QTRY_VERIFY_WITH_TIMEOUT(window->lblPrompt->text() != firstPrompt, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(values.count() >= 2, 20000);
    QVERIFY(window->isWorkerRunning());
    QCOMPARE(window->lvwStatus->topLevelItem(jobs.size() - 1)->text(1), QString());
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);
}

// Cancelled in its second job: no job follows that job's result, so the work
// after it (recording the job) is done at once, within the result's call.
void TestSenderWindow::cancelDoesTheWorkAfterTheLastResultAtOnce()
{
    BatchLog log;
    QPointer<AfterResultWindow> window = new AfterResultWindow({"a@x", "b@x", "c@x"}, log);
    window->show();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    log.gate.release();
    QVERIFY(QTest::qWaitFor([&] { return log.entered.tryAcquire(); }));
    window->btnCancel->click();
    log.gate.release();
    QTRY_VERIFY(!window);
    QCOMPARE(log.recorded, QStringList({"a@x 成功 ok", "after a@x, b@x handed out",
                                        "after b@x, b@x handed out", "b@x 成功 ok"}));
    QCOMPARE(log.sent, QStringList({"a@x", "b@x"}));
}

QTEST_MAIN(TestSenderWindow)
#include "tst_senderwindow.moc"
