#pragma once

#include <QWidget>

// Shown, without a border and above other windows, while favourites are imported.
class TfrmWaitForFavoritesWebURL : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWaitForFavoritesWebURL(QWidget *parent = nullptr);
};
