#include "reference/WaitForFavoritesWebURL.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TfrmWaitForFavoritesWebURL::TfrmWaitForFavoritesWebURL(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmWaitForFavoritesWebURL"));
    setWindowTitle(QStringLiteral("网址导入"));
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto *label = new QLabel(QStringLiteral("正在导入数据，请稍后...."), frame);
    label->setObjectName(QStringLiteral("lblWait"));
    label->setAlignment(Qt::AlignCenter);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(label);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    resize(300, 80);
}
