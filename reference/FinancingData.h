#pragma once

#include "data/BoundQuery.h"
#include "platform/Money.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

// The income and expense journal: dated rows with the balance after each. A row's
// previous row is the one with the largest FinancingID among the rows at the
// latest date-time strictly before it; its balance is the previous balance plus
// its amount. Every insert, edit and delete moves the balances of the rows dated
// strictly later, in the same transaction. No two rows share a second.
namespace Financing {

// The views of the journal window, in the order of its view list.
enum class View { Today, ThisWeek, ThisMonth, ThisYear };

struct Record
{
    QDateTime date;
    int typeID = -1;
    Money income;
    Money expenses;
    QString remark;
};

// The amount a row adds to the balance: the income when above 0, else minus the expense.
Money AmountOf(Money income, Money expenses);

// The balance before a date-time (0 when no row lies before it).
Result PreviousBalance(const QSqlDatabase &db, const QDateTime &at, Money *balance);

// Stores the record as a new row, moving its date-time on by one second while
// another row (not the edited one) holds that second; with editedID, the edited
// row is then removed as a delete would. *storedAt is the date-time stored.
Result Save(const QSqlDatabase &db, const Record &record, std::optional<int> editedID,
            QDateTime *storedAt = nullptr, int *newID = nullptr);
// Removes the row, lowering the later balances by its income minus its expense.
Result Delete(const QSqlDatabase &db, int id);

// The list: date-time, category name (Up_IncomeAndExpensesType), income, expense,
// balance, remark, then the keys; the condition with its bound values, the order.
BoundQuery ListStatement(const BoundQuery &condition = {}, bool ordered = true);
// The rows of a view at a moment: "今天的" the calendar day; the others the rows
// after now minus D days and not after now, D being the day of the week (Sunday
// 1), of the month or of the year.
BoundQuery ViewStatement(View view, const QDateTime &now);
// The rows from the first to the last calendar day, of the category (any when
// typeID < 0), whose remark contains the text (any when empty).
BoundQuery SearchStatement(const QDate &from, const QDate &to, int typeID, const QString &remark);

struct Totals
{
    int incomeCount = 0;
    std::optional<Money> incomeSum; // none when no row has an income
    int expensesCount = 0;
    std::optional<Money> expensesSum;
    std::optional<Money> balance; // of the last row in journal order
};
// Over the rows of a list statement: the rows with an income and their sum, those
// with an expense and theirs, and the balance of the last row (latest date-time,
// then largest FinancingID).
Result ComputeTotals(const QSqlDatabase &db, const BoundQuery &rows, Totals *totals);

// A currency column's value; 0 for null.
Money MoneyOf(const QVariant &value);
// An amount for reading: at least two decimals, all that it has ("50.00", "0.125").
QString MoneyText(Money amount);
QString MoneyText(const std::optional<Money> &amount); // empty for none

// The categories: name and side ("收入", "支出" or "其他").
// Their list: name, side, key.
BoundQuery TypeListStatement();
Result TypeSide(const QSqlDatabase &db, int typeID, QString *side);
// Adds a category; *exists when the name is taken (nothing is added).
Result AddType(const QSqlDatabase &db, const QString &name, const QString &side, bool *exists);

} // namespace Financing
