/*
 * Checks a project editor's values before saving and returns the first failing field with its
 * message, or nothing when the project can be saved.
 */
#include "records/ProjectForm.h"

#include "data/SharedTypes.h"

#include "platform/ColumnValues.h"

#include <QVariant>

std::optional<TProjectRefusal> ProjectFormRefusal(const TProjectForm &form)
{
    if (form.subject.trimmed().isEmpty())
        return TProjectRefusal{TProjectField::Subject,
                               QStringLiteral("项目主题不允许为空，请输入项目主题并重试......")};
    if (form.type == NoneID)
        return TProjectRefusal{TProjectField::Type,
                               QStringLiteral("必须为项目指定“类型”，请重试...")};
    if (form.customer == NoneID)
        return TProjectRefusal{TProjectField::Customer,
                               QStringLiteral("必须为项目指定“客户”，请重试...")};
    if (form.corrMan == NoneID)
        return TProjectRefusal{TProjectField::CorrMan,
                               QStringLiteral("必须为项目指定“联系人”，请重试...")};
    QVariant amount;
    // Only whether the trimmed amount converts matters here; the converted value is discarded.
    if (!ColumnValues::convert(form.premoney.trimmed(), ColumnValues::Kind::Currency, &amount))
        return TProjectRefusal{TProjectField::Premoney, QString()};
    return std::nullopt;
}
