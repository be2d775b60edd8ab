#pragma once

#include "data/SharedTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The record builders of the import: one line's fields become a record of the
// kind, its coded values lookup IDs, its customer or project a referenced record,
// saved through the save functions. A same-named stored record raises the prompt.

// Caption in, column out; empty for a caption the kind does not know.
QString GetCustomerImportField(const QString &caption);
QString GetCorrManImportField(const QString &caption);
QString GetContractImportField(const QString &caption);
QString GetProductImportField(const QString &caption);
// The kind's target captions in the order the wizard offers them.
QStringList ImportTargetCaptions(TImportKind kind);

// "1" for a text meaning yes ("true" in any case, "1", "是"), "0" otherwise, and
// "0" also for one that holds a denial ("不", "否", "false"): "不是" is no.
QString ImportYesNoValue(const QString &text);

// The modal results of the same-name prompt.
enum TImportExistingAnswer {
    iaCancel = 2,
    iaYes = 6,
    iaNo = 7,
    iaNoToAll = 9,
    iaYesToAll = 10,
};

enum class TImportExistingCase {
    Customer,
    CustomerOfCorrMan,
    CorrMan,
    Product,
    CustomerOfContract,
    ProjectOfContract,
    Contract,
};

struct TImportExistingTexts
{
    QString caption;
    QString sourceLabel; // the incoming record
    QString destLabel;   // the stored record
    QString prompt;      // the whole question
};
TImportExistingTexts ImportExistingTexts(TImportExistingCase which);

// Shows the prompt for one case and returns its modal result; anything but the
// four answers stops the import.
using ImportExistingAsker = std::function<int(const TImportExistingTexts &texts,
                                              const QString &sourceName, const QString &destName)>;

struct TImportAnswerPair
{
    bool yesToAll = false;
    bool noToAll = false;
};

// What the wizard keeps for the builders over one run.
struct TImportRun
{
    // The target caption of each source field, in field order (empty: not imported).
    QStringList targets;
    // The answers given once for all further cases.
    TImportAnswerPair mainAnswers;
    TImportAnswerPair customerAnswers;
    TImportAnswerPair projectAnswers;
    // Set when a builder returns false.
    QString failureReason;
    ImportExistingAsker ask;
    // The lookup and city IDs the run has found or made, by table, name and
    // province; a failing line takes its own back out. Cleared at a run's start.
    QHash<QString, int> lookupIDs;

    void clearAnswers();
};

// Build and save the record of one line. fields is the split line as a Name=Value
// list ("1=...", "2=...", in field order). True to go on (also when nothing was
// saved), false to stop the run with run.failureReason set. A line is written
// in one transaction (a savepoint inside the caller's): a failing line leaves
// nothing, not even its referenced records and lookup rows. Every prompt comes
// before the line writes anything.
bool ImportCustomerLine(TImportRun &run, const QStringList &fields);
bool ImportCorrManLine(TImportRun &run, const QStringList &fields);
bool ImportContractLine(TImportRun &run, const QStringList &fields);
bool ImportProductLine(TImportRun &run, const QStringList &fields);
bool ImportLine(TImportKind kind, TImportRun &run, const QStringList &fields);

// The reason a builder gives when the user stops the import in a prompt.
QString ImportCancelledReason();
