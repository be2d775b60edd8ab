#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The template editor's records and the plain logic behind its window: names,
// file paths, the insert menus of Template.ini, template and text files, search.
namespace Vastrel {

// One template of the editor: the row of Vastrel with the type of its folder.
struct TVastrel
{
    int ID = -1;
    QString Name;
    int Type = 0; // TMessageChannel of its folder
    int ClassID = -1;
    QString Path;
    QString Remark;
    bool New = false; // made in this run and not yet given its file
    QDateTime CreatedTime;
    QDateTime UpdatedTime;
};

inline const QString ApplicationTitleText = QStringLiteral("模板管理器 1.27");

// "邮件模板：", "短消息模板：", "传真模板：", empty for another type.
QString CaptionTypeLabel(int type);
// "电子邮件模板", "短消息模板", "传真模板", "未知模板".
QString PropertyTypeLabel(int type);
// prefix + "邮件模板" and so on ("新建 ", "另存为 ").
QString TemplateNameFor(const QString &prefix, int type);
// "新建 邮件模板分类" and so on, then the moment's date serial as a decimal
// number without its point, cut to 11 characters.
QString NewFolderName(int type, const QDateTime &moment);
// The Template folder of the program folder with the moment as "yyyyMMddHHmmss"
// for file name, one second later while a file of that name exists.
QString NewTemplatePath(const QDateTime &moment);
// The next free path after a taken one of that form; the path itself when free.
QString FreeTemplatePath(const QString &path);

// The Name=Value lines of a section of a profile file; false when it cannot be read.
bool ReadCustomerSection(QStringList &list, const QString &file);
bool ReadCorrManSection(QStringList &list, const QString &file);
bool ReadDateTimeSection(QStringList &list, const QString &file);

enum class InsertKind { Customer, CorrMan, DateTime, CurrentDateTime };
// The text an insert menu item puts into the editor for the key of its line.
QString InsertedText(InsertKind kind, const QString &key, const QDateTime &now);

// The file of a template's stored path inside the Template folder.
Result TemplateFile(const QString &storedPath, QString *path);

// The first hit of what at or after from, or -1.
qsizetype FindInText(const QString &text, const QString &what, qsizetype from, bool matchCase,
                     bool wholeWord);

} // namespace Vastrel
