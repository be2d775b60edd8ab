#pragma once

#include "platform/WindowRef.h"
#include "reference/PersonalListWindow.h"

#include <QByteArray>

// The password book: entries of private information behind the book's own
// password, their contents and remarks shown decrypted with the book's key,
// which lives only while the window is open.
class TfrmInfoPerson : public TPersonalListWindow
{
    Q_OBJECT
public:
    explicit TfrmInfoPerson(const QByteArray &bookKey, QWidget *parent = nullptr);
    ~TfrmInfoPerson() override;

protected:
    TPersonalEntryDialog *createEntryDialog() override;
    QString deleteQuestion(const QString &name) const override;
    // A double-click shows the entry read-only.
    void openRow(int row) override;
    // Contents are searched in their readable form.
    BoundQuery textCondition(const QString &field, const QString &text) override;

private:
    QByteArray m_bookKey;
};

inline TWindowRef<TfrmInfoPerson> frmInfoPerson;

// The password dialog, then, on OK, the book window (created when absent).
TfrmInfoPerson *OpenNoteBook();
void RegisterNoteBookCommands();
