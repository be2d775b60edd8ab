#include "InputBox.h"

#include "DialogKeys.h"

#include <QHBoxLayout>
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

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_content);
    layout->addStretch();
    layout->addLayout(buttons);

    DialogKeys::install(this);
}

QString TfrmMyInputBox::ask(const QString &caption, const QString &prompt,
                            const QString &defaultText)
{
    setWindowTitle(caption);
    m_prompt->setText(prompt);
    m_content->setText(defaultText);
    return exec() == QDialog::Accepted ? m_content->text() : defaultText;
}

void TfrmMyInputBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_content->setFocus();
}
