/*
 * Builds the outlook bar on QToolBox. Each page is a scroll area named after the page, holding a
 * vertical column that ends in a stretch, and each item is an auto-raised tool button inserted
 * above that stretch. Buttons are found again by object name, and each click is re-emitted as
 * itemClicked with the item's name. m_iconSize sizes new buttons, and setIconSize resizes the
 * existing ones; tileIcon draws button pictures at four sizes.
 */
#include "common/OutlookBar.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

OutlookBar::OutlookBar(QWidget *parent)
    : QToolBox(parent)
{
    setFrameShape(QFrame::StyledPanel);
}

int OutlookBar::addPage(const QString &name, const QString &caption)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(6);
    // The stretch stays the layout's last item; addItem counts on this to keep the buttons at the
    // top.
    layout->addStretch(1);

    // Long pages scroll instead of squeezing their buttons.
    auto *page = new QScrollArea;
    page->setObjectName(name);
    page->setWidget(content);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->setBackgroundRole(QPalette::Dark);
    content->setAutoFillBackground(false);
    return QToolBox::addItem(page, caption);
}

QToolButton *OutlookBar::addItem(int page, const QString &name, const QString &caption,
                                 const QIcon &icon)
{
    // A page index out of range, or a page not made by addPage, gives nullptr and no button.
    auto *area = qobject_cast<QScrollArea *>(widget(page));
    if (!area)
        return nullptr;
    // The cast holds only for pages from addPage, whose content carries a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(area->widget()->layout());
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(m_iconSize, m_iconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The 30 pixels beyond the icon leave room for the caption under it; e.g. 32-pixel icons give
    // 62-pixel buttons.
    button->setMinimumHeight(m_iconSize + 30);
    // Before the closing stretch, so that the items stay at the top.
    layout->insertWidget(layout->count() - 1, button);
    connect(button, &QToolButton::clicked, this, [this, name] { emit itemClicked(name); });
    return button;
}

QToolButton *OutlookBar::item(const QString &name) const
{
    // Searches all descendants, so if two items on different pages share a name, the first one
    // found is returned.
    return findChild<QToolButton *>(name);
}

bool OutlookBar::setActivePage(const QString &name)
{
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->objectName() == name) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QString OutlookBar::activePageName() const
{
    // Empty when the bar has no pages.
    return currentWidget() ? currentWidget()->objectName() : QString();
}

void OutlookBar::setIconSize(int pixels)
{
    m_iconSize = pixels;
    // Every QToolButton below the bar is resized, whichever page holds it.
    for (QToolButton *button : findChildren<QToolButton *>()) {
        button->setIconSize(QSize(pixels, pixels));
        button->setMinimumHeight(pixels + 30);
    }
}

QIcon tileIcon(const QString &glyph, const QColor &color)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the one-pixel outline falls on whole pixels.
        const QRectF tile = QRectF(0.5, 0.5, size - 1, size - 1);
        QLinearGradient gradient(tile.topLeft(), tile.bottomLeft());
        gradient.setColorAt(0, color.lighter(135));
        gradient.setColorAt(1, color.darker(115));
        QPainterPath path;
        // The corner radius is a fifth of the size (9.6 at 48 pixels); the glyph's pixel size is
        // 62% of it, int(29.76) = 29 at 48.
        path.addRoundedRect(tile, size / 5.0, size / 5.0);
        painter.fillPath(path, gradient);
        painter.setPen(QPen(color.darker(150), 1));
        painter.drawPath(path);
        QFont font = painter.font();
        font.setPixelSize(int(size * 0.62));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(tile, Qt::AlignCenter, glyph);
        painter.end();
        // The icon holds 16, 24, 32 and 48 pixel versions, and QIcon picks among them for the size
        // asked.
        icon.addPixmap(pixmap);
    }
    return icon;
}
