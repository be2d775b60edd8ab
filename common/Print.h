#pragma once

#include "data/SharedTypes.h"
#include "platform/WindowRef.h"

#include <QWidget>

class QPrinter;
class QTextEdit;
class QToolButton;

// The record card window (frmPrint): shows the card of one record and prints it.
class TfrmPrint : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget *parent = nullptr);
    ~TfrmPrint() override;

    TRecordKind RecordKind = TRecordKind::Customer;
    int RecordID = 0;

    // Builds the card of RecordKind and RecordID and shows the window, also when
    // it is shown already.
    void Show();
    // Prints the card text; the job title names the record kind.
    void printTo(QPrinter *printer);

private:
    QToolButton *tbnPrint;
    QToolButton *tbnClose;
    QTextEdit *RichEdit1;
    bool m_placed = false;
};

inline TWindowRef<TfrmPrint> frmPrint;

// The card window, created on first use and kept for the run.
TfrmPrint *PrintWindow();
