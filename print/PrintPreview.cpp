/*
 * Shows a job's envelope pages in a dialog at a chosen zoom, and lets the user print them or open
 * the print and envelope settings. The zoom is kept as an index into ZoomPercents. SelectZoomStep
 * clamps that index, refreshes the commands and has TPreviewPages render the whole job again.
 * Pages are rendered when the dialog is shown, when a zoom is chosen and after the envelope
 * settings close, not when SetJob stores a new job.
 */
#include "print/PrintPreview.h"

#include "print/EnvelopePrinter.h"
#include "print/PreviewPages.h"
#include "print/PrintLetterCommands.h"
#include "print/PrintLetterStatus.h"

#include "common/MenuTable.h"
#include "data/DataModule.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

TfrmPrintPreview::TfrmPrintPreview(QWidget *parent)
    : QDialog(parent)
    , m_pages(new TPreviewPages(this))
    , m_zoomGroup(new QActionGroup(this))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    resize(900, 700);
    // The pages read envelope settings through the data module's connection; without one they get
    // a failure instead.
    m_pages->setSettingsLoader([](EnvelopeLayout *layout) {
        if (!dmeDatabase)
            return Result::failure(QStringLiteral("数据库没有连接，无法读取信封设置。"));
        return LoadPrintLetterSettings(dmeDatabase->ADOConnection1(), layout);
    });

    // Each action is added to the dialog so its shortcut works while the dialog has focus.
    auto command = [this](const QString &text, const char *name,
                          const QKeySequence &shortcut = {}) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        addAction(action);
        return action;
    };
    acnPrint = command(QStringLiteral("打印(&P)"), "acnPrint", QKeySequence(Qt::CTRL | Qt::Key_P));
    acnExit = command(QStringLiteral("退出(&X)"), "acnExit",
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    acnZoomIn = command(QStringLiteral("放大(&L)"), "acnZoomIn");
    acnZoomOut = command(QStringLiteral("缩小(&S)"), "acnZoomOut");
    acnPrintSetup = command(QStringLiteral("打印设置(&S)..."), "acnPrintSetup");
    acnLetterSetup = command(QStringLiteral("信封设置(&L)..."), "acnLetterSetup");
    acnHelp = command(QStringLiteral("在线帮助(&H)..."), "acnHelp", QKeySequence(Qt::Key_F1));
    acnSupport = command(QStringLiteral("技术支持(&S)"), "acnSupport");
    acnAbout = command(QStringLiteral("关于(&A)..."), "acnAbout");

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({acnPrint, acnPrintSetup, acnLetterSetup});
    file->addSeparator();
    file->addAction(acnExit);
    QMenu *view = menuBar->addMenu(QStringLiteral("查看(&V)"));
    view->addActions({acnZoomIn, acnZoomOut});
    mnuZoom = view->addMenu(QStringLiteral("指定大小(&P)"));
    mnuZoom->setObjectName(QStringLiteral("mnuZoom"));
    // One checkable entry per zoom step in an exclusive group, named after its percent, for
    // example acnZoom150 for step 5.
    for (int step = 0; step < int(ZoomPercents.size()); ++step) {
        QAction *action = mnuZoom->addAction(QStringLiteral("%1%").arg(ZoomPercents[step]));
        action->setObjectName(QStringLiteral("acnZoom%1").arg(ZoomPercents[step]));
        action->setCheckable(true);
        m_zoomGroup->addAction(action);
        acnZoomSteps[size_t(step)] = action;
        connect(action, &QAction::triggered, this, [this, step] { SelectZoomStep(step); });
    }
    QMenu *help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    help->addActions({acnHelp, acnSupport});
    help->addSeparator();
    help->addAction(acnAbout);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tlbPreview"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar entries refer to the actions and the zoom menu by the object names given above.
    AddMenuRows(tools,
                {ToolBarButton("tbnPrint", "开始打印", "acnPrint"), MenuSeparator(),
                 ToolBarButton("tbnZoomIn", "放大预览", "acnZoomIn"),
                 ToolBarButton("tbnZoomOut", "缩小预览", "acnZoomOut"),
                 ToolBarDropDown("tbnZoom", "指定大小", "mnuZoom"), MenuSeparator(),
                 ToolBarButton("tbnExit", "退出", "acnExit")},
                this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(tools);
    layout->addWidget(m_pages, 1);

    connect(acnPrint, &QAction::triggered, this, &TfrmPrintPreview::printJob);
    connect(acnExit, &QAction::triggered, this, &QDialog::close);
    // Zoom in and zoom out move one step and stop at either end of ZoomPercents.
    connect(acnZoomIn, &QAction::triggered, this, [this] {
        if (m_zoomStep < int(ZoomPercents.size()) - 1)
            SelectZoomStep(m_zoomStep + 1);
    });
    connect(acnZoomOut, &QAction::triggered, this, [this] {
        if (m_zoomStep > 0)
            SelectZoomStep(m_zoomStep - 1);
    });
    connect(acnPrintSetup, &QAction::triggered, this, [this] { RunEnvelopePrintSetup(this); });
    connect(acnLetterSetup, &QAction::triggered, this, &TfrmPrintPreview::letterSetup);
    connect(acnHelp, &QAction::triggered, this, [this] { ShowPrintLetterHelp(this); });
    connect(acnSupport, &QAction::triggered, this, [] { OpenPrintLetterSupport(); });
    connect(acnAbout, &QAction::triggered, this, [] { ShowPrintLetterAbout(); });
    updateCommands();
}

void TfrmPrintPreview::SetJob(const PrintLetterJob &job)
{
    m_job = job;
    updateCommands();
}

void TfrmPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing starts again at the default step, 100 percent, and renders the job.
    SelectZoomStep(DefaultZoomStep);
}

void TfrmPrintPreview::SelectZoomStep(int step)
{
    // Out-of-range steps are clamped; for example 9 becomes 7 (300 percent) and -1 becomes 0.
    m_zoomStep = qBound(0, step, int(ZoomPercents.size()) - 1);
    updateCommands();
    m_pages->render(m_job, ZoomPercents[size_t(m_zoomStep)]);
}

void TfrmPrintPreview::updateCommands()
{
    // Printing and zoom are offered only for a non-empty job; zoom in stays enabled up to step 6,
    // since step 7 is the largest. Checking the current step's entry unchecks the others through
    // the exclusive group.
    const bool any = !m_job.isEmpty();
    acnPrint->setEnabled(any);
    mnuZoom->setEnabled(any);
    acnZoomIn->setEnabled(any && m_zoomStep <= int(ZoomPercents.size()) - 2);
    acnZoomOut->setEnabled(any && m_zoomStep > 0);
    acnZoomSteps[size_t(m_zoomStep)]->setChecked(true);
}

void TfrmPrintPreview::printJob()
{
    // An empty job opens no status window.
    if (!m_job.isEmpty())
        ShowPrintLetterStatus(m_job);
}

void TfrmPrintPreview::letterSetup()
{
    OpenEnvelopeSettings();
    // Renders again at the same step so changed envelope settings show in the pages.
    SelectZoomStep(m_zoomStep);
}
