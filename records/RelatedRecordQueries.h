#pragma once

#include "records/RelationQueries.h"

#include "data/BoundQuery.h"
#include "data/SharedTypes.h"

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the related-record pages of the record editors list, as statements.

// The pages, each listing one kind of record that hangs on the editor's record.
enum class TRelatedPage {
    ActionPlan,
    ActionHistory,
    CorrMan,
    Project,
    Contract,
    Relation,
    Attachment
};

// The record the pages hang on.
struct TRelatedOwner
{
    TRecordKind kind = TRecordKind::Customer;
    int id = -1;
};

// The IDs of the page's rows: a statement with the owner's ID bound. Empty for a
// page that does not hang on this kind of owner.
BoundQuery RelatedPageIDQuery(TRelatedPage page, const TRelatedOwner &owner);
// One row of the page by the parameter :ID, its columns in the page's order
// (activity pages add their state lines). A project's contracts show their type
// and amount in place of the payments.
QString RelatedPageRowSQL(TRelatedPage page, TRecordKind owner = TRecordKind::Customer);

// The relation kind of the owner's relation page (customers and contacts only).
std::optional<TRelationKind> RelationKindOf(TRecordKind owner);
// The rows of a page that lists more than one row per record (relations, both
// directions), in one statement whose ID column is the listed record's; empty for
// the pages filled by IDs.
BoundQuery RelatedPageRows(TRelatedPage page, const TRelatedOwner &owner);

// The word the delete question names the page's rows by ("活动", "联系人", ...).
QString RelatedPageWord(TRelatedPage page);
QString RelatedDeleteQuestion(TRelatedPage page, int count);
// Deletes exactly these rows of the page's table in one statement. Rows of other
// tables that refer to them stay.
bool DeleteRelatedRows(TRelatedPage page, const TRelatedOwner &owner, const QList<int> &ids);

// The attachment editor's columns of the attachment as "Column=value" entries
// (see RecordList); empty when the attachment is gone.
Result LoadAttachmentFields(int id, QStringList *fields);
