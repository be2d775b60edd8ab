#pragma once

#include "platform/WindowRef.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The please-wait window. Its users set the texts, show it, repaint it after each
// change and hide it; it does nothing of its own. A wait that can be stopped
// shows btnCancel, whose clicks its user handles.
class TfrmPrompt : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrompt(QWidget *parent = nullptr);

    void setCancellable(bool cancellable);

    QLabel *lblCaption;
    QLabel *lblSubCaption;
    QPushButton *btnCancel;
};

inline TWindowRef<TfrmPrompt> frmPrompt;
