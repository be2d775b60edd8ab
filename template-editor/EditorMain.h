/*
 * Declares the editor's main window, which pairs a tree widget with a plain text editor and
 * exposes each menu and tool bar command as a public method that tests can call directly. Private
 * helpers build the menus, the tool bar and the layout and wrap handlers as MenuCommand values.
 * Search state lives in three guarded dialog pointers, and file choice goes through a replaceable
 * function object so that tests can supply paths in place of a dialog.
 */
#pragma once

#include "platform/WindowRef.h"
#include "template-editor/EditorTemplates.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

struct MenuCommand;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Vastrel {

class TFindReplaceDialog;

// The template editor: the tree of types, folders and templates on the left, the
// open template's text on the right.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    TVastrel OpenTemplate; // ID 0 while no template is open

    bool SaveTemplateText(const QString &path);
    int GetSelectedType(QTreeWidget *tree) const;
    int ListTypeClasses(int type, QStringList &list) const;
    void UpdateActions();

    // Test seam: the file an open (forSaving false) or save dialog would give.
    void setFileChooser(std::function<QString(bool forSaving)> chooser);

    // The commands, for the menus, the tool bar and tests.
    void OpenSelected();
    void NewTemplate();
    void NewClass();
    void SaveAs();
    void DeleteSelected();
    void RenameSelected();
    void ImportFromFile();
    void ExportToFile();
    void Refresh();
    void OpenTemplateProperties();
    void SelectedTemplateProperties();
    void ShowFind();
    void ShowReplace();
    void FindNext();
    void ReplaceAll();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Names the two panes that m_focusArea can record; it starts at None.
    enum class FocusArea { None, Tree, Editor };

    MenuCommand own(void (TfrmMain::*handler)());
    MenuCommand inEditor(void (QPlainTextEdit::*command)());
    // Looks the action up among the window's children by object name on each call, giving null
    // when no action has that name.
    QAction *action(const char *name) const { return findChild<QAction *>(QLatin1String(name)); }
    void createMenus();
    void createToolBar();
    void createLayout();
    void fillInsertMenus();
    void showHelp();
    void insertText(const QString &text);
    void rebuild();
    void updateCaptions();
    void setEditorOpen(bool open);
    bool askSaveChanges();
    bool writeTemplateText(const QString &path);
    void renamed(QTreeWidgetItem *item, const QString &name);
    void editProperties(const TVastrel &record, bool openTemplate);
    TVastrel newRecord(const QString &prefix, int type, int classID) const;
    QString chooseFile(bool forSaving);
    void showSearchDialog(TFindReplaceDialog *dialog);
    bool search(bool fromCaret);
    void replaceSelection();

    QTreeWidget *m_tree;
    QPlainTextEdit *m_editor;
    QLabel *m_caption;
    QWidget *m_managerPanel;
    QToolBar *m_toolBar;
    FocusArea m_focusArea = FocusArea::None;
    QList<QMenu *> m_insertMenus;
    QList<QToolButton *> m_insertButtons;
    // QPointer turns null once its dialog is destroyed, so these three can be tested before use
    // instead of dangling.
    QPointer<TFindReplaceDialog> m_findDialog;
    QPointer<TFindReplaceDialog> m_replaceDialog;
    QPointer<TFindReplaceDialog> m_lastSearch;
    std::function<QString(bool)> m_fileChooser;
};

// Declared inline so every translation unit that includes this header shares this one instance.
inline TWindowRef<TfrmMain> frmMain;

} // namespace Vastrel
