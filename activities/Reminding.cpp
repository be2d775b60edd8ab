/*
 * Reminder pop-ups share openPopups, and a pop-up's index in it is its slot. ShowReminder creates
 * one at zero height. Its showEvent places it and starts the grow timer, which raises the top edge
 * step by step while the bottom stays put. The first close only starts the fade timer. fade()
 * closes again once alpha drops below ReminderFadeEnd, and that second close is accepted, so
 * WA_DeleteOnClose deletes the widget. Its destructor then frees the slot and re-places the rest.
 * On application quit the quit watcher deletes every open pop-up directly, skipping the fade.
 */
#include "activities/Reminding.h"

#include "activities/ActionCommands.h"
#include "activities/ReminderLayout.h"

#include "common/CommonHelpers.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Removing an entry shifts every later pop-up down one slot.
QList<TfrmReminding *> openPopups;
int areaWidth = 0;
int areaHeight = 0;
bool areaSet = false;

int maximizedWidth()
{
    // Once setScreenArea has run, its values override the data module's. With neither set this is
    // 0, and ReminderGrid still gives one column and one row.
    return areaSet || !dmeDatabase ? areaWidth : dmeDatabase->MaximizedWidth;
}

int maximizedHeight()
{
    return areaSet || !dmeDatabase ? areaHeight : dmeDatabase->MaximizedHeight;
}

// A fading pop-up refuses its first close; on quitting the pop-ups go at once, so
// that none of them holds the program's end up.
class TQuitWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            qDeleteAll(QList<TfrmReminding *>(openPopups));
        // Returning false lets the quit event go on to the application.
        return false;
    }
};

void watchForQuit()
{
    // QPointer becomes null if the watcher is destroyed, so a later call installs a new one;
    // otherwise one watcher serves all pop-ups.
    static QPointer<TQuitWatcher> watcher;
    if (!watcher && qApp) {
        watcher = new TQuitWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
}

// 宋体 where installed, else a Song face of the same cut: left to fontconfig, the
// first CJK family it knows may be a brush script.
QFont songFont(bool bold)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}
} // namespace

TfrmReminding::TfrmReminding(int actionID, const QString &title, const QString &body)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_actionID(actionID)
{
    setObjectName(QStringLiteral("frmReminding"));
    setWindowTitle(QStringLiteral("提醒！"));
    // The close is accepted only at the end of the fade, so deletion comes after it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("pnlTitle"));
    titleBar->setFixedHeight(25);
    lblTitle = new QLabel(title + QStringLiteral("！"), titleBar);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(songFont(true));
    btnClose = new QToolButton(titleBar);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setText(QStringLiteral("×"));
    btnClose->setAutoRaise(true);
    btnClose->setToolTip(QStringLiteral("关闭"));
    btnClose->setStatusTip(QStringLiteral("关闭本窗口"));
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 2, 0);
    titleLayout->addWidget(lblTitle, 1);
    titleLayout->addWidget(btnClose);

    mmoBody = new QPlainTextEdit(this);
    mmoBody->setObjectName(QStringLiteral("mmoBody"));
    mmoBody->setReadOnly(true);
    mmoBody->setFrameShape(QFrame::NoFrame);
    mmoBody->setFont(songFont(false));
    mmoBody->setBackgroundRole(QPalette::ToolTipBase);
    mmoBody->viewport()->setAutoFillBackground(false);
    mmoBody->setPlainText(QStringLiteral("\r\n") + TrimTrailingBlankLines(body));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 0, 0, 0);
    layout->setSpacing(0);
    // The pop-up grows from nothing: its contents set no minimum height.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(titleBar);
    layout->addWidget(mmoBody, 1);

    tmrGrow = new QTimer(this);
    tmrGrow->setInterval(ReminderTimerInterval);
    tmrFade = new QTimer(this);
    tmrFade->setInterval(ReminderTimerInterval);
    connect(tmrGrow, &QTimer::timeout, this, &TfrmReminding::grow);
    connect(tmrFade, &QTimer::timeout, this, &TfrmReminding::fade);
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    // A double-click or Escape on these children then acts as it would on the pop-up itself.
    for (QWidget *child : {static_cast<QWidget *>(titleBar), static_cast<QWidget *>(lblTitle),
                           mmoBody->viewport(), static_cast<QWidget *>(mmoBody)})
        child->installEventFilter(this);

    // Zero height makes showEvent see a pop-up below full height, so it starts growing.
    resize(ReminderWidth, 0);
    // Appending gives the new pop-up the slot after all the open ones.
    openPopups.append(this);
    updateColours();
}

TfrmReminding::~TfrmReminding()
{
    openPopups.removeOne(this);
    // Later pop-ups have moved down one index, so each is placed again at its current height.
    for (TfrmReminding *reminder : std::as_const(openPopups))
        reminder->place();
}

int TfrmReminding::slot() const
{
    // Returns -1 when this pop-up is not in the list; ReminderPlace clamps that to place 0.
    return int(openPopups.indexOf(const_cast<TfrmReminding *>(this)));
}

bool TfrmReminding::isGrowing() const
{
    return tmrGrow->isActive();
}

bool TfrmReminding::isFading() const
{
    return tmrFade->isActive();
}

const QList<TfrmReminding *> &TfrmReminding::openReminders()
{
    return openPopups;
}

void TfrmReminding::dropActionIDs()
{
    // With an ID of 0, openEditor does nothing, because it needs a positive ID.
    for (TfrmReminding *reminder : std::as_const(openPopups))
        reminder->m_actionID = 0;
}

void TfrmReminding::setScreenArea(int width, int height)
{
    areaWidth = width;
    areaHeight = height;
    areaSet = true;
}

void TfrmReminding::place()
{
    const TReminderPlace place = ReminderPlace(slot(), maximizedWidth(), maximizedHeight());
    m_bottom = place.bottom;
    // The bottom edge is the anchor: the top is the bottom minus the current height.
    move(place.left, m_bottom - height());
}

void TfrmReminding::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the pop-up again while it grows, fades or is already full size restarts nothing.
    if (!tmrGrow->isActive() && height() < ReminderHeight && !tmrFade->isActive()) {
        place();
        tmrGrow->start();
    }
}

void TfrmReminding::grow()
{
    if (height() >= ReminderHeight) {
        tmrGrow->stop();
        return;
    }
    const int grown = ReminderGrownHeight(height());
    // With ReminderGrowStep at 10 px it takes 20 ticks to reach 200.
    setGeometry(x(), m_bottom - grown, ReminderWidth, grown);
    if (grown >= ReminderHeight)
        tmrGrow->stop();
}

void TfrmReminding::closeEvent(QCloseEvent *event)
{
    // This is the second close, either from fade() or from a new request during the fade. It is
    // accepted, so the widget gets deleted.
    if (tmrFade->isActive()) {
        tmrFade->stop();
        event->accept();
        return;
    }
    tmrGrow->stop();
    m_alpha = 255;
    setWindowOpacity(1.0);
    // On the first close the fade starts from full opacity and the close is refused.
    tmrFade->start();
    event->ignore();
}

void TfrmReminding::fade()
{
    // With a step of 25, alpha goes 255, 230 … 30, then 5 on the tenth tick, which is below 10 and
    // closes the pop-up.
    m_alpha = ReminderFadedAlpha(m_alpha);
    setWindowOpacity(qMax(0, m_alpha) / 255.0);
    if (m_alpha < ReminderFadeEnd)
        close();
}

void TfrmReminding::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmReminding::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Body text is black while the window is active or the body has focus, and grey otherwise.
    if (event->type() == QEvent::ActivationChange)
        updateColours();
}

bool TfrmReminding::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // The event is swallowed so the double-click opens the editor instead of selecting body
        // text.
        openEditor();
        return true;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == mmoBody)
            QTimer::singleShot(0, this, &TfrmReminding::updateColours);
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmReminding::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    openEditor();
}

void TfrmReminding::updateColours()
{
    QPalette palette = mmoBody->palette();
    const bool active = isActiveWindow() || mmoBody->hasFocus();
    palette.setColor(QPalette::Text, active ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0));
    mmoBody->setPalette(palette);
}

void TfrmReminding::openEditor()
{
    if (m_actionID > 0)
        OpenActionEditor(m_actionID);
}

TfrmReminding *ShowReminder(int actionID, const QString &title, const QString &body)
{
    if (TfrmReminding::openReminders().size() >= MaxReminders) {
        ShowInfo(QStringLiteral("太多的事件需要提醒！"));
        return nullptr;
    }
    // The quit watcher is installed with the first pop-up, and later calls find it already there.
    watchForQuit();
    auto *reminder = new TfrmReminding(actionID, title, body);
    reminder->show();
    return reminder;
}
