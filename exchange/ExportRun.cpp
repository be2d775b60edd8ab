#include "exchange/ExportRun.h"

#include "exchange/ExportFields.h"

#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "platform/ColumnValues.h"
#include "platform/GbkText.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Names read once per run: a thousand contacts of one customer ask for it once.
class LinkNames
{
public:
    QString name(TExportLink link, const QString &value)
    {
        static const QString none = QString::number(NoneID);
        if (value == none)
            return QStringLiteral("没有");
        const int id = value.trimmed().toInt();
        const qint64 key = (qint64(link) << 32) | quint32(id);
        const auto found = m_names.constFind(key);
        if (found != m_names.constEnd())
            return *found;
        QString name;
        switch (link) {
        case TExportLink::Customer:
            name = GetCustomerName(id);
            break;
        case TExportLink::CorrMan:
            name = GetCorrManName(id);
            break;
        case TExportLink::Project:
            name = GetProjectSubject(id);
            break;
        case TExportLink::Contract:
            name = GetContractSubject(id);
            break;
        case TExportLink::None:
            return value;
        }
        m_names.insert(key, name);
        return name;
    }

private:
    QHash<qint64, QString> m_names;
};

// The IDs as the JSON array the statement reads them from; a text that is no
// number stands for 0, as it always did.
QString idArray(const QStringList &ids)
{
    QString array;
    array.reserve(ids.size() * 8 + 2);
    array += QLatin1Char('[');
    for (const QString &id : ids) {
        if (array.size() > 1)
            array += QLatin1Char(',');
        array += QString::number(id.trimmed().toInt());
    }
    return array + QLatin1Char(']');
}

// The file's bytes go out in pieces, so that a large export never holds them all.
constexpr qsizetype FlushBytes = 1 << 20;

} // namespace

Result RunExport(const TExportJob &job, const ExportProgress &progress)
{
    if (job.ids.isEmpty())
        return Result::failure(QStringLiteral("没有选择任何导出数据"));
    const QString sql = ExportStatement(job.kind, job.fields);
    if (sql.isEmpty())
        return Result::failure(QStringLiteral("没有正确设置导出字段"));
    const QList<TExportField> &offered = ExportFields(job.kind);
    QList<TExportLink> links;
    for (const int index : job.fields)
        links.append(offered[index].link);

    // One statement over all the chosen IDs, in their order: a statement per record
    // spent most of the export binding, running and finishing it.
    if (!dmeDatabase || !dmeDatabase->EnsureOpen())
        return Result::failure(QStringLiteral("无法打开数据库"));
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.setForwardOnly(true);
    const auto readFailure = [&query] {
        return Result::failure(QStringLiteral("读取数据时出错：") + query.lastError().text());
    };
    if (!query.prepare(sql))
        return readFailure();
    query.bindValue(QStringLiteral(":IDs"), idArray(job.ids));

    QSaveFile file(job.fileName);
    const QString unwritable =
        QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(job.fileName));
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(unwritable);
    if (!query.exec())
        return readFailure();
    // The columns' declared types, read once: reading them per value cost more
    // than the rest of the export. Column 0 is the record's key.
    QList<QMetaType> declared;
    const QSqlRecord record = query.record();
    for (int i = 1; i < record.count(); ++i)
        declared.append(record.field(i).metaType());
    QString text = ExportHeader(job.kind, job.fields) + QStringLiteral("\r\n");
    LinkNames names;
    QStringList values;
    for (int k = 1; k <= job.ids.size(); ++k) {
        if (progress)
            progress(k);
        if (!query.next())
            return readFailure();
        // An ID without a record gives an empty line.
        if (!query.isNull(0)) {
            values.clear();
            for (int i = 0; i < links.size(); ++i) {
                QString value = ColumnValues::text(query.value(i + 1), declared.value(i)).trimmed();
                if (value.isEmpty())
                    value = QStringLiteral(" ");
                values.append(links[i] == TExportLink::None ? value : names.name(links[i], value));
            }
            text += ExportLine(values);
        }
        text += QStringLiteral("\r\n");
        if (text.size() >= FlushBytes) {
            file.write(GbkText::encode(text));
            text.clear();
        }
    }
    file.write(GbkText::encode(text));
    if (!file.commit())
        return Result::failure(unwritable);
    return Result::success();
}
