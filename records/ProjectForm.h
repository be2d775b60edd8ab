#pragma once

#include "records/FormRefusal.h"

#include <QString>

#include <optional>

// The checks before the project editor saves, apart from its widgets.

// The values the checks read: the selected items' IDs (NoneID for "-- 新建 --"
// and "-- 选择 --") and the texts as typed.
struct TProjectForm
{
    QString subject;
    int type = -1;
    int customer = -1;
    int corrMan = -1;
    QString premoney;
};

enum class TProjectField { Subject, Type, Customer, CorrMan, Premoney };
using TProjectRefusal = TFormRefusal<TProjectField>;

// The first refusal in the editor's order: the subject, type, customer and contact,
// each with its message, then an expected amount that is no currency value,
// refused without a word. None when the project can be saved.
std::optional<TProjectRefusal> ProjectFormRefusal(const TProjectForm &form);
