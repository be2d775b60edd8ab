#pragma once

#include "data/BoundQuery.h"

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// The project list's queries, state actions and writes, apart from its window.

// The views of the project list (TfrmProject's view modes).
enum TProjectViewMode {
    pvmInProgress = -1,
    pvmLost = -2,
    pvmWon = -3,
    pvmByCustomer = 0,
    pvmAll = -4,
    pvmSearch = -10,
};

// The rows of the list: subject, customer, state, probability, expected amount and
// remark, then ID. Customer, state and probability are joined outer, so a project
// whose lookup row is missing is still listed (with an empty name there).
QString ProjectDisplaySQL();

// The ID query of a view; customerID is the selection combo's ID (NoneID for the
// projects of every customer). Empty sql for a mode without a query of its own
// (search, unknown modes).
BoundQuery ProjectViewQuery(int mode, int customerID);

// The commands that move a project through its states.
enum class TProjectStateAction { Start, Pause, Continue, Complete, Fail };

// The state an action gives the project.
int ProjectStateOf(TProjectStateAction action);
// Whether the action is offered to a project in this state: none once it is won,
// lost or in a state of the user's own.
bool ProjectStateActionAllowed(TProjectStateAction action, int process);

QString ProjectStatusText(int selected, int total);
QString ProjectDeleteQuestion(int count);

Result DeleteProjects(const QList<int> &ids);
// Each fails when the project is gone. Neither touches the result text or the
// time stamps.
Result SetProjectProcess(int id, int process);
Result SetProjectValid(int id, bool valid);

// Every column of the project as "Column=value" entries (see RecordList); empty
// when the project is gone.
Result LoadProjectFields(int id, QStringList *fields);

// The picker's filter: the IDs of the projects whose subject holds the text.
BoundQuery ProjectPickerQuery(const QString &text);
// The picker's rows, each with its ID.
QString ProjectPickerRowSQL();
