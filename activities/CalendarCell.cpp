/*
 * One day cell of the month calendar. It is a frame with a caption label stacked over a two-column
 * calendar list, plus a ">>" button that sits outside the layout, over the bottom-right corner.
 * showDay sets the date and recolours the frame and caption for the cell's look, and setMoreShown
 * shows or hides the button. On every resize, resizeEvent divides the list's columns again and
 * moves the button back to the corner. The slot number goes into each child's object name, so the
 * widgets of different cells can be told apart.
 */
#include "activities/CalendarCell.h"

#include "activities/CalendarListView.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Floor in pixels for the time column; the measured width can only widen it.
constexpr int TimeWidth = 55;

// The time column holds the state icon as well, so it widens where the font
// would otherwise cut "00:00" short.
int timeColumnWidth(const QTreeView *list)
{
    const int icon = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    const int text = list->fontMetrics().horizontalAdvance(QStringLiteral("00:00"));
    // Adds 16 pixels of padding to icon and text. Example: a 16-pixel icon and 30-pixel text give
    // 62, which beats the floor of 55.
    return qMax(TimeWidth, icon + text + 16);
}
} // namespace

TCalendarCell::TCalendarCell(int slot, QWidget *parent)
    : QFrame(parent)
    , m_slot(slot)
    , m_caption(new QLabel(this))
    , m_list(new TCalendarListView(slot, this))
    , m_more(new QToolButton(this))
{
    setObjectName(QStringLiteral("pnlCell%1").arg(slot));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // A click on the cell or its caption enters the cell.
    setFocusPolicy(Qt::ClickFocus);
    m_caption->setObjectName(QStringLiteral("lblCell%1").arg(slot));
    m_caption->setAutoFillBackground(false);
    m_caption->setContentsMargins(3, 1, 3, 1);
    m_list->setObjectName(QStringLiteral("lvwCell%1").arg(slot));
    m_list->header()->hide();
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_more->setObjectName(QStringLiteral("sbnMore%1").arg(slot));
    m_more->setText(QStringLiteral(">>"));
    m_more->setToolTip(QStringLiteral("更多..."));
    m_more->setAutoRaise(true);
    m_more->setFocusPolicy(Qt::NoFocus);
    m_more->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_list, 1);

    connect(m_more, &QToolButton::clicked, this, &TCalendarCell::moreClicked);
}

void TCalendarCell::showDay(const QDate &date, const QString &caption, Look look)
{
    m_date = date;
    m_caption->setText(caption);
    QPalette colours = palette();
    QColor background;
    // Text starts as the application palette's window text; only InMonth and Today change it, so
    // OutOfMonth keeps it on silver.
    QColor text = QPalette().color(QPalette::WindowText);
    switch (look) {
    case Look::InMonth:
        background = QPalette().color(QPalette::Highlight);
        text = QPalette().color(QPalette::HighlightedText);
        break;
    case Look::OutOfMonth:
        background = QColor(0xc0, 0xc0, 0xc0); // silver
        break;
    case Look::Today:
        background = QColor(255, 0, 0);
        text = Qt::white;
        break;
    }
    // The frame fills its own background, so the Window colour paints the whole cell; the caption
    // is not auto-filled and shows it through.
    colours.setColor(QPalette::Window, background);
    setPalette(colours);
    QPalette captionColours = m_caption->palette();
    captionColours.setColor(QPalette::WindowText, text);
    m_caption->setPalette(captionColours);
    QFont font = m_caption->font();
    font.setBold(look == Look::Today);
    font.setUnderline(look == Look::Today);
    m_caption->setFont(font);
}

void TCalendarCell::setMoreShown(bool shown)
{
    m_more->setVisible(shown);
    // The button is not in the layout, so it is raised to stay above the list it overlaps.
    if (shown)
        m_more->raise();
}

void TCalendarCell::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const int timeWidth = timeColumnWidth(m_list);
    m_list->setColumnWidth(0, timeWidth);
    // The subject takes the rest of the list's width.
    m_list->setColumnWidth(1, qMax(0, m_list->width() - timeWidth - 2));
    placeMoreLink();
}

void TCalendarCell::placeMoreLink()
{
    const QSize size = m_more->sizeHint();
    // The button keeps its preferred size, 2 pixels in from the right and bottom edges;
    // resizeEvent calls this so the button follows the corner.
    m_more->setGeometry(width() - size.width() - 2, height() - size.height() - 2, size.width(),
                        size.height());
}
