#pragma once

#include "reference/PersonalEntryDialog.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class ResourceConnection;

// One row of the income and expense journal, in mode "Insert", "Update" or "View".
class TfrmCheckProperty : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCheckProperty(ResourceConnection &connection, QWidget *parent = nullptr);

    TEntryMode mode() const { return m_mode; }
    // A new row: the picker at now, the fields empty.
    void loadNew();
    // The row of the list: its date-time, amounts, category (by name) and remark.
    void loadRow(int financingID, const QDateTime &date, const QString &expenses,
                 const QString &income, const QString &typeName, const QString &remark,
                 TEntryMode mode);

    // Checks and stores the row; true when it was stored.
    bool SaveFinancingRecord();
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();
    void btnEditTypeClick();

signals:
    // After every stored row.
    void saved();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setMode(TEntryMode mode);
    void fillTypeList();
    void amountLeft(QLineEdit *left, QLineEdit *other);
    bool refuse(const QString &message, QWidget *focus);

    ResourceConnection &m_connection;
    TEntryMode m_mode = TEntryMode::Insert;
    int m_financingID = -1;
    QString m_firstSaved; // the date-time text of the first stored row

    QDateTimeEdit *DateTimePicker1;
    QLineEdit *LabeledEdit1; // expense
    QLineEdit *LabeledEdit2; // income
    QComboBox *ComboBox1;
    QPlainTextEdit *Memo1;
    QPushButton *btnSaveAndNew;
    QPushButton *btnSaveAndClose;
    QPushButton *btnClose;
    QPushButton *btnEditType;
    QToolButton *btnCalculator;
};
