#pragma once

#include "print/PrintLetterTypes.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class TUpDownEdit;

// The envelope style editor: a design area with one box per field, placed by
// numbers only. The opener hands it a copy of a style (ID -1 for a new one);
// OK saves the style and leaves the saved copy, with its ID, in style().
class TfrmPrintLetterStyleEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrintLetterStyleEditor(QWidget *parent = nullptr);

    void setStyle(const TPrintLetterItemRect &style);
    const TPrintLetterItemRect &style() const { return m_style; }

    void bbnOkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum Column { colName, colLeft, colTop, colWidth, colHeight };

    int rowValue(int row, Column column) const;
    void setRowValue(int row, Column column, int value);
    void placeBox(int row);
    void showSelectedRow();
    void fieldValueCommitted(Column column, int value);
    void designSizeCommitted(bool horizontal, int value);
    TPrintLetterItemRect readForm() const;

    TPrintLetterItemRect m_style;
    bool m_updating = false;

    QScrollArea *sbxDesign;
    QWidget *pnlDesign;
    std::array<QLabel *, PrintLetterFieldCount> m_boxes{};
    QLineEdit *edtName;
    TUpDownEdit *edtWholeWidth;
    TUpDownEdit *edtWholeHeight;
    QTreeWidget *lvwFields;
    TUpDownEdit *edtLeft;
    TUpDownEdit *edtTop;
    TUpDownEdit *edtWidth;
    TUpDownEdit *edtHeight;
    QPushButton *bbnOk;
    QPushButton *bbnCancel;
};

// Field names as the editor and the options page show them, in field order.
const std::array<QString, PrintLetterFieldCount> &PrintLetterFieldNames();
