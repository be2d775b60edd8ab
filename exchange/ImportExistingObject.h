#pragma once

#include "exchange/ImportBuilders.h"
#include "platform/WindowRef.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The same-name prompt of the import: the incoming and the stored record side by
// side, and the five answers as modal results (TImportExistingAnswer). Closing
// the window is 取消.
class TfrmImportExistingObject : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmImportExistingObject(QWidget *parent = nullptr);

    void setTexts(const QString &caption, const QString &sourceLabel, const QString &destLabel,
                  const QString &sourceName, const QString &destName, const QString &prompt);
    void reject() override;

private:
    QLabel *m_source;
    QLabel *m_dest;
    QPlainTextEdit *m_sourceName;
    QPlainTextEdit *m_destName;
    QLabel *m_prompt;
};

// Made on first use, kept for the run.
inline TWindowRef<TfrmImportExistingObject> frmImportExistingObject;

// Shows the prompt modally and returns its modal result.
int AskImportExisting(const QString &caption, const QString &sourceLabel, const QString &destLabel,
                      const QString &sourceName, const QString &destName, const QString &prompt);
// The builders' asker through AskImportExisting.
ImportExistingAsker ImportExistingPrompt();

// Test seam: the next prompt returns this answer without being shown.
void SetNextImportExistingAnswer(int answer);
