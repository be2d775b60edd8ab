/*
 * Tests the fax batch window against a scripted fax modem on a pseudo terminal, and checks the
 * command-line arguments built from the FaxSettings row. init sets dial prefix '0', three dial
 * attempts, a 60-second retry wait and Class 2, and writes the GBK cover file into the program
 * folder. runBatch gives a window its jobs and device, replaces the retry wait and shows the
 * window. It then waits for the worker to stop. Results come from the status tree, the modem's
 * call record through FaxModem::calls(), the Action_1 rows through actions(), and the batch's work
 * folder.
 */
#include "FaxFixtures.h"

#include "comm/FaxSettings.h"
#include "comm/RasSendFax.h"
#include "comm/RasSendFaxThread.h"
#include "common/MessageBox.h"
#include "data/ResourceData.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Milliseconds allowed for a batch or a wait; the modem runs as a separate process.
constexpr int WaitMs = 120000;

// Collects one column's text from every top-level row, in row order.
QStringList column(const QTreeWidget *list, int index)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(index);
    return texts;
}

// CorrMan is read into contact; customer jobs are recorded with -1 there.
struct ActionRow
{
    QString subject;
    QString content;
    int method = 0;
    int customer = 0;
    int contact = 0;
};

// Rows come in ID order, so they follow job order.
QList<ActionRow> actions()
{
    QList<ActionRow> rows;
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.exec(QStringLiteral(
        "SELECT Subject, Content, Method, Customer, CorrMan FROM Action_1 ORDER BY ID"));
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                     query.value(3).toInt(), query.value(4).toInt()});
    return rows;
}

// A Class 2 fax modem played by fax_modem.py on a pseudo terminal.
class FaxModem
{
public:
    // Starts the modem script with a record file in its own temporary folder, plus any behaviour
    // options. The first line the script prints is taken as the device path. If the process does
    // not start, or prints nothing within 30 s, the device stays empty, and tests check that
    // before use.
    explicit FaxModem(const QStringList &options = {})
    {
        // Debian's interpreter first: a python3 shim earlier on PATH can be slow to start.
        const QString debian = QStringLiteral("/usr/bin/python3");
        m_process.start(QFile::exists(debian) ? debian : QStringLiteral("python3"),
                        QStringList{QStringLiteral(TELMAR_COMM_TEST_DIR "/fax_modem.py"),
                                    QStringLiteral("--record"), recordPath()} +
                            options);
        if (m_process.waitForStarted() &&
            QTest::qWaitFor([this] { return m_process.canReadLine(); }, 30000))
            m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    // Closes the script's input and allows it 5 s to end before killing it.
    ~FaxModem()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    QString device() const { return m_device; }
    // The record file holds one JSON object per line, one line for each call the modem answered,
    // in call order.
    QList<QJsonObject> calls() const
    {
        QList<QJsonObject> calls;
        QFile file(recordPath());
        if (file.open(QIODevice::ReadOnly))
            while (!file.atEnd())
                calls << QJsonDocument::fromJson(file.readLine()).object();
        return calls;
    }

private:
    QString recordPath() const { return m_dir.filePath(QStringLiteral("calls.jsonl")); }

    // Owns the record file, so the call record lasts exactly as long as the modem.
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_device;
};

// Cover template with the customer placeholder and the $R and $F markers. Each job gets a copy
// with the customer name, the recipient name and the sender signature filled in, while activity
// rows keep this exact text.
const QString CoverText = QStringLiteral("        传真给 <%客户名称%>\r\n\r\n"
                                         "        致 $R，发送者 $F\r\n");

} // namespace

class TestRasSendFax : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void efaxArguments_data();
    void efaxArguments();
    void oneCallPerFileCoverWithTheFirst();
    void busyRedialsThenFails();
    void eachRecipientGetsItsCover();
    void cancelStopsTheCall();
    void unopenableDevice();

private:
    TFaxItem job(int id, const QString &number, const QStringList &attachments) const;
    TfrmRasSendFax *runBatch(const QList<TFaxItem> &jobs, const QString &device);

    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
    // QPointer lets cleanup delete a window that is still open and skip one that has already
    // deleted itself.
    QPointer<TfrmRasSendFax> m_window;
    QTemporaryDir m_documents;
};

// The dial prefix turns "88123456" into the dialed "088123456". Three attempts and a 60-second
// wait give the busy test its three calls and two waits.
void TestRasSendFax::init()
{
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(2, '乙公司')"));
    VERIFY_EXEC(QStringLiteral("UPDATE FaxSettings SET StationID='12345', DialPrefix='0', "
                               "DialAttempts=3, RetryWait=60, ModemInit='ATZ', FaxClass=2, "
                               "FaxVelocity=1 WHERE ID=1"));
    // The cover is written GBK-encoded, and the window reads it as GBK.
    QVERIFY(GbkText::writeFile(ProgramFolder::file(QStringLiteral("FaxCover.txt")), CoverText));
}

void TestRasSendFax::cleanup()
{
    delete m_window;
    m_module.reset();
    m_fixture.end();
}

// All jobs are customer jobs. The recipient name "客户<id>" is what $R becomes on that job's cover.
TFaxItem TestRasSendFax::job(int id, const QString &number, const QStringList &attachments) const
{
    TFaxItem item;
    item.ID = id;
    item.Kind = rcCustomer;
    item.CoverFile = ProgramFolder::file(QStringLiteral("FaxCover.txt"));
    item.HeaderLine = QStringLiteral("              报价 <%客户名称%>");
    item.RecipientName = QStringLiteral("客户%1").arg(id);
    item.SenderSignature = QStringLiteral("王五");
    item.FaxNumber = number;
    item.Attachments = attachments;
    return item;
}

// RetryWait is replaced with a no-op so redials do not sleep. Returns nullptr if the window is
// gone or the worker is still running after WaitMs.
TfrmRasSendFax *TestRasSendFax::runBatch(const QList<TFaxItem> &jobs, const QString &device)
{
    m_window = new TfrmRasSendFax;
    m_window->JobList = jobs;
    m_window->Device = device;
    m_window->RetryWait = [](int) {};
    m_window->show();
    if (!QTest::qWaitFor([this] { return m_window && !m_window->isWorkerRunning(); }, WaitMs))
        return nullptr;
    return m_window;
}

// FaxClass 0 adds no class option; 1, 2 and 3 give -o1, -o2 and -o0. The second caps field follows
// the velocity code: 0 gives 1, 1 gives 3, 2 and 5 give 5. The out-of-range codes 7 and 6 fall
// back to no class option and caps field 3.
void TestRasSendFax::efaxArguments_data()
{
    QTest::addColumn<int>("faxClass");
    QTest::addColumn<int>("velocity");
    QTest::addColumn<QString>("classOption");
    QTest::addColumn<QString>("caps");

    QTest::newRow("detect, 4800") << 0 << 0 << ""
                                  << "1,1,0,2,0,0,0,0";
    QTest::newRow("class 1, 9600") << 1 << 1 << "-o1"
                                   << "1,3,0,2,0,0,0,0";
    QTest::newRow("class 2, 19200") << 2 << 2 << "-o2"
                                    << "1,5,0,2,0,0,0,0";
    QTest::newRow("class 2.0, 115200") << 3 << 5 << "-o0"
                                       << "1,5,0,2,0,0,0,0";
    QTest::newRow("codes out of range: detect, 9600") << 7 << 6 << ""
                                                      << "1,3,0,2,0,0,0,0";
}

void TestRasSendFax::efaxArguments()
{
    QFETCH(int, faxClass);
    QFETCH(int, velocity);
    QFETCH(QString, classOption);
    QFETCH(QString, caps);

    // The padded values show the trimming: station " 12345 " becomes "12345", and modem init "
    // atz&f " is trimmed and loses its leading "at" to give "z&f".
    VERIFY_EXEC(QStringLiteral("UPDATE FaxSettings SET FaxClass=?, FaxVelocity=?, "
                               "ModemInit=' atz&f ', StationID=' 12345 '"),
                {faxClass, velocity});
    const FaxModemSettings settings = ReadFaxModemSettings(dmeDatabase->ADOConnection1());
    const QStringList arguments = EfaxArguments(settings, QStringLiteral("/dev/ttyS0"),
                                                QStringLiteral("0123"), {"a.tif", "b.tif"});
    QStringList expected{"-d", "/dev/ttyS0", "-l", "12345"};
    if (!classOption.isEmpty())
        expected << classOption;
    expected << "-c" << caps << "-i"
             << "z&f"
             << "-h"
             << "";
    // The leading options must come in exactly this order. The tail starts at -t with "T" plus the
    // number, followed by the files in order, and -v must appear twice.
    QCOMPARE(arguments.mid(0, expected.size()), expected);
    QCOMPARE(arguments.mid(arguments.indexOf("-t")),
             (QStringList{"-t", "T0123", "a.tif", "b.tif"}));
    QCOMPARE(arguments.count("-v"), 2);
}

// Three attachments give three calls, each dialed with the prefix. The cover rides on the first
// call: 3 pages there, the 2-page fax plus the cover. The text file becomes one page. One activity
// is written per job, with method 4 and the raw cover text.
void TestRasSendFax::oneCallPerFileCoverWithTheFirst()
{
    FaxModem modem;
    QVERIFY(!modem.device().isEmpty());
    const QString text = m_documents.filePath(QStringLiteral("说明.txt"));
    const QString fax1 = m_documents.filePath(QStringLiteral("一.tif"));
    const QString fax2 = m_documents.filePath(QStringLiteral("二.TIF"));
    FaxFixtures::writeGbkText(text, 3);
    FaxFixtures::writeFaxFile(fax1, 2);
    FaxFixtures::writeFaxFile(fax2, 1);
    const QStringList before = FaxFixtures::folderState(m_documents.path());

    TfrmRasSendFax *window = runBatch({job(1, "88123456", {fax1, text, fax2})}, modem.device());
    QVERIFY(window);
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwStatus"));
    auto *cancel = window->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    QVERIFY(list && cancel);
    QCOMPARE(window->windowTitle(), QStringLiteral("发送传真 ......"));
    QCOMPARE(column(list, 0), QStringList{QStringLiteral("发送传真给 88123456（发送者：王五）")});
    QCOMPARE(column(list, 1), QStringList{QStringLiteral("成功")});
    QCOMPARE(cancel->text(), QStringLiteral("关闭(&C)"));

    const QList<QJsonObject> calls = modem.calls();
    QCOMPARE(calls.size(), 3);
    QList<int> pages;
    for (const QJsonObject &call : calls) {
        QCOMPARE(call.value("number").toString(), QStringLiteral("088123456"));
        QCOMPARE(call.value("station").toString(), QStringLiteral("12345"));
        QCOMPARE(call.value("outcome").toString(), QStringLiteral("sent"));
        pages << call.value("pages").toInt();
    }
    // Cover and two pages; the text's one page; one page.
    QCOMPARE(pages, (QList<int>{3, 1, 1}));

    const QList<ActionRow> rows = actions();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].subject, QStringLiteral("自动发送的传真给 88123456"));
    QCOMPARE(rows[0].content, CoverText);
    QCOMPARE(rows[0].method, 4);
    QCOMPARE(rows[0].customer, 1);
    QCOMPARE(rows[0].contact, -1);

    // The fax files went unconverted; the documents stay as they were and the
    // batch's own files go with the window.
    const QString workFolder = window->workFolder();
    // Only the text attachment is converted to a TIFF in the work folder. The two fax files are
    // sent as they are, so no work copies exist for indexes 0 and 2.
    QVERIFY(QFile::exists(QDir(workFolder).filePath(QStringLiteral("0-file1.tif"))));
    QVERIFY(!QFile::exists(QDir(workFolder).filePath(QStringLiteral("0-file0.tif"))));
    QVERIFY(!QFile::exists(QDir(workFolder).filePath(QStringLiteral("0-file2.tif"))));
    cancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), WaitMs);
    // Closing the window removes its work folder and leaves the documents folder exactly as it
    // was.
    QVERIFY(!QDir(workFolder).exists());
    QCOMPARE(FaxFixtures::folderState(m_documents.path()), before);
}

// The modem answers every dial busy. The three attempts make three calls with two 60-second waits
// between them. The job then fails with the unknown-error text, and no activity is recorded.
void TestRasSendFax::busyRedialsThenFails()
{
    FaxModem modem({QStringLiteral("--busy")});
    QVERIFY(!modem.device().isEmpty());
    const QString fax = m_documents.filePath(QStringLiteral("busy.tif"));
    FaxFixtures::writeFaxFile(fax, 1);
    QList<int> waits;
    m_window = new TfrmRasSendFax;
    m_window->JobList = {job(1, "66", {fax})};
    m_window->Device = modem.device();
    m_window->RetryWait = [&waits](int seconds) { waits << seconds; };
    m_window->show();
    QVERIFY(QTest::qWaitFor([this] { return !m_window->isWorkerRunning(); }, WaitMs));

    auto *list = m_window->findChild<QTreeWidget *>(QStringLiteral("lvwStatus"));
    QCOMPARE(column(list, 1), QStringList{QStringLiteral("失败")});
    QCOMPARE(column(list, 2), QStringList{QStringLiteral("未知错误")});
    QCOMPARE(modem.calls().size(), 3);
    QCOMPARE(waits, (QList<int>{60, 60}));
    QVERIFY(actions().isEmpty());
}

// Jobs without attachments send only the cover: one call of one page each. Each cover file
// "<index>-cover.txt" in the work folder holds that job's substitutions.
void TestRasSendFax::eachRecipientGetsItsCover()
{
    FaxModem modem;
    QVERIFY(!modem.device().isEmpty());
    TfrmRasSendFax *window = runBatch({job(1, "111", {}), job(2, "222", {})}, modem.device());
    QVERIFY(window);
    auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvwStatus"));
    QCOMPARE(column(list, 1), (QStringList{QStringLiteral("成功"), QStringLiteral("成功")}));

    // A job without attachments sends its cover alone.
    const QList<QJsonObject> calls = modem.calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].value("number").toString(), QStringLiteral("0111"));
    QCOMPARE(calls[1].value("number").toString(), QStringLiteral("0222"));
    for (const QJsonObject &call : calls)
        QCOMPARE(call.value("pages").toInt(), 1);

    const QStringList names{QStringLiteral("甲公司"), QStringLiteral("乙公司")};
    for (int i = 0; i < 2; ++i) {
        QString cover;
        QVERIFY(GbkText::readFile(
            QDir(window->workFolder()).filePath(QStringLiteral("%1-cover.txt").arg(i)), &cover));
        QCOMPARE(cover,
                 QStringLiteral("        传真给 %1\r\n\r\n        致 客户%2，发送者 王五\r\n")
                     .arg(names[i])
                     .arg(i + 1));
    }
    const QList<ActionRow> rows = actions();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].content, CoverText);
    QCOMPARE(rows[1].content, CoverText);
    QCOMPARE(rows[1].customer, 2);
}

// The silent modem leaves the call hanging once dialed. Cancel hides the window at once, but the
// window is deleted only after the call has ended. The log shows a single dial, so the second job
// is never started, and no activity is written.
void TestRasSendFax::cancelStopsTheCall()
{
    FaxModem modem({QStringLiteral("--silent")});
    QVERIFY(!modem.device().isEmpty());
    const QString fax = m_documents.filePath(QStringLiteral("silent.tif"));
    FaxFixtures::writeFaxFile(fax, 1);
    m_window = new TfrmRasSendFax;
    m_window->JobList = {job(1, "77", {fax}), job(2, "78", {fax})};
    m_window->Device = modem.device();
    m_window->show();

    // The call is under way once efax dials.
    const QString log = ProgramFolder::file(QStringLiteral("SendFax.log"));
    const auto logText = [&log] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("dialing")), WaitMs);
    m_window->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    QVERIFY(m_window->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), WaitMs);
    QVERIFY(logText().contains(QStringLiteral("returning 5")));
    QVERIFY(actions().isEmpty());
    QCOMPARE(logText().count(QStringLiteral("dialing")), 1);
}

// In headless mode message boxes are recorded instead of shown. A device that cannot be opened
// produces one message, after which the window closes itself. Headless mode is switched off again
// at the end.
void TestRasSendFax::unopenableDevice()
{
    MessageBox::setHeadless(true);
    MessageBox::clearShown();
    m_window = new TfrmRasSendFax;
    m_window->JobList = {job(1, "77", {})};
    m_window->Device = m_documents.filePath(QStringLiteral("no-such-device"));
    m_window->show();
    QTRY_VERIFY(m_window.isNull());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QStringLiteral("无法链接发送设备"));
    MessageBox::setHeadless(false);
}

QTEST_MAIN(TestRasSendFax)
#include "tst_rassendfax.moc"
