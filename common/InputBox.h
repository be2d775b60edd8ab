#pragma once

#include "platform/WindowRef.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// The one-line input dialog behind InputText.
class TfrmMyInputBox : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMyInputBox(QWidget *parent = nullptr);

    // Shows the dialog modally; the typed text on OK, otherwise the default.
    QString ask(const QString &caption, const QString &prompt, const QString &defaultText);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_prompt;
    QLineEdit *m_content;
};

inline TWindowRef<TfrmMyInputBox> frmMyInputBox;
