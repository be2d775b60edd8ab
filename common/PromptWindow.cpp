/*
 * Lays out the please-wait dialog in a fixed window 429 wide that stays on top. The window holds a
 * centred caption and sub-caption above a cancel button that starts hidden. setCancellable shows
 * or hides the button and changes the height to match.
 */
#include "common/PromptWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int PlainHeight = 80;
}

TfrmPrompt::TfrmPrompt(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
    , lblCaption(new QLabel(QStringLiteral("正在加载请求数据，请稍后  ......"), this))
    , lblSubCaption(new QLabel(this))
    , btnCancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    setObjectName(QStringLiteral("frmPrompt"));
    setWindowTitle(QStringLiteral("请稍后....."));
    // The fixed size keeps the user from resizing; in this file only setCancellable changes it
    // again.
    setFixedSize(429, PlainHeight);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblSubCaption->setObjectName(QStringLiteral("lblSubCaption"));
    lblSubCaption->setAlignment(Qt::AlignCenter);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(lblSubCaption);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
}

void TfrmPrompt::setCancellable(bool cancellable)
{
    btnCancel->setVisible(cancellable);
    // The window grows by the button's preferred height plus 8. For example, a button 23 high
    // makes the window 80 + 23 + 8 = 111 high; hiding the button returns it to 80.
    setFixedSize(429, cancellable ? PlainHeight + btnCancel->sizeHint().height() + 8 : PlainHeight);
}
