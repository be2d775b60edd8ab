/*
 * The journal's entry logic, kept apart from the widgets: the list's table description, reading a
 * list row into form values, the checks before a save, rewriting the amount fields on leaving, and
 * the save itself. ValidateCheckForm yields either a refusal naming a field or the record that
 * SaveCheckForm stores. Database errors come back as a failed Result.
 */
#include "reference/CheckForm.h"

#include "platform/DateTimeText.h"

const PersonalListTable &CheckList()
{
    // The table description is built once, on the first call, and shared by every caller.
    static const PersonalListTable list{
        QStringLiteral("Financing"),
        QStringLiteral("FinancingID"),
        QStringLiteral("IncomeAndExpensesTypeID"),
        {QStringLiteral("IncomeAndExpensesType"), QStringLiteral("IncomeAndExpensesType"),
         QStringLiteral("IncomeAndExpensesTypeID")},
        QStringLiteral("Up_IncomeAndExpensesType"),
        {QStringLiteral("IncomeAndExpensesDate"), QStringLiteral("IncomeMoney"),
         QStringLiteral("ExpensesMoney"), QStringLiteral("Balance"), QStringLiteral("Remark")},
        QStringLiteral("IncomeAndExpensesDate"),
    };
    return list;
}

TCheckForm CheckFormFromRow(const TPersonalRows &rows, int row)
{
    const auto value = [&rows, row](const char *field) {
        return rows.value(row, QString::fromLatin1(field));
    };
    TCheckForm form;
    form.date = DateTimeText::parse(value("IncomeAndExpensesDate").toString());
    form.expenses = Financing::MoneyOf(value("ExpensesMoney")).toString();
    form.income = Financing::MoneyOf(value("IncomeMoney")).toString();
    // A null category becomes -1, which ValidateCheckForm refuses.
    form.typeID =
        value("IncomeAndExpensesTypeID").isNull() ? -1 : value("IncomeAndExpensesTypeID").toInt();
    form.remark = value("Remark").toString();
    return form;
}

Result ValidateCheckForm(const QSqlDatabase &db, const TCheckForm &form, const QDateTime &now,
                         TCheckVerdict *verdict)
{
    *verdict = {};
    // A refusal is a successful Result with verdict->refusal set. A failed Result is reserved for
    // database errors, so callers must check both.
    const auto refuse = [verdict](const char *text, TCheckField field) {
        verdict->refusal = QString::fromUtf8(text);
        verdict->field = field;
        return Result::success();
    };
    if (form.date > now)
        return refuse("不能超前建立收支记录！", TCheckField::Date);
    if (form.expenses.isEmpty() && form.income.isEmpty())
        return refuse("请填写收支金额！", TCheckField::Expenses);
    if (form.typeID < 0)
        return refuse("请选择分类！", TCheckField::Type);

    // An empty amount counts as 0; a point alone is no amount.
    Money income;
    Money expenses;
    // Each entry binds a text to the Money it fills and the field to blame, so one loop parses
    // income first and then expenses.
    const struct
    {
        const QString &text;
        Money &amount;
        TCheckField field;
    } amounts[] = {{form.income, income, TCheckField::Income},
                   {form.expenses, expenses, TCheckField::Expenses}};
    for (const auto &amount : amounts) {
        if (amount.text.isEmpty())
            continue;
        const std::optional<Money> read = Money::fromText(amount.text);
        if (!read)
            return refuse("请填写正确的收支金额！", amount.field);
        amount.amount = *read;
    }

    QString side;
    if (const Result read = Financing::TypeSide(db, form.typeID, &side); !read)
        return read;
    // For example, an expense category with income "5" is refused, while income "0" passes, since
    // 0 is not greater than Money(). A side matching neither name passes both checks.
    if (side == QStringLiteral("支出") && income > Money())
        return refuse("您选择的是支出类，请重新确定收支类别！", TCheckField::Type);
    if (side == QStringLiteral("收入") && expenses > Money())
        return refuse("您选择的是收入类，请重新确定收支类别！", TCheckField::Type);

    verdict->zeroAmount = Financing::AmountOf(income, expenses) == Money();
    verdict->record = {form.date, form.typeID, income, expenses,
                       form.remark.isEmpty() ? QStringLiteral(" ") : form.remark};
    return Result::success();
}

std::optional<QString> NormalAmountText(const QString &typed)
{
    const std::optional<Money> amount = Money::fromText(typed);
    if (!amount)
        return std::nullopt;
    return amount->toString();
}

TAmountTexts AmountsOnLeaving(const QString &left, const QString &other)
{
    const std::optional<Money> amount = left.isEmpty() ? std::nullopt : Money::fromText(left);
    if (!amount)
        return {left, other};
    // For example, leaving "0" rewrites only the left text and keeps the other field as it was. A
    // nonzero amount sets the other field to "0".
    return {amount->toString(), amount->tenThousandths() == 0 ? other : QStringLiteral("0")};
}

Result SaveCheckForm(const QSqlDatabase &db, Financing::Record record, std::optional<int> editedID,
                     const QDateTime &firstSaved, QDateTime *storedAt, int *newID)
{
    // The check compares rendered texts, so moments that render alike count as equal. A row dated
    // exactly at the first stored moment moves one second on, and this is checked only once.
    if (firstSaved.isValid() &&
        DateTimeText::render(record.date) == DateTimeText::render(firstSaved))
        record.date = record.date.addSecs(1);
    return Financing::Save(db, record, editedID, storedAt, newID);
}
