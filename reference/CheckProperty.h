#pragma once

#include "reference/PersonalEntryDialog.h"

#include <QDateTime>

class QDateTimeEdit;
class QLineEdit;
class QToolButton;
class ResourceConnection;
enum class TCheckField;

// One row of the income and expense journal, in mode "Insert", "Update" or "View":
// the entry dialog of a personal list with the date-time and the two amounts, and
// the journal's own category editor.
class TfrmCheckProperty : public TPersonalEntryDialog
{
    Q_OBJECT
public:
    explicit TfrmCheckProperty(ResourceConnection &connection, QWidget *parent = nullptr);

    // Checks and stores the row; true when it was stored.
    bool SaveFinancingRecord();

protected:
    bool save() override { return SaveFinancingRecord(); }
    // The picker at now, the amounts empty.
    void clearFields() override;
    // The picker one second after the row just stored, the amounts empty.
    void clearForNext() override;
    void fillFields(const TPersonalRows &rows, int row) override;
    QWidget *firstField() const override;
    void editCategories() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void amountLeft(QLineEdit *left, QLineEdit *other);
    QWidget *fieldOf(TCheckField field) const;

    QDateTime m_firstSaved; // the date-time of the first stored row

    QDateTimeEdit *DateTimePicker1;
    QLineEdit *LabeledEdit1; // expense
    QLineEdit *LabeledEdit2; // income
    QToolButton *btnCalculator;
};
