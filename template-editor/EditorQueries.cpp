/*
 * Reads the template editor's folders and templates from its database into caller-owned lists.
 * Both loaders go through run, which checks that the data module exists and is connected, binds a
 * query to its connection and executes the statement, turning either failure into a Result with a
 * message. Each loader then walks the rows, reading every column as text and converting it.
 */
#include "template-editor/EditorQueries.h"

#include "template-editor/EditorDatabase.h"

#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Vastrel {

namespace {

// Replaces the caller's query with one bound to the current connection, so the caller reads rows
// from the object it passed in; when a check fails the caller's query is left untouched.
Result run(QSqlQuery &query, const QString &sql)
{
    if (!dmeDatabase || !dmeDatabase->connected())
        return Result::failure(QStringLiteral("模板数据库没有打开。"));
    query = QSqlQuery(dmeDatabase->ADOConnection1());
    if (!query.exec(sql))
        return Result::failure(QStringLiteral("无法读取模板数据库：") + query.lastError().text());
    return Result::success();
}

} // namespace

Result LoadEditorFolders(QList<TTemplateClass> *folders)
{
    QSqlQuery query;
    if (const Result read = run(query, QStringLiteral("SELECT ID, Name, Type, CreatedTime, "
                                                      "UpdatedTime FROM ActionTClass "
                                                      "ORDER BY Type, Name"));
        !read)
        return read;
    while (query.next()) {
        const int type = ColumnValues::text(query, 2).toInt();
        // Rows whose type lies outside mcEmail to mcFax are skipped silently rather than reported
        // as an error.
        if (type < mcEmail || type > mcFax)
            continue;
        TTemplateClass folder;
        folder.ID = ColumnValues::text(query, 0).toInt();
        folder.Name = ColumnValues::text(query, 1);
        folder.Type = std::uint8_t(type);
        folder.CreatedTime = DateTimeText::parse(ColumnValues::text(query, 3));
        folder.UpdatedTime = DateTimeText::parse(ColumnValues::text(query, 4));
        // Appends to whatever the list already holds; it is never cleared here.
        folders->append(folder);
    }
    return Result::success();
}

Result LoadEditorTemplates(QList<TVastrel> *templates)
{
    QSqlQuery query;
    if (const Result read = run(query, QStringLiteral("SELECT ID, Name, ClassID, Path, Remark, "
                                                      "CreatedTime, UpdatedTime FROM Vastrel"));
        !read)
        return read;
    // The statement has no ORDER BY, so templates arrive in whatever order the database returns,
    // and each Type keeps its default of 0.
    while (query.next()) {
        TVastrel record;
        record.ID = ColumnValues::text(query, 0).toInt();
        record.Name = ColumnValues::text(query, 1);
        record.ClassID = ColumnValues::text(query, 2).toInt();
        record.Path = ColumnValues::text(query, 3);
        record.Remark = ColumnValues::text(query, 4);
        record.CreatedTime = DateTimeText::parse(ColumnValues::text(query, 5));
        record.UpdatedTime = DateTimeText::parse(ColumnValues::text(query, 6));
        templates->append(record);
    }
    return Result::success();
}

} // namespace Vastrel
