#pragma once

#include "common/RecordWindow.h"

#include "common/ActionEditorOpener.h"
#include "common/ListFormats.h"

#include "data/BoundQuery.h"
#include "data/SharedTypes.h"

#include "platform/Result.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QAction;
class QLabel;
class QMenu;
class QTabBar;
class QToolBar;
class TListView;

// The shell of the record list windows: the view mode (NoViewMode until a view is
// chosen), the selection combo of the views that need one, the view tabs, the
// status text and the actions that follow the number of selected rows, the info
// tip of a row and a new query each time the window becomes the active child.
// The main window's Refresh queries again; a list has nothing to save; Print prints
// the list's picture.
class TRecordListWindow : public QWidget, public TRecordWindow
{
    Q_OBJECT
public:
    explicit TRecordListWindow(TRelatedDataKind relatedDataKind, QWidget *parent = nullptr);

    int viewMode() const { return m_viewMode; }
    TListView *listView() const { return m_list; }

    virtual void ShowView(int mode);
    virtual void RefreshView() = 0;
    // Shows the view of the current tab.
    virtual void TabControl1Change() = 0;
    // Selects the view tab and shows its view, also when it is the current tab.
    void selectTab(int tab);

    bool saveRecord() override { return false; }
    void refreshRecord() override { RefreshView(); }
    bool printRecord(QPaintDevice *page) override;

    // The commands of every record list (see addRecordCommands).
    QAction *acnNew = nullptr;
    QAction *acnDelete = nullptr;
    QAction *acnEdit = nullptr;
    QAction *acnPrint = nullptr;

protected:
    // The selection combo's entries for a mode (without "所有"); false when the
    // mode shows no combo.
    virtual bool fillSelection(int mode, QComboBox *combo) = 0;
    // The text of the last entry of a mode's selection combo, which keeps NoneID;
    // empty when the combo has no such entry.
    virtual QString allEntryText(int) const { return QStringLiteral("所有"); }
    // Enables the actions for this many selected rows.
    virtual void updateActions(int selected) = 0;
    virtual QString statusText(int selected, int total) const = 0;

    // An action of the window, found by tests under its component name.
    QAction *newCommand(const QString &caption, const char *name);
    // What every list window wires alike: the toolbar (these commands, then the
    // selection combo), the pop-up menu on the list, a double click as edit while
    // edit is enabled, sorting by a clicked column, and the view of a chosen tab.
    void setUpCommands(const QList<QAction *> &toolButtons, QAction *edit);
    // Creates 新建, 删除, 编辑 and 打印, wired alike in every list: 新建 opens the
    // editor on a new record, 编辑 on the one selected record, 删除 runs onDelete,
    // 打印 shows the card of the selected record of this kind.
    void addRecordCommands(TRecordKind kind, std::function<void()> onDelete);
    // The usual 删除: asks the question for the number of selected rows, deletes
    // their records and takes the rows out; a failure is shown and the rows stay.
    void deleteSelected(QString (*question)(int count), Result (*remove)(const QList<int> &ids));
    // 导入(&I): the import wizard of the kind, which registers itself with the main
    // window's commands.
    QAction *newImportCommand(TImportKind kind,
                              const QString &caption = QStringLiteral("导入(&I)"));
    // 导出(&E): the export wizard on the selected records.
    QAction *newExportCommand(TRecordKind kind,
                              const QString &caption = QStringLiteral("导出(&E)"));
    // Stores the new state of a checkable action, already toggled, for the one
    // selected record. On success the cell of the column (-1 for none) shows onText
    // or offText; on failure the check goes back and errorText is shown.
    void storeToggle(QAction *action, const std::function<Result(int id, bool on)> &store,
                     const QString &errorText, int column = -1, const QString &onText = {},
                     const QString &offText = {});

    // Opens the editor on a record (-1 for a new one); a save refreshes the list.
    virtual void openEditor(int id) = 0;
    // What openEditor does through the opener of the list's own editor.
    using EditorOpen = void (*)(int id, QObject *context, std::function<void()> onSaved);
    void openEditorWith(EditorOpen open, int id)
    {
        open(id, this, [this] { RefreshView(); });
    }
    // 新建活动 for the one selected record, linked to it through the field; a save
    // refreshes the list.
    void newActionOnSelected(int TActionLinks::*link);

    // Shows the card of the one selected record, of this kind, in the print window.
    void printSelectedCard(TRecordKind kind);
    // Takes the selected rows, whose records are gone, out of the list.
    void removeRows(QList<int> rows);
    // Writes a cell of a row (column 0 the caption).
    void setCellText(int row, int column, const QString &text);
    // Deselects the row and selects it again, so that the actions follow a change.
    void reselectRow(int row);

    // The selected IDs, in list order.
    QList<int> selectedIDs() const;
    // The same as decimal texts.
    QStringList selectedIDTexts() const;
    int selectedID() const;
    // The ID of the selection combo's current entry (NoneID for "所有").
    int selectionID() const;
    // Writes the status text and updates the actions for the current selection.
    void selectionChanged();
    // Fills the list with the rows the filter selects, as the display statement
    // shows them, then the status text, actions and sort order.
    void fillList(const BoundQuery &filter, const QString &displaySQL, const TDataTypes &formats,
                  bool isActivityList = false);
    // Takes the outcome of a fill of the list: the error of a fill that stopped
    // early is shown, and the status text says the list is incomplete until a
    // fill reads every row again.
    void listFilled(const Result &filled);

    void showEvent(QShowEvent *event) override;

    int m_viewMode = NoViewMode;
    QToolBar *m_toolBar;
    QLabel *m_selectionLabel;
    QComboBox *m_selection;
    TListView *m_list;
    QTabBar *m_tabs;
    QMenu *m_popup;

private:
    void editSelected();

    bool m_fillingSelection = false;
    bool m_listIncomplete = false;
    bool m_watching = false;
};
