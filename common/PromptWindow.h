#pragma once

#include <QDialog>

class QLabel;

// The please-wait window. Its users set the texts, show it, repaint it after each
// change and hide it; it does nothing of its own.
class TfrmPrompt : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrompt(QWidget *parent = nullptr);

    QLabel *lblCaption;
    QLabel *lblSubCaption;
};

inline TfrmPrompt *frmPrompt = nullptr;
