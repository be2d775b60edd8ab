/*
 * Keeps the keyword kinds of the options dialog and the table each is stored in, and guards and
 * runs their deletes and inserts. guard() uses the Usages table to decide whether another table
 * still names a keyword row. It also refuses the reserved empty keyword and the built-in presets.
 * CanDeleteKeyword only asks it, while DeleteKeyword and DeleteCities ask it inside the
 * SqlTransaction that then deletes. Before each delete IdHighWater::advance raises the table's
 * mark to the deleted ID, so that ID is not handed out again.
 */
#include "data/KeywordFunctions.h"

#include "data/DataAccess.h"
#include "data/IdHighWater.h"
#include "data/QueryFunctions.h"

#include "platform/SqlTransaction.h"

#include <QSqlQuery>

namespace {

struct Usage
{
    const char *table;
    const char *usedIn;
    const char *column;
};

// A keyword is in use when a row of usedIn names it in column.
const Usage Usages[] = {
    {"ActionImportance", "Action_1", "Importance"},
    {"ActionMethod", "Action_1", "Method"},
    {"CustomerRelationDef", "CustomerRelation", "Relation"},
    {"CustomerType", "Customer", "Type"},
    {"Area", "Customer", "Area"},
    {"Trade", "Customer", "Trade"},
    {"Province", "Customer", "Province"},
    {"CorrManRelationDef", "CorrManRelation", "Relation"},
    {"Title", "CorrMan", "Title"},
    {"Department", "CorrMan", "Department"},
    {"Rank", "CorrMan", "Rank"},
    {"ProjectType", "Project", "Type"},
    {"ProjectProcess", "Project", "Process"},
    {"Probability", "Project", "Probability"},
    {"ContractType", "Contract", "Type"},
    {"AttachmentType", "Attachment", "Type"},
    {"City", "Customer", "City"},
};

// Compared case-insensitively; the pointer is into the static Usages table. City is guarded here
// for DeleteCities though it has no keyword kind.
const Usage *usageOf(const QString &table)
{
    for (const Usage &usage : Usages) {
        if (table.compare(QLatin1String(usage.table), Qt::CaseInsensitive) == 0)
            return &usage;
    }
    return nullptr;
}

// The guard's answer: 1 allowed, 0 refused (message set), -1 error.
int guard(int id, const QString &name, const QString &tableName, QString *message)
{
    const Usage *usage = usageOf(tableName);
    const QString table = usage ? QString::fromLatin1(usage->table) : QString();
    // Checked before the table is looked up: 1 is the empty keyword new data defaults to, so an ID
    // of 1 or below gives a refusal even for an unknown table.
    if (id <= 1) {
        *message =
            QStringLiteral("关键词的空关键词不允许删除，否则在新建数据时没有默认分类关键词！");
        return 0;
    }
    // An unknown table is an error (-1), not a refusal; CanDeleteKeyword still answers false for
    // it.
    if (!usage) {
        *message = QStringLiteral("数据表“%1”不存在。").arg(tableName);
        return -1;
    }
    QStringList found;
    // LIMIT 1 stops at the first row that uses the keyword, so found holds at most one value.
    if (!LoadColumnValues(found,
                          QStringLiteral("SELECT 1 FROM %1 WHERE %2=? LIMIT 1")
                              .arg(QLatin1String(usage->usedIn), QLatin1String(usage->column)),
                          {id})) {
        *message = LastDataError();
        return -1;
    }
    if (!found.isEmpty()) {
        *message = QStringLiteral("要删除的关键词“%1”已经被使用，不允许删除。请首先删除使用这个"
                                  "关键词的数据，然后才可以删除它！")
                       .arg(name);
        return 0;
    }
    // The preset checks come after the usage check, so a preset in use gets the in-use message.
    // Every ProjectProcess row is kept, and Probability IDs 2 to 5.
    if (table == QLatin1String("ProjectProcess") ||
        (table == QLatin1String("Probability") && id < 6)) {
        *message =
            QStringLiteral("本软件预设的几个项目状态和可能性不能删除，否则不能发挥正常功能。");
        return 0;
    }
    // ActionMethod IDs 2 to 8 are the presets.
    if (table == QLatin1String("ActionMethod") && id <= 8) {
        *message = QStringLiteral("本软件预设的几种活动方式不能删除，否则不能发挥正常功能。");
        return 0;
    }
    return 1;
}

// Gives a JSON array text such as [3,7] for json_each, so any number of IDs binds as one value.
QString idList(const QList<int> &ids)
{
    QStringList texts;
    for (const int id : ids)
        texts.append(QString::number(id));
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

const QList<TKeywordKind> &KeywordKinds()
{
    // Kind codes run 0 to 15 in tree order; KeywordTable finds a table by them.
    static const QList<TKeywordKind> kinds{
        {"活动", "重要性", 0, "ActionImportance"},
        {"活动", "方式", 1, "ActionMethod"},
        {"客户", "关系", 2, "CustomerRelationDef"},
        {"客户", "类型", 3, "CustomerType"},
        {"客户", "区域", 4, "Area"},
        {"客户", "行业", 5, "Trade"},
        {"客户", "省份", 6, "Province"},
        {"联系人", "关系", 7, "CorrManRelationDef"},
        {"联系人", "称谓", 8, "Title"},
        {"联系人", "部门", 9, "Department"},
        {"联系人", "职务", 10, "Rank"},
        {"项目", "类型", 11, "ProjectType"},
        {"项目", "状态", 12, "ProjectProcess"},
        {"项目", "可能性", 13, "Probability"},
        {"合同", "类型", 14, "ContractType"},
        {"附件", "类型", 15, "AttachmentType"},
    };
    return kinds;
}

QString KeywordTable(int kind)
{
    for (const TKeywordKind &entry : KeywordKinds()) {
        if (entry.kind == kind)
            return QString::fromLatin1(entry.table);
    }
    return {};
}

bool CanDeleteKeyword(int id, const QString &name, const QString &tableName, QString *message)
{
    QString text;
    const bool allowed = guard(id, name, tableName, &text) == 1;
    // message may be null here; when the row may go it is cleared.
    if (message)
        *message = allowed ? QString() : text;
    return allowed;
}

TKeywordDeletion DeleteKeyword(int id, const QString &name, const QString &tableName,
                               QString *message)
{
    QString text;
    const QSqlDatabase db = DataAccess::database();
    // The transaction opens before the guard, so the usage check and the delete see the same data
    // and a keyword another connection puts into use in between is not deleted.
    SqlTransaction transaction(db);
    if (!transaction.isActive()) {
        *message = transaction.error();
        return TKeywordDeletion::Failed;
    }
    const int allowed = guard(id, name, tableName, &text);
    if (allowed != 1) {
        *message = text;
        return allowed == 0 ? TKeywordDeletion::Refused : TKeywordDeletion::Failed;
    }
    // usageOf cannot be null here, since guard returns 1 only after finding the usage; the
    // declared name from Usages goes into the SQL, not the caller's text.
    const QString table = QString::fromLatin1(usageOf(tableName)->table);
    // Raised before the delete: if the row held the largest ID, MAX(ID) would fall and the next
    // insert would take it again. With rows 1 to 5 and 5 deleted, the next ID would be 5 without
    // the mark.
    if (const Result marked = IdHighWater::advance(db, table, id); !marked) {
        *message = marked.error();
        return TKeywordDeletion::Failed;
    }
    if (!ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(table), {id})) {
        *message = LastDataError();
        return TKeywordDeletion::Failed;
    }
    if (!transaction.commit()) {
        *message = transaction.error();
        return TKeywordDeletion::Failed;
    }
    // Every path writes message, so unlike in CanDeleteKeyword it must not be null.
    message->clear();
    return TKeywordDeletion::Deleted;
}

Result InsertKeyword(const QString &tableName, const QString &name, const QString &remark, int *id)
{
    const QSqlDatabase db = DataAccess::database();
    // Only the checked name goes into the SQL; an empty answer means no such table.
    const QString table = DataAccess::checkedTable(db, tableName);
    if (table.isEmpty())
        return Result::failure(QStringLiteral("数据表“%1”不存在。").arg(tableName));
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    // Taken inside the open transaction, so no other connection can take the same ID before the
    // insert.
    const int newID = DataAccess::newID(table);
    if (newID < 0)
        return Result::failure(LastDataError());
    // A null name is stored as an empty text, a null remark as SQL NULL.
    if (!ExecuteSQL(QStringLiteral("INSERT INTO %1 (ID, Name, Remark) VALUES (?, ?, ?)").arg(table),
                    {newID, name.isNull() ? QStringLiteral("") : name,
                     remark.isNull() ? QVariant() : QVariant(remark)}))
        return Result::failure(LastDataError());
    // id is set only after the commit has succeeded.
    if (!transaction.commit())
        return Result::failure(transaction.error());
    *id = newID;
    return Result::success();
}

bool RenameCity(int id, const QString &name)
{
    // A single statement, run outside any transaction and without the guard.
    return ExecuteSQL(QStringLiteral("UPDATE City SET Name=? WHERE ID=?"), {name, id});
}

TCityDeletion DeleteCities(const QList<int> &ids, const QStringList &names)
{
    TCityDeletion result;
    const QSqlDatabase db = DataAccess::database();
    SqlTransaction transaction(db);
    if (!transaction.isActive()) {
        result.error = transaction.error();
        return result;
    }
    QList<int> allowed;
    for (int i = 0; i < ids.size(); ++i) {
        QString message;
        // names.value(i) gives an empty name when names is shorter than ids.
        const int answer = guard(ids.at(i), names.value(i), QStringLiteral("City"), &message);
        // A database error stops the whole run before anything is deleted; refusals are only
        // collected.
        if (answer < 0) {
            result.error = message;
            return result;
        }
        if (answer == 0)
            result.messages.append(message);
        else
            allowed.append(ids.at(i));
    }
    // Nothing allowed: the refusal messages come back with no error, and nothing is written.
    if (allowed.isEmpty())
        return result;
    const QString list = idList(allowed);
    // One mark at the largest allowed ID covers all of them, since the mark is the table's highest
    // given ID.
    if (const Result marked = IdHighWater::advance(
            db, QStringLiteral("City"), *std::max_element(allowed.begin(), allowed.end()));
        !marked) {
        result.error = marked.error();
        return result;
    }
    // The province links go first, then the cities, both from the one JSON list in the same
    // transaction.
    if (!ExecuteSQL(QStringLiteral("DELETE FROM ProvinceCity WHERE Child IN (SELECT value FROM "
                                   "json_each(?))"),
                    {list}) ||
        !ExecuteSQL(QStringLiteral("DELETE FROM City WHERE ID IN (SELECT value FROM json_each(?))"),
                    {list})) {
        result.error = LastDataError();
        return result;
    }
    if (!transaction.commit()) {
        result.error = transaction.error();
        return result;
    }
    // Filled only after the commit, so deleted stays empty whenever error is set.
    result.deleted = allowed;
    return result;
}
