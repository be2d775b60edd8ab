#pragma once

#include "data/SharedTypes.h"
#include "platform/Result.h"
#include "platform/WindowRef.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QThread;
class SmtpClient;
class TLetterPrintPage;
class TLetterSenderPage;

namespace Ui {
class TfrmSystemOption;
}

// Tries the login on the SMTP server: true only when the server accepted it.
// Runs on a worker thread.
using SmtpLoginTester = std::function<bool(const QString &host, int port, const QString &login,
                                           const QString &password)>;

// The options dialog: made for each use, its pages chosen by TOptionsPage. Each
// tab carries its index in the property "optionsPage", so a page takes its place
// in the form without the openers changing.
class TfrmSystemOption : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSystemOption(QWidget *parent = nullptr);
    ~TfrmSystemOption() override;

    // Shows the page; an index without a tab leaves the page shown.
    void SelectPage(int page);
    int currentPage() const;

    void bbnOkClick();
    // "链接测试": starts the test on a worker thread; while it runs the button
    // cancels it, which closes the connection and shows nothing.
    void btnTestSmtpClick();
    bool isTestingSmtp() const { return m_smtpTestThread != nullptr; }

    // Test seams: the connection state and the login test of "链接测试" (none:
    // the real test against the server).
    void setInternetCheck(std::function<bool()> check);
    void setSmtpLoginTester(SmtpLoginTester tester);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSettings();
    Result saveSettings();
    void applySuspendEnabling();
    void startSmtpTest();
    void cancelSmtpTest();
    void smtpTestFinished(bool accepted);
    // Puts a page among the tabs by its TOptionsPage index.
    void insertPage(QWidget *page, const QString &title, int index);

    std::unique_ptr<Ui::TfrmSystemOption> m_ui;
    TLetterSenderPage *m_letterSenderPage;
    TLetterPrintPage *m_letterPrintPage;
    std::function<bool()> m_internetCheck;
    SmtpLoginTester m_smtpLoginTester;
    int m_smtpTestPort = 25; // the test keeps its last port while the field holds no number
    QThread *m_smtpTestThread = nullptr;
    std::shared_ptr<SmtpClient> m_smtpTestClient; // the running test's, for cancel
    bool m_smtpTestCancelled = false;
    QString m_smtpTestCaption;
};

inline TWindowRef<TfrmSystemOption> frmSystemOption;

// Opens the dialog modally on the page and frees it afterwards; while one is
// open, that one shows the page instead. Returns the dialog's result.
int OpenSystemOption(int page);
// Makes OpenSystemOption the handler of "SystemOption".
void RegisterSystemOptionCommand();
