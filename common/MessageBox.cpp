/*
 * Routes every message box through show(). show() either records and answers a box without a
 * window, which is the test seam, or builds a modal QMessageBox. In that case it widens the box to
 * its caption, moves a too-tall text into a scrolling field, renames the standard buttons and runs
 * it. The file-level nextAnswer, headless and shownBoxes are shared by show and the seams:
 * setHeadless resets all three, a set answer is used once, and a headless box is recorded before
 * it is answered. ShowInfo, ShowPlainMessage, ShowErrorMessage and AskYesNo are thin callers of
 * show with fixed icons and buttons.
 */
#include "common/MessageBox.h"

#include "common/ProductInfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

#include <optional>

namespace {

// Set by setNextAnswer and used up by the next show, headless or not; while empty, the box runs or
// falls back to its default.
std::optional<QMessageBox::StandardButton> nextAnswer;
bool headless = false;
// Appended to only while headless; emptied by setHeadless and clearShown.
QList<MessageBox::Shown> shownBoxes;

QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBox::Icon::Critical:
        return QMessageBox::Critical;
    case MessageBox::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The answer a headless box gives is the explicit default if one is set, else OK if offered, else
// Yes if offered, else NoButton; e.g. Yes|No with no default gives Yes, and Cancel alone gives
// NoButton.
QMessageBox::StandardButton defaultAnswer(QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton)
{
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    if (buttons & QMessageBox::Ok)
        return QMessageBox::Ok;
    if (buttons & QMessageBox::Yes)
        return QMessageBox::Yes;
    return QMessageBox::NoButton;
}

} // namespace

namespace MessageBox {

void widenToCaption(QMessageBox *box)
{
    // A layout that is not a grid leaves the box unchanged.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    if (!grid)
        return;
    // Room beside the caption for the window icon and the title bar's buttons.
    constexpr int TitleBarExtras = 140;
    const QMargins margins = grid->contentsMargins();
    // The margins are subtracted because the spacer sits inside them; e.g. a 200-pixel caption
    // with 11-pixel side margins gives 200 + 140 - 22 = 318 pixels, capped at 90% of the screen
    // width.
    int width = QFontMetrics(QApplication::font()).horizontalAdvance(box->windowTitle()) +
                TitleBarExtras - margins.left() - margins.right();
    if (const QScreen *screen = box->screen())
        width = qMin(width, screen->availableGeometry().width() * 9 / 10);
    // The box sizes itself from its layout's minimum, so the width goes in as a spacer.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void fitToScreen(QMessageBox *box)
{
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    // The label is found by the object name Qt gives the message label; without it, a grid or a
    // screen, the box is left as it is.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QScreen *screen = box->screen();
    if (!grid || !label || !screen)
        return;
    const QRect available = screen->availableGeometry();
    // The width a box wraps a long text at, and the height the text then takes.
    const int textWidth = qMin(available.width() / 2, 500);
    // Measured with wrap-anywhere as well, so one unbroken long word still folds at textWidth and
    // counts in the height.
    const int textHeight = QFontMetrics(label->font())
                               .boundingRect(QRect(0, 0, textWidth, QWIDGETSIZE_MAX),
                                             Qt::TextWordWrap | Qt::TextWrapAnywhere, box->text())
                               .height();
    const QMargins margins = grid->contentsMargins();
    // Everything else that takes height: the title bar, the grid's top and bottom margins, two
    // spacings, and the button row when there is one.
    int chrome = box->style()->pixelMetric(QStyle::PM_TitleBarHeight) + margins.top() +
                 margins.bottom() + 2 * qMax(grid->verticalSpacing(), 0);
    if (const auto *buttons = box->findChild<QDialogButtonBox *>())
        chrome += buttons->sizeHint().height();
    // E.g. 1040 available pixels and 140 of chrome leave 900 for the text; a text that fits stays
    // in the label.
    const int limit = available.height() - chrome;
    if (textHeight <= limit)
        return;

    // The same words in a read-only text that scrolls, where the label stood.
    auto *text = new QPlainTextEdit(box);
    text->setObjectName(QStringLiteral("messageText"));
    text->setReadOnly(true);
    // A click may focus it, but Tab skips it, so the keyboard stays on the buttons.
    text->setFocusPolicy(Qt::ClickFocus);
    text->setFrameShape(QFrame::NoFrame);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setPlainText(box->text());
    QPalette palette = text->palette();
    // The base takes the window colour so the field looks like the label it replaces.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    text->setPalette(palette);
    // Adds room for the document margin on both sides and a vertical scroll bar, so the text still
    // wraps at textWidth.
    const int frame = 2 * int(text->document()->documentMargin()) +
                      box->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    text->setFixedSize(textWidth + frame, limit);
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    // The field takes the label's cell and spans; the label is hidden, not removed.
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    label->hide();
    grid->addWidget(text, row, column, rowSpan, columnSpan);
}

QMessageBox::StandardButton show(Icon icon, const QString &caption, const QString &text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    // Recorded before the answer is chosen, so a headless box answered through setNextAnswer is
    // still listed.
    if (headless)
        shownBoxes.append(Shown{icon, caption, text, buttons});
    // A set answer wins even when not headless, and the box is then never built.
    if (nextAnswer) {
        const QMessageBox::StandardButton answer = *nextAnswer;
        nextAnswer.reset();
        return answer;
    }
    if (headless)
        return defaultAnswer(buttons, defaultButton);

    QMessageBox box(qtIcon(icon), caption, text, buttons,
                    parent ? parent : QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    widenToCaption(&box);
    fitToScreen(&box);
    // The button captions of the Chinese system boxes.
    const struct
    {
        QMessageBox::StandardButton button;
        QString caption;
    } captions[] = {
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Yes, QStringLiteral("是(&Y)")},
        {QMessageBox::No, QStringLiteral("否(&N)")},
    };
    // Only the buttons the box actually has are renamed.
    for (const auto &entry : captions) {
        if (QAbstractButton *button = box.button(entry.button))
            button->setText(entry.caption);
    }
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    // When no standard button was clicked, the result is OK if the box offers OK, else NoButton; a
    // Yes/No box closed that way gives NoButton, so AskYesNo returns false.
    return pressed != QMessageBox::NoButton
               ? pressed
               : defaultAnswer(buttons & QMessageBox::Ok, QMessageBox::NoButton);
}

void setNextAnswer(QMessageBox::StandardButton answer)
{
    nextAnswer = answer;
}

void setHeadless(bool on)
{
    headless = on;
    // Switching mode either way drops a pending answer and the record, so one test's leftovers
    // never reach the next.
    nextAnswer.reset();
    shownBoxes.clear();
}

const QList<Shown> &shown()
{
    return shownBoxes;
}

void clearShown()
{
    shownBoxes.clear();
}

} // namespace MessageBox

void ShowInfo(const QString &text)
{
    MessageBox::show(MessageBox::Icon::Information, ApplicationTitle(), text);
}

void ShowPlainMessage(const QString &text)
{
    MessageBox::show(MessageBox::Icon::None, ApplicationTitle(), text);
}

void ShowErrorMessage(const QString &text)
{
    MessageBox::show(MessageBox::Icon::Critical, ApplicationTitle(), text);
}

bool AskYesNo(const QString &text, const QString &caption)
{
    // Headless and with no set answer this returns true, because defaultAnswer picks Yes for
    // Yes|No.
    return MessageBox::show(MessageBox::Icon::Question,
                            caption.isEmpty() ? ApplicationTitle() : caption, text,
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
