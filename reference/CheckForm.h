#pragma once

#include "reference/FinancingData.h"
#include "reference/PersonalList.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// What the journal's entry dialog holds apart from its widgets: the values of its
// controls, the checks before a save and the save itself. The dialog only moves
// values between these and its controls.

// The journal as a personal list: its table, key, category and the fields of its rows.
const PersonalListTable &CheckList();

// The values of the entry dialog's controls.
struct TCheckForm
{
    QDateTime date;
    QString expenses; // the amounts as typed; an empty one counts as 0
    QString income;
    int typeID = -1; // -1 when no category is chosen
    QString remark;
};

// The controls for a row of the journal's list (Financing::ListStatement).
TCheckForm CheckFormFromRow(const TPersonalRows &rows, int row);

// The control a refusal is about.
enum class TCheckField { None, Date, Expenses, Income, Type };

// The outcome of the checks before a save.
struct TCheckVerdict
{
    QString refusal; // why the entry cannot be saved; empty when it can
    TCheckField field = TCheckField::None;
    bool zeroAmount = false;  // the amount is 0: saved only when the user agrees
    Financing::Record record; // what is stored when nothing is refused
};
// The checks in the dialog's order: a date after now, no amount, no category, an
// amount that is no number, an amount on the wrong side of its category (read
// from the database). An empty remark is stored as one space.
Result ValidateCheckForm(const QSqlDatabase &db, const TCheckForm &form, const QDateTime &now,
                         TCheckVerdict *verdict);

// An amount's text as its field shows it when left: its number's normal text;
// none when the text is no amount (a point alone).
std::optional<QString> NormalAmountText(const QString &typed);

// The two amount fields after the user leaves one of them. An amount other than
// 0 becomes its normal text and the other field "0"; an amount of 0 is rewritten
// alone, so that it never clears what the other field holds; an empty field or
// text that is no amount changes nothing (the save names it).
struct TAmountTexts
{
    QString left;
    QString other;

    friend bool operator==(const TAmountTexts &, const TAmountTexts &) = default;
};
TAmountTexts AmountsOnLeaving(const QString &left, const QString &other);

// Stores the record as Financing::Save does, replacing the edited row. A record
// dated at firstSaved (the first row stored from the same dialog) moves one
// second on first, so that a second save from the dialog never lands on the
// second of the first.
Result SaveCheckForm(const QSqlDatabase &db, Financing::Record record, std::optional<int> editedID,
                     const QDateTime &firstSaved, QDateTime *storedAt, int *newID);
