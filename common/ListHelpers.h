#pragma once

#include "common/ListFormats.h"
#include "common/ListView.h"

#include "platform/Result.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QWidget;

// The one sort state of every list view of the program: +1 ascending or -1
// descending, and the column (0 the caption). Column clicks change it; it is
// never reset after start-up, so a list opened later sorts the same way.
inline int ListSortDirection = 1;
inline int ListSortColumn = 0;

// The rows are read below the windows (data/ListRows.h, which lays out a row's
// record); these fills format them into the list, one format per shown column.

// Adds one row per result row of the statement (bound values in order), inside
// one update bracket. Does not clear the list. A database error, however late,
// stops the fill and comes back as the error text for the user; the rows added
// before it stay, and the list is then incomplete.
Result FillListViewFromSQL(const QString &sql, TListView *listView, const TDataTypes &formats,
                           bool isActivityList, const QVariantList &boundValues = {});

// The part after the first " where " (any letter case), or "".
QString GetWhereClause(const QString &sql);
// The base statement with the filter statement's conditions added.
QString MergeFilter(const QString &filter, const QString &baseSQL);
// Fills from the base statement restricted by the conditions of a filter
// statement (its column list and table are ignored). The bound values are the
// filter's; the base statement binds none.
Result FillListViewFiltered(const QString &filter, TListView *listView, const QString &baseSQL,
                            const TDataTypes &formats, bool isActivityList,
                            const QVariantList &boundValues = {});

// One row per ID, in list order, from a statement with the parameter :ID. Link
// columns Customer, CorrMan, Project and Contract show the linked record's name,
// "没有" for NoneID and "" when the linked record is gone; a record that is gone
// shows its ID alone. A database error stops the fill, as above.
Result FillListViewByIDs(TListView *listView, const QStringList &ids, const QString &sql,
                         const TDataTypes &formats, bool isActivityList);

// Appends the row of one record.
void AddListRow(TListView *listView, const QStringList &record, const TDataTypes &formats,
                bool isActivityList);

// Sorts again by the shared state when a column carries a sort mark.
void ResortList(TListView *listView);
// The shared column-click handler: flips the direction on every click, marks the
// clicked column. The caller then sorts (TListView::AlphaSort).
void ListColumnClick(TListView *listView, int column);
// The shared compare: code page 936 byte order with ASCII letters folded, of the
// sort column's texts, times the direction; equal when either lacks the column.
int ListCompare(const TListItem &item1, const TListItem &item2);
// Releases the item's ID.
void ListDeletion(TListItem &item);

// First index of exactly this text (letter case counts), or -1.
int FindTextIndex(const QString &text, const QStringList &strings);
// First combo entry whose kept value equals object, or -1.
int FindObjectIndex(const QVariant &object, const QComboBox *combo);
// First row with this record ID, or -1.
int FindItemIndexByID(int id, const TListView *listView);
// Appends the IDs of the checked rows, in list order; the number of checked rows.
int GetCheckedIDs(const TListView *listView, QStringList &ids);
// Size in bytes, -1 when the file cannot be opened.
qint64 FileSizeOf(const QString &fileName);
// Puts a copy of the source row (caption, sub items, icon) at the top of target,
// hands its ID over and deletes the source row. False, with nothing changed,
// when the row or a list is missing.
bool MoveItemToTop(TListView *target, TListView *source, int index);
// Selects the row of the record and enables the editor's previous and next
// buttons by its position; both disabled when the list or the record is missing.
void UpdatePrevNextButtons(TListView *listView, QWidget *nextButton, QWidget *prevButton, int id);
// The state icons of activity rows, indexed by TActionStateImage.
QList<QIcon> ActionStateImages();
