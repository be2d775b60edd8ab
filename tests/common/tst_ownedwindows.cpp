#include "common/OwnedWindows.h"

#include <QApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace {

// The windows raised, in order.
class RaiseWatch : public QObject
{
public:
    explicit RaiseWatch(const QList<QWidget *> &windows)
    {
        for (QWidget *window : windows)
            window->installEventFilter(this);
    }
    QList<QObject *> raised;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            raised << watched;
        return false;
    }
};

} // namespace

class TestOwnedWindows : public QObject
{
    Q_OBJECT
private slots:
    void ownerRaisesItsShownWindows_data();
    void ownerRaisesItsShownWindows();
    void releasedWindowsStandAlone();
};

void TestOwnedWindows::ownerRaisesItsShownWindows_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("raises");
    QTest::newRow("owner activated") << "activate owner" << true;
    QTest::newRow("owner clicked while active") << "click owner" << true;
    QTest::newRow("another window activated") << "activate other" << false;
    // A click on the frame of the owner that has the focus: only the owner's part
    // that the window manager uncovered tells of it.
    QTest::newRow("owner uncovered while active") << "uncover owner" << true;
    QTest::newRow("owner uncovered while another is active") << "uncover behind other" << false;
}

// Owned windows are the owner's transient dialogs, not its children; the owner's
// activation and every click on it raise the shown ones, and only those.
void TestOwnedWindows::ownerRaisesItsShownWindows()
{
    QFETCH(QString, step);
    QWidget owner;
    QWidget other;
    owner.show();
    other.show();
    auto *owned = new OwnedWindows(&owner);
    QWidget shown;
    QWidget hidden;
    owned->add(&shown);
    owned->add(&hidden);
    shown.show();
    // QWindow::isActive() holds for the owner while its transient has the focus:
    // the application's active window tells when an activation has come.
    QTRY_COMPARE(QApplication::activeWindow(), &shown);
    QCOMPARE(shown.windowType(), Qt::Dialog);
    QCOMPARE(shown.windowHandle()->transientParent(), owner.windowHandle());
    QVERIFY(!shown.parent());

    const bool uncover = step.startsWith(QLatin1String("uncover"));
    QWidget *active = step == QLatin1String("uncover behind other") ? &other : &owner;
    if (step == QLatin1String("click owner") || uncover) {
        active->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), active);
    }
    const RaiseWatch watch({&shown, &hidden});
    if (step == QLatin1String("click owner")) {
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    } else if (uncover) {
        QExposeEvent uncovered(QRegion(0, 0, 50, 50));
        QCoreApplication::sendEvent(owner.windowHandle(), &uncovered);
    } else {
        QWidget *activated = step == QLatin1String("activate owner") ? &owner : &other;
        activated->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), activated);
    }
    QFETCH(bool, raises);
    QCOMPARE(watch.raised, raises ? QList<QObject *>{&shown} : QList<QObject *>());
}

// Let go of, as when the owner closes: no longer its transients nor raised by it,
// and they outlive it.
void TestOwnedWindows::releasedWindowsStandAlone()
{
    auto *owner = new QWidget;
    owner->show();
    auto *owned = new OwnedWindows(owner);
    QWidget window;
    owned->add(&window);
    window.show();
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    owned->release();
    QVERIFY(!window.windowHandle()->transientParent());
    const RaiseWatch watch({&window});
    owner->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), owner);
    QVERIFY(watch.raised.isEmpty());
    delete owner;
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestOwnedWindows)
#include "tst_ownedwindows.moc"
