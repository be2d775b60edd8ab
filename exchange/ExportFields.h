#pragma once

#include "data/SharedTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string_view>

// Which linked record a field's stored ID stands for; its name or subject is written.
enum class TExportLink { None, Customer, CorrMan, Project, Contract };

// One field a kind offers for export.
struct TExportField
{
    QString caption;    // in the field lists
    QString typeWord;   // 字符串, 枚举, 是/否, 日期, 时间, 货币 or 引用
    QString expression; // the value's SQL expression over the kind's tables
    QString header;     // the caption in the file's first line
    TExportLink link = TExportLink::None;
};

// The kind's fields in the order the field list shows them.
const QList<TExportField> &ExportFields(TRecordKind kind);

// The statement of the chosen records: one row for each ID of the JSON array bound
// to :IDs, in its order (a repeated ID repeats its row), holding the ID's place
// in the array (from 0), the record's key (NULL when no record has that ID) and
// then the chosen fields (indexes into ExportFields) in order, each under the
// alias of its position, so that two fields of one column name still give a
// value each. Lookups are left joins: a record whose lookup row is missing is
// exported all the same. Empty without fields.
QString ExportStatement(TRecordKind kind, const QList<int> &fields);
// The chosen fields of every record of the kind, by key: the bare select under
// the export's statement.
QString ExportSelect(TRecordKind kind, const QList<int> &fields);
// The file's first line: the chosen fields' headers joined by TAB.
QString ExportHeader(TRecordKind kind, const QList<int> &fields);
// One file line: every value in double quotes (an inner quote doubled), joined by TAB.
QString ExportLine(const QStringList &values);
// One UTF-8 value as ExportLine writes it, appended in GBK to a line of the file;
// false when a character of it is written as '?'.
bool AppendExportValue(QByteArray &line, std::string_view value);

// The wizard's caption and progress prompt for the kind.
QString ExportCaption(TRecordKind kind);
QString ExportPrompt(TRecordKind kind);

// The row of one record of the kind by :ID as the wizard's records page lists it:
// the ID, then the page's columns.
QString ExportSourceRowSQL(TRecordKind kind);
