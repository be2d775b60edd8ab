/*
 * Builds the letter-printing options page. It lists the stored envelope styles in a combo box
 * whose entries stay parallel to m_styles, and it lets the user choose content fields, envelope or
 * label-sheet output, lettering language and paper. It also paints a scaled preview of the
 * selected style. load fills the widgets from the style table and a settings row, and fillRow
 * writes them back. applyStyleSelection is the common step after any style change: it resizes the
 * preview, ticks and enables only the fields the style provides, and reloads the stored layout
 * before repainting. The style buttons change the style table directly, and a deletion also saves
 * the settings row at once, with sender columns taken from the sender page.
 */
#include "app/SystemOptionEnvelope.h"

#include "app/SystemOptionSender.h"

#include "common/CommonHelpers.h"
#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"
#include "print/PrintCommon.h"
#include "print/PrintLetterStyleEditor.h"
#include "print/StylePreview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The preview panel paints through its page.
class PreviewPanel : public QWidget
{
public:
    // Holds the painting callback; the page passes a lambda forwarding to its paintPreview, so all
    // drawing logic and state stay in the page.
    PreviewPanel(std::function<void(QPainter *)> paint, QWidget *parent)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {}

protected:
    // Each repaint opens a painter on the panel and hands it to the callback; the painter ends
    // when it leaves scope at the end of the event.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(&painter);
    }

private:
    std::function<void(QPainter *)> m_paint;
};

// The content boxes on screen: the receiver fields, then the sender's name first.
const int ScreenOrder[PrintLetterFieldCount] = {
    plfReceiverPostalCode, plfReceiverAddress, plfReceiverCompany,  plfReceiverDepartment,
    plfReceiverNameTitle,  plfSenderNameTitle, plfSenderPostalCode, plfSenderAddress,
    plfSenderCompany,      plfSenderDepartment};

// Gives each button an object name, matching the naming used for every other widget on the page.
QRadioButton *radio(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Builds a titled group with two radio buttons side by side and returns them through the
// out-pointers. The trailing stretch keeps them at the left, and the group's QHBoxLayout is what
// the constructor casts back to add the label counts.
QGroupBox *radioGroup(const QString &title, const QString &name, QRadioButton **first,
                      const QString &firstText, const QString &firstName, QRadioButton **second,
                      const QString &secondText, const QString &secondName, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    auto *layout = new QHBoxLayout(group);
    *first = radio(firstText, firstName, group);
    *second = radio(secondText, secondName, group);
    layout->addWidget(*first);
    layout->addWidget(*second);
    layout->addStretch();
    return group;
}

bool readSize(const QLineEdit *edit, double *size)
{
    bool ok = false;
    *size = edit->text().trimmed().toDouble(&ok);
    return ok;
}

} // namespace

// Builds every widget, places them in two columns and wires the signals. The default editor runner
// opens the style editor modally on the given style and writes the result back only when the
// dialog is accepted; setStyleEditorRunner can replace it.
TLetterPrintPage::TLetterPrintPage(TLetterSenderPage *senderPage, QWidget *parent)
    : QWidget(parent)
    , m_senderPage(senderPage)
{
    setObjectName(QStringLiteral("tshPrintLetter"));
    m_runEditor = [this](TPrintLetterItemRect *style) {
        TfrmPrintLetterStyleEditor editor(window());
        editor.setStyle(*style);
        // A cancelled dialog leaves *style untouched and returns false, so the callers neither add
        // nor replace a style.
        if (editor.exec() != QDialog::Accepted)
            return false;
        *style = editor.style();
        return true;
    };

    // 打印对象, with the label grid beside it.
    auto *rgpDestination =
        radioGroup(QStringLiteral("打印对象"), QStringLiteral("rgpDestination"), &rbnEnvelope,
                   QStringLiteral("直接在信封上打印"), QStringLiteral("rbnEnvelope"), &rbnLabel,
                   QStringLiteral("在标签纸上打印"), QStringLiteral("rbnLabel"), this);
    // radioGroup always gives the group a QHBoxLayout, so this cast is exact; the spin boxes and
    // the × label are added after the stretch, so they sit at the right end of the row.
    auto *destinationLayout = static_cast<QHBoxLayout *>(rgpDestination->layout());
    edtXCountPerPage = new QSpinBox(rgpDestination);
    edtXCountPerPage->setObjectName(QStringLiteral("edtXCountPerPage"));
    edtYCountPerPage = new QSpinBox(rgpDestination);
    edtYCountPerPage->setObjectName(QStringLiteral("edtYCountPerPage"));
    // The lower bound of 1 keeps a label grid from being empty; when load passes a stored count
    // that is unparsable or zero (toInt gives 0), setValue clamps it up to 1.
    for (QSpinBox *count : {edtXCountPerPage, edtYCountPerPage})
        count->setRange(1, 9999);
    destinationLayout->addWidget(edtXCountPerPage);
    destinationLayout->addWidget(new QLabel(QStringLiteral("×"), rgpDestination));
    destinationLayout->addWidget(edtYCountPerPage);

    // 信封样式: the list, its four buttons and the preview box at (10, 51).
    auto *gbxStyle = new QGroupBox(QStringLiteral("信封样式"), this);
    gbxStyle->setObjectName(QStringLiteral("gbxStyle"));
    // Sized from the preview constants: the extra 110 in width covers the 10-pixel gap and the
    // 90-pixel-wide buttons at the right, and the extra 10 in height leaves a margin below the
    // preview box.
    gbxStyle->setFixedSize(StylePreviewLeft + StylePreviewWidth + 110,
                           StylePreviewTop + StylePreviewHeight + 10);
    cbxStyle = new QComboBox(gbxStyle);
    cbxStyle->setObjectName(QStringLiteral("cbxStyle"));
    cbxStyle->setGeometry(StylePreviewLeft, 20, StylePreviewWidth, 25);
    // Table of the four style buttons; the loop creates each one and writes it through the member
    // pointer held in its entry.
    const struct
    {
        QPushButton **button;
        const char *text;
        const char *name;
    } buttons[] = {{&btnDeleteStyle, "删除(&D)", "btnDeleteStyle"},
                   {&btnNewStyle, "新建(&N)", "btnNewStyle"},
                   {&btnRenameStyle, "重命名(&R)", "btnRenameStyle"},
                   {&btnEditStyle, "编辑(&E)", "btnEditStyle"}};
    int buttonTop = 20;
    for (const auto &button : buttons) {
        *button.button = new QPushButton(QString::fromUtf8(button.text), gbxStyle);
        (*button.button)->setObjectName(QString::fromLatin1(button.name));
        (*button.button)->setGeometry(StylePreviewLeft + StylePreviewWidth + 10, buttonTop, 90, 28);
        // Buttons are 28 pixels high and stacked 36 pixels apart, so their tops are at 20, 56, 92
        // and 128.
        buttonTop += 36;
    }
    pnlPreviewBox = new QWidget(gbxStyle);
    pnlPreviewBox->setObjectName(QStringLiteral("pnlPreviewBox"));
    pnlPreviewBox->setGeometry(StylePreviewLeft, StylePreviewTop, StylePreviewWidth,
                               StylePreviewHeight);
    // The box is filled with the palette's Mid colour, so any part of it that the white preview
    // panel does not cover shows as a frame around the preview.
    pnlPreviewBox->setAutoFillBackground(true);
    QPalette boxPalette = pnlPreviewBox->palette();
    boxPalette.setColor(QPalette::Window, boxPalette.color(QPalette::Mid));
    pnlPreviewBox->setPalette(boxPalette);
    // The panel is a child of the box, so the geometry set in applyStyleSelection is relative to
    // the box and has to be shifted back by StylePreviewLeft and StylePreviewTop.
    pnlPreview =
        new PreviewPanel([this](QPainter *painter) { paintPreview(painter); }, pnlPreviewBox);
    pnlPreview->setObjectName(QStringLiteral("pnlPreview"));

    // 打印内容: ten boxes, receivers on the left.
    auto *gbxContent = new QGroupBox(QStringLiteral("打印内容"), this);
    gbxContent->setObjectName(QStringLiteral("gbxContent"));
    auto *contentLayout = new QGridLayout(gbxContent);
    // Boxes are placed on screen in ScreenOrder but stored in m_content by field index, so every
    // other method reads them by field. Each column holds PrintLetterReceiverCount rows; for
    // example, with a count of 5, place 7 lands in row 2 of the second column.
    for (int place = 0; place < PrintLetterFieldCount; ++place) {
        const int field = ScreenOrder[place];
        auto *box = new QCheckBox(PrintLetterFieldNames()[field], gbxContent);
        box->setObjectName(QStringLiteral("cbx") + PrintLetterFieldColumns()[field]);
        contentLayout->addWidget(box, place % PrintLetterReceiverCount,
                                 place / PrintLetterReceiverCount);
        m_content[field] = box;
        // Ticking a box only repaints the preview; the stored flags change only when the settings
        // are saved.
        connect(box, &QCheckBox::clicked, this, [this] { pnlPreview->update(); });
    }

    auto *rgpLanguage =
        radioGroup(QStringLiteral("语言"), QStringLiteral("rgpLanguage"), &rbnChinese,
                   QStringLiteral("中文"), QStringLiteral("rbnChinese"), &rbnEnglish,
                   QStringLiteral("英文"), QStringLiteral("rbnEnglish"), this);

    // 纸张类型: the page types, the size and the orientation.
    auto *gbxPaper = new QGroupBox(QStringLiteral("纸张类型"), this);
    gbxPaper->setObjectName(QStringLiteral("gbxPaper"));
    auto *paperLayout = new QGridLayout(gbxPaper);
    cbxPageStyle = new QComboBox(gbxPaper);
    cbxPageStyle->setObjectName(QStringLiteral("cbxPageStyle"));
    paperLayout->addWidget(cbxPageStyle, 0, 0, 1, 3);
    edtPageWidth = new QLineEdit(gbxPaper);
    edtPageWidth->setObjectName(QStringLiteral("edtPageWidth"));
    edtPageHeight = new QLineEdit(gbxPaper);
    edtPageHeight->setObjectName(QStringLiteral("edtPageHeight"));
    const std::pair<const char *, QLineEdit *> sizes[] = {{"宽度(&W)：", edtPageWidth},
                                                          {"高度(&H)：", edtPageHeight}};
    for (int row = 0; row < 2; ++row) {
        auto *label = new QLabel(QString::fromUtf8(sizes[row].first), gbxPaper);
        // The buddy makes the label's & shortcut move focus to its edit.
        label->setBuddy(sizes[row].second);
        SetDigitsOnly(sizes[row].second);
        paperLayout->addWidget(label, row + 1, 0);
        paperLayout->addWidget(sizes[row].second, row + 1, 1);
        paperLayout->addWidget(new QLabel(QStringLiteral("厘米"), gbxPaper), row + 1, 2);
    }
    auto *rgpOrientation =
        radioGroup(QStringLiteral("打印方向"), QStringLiteral("rgpOrientation"), &rbnPortrait,
                   QStringLiteral("纵向"), QStringLiteral("rbnPortrait"), &rbnLandscape,
                   QStringLiteral("横向"), QStringLiteral("rbnLandscape"), gbxPaper);
    paperLayout->addWidget(rgpOrientation, 3, 0, 1, 3);

    auto *left = new QVBoxLayout;
    left->addWidget(rgpDestination);
    left->addWidget(gbxStyle);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(gbxContent);
    right->addWidget(rgpLanguage);
    right->addWidget(gbxPaper);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    // Stretch factor 1 gives the right column all the spare width, while the left column keeps its
    // fixed-size style box.
    layout->addLayout(right, 1);

    // Both lists have Backspace swallowed by eventFilter.
    for (QComboBox *list : {cbxStyle, cbxPageStyle})
        list->installEventFilter(this);
    connect(rbnEnvelope, &QRadioButton::clicked, this, &TLetterPrintPage::destinationChosen);
    connect(rbnLabel, &QRadioButton::clicked, this, &TLetterPrintPage::destinationChosen);
    // activated fires only on a user's choice, not on setCurrentIndex, which is why load, deletion
    // and the other programmatic changes call applyStyleSelection and pageTypeChosen themselves.
    connect(cbxStyle, &QComboBox::activated, this, &TLetterPrintPage::applyStyleSelection);
    connect(cbxPageStyle, &QComboBox::activated, this, &TLetterPrintPage::pageTypeChosen);
    // textChanged also fires on programmatic setText, so the sizes written by pageTypeChosen and
    // orientationChosen update the orientation radio through sizeChanged.
    connect(edtPageWidth, &QLineEdit::textChanged, this, &TLetterPrintPage::sizeChanged);
    connect(edtPageHeight, &QLineEdit::textChanged, this, &TLetterPrintPage::sizeChanged);
    // clicked is not emitted by setChecked, so the radio set by sizeChanged does not call
    // orientationChosen back and swap the sizes again.
    connect(rbnPortrait, &QRadioButton::clicked, this, [this] { orientationChosen(false); });
    connect(rbnLandscape, &QRadioButton::clicked, this, [this] { orientationChosen(true); });
    connect(rbnChinese, &QRadioButton::clicked, this, [this] { pnlPreview->update(); });
    connect(rbnEnglish, &QRadioButton::clicked, this, [this] { pnlPreview->update(); });
    connect(btnDeleteStyle, &QPushButton::clicked, this, &TLetterPrintPage::btnDeleteStyleClick);
    connect(btnNewStyle, &QPushButton::clicked, this, &TLetterPrintPage::btnNewStyleClick);
    connect(btnRenameStyle, &QPushButton::clicked, this, &TLetterPrintPage::btnRenameStyleClick);
    connect(btnEditStyle, &QPushButton::clicked, this, &TLetterPrintPage::btnEditStyleClick);
}

// Replaces the editor runner; with an empty runner New and Edit do nothing, because both test it
// before calling.
void TLetterPrintPage::setStyleEditorRunner(StyleEditorRunner runner)
{
    m_runEditor = std::move(runner);
}

// Returning true consumes the Backspace key press before either combo box sees it; every other
// event goes to the base filter.
bool TLetterPrintPage::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace does nothing in the drop-down lists.
    if ((watched == cbxStyle || watched == cbxPageStyle) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
        return true;
    return QWidget::eventFilter(watched, event);
}

// Reloads the stored layout each time the page is shown, so the preview follows the settings
// currently in the database.
void TLetterPrintPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshPreview();
}

// Fills the page from the style table and a settings row, in an order that matters. Styles come
// first so the stored style can be found, and the destination is set before fillPageTypes because
// the page-type list depends on it. pageTypeChosen runs before the stored sizes so they overwrite
// its defaults. applyStyleSelection comes last and may untick and disable fields the style lacks.
// The style read result is returned after the widgets are filled, even when it failed.
Result TLetterPrintPage::load(const QSqlDatabase &db, const PrintLetterSettingsRow &row)
{
    const Result read = LoadPrintLetterStyles(db, &m_styles);
    cbxStyle->clear();
    for (const TPrintLetterItemRect &style : std::as_const(m_styles))
        cbxStyle->addItem(style.Name, style.ID);
    // findData gives -1 when the stored style ID is absent, so the first style is chosen instead;
    // with no styles at all nothing is selected and selectedStyle returns null.
    cbxStyle->setCurrentIndex(qMax(0, cbxStyle->findData(row.Style)));
    // m_storedStyleID records which style the stored flags belong to; applyStyleSelection honours
    // m_storedFlags only for that style.
    m_storedStyleID = selectedStyle() ? selectedStyle()->ID : -1;
    m_storedFlags = ParseContent(row.Content);

    for (int field = 0; field < PrintLetterFieldCount; ++field)
        m_content[field]->setChecked(m_storedFlags[field]);
    (row.Destination == 1 ? rbnLabel : rbnEnvelope)->setChecked(true);
    (row.LetterLanguage == 0 ? rbnChinese : rbnEnglish)->setChecked(true);
    edtXCountPerPage->setValue(row.XCountPerPage.trimmed().toInt());
    edtYCountPerPage->setValue(row.YCountPerPage.trimmed().toInt());
    edtXCountPerPage->setEnabled(destination() == 1);
    edtYCountPerPage->setEnabled(destination() == 1);

    fillPageTypes();
    // A stored page type outside the list leaves no selection, and pageTypeChosen then runs with
    // index -1.
    cbxPageStyle->setCurrentIndex(
        row.PageStyle >= 0 && row.PageStyle < cbxPageStyle->count() ? row.PageStyle : -1);
    pageTypeChosen();
    // The stored sizes replace the ones pageTypeChosen just wrote, even when the page type is not
    // the custom one.
    edtPageWidth->setText(row.PageWidth);
    edtPageHeight->setText(row.PageHeight);

    applyStyleSelection();
    return read;
}

// Writes the page's widgets into the row and leaves its other columns as they were. With no style
// selected the style ID from load is kept, and envelope output always stores counts of "1",
// whatever the spin boxes show.
void TLetterPrintPage::fillRow(PrintLetterSettingsRow *row) const
{
    const TPrintLetterItemRect *style = selectedStyle();
    row->Style = style ? style->ID : m_storedStyleID;
    std::array<bool, PrintLetterFieldCount> flags{};
    for (int field = 0; field < PrintLetterFieldCount; ++field)
        flags[field] = m_content[field]->isChecked();
    row->Content = FormatContent(flags);
    row->Destination = destination();
    const bool labels = destination() == 1;
    row->XCountPerPage = labels ? edtXCountPerPage->cleanText().trimmed() : QStringLiteral("1");
    row->YCountPerPage = labels ? edtYCountPerPage->cleanText().trimmed() : QStringLiteral("1");
    row->LetterLanguage = rbnEnglish->isChecked() ? 1 : 0;
    row->PageStyle = cbxPageStyle->currentIndex();
    row->PageWidth = edtPageWidth->text();
    row->PageHeight = edtPageHeight->text();
}

// 0 means envelopes and 1 means label sheets, the same codes used for the stored Destination
// column and for PageTypeItems.
int TLetterPrintPage::destination() const
{
    return rbnLabel->isChecked() ? 1 : 0;
}

// Relies on cbxStyle's entries and m_styles staying in the same order; returns null for no
// selection or an index past the list.
const TPrintLetterItemRect *TLetterPrintPage::selectedStyle() const
{
    const int index = cbxStyle->currentIndex();
    return index >= 0 && index < m_styles.size() ? &m_styles.at(index) : nullptr;
}

void TLetterPrintPage::applyStyleSelection()
{
    const TPrintLetterItemRect *style = selectedStyle();
    if (!style) {
        pnlPreview->hide();
        return;
    }
    // The preview rect is in the style box's coordinates, so translating it by the preview box's
    // origin places it inside pnlPreviewBox; an empty rect hides the panel.
    const QRect panel = StylePreviewRect(style->WholeWidth, style->WholeHeight);
    pnlPreview->setGeometry(panel.translated(-StylePreviewLeft, -StylePreviewTop));
    pnlPreview->setVisible(!panel.isEmpty());

    // For the stored style, a field is ticked only if the style shows it and it was stored ticked;
    // for any other style, every field it shows is ticked. Fields a style lacks are unticked and
    // disabled. Example: with stored style 3 and its address unticked, reselecting style 3 keeps
    // it unticked, but choosing style 4 ticks it.
    const bool stored = style->ID == m_storedStyleID;
    for (int field = 0; field < PrintLetterFieldCount; ++field) {
        const bool provided = style->Visible[field];
        m_content[field]->setChecked(provided && (!stored || m_storedFlags[field]));
        m_content[field]->setEnabled(provided);
    }
    refreshPreview();
}

// Reads the stored settings from the main connection on every call; when that fails,
// m_storedLayoutLoaded is false and paintPreview draws only the white background.
void TLetterPrintPage::refreshPreview()
{
    m_storedLayoutLoaded = LoadPrintLetterSettings(MainConnection(), &m_storedLayout).ok();
    pnlPreview->update();
}

// Bit n is set when field n is ticked, so ticked fields 0 and 2 give 5; Chinese lettering adds
// ReceiverMarkFlag on top of the field bits.
int TLetterPrintPage::contentFlags() const
{
    int flags = 0;
    for (int field = 0; field < PrintLetterFieldCount; ++field) {
        if (m_content[field]->isChecked())
            flags |= 1 << field;
    }
    if (rbnChinese->isChecked())
        flags |= ReceiverMarkFlag;
    return flags;
}

void TLetterPrintPage::paintPreview(QPainter *painter)
{
    painter->fillRect(pnlPreview->rect(), Qt::white);
    const TPrintLetterItemRect *style = selectedStyle();
    // Without a style or a loaded layout the panel stays plain white.
    if (!style || !m_storedLayoutLoaded)
        return;
    // The last argument converts points at 72 per inch to pixels using the panel's logical DPI;
    // for example, 96 dpi gives a scale of about 1.333.
    DrawStylePreview(painter, *style, contentFlags(), rbnEnglish->isChecked(), m_storedLayout,
                     pnlPreview->size(), pnlPreview->logicalDpiY() / 72.0);
}

// Lists the page types for the current destination, keeping each type's code as item data; that
// code is what is compared with CustomPageTypeCode.
void TLetterPrintPage::fillPageTypes()
{
    cbxPageStyle->clear();
    for (const PageTypeItem &item : PageTypeItems(destination()))
        cbxPageStyle->addItem(item.text, item.code);
}

// Switching between envelopes and labels enables the counts only for labels, refills the page
// types and selects the first one.
void TLetterPrintPage::destinationChosen()
{
    const bool labels = destination() == 1;
    edtXCountPerPage->setEnabled(labels);
    edtYCountPerPage->setEnabled(labels);
    fillPageTypes();
    // setCurrentIndex does not emit activated, so pageTypeChosen does not run here.
    cbxPageStyle->setCurrentIndex(0);
    // The sizes stay until a page type is chosen; only "自定义" lets them be typed.
    const bool custom = cbxPageStyle->currentData().toInt() == CustomPageTypeCode;
    edtPageWidth->setEnabled(custom);
    edtPageHeight->setEnabled(custom);
}

// Writes the chosen type's width and height for the current destination into the edits, whose
// textChanged then sets the orientation radio through sizeChanged; only the custom type leaves the
// edits enabled.
void TLetterPrintPage::pageTypeChosen()
{
    const int index = cbxPageStyle->currentIndex();
    const bool custom = cbxPageStyle->currentData().toInt() == CustomPageTypeCode;
    edtPageWidth->setEnabled(custom);
    edtPageHeight->setEnabled(custom);
    edtPageWidth->setText(QString::number(GetPageTypeWidth(destination(), index)));
    edtPageHeight->setText(QString::number(GetPageTypeHeight(destination(), index)));
}

// Sets the radio from the typed sizes: a height below the width means landscape, and an equal or
// greater height means portrait, so 22 by 11 gives landscape. An unparsable field leaves the radio
// unchanged.
void TLetterPrintPage::sizeChanged()
{
    double width = 0, height = 0;
    if (!readSize(edtPageWidth, &width) || !readSize(edtPageHeight, &height))
        return;
    (height < width ? rbnLandscape : rbnPortrait)->setChecked(true);
}

// Swaps the two texts when the clicked orientation disagrees with the sizes; equal sizes are never
// swapped. Each setText runs sizeChanged, and after the second one the radio again matches the
// click.
void TLetterPrintPage::orientationChosen(bool landscape)
{
    double width = 0, height = 0;
    if (!readSize(edtPageWidth, &width) || !readSize(edtPageHeight, &height))
        return;
    if ((!landscape && height < width) || (landscape && height > width)) {
        const QString oldWidth = edtPageWidth->text();
        edtPageWidth->setText(edtPageHeight->text());
        edtPageHeight->setText(oldWidth);
    }
}

// Refuses style ID 1 and the last remaining style, then asks for confirmation and deletes the row.
// After that it removes the same index from both m_styles and the combo box so they stay parallel.
void TLetterPrintPage::btnDeleteStyleClick()
{
    const TPrintLetterItemRect *style = selectedStyle();
    if (!style)
        return;
    if (style->ID == 1) {
        ShowInfo(QStringLiteral("不允许删除这个样式！"));
        return;
    }
    if (m_styles.size() == 1) {
        ShowInfo(
            QStringLiteral("不允许删除所有信封样式，如果要删除这个样式，请首先新建一个样式！"));
        return;
    }
    if (!AskYesNo(
            QStringLiteral("正在删除当前选中的信封样式，如果删除这些数据，它们将永久丢失而无法"
                           "恢复。\r\n\r\n确实要删除当前信封样式吗？")))
        return;
    if (!DeleteRowsByID(QStringLiteral("PrintLetterStyle"), {style->ID})) {
        ShowInfo(QStringLiteral("删除信封样式时发生错误，请重试......\r\n\r\n") + LastDataError());
        return;
    }
    const int index = cbxStyle->currentIndex();
    m_styles.removeAt(index);
    cbxStyle->removeItem(index);
    // Selects the previous style, or the new first one when the first was deleted; deleting index
    // 2 selects 1, and deleting 0 selects 0.
    cbxStyle->setCurrentIndex(qMax(0, index - 1));
    applyStyleSelection();

    // The settings must not keep naming the deleted style: they are written now.
    PrintLetterSettingsRow row;
    // fillRow now names the newly selected style; when a sender page is set, it fills the sender
    // columns so they are saved from that page as well.
    fillRow(&row);
    if (m_senderPage)
        m_senderPage->fillRow(&row);
    if (const Result saved = SavePrintLetterSettingsRow(MainConnection(), row); !saved) {
        ShowInfo(QStringLiteral("保存信封打印设置时发生错误，请重试......\r\n\r\n") +
                 saved.error());
        return;
    }
    // The saved style and flags become the stored ones, so applyStyleSelection treats the new
    // selection as the stored style.
    m_storedStyleID = row.Style;
    m_storedFlags = ParseContent(row.Content);
    refreshPreview();
}

// The copy starts from the first style, not the selected one, with ID -1 and a prefixed name. Only
// an accepted editor adds it, at the end of both m_styles and the combo box, and the current
// selection stays where it was.
void TLetterPrintPage::btnNewStyleClick()
{
    if (m_styles.isEmpty())
        return;
    TPrintLetterItemRect style = m_styles.first();
    style.ID = -1;
    style.Name = QStringLiteral("复件 ") + style.Name;
    if (!m_runEditor || !m_runEditor(&style))
        return;
    m_styles << style;
    cbxStyle->addItem(style.Name, style.ID);
}

// Edits a copy of the selected style; when the editor accepts, the copy replaces the entry and the
// combo text, and applyStyleSelection redoes the preview and the field ticks for the changed
// visible set.
void TLetterPrintPage::btnEditStyleClick()
{
    const int index = cbxStyle->currentIndex();
    if (!selectedStyle())
        return;
    TPrintLetterItemRect style = *selectedStyle();
    if (!m_runEditor || !m_runEditor(&style))
        return;
    m_styles[index] = style;
    cbxStyle->setItemText(index, style.Name);
    applyStyleSelection();
}

// An empty or unchanged answer does nothing. The new name is saved first, and the list and combo
// box are updated only when the save succeeds.
void TLetterPrintPage::btnRenameStyleClick()
{
    const int index = cbxStyle->currentIndex();
    if (!selectedStyle())
        return;
    const QString name = m_styles.at(index).Name;
    const QString answer = InputText(
        QStringLiteral("修改打印样式名称"),
        QStringLiteral("请输入当前样式“") + name + QStringLiteral("”的新样式名称....."), name);
    if (answer.isEmpty() || answer == name)
        return;
    int id = m_styles.at(index).ID;
    // The update is passed as one Column=value string, so only the Name column is sent.
    QStringList record{QStringLiteral("Name=") + answer};
    if (!SavePrintLetterStyle(id, record)) {
        ShowInfo(QStringLiteral("修改信封样式名称时发生错误，请重试......\r\n\r\n") +
                 LastDataError());
        return;
    }
    m_styles[index].Name = answer;
    cbxStyle->setItemText(index, answer);
}
