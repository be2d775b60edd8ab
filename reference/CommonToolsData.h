#pragma once

#include "reference/PersonalList.h"

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// The tool programs' list: table CommonTools, categories in CommonToolsType.
const PersonalListTable &CommonToolsList();

struct CommonToolEntry
{
    QString name;
    QString filePath;
    QString remark;
    int type = -1;
};

// A new tool, or the tool with the key; an empty remark is stored as one blank.
Result InsertCommonTool(const QSqlDatabase &db, const CommonToolEntry &entry, int *id = nullptr);
Result UpdateCommonTool(const QSqlDatabase &db, int id, const CommonToolEntry &entry);
