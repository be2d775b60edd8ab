/*
 * A wizard dialog base: the pages are tabs of a QTabWidget, moved by Next and Previous, and
 * subclasses decide through validatePage whether a page may be left going forward. A tab click is
 * first undone, then allowed or refused according to the mode the last button press set. Between
 * beginRun and endRun, navigation, Cancel and closing are all refused. During a run the progress
 * bar and log are drawn in throttled steps with forced repaints. Log lines are collected in a list
 * and flushed into the text box on those draws and before saving.
 */
#include "exchange/WizardDialog.h"

#include "exchange/WizardLog.h"

#include "common/MessageBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The bar and the log are drawn this many times at most during a run.
constexpr int ProgressSteps = 100;
} // namespace

TWizardDialog::TWizardDialog(QWidget *parent)
    : QDialog(parent)
{
    pgcWizard = new QTabWidget(this);
    pgcWizard->setObjectName(QStringLiteral("pgcWizard"));
    btnPrevious = new QPushButton(QStringLiteral("上一步(&B)"), this);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    btnNext = new QPushButton(QStringLiteral("下一步(&N)"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without auto-default, pressing Enter in a page's field does not trigger whichever button
    // last had focus.
    for (QPushButton *button : {btnPrevious, btnNext, btnCancel})
        button->setAutoDefault(false);

    m_pnlResult = new QWidget(this);
    m_pnlResult->setObjectName(QStringLiteral("pnlResult"));
    lblPrompt = new QLabel(m_pnlResult);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    pbrProcess = new QProgressBar(m_pnlResult);
    pbrProcess->setObjectName(QStringLiteral("pbrProcess"));
    pbrProcess->setTextVisible(false);
    mmoLog = new QPlainTextEdit(m_pnlResult);
    mmoLog->setObjectName(QStringLiteral("mmoLog"));
    mmoLog->setReadOnly(true);
    auto *resultLayout = new QVBoxLayout(m_pnlResult);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    resultLayout->addWidget(lblPrompt);
    resultLayout->addWidget(pbrProcess);
    resultLayout->addWidget(mmoLog, 1);
    m_pnlResult->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrevious);
    buttons->addWidget(btnNext);
    buttons->addSpacing(12);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcWizard, 1);
    layout->addLayout(buttons);

    connect(btnNext, &QPushButton::clicked, this, &TWizardDialog::goNext);
    connect(btnPrevious, &QPushButton::clicked, this, &TWizardDialog::goPrevious);
    connect(btnCancel, &QPushButton::clicked, this, &TWizardDialog::reject);
    // A page change that did not come from the buttons is a tab click (or key):
    // it is undone at once and made again only when the navigation mode allows it.
    connect(pgcWizard, &QTabWidget::currentChanged, this, [this](int index) {
        // m_moving marks index changes made by this class; they only record the page. An index
        // below 0 means no tab is left, which is recorded as page 0.
        if (m_moving || index < 0) {
            m_page = qMax(index, 0);
            updateButtons();
            return;
        }
        const int target = index;
        m_moving = true;
        // The guarded jump back re-enters this slot only to record m_page. A refused click
        // therefore leaves the wizard exactly where it was.
        pgcWizard->setCurrentIndex(m_page);
        m_moving = false;
        // On page 1 after Next, a click on tab 3 validates pages 1 and 2 before moving there.
        // After Previous, any tab is allowed. After resetWizard, no tab is allowed until a button
        // has been pressed.
        if (tabChangeAllowed(target)) {
            m_moving = true;
            pgcWizard->setCurrentIndex(target);
            m_moving = false;
        }
    });
    updateButtons();
}

// By default every page is accepted; subclasses override this to hold a page.
bool TWizardDialog::validatePage(int)
{
    return true;
}

void TWizardDialog::addPage(QWidget *page, const QString &title)
{
    // Adding the first tab makes it current and emits currentChanged. The flag makes that change
    // be recorded rather than undone.
    m_moving = true;
    pgcWizard->addTab(page, title);
    m_moving = false;
    updateButtons();
}

void TWizardDialog::resetWizard()
{
    // Tab clicks stay refused until Next or Previous is pressed.
    m_navigation = TWizardNavigation::Blocked;
    m_moving = true;
    pgcWizard->setCurrentIndex(0);
    m_moving = false;
    m_page = 0;
    m_pnlResult->hide();
    clearLog();
    pbrProcess->setValue(0);
    btnCancel->setEnabled(true);
    updateButtons();
}

void TWizardDialog::setPrompt(const QString &text)
{
    lblPrompt->setText(text);
}

void TWizardDialog::goNext()
{
    // The mode is set before the checks, so later tab clicks are checked forward even when this
    // Next does not move.
    m_navigation = TWizardNavigation::Forward;
    const int target = m_page + 1;
    if (target >= pgcWizard->count() || !validatePage(m_page))
        return;
    m_moving = true;
    pgcWizard->setCurrentIndex(target);
    m_moving = false;
}

void TWizardDialog::goPrevious()
{
    m_navigation = TWizardNavigation::Back;
    if (m_page == 0)
        return;
    m_moving = true;
    pgcWizard->setCurrentIndex(m_page - 1);
    m_moving = false;
}

bool TWizardDialog::tabChangeAllowed(int target)
{
    if (m_running)
        return false;
    switch (m_navigation) {
    case TWizardNavigation::Blocked:
        return false;
    case TWizardNavigation::Back:
        return true;
    case TWizardNavigation::Forward:
        return validateForward(target);
    }
    // A value outside the enumeration is refused.
    return false;
}

bool TWizardDialog::validateForward(int target)
{
    // Only pages from the current one up to the target are checked. A target behind the current
    // page checks nothing, so it is allowed in Forward mode too.
    for (int page = m_page; page < target; ++page) {
        if (!validatePage(page))
            return false;
    }
    return true;
}

void TWizardDialog::updateButtons()
{
    const int last = pgcWizard->count() - 1;
    // With one page both buttons are disabled. With no pages last is -1, and both are disabled as
    // well.
    btnPrevious->setEnabled(m_page > 0 && !m_running);
    btnNext->setEnabled(m_page < last && !m_running);
}

void TWizardDialog::beginRun()
{
    m_running = true;
    // Cancel is disabled, and reject and closeEvent also refuse during a run, so Esc and the close
    // box do nothing then.
    btnCancel->setEnabled(false);
    updateButtons();
}

void TWizardDialog::endRun()
{
    m_running = false;
    btnCancel->setEnabled(true);
    updateButtons();
}

void TWizardDialog::clearLog()
{
    m_logLines.clear();
    m_shownLogLines = 0;
    mmoLog->clear();
}

void TWizardDialog::logLine(const QString &line)
{
    m_logLines.append(line);
}

void TWizardDialog::flushLog()
{
    // m_shownLogLines is the index of the first line not yet shown. Only the new lines go in, as
    // one block joined with line breaks.
    if (m_shownLogLines == m_logLines.size())
        return;
    mmoLog->appendPlainText(m_logLines.mid(m_shownLogLines).join(QLatin1Char('\n')));
    m_shownLogLines = m_logLines.size();
}

void TWizardDialog::startProgress(int maximum)
{
    m_progress = 0;
    m_drawnProgress = -1;
    // A maximum of 2500 gives a step of 25, about 100 draws; a maximum of 50 gives a step of 1,
    // one draw per value. A negative maximum becomes a range of 0 to 0.
    m_progressStep = qMax(1, maximum / ProgressSteps);
    pbrProcess->setRange(0, qMax(maximum, 0));
    drawProgress();
}

void TWizardDialog::setProgress(int value)
{
    m_progress = value;
    // With a step of 25 and the last draw at 0, values 1 to 24 are only stored and 25 draws.
    // Reaching the maximum always draws, so the bar ends full.
    if (value - m_drawnProgress >= m_progressStep || value >= pbrProcess->maximum())
        drawProgress();
}

void TWizardDialog::drawProgress()
{
    m_drawnProgress = m_progress;
    // The clamp keeps a value past the maximum showing as a full bar.
    pbrProcess->setValue(qMin(m_progress, pbrProcess->maximum()));
    flushLog();
    // The run holds the user-interface thread: paint what changed now.
    repaint();
}

bool TWizardDialog::saveLog(const QString &folderName)
{
    flushLog();
    // The lines are flushed first, so the box shows everything that goes into the saved log. A
    // failure is shown to the user and returns false.
    const Result saved = SaveWizardLog(folderName, m_logLines);
    if (!saved.ok())
        ShowInfo(saved.error());
    return saved.ok();
}

void TWizardDialog::reject()
{
    // The dialog cannot be rejected while a run is in progress.
    if (m_running)
        return;
    QDialog::reject();
}

void TWizardDialog::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
