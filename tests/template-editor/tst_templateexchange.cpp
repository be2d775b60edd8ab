// The two programs meet on the template files: a template saved from Telmar's
// communication centre, its text written by Vastrel's export, loaded again in the
// centre and sent to a contact, whose placeholders arrive filled.
#include "support/ModalSteps.h"
#include "support/SmtpTestServer.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"
#include "template-editor/EditorDatabase.h"
#include "template-editor/EditorMain.h"
#include "template-editor/EditorStartup.h"
#include "template-editor/TemplateTree.h"

#include "comm/CommunicationTools.h"
#include "comm/RasSendEmail.h"
#include "comm/TemplateOpen.h"
#include "comm/TemplateStore.h"
#include "common/MessageBox.h"
#include "data/ResourceData.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"
#include "platform/SecretStore.h"

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Upper bound in milliseconds for QTRY to wait on the send-email form to finish its batch, polled
// until its cancel button is relabelled.
constexpr int BatchTimeout = 30000;

// Reads a whole file for byte comparisons; a file that cannot be opened gives a marker instead of
// empty bytes, so a missing file never compares equal to an expected empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Picks a folder in the open dialog's range box by its shown text and emits activated by hand,
// because Qt emits activated only on user interaction, not on setCurrentIndex; a folder not in the
// box gives index -1, which clears the selection.
void chooseFolder(TfrmTemplateOpen *dialog, const QString &folder)
{
    auto *range = dialog->findChild<QComboBox *>(QStringLiteral("cbxSearchRange"));
    const int entry = range->findText(folder);
    range->setCurrentIndex(entry);
    emit range->activated(entry);
}

} // namespace

// Each test runs against a fresh fixture, the resource data module, the Vastrel editor with its
// own database and main form, and a communication centre form, all built in init and torn down in
// cleanup in reverse order.
class TestTemplateExchange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void vastrelTextSentFromTheCentre();
    void centreAsksBeforeSavingAsTemplate_data();
    void centreAsksBeforeSavingAsTemplate();
    void lineEndsCrossUnchanged_data();
    void lineEndsCrossUnchanged();
    void eitherLineEndReadsAlike_data();
    void eitherLineEndReadsAlike();
    void outsideTextImportsAsWritten_data();
    void outsideTextImportsAsWritten();

private:
    QAction *centreAction(const char *name) const;
    QPlainTextEdit *vastrelEditor() const;
    // The centre's "另存为模板..." into the folder 客户问候 under a new name; its file.
    QString saveFromCentre(const QString &body, const QString &name);
    // The centre's "使用电子邮件模板" with the template of that name.
    void loadInCentre(const QString &name);
    // Vastrel's 导入 and 导出 through its file seam.
    QString importIntoVastrel(const QString &path);
    void exportFromVastrel(const QString &text, const QString &path);

    // Only valid between init and cleanup, since it reaches through m_module.
    QSqlDatabase mainDatabase() const { return m_module->ADOConnection_Main.database(); }
    TestFixture m_fixture;
    // Owned here but also published through the global DataModuleResourceData pointer, which
    // cleanup nulls before this is destroyed.
    std::unique_ptr<TDataModuleResourceData> m_module;
    std::unique_ptr<TfrmCommunicationTools> m_centre;
};

void TestTemplateExchange::init()
{
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    // The global is set before DataModuleCreate so that any code reaching the module through the
    // global finds this instance.
    DataModuleResourceData = m_module.get();
    m_module->DataModuleCreate();
    // Recorded message boxes are cleared so that MessageBox::shown() in each test holds only that
    // test's boxes.
    MessageBox::clearShown();
    // A fixed clock makes the date placeholder expand to a known day, which the sending test's
    // expected body relies on.
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(9, 5, 30)));
    // Customer 1 owns contact 12, the pending recipient set below; the customer's name is what the
    // customer placeholder is filled with, and folder row 1 is the one chooseFolder selects.
    VERIFY_EXEC(mainDatabase(),
                QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')"));
    VERIFY_EXEC(mainDatabase(), QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer, Email) "
                                               "VALUES(12, '王五', 1, 'wang@example.cn')"));
    VERIFY_EXEC(
        mainDatabase(),
        QStringLiteral("INSERT INTO ActionTClass(ID, Name, Type) VALUES(1, '客户问候', 0)"));

    // Vastrel keeps its own rows: a folder and a template open in its editor.
    Vastrel::CreateEditor();
    // The editor's rows go through its own connection, so its folder and template live apart from
    // the centre's tables.
    QVERIFY(Vastrel::dmeDatabase->connected());
    QSqlQuery editorRows(Vastrel::dmeDatabase->ADOConnection1());
    QVERIFY(editorRows.exec(QStringLiteral("INSERT INTO ActionTClass(ID, Name, Type) "
                                           "VALUES(1, '信函', 0)")));
    QVERIFY(editorRows.exec(QStringLiteral("INSERT INTO Vastrel(ID, Name, ClassID, Path) "
                                           "VALUES(1, '问候', 1, '%1')")
                                .arg(TemplateStore::folder() + QStringLiteral("greeting"))));
    // An empty file is written where the editor's row points, so OpenSelected has a file to open.
    QVERIFY(TemplateStore::writeTextFile(TemplateStore::folder() + QStringLiteral("greeting"),
                                         QString()));
    Vastrel::frmMain->Refresh();
    Vastrel::frmMain->show();
    auto *tree = Vastrel::frmMain->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    tree->setFocus();
    // Selecting template 1 and opening it must leave the editor enabled, since the import and
    // export helpers type into it.
    tree->setCurrentItem(Vastrel::FindTemplateNode(1, tree));
    Vastrel::frmMain->OpenSelected();
    QVERIFY(vastrelEditor()->isEnabled());

    m_centre = std::make_unique<TfrmCommunicationTools>();
    // The ID is a string and matches the CorrMan row inserted above.
    m_centre->PendingCorrManIDs = {QStringLiteral("12")};
    m_centre->SetChannelPage(0);
    m_centre->show();
}

void TestTemplateExchange::cleanup()
{
    // The centre goes first and the send form, a global created by the send action, is deleted
    // next; deleting it is a no-op in tests that never sent.
    m_centre.reset();
    delete frmRasSendEmail;
    Vastrel::DestroyEditor();
    DataModuleResourceData = nullptr;
    m_module.reset();
    m_fixture.end();
}

QAction *TestTemplateExchange::centreAction(const char *name) const
{
    // findChild yields null for an unknown name; callers trigger the result directly.
    return m_centre->findChild<QAction *>(QString::fromLatin1(name));
}

QPlainTextEdit *TestTemplateExchange::vastrelEditor() const
{
    return Vastrel::frmMain->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"));
}

// The dialog handler is armed before the action is triggered, because the action runs the dialog
// modally and would otherwise block; an empty result means the dialog was not accepted.
QString TestTemplateExchange::saveFromCentre(const QString &body, const QString &name)
{
    m_centre->retEmailContent->setPlainText(body);
    bool saved = false;
    whenModal<TfrmTemplateOpen>([&](TfrmTemplateOpen *dialog) {
        chooseFolder(dialog, QStringLiteral("客户问候"));
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        const QList<QTreeWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        // A new name is typed and textEdited is emitted by hand, since QLineEdit::setText does not
        // emit textEdited.
        if (items.isEmpty()) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("edtTemplateName"));
            edit->setText(name);
            emit edit->textEdited(name);
        } else {
            list->setCurrentItem(items.first()); // its name: the question to replace it
            MessageBox::setNextAnswer(QMessageBox::Yes);
        }
        dialog->findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
        // Read right after the click, inside the handler, while the dialog still exists.
        saved = dialog->result() == QDialog::Accepted;
    });
    centreAction("acnEmailSaveTemplate")->trigger();
    if (!saved)
        return {};
    // The saved row is found by name in the centre's database; with several rows of that name, the
    // first returned is used.
    QSqlQuery query(m_module->ADOConnection_Main.database());
    query.prepare(QStringLiteral("SELECT Path FROM Vastrel WHERE Name = ?"));
    query.addBindValue(name);
    QString path;
    // A path that does not resolve stays empty, which the callers compare.
    if (query.exec() && query.next() &&
        !TemplateStore::resolvePath(query.value(0).toString(), &path))
        path.clear();
    return path;
}

void TestTemplateExchange::loadInCentre(const QString &name)
{
    // A missing name rejects the dialog, so opened stays false and QVERIFY fails here; as in any
    // helper, that returns only from this function, not from the calling test.
    bool opened = false;
    whenModal<TfrmTemplateOpen>([&](TfrmTemplateOpen *dialog) {
        chooseFolder(dialog, QStringLiteral("客户问候"));
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        const QList<QTreeWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        if (items.isEmpty())
            return dialog->reject();
        list->setCurrentItem(items.first());
        dialog->findChild<QPushButton *>(QStringLiteral("btnOpen"))->click();
        opened = dialog->result() == QDialog::Accepted;
    });
    centreAction("acnEmailTemplate")->trigger();
    QVERIFY(opened);
}

QString TestTemplateExchange::importIntoVastrel(const QString &path)
{
    // The chooser hands back the path only when asked for a file to open; the editor is cleared
    // first so the result shows only the imported text.
    Vastrel::frmMain->setFileChooser(
        [path](bool forSaving) { return forSaving ? QString() : path; });
    vastrelEditor()->clear();
    Vastrel::frmMain->ImportFromFile();
    return vastrelEditor()->toPlainText();
}

void TestTemplateExchange::exportFromVastrel(const QString &text, const QString &path)
{
    vastrelEditor()->setPlainText(text);
    // The mirror of importIntoVastrel: the path is handed back only when asked for a file to save.
    Vastrel::frmMain->setFileChooser(
        [path](bool forSaving) { return forSaving ? path : QString(); });
    Vastrel::frmMain->ExportToFile();
}

void TestTemplateExchange::vastrelTextSentFromTheCentre()
{
    // The local SMTP server records what it receives; EmailAddress row 1 is pointed at its port
    // with the password stored encrypted through SecretStore.
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    VERIFY_EXEC(
        mainDatabase(),
        QStringLiteral("UPDATE EmailAddress SET SMTPServerName='127.0.0.1', SMTPServerUser=?, "
                       "SMTPServerPassword=?, UserName=?, Port=?, UserEmail=? WHERE ID=1"),
        {QStringLiteral("telmar"), SecretStore::encrypt(QStringLiteral("secret")),
         QStringLiteral("王经理"), server.port(), QStringLiteral("sales@telmar.test")});

    const QString file = saveFromCentre(QStringLiteral("您好！"), QStringLiteral("欢迎信"));
    QVERIFY(!file.isEmpty());
    // Saving writes GBK with CRLF after the last line: the one-line body becomes the bytes of 您好！
    // followed by \r\n.
    QCOMPARE(fileBytes(file), GbkText::encode(QStringLiteral("您好！\r\n")));

    // In Vastrel: the centre's text, a greeting with the customer's name and a date
    // from the insert menus of the installed Template.ini, written onto that file.
    QCOMPARE(importIntoVastrel(file), QStringLiteral("您好！"));
    QTextCursor cursor = vastrelEditor()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    vastrelEditor()->setTextCursor(cursor);
    vastrelEditor()->insertPlainText(QStringLiteral("尊敬的"));
    // Triggers the menu item whose caption matches; false when no item has that caption, so
    // QVERIFY catches a changed menu.
    const auto insertItem = [](const char *menu, const QString &caption) {
        for (QAction *item : Vastrel::frmMain->findChild<QMenu *>(menu)->actions()) {
            if (item->text() == caption) {
                item->trigger();
                return true;
            }
        }
        return false;
    };
    QVERIFY(insertItem("mnuInsertCustomer", QStringLiteral("客户名称")));
    vastrelEditor()->insertPlainText(QStringLiteral("：\n\n"));
    vastrelEditor()->moveCursor(QTextCursor::End);
    vastrelEditor()->insertPlainText(QStringLiteral("\n"));
    // The date item inserts its format as a placeholder, not today's date; the expected text
    // traces 尊敬的, the customer placeholder, ：\n\n, the imported line, \n, then the date format.
    QVERIFY(insertItem("mnuInsertDateTime", QStringLiteral("2004年1月31日")));
    const QString written = vastrelEditor()->toPlainText();
    QCOMPARE(written,
             QStringLiteral("尊敬的<%客户名称%>：\n\n您好！\n<%yyyy\"年\"m\"月\"d\"日\"%>"));
    Vastrel::frmMain->setFileChooser(
        [file](bool forSaving) { return forSaving ? file : QString(); });
    Vastrel::frmMain->ExportToFile();
    // Export turns each \n into \r\n and appends one more \r\n, in GBK.
    QCOMPARE(fileBytes(file), GbkText::encode(QString(written).replace(QStringLiteral("\n"),
                                                                       QStringLiteral("\r\n")) +
                                              QStringLiteral("\r\n")));

    // Cleared first so the comparison proves the load replaced the text.
    m_centre->retEmailContent->clear();
    loadInCentre(QStringLiteral("欢迎信"));
    QCOMPARE(m_centre->retEmailContent->toPlainText(), written);
    // The subject carries a placeholder too; it is filled from the recipient's customer, giving
    // 致甲公司.
    m_centre->findChild<QLineEdit *>(QStringLiteral("edtEmailSubject"))
        ->setText(QStringLiteral("致<%客户名称%>"));
    centreAction("acnSendEmail")->trigger();
    QVERIFY(frmRasSendEmail);
    // The cancel button relabelled to the close caption marks the end of the batch.
    QTRY_COMPARE_WITH_TIMEOUT(frmRasSendEmail->btnCancel->text(), QStringLiteral("关闭(&C)"),
                              BatchTimeout);

    // One message to the pending contact's address; placeholders are filled with the customer name
    // and the fixed clock's day in the y年m月d日 format, lines end in CRLF, and no trailing line end
    // is added.
    QCOMPARE(server.receivedCount(), 1);
    const QJsonObject record = server.receivedRecord(1);
    QCOMPARE(record.value("rcptTos").toArray(), QJsonArray({"wang@example.cn"}));
    const QJsonObject message = record.value("message").toObject();
    QCOMPARE(message.value("subject").toString(), QStringLiteral("致甲公司"));
    QCOMPARE(message.value("body").toString(),
             QStringLiteral("尊敬的甲公司：\r\n\r\n您好！\r\n2026年12月14日"));
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestTemplateExchange::centreAsksBeforeSavingAsTemplate_data()
{
    // The answer given to the question about characters the template file cannot hold.
    QTest::addColumn<int>("answer");
    QTest::newRow("no: no dialog, no template") << int(QMessageBox::No);
    QTest::newRow("yes: written with '?'") << int(QMessageBox::Yes);
}

void TestTemplateExchange::centreAsksBeforeSavingAsTemplate()
{
    QFETCH(int, answer);
    // The emoji has no GBK form, so the question names it and a Yes save writes '?' in its place.
    const QString body = QStringLiteral("您好😀");
    const QStringList before = QDir(TemplateStore::folder()).entryList(QDir::Files);
    // -1 on a failed query, so a failure never matches a real count.
    const auto templateRows = [this] {
        QSqlQuery rows(mainDatabase());
        return rows.exec(QStringLiteral("SELECT COUNT(*) FROM Vastrel")) && rows.next()
                   ? rows.value(0).toInt()
                   : -1;
    };
    const int rowsBefore = templateRows();
    // Queued before the action; with No the centre stops before any dialog opens.
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    QString file;
    if (answer == QMessageBox::Yes) {
        file = saveFromCentre(body, QStringLiteral("表情"));
        QCOMPARE(fileBytes(file), GbkText::encode(QStringLiteral("您好?\r\n")));
    } else {
        m_centre->retEmailContent->setPlainText(body);
        bool dialogShown = false;
        // DialogComes::Maybe lets the handler go unused; dialogShown staying false proves no
        // dialog appeared.
        whenModal<TfrmTemplateOpen>(
            [&](TfrmTemplateOpen *dialog) {
                dialogShown = true;
                dialog->reject();
            },
            DialogComes::Maybe);
        centreAction("acnEmailSaveTemplate")->trigger();
        QVERIFY(!dialogShown);
        // Neither a file nor a template row may appear after a No.
        QCOMPARE(QDir(TemplateStore::folder()).entryList(QDir::Files), before);
        QCOMPARE(templateRows(), rowsBefore);
    }
    // In both rows exactly one box, the question, is shown, and the editor keeps the emoji: the
    // '?' exists only in the file.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text,
             QStringLiteral("以下字符无法保存在模板文件中，将被替换为“?”：😀。是否继续保存？"));
    QCOMPARE(m_centre->retEmailContent->toPlainText(), body);
}

void TestTemplateExchange::lineEndsCrossUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one line") << QStringLiteral("您好！");
    QTest::newRow("lines") << QStringLiteral("尊敬的<%客户名称%>：\n您好！");
    QTest::newRow("empty lines inside") << QStringLiteral("甲\n\n\n乙");
    QTest::newRow("empty last line") << QStringLiteral("甲\n");
    QTest::newRow("empty lines at both ends") << QStringLiteral("\n\n甲\n\n");
    // An empty text must also survive the round trip.
    QTest::newRow("empty") << QString();
}

// Centre to Vastrel to centre, twice over: no line end is added or lost.
void TestTemplateExchange::lineEndsCrossUnchanged()
{
    QFETCH(QString, text);
    // The same name is saved every round; from the second save on it takes the replace branch, and
    // it must give back the same file.
    const QString file = saveFromCentre(text, QStringLiteral("往返"));
    QVERIFY(!file.isEmpty());
    // Two rounds, so a line end added or dropped on one pass would also show on the next.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(importIntoVastrel(file), text);
        exportFromVastrel(text, file);
        m_centre->retEmailContent->setPlainText(QStringLiteral("别的文字"));
        loadInCentre(QStringLiteral("往返"));
        QCOMPARE(m_centre->retEmailContent->toPlainText(), text);
        QCOMPARE(saveFromCentre(text, QStringLiteral("往返")), file);
    }
}

void TestTemplateExchange::eitherLineEndReadsAlike_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringLiteral("a\nb");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\nb");
    QTest::newRow("no last line end") << QByteArray("a\r\nb") << QStringLiteral("a\nb");
    // Both LF and CRLF count as one line end and only the final one is dropped: a, empty, b, empty
    // gives a\n\nb\n.
    QTest::newRow("mixed") << QByteArray("a\n\r\nb\r\n\n") << QStringLiteral("a\n\nb\n");
    QTest::newRow("GBK") << GbkText::encode(QStringLiteral("尊敬的<%客户名称%>：\r\n"))
                         << QStringLiteral("尊敬的<%客户名称%>：");
    QTest::newRow("UTF-8") << QStringLiteral("尊敬的<%客户名称%>：\n").toUtf8()
                           << QStringLiteral("尊敬的<%客户名称%>：");
}

// A file from elsewhere (another editor, an older version) reads the same in both.
void TestTemplateExchange::eitherLineEndReadsAlike()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // An empty template is saved to get a registered file, then overwritten with the row's bytes
    // so both programs read the same foreign file.
    const QString file = saveFromCentre(QString(), QStringLiteral("外来"));
    QVERIFY(!file.isEmpty());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    QCOMPARE(importIntoVastrel(file), text);
    loadInCentre(QStringLiteral("外来"));
    QCOMPARE(m_centre->retEmailContent->toPlainText(), text);
}

void TestTemplateExchange::outsideTextImportsAsWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The UTF-8 of 女士 is three Chinese characters apart in GBK ("濂冲＋").
    QTest::newRow("UTF-8 accented name beside a Chinese title")
        << QStringLiteral("Müller 女士\r\n").toUtf8() << QStringLiteral("Müller 女士");
    // ASCII letters beside GBK Chinese must decode as written, with CRLF read as \n.
    QTest::newRow("GBK Chinese touching ASCII letters")
        << GbkText::encode(QStringLiteral("ABC科技有限公司\r\nM3型号"))
        << "ABC科技有限公司\nM3型号";
}

// A text file from another editor or program, imported into Vastrel.
void TestTemplateExchange::outsideTextImportsAsWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Written in the program folder, not the template folder, so it is a plain file with no
    // template row; QFile's WriteOnly truncates, and the full byte count must be written.
    const QString path = ProgramFolder::file("外来.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QCOMPARE(importIntoVastrel(path), text);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestTemplateExchange)
#include "tst_templateexchange.moc"
