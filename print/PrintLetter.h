#pragma once

#include "print/PrintLetterStore.h"

#include <QDialog>
#include <QStringList>

class QAction;
class TListView;

// The envelope list: the contacts whose envelopes are previewed and printed.
class TfrmPrintLetter : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrintLetter(QWidget *parent = nullptr);

    // Contacts (decimal IDs) to add when the window is shown or after a pick.
    QStringList PendingIDs;

    TListView *lvwPrintLetter;
    QAction *acnAdd;
    QAction *acnDelete;
    QAction *acnPrint;
    QAction *acnPreview;
    QAction *acnPrintSetup;
    QAction *acnLetterSetup;
    QAction *acnClose;
    QAction *acnHelp;
    QAction *acnSupport;
    QAction *acnAbout;

    // The job of the rows, in row order.
    PrintLetterJob BuildJob() const;
    void AddPendingContacts();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addContacts();
    void deleteContacts();
    void printContacts();
    void previewContacts();
    void updateCommands();
};

// Shows the envelope list modally with these contacts, then frees it.
void OpenPrintLetter(const QStringList &corrManIDs = {}, QWidget *parent = nullptr);
void RegisterPrintLetterCommands();
