/*
 * Attaches dialog-wide key rules through an event-filter object owned by the dialog, and offers
 * validators for line edits. The filter acts on key presses that reach the dialog itself. Enter
 * clicks a focused push button or confirms, Esc rejects unless it is ignored, and plain Up or Down
 * move focus as Tab and Shift+Tab do. Memos are set to pass Tab on, so focus movement does not
 * stop inside them.
 */
#include "common/DialogKeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>

DialogKeys *DialogKeys::install(QDialog *dialog, QAbstractButton *okButton, EscapeKey escape)
{
    // The returned object is parented to the dialog and is deleted with it, so callers need not
    // keep it.
    return new DialogKeys(dialog, okButton, escape);
}

DialogKeys::DialogKeys(QDialog *dialog, QAbstractButton *okButton, EscapeKey escape)
    : QObject(dialog)
    , m_dialog(dialog)
    , m_okButton(okButton)
    , m_escape(escape)
{
    // Keys that a child does not use itself travel up to the dialog, so one
    // filter on the dialog sees exactly the keys left over for these rules.
    dialog->installEventFilter(this);
    LetTabLeaveMemos(dialog);
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dialog || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keypad Enter carries KeypadModifier, so that bit is masked off to treat the key as
    // unmodified.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A modified Enter, Up or Down falls through to normal handling.
        if (modifiers != Qt::NoModifier)
            break;
        if (auto *button = qobject_cast<QPushButton *>(m_dialog->focusWidget())) {
            if (button->isEnabled())
                button->click();
            // A focused but disabled button still consumes Enter, so Enter never reaches confirm
            // through it.
            return true;
        }
        confirm();
        return true;
    case Qt::Key_Escape:
        // EscapeIgnored swallows Esc so the dialog cannot close by it. Otherwise reject() runs,
        // which dialogs such as TfrmActionResult override.
        if (m_escape == EscapeIgnored)
            return true;
        m_dialog->reject();
        return true;
    case Qt::Key_Down:
        if (modifiers != Qt::NoModifier)
            break;
        moveFocus(true);
        return true;
    case Qt::Key_Up:
        if (modifiers != Qt::NoModifier)
            break;
        moveFocus(false);
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DialogKeys::moveFocus(bool forward)
{
    // The dialog's own Tab handling walks the focus chain as Tab would.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    // Sending a synthetic Tab or Backtab to the dialog reuses its own Tab focus walk instead of
    // computing the chain here.
    QCoreApplication::sendEvent(m_dialog, &tab);
}

void DialogKeys::confirm()
{
    // With an OK button, confirm acts only while that button is enabled and visible, and goes
    // through its click handlers. Without one, the dialog accepts directly.
    if (m_okButton) {
        if (m_okButton->isEnabled() && m_okButton->isVisible())
            m_okButton->click();
        return;
    }
    m_dialog->accept();
}

void LetTabLeaveMemos(QWidget *form)
{
    // Only the existing text-edit and plain-text-edit children are changed; memos added later keep
    // Tab as text.
    for (auto *memo : form->findChildren<QTextEdit *>())
        memo->setTabChangesFocus(true);
    for (auto *memo : form->findChildren<QPlainTextEdit *>())
        memo->setTabChangesFocus(true);
}

void SetDigitsOnly(QLineEdit *edit)
{
    // Digits only; an empty field is allowed.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    edit->setValidator(new QRegularExpressionValidator(digits, edit));
}

void SetAmountOnly(QLineEdit *edit)
{
    // Digits and dots in any number, so "1..2" passes.
    static const QRegularExpression amount(QStringLiteral("[0-9.]*"));
    edit->setValidator(new QRegularExpressionValidator(amount, edit));
}

void SetDecimalAmountOnly(QLineEdit *edit)
{
    // amount lets partial input through while typing; number is the stricter check for a finished
    // value.
    static const QRegularExpression amount(QStringLiteral("[0-9]*\\.?[0-9]*"));
    static const QRegularExpression number(QStringLiteral("^(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    // Typing may pass through "." on its way to ".5"; only a number is acceptable.
    class DecimalValidator : public QRegularExpressionValidator
    {
    public:
        using QRegularExpressionValidator::QRegularExpressionValidator;
        State validate(QString &input, int &position) const override
        {
            const State state = QRegularExpressionValidator::validate(input, position);
            // For example, "." passes amount but not number, so it is downgraded to Intermediate
            // and the line edit does not treat it as finished. "1." matches number and "" stays
            // Acceptable.
            if (state == Acceptable && !input.isEmpty() && !number.match(input).hasMatch())
                return Intermediate;
            return state;
        }
    };
    edit->setValidator(new DecimalValidator(amount, edit));
}
