#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QAction;
class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class OwnedWindows;
class TListView;

// The communication centre (frmCommunicationTools): one message to many
// recipients by e-mail, short message or fax. The recipients are contacts and
// customers from the database or bare addresses read from text files; sending
// hands one job per usable address to the channel's sender window. Created by
// its opener for one use and run modally, maximized.
class TfrmCommunicationTools : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCommunicationTools(QWidget *parent = nullptr);

    // Decimal IDs that become rows at the next AddPendingRecipients.
    QStringList PendingCorrManIDs;
    QStringList PendingCustomerIDs;

    // Shows the channel's page (0, 1 or 2) and makes it current; any other value
    // only updates the commands.
    void SetChannelPage(int channel);
    int currentChannel() const { return m_channel; }
    // Turns the pending IDs into rows, a contact already listed only once, and
    // empties the pending lists.
    void AddPendingRecipients();
    void UpdateCommands();

    // Test seam: answers the file dialogs in place of the user.
    using FileChooser = std::function<QString(const QString &filter)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    TListView *ListView1;
    QPlainTextEdit *retEmailContent;
    QPlainTextEdit *memShortMessage;
    QPlainTextEdit *retFaxCover;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildRecipientBar();
    QWidget *buildEmailPage();
    QWidget *buildShortMessagePage();
    QWidget *buildFaxPage();
    QWidget *attachmentBar(const QString &prefix, QListWidget **list);
    QAction *command(const QString &text, const char *name);

    void addRecords(int pickerKind, QStringList *pending);
    void deleteRecipients();
    void importFile(int column);
    void addAttachment(QListWidget *list);
    void useTemplate(int channel, QPlainTextEdit *editor);
    void saveAsTemplate(int channel, QPlainTextEdit *editor);
    void sendEmail();
    void sendShortMessage();
    void sendFax();
    QString chooseFile(const QString &filter);

    QTabWidget *PageControl1;
    QAction *acnAddCorrMan;
    QAction *acnAddCustomer;
    QAction *acnDeleteRecipient;
    QToolButton *tbnImport;
    QAction *acnImportEmail;
    QAction *acnImportMobile;
    QAction *acnImportFax;
    QAction *acnClose;
    QLineEdit *edtEmailSubject;
    QListWidget *lvwEmailAttachment;
    QAction *acnSendEmail;
    QAction *acnSendShortMessage;
    QAction *acnShortMessageSignature;
    QLineEdit *edtFaxSubject;
    QListWidget *lvwFaxAttachment;
    QAction *acnFaxSignature;
    QAction *acnSendFax;

    int m_channel = 0;
    FileChooser m_fileChooser;
    // The sender windows it opened, kept above it while it is open.
    OwnedWindows *m_senders;
};

// Runs the centre modally on a page with these recipients and frees it.
void OpenCommunicationTools(int channel, const QStringList &customerIDs = {},
                            const QStringList &corrManIDs = {}, QWidget *parent = nullptr);
// Connects the main window's send commands and the record lists' openers.
void RegisterCommunicationCommands();
