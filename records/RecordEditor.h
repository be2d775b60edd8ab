#pragma once

#include "common/ComboItems.h"
#include "common/RecordWindow.h"

#include "platform/Result.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TListView;

// The shell of the record editors: the current ID (0 before the first load, -1 for
// a new record), the modified flag, the questions before loading and closing, the
// lookup combos with their "-- 新建 --" entry and previous and next through the open
// list window. Each editor saves and reloads its record for the main window's
// Save and Refresh; Print prints the editor's picture.
class TRecordEditor : public QWidget, public TRecordWindow
{
    Q_OBJECT
public:
    // Reads one stored record as a Name=Value list; empty when there is no such row.
    using RecordReader = Result (*)(int id, QStringList *record);

    explicit TRecordEditor(RecordReader read, QWidget *parent = nullptr);

    int currentID() const { return m_currentID; }
    bool isModified() const { return m_modified; }
    void setModified(bool modified = true) { m_modified = modified; }

    // The opener's notice after each successful save. Replaces the previous one (none
    // is left without a context or a notice); the context ends the connection when
    // it is destroyed, so no notice reaches a closed opener. clearOnSaved drops it.
    void setOnSaved(QObject *context, std::function<void()> onSaved);
    void clearOnSaved();

    bool printRecord(QPaintDevice *page) override;

signals:
    void saved(TRecordEditor *editor);

protected:
    // Selects the entry whose ID is id; none selected when it is not listed.
    static void selectID(QComboBox *combo, int id);

    // Steps to the row above (-1) or below (+1) the selected row of the list and
    // returns its record ID, or 0 when there is no such row or no list.
    static int stepInList(TListView *list, int delta);

    // Runs when the window becomes the active child again, except for the
    // activation that brings up a record just loaded by an opener (see
    // recordLoaded) and one that a load causes itself (see loadScope). By default
    // a stored record is reloaded (refreshRecord), so that changes made in other
    // windows appear; a new one is not, which would drop an opener's presets and
    // what has been typed.
    virtual void reloadOnActivation();
    // Each editor that keeps the rule above calls this at the end of every load.
    // A record loaded while the editor is not the current child is one an opener
    // is about to bring up: that activation reloads nothing. A record loaded into
    // the current editor (previous, next, a reload) reloads at the next return.
    void recordLoaded();
    // Held by every load from its first line to its end: an activation the load
    // causes itself (a refused save's field given the focus) starts no second
    // load inside it, on fields half filled.
    [[nodiscard]] QScopedValueRollback<bool> loadScope();
    // Gives the widget the focus. While another child window is in front (its
    // save reloads this editor), the focus would bring this one up and hide the
    // window the user works in: the widget takes the focus when the user comes back.
    void giveFocus(QWidget *widget);
    // Brings the editor to the front with the field focused: a refused save's
    // field, to be put right, also when a save of another window asked for it.
    void focusRefusedField(QWidget *field);

    enum class SaveOutcome {
        Saved,
        Refused, // by the editor's checks, which have said why (or refuse silently by design)
        Failed,  // the record could not be stored; nothing has been shown yet
    };

    // What previous and next and the close question need of each editor.
    virtual TListView *navigationList() const { return nullptr; }
    virtual void loadRecord(int id) = 0;
    // Checks and saves the record.
    virtual SaveOutcome saveRecordData() = 0;
    virtual QString recordName() const = 0;
    virtual QString closeQuestion(const QString &name) const = 0;
    virtual QString saveErrorText(const QString &name) const = 0;
    // The caption of a record not yet stored.
    virtual QString newCaption() const = 0;
    // Said when a load finds its record deleted elsewhere.
    virtual QString goneText() const = 0;
    // The stored record was deleted elsewhere and what the editor shows is now a new
    // record: what the editor keeps about the stored one goes, and fillPages runs.
    virtual void becameNew() {}
    // The tab pages list what hangs on the current record, nothing for a new one
    // (ID -1). Every load runs it, and so does turning into a new record: the gone
    // record's rows are none of the new one's.
    virtual void fillPages() {}

    // Reads the stored record for a load of *id; nothing to read for a new one (id < 0).
    // False when nothing is to be loaded: the error was shown when the record could
    // not be read, and the editor keeps the record it shows, so that nothing typed
    // over an unread one can be saved. A record deleted elsewhere is said so (goneText)
    // once: when it is the one shown (a reload), what the editor shows stays as a new,
    // unsaved record and false is returned; another one loads as a blank new record
    // (*id becomes -1).
    bool readForLoad(int *id, QStringList *record);
    // The start of every load of *id: the question about unsaved changes
    // (saveChangesBeforeLoad), the stored record read (readForLoad), then the ID
    // taken, the lookups filled again and the bound fields cleared. False when
    // nothing is to be loaded.
    bool beginLoad(int *id, QStringList *record, const QString &question, const QString &saveError);
    // Fills the lookup combos afresh, at the start of every load.
    virtual void fillLookups() {}

    // The fields that load from and save to one column each: a line edit's or a
    // memo's trimmed text (empty stored as NULL), a lookup combo's ID. An edit marks
    // the record modified. An amount's edit left empty shows emptyText. A lookup
    // whose stored ID has no entry (a row its table lacks, a list that could not be
    // read) shows none and saves that ID again until the user picks an entry
    // (lookupValue).
    void bindText(QLineEdit *edit, const char *column);
    void bindAmount(QLineEdit *edit, const char *column, const QString &emptyText);
    void bindMemo(QPlainTextEdit *memo, const char *column);
    void bindLookup(QComboBox *combo, const char *column);
    // Texts and memos empty, lookups on their first row (none when a list holds
    // only "-- 新建 --").
    void clearFields();
    // Shows a loaded record: every bound field takes its column's text.
    void fillFields(const QStringList &record);
    // The bound fields as "Column=value" entries, in the order they were bound.
    QStringList fieldEntries() const;
    static void addEntry(QStringList *entries, const char *column, const QString &value);
    // The ID a lookup combo saves: its entry's; without one, or on "-- 新建 --",
    // the stored ID it was loaded with (the empty row 1 when nothing was stored).
    int lookupValue(const QComboBox *combo) const;
    // For a lookup that is not bound: selects the stored ID's entry, or keeps the
    // ID for lookupValue when the combo has none.
    void selectStoredID(QComboBox *combo, int id);
    // After a load: the memos and the record unmodified.
    void markUnmodified();

    // The invalid lock: the direct children of the groups, except those kept
    // editable, are enabled or not as a whole.
    void setLockable(std::initializer_list<QWidget *> groups,
                     std::initializer_list<const QWidget *> kept);
    void enableLockable(bool enabled);

    // A related page's New command: a changed record is saved first; a refusal has
    // said why, a failed store shows saveError (its %1 the name; the editor's save
    // error when empty). The stored record's ID, or -1 to stop the command.
    int savedOwnerForNew(const QString &saveError = QString());

    // The previous and next buttons step through the navigation list.
    void setUpPrevNext(QAbstractButton *previous, QAbstractButton *next);
    void updatePrevNext();
    // Before another record is loaded: asks the question (its %1 the record's name)
    // while changes are unsaved and saves on Yes; false when that save did not
    // happen: a refusal has said why, a failed store shows the error (its %1 the name).
    bool saveChangesBeforeLoad(const QString &question, const QString &saveError);
    // The main window's Save: saves, shows the save error once when the store
    // failed (a refusal by the checks has shown its own message), and updates
    // previous and next.
    bool saveAndLocate();
    // After a successful save: the record's ID, the stored caption, unmodified,
    // and the opener told.
    void recordSaved(int id, const QString &caption);

    void showEvent(QShowEvent *event) override;
    // Asks about unsaved changes; a save that does not happen keeps the window open.
    void closeEvent(QCloseEvent *event) override;
    void notifySaved();

    int m_currentID = 0;
    bool m_modified = false;

private:
    void step(int delta);
    // A save that was not refused but not stored either. A stored record that
    // another user has deleted is said so and becomes a new record, so that the
    // next save inserts it instead of updating a row that is gone; any other
    // failure shows errorText, with the cause when the database names one (held
    // by another user or program).
    void showStoreFailure(const QString &errorText);
    bool storedRecordGone() const;
    // What the editor shows becomes a record not yet stored: the next save inserts it.
    void turnIntoNewRecord();

    struct BoundField
    {
        enum Kind { Text, Memo, Lookup } kind;
        QWidget *widget;
        QString column;
    };
    RecordReader m_read;
    QList<BoundField> m_fields;
    StoredLookupIDs m_storedIDs;
    QList<QWidget *> m_lockable;

    QAbstractButton *m_previous = nullptr;
    QAbstractButton *m_next = nullptr;
    QMetaObject::Connection m_onSaved;
    bool m_watching = false;
    bool m_openingActivation = false;
    bool m_loading = false;
    QPointer<QWidget> m_focusOnReturn;
};
