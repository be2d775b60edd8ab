#pragma once

#include "records/ProjectParticipantQueries.h"

#include "platform/Result.h"

#include <QList>
#include <QObject>

#include <functional>

class QTabWidget;
class QToolButton;
class TListView;

// The participant tabs of the project editor: influential customers and
// contacts, rivals and products. They write their link tables at once, apart
// from the editor's Save; the project must have been saved first.
class TProjectParticipants : public QObject
{
    Q_OBJECT
public:
    // What the tabs need from their editor.
    struct Host
    {
        // Saves a modified project (showing its own error) and gives its ID, or
        // -1 when nothing may be linked yet.
        std::function<int()> ownerForNew;
        // Shows the project's stored data again.
        std::function<void()> reloadOwner;
        // The subject as typed, for the influence prompts.
        std::function<QString()> subject;
    };

    // Puts the four tabs into the editor's tab widget, customers and contacts at
    // its first two places, rivals and products after the two activity tabs.
    TProjectParticipants(QTabWidget *tabs, Host host);

    // Empties the four lists and, for a stored project, fills them; the tabs
    // belong to that project (to none for a new one, -1) and their buttons follow
    // the emptied selections.
    void fill(int projectID);
    void FillImportantCustomers(int projectID);
    void FillImportantCorrMen(int projectID);
    void FillRivals(int projectID);
    void FillProducts(int projectID);

    // The invalid lock: lists and buttons disabled; unlocking gives the buttons
    // their selection-given state again.
    void setLocked(bool locked);

    void tbnAddImportantCustomerClick();
    void tbnDeleteImportantCustomerClick();
    void tbnEditImportanceClick();
    void lvwImportantCustomerDblClick();
    void tbnAddImportantCorrManClick();
    void tbnDeleteImportantCorrManClick();
    void tbnEditImportantCorrManClick();
    void lvwImportantCorrManDblClick();
    void tbnAddRivalClick();
    void tbnDeleteRivalClick();
    void tbnEditRivalClick();
    void tbnAddProductClick();
    void tbnDeleteProductClick();
    void tbnEditProductClick();

private:
    struct Tab
    {
        TParticipantTab kind;
        TListView *list = nullptr;
        QToolButton *addButton = nullptr;
        QToolButton *deleteButton = nullptr;
        QToolButton *editButton = nullptr;
    };

    void addTab(TParticipantTab kind, int index);
    Tab &tabOf(TParticipantTab kind);
    // Refills the tab's list; a read error comes back, the rows before it listed.
    Result fillTab(TParticipantTab kind, int projectID);
    static void showFillError(const Result &filled);
    void setButtons(const Tab &tab);
    int selectedID(const Tab &tab) const;
    void addParticipant(TParticipantTab kind);
    void deleteParticipants(TParticipantTab kind);
    void editRemark(TParticipantTab kind);

    QTabWidget *m_tabs;
    Host m_host;
    QList<Tab> m_tabList;
    int m_projectID = -1;
    bool m_locked = false;
};
