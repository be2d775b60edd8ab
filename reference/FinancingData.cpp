/*
 * Keeps a dated income and expense ledger in Financing, where each row stores a running Balance:
 * the balance of the row before it plus its own income minus expense. Save and Delete each run in
 * one transaction. Save finds a free second at or after the requested time, takes the balance of
 * the latest earlier row, inserts the new row and shifts every later balance by its amount. For an
 * edit, Save then removes the old row, which shifts the later rows back by the old amount. Money
 * is read through MoneyOf from whatever the column holds, and every sum is checked for overflow.
 * The statement builders return SQL with bound values for lists, views, searches and types, and
 * ComputeTotals sums the rows of any of them.
 */
#include "reference/FinancingData.h"

#include "data/IdHighWater.h"
#include "platform/BoundStatement.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace Financing {

namespace {

// The failure text shared by every sum that leaves Money's range.
const QString OutOfRange = QStringLiteral("金额超出了可以记录的范围。");

QString stored(const QDateTime &moment)
{
    // Every date comparison in SQL here is made against this text form.
    return DateTimeText::render(moment);
}

// Adds the change to the balance of every row dated strictly later.
Result moveLaterBalances(const QSqlDatabase &db, const QDateTime &after, Money change)
{
    // Rows at exactly the given time are not changed, so the row being placed or removed keeps its
    // own balance.
    QSqlQuery read(db);
    if (const Result done = RunBound(read,
                                     QStringLiteral("SELECT FinancingID, Balance FROM Financing "
                                                    "WHERE IncomeAndExpensesDate > ?"),
                                     {stored(after)});
        !done)
        return done;
    // New balances are gathered before any write. An overflow in any row then aborts with nothing
    // changed, and the read is finished before the updates run.
    QList<std::pair<QVariant, Money>> rows;
    while (read.next()) {
        // For example, a balance of 100.00 with a change of -30.50 becomes 69.50.
        const std::optional<Money> balance = MoneyOf(read.value(1)).plus(change);
        if (!balance)
            return Result::failure(OutOfRange);
        rows.append({read.value(0), *balance});
    }
    read.finish();
    QSqlQuery write(db);
    if (!write.prepare(QStringLiteral("UPDATE Financing SET Balance = ? WHERE FinancingID = ?")))
        return Result::failure(write.lastError().text());
    for (const auto &[id, balance] : std::as_const(rows)) {
        write.addBindValue(balance.toDouble());
        write.addBindValue(id);
        if (!write.exec())
            return Result::failure(write.lastError().text());
    }
    return Result::success();
}

// The row's date-time and its income minus its expense.
Result readRow(const QSqlDatabase &db, int id, QDateTime *date, Money *amount)
{
    QSqlQuery query(db);
    if (const Result done =
            RunBound(query,
                     QStringLiteral("SELECT IncomeAndExpensesDate, IncomeMoney, "
                                    "ExpensesMoney FROM Financing WHERE FinancingID = ?"),
                     {id});
        !done)
        return done;
    if (!query.next())
        return Result::failure(QStringLiteral("这条收支记录已经不存在。"));
    *date = DateTimeText::parse(query.value(0).toString());
    // For example, an income of 0 and an expense of 25 give an amount of -25.
    const std::optional<Money> difference = MoneyOf(query.value(1)).minus(MoneyOf(query.value(2)));
    if (!date->isValid() || !difference)
        return Result::failure(QStringLiteral("这条收支记录的日期或金额无法读取。"));
    *amount = *difference;
    return Result::success();
}

Result removeRow(const QSqlDatabase &db, int id)
{
    QDateTime date;
    Money amount;
    if (const Result read = readRow(db, id, &date, &amount); !read)
        return read;
    // Later balances are shifted back by the negated amount, so removing a row of +25 moves them
    // by -25. The removed row's own balance is not changed, since its date is not later than
    // itself.
    if (const Result moved = moveLaterBalances(db, date, Money().minus(amount).value_or(Money()));
        !moved)
        return moved;
    QSqlQuery query(db);
    return RunBound(query, QStringLiteral("DELETE FROM Financing WHERE FinancingID = ?"), {id});
}

// The first second from the moment on that no row but the edited one holds.
Result freeSecond(const QSqlDatabase &db, QDateTime moment, std::optional<int> editedID,
                  QDateTime *free)
{
    QSqlQuery query(db);
    // Excluding the edited row lets an edit keep its own second. A new record passes -1.
    if (!query.prepare(QStringLiteral("SELECT 1 FROM Financing WHERE IncomeAndExpensesDate = ? "
                                      "AND FinancingID <> ? LIMIT 1")))
        return Result::failure(query.lastError().text());
    // Steps one second at a time until no other row holds that time. For example, with 10:00:00
    // and 10:00:01 taken, the result is 10:00:02.
    for (;;) {
        // The values are bound again each round, because addBindValue after exec starts again at
        // the first placeholder.
        query.addBindValue(stored(moment));
        query.addBindValue(editedID.value_or(-1));
        if (!query.exec())
            return Result::failure(query.lastError().text());
        if (!query.next())
            break;
        moment = moment.addSecs(1);
    }
    *free = moment;
    return Result::success();
}

} // namespace

Money AmountOf(Money income, Money expenses)
{
    // A positive income wins and any expense is ignored: income 10 and expenses 3 give 10.
    // Otherwise the negated expense is used: income 0 and expenses 12.5 give -12.5.
    if (income > Money())
        return income;
    return Money().minus(expenses).value_or(Money());
}

Money MoneyOf(const QVariant &value)
{
    // NULL and unreadable text both count as zero.
    if (value.isNull())
        return Money();
    // The stored number rendered as its plain decimal, then read digit by digit.
    const QString text = value.typeId() == QMetaType::Double
                             ? ColumnValues::renderNumber(value.toDouble())
                             : value.toString();
    return Money::fromText(text).value_or(Money());
}

QString MoneyText(Money amount)
{
    // Pads to at least two decimals: "12" becomes "12.00", "12.5" becomes "12.50", and "12.345" is
    // kept as it is.
    const QString plain = amount.toString();
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        return plain + QStringLiteral(".00");
    if (plain.size() - point - 1 < 2)
        return plain + QStringLiteral("0");
    return plain;
}

QString MoneyText(const std::optional<Money> &amount)
{
    // No amount gives an empty string.
    return amount ? MoneyText(*amount) : QString();
}

Result PreviousBalance(const QSqlDatabase &db, const QDateTime &at, Money *balance)
{
    *balance = Money();
    QSqlQuery query(db);
    // Finds the latest date strictly before at. Rows sharing that date are decided by the highest
    // FinancingID.
    if (const Result done = RunBound(
            query,
            QStringLiteral("SELECT Balance FROM Financing WHERE IncomeAndExpensesDate = "
                           "(SELECT MAX(IncomeAndExpensesDate) FROM Financing "
                           "WHERE IncomeAndExpensesDate < ?) ORDER BY FinancingID DESC LIMIT 1"),
            {stored(at)});
        !done)
        return done;
    if (query.next())
        *balance = MoneyOf(query.value(0));
    return Result::success();
}

Result Save(const QSqlDatabase &db, const Record &record, std::optional<int> editedID,
            QDateTime *storedAt, int *newID)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    QDateTime moment;
    // The stored time may be later than record.date when that second is taken.
    if (const Result found = freeSecond(db, record.date, editedID, &moment); !found)
        return found;
    Money previous;
    // For an edit, the old row is still present here. If it is earlier, its amount is in previous,
    // and removeRow later subtracts it again from the new row.
    if (const Result read = PreviousBalance(db, moment, &previous); !read)
        return read;
    const Money amount = AmountOf(record.income, record.expenses);
    const std::optional<Money> balance = previous.plus(amount);
    if (!balance)
        return Result::failure(OutOfRange);
    int id = -1;
    if (const Result taken = IdHighWater::allocate(db, QStringLiteral("Financing"),
                                                   QStringLiteral("FinancingID"), 1, &id);
        !taken)
        return taken;
    QSqlQuery insert(db);
    if (const Result inserted = RunBound(
            insert,
            QStringLiteral("INSERT INTO Financing (FinancingID, IncomeAndExpensesDate, "
                           "IncomeAndExpensesTypeID, IncomeMoney, ExpensesMoney, Balance, Remark) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, stored(moment), record.typeID, record.income.toDouble(),
             record.expenses.toDouble(), balance->toDouble(),
             record.remark.isNull() ? QStringLiteral("") : record.remark});
        !inserted)
        return inserted;
    insert.finish();
    // For example, a new row of +20 raises the balance of every later row by 20.
    if (const Result moved = moveLaterBalances(db, moment, amount); !moved)
        return moved;
    // The old row is removed last, from its own date on. So editing a +50 row at 10:00 into a +20
    // row at 09:00 adds 20 after 09:00, then takes 50 off after 10:00.
    if (editedID) {
        if (const Result removed = removeRow(db, *editedID); !removed)
            return removed;
    }
    if (!transaction.commit())
        return Result::failure(transaction.error());
    // The outputs are written only after a successful commit.
    if (storedAt)
        *storedAt = moment;
    if (newID)
        *newID = id;
    return Result::success();
}

Result Delete(const QSqlDatabase &db, int id)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    if (const Result removed = removeRow(db, id); !removed)
        return removed;
    if (!transaction.commit())
        return Result::failure(transaction.error());
    return Result::success();
}

BoundQuery ListStatement(const BoundQuery &condition, bool ordered)
{
    // The column names are fixed, because ComputeTotals finds its columns by name. The condition's
    // values are bound in the order of its own placeholders.
    BoundQuery statement{
        QStringLiteral("SELECT F.IncomeAndExpensesDate, T.IncomeAndExpensesType AS "
                       "Up_IncomeAndExpensesType, F.IncomeMoney, F.ExpensesMoney, F.Balance, "
                       "F.Remark, F.FinancingID, F.IncomeAndExpensesTypeID FROM Financing F "
                       "LEFT JOIN IncomeAndExpensesType T "
                       "ON T.IncomeAndExpensesTypeID = F.IncomeAndExpensesTypeID"),
        condition.boundValues};
    if (!condition.isEmpty())
        statement.sql += QStringLiteral(" WHERE ") + condition.sql;
    // Rows are ordered by date, with the balance breaking ties.
    if (ordered)
        statement.sql += QStringLiteral(" ORDER BY F.IncomeAndExpensesDate, F.Balance");
    return statement;
}

BoundQuery ViewStatement(View view, const QDateTime &now)
{
    const QDate today = DateTimeText::datePart(now);
    // Today runs from midnight up to, but not including, the next midnight.
    if (view == View::Today)
        return ListStatement({QStringLiteral("F.IncomeAndExpensesDate >= ? AND "
                                             "F.IncomeAndExpensesDate < ?"),
                              {stored(DateTimeText::combine(today)),
                               stored(DateTimeText::combine(today.addDays(1)))}});
    int days = 0;
    switch (view) {
    case View::ThisWeek:
        // On a Wednesday dayOfWeek() is 3, so days is 4. On a Sunday it is 7, so days is 1.
        days = today.dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
        break;
    case View::ThisMonth:
        days = today.day();
        break;
    case View::ThisYear:
        days = today.dayOfYear();
        break;
    case View::Today:
        break;
    }
    // The window ends at now, inclusive, and starts days back from the same time of day,
    // exclusive. On the 15th of a month, ThisMonth reaches back 15 days.
    return ListStatement(
        {QStringLiteral("F.IncomeAndExpensesDate > ? AND F.IncomeAndExpensesDate <= ?"),
         {stored(now.addDays(-days)), stored(now)}});
}

BoundQuery SearchStatement(const QDate &from, const QDate &to, int typeID, const QString &remark)
{
    // Both dates are whole days: the end is midnight after to, exclusive, so a search from and to
    // the same day covers that day.
    BoundQuery condition{
        QStringLiteral("F.IncomeAndExpensesDate >= ? AND F.IncomeAndExpensesDate < ?"),
        {stored(DateTimeText::combine(from)), stored(DateTimeText::combine(to.addDays(1)))}};
    // A negative typeID means any type.
    if (typeID >= 0) {
        condition.sql += QStringLiteral(" AND F.IncomeAndExpensesTypeID = ?");
        condition.boundValues.append(typeID);
    }
    if (!remark.isEmpty()) {
        condition.sql += QStringLiteral(" AND F.Remark LIKE ?");
        // The remark is matched anywhere in the text, for example "rent" becomes "%rent%".
        condition.boundValues.append(QStringLiteral("%") + remark + QStringLiteral("%"));
    }
    return ListStatement(condition, false);
}

Result ComputeTotals(const QSqlDatabase &db, const BoundQuery &rows, Totals *totals)
{
    *totals = {};
    QSqlQuery query(db);
    if (const Result done = RunBound(query, rows.sql, rows.boundValues); !done)
        return done;
    const QSqlRecord fields = query.record();
    const int date = fields.indexOf(QStringLiteral("IncomeAndExpensesDate"));
    const int income = fields.indexOf(QStringLiteral("IncomeMoney"));
    const int expenses = fields.indexOf(QStringLiteral("ExpensesMoney"));
    const int balance = fields.indexOf(QStringLiteral("Balance"));
    const int id = fields.indexOf(QStringLiteral("FinancingID"));
    QString lastDate;
    qint64 lastID = 0;
    Totals sums;
    // An empty sum starts at zero, and an overflow leaves the sum unchanged and reports false.
    const auto add = [](std::optional<Money> &sum, Money amount) {
        const std::optional<Money> added = sum.value_or(Money()).plus(amount);
        if (!added)
            return false;
        sum = added;
        return true;
    };
    while (query.next()) {
        const Money in = MoneyOf(query.value(income));
        const Money out = MoneyOf(query.value(expenses));
        // Only non-zero amounts are counted, and a row with both income and expense counts on both
        // sides.
        if (in != Money()) {
            ++sums.incomeCount;
            if (!add(sums.incomeSum, in))
                return Result::failure(OutOfRange);
        }
        if (out != Money()) {
            ++sums.expensesCount;
            if (!add(sums.expensesSum, out))
                return Result::failure(OutOfRange);
        }
        const QString rowDate = query.value(date).toString();
        const qint64 rowID = query.value(id).toLongLong();
        // Keeps the balance of the row latest by date text, then by highest id, whatever order the
        // query returns. Two rows on the same date with ids 7 and 9 give row 9's balance.
        if (!sums.balance || rowDate > lastDate || (rowDate == lastDate && rowID > lastID)) {
            sums.balance = MoneyOf(query.value(balance));
            lastDate = rowDate;
            lastID = rowID;
        }
    }
    *totals = sums;
    return Result::success();
}

BoundQuery TypeListStatement()
{
    return {QStringLiteral("SELECT IncomeAndExpensesType, IncomeAndExpensesTypeProperty, "
                           "IncomeAndExpensesTypeID FROM IncomeAndExpensesType"),
            {}};
}

Result TypeSide(const QSqlDatabase &db, int typeID, QString *side)
{
    // Cleared so that an unknown type yields an empty side.
    side->clear();
    QSqlQuery query(db);
    if (const Result done =
            RunBound(query,
                     QStringLiteral("SELECT IncomeAndExpensesTypeProperty FROM "
                                    "IncomeAndExpensesType WHERE IncomeAndExpensesTypeID = ?"),
                     {typeID});
        !done)
        return done;
    if (query.next())
        *side = query.value(0).toString().trimmed();
    return Result::success();
}

Result AddType(const QSqlDatabase &db, const QString &name, const QString &side, bool *exists)
{
    *exists = false;
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    QSqlQuery query(db);
    if (const Result done = RunBound(query,
                                     QStringLiteral("SELECT 1 FROM IncomeAndExpensesType "
                                                    "WHERE IncomeAndExpensesType = ? LIMIT 1"),
                                     {name});
        !done)
        return done;
    // A duplicate name only sets exists and returns without writing or committing anything.
    if (query.next()) {
        *exists = true;
        return Result::success();
    }
    query.finish();
    int id = -1;
    if (const Result taken =
            IdHighWater::allocate(db, QStringLiteral("IncomeAndExpensesType"),
                                  QStringLiteral("IncomeAndExpensesTypeID"), 1, &id);
        !taken)
        return taken;
    // The query is reused after finish() with a new statement; the side is stored as given.
    if (const Result inserted =
            RunBound(query,
                     QStringLiteral("INSERT INTO IncomeAndExpensesType "
                                    "(IncomeAndExpensesTypeID, IncomeAndExpensesType, "
                                    "IncomeAndExpensesTypeProperty) VALUES (?, ?, ?)"),
                     {id, name, side});
        !inserted)
        return inserted;
    query.finish();
    if (!transaction.commit())
        return Result::failure(transaction.error());
    return Result::success();
}

} // namespace Financing
