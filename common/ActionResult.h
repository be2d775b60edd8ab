#pragma once

#include "platform/WindowRef.h"

#include <QDialog>

class QPlainTextEdit;

// What the user chose when finishing an activity.
enum TActionResultChoice { arcFinish = 1, arcCancel = 2, arcFinishNext = 4 };

// Asks for the result text of an activity being finished. exec() returns a
// TActionResultChoice; resultText() holds the memo's text.
class TfrmActionResult : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmActionResult(QWidget *parent = nullptr);

    QString resultText() const;

public slots:
    void reject() override; // Esc and the close box cancel

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_memo;
};

inline TWindowRef<TfrmActionResult> frmActionResult;
