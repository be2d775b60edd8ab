#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QDialog;
class QLineEdit;
class QWidget;

// The keys of every dialog: Enter confirms (a focused push button is pressed
// instead, and memos keep Enter for their new lines), Tab leaves memos, Esc cancels, and the Down
// and Up arrow keys move the focus to the next and previous control where the
// control has no use for them itself (Windows key codes 0x28 and 0x26).
class DialogKeys : public QObject
{
    Q_OBJECT
public:
    enum EscapeKey { EscapeCancels, EscapeIgnored };

    // Installs the keys on the dialog. Enter clicks okButton when given (and
    // enabled), else accepts the dialog. The dialog owns the returned object.
    static DialogKeys *install(QDialog *dialog, QAbstractButton *okButton = nullptr,
                               EscapeKey escape = EscapeCancels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DialogKeys(QDialog *dialog, QAbstractButton *okButton, EscapeKey escape);
    void confirm();
    void moveFocus(bool forward);

    QDialog *m_dialog;
    QPointer<QAbstractButton> m_okButton;
    EscapeKey m_escape;
};

// Tab and Shift+Tab in a memo move the focus on and back instead of typing a tab,
// as in the rest of a form; the memo keeps Enter and the arrow keys. Applies to
// every memo under form: DialogKeys::install and the record editors call it, so
// a form needs nothing of its own.
void LetTabLeaveMemos(QWidget *form);

// Numeric fields accept digits only; amount fields digits and ".".
void SetDigitsOnly(QLineEdit *edit);
void SetAmountOnly(QLineEdit *edit);
// An amount field that holds one decimal number: digits with at most one point;
// a point alone is not yet a number (hasAcceptableInput() is false).
void SetDecimalAmountOnly(QLineEdit *edit);
