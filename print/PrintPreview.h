#pragma once

#include "print/PrintLetterStore.h"

#include <QDialog>

#include <array>

class QAction;
class QActionGroup;
class QMenu;
class TPreviewPages;

// The preview of a job: its pages at one of eight zoom steps, printable from here.
class TfrmPrintPreview : public QDialog
{
    Q_OBJECT
public:
    static constexpr std::array<int, 8> ZoomPercents{10, 30, 50, 80, 100, 150, 200, 300};
    static constexpr int DefaultZoomStep = 4;

    explicit TfrmPrintPreview(QWidget *parent = nullptr);

    // The job to preview, a copy of the opener's.
    void SetJob(const PrintLetterJob &job);
    const PrintLetterJob &Job() const { return m_job; }
    int ZoomStep() const { return m_zoomStep; }
    void SelectZoomStep(int step);
    TPreviewPages *Pages() const { return m_pages; }

    QAction *acnPrint;
    QAction *acnExit;
    QAction *acnZoomIn;
    QAction *acnZoomOut;
    QMenu *mnuZoom;
    std::array<QAction *, 8> acnZoomSteps{};
    QAction *acnPrintSetup;
    QAction *acnLetterSetup;
    QAction *acnHelp;
    QAction *acnSupport;
    QAction *acnAbout;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateCommands();
    void printJob();
    void letterSetup();

    PrintLetterJob m_job;
    int m_zoomStep = DefaultZoomStep;
    TPreviewPages *m_pages;
    QActionGroup *m_zoomGroup;
};
