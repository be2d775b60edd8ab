#pragma once

#include <QIcon>
#include <QToolBox>

class QToolButton;

// The outlook-style bar: pages stacked under their header buttons, each page a
// column of large image buttons with their captions under the pictures.
class OutlookBar : public QToolBox
{
    Q_OBJECT
public:
    explicit OutlookBar(QWidget *parent = nullptr);

    // The page's and the item's names become object names, so that tests and
    // callers find them.
    int addPage(const QString &name, const QString &caption);
    QToolButton *addItem(int page, const QString &name, const QString &caption,
                         const QIcon &icon = {});

    QToolButton *item(const QString &name) const;
    bool setActivePage(const QString &name);
    QString activePageName() const;
    void setIconSize(int pixels);

signals:
    void itemClicked(const QString &name);

private:
    int m_iconSize = 32;
};

// A picture for buttons: a rounded tile in the colour with one glyph on it.
QIcon tileIcon(const QString &glyph, const QColor &color);
