/*
 * Asks for one line of text in a modal dialog: ask() fills the caption, prompt and default text,
 * runs the dialog and picks the result by how it closed.
 */
#include "common/InputBox.h"

#include "common/DialogButtons.h"
#include "common/DialogKeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMyInputBox::TfrmMyInputBox(QWidget *parent)
    : QDialog(parent)
    , m_prompt(new QLabel(this))
    , m_content(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmMyInputBox"));
    resize(370, 163);
    m_prompt->setObjectName(QStringLiteral("sttPrompt"));
    m_prompt->setWordWrap(true);
    m_content->setObjectName(QStringLiteral("edtContent"));

    const OkCancelButtons buttons = createOkCancelButtons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_content);
    layout->addStretch();
    layout->addLayout(buttons.row);

    DialogKeys::install(this);
}

QString TfrmMyInputBox::ask(const QString &caption, const QString &prompt,
                            const QString &defaultText)
{
    setWindowTitle(caption);
    m_prompt->setText(prompt);
    m_content->setText(defaultText);
    // Any close other than OK, such as Esc, returns the default unchanged.
    return exec() == QDialog::Accepted ? m_content->text() : defaultText;
}

void TfrmMyInputBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set after the base handler on each showing, so typing goes straight into the field.
    m_content->setFocus();
}
