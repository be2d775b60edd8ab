/*
 * Tests the personal income and expense journal. Each row keeps a running balance in date-time
 * order, and an edit or delete either succeeds whole or changes nothing. The tests also cover
 * period views, totals and exact money sums, categories, and the entry form's checks, save rules
 * and amount fields. init gives every test a fresh fixture database, a data module whose personal
 * connection db() returns, a clock fixed at 2026-03-15 12:00:00, and one income and one expense
 * category. journal() renders each row's date-time and balance for the comparisons.
 */
#include "reference/CheckForm.h"
#include "reference/FinancingData.h"

#include "data/CommonQueries.h"
#include "data/DataModule.h"
#include "data/ResourceData.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Shorthand that parses the date-time text written in the tests through DateTimeText::parse.
QDateTime at(const QString &text)
{
    return DateTimeText::parse(text);
}

// value() assumes a valid amount; the literals passed here are plain decimal amounts.
Money money(const char *text)
{
    return Money::fromText(QString::fromLatin1(text)).value();
}

} // namespace

class TestFinancing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void balances_data();
    void balances();
    void failedEditChangesNothing();
    void views_data();
    void views();
    void totals();
    void tenThousandTenthsMakeExactlyOneThousand();
    void categories();
    void entryChecks_data();
    void entryChecks();
    void entrySaves();
    void entryFromRow();
    void amountsOnLeaving_data();
    void amountsOnLeaving();

private:
    // Valid only between init and cleanup, while m_module exists.
    QSqlDatabase db() { return m_module->ADOConnection_Personal.database(); }
    QStringList journal();
    int addType(const QString &name, const QString &side);

    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
    // Category IDs set in init; -1 when adding a category failed or its name already existed.
    int m_income = -1;
    int m_expense = -1;
};

void TestFinancing::init()
{
    // Order matters: the fixture database exists before the module opens its connection, and the
    // clock is fixed before categories and rows are written.
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    // A fixed now makes the date check and the views reproducible; for example, an entry at
    // 12:00:01 counts as after now.
    Clock::setFixedNow(at(QStringLiteral("2026-03-15 12:00:00")));
    m_income = addType(QStringLiteral("工资"), QStringLiteral("收入"));
    m_expense = addType(QStringLiteral("餐饮"), QStringLiteral("支出"));
}

void TestFinancing::cleanup()
{
    // The module is destroyed first because its connection uses the fixture's database, which
    // end() takes away.
    m_module.reset();
    m_fixture.end();
}

int TestFinancing::addType(const QString &name, const QString &side)
{
    bool exists = false;
    const Result added = Financing::AddType(db(), name, side, &exists);
    // -1 on failure or on a name that is already there, so init would see a bad ID instead of a
    // wrong one.
    if (!added || exists)
        return -1;
    // The new category's ID is read back by its name through the count() helper.
    return count(db(),
                 QStringLiteral("SELECT IncomeAndExpensesTypeID FROM IncomeAndExpensesType "
                                "WHERE IncomeAndExpensesType = ?"),
                 {name});
}

// Every row in journal order: its date-time and balance.
QStringList TestFinancing::journal()
{
    QSqlQuery query(db());
    // Ordering by ID after the date-time keeps rows that share a second in the order they were
    // saved.
    query.exec(QStringLiteral("SELECT IncomeAndExpensesDate, Balance FROM Financing "
                              "ORDER BY IncomeAndExpensesDate, FinancingID"));
    QStringList rows;
    while (query.next())
        rows.append(query.value(0).toString() + QLatin1Char(' ') +
                    Financing::MoneyOf(query.value(1)).toString());
    return rows;
}

void TestFinancing::balances_data()
{
    // Steps: "in <date> <time> <amount>", "out <date> <time> <amount>" save a new row;
    // "edit <n> in|out <date> <time> <amount>" saves the n-th saved row anew;
    // "del <n>" deletes it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    // Each balance is the previous balance plus income minus expense: 100, then 100 − 30 = 70.
    QTest::newRow("rows chain") << QStringList{"in 2026-03-01 10:00:00 100",
                                               "out 2026-03-02 10:00:00 30"}
                                << QStringList{"2026-03-01 10:00:00 100", "2026-03-02 10:00:00 70"};
    // The back-dated income lands between the two rows: 100 + 50 = 150, and the later expense
    // becomes 150 − 30 = 120.
    QTest::newRow("back-dated insert raises the later rows")
        << QStringList{"in 2026-03-01 10:00:00 100", "out 2026-03-03 10:00:00 30",
                       "in 2026-03-02 10:00:00 50"}
        << QStringList{"2026-03-01 10:00:00 100", "2026-03-02 10:00:00 150",
                       "2026-03-03 10:00:00 120"};
    QTest::newRow("deleting it lowers them again")
        << QStringList{"in 2026-03-01 10:00:00 100", "out 2026-03-03 10:00:00 30",
                       "in 2026-03-02 10:00:00 50", "del 2"}
        << QStringList{"2026-03-01 10:00:00 100", "2026-03-03 10:00:00 70"};
    // Edit indexes count from 0 in save order, so "edit 1" is the expense. Its 50 becomes 30: 100
    // − 30 = 70, then 70 + 10 = 80.
    QTest::newRow("expense 50 edited into 30 on its date-time")
        << QStringList{"in 2026-03-01 10:00:00 100", "out 2026-03-02 10:00:00 50",
                       "in 2026-03-03 10:00:00 10", "edit 1 out 2026-03-02 10:00:00 30"}
        << QStringList{"2026-03-01 10:00:00 100", "2026-03-02 10:00:00 70",
                       "2026-03-03 10:00:00 80"};
    // Moving the expense past the income reorders the chain: 100 + 10 = 110, then 110 − 50 = 60.
    QTest::newRow("date moved past another row")
        << QStringList{"in 2026-03-01 10:00:00 100", "out 2026-03-02 10:00:00 50",
                       "in 2026-03-03 10:00:00 10", "edit 1 out 2026-03-04 10:00:00 50"}
        << QStringList{"2026-03-01 10:00:00 100", "2026-03-03 10:00:00 110",
                       "2026-03-04 10:00:00 60"};
    // The expense moves ahead of the 03-03 income: 100 − 50 = 50, then 50 + 10 = 60.
    QTest::newRow("date moved before another row")
        << QStringList{"in 2026-03-01 10:00:00 100", "in 2026-03-03 10:00:00 10",
                       "out 2026-03-05 10:00:00 50", "edit 2 out 2026-03-02 10:00:00 50"}
        << QStringList{"2026-03-01 10:00:00 100", "2026-03-02 10:00:00 50",
                       "2026-03-03 10:00:00 60"};
    // When 10:00:00 is already taken, each new save moves to the next free second, 10:00:01 and
    // then 10:00:02, with balances 70 and 50.
    QTest::newRow("a taken second moves the save on")
        << QStringList{"in 2026-03-01 10:00:00 100", "out 2026-03-01 10:00:00 30",
                       "out 2026-03-01 10:00:00 20"}
        << QStringList{"2026-03-01 10:00:00 100", "2026-03-01 10:00:01 70",
                       "2026-03-01 10:00:02 50"};
    // The only row holding 03-02 10:00:00 is the one being replaced, so the edit stays on that
    // second instead of moving to 10:00:01.
    QTest::newRow("an edited row keeps its own second")
        << QStringList{"in 2026-03-01 10:00:00 100", "out 2026-03-02 10:00:00 50",
                       "edit 1 out 2026-03-02 10:00:00 40"}
        << QStringList{"2026-03-01 10:00:00 100", "2026-03-02 10:00:00 60"};
    // The 09:00 income is saved last but sorts first: 0.7, 0.7 + 0.1 = 0.8, 0.8 + 0.2 = 1, then 1
    // − 0.3 = 0.7. The results must be exact, and 1 prints without decimals.
    QTest::newRow("tenths add up exactly")
        << QStringList{"in 2026-03-01 10:00:00 0.1", "in 2026-03-01 11:00:00 0.2",
                       "out 2026-03-01 12:00:00 0.3", "in 2026-03-01 09:00:00 0.7"}
        << QStringList{"2026-03-01 09:00:00 0.7", "2026-03-01 10:00:00 0.8",
                       "2026-03-01 11:00:00 1", "2026-03-01 12:00:00 0.7"};
}

void TestFinancing::balances()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    // Maps save order to each row's current ID; a saved edit may return a different ID, so that
    // slot is overwritten.
    QList<int> ids;
    for (const QString &step : std::as_const(steps)) {
        QStringList parts = step.split(QLatin1Char(' '));
        if (parts.first() == QLatin1String("del")) {
            // "del n" takes n as an index into ids, counting from 0 in save order.
            const Result deleted = Financing::Delete(db(), ids.at(parts.at(1).toInt()));
            QVERIFY2(deleted.ok(), qPrintable(deleted.error()));
            continue;
        }
        std::optional<int> edited;
        int editedIndex = -1;
        if (parts.first() == QLatin1String("edit")) {
            editedIndex = parts.at(1).toInt();
            edited = ids.at(editedIndex);
            parts = parts.mid(2);
        }
        const bool income = parts.at(0) == QLatin1String("in");
        const Money amount = Money::fromText(parts.at(3)).value();
        // Fields in order: date-time, category, income, expenses, remark. The unused side is an
        // empty Money, and the remark is a single blank.
        const Financing::Record record{at(parts.at(1) + QLatin1Char(' ') + parts.at(2)),
                                       income ? m_income : m_expense, income ? amount : Money(),
                                       income ? Money() : amount, QStringLiteral(" ")};
        int id = -1;
        // On success the saved row's ID is written to id, whether the row is new or an edit.
        const Result saved = Financing::Save(db(), record, edited, nullptr, &id);
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        if (edited)
            ids[editedIndex] = id;
        else
            ids.append(id);
    }
    QCOMPARE(journal(), expected);
}

// A trigger makes the database refuse every delete. An edit, which has to remove the old row, and
// a plain delete must then both fail. The journal must be unchanged afterwards, so the inserted
// row and the shifted balances are undone too.
void TestFinancing::failedEditChangesNothing()
{
    int first = -1;
    int second = -1;
    QVERIFY(Financing::Save(db(), {at("2026-03-01 10:00:00"), m_income, money("100"), {}, " "}, {},
                            nullptr, &first));
    QVERIFY(Financing::Save(db(), {at("2026-03-02 10:00:00"), m_expense, {}, money("50"), " "}, {},
                            nullptr, &second));
    const QStringList before = journal();
    // The old row cannot be removed: the new row and the moved balances go with it.
    VERIFY_EXEC(db(), QStringLiteral("CREATE TRIGGER Refused BEFORE DELETE ON Financing "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Moving the expense back to 02-27 needs the old row deleted, which the trigger refuses.
    QVERIFY(!Financing::Save(db(), {at("2026-02-27 10:00:00"), m_expense, {}, money("30"), " "},
                             second));
    QVERIFY(!Financing::Delete(db(), first));
    QCOMPARE(journal(), before);
}

void TestFinancing::views_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("view");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("shown");

    const QStringList sundayRows = {"2026-03-14 11:59:59", "2026-03-14 12:00:00",
                                    "2026-03-14 12:00:01", "2026-03-15 00:00:00",
                                    "2026-03-15 12:00:00", "2026-03-15 12:00:01"};
    // On a Sunday, "this week" becomes the last 24 hours, open at the start and closed at now: 14
    // 12:00:00 is exactly 24 hours back and left out, and 15 12:00:01 is after now.
    QTest::newRow("this week on a Sunday: the last 24 hours")
        << "2026-03-15 12:00:00" << int(Financing::View::ThisWeek) << sundayRows
        << QStringList{"2026-03-14 12:00:01", "2026-03-15 00:00:00", "2026-03-15 12:00:00"};
    // Today is the whole calendar day, so a row after now but on the same day is shown.
    QTest::newRow("today: the calendar day")
        << "2026-03-15 12:00:00" << int(Financing::View::Today) << sundayRows
        << QStringList{"2026-03-15 00:00:00", "2026-03-15 12:00:00", "2026-03-15 12:00:01"};
    // On a Saturday the window is seven days, again excluding the row exactly seven days back.
    QTest::newRow("this week on a Saturday: seven days")
        << "2026-03-21 12:00:00" << int(Financing::View::ThisWeek)
        << QStringList{"2026-03-14 12:00:00", "2026-03-14 12:00:01", "2026-03-21 12:00:00"}
        << QStringList{"2026-03-14 12:00:01", "2026-03-21 12:00:00"};
    // On the 1st, "this month" falls back to the last 24 hours, so the whole 31st is not included:
    // 09:00:00 is left out and 09:00:01 is shown.
    QTest::newRow("this month on the 1st: the last 24 hours")
        << "2026-04-01 09:00:00" << int(Financing::View::ThisMonth)
        << QStringList{"2026-03-31 09:00:00", "2026-03-31 09:00:01", "2026-04-01 08:00:00"}
        << QStringList{"2026-03-31 09:00:01", "2026-04-01 08:00:00"};
    QTest::newRow("this year on 1 January: the last 24 hours")
        << "2027-01-01 08:00:00" << int(Financing::View::ThisYear)
        << QStringList{"2026-12-31 07:59:59", "2026-12-31 08:00:01", "2027-01-01 07:00:00"}
        << QStringList{"2026-12-31 08:00:01", "2027-01-01 07:00:00"};
    // Mid-March, "this year" starts at 1 January 00:00:00; 31 + 28 + 15 gives the 74 days of the
    // row name.
    QTest::newRow("this year on 15 March: 74 days")
        << "2026-03-15 12:00:00" << int(Financing::View::ThisYear)
        << QStringList{"2025-12-31 12:00:00", "2026-01-01 00:00:00", "2026-03-15 12:00:00"}
        << QStringList{"2026-01-01 00:00:00", "2026-03-15 12:00:00"};
}

void TestFinancing::views()
{
    QFETCH(QString, now);
    QFETCH(int, view);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, shown);
    // Inserted newest first, so the order comes from the statement.
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        VERIFY_EXEC(
            db(),
            QStringLiteral("INSERT INTO Financing (FinancingID, IncomeAndExpensesDate, "
                           "IncomeAndExpensesTypeID, IncomeMoney, ExpensesMoney, Balance, Remark) "
                           "VALUES (?, ?, ?, 1, 0, 1, ' ')"),
            {int(i) + 1, rows.at(i), m_income});
    // The statement comes with its bound values, which are bound by position in the order given.
    const BoundQuery statement = Financing::ViewStatement(Financing::View(view), at(now));
    QSqlQuery query(db());
    QVERIFY(query.prepare(statement.sql));
    for (const QVariant &value : statement.boundValues)
        query.addBindValue(value);
    QVERIFY(query.exec());
    QStringList found;
    while (query.next())
        found.append(query.value(QStringLiteral("IncomeAndExpensesDate")).toString());
    QCOMPARE(found, shown);
}

// ComputeTotals counts and sums rows per side, and takes the balance from the latest-dated row.
// MoneyText prints an absent sum or balance as empty text.
void TestFinancing::totals()
{
    Financing::Totals totals;
    const auto render = [&totals] {
        return QStringList{
            QString::number(totals.incomeCount), Financing::MoneyText(totals.incomeSum),
            QString::number(totals.expensesCount), Financing::MoneyText(totals.expensesSum),
            Financing::MoneyText(totals.balance)};
    };
    // An empty set: no counts, no sums, no balance.
    QVERIFY(Financing::ComputeTotals(
        db(), Financing::ViewStatement(Financing::View::ThisYear, Clock::now()), &totals));
    QCOMPARE(render(), QStringList({"0", "", "0", "", ""}));

    QVERIFY(
        Financing::Save(db(), {at("2026-03-10 10:00:00"), m_income, money("100.5"), {}, " "}, {}));
    QVERIFY(
        Financing::Save(db(), {at("2026-03-12 10:00:00"), m_expense, {}, money("20.25"), " "}, {}));
    // Entered last but dated first: the balance is still that of the latest row.
    QVERIFY(Financing::Save(db(), {at("2026-03-09 10:00:00"), m_income, money("10"), {}, " "}, {}));
    QVERIFY(Financing::ComputeTotals(
        db(), Financing::ViewStatement(Financing::View::ThisMonth, Clock::now()), &totals));
    // Income 100.5 + 10 = 110.50 over two rows and expense 20.25 over one. By date the balances
    // run 10, 110.5, 90.25, so the latest is 90.25.
    QCOMPARE(render(), QStringList({"2", "110.50", "1", "20.25", "90.25"}));
    // A search: no order of its own, the same balance.
    QVERIFY(Financing::ComputeTotals(
        db(), Financing::SearchStatement(QDate(2026, 3, 1), QDate(2026, 3, 31), -1, {}), &totals));
    // The search statement has no date order of its own, yet the balance must still come from the
    // latest-dated row.
    QCOMPARE(render().last(), QStringLiteral("90.25"));
}

// Ten thousand rows of 0.10 are stored as doubles. The sum is compared in ten-thousandths, so a
// drift of even 0.0001 would fail, and summing 0.1 as doubles can drift.
void TestFinancing::tenThousandTenthsMakeExactlyOneThousand()
{
    // One transaction around all the inserts, so the 10000 rows are committed together.
    VERIFY_EXEC(db(), QStringLiteral("BEGIN"));
    QSqlQuery insert(db());
    QVERIFY(insert.prepare(QStringLiteral(
        "INSERT INTO Financing (FinancingID, IncomeAndExpensesDate, IncomeAndExpensesTypeID, "
        "IncomeMoney, ExpensesMoney, Balance, Remark) VALUES (?, ?, ?, ?, 0, 0, ' ')")));
    const QDateTime first = at(QStringLiteral("2026-01-01 00:00:00"));
    for (int i = 1; i <= 10000; ++i) {
        insert.addBindValue(i);
        // Each row is one second after the last, so every date-time is distinct and inside the
        // 2026 search range.
        insert.addBindValue(DateTimeText::render(first.addSecs(i)));
        insert.addBindValue(m_income);
        insert.addBindValue(money("0.10").toDouble());
        QVERIFY(insert.exec());
    }
    VERIFY_EXEC(db(), QStringLiteral("COMMIT"));
    Financing::Totals totals;
    QVERIFY(Financing::ComputeTotals(
        db(), Financing::SearchStatement(QDate(2026, 1, 1), QDate(2026, 12, 31), m_income, {}),
        &totals));
    QCOMPARE(totals.incomeCount, 10000);
    QCOMPARE(totals.incomeSum->tenThousandths(), money("1000").tenThousandths());
    QCOMPARE(Financing::MoneyText(totals.incomeSum), QStringLiteral("1000.00"));
}

// Adding an existing name succeeds and reports exists, and TypeSide returns a category's side. A
// category used by a Financing row cannot be deleted and gives CategoryInUseText, while an unused
// one can.
void TestFinancing::categories()
{
    bool exists = false;
    QVERIFY(Financing::AddType(db(), QStringLiteral("工资"), QStringLiteral("收入"), &exists));
    QVERIFY(exists);
    QString side;
    QVERIFY(Financing::TypeSide(db(), m_expense, &side));
    QCOMPARE(side, QStringLiteral("支出"));
    QVERIFY(Financing::Save(db(), {at("2026-03-10 10:00:00"), m_income, money("1"), {}, " "}, {}));
    const auto deleteType = [this](int typeID) {
        return DeleteCategoryRow(db(), QStringLiteral("IncomeAndExpensesType"),
                                 QStringLiteral("IncomeAndExpensesTypeID"), typeID);
    };
    const Result inUse = deleteType(m_income);
    QVERIFY(!inUse);
    QCOMPARE(inUse.error(), CategoryInUseText);
    QVERIFY(deleteType(m_expense));
}

void TestFinancing::entryChecks_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expense");
    QTest::addColumn<QString>("income");
    // field is a TCheckField stored as an int; zero marks a zero amount that is asked about
    // instead of refused.
    QTest::addColumn<bool>("incomeType"); // else the expense category
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("zero");

    const int date = int(TCheckField::Date);
    const int expense = int(TCheckField::Expenses);
    const int income = int(TCheckField::Income);
    const int type = int(TCheckField::Type);
    const int none = int(TCheckField::None);
    // One second after the fixed now, so the refusal is on the date field.
    QTest::newRow("a date after now") << "2026-03-15 12:00:01"
                                      << "5"
                                      << "" << false << "不能超前建立收支记录！" << date << false;
    QTest::newRow("no amount") << "2026-03-15 11:00:00"
                               << ""
                               << "" << false << "请填写收支金额！" << expense << false;
    // A point alone is text but not an amount, so it gets the "correct amount" refusal, not the
    // "fill in" one.
    QTest::newRow("a point alone as income")
        << "2026-03-15 11:00:00"
        << ""
        << "." << true << "请填写正确的收支金额！" << income << false;
    QTest::newRow("a point alone as expense")
        << "2026-03-15 11:00:00"
        << "."
        << "" << false << "请填写正确的收支金额！" << expense << false;
    QTest::newRow("income in an expense category")
        << "2026-03-15 11:00:00"
        << ""
        << "5" << false << "您选择的是支出类，请重新确定收支类别！" << type << false;
    QTest::newRow("expense in an income category")
        << "2026-03-15 11:00:00"
        << "5"
        << "" << true << "您选择的是收入类，请重新确定收支类别！" << type << false;
    // A zero expense is not refused; zeroAmount is set so the caller can ask for confirmation.
    QTest::newRow("a zero expense is asked about") << "2026-03-15 11:00:00"
                                                   << "0"
                                                   << "" << false << "" << none << true;
    // A date exactly at now is accepted, and an income of "0" beside a real expense causes no
    // category clash.
    QTest::newRow("an expense, the income 0") << "2026-03-15 12:00:00"
                                              << "12.5"
                                              << "0" << false << "" << none << false;
}

void TestFinancing::entryChecks()
{
    QFETCH(QString, date);
    QFETCH(QString, expense);
    QFETCH(QString, income);
    QFETCH(bool, incomeType);
    QFETCH(QString, refusal);
    QFETCH(int, field);
    QFETCH(bool, zero);
    const TCheckForm form{at(date), expense, income, incomeType ? m_income : m_expense, QString()};
    TCheckVerdict verdict;
    // The call succeeds whenever the check could run; acceptance or refusal is reported only
    // through verdict.
    QVERIFY(ValidateCheckForm(db(), form, Clock::now(), &verdict));
    QCOMPARE(verdict.refusal, refusal);
    QCOMPARE(int(verdict.field), field);
    QCOMPARE(verdict.zeroAmount, zero);
    // The built record is checked only for accepted rows, since a refusal leaves nothing to save.
    if (refusal.isEmpty()) {
        QCOMPARE(verdict.record.date, at(date));
        QCOMPARE(verdict.record.expenses, Money::fromText(expense).value());
        QCOMPARE(verdict.record.remark, QStringLiteral(" ")); // an empty remark
    }
    // No category is refused before anything is read.
    QVERIFY(ValidateCheckForm(db(), {at(date), QStringLiteral("1"), {}, -1, {}},
                              at(QStringLiteral("2030-01-01 00:00:00")), &verdict));
    QCOMPARE(verdict.refusal, QStringLiteral("请选择分类！"));
    QCOMPARE(verdict.field, TCheckField::Type);
}

// SaveCheckForm takes the date-time of the dialog's previous save and reports the one it used. A
// repeat of that date-time moves one second on, and an edit replaces its row.
void TestFinancing::entrySaves()
{
    const Financing::Record record{at(QStringLiteral("2026-03-15 09:00:00")), m_income,
                                   money("100"), Money(), QStringLiteral(" ")};
    QDateTime first;
    int id = -1;
    QVERIFY(SaveCheckForm(db(), record, {}, {}, &first, &id));
    QCOMPARE(first, record.date);
    // The same date-time again from the same dialog: one second on.
    QDateTime second;
    // Giving first as the previous save moves the copy to 09:00:01.
    QVERIFY(SaveCheckForm(db(), record, {}, first, &second, &id));
    QCOMPARE(second, record.date.addSecs(1));
    // An edit of the second row replaces it, at the same date-time.
    Financing::Record edited = record;
    edited.income = money("50");
    // The date again equals the previous save's, so it moves one second on, landing on the edited
    // row's own second; the balance becomes 100 + 50 = 150.
    QVERIFY(SaveCheckForm(db(), edited, id, first, &second, &id));
    QCOMPARE(journal(), QStringList({"2026-03-15 09:00:00 100", "2026-03-15 09:00:01 150"}));
}

void TestFinancing::entryFromRow()
{
    QVERIFY(Financing::Save(db(),
                            {at(QStringLiteral("2026-03-15 09:30:00")), m_expense, Money(),
                             money("12.5"), QStringLiteral("午饭")},
                            {}));
    TPersonalRows rows;
    // Row 0 is the only saved row; the form must show income "0" for an expense, and keep the
    // remark as stored.
    QVERIFY(rows.open(db(), Financing::ListStatement()));
    const TCheckForm form = CheckFormFromRow(rows, 0);
    QCOMPARE(form.date, at(QStringLiteral("2026-03-15 09:30:00")));
    QCOMPARE(form.expenses, QStringLiteral("12.5"));
    QCOMPARE(form.income, QStringLiteral("0"));
    QCOMPARE(form.typeID, m_expense);
    QCOMPARE(form.remark, QStringLiteral("午饭"));
    // Leading zeros and trailing decimal zeros are dropped; a point alone gives no amount.
    QCOMPARE(NormalAmountText(QStringLiteral("012.50")), std::optional(QStringLiteral("12.5")));
    QCOMPARE(NormalAmountText(QStringLiteral(".")), std::nullopt);
}

// When a non-zero amount field is left, it is normalised and the other field is set to "0". A zero
// becomes "0" and leaves the other field as it was. Empty text or a point alone changes neither
// field.
void TestFinancing::amountsOnLeaving_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("leftAfter");
    QTest::addColumn<QString>("otherAfter");
    QTest::newRow("an amount clears the other") << "012.50"
                                                << "3"
                                                << "12.5"
                                                << "0";
    QTest::newRow("an amount below one") << "0.3"
                                         << ""
                                         << "0.3"
                                         << "0";
    QTest::newRow("zero keeps the other") << "0"
                                          << "0.3"
                                          << "0"
                                          << "0.3";
    QTest::newRow("zero written long keeps the other") << "0.00"
                                                       << "7"
                                                       << "0"
                                                       << "7";
    QTest::newRow("empty changes nothing") << ""
                                           << "5"
                                           << ""
                                           << "5";
    QTest::newRow("a point alone changes nothing") << "."
                                                   << "5"
                                                   << "."
                                                   << "5";
}

void TestFinancing::amountsOnLeaving()
{
    QFETCH(QString, left);
    QFETCH(QString, other);
    QFETCH(QString, leftAfter);
    QFETCH(QString, otherAfter);
    QCOMPARE(AmountsOnLeaving(left, other), (TAmountTexts{leftAfter, otherAfter}));
}

// Runs the slots without creating a GUI application; the moc include supplies the code Q_OBJECT
// needs in a .cpp file.
QTEST_GUILESS_MAIN(TestFinancing)
#include "tst_financing.moc"
