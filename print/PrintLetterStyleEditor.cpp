/*
 * Edits one envelope style in a dialog. The left side is a white design panel holding one label
 * box per field. The right side holds the style name, the panel size, a checkable tree with one
 * row per field, and four number fields for the current row. Each tree row's texts hold its
 * field's left, top, width and height; boxes are placed from those texts, and readForm turns them
 * back into rectangles. Changes made in code run under m_updating, which every handler checks so
 * that filling a widget is not taken as a user edit.
 */
#include "print/PrintLetterStyleEditor.h"

#include "print/PrintLetterStore.h"
#include "print/UpDownEdit.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Stored rectangles have four digits per coordinate.
constexpr int LargestCoordinate = 9999;

// Shown whenever an edited value or a rescale would carry a stored coordinate past
// LargestCoordinate.
const QString OutOfRangeText =
    QStringLiteral("信封样式的位置和尺寸最多为 9999 像素，这个数值不能使用，请重试......");

// Makes one named number field; the whole-size fields pass 100 as the first argument and the four
// rectangle fields pass 1.
TUpDownEdit *numberField(int stepMinimum, const QString &name, QWidget *parent)
{
    auto *field = new TUpDownEdit(stepMinimum, 1024, parent);
    field->setObjectName(name);
    return field;
}

} // namespace

// Built once on first call; row i of the tree and box i of the design area carry name i, in the
// same order as PrintLetterFieldColumns.
const std::array<QString, PrintLetterFieldCount> &PrintLetterFieldNames()
{
    static const std::array<QString, PrintLetterFieldCount> names = {
        QStringLiteral("收件人邮编"), QStringLiteral("收件人地址"), QStringLiteral("收件人单位"),
        QStringLiteral("收件人部门"), QStringLiteral("收件人姓名"), QStringLiteral("发件人邮编"),
        QStringLiteral("发件人地址"), QStringLiteral("发件人单位"), QStringLiteral("发件人部门"),
        QStringLiteral("发件人姓名"),
    };
    return names;
}

TfrmPrintLetterStyleEditor::TfrmPrintLetterStyleEditor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintLetterStyleEditor"));
    setWindowTitle(QStringLiteral("信封样式"));
    setWindowState(Qt::WindowMaximized);

    sbxDesign = new QScrollArea(this);
    sbxDesign->setObjectName(QStringLiteral("sbxDesign"));
    sbxDesign->setBackgroundRole(QPalette::Dark);
    pnlDesign = new QWidget;
    pnlDesign->setObjectName(QStringLiteral("pnlDesign"));
    sbxDesign->setWidget(pnlDesign);
    // The design area stands out white on the scroll box's darker ground.
    pnlDesign->setStyleSheet(QStringLiteral("#pnlDesign { background-color: white; }"));
    // Makes the widget paint the background its style sheet sets.
    pnlDesign->setAttribute(Qt::WA_StyledBackground);
    // Boxes start hidden and take their place and visibility from setStyle; each is named pnl plus
    // its field's column stem.
    for (int row = 0; row < PrintLetterFieldCount; ++row) {
        auto *box = new QLabel(PrintLetterFieldNames()[row], pnlDesign);
        box->setObjectName(QStringLiteral("pnl") + PrintLetterFieldColumns()[row]);
        box->setAlignment(Qt::AlignCenter);
        box->setStyleSheet(QStringLiteral(
            "background-color: rgb(166, 202, 240); border: 1px solid rgb(90, 120, 160);"));
        box->hide();
        m_boxes[row] = box;
    }

    auto *side = new QWidget(this);
    side->setFixedWidth(400);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto *nameLayout = new QHBoxLayout;
    edtName = new QLineEdit(side);
    edtName->setObjectName(QStringLiteral("edtName"));
    auto *lblName = new QLabel(QStringLiteral("样式名称"), side);
    lblName->setBuddy(edtName);
    nameLayout->addWidget(lblName);
    nameLayout->addWidget(edtName);
    sideLayout->addLayout(nameLayout);

    auto *gbxSize = new QGroupBox(QStringLiteral("打印规格"), side);
    gbxSize->setObjectName(QStringLiteral("gbxSize"));
    auto *sizeLayout = new QFormLayout(gbxSize);
    edtWholeWidth = numberField(100, QStringLiteral("edtWholeWidth"), gbxSize);
    edtWholeHeight = numberField(100, QStringLiteral("edtWholeHeight"), gbxSize);
    sizeLayout->addRow(QStringLiteral("宽度(&W)"), edtWholeWidth);
    sizeLayout->addRow(QStringLiteral("高度(&H)"), edtWholeHeight);
    sideLayout->addWidget(gbxSize);

    lvwFields = new QTreeWidget(side);
    lvwFields->setObjectName(QStringLiteral("lvwFields"));
    lvwFields->setRootIsDecorated(false);
    lvwFields->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("左边距"),
                                QStringLiteral("顶边距"), QStringLiteral("宽度"),
                                QStringLiteral("高度")});
    lvwFields->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // One checkable row per field, in field order, so a row's index is also the index into m_boxes
    // and the style's arrays; the number columns stay empty until setStyle fills them.
    for (int row = 0; row < PrintLetterFieldCount; ++row) {
        auto *item = new QTreeWidgetItem(lvwFields, {PrintLetterFieldNames()[row]});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(colName, Qt::Unchecked);
    }
    sideLayout->addWidget(lvwFields, 1);

    auto *numbers = new QGridLayout;
    edtLeft = numberField(1, QStringLiteral("edtLeft"), side);
    edtTop = numberField(1, QStringLiteral("edtTop"), side);
    edtWidth = numberField(1, QStringLiteral("edtWidth"), side);
    edtHeight = numberField(1, QStringLiteral("edtHeight"), side);
    const std::pair<const char *, TUpDownEdit *> fields[] = {
        {"左边距", edtLeft}, {"顶边距", edtTop}, {"宽度", edtWidth}, {"高度", edtHeight}};
    // Two pairs per grid row: i / 2 picks the row and (i % 2) * 2 the label column, so Left and
    // Top share row 0 and Width and Height share row 1.
    for (int i = 0; i < 4; ++i) {
        numbers->addWidget(new QLabel(QString::fromUtf8(fields[i].first), side), i / 2,
                           (i % 2) * 2);
        numbers->addWidget(fields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    sideLayout->addLayout(numbers);

    auto *buttons = new QHBoxLayout;
    bbnOk = new QPushButton(QStringLiteral("确定(&O)"), side);
    bbnOk->setObjectName(QStringLiteral("bbnOk"));
    bbnCancel = new QPushButton(QStringLiteral("取消(&C)"), side);
    bbnCancel->setObjectName(QStringLiteral("bbnCancel"));
    buttons->addStretch();
    buttons->addWidget(bbnOk);
    buttons->addWidget(bbnCancel);
    sideLayout->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(sbxDesign, 1);
    layout->addWidget(side);

    connect(lvwFields, &QTreeWidget::currentItemChanged, this,
            &TfrmPrintLetterStyleEditor::showSelectedRow);
    // Ticking or clearing a row shows or hides its box; for the current row it also enables or
    // disables the four number fields.
    connect(lvwFields, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_updating || column != colName)
            return;
        const int row = lvwFields->indexOfTopLevelItem(item);
        m_boxes[row]->setVisible(item->checkState(colName) == Qt::Checked);
        if (item == lvwFields->currentItem())
            showSelectedRow();
    });
    const std::pair<TUpDownEdit *, Column> rowFields[] = {
        {edtLeft, colLeft}, {edtTop, colTop}, {edtWidth, colWidth}, {edtHeight, colHeight}};
    for (const auto &[field, column] : rowFields) {
        // Each field's edit is checked against the current row before it is written there.
        connect(field, &QSpinBox::valueChanged, this, [this, column = column](int value) {
            if (!m_updating)
                fieldValueCommitted(column, value);
        });
    }
    // Changing the whole width or height rescales every field along that axis.
    connect(edtWholeWidth, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_updating)
            designSizeCommitted(true, value);
    });
    connect(edtWholeHeight, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_updating)
            designSizeCommitted(false, value);
    });
    connect(bbnOk, &QPushButton::clicked, this, &TfrmPrintLetterStyleEditor::bbnOkClick);
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    DialogKeys::install(this, bbnOk);
}

// Reads a number column of a row from its text; an empty or non-numeric text reads as 0.
int TfrmPrintLetterStyleEditor::rowValue(int row, Column column) const
{
    return lvwFields->topLevelItem(row)->text(column).toInt();
}

void TfrmPrintLetterStyleEditor::setRowValue(int row, Column column, int value)
{
    lvwFields->topLevelItem(row)->setText(column, QString::number(value));
}

void TfrmPrintLetterStyleEditor::placeBox(int row)
{
    m_boxes[row]->setGeometry(rowValue(row, colLeft), rowValue(row, colTop),
                              rowValue(row, colWidth), rowValue(row, colHeight));
}

// Fills the form with m_updating set, so neither the tick changes nor the size fields run their
// handlers, and box visibility is therefore set here directly. Width and height come from Right
// minus Left and Bottom minus Top; for example Left 40 and Right 240 give width 200.
void TfrmPrintLetterStyleEditor::setStyle(const TPrintLetterItemRect &style)
{
    // Kept so readForm can start from it and carry the ID over.
    m_style = style;
    m_updating = true;
    edtName->setText(style.Name);
    edtWholeWidth->setValue(style.WholeWidth);
    edtWholeHeight->setValue(style.WholeHeight);
    pnlDesign->resize(style.WholeWidth, style.WholeHeight);
    for (int row = 0; row < PrintLetterFieldCount; ++row) {
        const PrintLetterRect &rect = style.Rects[row];
        QTreeWidgetItem *item = lvwFields->topLevelItem(row);
        item->setCheckState(colName, style.Visible[row] ? Qt::Checked : Qt::Unchecked);
        setRowValue(row, colLeft, rect.Left);
        setRowValue(row, colTop, rect.Top);
        setRowValue(row, colWidth, rect.width());
        setRowValue(row, colHeight, rect.height());
        placeBox(row);
        m_boxes[row]->setVisible(style.Visible[row]);
    }
    m_updating = false;
    // Calling showSelectedRow directly covers the case where row 0 was already current and no
    // change signal fires.
    lvwFields->setCurrentItem(lvwFields->topLevelItem(0));
    showSelectedRow();
}

// Loads the current row's numbers into the four fields, or disables them when no row is current or
// the row is unticked.
void TfrmPrintLetterStyleEditor::showSelectedRow()
{
    QTreeWidgetItem *item = lvwFields->currentItem();
    const bool on = item && item->checkState(colName) == Qt::Checked;
    m_updating = true;
    const std::pair<TUpDownEdit *, Column> rowFields[] = {
        {edtLeft, colLeft}, {edtTop, colTop}, {edtWidth, colWidth}, {edtHeight, colHeight}};
    for (const auto &[field, column] : rowFields) {
        field->setEnabled(on);
        if (on)
            field->setValue(rowValue(lvwFields->indexOfTopLevelItem(item), column));
    }
    m_updating = false;
}

// Accepts an edit only when it is positive and keeps the row's far edge within LargestCoordinate;
// otherwise the fields are reloaded from the row, with a message only for positive values.
void TfrmPrintLetterStyleEditor::fieldValueCommitted(Column column, int value)
{
    QTreeWidgetItem *item = lvwFields->currentItem();
    if (!item)
        return;
    const int row = lvwFields->indexOfTopLevelItem(item);
    // Right and bottom are stored too: they must keep to four digits.
    const int start = column == colWidth    ? rowValue(row, colLeft)
                      : column == colHeight ? rowValue(row, colTop)
                                            : 0;
    const int length = column == colLeft  ? rowValue(row, colWidth)
                       : column == colTop ? rowValue(row, colHeight)
                                          : 0;
    // For example, with left 9000 a width of 1200 gives 9000 + 1200 = 10200 and is refused; for
    // Left the sum is the new left plus the width, and for Top it is the new top plus the height.
    if (value > 0 && start + value + length <= LargestCoordinate) {
        // m_updating guards the itemChanged handler while the row text changes; the box is then
        // moved from the new text.
        m_updating = true;
        setRowValue(row, column, value);
        m_updating = false;
        placeBox(row);
        return;
    }
    if (value > 0)
        ShowInfo(OutOfRangeText);
    showSelectedRow(); // the field shows the row's value again
}

// Rescales every row's start and length along one axis by the new size over the old panel size,
// all or nothing: every scaled row is checked before any row is written.
void TfrmPrintLetterStyleEditor::designSizeCommitted(bool horizontal, int value)
{
    TUpDownEdit *field = horizontal ? edtWholeWidth : edtWholeHeight;
    const int current = horizontal ? pnlDesign->width() : pnlDesign->height();
    const Column startColumn = horizontal ? colLeft : colTop;
    const Column lengthColumn = horizontal ? colWidth : colHeight;
    // Puts the field back to the panel's size without running this handler again.
    auto restore = [&] {
        m_updating = true;
        field->setValue(current);
        m_updating = false;
    };
    // Sizes of 9 or less are undone without a message.
    if (value <= 9) {
        restore();
        return;
    }
    if (current <= 0) { // no scale to keep: the boxes stay where they are
        if (horizontal)
            pnlDesign->resize(value, pnlDesign->height());
        else
            pnlDesign->resize(pnlDesign->width(), value);
        return;
    }
    // For example, a panel 1000 wide set to 1500 gives factor 1.5, so left 301 becomes 451 (451.5
    // truncated) and width 200 becomes 300.
    const double factor = double(value) / current;
    QList<std::pair<int, int>> scaled;
    for (int row = 0; row < PrintLetterFieldCount; ++row) {
        const int start = int(std::trunc(rowValue(row, startColumn) * factor));
        const int length = int(std::trunc(rowValue(row, lengthColumn) * factor));
        // One row past the limit cancels the whole change and keeps the panel size.
        if (start + length > LargestCoordinate) {
            ShowInfo(OutOfRangeText);
            restore();
            return;
        }
        scaled << std::pair{start, length};
    }
    // Rows are written under m_updating; showSelectedRow then reloads the current row's scaled
    // numbers into its fields.
    m_updating = true;
    if (horizontal)
        pnlDesign->resize(value, pnlDesign->height());
    else
        pnlDesign->resize(pnlDesign->width(), value);
    for (int row = 0; row < PrintLetterFieldCount; ++row) {
        setRowValue(row, startColumn, scaled[row].first);
        setRowValue(row, lengthColumn, scaled[row].second);
        placeBox(row);
    }
    m_updating = false;
    showSelectedRow();
}

// Starts from m_style so the ID is kept; the size comes from the panel, Right is Left plus width,
// and Bottom is Top plus height.
TPrintLetterItemRect TfrmPrintLetterStyleEditor::readForm() const
{
    TPrintLetterItemRect read = m_style;
    read.Name = edtName->text();
    read.WholeWidth = pnlDesign->width();
    read.WholeHeight = pnlDesign->height();
    for (int row = 0; row < PrintLetterFieldCount; ++row) {
        read.Visible[row] = lvwFields->topLevelItem(row)->checkState(colName) == Qt::Checked;
        PrintLetterRect &rect = read.Rects[row];
        rect.Left = rowValue(row, colLeft);
        rect.Top = rowValue(row, colTop);
        rect.Right = rect.Left + rowValue(row, colWidth);
        rect.Bottom = rect.Top + rowValue(row, colHeight);
    }
    return read;
}

void TfrmPrintLetterStyleEditor::showEvent(QShowEvent *event)
{
    // Maximized also where no window manager does it.
    if (screen())
        setGeometry(screen()->availableGeometry());
    QDialog::showEvent(event);
}

// On a failed save the message adds the data error, and the dialog stays open with m_style
// unchanged. On success the ID read back after the save goes into the kept style before the dialog
// closes as accepted.
void TfrmPrintLetterStyleEditor::bbnOkClick()
{
    TPrintLetterItemRect read = readForm();
    QStringList record = PrintLetterStyleRecord(read);
    int id = read.ID;
    if (!SavePrintLetterStyle(id, record)) {
        ShowInfo(QStringLiteral("保存信封样式时发生错误，请重试......\r\n\r\n") + LastDataError());
        return;
    }
    read.ID = id;
    m_style = read;
    accept();
}
