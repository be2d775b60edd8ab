#pragma once

#include "data/BoundQuery.h"
#include "platform/WindowRef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class ResourceConnection;
class ResourceQuery;
class TDBGrid;

// A column the grid shows: the data set's field and its title.
struct LookupColumn
{
    QString field;
    QString title;
};

// A search field of a lookup window: the name combo, and what is said when its
// text names nothing known.
struct LookupCriterion
{
    QComboBox *combo;
    QString unknownMessage;
};

// The base of the lookup windows over the side databases: an MDI child whose
// grid shows one shared data set of the side-database module. Searches run on
// that data set and report their count in the status bar; grid titles sort,
// short grids draw 24 ruled rows; name combos search by pinyin initials.
class TLookupWindow : public QWidget
{
    Q_OBJECT
public:
    TLookupWindow(ResourceQuery &dataSet, const QList<LookupColumn> &columns,
                  QWidget *parent = nullptr);

    TDBGrid *grid() const { return m_grid; }
    ResourceQuery &dataSet() const { return m_dataSet; }
    bool isListOpen() const;
    int recordCount() const;
    // A field of the grid's current record (the first when none is current).
    QVariant currentValue(const QString &field) const;

protected:
    // Fills the data set with the statement and tells how many rows were found:
    // the count in the status bar, or noneMessage. False on a database error
    // (shown) or when nothing was found.
    bool runSearch(const BoundQuery &statement, const QString &noneMessage);
    // Fills the data set without telling the count; false on a database error (shown).
    bool openList(const BoundQuery &statement);
    // The keys of the criteria's texts, in order, each text that names nothing known
    // told and given NoValue; none when every key is NoValue (noneMessage told).
    std::optional<QStringList> readCriteria(const QList<LookupCriterion> &criteria,
                                            const QString &noneMessage);
    // Fills the combo with the table's names and the keys kept with them.
    // A condition narrows the names.
    void loadCombo(QComboBox *combo, ResourceConnection &connection, const QString &table,
                   const QString &nameField, const QString &valueField,
                   const BoundQuery &condition = {});
    // The combo searches its items by the pinyin initials typed.
    void addPinyinSearch(QComboBox *combo);
    // Called after every fill of the data set and whenever the grid draws its cells.
    virtual void listChanged() {}

private:
    void showColumns();

    ResourceQuery &m_dataSet;
    QList<LookupColumn> m_columns;
    TDBGrid *m_grid;
};

// Shows the window as a maximised MDI child of the main window.
void ShowLookupWindow(QWidget *window);

// The lookup window behind its reference, made when missing, and shown.
template <typename Window> Window *OpenLookupWindow(TWindowRef<Window> &window)
{
    ShowLookupWindow(window.getOrCreate());
    return window;
}

// Registers the main window's commands of the lookup windows.
void RegisterLookupCommands();
