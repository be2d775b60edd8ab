#pragma once

#include <QWidget>

class QProgressBar;

// Shown, without a border and above other windows, while favourites are imported,
// with the files read so far.
class TfrmWaitForFavoritesWebURL : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmWaitForFavoritesWebURL(QWidget *parent = nullptr);

    void setProgress(int read, int total);

private:
    QProgressBar *m_progress;
};
