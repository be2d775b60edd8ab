#pragma once

#include "platform/WindowRef.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: product and version lines (filled at start-up), the support
// addresses and the machine's own system-information program; without one its
// button says so.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *lblProduct;
    QLabel *lblVersion;

    // The system-information program of this machine, or empty when there is none.
    static QString systemInformationProgram();
    static QString noSystemInformationText();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSystemInformation();

    QPushButton *m_systemInformation;
};

inline TWindowRef<TfrmAbout> frmAbout;
