#pragma once

#include "comm/TemplateCommon.h"

#include <QDialog>
#include <QList>

class OutlookBar;
class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The template open/save dialog (frmTemplateOpen): a small browser over the
// template folders of each message channel, in which folders and templates are
// also made, renamed and deleted. Created by its opener for one use.
class TfrmTemplateOpen : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTemplateOpen(QWidget *parent = nullptr);

    // Open a template (false) or save a message as a template (true).
    bool SaveMode = false;
    // The allowed channels as a mask: 1 e-mail, 2 short message, 4 fax.
    void SetTemplateTypes(int mask);
    // The chosen template, or the one just made in save mode; its Path lies in
    // the Template folder. Valid after the dialog ended with OK.
    TVastrel Template;

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum ItemKind { FolderItem, TemplateItem };
    struct Location
    {
        int type = 0;
        int classID = -1; // -1 for a type entry
        bool operator==(const Location &) const = default;
    };

    void fillSearchRange();
    int entryOf(const Location &location) const;
    Location locationOf(int entry) const;
    Location current() const;
    void showLocation(int entry);
    void fillList(const Location &location);
    QTreeWidgetItem *addFolderItem(const TTemplateClass &folder);
    QTreeWidgetItem *addTemplateItem(const TVastrel &row);
    QTreeWidgetItem *selectedItem() const;
    TTemplateClass *findClass(int id);
    TVastrel *findRow(int id);
    bool allowed(int type) const { return m_types & (1 << type); }
    QString modeCaption() const;

    void selectionChanged();
    void nameEdited();
    void updateOpenButton();
    void openClicked();
    void itemDoubleClicked(QTreeWidgetItem *item);
    bool confirmReplace(const TVastrel &row);
    bool finishWith(const TVastrel &row);
    void back();
    void up();
    void newFolder();
    void itemRenamed(QTreeWidgetItem *item);
    void deleteClicked();
    void setViewStyle(int style);

    int m_types = 0;
    QList<TTemplateClass> m_classes;
    QList<TVastrel> m_rows;
    QList<Location> m_history;
    bool m_filling = false;
    bool m_hadSelection = false;

    OutlookBar *obrTemplate;
    QComboBox *cbxSearchRange;
    QToolButton *tbnBack;
    QToolButton *tbnUp;
    QToolButton *tbnNewFolder;
    QToolButton *tbnDelete;
    QToolButton *tbnView;
    QList<QAction *> m_viewActions;
    QTreeWidget *ListView1;
    QLineEdit *edtTemplateName;
    QComboBox *cbxTemplateTypes;
    QPushButton *btnOpen;
    QPushButton *btnCancel;
};
