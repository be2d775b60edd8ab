/*
 * Shows a borderless, topmost window with a framed label and a progress bar. The bar starts as a
 * busy indicator, and setProgress turns it into a count of files read.
 */
#include "reference/WaitForFavoritesWebURL.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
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
    // Busy until the first file is read.
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("prgRead"));
    // A 0..0 range makes the bar show an indeterminate busy state.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    auto *inner = new QVBoxLayout(frame);
    inner->addWidget(label);
    inner->addWidget(m_progress);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    resize(300, 90);
}

void TfrmWaitForFavoritesWebURL::setProgress(int read, int total)
{
    // Reading 3 of a total of 10 fills 30 percent; a total of 0 sets the range back to 0..0, the
    // busy state.
    m_progress->setRange(0, total);
    m_progress->setValue(read);
}
