/*
 * Tests the application's start-up path end to end by calling RunTelmar() and checking its return
 * code, the messages MessageBox::shown() recorded and which global forms and data modules remain
 * afterwards. Each case first registers a poll() callback; its timer only fires once RunTelmar's
 * event loop runs, so the callback can click buttons, close the login or quit from the main
 * window. initTestCase points the runtime folder and user settings at temporary folders so the
 * instance lock and settings stay inside the test. A helper process started by startHolder holds
 * the instance lock for the second-copy cases.
 */
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "app/SystemLogin.h"

#include "activities/ActionMethod.h"
#include "activities/ActionProperty.h"

#include "common/AboutBox.h"
#include "common/ActionResult.h"
#include "common/InputBox.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "common/PromptWindow.h"
#include "data/DataModule.h"
#include "data/ResourceData.h"
#include "platform/SharedDatabases.h"
#include "platform/SqlConnection.h"

#include "support/FakePrograms.h"
#include "support/TestFixture.h"

#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// Slots run in declaration order; each _data slot supplies the rows for the slot of the same name.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void picturesAreShipped_data();
    void picturesAreShipped();
    void splashNeverPastItsMaximum_data();
    void splashNeverPastItsMaximum();
    void secondCopyRefused();
    void cancelledLoginEndsTheRun_data();
    void cancelledLoginEndsTheRun();
    void startsIntoTheMainWindow();
    void stalledShareCheckLeavesTheLoginResponsive();
    void refusedDatabaseNamedOnce_data();
    void refusedDatabaseNamedOnce();

private:
    // Returns true only once the helper has started and printed "locked", i.e. it holds the
    // instance lock.
    bool startHolder(QProcess &holder);
    // Owner-only runtime folder exported as XDG_RUNTIME_DIR; the helper process inherits it and so
    // finds the same lock file.
    QTemporaryDir m_runtime;
    QTemporaryDir m_userSettings; // the local settings the start-up writes
};

namespace {

// qobject_cast yields nullptr for other widget types, so each match adds 1 and every other widget
// adds 0.
template <typename T> int topLevelCount()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<T *>(widget) != nullptr;
    return count;
}

// Calls the action every few milliseconds until it returns true.
void poll(std::function<bool()> action)
{
    // Parented to qApp, so a timer whose action never returns true lives until the application
    // goes.
    auto *timer = new QTimer(qApp);
    // The lambda runs in the timer's context, so deleteLater ends the polling; callers'
    // by-reference captures stay valid because RunTelmar returns inside their scope.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (action())
            timer->deleteLater();
    });
    timer->start(20);
}

// Sees a window shown, however briefly it stays up: the splash may come and go
// between two polls.
class ShowWatch : public QObject
{
public:
    // The application-wide filter sees Show events for every object, not only those present at a
    // poll.
    explicit ShowWatch(const QString &name)
        : m_name(name)
    {
        qApp->installEventFilter(this);
    }
    bool seen = false;

protected:
    // Returning false lets the event reach its target unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == m_name)
            seen = true;
        return false;
    }

private:
    QString m_name;
};

} // namespace

void TestStartup::initTestCase()
{
    // The lock lives in a runtime folder of the test's own, shared with the helper process.
    QVERIFY(m_runtime.isValid());
    // Qt expects XDG_RUNTIME_DIR to be accessible only by its owner.
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Set before lockFilePath() is first asked for, so the lock resolves inside the temporary
    // folder.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    // Settings the start-up writes go to the temporary folder, not the user's real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userSettings.path());
    QCOMPARE(QFileInfo(SingleInstance::lockFilePath()).absolutePath(), m_runtime.path());
    // A fixed name, so this process and the helper meet on one file.
    QCOMPARE(QFileInfo(SingleInstance::lockFilePath()).fileName(),
             QStringLiteral("Mutex_Telmar_2004_Professional_Instance.lock"));
}

void TestStartup::init()
{
    // Repeated before every case so message boxes are recorded in MessageBox::shown().
    MessageBox::setHeadless(true);
}

void TestStartup::picturesAreShipped_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("login") << "Pictures/Login.jpg";
    QTest::newRow("splash") << "Pictures/Splash.jpg";
    QTest::newRow("about") << "Pictures/About.jpg";
}

void TestStartup::picturesAreShipped()
{
    // Staged with the installation and decoded as JPEG.
    QFETCH(QString, file);
    // stageDir() is joined directly to the relative path, so it is expected to end with a
    // separator.
    QImageReader reader(TestInstallation::stageDir() + file);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage picture = reader.read();
    // On failure the reader's error string becomes the test message.
    QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
}

void TestStartup::splashNeverPastItsMaximum_data()
{
    // windows is the number of advance(2) calls; beforeShow is the bar value expected afterwards.
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("beforeShow");
    QTest::newRow("few windows") << 5 << 10;
    QTest::newRow("exactly full") << 35 << 70;
    // 40 calls would reach 80, but the bar holds 70.
    QTest::newRow("more windows than the bar holds") << 40 << 70;
}

void TestStartup::splashNeverPastItsMaximum()
{
    QFETCH(int, windows);
    QFETCH(int, beforeShow);
    frmSplash = new TfrmSplash;
    QVERIFY(!frmSplash->pbrLoading->isVisible());
    frmSplash->pbrLoading->setRange(0, 70);
    frmSplash->pbrLoading->setValue(0);
    // Each call adds 2: 5 calls give 10, 35 give 70, and 40 stay clamped at 70.
    for (int i = 0; i < windows; ++i)
        frmSplash->advance(2);
    QCOMPARE(frmSplash->pbrLoading->value(), beforeShow);
    // Stays -1 if the value never changes after this point, since valueChanged fires only on a
    // change.
    int lastValue = -1;
    connect(frmSplash->pbrLoading, &QProgressBar::valueChanged, this,
            [&](int value) { lastValue = value; });
    // Adds 20 but stops at the maximum: 10 becomes 30, while 70 stays 70.
    FinishSplash(20); // the main window's first showing
    QCOMPARE(frmSplash->pbrLoading->value(), qMin(beforeShow + 20, 70));
    // Closes the splash and clears the global pointer.
    FinishSplash(-1);
    QVERIFY(!frmSplash);
    // With 10 before showing, the bar goes 30 then 70; with 70 nothing changes, so the
    // already-full value is checked instead.
    QCOMPARE(lastValue == -1 ? qMin(beforeShow + 20, 70) : lastValue, 70); // full when it closed
    // Must do nothing once frmSplash is null.
    FinishSplash(-1);                                                      // nothing left to close
}

bool TestStartup::startHolder(QProcess &holder)
{
    holder.start(QStringLiteral(LOCKHOLDER), {});
    // Waits up to ten seconds for the helper's first line of output.
    return holder.waitForStarted() && holder.waitForReadyRead(10000) &&
           holder.readLine().trimmed() == "locked";
}

void TestStartup::secondCopyRefused()
{
    // While another copy runs, this one shows the message and ends with no window.
    QProcess holder;
    QVERIFY(startHolder(holder));
    // The refused copy still returns 0.
    QCOMPARE(RunTelmar(), 0);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, SecondCopyMessage);
    QCOMPARE(MessageBox::shown().first().caption, ApplicationTitleText());
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::None);
    // Neither data module nor the login form was created.
    QVERIFY(!dmeDatabase && !DataModuleResourceData && !frmSystemLogin);
    QCOMPARE(topLevelCount<QDialog>(), 0);

    // After that copy ends, a new one starts.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    {
        // The inner block releases this lock before the killed-holder check below.
        SingleInstance instance;
        QVERIFY(instance.tryAcquire());
        SingleInstance other;
        QVERIFY(!other.tryAcquire()); // refused within one process too
    }

    // A copy that was killed leaves its lock behind; it does not block the next start.
    QVERIFY(startHolder(holder));
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    // The killed helper left the file on disk, yet acquiring still succeeds, so the file's mere
    // existence does not block.
    QVERIFY(QFile::exists(SingleInstance::lockFilePath()));
    SingleInstance instance;
    QVERIFY(instance.tryAcquire());
}

void TestStartup::cancelledLoginEndsTheRun_data()
{
    // false writes AHAutologin = 0 so the login waits for Cancel; true keeps the shipped automatic
    // login and closes the window instead.
    QTest::addColumn<bool>("autologin");
    QTest::newRow("cancel button") << false;
    QTest::newRow("close box during the automatic login") << true;
}

void TestStartup::cancelledLoginEndsTheRun()
{
    QFETCH(bool, autologin);
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    if (!autologin) {
        // A separate named connection, closed before RunTelmar so none stays open during the run.
        const QString name = QStringLiteral("setup");
        QVERIFY(SqlConnection::open(
            name, BuildConnectionString(fixture.installation().databasePath(), {})));
        {
            // The query lives in its own block so it is destroyed before the connection closes.
            QSqlQuery query(SqlConnection::database(name));
            QVERIFY(query.exec(QStringLiteral("INSERT OR REPLACE INTO SystemSettings (ID, Name, "
                                              "Value_1) VALUES (1, 'AHAutologin', '0')")));
        }
        SqlConnection::close(name);
    }
    QString seenTitle;
    // Acts only once the login window is actually visible.
    poll([&] {
        if (!frmSystemLogin || !frmSystemLogin->isVisible())
            return false;
        seenTitle = frmSystemLogin->windowTitle();
        if (autologin)
            frmSystemLogin->close();
        else
            frmSystemLogin->findChild<QPushButton *>(QStringLiteral("bbnCancel"))->click();
        return true;
    });
    QCOMPARE(RunTelmar(), 0);
    QCOMPARE(seenTitle, QStringLiteral("登录系统......"));
    QCOMPARE(ApplicationTitle(), ApplicationTitleText());
    // Cancelling tears down every global form and the database module.
    QVERIFY(!frmSplash && !frmMain && !frmSystemLogin && !dmeDatabase);
    QCOMPARE(topLevelCount<TfrmSplash>(), 0);
    QCOMPARE(topLevelCount<TfrmMain>(), 0);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestStartup::startsIntoTheMainWindow()
{
    // The shipped installation: automatic login with the empty password.
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    // Created before the run, so a splash that appears and vanishes between polls is still caught.
    const ShowWatch splash(QStringLiteral("frmSplash"));
    QString mainTitle;
    QStringList made;
    poll([&] {
        if (!frmMain || !frmMain->isVisible())
            return false;
        mainTitle = frmMain->windowTitle();
        // A splash still alive when the main window shows adds an entry that makes the comparison
        // below fail.
        if (frmSplash)
            made.append(QStringLiteral("splash left"));
        // The about form counts only once its labels already hold the product and version lines.
        if (frmAbout && frmAbout->lblProduct->text() == ProductLine() &&
            frmAbout->lblVersion->text() == VersionLine())
            made.append(QStringLiteral("frmAbout"));
        if (frmActionProperty)
            made.append(QStringLiteral("frmActionProperty"));
        if (frmActionMethod)
            made.append(QStringLiteral("frmActionMethod"));
        if (frmActionResult)
            made.append(QStringLiteral("frmActionResult"));
        if (frmMyInputBox)
            made.append(QStringLiteral("frmMyInputBox"));
        if (frmPrompt)
            made.append(QStringLiteral("frmPrompt"));
        if (DataModuleResourceData)
            made.append(QStringLiteral("DataModuleResourceData"));
        // Ends RunTelmar's event loop so the run returns.
        QApplication::quit();
        return true;
    });
    QCOMPARE(RunTelmar(), 0);
    QVERIFY(splash.seen);
    QCOMPARE(mainTitle, ApplicationTitleText());
    // A new installation offers the upgrade of the earlier generation's data.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(
        MessageBox::shown().first().text.startsWith(QStringLiteral("本软件提供版本自动升级功能")));
    // The order follows the fixed order of the checks above, so it must match exactly.
    QCOMPARE(made,
             (QStringList{QStringLiteral("frmAbout"), QStringLiteral("frmActionProperty"),
                          QStringLiteral("frmActionMethod"), QStringLiteral("frmActionResult"),
                          QStringLiteral("frmMyInputBox"), QStringLiteral("frmPrompt"),
                          QStringLiteral("DataModuleResourceData")}));
    // Clean shutdown clears the main window, splash, about form and database module.
    QVERIFY(!frmMain && !frmSplash && !frmAbout && !dmeDatabase);
}

void TestStartup::stalledShareCheckLeavesTheLoginResponsive()
{
    // net never answers: the login shows and the event loop turns meanwhile, with
    // no connection open; after the bound the folder counts as shared and the
    // automatic login goes on into the main window.
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    FakePrograms programs;
    // The faked net program never answers, so the share check can only end by its time bound.
    programs.addStalled(QStringLiteral("net"));
    // Resets the shared-folder setting when the case ends, even on a failed check.
    const auto reset = qScopeGuard([] { SharedDatabases::setOwnSharedFolder({}); });
    int waitingTicks = 0;
    bool onlyCancelAnswered = true;
    bool connectionWhileWaiting = false;
    bool rollbackJournal = false;
    poll([&] {
        // While the login shows and no database module exists, the share check is still pending.
        if (frmSystemLogin && frmSystemLogin->isVisible() && !dmeDatabase) {
            ++waitingTicks;
            connectionWhileWaiting =
                connectionWhileWaiting || !QSqlDatabase::connectionNames().isEmpty();
            // Must hold on every waiting tick: Login disabled while Cancel stays enabled.
            onlyCancelAnswered =
                onlyCancelAnswered &&
                !frmSystemLogin->findChild<QPushButton *>(QStringLiteral("bbnLogin"))
                     ->isEnabled() &&
                frmSystemLogin->findChild<QPushButton *>(QStringLiteral("bbnCancel"))->isEnabled();
            return false;
        }
        if (!frmMain || !frmMain->isVisible())
            return false;
        // Checked while the main window is up, after the folder has been treated as shared.
        rollbackJournal =
            SharedDatabases::usesRollbackJournal(fixture.installation().databasePath());
        QApplication::quit();
        return true;
    });
    QCOMPARE(RunTelmar(), 0);
    QVERIFY(waitingTicks > 10); // the poll's timer kept firing while net stalled
    QVERIFY(onlyCancelAnswered);
    QVERIFY(!connectionWhileWaiting);
    QVERIFY(rollbackJournal);
}

void TestStartup::refusedDatabaseNamedOnce_data()
{
    QTest::addColumn<QByteArray>("content"); // "<foreign>": another program's SQLite file
    QTest::newRow("zero-length file") << QByteArray();
    QTest::newRow("another program's database") << QByteArray("<foreign>");
    // 3000 copies of one byte, with no valid database header.
    QTest::newRow("garbage") << QByteArray(3000, '\x5a');
}

void TestStartup::refusedDatabaseNamedOnce()
{
    QFETCH(QByteArray, content);
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    const QString path = fixture.installation().databasePath();
    // The shipped database goes first so each row's content replaces it.
    QVERIFY(QFile::remove(path));
    if (content == "<foreign>") {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Notes (Text TEXT)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    // Snapshot of the bytes, compared after the run to prove the start-up never wrote to the file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Drops messages from the fixture setup so only the run's messages are counted.
    MessageBox::clearShown();
    bool loginShown = false;
    poll([&] {
        // The login still appears and the database module exists even though the file is refused.
        if (!frmSystemLogin || !frmSystemLogin->isVisible() || !dmeDatabase)
            return false;
        loginShown = true;
        // Logging in names the cause again.
        frmSystemLogin->findChild<QPushButton *>(QStringLiteral("bbnLogin"))->click();
        // Cancel then ends the run.
        frmSystemLogin->findChild<QPushButton *>(QStringLiteral("bbnCancel"))->click();
        return true;
    });
    QCOMPARE(RunTelmar(), 0);
    QVERIFY(loginShown);
    const QString refusal = QStringLiteral("文件“%1”不是本系统的数据库。").arg(path);
    // One message at start-up and one from the Login click, both naming the same path.
    QCOMPARE(MessageBox::shown().size(), 2);
    QCOMPARE(MessageBox::shown().first().text, refusal);
    QCOMPARE(MessageBox::shown().last().text, refusal);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Neither side files matching the database name nor backups were left in the Database folder.
    QCOMPARE(QDir(fixture.installation().path() + QStringLiteral("Database"))
                 .entryList({QStringLiteral("Telmar.mdb-*"), QStringLiteral("*.bak")}, QDir::Files),
             QStringList());
}

// Builds the test's main(), which creates the application object the widgets need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
