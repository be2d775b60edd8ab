/*
 * Shows a frameless, stay-on-top summary of one related record beside the control that asked for
 * it, and closes it again by itself. ShowRelatedDataPrompt creates the window when missing and
 * calls showRecord, which fills the memo from GetRelatedDataPromptText, sizes and places the
 * window, and starts tmrClose. The closing paths (the timer, the close button, Esc, deactivation,
 * a double click) all end in requestClose, which honours the lock, cuts the memo to its heading
 * and starts tmrHide; fadeStep then lowers the opacity until close() deletes the window.
 */
#include "records/RelatedDataPromptWindow.h"

#include "common/CardFont.h"
#include "data/RelatedDataText.h"
#include "records/ContractProperty.h"
#include "records/CustomerProperty.h"
#include "records/ProjectProperty.h"
#include "records/RelatedManProperty.h"

#include "data/SharedTypes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int FadeTick = 10;
// Alpha removed per tick: 255 / (500 / 10) = 5, so a fade from 255 reaches 5 on the 50th tick of
// 10 ms, about half a second, and fadeStep closes the window.
constexpr int FadeStep = 255 / (500 / FadeTick);
constexpr int MinimumLeft = 5;

QRect desktopRect()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void ShowRelatedDataPrompt(int x, int y, TRelatedDataKind kind, int id, bool toggle)
{
    frmRelatedDataPromptWindow.getOrCreate();
    frmRelatedDataPromptWindow->showRecord(x, y, kind, id, toggle);
}

TfrmRelatedDataPromptWindow::TfrmRelatedDataPromptWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , mmoPrompt(new QPlainTextEdit(this))
    , pnlClose(new QWidget(this))
    , sbnLock(new QToolButton(pnlClose))
    , sbnClose(new QToolButton(pnlClose))
    , tmrClose(new QTimer(this))
    , tmrHide(new QTimer(this))
{
    setObjectName(QStringLiteral("frmRelatedDataPromptWindow"));
    setWindowTitle(QStringLiteral("提示"));
    // Closing deletes the window, so the getOrCreate in ShowRelatedDataPrompt builds a fresh one
    // for the next prompt.
    setAttribute(Qt::WA_DeleteOnClose);

    QPalette palette = this->palette();
    const QColor background = palette.color(QPalette::ToolTipBase);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, QColor(0, 128, 128));
    setPalette(palette);
    setAutoFillBackground(true);

    mmoPrompt->setObjectName(QStringLiteral("mmoPrompt"));
    mmoPrompt->setReadOnly(true);
    mmoPrompt->setFrameShape(QFrame::NoFrame);
    mmoPrompt->setToolTip(QStringLiteral("双击鼠标可以打开详细信息窗口"));
    mmoPrompt->setPalette(palette);
    mmoPrompt->setFont(CardFont());
    mmoPrompt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmoPrompt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Double clicks arrive at the viewport and key presses at the editor itself, so both are
    // filtered.
    mmoPrompt->viewport()->installEventFilter(this);
    mmoPrompt->installEventFilter(this);

    pnlClose->setObjectName(QStringLiteral("pnlClose"));
    sbnLock->setObjectName(QStringLiteral("sbnLock"));
    sbnLock->setCheckable(true);
    sbnLock->setAutoRaise(true);
    sbnLock->setText(QStringLiteral("锁"));
    // A hint "short|long": the short part is the tool tip, the long one the status text.
    sbnLock->setToolTip(QStringLiteral("锁定"));
    sbnLock->setStatusTip(QStringLiteral("锁定本窗口"));
    sbnClose->setObjectName(QStringLiteral("sbnClose"));
    sbnClose->setAutoRaise(true);
    sbnClose->setText(QStringLiteral("×"));
    sbnClose->setToolTip(QStringLiteral("关闭"));
    sbnClose->setStatusTip(QStringLiteral("关闭本窗口"));
    auto *buttons = new QHBoxLayout(pnlClose);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(sbnLock);
    buttons->addWidget(sbnClose);
    pnlClose->adjustSize();

    tmrClose->setObjectName(QStringLiteral("tmrClose"));
    tmrClose->setSingleShot(true);
    tmrHide->setObjectName(QStringLiteral("tmrHide"));
    tmrHide->setInterval(FadeTick);

    connect(tmrClose, &QTimer::timeout, this, [this] { requestClose(false); });
    connect(tmrHide, &QTimer::timeout, this, &TfrmRelatedDataPromptWindow::fadeStep);
    connect(sbnClose, &QToolButton::clicked, this, [this] { requestClose(true); });
    // The focus stays in the editor below, whose Esc would cancel it.
    qApp->installEventFilter(this);
}

void TfrmRelatedDataPromptWindow::buildText(TRelatedDataKind kind, int id)
{
    m_kind = kind;
    m_id = id;
    QString text = GetRelatedDataPromptText(kind, id);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    mmoPrompt->setPlainText(text);
    // Without a card the text is the heading alone, and the window keeps the size it already has.
    if (id <= 0 || !RelatedDataHasCard(kind))
        return;
    // Text wraps at a third of the desktop width, and the 100000 height leaves room for any number
    // of lines; the window is 60 px wider than the text and as tall as the text plus 2 px and both
    // document margins.
    const QRect bounds = mmoPrompt->fontMetrics().boundingRect(
        QRect(0, 0, desktopRect().width() / 3, 100000), Qt::TextWordWrap, text);
    const int margins = 2 * int(mmoPrompt->document()->documentMargin());
    resize(bounds.width() + 60, bounds.height() + 2 + margins);
}

void TfrmRelatedDataPromptWindow::showRecord(int x, int y, TRelatedDataKind kind, int id,
                                             bool toggle)
{
    // NoneID is treated as 0, the heading-only case, so both compare equal in the check below.
    if (id == NoneID)
        id = 0;
    // A different record restarts at full opacity, even in the middle of a fade, and remembers the
    // active window for the Esc rule in eventFilter.
    if (kind != m_kind || id != m_id) {
        tmrHide->stop();
        m_fading = false;
        m_alpha = 255;
        setWindowOpacity(1.0);
        m_over = QApplication::activeWindow();
        buildText(kind, id);
        // Puts the right edge at x: with x = 300 and a width of 400 the left would be -100, and it
        // is raised to 5.
        move(qMax(MinimumLeft, x - width()), y);
        show();
    } else if (toggle) {
        requestClose(false);
        return;
    }
    tmrClose->start(HintHidePause);
}

void TfrmRelatedDataPromptWindow::requestClose(bool closeButton)
{
    // Timers, Esc and deactivation pass false and are ignored while the lock is checked.
    if (sbnLock->isChecked()) {
        if (!closeButton)
            return;
        sbnLock->setChecked(false);
    }
    tmrClose->stop();
    // The window no longer shows a record; the memo keeps the heading line.
    m_id = 0;
    m_kind.reset();
    const QString heading = mmoPrompt->toPlainText().section(QLatin1Char('\n'), 0, 0);
    mmoPrompt->setPlainText(heading);
    if (!m_fading) {
        m_fading = true;
        m_alpha = 255;
        setWindowOpacity(1.0);
        tmrHide->start();
    }
}

void TfrmRelatedDataPromptWindow::fadeStep()
{
    m_alpha -= FadeStep;
    if (m_alpha < 10) {
        tmrHide->stop();
        close();
        return;
    }
    setWindowOpacity(m_alpha / 255.0);
}

void TfrmRelatedDataPromptWindow::openRecord()
{
    const int id = m_id;
    // m_id is 0 after requestClose and for heading-only prompts, so a double click then does
    // nothing.
    if (id <= 0)
        return;
    // Editors of the other kinds open from here once they exist.
    if (m_kind == TRelatedDataKind::Customer) {
        OpenCustomer(id);
    } else if (m_kind == TRelatedDataKind::CorrMan) {
        OpenCorrMan(id);
    } else if (m_kind == TRelatedDataKind::Project) {
        OpenProject(id);
    } else if (m_kind == TRelatedDataKind::Contract) {
        OpenContract(id);
    } else {
        return;
    }
    requestClose(true);
}

bool TfrmRelatedDataPromptWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on the application, this filter sees key presses for every widget; Esc in m_over's
    // window is consumed only while a record is shown (m_kind set), so after the prompt closes Esc
    // reaches that window again.
    if (event->type() == QEvent::KeyPress && m_kind && m_over && m_over != this &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == m_over) {
            requestClose(false);
            return true;
        }
    }
    if (watched == mmoPrompt->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        openRecord();
        return true;
    }
    if (watched == mmoPrompt && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        requestClose(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRelatedDataPromptWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Losing activation while visible closes the prompt unless it is locked.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        requestClose(false);
}

void TfrmRelatedDataPromptWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        requestClose(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmRelatedDataPromptWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mmoPrompt->setGeometry(rect());
    // Keeps the button panel 1 px inside the top right corner and above the memo, which fills the
    // whole window.
    pnlClose->move(width() - pnlClose->width() - 1, 1);
    pnlClose->raise();
}
