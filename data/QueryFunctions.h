#pragma once

#include "platform/Result.h"
#include "platform/Statement.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The reading data functions. All run on the shared query of the main data module
// on the user-interface thread, and never raise: failure is false, -1 or "", with
// its reason in LastDataError(). A false is never dropped: the caller shows the
// reason where the user acted. Statement texts are the program's own; anything a
// user typed is bound.

[[nodiscard]] bool ExecuteSQL(const QString &sql, const QVariantList &boundValues = {});

[[nodiscard]] bool LoadRecordByID(QStringList &list, const QString &sql, int id);
// The first row the statement selects, as "Column=value" entries like
// LoadRecordByID's; empty when nothing matches. A failure gives the database's
// text after failed.
Result ReadRecordFields(const QString &sql, const QVariantList &boundValues, QStringList *fields,
                        const QString &failed);
// The same row's values alone, in column order, read through SQLite itself and
// kept prepared for the next record (a sender filling message after message).
[[nodiscard]] bool LoadRecordValues(QStringList &values, const QString &sql, int id);
// The statement, kept prepared by the connection, for a reader that steps many
// rows itself (the export); empty, with the error as the driver words it.
StatementLease ReadingStatement(const QString &sql, QString *error);
[[nodiscard]] bool LoadColumnValues(QStringList &list, const QString &sql,
                                    const QVariantList &boundValues = {});
[[nodiscard]] bool LoadActionIDs(QStringList &list, const QString &sql,
                                 const QVariantList &boundValues = {});
[[nodiscard]] bool LoadCorrManIDs(QStringList &list, const QString &sql,
                                  const QVariantList &boundValues = {});
[[nodiscard]] bool LoadProjectIDs(QStringList &list, const QString &sql,
                                  const QVariantList &boundValues = {});
[[nodiscard]] bool LoadContractIDs(QStringList &list, const QString &sql,
                                   const QVariantList &boundValues = {});
[[nodiscard]] bool LoadAttachmentIDs(QStringList &list, const QString &sql,
                                     const QVariantList &boundValues = {});
[[nodiscard]] bool LoadIDValues(QStringList &list, const QString &sql,
                                const QVariantList &boundValues = {});
[[nodiscard]] bool LoadColumnLists(const QList<QStringList *> &lists, const QString &sql,
                                   const QVariantList &boundValues = {});
// Moves the activities to the day; a row now due after now is armed again
// (CycFinished and Autoexecuted 0), one still due keeps both.
[[nodiscard]] bool UpdateActionDoDate(const QString &condition, const QDateTime &doDate);
// The largest ID the table has given, a deleted record's included; 0 when none.
int GetMaxID(const QString &table);
bool ContractProductExists(int contractID, int productID);

// Combo fillers: append each row's trimmed Name with its ID, in database order.
using ItemAppender = std::function<void(const QString &text, int id)>;
[[nodiscard]] bool FillAreaItems(const ItemAppender &add);
[[nodiscard]] bool FillCustomerTypeItems(const ItemAppender &add);
[[nodiscard]] bool FillTradeItems(const ItemAppender &add);
[[nodiscard]] bool FillCustomerRelationDefItems(const ItemAppender &add);
[[nodiscard]] bool FillActionImportanceItems(const ItemAppender &add);
[[nodiscard]] bool FillActionMethodItems(const ItemAppender &add);
[[nodiscard]] bool FillProvinceItems(const ItemAppender &add);
[[nodiscard]] bool FillCityItems(const ItemAppender &add, int provinceID);
[[nodiscard]] bool FillTitleItems(const ItemAppender &add);
[[nodiscard]] bool FillDepartmentItems(const ItemAppender &add);
[[nodiscard]] bool FillRankItems(const ItemAppender &add);
[[nodiscard]] bool FillCorrManRelationDefItems(const ItemAppender &add);
[[nodiscard]] bool FillCustomerItems(const ItemAppender &add);
[[nodiscard]] bool FillContractTypeItems(const ItemAppender &add);
[[nodiscard]] bool FillPayMethodItems(const ItemAppender &add);
[[nodiscard]] bool FillProjectTypeItems(const ItemAppender &add);
[[nodiscard]] bool FillProjectProcessItems(const ItemAppender &add);
[[nodiscard]] bool FillProbabilityItems(const ItemAppender &add);
[[nodiscard]] bool FillAttachmentTypeItems(const ItemAppender &add);

// Getters through LoadRecordByID: "" for no row, " " for an empty value.
QString GetTemplateName(int id);
QString GetCorrManName(int id);
QString GetCustomerName(int id);
QString GetProjectSubject(int id);
QString GetContractSubject(int id);
// Direct getters: the trimmed text, "" / false / -1 for no row.
QString GetCustomerStatus(int id);
QString GetCorrManStatus(int id);
QString GetProjectStatus(int id);
QString GetProjectProcessName(int id);
QString GetAttachmentPath(int id);
QString GetTemplatePath(int id);
bool IsMainCorrMan(int id);
bool IsPersonalCorrMan(int id);
bool IsActionFinished(int id);
int GetProjectProcess(int id);
QString GetFaxSignature();
QString GetShortMessageSignature();

// The ID of the row with this name, inserted with the next ID when missing.
// The table must be one of the database's; -1 on error.
int GetOrCreateLookupID(const QString &table, const QString &name);
int GetOrCreateCityID(const QString &name, int provinceID);

// Why the last data function of this thread failed, for the user: in Chinese
// where the cause is one the user can act on, with the database's own words.
QString LastDataError();
