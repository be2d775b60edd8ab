#pragma once

#include "platform/WindowRef.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// The splash window shown while the windows of the run are made; it lives from
// the login until the main window is first shown.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);

    // Moves the bar on, never past its maximum.
    void advance(int step);

    QLabel *lblProduct;
    QLabel *lblVersion;
    QProgressBar *pbrLoading;
};

inline TWindowRef<TfrmSplash> frmSplash;
