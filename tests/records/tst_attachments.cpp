/*
 * Tests the attachment file helpers and the attachment property dialog against the fixture
 * database and a real attachment folder. The clock is pinned so copy names are known in advance.
 * Customer 1 and attachment type 2 exist in every test, and one global dialog is created per test
 * and deleted in cleanup. dialogFor reloads that same dialog for an attachment id and swaps its
 * file chooser for one returning a fixed path, so clicking btnChange picks that path. The tests
 * cover resolving stored paths, copies that fail or are refused leaving nothing behind, the
 * asynchronous copy with its copyFinished signal and progress bar, and the dialog's validation
 * messages.
 */
#include "records/AttachmentFiles.h"
#include "records/AttachmentProperty.h"
#include "records/RelatedRecordPages.h"

#include "common/ListView.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/MessageCapture.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Gives good bytes, then fails: a disk or network error in the middle of a copy.
class FailDevice : public QIODevice
{
public:
    // Opens itself read-only when built, so it can be handed straight to a copy; every write
    // fails.
    explicit FailDevice(qint64 goodBytes)
        : m_left(goodBytes)
    {
        open(QIODevice::ReadOnly);
    }

protected:
    // Serves up to m_left bytes of 'x', never more than each request asks. Once they are used up,
    // every read returns -1 with the error text that failingDeviceLeavesNothing expects.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_left <= 0) {
            setErrorString(QStringLiteral("device failed"));
            return -1;
        }
        const qint64 size = qMin(maxSize, m_left);
        memset(data, 'x', size_t(size));
        m_left -= size;
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Bytes still to give before reads start failing.
    qint64 m_left;
};

// Returns the permission bits of path, such as 0600 for an owner-only file, or -1 when stat fails;
// stat follows links.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

// The attachment folder, the copy and the dialog.
class TestAttachments : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void copyName_data();
    void copyName();
    void storedPaths_data();
    void storedPaths();
    void failingDeviceLeavesNothing();
    void copyRefusesAnExistingTarget();
    void copyRefusesADanglingLink();
    void sizeChangedDuringTheCopy_data();
    void sizeChangedDuringTheCopy();
    void newAttachmentIsCopied();
    void sameSecondFailsThenSucceeds();
    void fileInTheFolderIsUsedInPlace();
    void unchangedOkWritesNothing();
    void typeNotListedIsKept_data();
    void typeNotListedIsKept();
    void largeCopyShowsProgressAndCancels();
    void subjectAndFileRequired();
    void ownerChecks();
    void doubleClickRefusesAFileOutside();

private:
    QString value(const QString &sql);
    // Writes a source file in m_sources, outside the attachment folder, and returns its path. A
    // failed or short write ends the whole run through qFatal.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Names of the folder's non-directory entries, sorted, including hidden and system ones. That
    // way a leftover partial file, or the dangling link in copyRefusesADanglingLink, still shows
    // up.
    QStringList folderEntries() const;
    // Reuses the one dialog made in init: it sets the owner to customer 1, loads attachment id (-1
    // for a new one) and makes the chooser return chosen. Because the dialog object never changes,
    // a QSignalSpy on it stays valid across calls.
    TfrmAttachmentProperty *dialogFor(int id, const QString &chosen = {});

    TestFixture m_fixture;
    // Holds source files so they never sit in the attachment folder.
    QTemporaryDir m_sources;
};

void TestAttachments::init()
{
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    // Every copy name comes from this time: 20040510090807 plus the source's extension.
    Clock::setFixedNow(DateTimeText::combine(QDate(2004, 5, 10), QTime(9, 8, 7)));
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')");
    VERIFY_EXEC("INSERT INTO AttachmentType(ID, Name) VALUES(2, '报价')");
    // A fresh global dialog per test, deleted in cleanup, so no state in it carries from one test
    // to the next.
    frmAttachmentProperty = new TfrmAttachmentProperty;
}

void TestAttachments::cleanup()
{
    delete frmAttachmentProperty;
    m_fixture.end();
}

QString TestAttachments::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    return query.exec(sql) && query.next() ? query.value(0).toString() : QString("<none>");
}

QString TestAttachments::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_sources.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QStringList TestAttachments::folderEntries() const
{
    return QDir(AttachmentFolder())
        .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TfrmAttachmentProperty *TestAttachments::dialogFor(int id, const QString &chosen)
{
    TfrmAttachmentProperty *dialog = frmAttachmentProperty;
    dialog->OwnerKind = aoCustomer;
    dialog->OwnerID = 1;
    dialog->LoadAttachment(id);
    dialog->setFileChooser([chosen] { return chosen; });
    dialog->show();
    return dialog;
}

void TestAttachments::copyName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    // Only the part after the last dot is kept, and the source's folder and name are dropped.
    // a.tar.gz gives .gz, and README gives no extension.
    QTest::newRow("word") << "/home/u/报价 单.doc"
                          << "20040510090807.doc";
    QTest::newRow("last extension") << "/tmp/a.tar.gz"
                                    << "20040510090807.gz";
    QTest::newRow("none") << "/tmp/README"
                          << "20040510090807";
}

void TestAttachments::copyName()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QCOMPARE(AttachmentCopyName(Clock::now(), source), name);
}

void TestAttachments::storedPaths_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("found");
    // Found rows resolve to the file of that name in the current folder, whatever folder or
    // separator the row was stored with. The other rows resolve to an empty string.
    QTest::newRow("in the folder") << "<folder>20040101000000.doc" << true;
    QTest::newRow("moved installation") << "/old/place/Attachment/20040101000000.doc" << true;
    QTest::newRow("windows row") << "C:\\Program Files\\Telmar\\Attachment\\20040101000000.doc"
                                 << true;
    QTest::newRow("climbing out") << "../../etc/passwd" << false;
    QTest::newRow("system file") << "/etc/passwd" << false;
    QTest::newRow("link leading out") << "<folder>link.doc" << false;
    QTest::newRow("sibling folder") << "<folder>../Attachment-x/sibling.doc" << false;
    QTest::newRow("a folder") << "<folder>sub" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAttachments::storedPaths()
{
    QFETCH(QString, stored);
    QFETCH(bool, found);
    const QString folder = AttachmentFolder();
    // Opening a temporary QFile for writing creates the empty file that found rows should resolve
    // to.
    QFile(folder + "20040101000000.doc").open(QIODevice::WriteOnly);
    // link.doc lies inside the folder but leads to a file outside it.
    QVERIFY(QFile::link(writeFile("outside.doc", "secret"), folder + "link.doc"));
    QVERIFY(QDir(folder).mkdir("sub"));
    // A folder whose name begins with the folder's: its files are not attachments.
    QVERIFY(QDir(folder).mkpath("../Attachment-x"));
    QFile(folder + "../Attachment-x/sibling.doc").open(QIODevice::WriteOnly);
    // AttachmentFileInFolder also rejects the sibling path, giving an empty string.
    QVERIFY(AttachmentFileInFolder(folder + "../Attachment-x/sibling.doc").isEmpty());
    // The folder path ends with a separator, as the folder + name joins here rely on.
    stored.replace("<folder>", folder);
    const QString resolved = ResolveAttachmentPath(stored);
    QCOMPARE(!resolved.isEmpty(), found);
    if (found)
        QCOMPARE(resolved, folder + "20040101000000.doc");
}

void TestAttachments::failingDeviceLeavesNothing()
{
    // 3 MiB and 5 bytes read fine, then the device fails. The copy must pass on the device's error
    // text and leave no partly written target.
    FailDevice device(3 * 1024 * 1024 + 5);
    const QString target = AttachmentFolder() + "20040510090807.bin";
    const Result copied = CopyAttachmentData(device, -1, target);
    QVERIFY(!copied);
    QCOMPARE(copied.error(), QString("device failed"));
    QVERIFY(folderEntries().isEmpty());
}

void TestAttachments::copyRefusesAnExistingTarget()
{
    const QString target = AttachmentFolder() + "20040510090807.txt";
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("first");
    existing.close();
    // The copy fails, and the first file's bytes stay as they were.
    QVERIFY(!CopyAttachmentFile(writeFile("b.txt", "second"), target));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("first"));
    QCOMPARE(folderEntries(), QStringList{"20040510090807.txt"});
}

// A link at the target's name, even one leading nowhere, is a name taken: the copy
// neither writes through it nor replaces it.
void TestAttachments::copyRefusesADanglingLink()
{
    const QString target = AttachmentFolder() + "20040510090807.txt";
    const QString nowhere = m_sources.filePath("nowhere.txt");
    QVERIFY(QFile::link(nowhere, target));
    const Result copied = CopyAttachmentFile(writeFile("b.txt", "second"), target);
    QVERIFY(!copied);
    QCOMPARE(copied.error(), QStringLiteral("文件“%1”已经存在。").arg(target));
    // nowhere.txt still does not exist, so nothing was written through the link, and the link is
    // left in place.
    QVERIFY(!QFileInfo::exists(nowhere));
    QCOMPARE(QFileInfo(target).symLinkTarget(), nowhere);
    QCOMPARE(folderEntries(), QStringList{"20040510090807.txt"});
}

void TestAttachments::sizeChangedDuringTheCopy_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<qint64>("total");
    // The source always holds 5 bytes. A total of 10 claims more, as if it shrank, and 3 claims
    // fewer, as if it grew; each case runs for both a file and an in-memory buffer.
    QTest::newRow("file shrank") << true << qint64(10);
    QTest::newRow("file grew") << true << qint64(3);
    QTest::newRow("device shrank") << false << qint64(10);
    QTest::newRow("device grew") << false << qint64(3);
}

// The size read before the copy differs from the bytes copied: the file changed while it
// was copied, and the copy is refused rather than kept half old, half new.
void TestAttachments::sizeChangedDuringTheCopy()
{
    QFETCH(bool, fromFile);
    QFETCH(qint64, total);
    QFile file(writeFile("a.txt", "12345"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QBuffer buffer;
    buffer.setData("12345");
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // The cast gives both branches the type QIODevice&, so the conditional has one type.
    QIODevice &source = fromFile ? static_cast<QIODevice &>(file) : buffer;
    const QString target = AttachmentFolder() + "20040510090807.txt";
    const Result copied = CopyAttachmentData(source, total, target);
    QVERIFY(!copied);
    QCOMPARE(copied.error(), QStringLiteral("文件在复制时改变了大小。"));
    QVERIFY(folderEntries().isEmpty());
}

void TestAttachments::newAttachmentIsCopied()
{
    const QString source = writeFile("报价 单.txt", "hello");
    // With -1 the dialog is for a new attachment. Clicking btnChange takes the chooser's path and
    // shows its size.
    TfrmAttachmentProperty *dialog = dialogFor(-1, source);
    QCOMPARE(dialog->windowTitle(), QString("新建   附件"));
    QCOMPARE(dialog->findChild<QLabel *>("lblRelatedValue")->text(), QString("甲公司"));
    QCOMPARE(dialog->findChild<QLabel *>("lblRelatedKindValue")->text(), QString("客户"));
    dialog->findChild<QLineEdit *>("edtSubject")->setText("报价");
    // Index 1 is expected to be the type with ID 2 from init, as the saved Type shows.
    dialog->findChild<QComboBox *>("cbxType")->setCurrentIndex(1);
    dialog->findChild<QPushButton *>("btnChange")->click();
    QCOMPARE(dialog->findChild<QLabel *>("lblSizeValue")->text(), QString("5 字节"));
    // The copy runs asynchronously, and copyFinished carries whether it succeeded.
    QSignalSpy finished(dialog, &TfrmAttachmentProperty::copyFinished);
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toBool(), true);
    const QString target = AttachmentFolder() + "20040510090807.txt";
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(value("SELECT Path FROM Attachment WHERE ID=1"), target);
    QCOMPARE(value("SELECT Size_1 FROM Attachment WHERE ID=1"), QString("5"));
    QCOMPARE(value("SELECT Type FROM Attachment WHERE ID=1"), QString("2"));
    // Related holds the owner kind aoCustomer as 1, and RelatedID holds owner ID 1.
    QCOMPARE(value("SELECT Related || '/' || RelatedID FROM Attachment WHERE ID=1"),
             QString("1/1"));
    // The copy is owner read-write only, and the folder is owner-only.
    QCOMPARE(modeOf(target), 0600);
    QCOMPARE(modeOf(AttachmentFolder()), 0700);
    QCOMPARE(folderEntries(), QStringList{"20040510090807.txt"});
    // The source is copied, not moved.
    QVERIFY(QFile::exists(source));
}

void TestAttachments::sameSecondFailsThenSucceeds()
{
    const QString first = writeFile("a.txt", "first");
    TfrmAttachmentProperty *dialog = dialogFor(-1, first);
    dialog->findChild<QLineEdit *>("edtSubject")->setText("一");
    dialog->findChild<QPushButton *>("btnChange")->click();
    QSignalSpy finished(dialog, &TfrmAttachmentProperty::copyFinished);
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QVERIFY(finished.wait());

    // The clock has not moved, so this copy wants the same name as the first and must fail on the
    // existing file.
    const QString second = writeFile("b.txt", "second");
    dialog = dialogFor(-1, second);
    dialog->findChild<QLineEdit *>("edtSubject")->setText("二");
    dialog->findChild<QPushButton *>("btnChange")->click();
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QVERIFY(finished.wait());
    // last(), because the spy still holds the first copy's signal.
    QCOMPARE(finished.last().first().toBool(), false);
    QCOMPARE(messages(), QStringList{"不能保存附件文件，请重试......"});
    // After the failure the dialog stays open with the chosen path, so OK can simply be pressed
    // again.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>("edtPath")->text(), second);
    QCOMPARE(value("SELECT COUNT(*) FROM Attachment"), QString("1"));
    QFile kept(AttachmentFolder() + "20040510090807.txt");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("first"));

    // One second later the name 20040510090808.txt is free, and the same dialog succeeds.
    Clock::setFixedNow(DateTimeText::combine(QDate(2004, 5, 10), QTime(9, 8, 8)));
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QVERIFY(finished.wait());
    QCOMPARE(finished.last().first().toBool(), true);
    QCOMPARE(value("SELECT Path FROM Attachment WHERE Subject='二'"),
             AttachmentFolder() + "20040510090808.txt");
    QCOMPARE(folderEntries(), QStringList({"20040510090807.txt", "20040510090808.txt"}));
}

void TestAttachments::fileInTheFolderIsUsedInPlace()
{
    QFile placed(AttachmentFolder() + "20030101000000.xls");
    QVERIFY(placed.open(QIODevice::WriteOnly));
    placed.write("1234567");
    placed.close();
    // The chosen file already lies in the attachment folder.
    TfrmAttachmentProperty *dialog = dialogFor(-1, placed.fileName());
    dialog->findChild<QLineEdit *>("edtSubject")->setText("表格");
    dialog->findChild<QPushButton *>("btnChange")->click();
    dialog->findChild<QPushButton *>("bbnOk")->click();
    // No copy starts, so the dialog is accepted within the click. The row points at the file where
    // it lies, with its 7-byte size.
    QVERIFY(!dialog->isCopying());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(value("SELECT Path || ' ' || Size_1 FROM Attachment"), placed.fileName() + " 7");
    QCOMPARE(folderEntries(), QStringList{"20030101000000.xls"});
}

void TestAttachments::unchangedOkWritesNothing()
{
    const QString path = AttachmentFolder() + "20030101000000.doc";
    QFile(path).open(QIODevice::WriteOnly);
    VERIFY_EXEC(
        QString("INSERT INTO Attachment(ID, Related, RelatedID, Type, Subject, Size_1, Path, "
                "Remark, CreatedTime, UpdatedTime) VALUES(3, 1, 1, 2, '旧', '2048', '%1', '', "
                "'2004-01-01 00:00:00', '2004-01-01 00:00:00')")
            .arg(path));
    TfrmAttachmentProperty *dialog = dialogFor(3);
    QCOMPARE(dialog->windowTitle(), QString("附件  属性"));
    // The shown size comes from the stored Size_1 of 2048, though the file is empty.
    QCOMPARE(dialog->findChild<QLabel *>("lblSizeValue")->text(), QString("2048 字节"));
    int saved = 0;
    dialog->OnSaved = [&] { ++saved; };
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // OK with nothing changed accepts the dialog without calling OnSaved or touching UpdatedTime.
    QCOMPARE(saved, 0);
    QCOMPARE(value("SELECT UpdatedTime FROM Attachment WHERE ID=3"),
             QString("2004-01-01 00:00:00"));
    // A changed subject is written, the file used where it lies and its size kept.
    dialog = dialogFor(3);
    dialog->OnSaved = [&] { ++saved; };
    dialog->findChild<QLineEdit *>("edtSubject")->setText("新");
    // setText does not emit textEdited, so the signal is emitted by hand, as a typed edit would
    // emit it.
    emit dialog->findChild<QLineEdit *>("edtSubject")->textEdited("新");
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QCOMPARE(saved, 1);
    QCOMPARE(value("SELECT Subject || ' ' || Size_1 || ' ' || Path FROM Attachment WHERE ID=3"),
             "新 2048 " + path);
    QCOMPARE(folderEntries(), QStringList{"20030101000000.doc"});
    // Clears the callback, which holds the local counter by reference, before the counter goes out
    // of scope.
    dialog->OnSaved = nullptr;
}

void TestAttachments::typeNotListedIsKept_data()
{
    QTest::addColumn<bool>("listRead");
    QTest::addColumn<int>("stored");  // attachment 3's type, 0 for none stored
    QTest::addColumn<bool>("opened"); // attachment 3 saved again, else a new one after it
    QTest::addColumn<QString>("saved");
    // With listRead false the type table is renamed away, so loading the list fails. saved is the
    // Type the row ends with.
    QTest::newRow("new, list unread") << false << 0 << false << "1";
    QTest::newRow("stored, list unread") << false << 2 << true << "2";
    QTest::newRow("stored, row gone") << true << 7 << true << "7";
    // The dialog is kept for the run: the type kept for one attachment is no other's.
    QTest::newRow("new after a stored one, list unread") << false << 2 << false << "1";
}

// Neither "-- 新建 --" nor a row that the list lacks replaces the type the
// attachment has.
void TestAttachments::typeNotListedIsKept()
{
    QFETCH(bool, listRead);
    QFETCH(int, stored);
    QFETCH(bool, opened);
    QFETCH(QString, saved);
    const QString path = AttachmentFolder() + "20030101000000.doc";
    QFile(path).open(QIODevice::WriteOnly);
    if (stored > 0) {
        VERIFY_EXEC(QString("INSERT INTO Attachment(ID, Related, RelatedID, Type, Subject, "
                            "Size_1, Path, CreatedTime, UpdatedTime) VALUES(3, 1, 1, %1, '旧', "
                            "'0', '%2', '2004-01-01 00:00:00', '2004-01-01 00:00:00')")
                        .arg(stored)
                        .arg(path));
    }
    if (!listRead)
        VERIFY_EXEC("ALTER TABLE AttachmentType RENAME TO GoneAttachmentType");
    // Each load with the table gone shows one message, so loads counts the dialog loads in this
    // row.
    int loads = 1;
    if (stored > 0 && !opened) {
        // Loads attachment 3 first, so its stored type has been in the dialog before the new one
        // opens.
        dialogFor(3);
        ++loads;
    }
    TfrmAttachmentProperty *dialog = dialogFor(opened ? 3 : -1, path);
    auto *type = dialog->findChild<QComboBox *>("cbxType");
    // No listed type is selected in any row, whether the list failed to load or lacks the stored
    // type.
    QCOMPARE(type->currentIndex(), -1);
    QCOMPARE(messages().size(), listRead ? 0 : loads);
    auto *subject = dialog->findChild<QLineEdit *>("edtSubject");
    subject->setText("新");
    emit subject->textEdited("新");
    // A new attachment needs its file chosen before OK; an opened one already has its path.
    if (!opened)
        dialog->findChild<QPushButton *>("btnChange")->click();
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Stored types 2 and 7 survive, though nothing is selected. The new attachments save 1,
    // including the one opened after attachment 3.
    QCOMPARE(value("SELECT Type FROM Attachment WHERE Subject='新'"), saved);
}

void TestAttachments::largeCopyShowsProgressAndCancels()
{
    // Zeros written by seeking: big, without taking the disk's time to make.
    const QString source = m_sources.filePath("big.zip");
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 256 MiB, so the copy is still running when the checks below look at it.
        QVERIFY(file.resize(qint64(256) * 1024 * 1024));
    }
    TfrmAttachmentProperty *dialog = dialogFor(-1, source);
    dialog->findChild<QLineEdit *>("edtSubject")->setText("大文件");
    dialog->findChild<QPushButton *>("btnChange")->click();
    QSignalSpy finished(dialog, &TfrmAttachmentProperty::copyFinished);
    dialog->findChild<QPushButton *>("bbnOk")->click();
    // The click returned while the copy runs on: the window stays usable.
    QVERIFY(dialog->isCopying());
    QVERIFY(dialog->findChild<QProgressBar *>("pbrCopy")->isVisible());
    // OK stays disabled while the copy runs.
    QVERIFY(!dialog->findChild<QPushButton *>("bbnOk")->isEnabled());
    // Cancelling ends the copy as a failure, with no message, no file and no row.
    dialog->findChild<QPushButton *>("btnCancelCopy")->click();
    // The limit is 20 seconds instead of the spy's default of five.
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(messages().isEmpty());
    QVERIFY(dialog->isVisible());
    QVERIFY(folderEntries().isEmpty());
    QCOMPARE(value("SELECT COUNT(*) FROM Attachment"), QString("0"));

    // Copied to the end, the progress reaches 100 through the window's own loop.
    const QString middle = writeFile("middle.zip", QByteArray(6 * 1024 * 1024 + 3, 'm'));
    dialog = dialogFor(-1, middle);
    dialog->findChild<QLineEdit *>("edtSubject")->setText("中文件");
    dialog->findChild<QPushButton *>("btnChange")->click();
    // The spy is made before OK, so it records each value the bar takes; more than one value shows
    // the progress came in steps.
    QSignalSpy progress(dialog->findChild<QProgressBar *>("pbrCopy"), &QProgressBar::valueChanged);
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.last().first().toBool(), true);
    QVERIFY(progress.size() > 1);
    QCOMPARE(progress.last().first().toInt(), 100);
    // The whole 6 MiB + 3 bytes arrived.
    QCOMPARE(QFileInfo(AttachmentFolder() + "20040510090807.zip").size(), 6 * 1024 * 1024 + 3);
}

void TestAttachments::subjectAndFileRequired()
{
    TfrmAttachmentProperty *dialog = dialogFor(-1, writeFile("x.txt", "x"));
    // Without a subject or a chosen file, both problems are reported, the subject first.
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QCOMPARE(messages(), QStringList({"附件的标题不允许为空，请重试......",
                                      "现在还没有设置附件所对应的文件，请重试......"}));
    MessageBox::clearShown();
    // btnChange sets the file, which leaves only the subject message. No copy starts, and the
    // dialog stays open.
    dialog->findChild<QPushButton *>("btnChange")->click();
    dialog->findChild<QPushButton *>("bbnOk")->click();
    QCOMPARE(messages(), QStringList{"附件的标题不允许为空，请重试......"});
    QVERIFY(!dialog->isCopying());
    QVERIFY(folderEntries().isEmpty());
    QVERIFY(dialog->isVisible());
}

void TestAttachments::ownerChecks()
{
    TfrmAttachmentProperty *dialog = frmAttachmentProperty;
    // Owner kind 7 is not supported and owner ID -1 is not valid. Each load shows one message, in
    // that order.
    dialog->OwnerKind = 7;
    dialog->OwnerID = 1;
    dialog->LoadAttachment(-1);
    dialog->OwnerKind = aoCustomer;
    dialog->OwnerID = -1;
    dialog->LoadAttachment(-1);
    QCOMPARE(messages(), QStringList({"Unsupported realated type!", "Unvalid realated item!"}));
}

void TestAttachments::doubleClickRefusesAFileOutside()
{
    VERIFY_EXEC(
        "INSERT INTO Attachment(ID, Related, RelatedID, Type, Subject, Size_1, Path, Remark, "
        "UpdatedTime) VALUES(1, 1, 1, 1, '口令', '10', '../../etc/passwd', '', "
        "'2004-01-01 00:00:00')");
    TRelatedRecordPages pages;
    // Sets up related pages for a customer with only the attachment page; filling them for
    // customer 1 lists the row inserted above.
    pages.setUp(TRecordKind::Customer, {TRelatedPage::Attachment}, {});
    pages.fill(1);
    TListView *list = pages.list(TRelatedPage::Attachment);
    QCOMPARE(list->itemCount(), 1);
    list->setItemSelected(0, true);
    // A double-click on a row whose stored path climbs out of the folder reports the file as
    // missing and quotes the stored path.
    emit list->doubleClicked(list->model()->index(0, 0));
    QCOMPARE(messages(), QStringList{"附件文件“../../etc/passwd”不存在，请检查后重试......"});
}

QTEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
