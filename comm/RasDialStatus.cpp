/*
 * A small window holding a wrapping status label and a 关闭 button that only closes it. ShowState
 * replaces the text and resizes the window to fit.
 */
#include "comm/RasDialStatus.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TRasDialStatus::TRasDialStatus(QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , lblStatus(new QLabel(this))
    , btnClose(new QPushButton(QStringLiteral("关闭(&C)"), this))
{
    setObjectName(QStringLiteral("frmRasDialStatus"));
    setWindowTitle(QStringLiteral("拨号上网"));
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setMinimumWidth(320);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->addWidget(lblStatus, 1);
    layout->addLayout(buttons);
}

void TRasDialStatus::ShowState(const QString &text)
{
    lblStatus->setText(text);
    adjustSize();
    // The window is centred on the primary screen's available area only when it becomes visible,
    // so a window the user has moved stays where it is for later states.
    if (!isVisible()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                            screen->availableGeometry()));
        show();
    }
}
