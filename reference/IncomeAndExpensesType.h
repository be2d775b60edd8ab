#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class ResourceConnection;
class TDBGrid;
class TPersonalRows;

// The journal's categories: a name and its side ("收入", "支出" or "其他").
class TfrmIncomeAndExpensesType : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmIncomeAndExpensesType(ResourceConnection &connection, QWidget *parent = nullptr);

    // Adds the typed category; false when refused or failed (the name keeps the focus).
    bool AddIncomeAndExpensesType();
    void btnDeleteClick();
    QString nameText() const;

private:
    void reload();

    ResourceConnection &m_connection;
    TPersonalRows *m_rows;
    TDBGrid *DBGrid1;
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
};
