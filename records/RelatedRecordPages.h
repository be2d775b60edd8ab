#pragma once

#include "records/RelatedRecordQueries.h"

#include <QHash>
#include <QTabWidget>

#include <functional>

class QToolButton;
class TListView;

// The commands of a page that open a window of another area: 新建 and 编辑 (for
// the relation page 关联 and 编辑) and the contract page's 新收款.
enum class TRelatedCommand { New, Edit, NewPayment };

// The tab pages below a record editor's fields that list what hangs on the record
// (activities, contacts, projects, contracts, relations, attachments), with each
// page's buttons and commands. The editor chooses its pages, fills them after
// each load and applies its invalid lock to them; windows opened from the pages
// report back through the editor's reload.
class TRelatedRecordPages : public QTabWidget
{
    Q_OBJECT
public:
    // What the pages need from their editor.
    struct Host
    {
        // Before a new record is made for the owner: saves a modified owner
        // (showing its own error) and gives its ID, or -1 to stop the command.
        std::function<int()> ownerForNew;
        // Shows the owner's stored data again: the on-saved notice of every
        // window the pages open.
        std::function<void()> reloadOwner;
    };

    explicit TRelatedRecordPages(QWidget *parent = nullptr);

    // Adds the pages, in this order, for records of this kind.
    void setUp(TRecordKind ownerKind, const QList<TRelatedPage> &pages, Host host);

    // Empties every list and, for a stored owner (ID above 0), fills them; the
    // lists belong to that owner (to none for a new record, -1) and every page's
    // buttons follow the emptied selections.
    void fill(int ownerID);
    // Sets every page's buttons from its list's selection.
    void resetButtons();
    // The invalid lock: lists and buttons disabled; unlocking gives the buttons
    // their selection-given state again.
    void setLocked(bool locked);
    // Pages the invalid lock leaves as they are.
    void keepUnlocked(const QList<TRelatedPage> &pages);

    TListView *list(TRelatedPage page) const;
    QToolButton *button(TRelatedPage page, const QString &objectName) const;

    // The windows of other areas that the commands open. Each area sets its own at
    // start-up; a command without one stays disabled. rowID is -1 for New, the
    // selected row's ID otherwise; onSaved is the owner's reload, kept while
    // context lives.
    using Opener = std::function<void(const TRelatedOwner &owner, int rowID, QObject *context,
                                      std::function<void()> onSaved)>;
    static void setOpener(TRelatedPage page, TRelatedCommand command, Opener opener);
    static bool hasOpener(TRelatedPage page, TRelatedCommand command);

private:
    struct Page
    {
        TRelatedPage kind;
        TListView *list = nullptr;
        QToolButton *newButton = nullptr;
        QToolButton *deleteButton = nullptr;
        QToolButton *editButton = nullptr;
        QToolButton *finishButton = nullptr;  // 活动计划 only
        QToolButton *paymentButton = nullptr; // 合同 only
    };

    void addPage(TRelatedPage kind);
    void setButtons(const Page &page);
    const Page *pageOf(TRelatedPage kind) const;
    int selectedID(const Page &page) const;
    void newRecord(const Page &page);
    void editRecord(const Page &page);
    void deleteRecords(const Page &page);
    void toggleFinished(const Page &page);
    void newPayment(const Page &page);
    void doubleClicked(const Page &page);
    void reloadOwner();

    TRecordKind m_ownerKind = TRecordKind::Customer;
    int m_ownerID = -1;
    Host m_host;
    QList<Page> m_pages;
    bool m_locked = false;
    QList<TRelatedPage> m_unlockedPages;
};
