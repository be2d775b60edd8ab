/*
 * Checks the help viewer against the help pages staged by the test installation. One test follows
 * a link from the index by keyboard and walks back, forward and home. Another closes and reopens
 * the viewer to see it return to the index with an empty history. The last reads every staged page
 * and checks that each has a title, that each link names a staged page and that the index links
 * every other page. showPage returns the viewer, and a second call with the same owner returns
 * that same instance.
 */
#include "common/HelpViewer.h"

#include "support/TestInstallation.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

class TestHelpViewer : public QObject
{
    Q_OBJECT
private slots:
    void followsLinksBackForwardAndHome();
    void reopensAtTheIndexWithAFreshHistory();
    void stagedPagesLinkToPagesThatExist();

private:
    // The folder ends in a slash, so page names append to it directly.
    static QString helpFolder() { return TestInstallation::stageDir() + QStringLiteral("Help/"); }
    // Builds the file URL in the form the browser reports as its source.
    static QUrl page(const QString &name) { return QUrl::fromLocalFile(helpFolder() + name); }
    static void press(THelpViewer *viewer, const char *button)
    {
        QTest::mouseClick(viewer->findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    static bool enabled(THelpViewer *viewer, const char *button)
    {
        return viewer->findChild<QToolButton *>(QLatin1String(button))->isEnabled();
    }
};

void TestHelpViewer::followsLinksBackForwardAndHome()
{
    QWidget owner;
    THelpViewer *viewer =
        THelpViewer::showPage(helpFolder() + QStringLiteral("index.html"), &owner);
    // The window must be active before the keyboard test, so that key events reach the browser.
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    QTextBrowser *browser = viewer->browser();
    QCOMPARE(browser->source(), page(QStringLiteral("index.html")));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("帮助 - 使用指南"));
    // A fresh viewer has no history, so Back and Forward are both disabled.
    QVERIFY(!enabled(viewer, "tbnBack"));
    QVERIFY(!enabled(viewer, "tbnForward"));

    // The keyboard reaches the first link of the index and follows it.
    browser->setFocus();
    // Tab moves focus to the index's first link, and Return follows it.
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    QCOMPARE(browser->source(), page(QStringLiteral("start.html")));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("帮助 - 启动与登录"));
    QVERIFY(enabled(viewer, "tbnBack"));

    press(viewer, "tbnBack");
    QCOMPARE(browser->source(), page(QStringLiteral("index.html")));
    QVERIFY(enabled(viewer, "tbnForward"));
    press(viewer, "tbnForward");
    QCOMPARE(browser->source(), page(QStringLiteral("start.html")));
    press(viewer, "tbnHome");
    QCOMPARE(browser->source(), page(QStringLiteral("index.html")));
}

void TestHelpViewer::reopensAtTheIndexWithAFreshHistory()
{
    QWidget owner;
    const QString index = helpFolder() + QStringLiteral("index.html");
    THelpViewer *viewer = THelpViewer::showPage(index, &owner);
    viewer->browser()->setSource(page(QStringLiteral("backup.html")));
    viewer->close();
    // Reopening with the same owner gives back the same viewer object, not a new window.
    QCOMPARE(THelpViewer::showPage(index, &owner), viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->browser()->source(), page(QStringLiteral("index.html")));
    // The history was reset on reopening, so the earlier visit to backup.html cannot be reached
    // through Back.
    QVERIFY(!enabled(viewer, "tbnBack"));
    press(viewer, "tbnHome");
    QCOMPARE(viewer->browser()->source(), page(QStringLiteral("index.html")));
}

void TestHelpViewer::stagedPagesLinkToPagesThatExist()
{
    const QStringList pages =
        QDir(helpFolder()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    QVERIFY(pages.contains(QStringLiteral("index.html")));
    // Only double-quoted href values are matched.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]+)\""));
    QStringList linkedFromIndex;
    for (const QString &name : pages) {
        QFile file(helpFolder() + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(html.contains(QStringLiteral("<title>")), qPrintable(name));
        for (const QRegularExpressionMatch &match : link.globalMatch(html)) {
            const QString target = match.captured(1);
            // Targets are compared as bare file names with the staged list, so a target with a
            // folder or a fragment does not count as a staged page.
            QVERIFY2(pages.contains(target), qPrintable(name + QStringLiteral(" → ") + target));
            if (name == QStringLiteral("index.html"))
                linkedFromIndex.append(target);
        }
    }
    // Every page other than the index must be reachable from the index by one link.
    for (const QString &name : pages) {
        if (name != QStringLiteral("index.html"))
            QVERIFY2(linkedFromIndex.contains(name), qPrintable(name));
    }
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
