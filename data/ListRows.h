#pragma once

#include "platform/Result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The rows of the record lists, read below the windows. A list statement's
// record has the caption line first, then the shown sub-item lines, in activity
// lists the five hidden state lines Method_10, Finished_10, DoDate_10, DoTime_10,
// WarningSpace_10, and the line ID, always last (a statement's ID field moves
// there wherever it stands).

// What a fill hands its rows to: the list view's model in the windows. Each row
// is beginRow(), the value of every shown line in order (the caption first), then
// endRow() with the record ID and, in activity lists, the state image (-1 else).
class ListRowSink
{
public:
    virtual ~ListRowSink() = default;
    // Rows added between these two are announced once, at the end.
    virtual void beginRows() = 0;
    virtual void endRows() = 0;
    virtual void beginRow() = 0;
    // The value's text in UTF-8 as the data functions render it, untrimmed.
    virtual void addText(int line, QByteArrayView text) = 0;
    // Asked once per fill: whether a shown line takes a floating-point value as
    // the number itself (addNumber) instead of its text.
    virtual bool takesNumber(int /*line*/) const { return false; }
    virtual void addNumber(int /*line*/, double /*value*/) {}
    virtual void endRow(std::optional<int> id, int stateImage) = 0;
};

// Hands one row per result row of the statement (bound values in order) to the
// sink, inside one beginRows/endRows bracket. A database error, however late,
// stops the fill and comes back as the error text for the user; the rows handed
// over before it stay, and the list is then incomplete.
Result ReadListRows(const QString &sql, const QVariantList &boundValues, bool isActivityList,
                    ListRowSink &sink);

// One row per ID, in list order, from a statement with the parameter :ID. Link
// columns Customer, CorrMan, Project and Contract give the linked record's name,
// "没有" for NoneID and "" when the linked record is gone; a record that is gone
// gives its ID alone. A database error stops the fill, as above.
Result ReadListRowsByIDs(const QStringList &ids, const QString &sql, bool isActivityList,
                         ListRowSink &sink);

// Hands over the row of one Name=Value record laid out as above.
void SendListRecord(const QStringList &record, bool isActivityList, ListRowSink &sink);
