/*
 * Builds the splash window: a frameless white box of fixed size, centred on the primary screen's
 * free area. The picture sits on the left, and on the right a column holds the product line, the
 * version line and a hidden progress bar. The start-up fills the labels, shows the bar and moves
 * it with advance.
 */
#include "app/Splash.h"

#include "platform/ProgramFolder.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , lblProduct(new QLabel(this))
    , lblVersion(new QLabel(this))
    , pbrLoading(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(435, 275);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setPixmap(QPixmap(ProgramFolder::file(QStringLiteral("Pictures/Splash.jpg"))));
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    lblProduct->setAlignment(Qt::AlignCenter);
    QFont bold = lblProduct->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.8);
    lblProduct->setFont(bold);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    pbrLoading->setObjectName(QStringLiteral("pbrLoading"));
    pbrLoading->setTextVisible(false);
    // Hidden until the start-up shows it and sets its range.
    pbrLoading->setVisible(false);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(16, 16, 16, 20);
    text->addStretch();
    text->addWidget(lblProduct);
    text->addWidget(lblVersion);
    text->addStretch();
    text->addWidget(pbrLoading);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addLayout(text, 1);

    // Without a primary screen the window keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::advance(int step)
{
    // Clamped at the maximum: with a maximum of 70 and a value of 69, advance(2) gives 70.
    pbrLoading->setValue(qMin(pbrLoading->value() + step, pbrLoading->maximum()));
}
