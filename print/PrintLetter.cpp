/*
 * Runs the envelope list dialog: a multi-select list of contacts, each row holding name, company,
 * department, postal code and address, with menu and toolbar commands to add, remove, preview and
 * print. AddPendingContacts turns contact IDs gathered in PendingIDs into rows, whether they come
 * from the opener or from the record picker. BuildJob turns the rows into a job that the preview
 * dialog or a separate status window consumes. updateCommands must run after any change to rows or
 * selection, because it is what keeps Delete, Print and Preview enabled to match.
 */
#include "print/PrintLetter.h"

#include "print/EnvelopePrinter.h"
#include "print/PrintLetterCommands.h"
#include "print/PrintLetterQueries.h"
#include "print/PrintLetterStatus.h"
#include "print/PrintPreview.h"

#include "common/CommonHelpers.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MenuTable.h"
#include "common/MessageBox.h"
#include "common/PrintLetterOpener.h"
#include "common/RecordPickers.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column indexes in the order that the constructor's setColumns gives the headers; BuildJob reads
// cells by these, so both must change together.
enum Column { NameColumn, CompanyColumn, DepartmentColumn, PostalCodeColumn, AddressColumn };

} // namespace

TfrmPrintLetter::TfrmPrintLetter(QWidget *parent)
    : QDialog(parent)
    , lvwPrintLetter(new TListView(this))
{
    setObjectName(QStringLiteral("frmPrintLetter"));
    setWindowTitle(QStringLiteral("打印信封"));
    // Its size where no window manager maximises it.
    resize(900, 600);
    lvwPrintLetter->setObjectName(QStringLiteral("lvwPrintLetter"));
    lvwPrintLetter->setColumns({QStringLiteral("姓名"), QStringLiteral("客户"),
                                QStringLiteral("部门"), QStringLiteral("邮编"),
                                QStringLiteral("地址")});
    // Several rows can be selected, so Delete can remove them in one go.
    lvwPrintLetter->setMultiSelect(true);

    // Each action is also added to the dialog itself, and its object name matches the string that
    // the toolbar rows below use to name it.
    auto command = [this](const QString &text, const char *name) {
        auto *action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        addAction(action);
        return action;
    };
    acnAdd = command(QStringLiteral("增加联系人"), "acnAdd");
    acnDelete = command(QStringLiteral("删除联系人"), "acnDelete");
    acnPrint = command(QStringLiteral("打印联系人"), "acnPrint");
    acnPreview = command(QStringLiteral("打印预览(&P)"), "acnPreview");
    acnPrintSetup = command(QStringLiteral("打印设置(&U)..."), "acnPrintSetup");
    acnLetterSetup = command(QStringLiteral("信封设置"), "acnLetterSetup");
    acnClose = command(QStringLiteral("关闭窗口"), "acnClose");
    acnHelp = command(QStringLiteral("联机帮助(&O)..."), "acnHelp");
    acnSupport = command(QStringLiteral("技术支持(&S)..."), "acnSupport");
    acnAbout = command(QStringLiteral("关于(&A)..."), "acnAbout");

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({acnPrint, acnPreview, acnPrintSetup, acnLetterSetup});
    file->addSeparator();
    file->addAction(acnClose);
    QMenu *operate = menuBar->addMenu(QStringLiteral("操作(&O)"));
    operate->addActions({acnAdd, acnDelete});
    QMenu *help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    help->addActions({acnHelp, acnSupport});
    help->addSeparator();
    help->addAction(acnAbout);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tlbPrintLetter"));
    AddMenuRows(tools,
                {ToolBarButton("tbnAdd", "增加", "acnAdd"),
                 ToolBarButton("tbnDelete", "删除", "acnDelete"), MenuSeparator(),
                 ToolBarButton("tbnPrint", "打印", "acnPrint"),
                 ToolBarButton("tbnPreview", "打印预览", "acnPreview"),
                 ToolBarButton("tbnPrintSetup", "打印设置", "acnPrintSetup"),
                 ToolBarButton("tbnLetterSetup", "信封设置", "acnLetterSetup"), MenuSeparator(),
                 ToolBarButton("tbnClose", "关闭", "acnClose")},
                this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(tools);
    // Stretch factor 1 gives the list all the spare height below the toolbar.
    layout->addWidget(lvwPrintLetter, 1);

    connect(acnAdd, &QAction::triggered, this, &TfrmPrintLetter::addContacts);
    connect(acnDelete, &QAction::triggered, this, &TfrmPrintLetter::deleteContacts);
    connect(acnPrint, &QAction::triggered, this, &TfrmPrintLetter::printContacts);
    connect(acnPreview, &QAction::triggered, this, &TfrmPrintLetter::previewContacts);
    connect(acnPrintSetup, &QAction::triggered, this, [this] { RunEnvelopePrintSetup(this); });
    connect(acnLetterSetup, &QAction::triggered, this, [] { OpenEnvelopeSettings(); });
    connect(acnClose, &QAction::triggered, this, &QDialog::close);
    connect(acnHelp, &QAction::triggered, this, [this] { ShowPrintLetterHelp(this); });
    connect(acnSupport, &QAction::triggered, this, [] { OpenPrintLetterSupport(); });
    connect(acnAbout, &QAction::triggered, this, [] { ShowPrintLetterAbout(); });
    connect(lvwPrintLetter, &TListView::itemSelectionChanged, this,
            &TfrmPrintLetter::updateCommands);
    // After ListColumnClick handles the clicked column, AlphaSort re-sorts the rows.
    connect(lvwPrintLetter, &TListView::columnClick, this, [this](int column) {
        ListColumnClick(lvwPrintLetter, column);
        lvwPrintLetter->AlphaSort();
    });
    // The list starts empty, so Delete, Print and Preview begin disabled.
    updateCommands();
}

// Every show rebuilds the list from scratch: rows left from an earlier showing are dropped, and
// only the IDs now pending are loaded.
void TfrmPrintLetter::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lvwPrintLetter->clear();
    AddPendingContacts();
}

void TfrmPrintLetter::AddPendingContacts()
{
    // A contact already listed moves to the end instead of standing twice.
    for (int row = lvwPrintLetter->itemCount() - 1; row >= 0; --row) {
        const std::optional<int> id = lvwPrintLetter->itemID(row);
        if (id && PendingIDs.contains(QString::number(*id)))
            lvwPrintLetter->deleteItem(row);
    }
    QStringList ids;
    // Keeps the last occurrence of each repeated ID: pending 3, 5, 3 gives ids 5, 3, so the rows
    // come out in that order.
    for (const QString &id : std::as_const(PendingIDs)) {
        ids.removeAll(id);
        ids << id;
    }
    // Fills rows from the contact row statement, reading its five columns as strings.
    const Result filled = FillListViewByIDs(lvwPrintLetter, ids, EnvelopeContactRowSQL(),
                                            TDataTypes(5, dtString), false);
    // Cleared before the outcome is checked, so a failed batch is reported once and not tried
    // again on the next show or pick.
    PendingIDs.clear();
    if (!filled)
        ShowErrorMessage(filled.error());
    updateCommands();
}

PrintLetterJob TfrmPrintLetter::BuildJob() const
{
    PrintLetterJob job;
    for (int row = 0; row < lvwPrintLetter->itemCount(); ++row) {
        TPrintLetterTaskItem item;
        // Each cell goes to the receiver field of the same meaning, and the job keeps the list's
        // current row order, sorted or not.
        item.Texts[plfReceiverPostalCode] = lvwPrintLetter->itemText(row, PostalCodeColumn);
        item.Texts[plfReceiverAddress] = lvwPrintLetter->itemText(row, AddressColumn);
        item.Texts[plfReceiverCompany] = lvwPrintLetter->itemText(row, CompanyColumn);
        item.Texts[plfReceiverDepartment] = lvwPrintLetter->itemText(row, DepartmentColumn);
        item.Texts[plfReceiverNameTitle] = lvwPrintLetter->itemText(row, NameColumn);
        job << item;
    }
    return job;
}

void TfrmPrintLetter::addContacts()
{
    // A cancelled pick returns with nothing queued and the list unchanged.
    const std::optional<QList<int>> picked = RecordPickers::pickMany(TPickerKind::CorrMan, this);
    if (!picked)
        return;
    for (const int id : *picked)
        PendingIDs << QString::number(id);
    AddPendingContacts();
}

void TfrmPrintLetter::deleteContacts()
{
    // Walks from the last row down, so deleting a row never shifts the index of a row still to be
    // checked.
    for (int row = lvwPrintLetter->itemCount() - 1; row >= 0; --row) {
        if (lvwPrintLetter->isItemSelected(row))
            lvwPrintLetter->deleteItem(row);
    }
    updateCommands();
}

void TfrmPrintLetter::printContacts()
{
    // An empty list starts no print; the status window is created with no parent, so it is not
    // tied to this dialog.
    if (lvwPrintLetter->itemCount() > 0)
        ShowPrintLetterStatus(BuildJob());
}

void TfrmPrintLetter::previewContacts()
{
    // The preview lives on the stack and blocks here until closed; it gets the job as the rows
    // stand now.
    TfrmPrintPreview preview(this);
    preview.SetJob(BuildJob());
    preview.setWindowModality(Qt::WindowModal);
    preview.exec();
}

void TfrmPrintLetter::updateCommands()
{
    const bool any = lvwPrintLetter->itemCount() > 0;
    // Delete needs a selected row; Print and Preview need at least one row.
    acnDelete->setEnabled(lvwPrintLetter->selectedCount() > 0);
    acnPrint->setEnabled(any);
    acnPreview->setEnabled(any);
}

void OpenPrintLetter(const QStringList &corrManIDs, QWidget *parent)
{
    // Without a parent, the window is owned by DialogOwner(); it lives on the stack, so it is
    // freed when exec returns.
    TfrmPrintLetter window(parent ? parent : DialogOwner());
    // Only queued here: showEvent loads the rows once exec shows the window.
    window.PendingIDs = corrManIDs;
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // Modal to its opener's window only: the status window of a print has no
    // parent and must still take its cancel while the list is open.
    window.setWindowModality(Qt::WindowModal);
    window.exec();
}

void RegisterPrintLetterCommands()
{
    // The main command opens an empty list and ignores the command's integer argument; the opener
    // passes on the caller's contact IDs and parent.
    MainCommands::setHandler(Commands::PrintLetter, [](int) { OpenPrintLetter(); });
    PrintLetterOpener::setOpener([](const QStringList &corrManIDs, QWidget *parent) {
        OpenPrintLetter(corrManIDs, parent);
    });
}
