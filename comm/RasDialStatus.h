#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The small window that follows a dial: its progress, then the connection or the
// error. It only shows; closing it leaves the dial alone.
class TRasDialStatus : public QWidget
{
    Q_OBJECT
public:
    explicit TRasDialStatus(QWidget *parent = nullptr);

    void ShowState(const QString &text);

    QLabel *lblStatus;
    QPushButton *btnClose;
};
