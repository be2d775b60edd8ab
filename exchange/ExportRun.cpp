#include "ExportRun.h"

#include "ExportFields.h"

#include "data/QueryFunctions.h"
#include "platform/GbkText.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>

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

    QSaveFile file(job.fileName);
    const QString unwritable =
        QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(job.fileName));
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(unwritable);
    QString text = ExportHeader(job.kind, job.fields) + QStringLiteral("\r\n");
    LinkNames names;
    QStringList record;
    QStringList values;
    int k = 0;
    for (const QString &id : job.ids) {
        ++k;
        if (progress)
            progress(k);
        values.clear();
        if (LoadRecordByID(record, sql, id.trimmed().toInt()) && record.size() == links.size()) {
            for (int i = 0; i < record.size(); ++i) {
                // Name=Value with the position's alias as the name.
                const QString value = record[i].mid(record[i].indexOf(QLatin1Char('=')) + 1);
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
