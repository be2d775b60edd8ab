/*
 * Paints a grab of the window onto the page. It returns false for a null grab or for a page that
 * cannot be opened for painting.
 */
#include "common/RecordWindow.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

bool PrintWindowImage(QWidget *window, QPaintDevice *page)
{
    const QPixmap picture = window->grab();
    QPainter painter;
    if (picture.isNull() || !painter.begin(page))
        return false;
    const QRect area = painter.viewport();
    QSize size = picture.size();
    // For example, an 800x600 grab on a 4000x5000 viewport scales to 4000x3000 and is drawn at the
    // viewport's top-left.
    size.scale(area.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(area.topLeft(), size), picture);
    return painter.end();
}
