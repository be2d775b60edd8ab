/*
 * Builds the modal result dialog: a memo and three buttons, each of which ends exec() with a
 * TActionResultChoice value. The finish and finish-next buttons call done() with arcFinish or
 * arcFinishNext. Cancel, Esc and the close box all go through reject(), which ends with arcCancel
 * rather than QDialog's 0. Each showing empties the memo, so a reused dialog never carries an
 * earlier result.
 */
#include "common/ActionResult.h"

#include "common/DialogKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmActionResult::TfrmActionResult(QWidget *parent)
    : QDialog(parent)
    , m_memo(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmActionResult"));
    setWindowTitle(QStringLiteral("活动结果"));
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *finish = new QPushButton(QStringLiteral("完成并关闭(&O)"), this);
    finish->setObjectName(QStringLiteral("BitBtn1"));
    finish->setDefault(true);
    auto *finishNext = new QPushButton(QStringLiteral("完成且下一步(&N)"), this);
    finishNext->setObjectName(QStringLiteral("bbnOkNext"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(finish, &QPushButton::clicked, this, [this] { done(arcFinish); });
    connect(finishNext, &QPushButton::clicked, this, [this] { done(arcFinishNext); });
    connect(cancel, &QPushButton::clicked, this, &TfrmActionResult::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(finish);
    buttons->addWidget(finishNext);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入活动结果："), this));
    layout->addWidget(m_memo);
    layout->addLayout(buttons);
    resize(420, 260);

    // Passing finish as the OK button means an Enter that reaches the dialog while no push button
    // has focus clicks it, giving arcFinish.
    DialogKeys::install(this, finish);
}

QString TfrmActionResult::resultText() const
{
    return m_memo->toPlainText();
}

void TfrmActionResult::reject()
{
    done(arcCancel);
}

void TfrmActionResult::showEvent(QShowEvent *event)
{
    // The memo is cleared before the base showEvent so it appears empty, and it takes focus
    // afterwards so typing starts there.
    m_memo->clear();
    QDialog::showEvent(event);
    m_memo->setFocus();
}
