/*
 * A dialog that gathers recipients into one list view and hands e-mail, short message or fax jobs
 * for them to sender windows. Recipients come as pending contact and customer IDs, set by the
 * opener or a picker and turned into rows by AddPendingRecipients, or as lines imported from text
 * files. The current tab sets m_channel, and UpdateCommands enables only that channel's send
 * command, and only while the list has rows. Each send normalises the channel's column in every
 * row and writes it back. Rows that fail the channel's check are skipped, and the remaining jobs
 * go to the channel's sender window through handOver.
 */
#include "comm/CommunicationTools.h"

#include "comm/AddressRoutines.h"
#include "comm/CommunicationQueries.h"
#include "comm/FaxCover.h"
#include "comm/RasSendEmail.h"
#include "comm/RasSendFax.h"
#include "comm/RasSendShortMessage.h"
#include "comm/TemplateOpen.h"
#include "comm/TemplateStore.h"

#include "common/CommonHelpers.h"
#include "common/CommunicationOpener.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/OwnedWindows.h"
#include "common/RecordPickers.h"
#include "common/UnwritableText.h"
#include "data/QueryFunctions.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The column indices of ListView1. Column 0 is the item text, so a column c is kept in subItems[c
// - 1]. The hidden KindColumn holds '1' for a contact, '0' for a customer, or rcTextFile for an
// imported line.
enum RecipientColumn {
    NameColumn = 0,
    EmailColumn = 1,
    MobileColumn = 2,
    FaxColumn = 3,
    CustomerColumn = 4,
    KindColumn = 5
};

const QString ShortMessageHint = QStringLiteral(
    "每次发送最多60个汉字，如果多于60个汉字，则自动截断作为多个短信发送，并自动追加序号！");
const QString TextFileFilter = QStringLiteral("文本文件(*.txt) (*.txt);;所有文件(*.*) (*)");
const QString AnyFileFilter = QStringLiteral("所有文件(*.*) (*)");

// Returns the item texts in list order; addAttachment stores absolute paths with native separators
// there, and those become the jobs' attachment paths.
QStringList attachmentPaths(const QListWidget *list)
{
    QStringList paths;
    for (int i = 0; i < list->count(); ++i)
        paths.append(list->item(i)->text());
    return paths;
}

// Hands the jobs to the channel's sender window. A window that already shows a
// batch keeps it untouched: the new jobs get a window of their own, which then
// becomes the channel's window.
template <class Window, class Item>
void handOver(TWindowRef<Window> &reference, const QList<Item> &jobs, OwnedWindows *senders)
{
    // With no jobs, a sender window that is still hidden is deleted; a visible one keeps its
    // batch.
    if (jobs.isEmpty()) {
        if (reference && !reference->isVisible())
            delete reference;
        return;
    }
    // A hidden window is reused with its JobList replaced; a new window is made only when there is
    // none or the current one is showing a batch.
    if (!reference || reference->isVisible())
        reference = new Window;
    reference->JobList = jobs;
    senders->add(reference);
    reference->show();
}

} // namespace

// The tabs are added in the order e-mail, short message, fax, and SetChannelPage uses a channel
// value directly as the tab index, so this order must match the channel constants.
TfrmCommunicationTools::TfrmCommunicationTools(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCommunicationTools"));
    setWindowTitle(QStringLiteral("发送电子邮件、短消息、传真"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    ListView1 = new TListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setMultiSelect(true);
    ListView1->setColumns({QStringLiteral("姓名"), QStringLiteral("电子邮件"),
                           QStringLiteral("手机号码"), QStringLiteral("传真"),
                           QStringLiteral("客户"), QString()});
    ListView1->hideColumn(KindColumn);
    // A header click sorts the list by that column.
    connect(ListView1, &TListView::columnClick, this, [this](int column) {
        ListColumnClick(ListView1, column);
        ListView1->AlphaSort();
    });
    connect(ListView1, &TListView::itemSelectionChanged, this,
            &TfrmCommunicationTools::UpdateCommands);

    auto *upper = new QWidget(this);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(upper);
    bar->setObjectName(QStringLiteral("tbrRecipient"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    upperLayout->addWidget(bar);
    upperLayout->addWidget(ListView1, 1);

    acnAddCorrMan = command(QStringLiteral("增加联系人"), "acnAddCorrMan");
    acnAddCustomer = command(QStringLiteral("增加客户"), "acnAddCustomer");
    acnDeleteRecipient = command(QStringLiteral("删除对象"), "acnDeleteRecipient");
    acnImportEmail = command(QStringLiteral("电子邮件"), "acnImportEmail");
    acnImportMobile = command(QStringLiteral("手机号码"), "acnImportMobile");
    acnImportFax = command(QStringLiteral("传真号码"), "acnImportFax");
    acnClose = command(QStringLiteral("关闭窗口"), "acnClose");
    auto *importMenu = new QMenu(this);
    importMenu->setObjectName(QStringLiteral("pmuImport"));
    importMenu->addActions({acnImportEmail, acnImportMobile, acnImportFax});
    tbnImport = new QToolButton(bar);
    tbnImport->setObjectName(QStringLiteral("tbnImport"));
    tbnImport->setText(QStringLiteral("从文件导入"));
    tbnImport->setMenu(importMenu);
    // A click on the button itself imports e-mail addresses, and the arrow opens the menu for the
    // other columns.
    tbnImport->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addAction(acnAddCorrMan);
    bar->addAction(acnAddCustomer);
    bar->addAction(acnDeleteRecipient);
    bar->addWidget(tbnImport);
    bar->addAction(acnClose);

    // Picked IDs go into the pending list of their kind, and addRecords turns them into rows at
    // once.
    connect(acnAddCorrMan, &QAction::triggered, this,
            [this] { addRecords(int(TPickerKind::CorrMan), &PendingCorrManIDs); });
    connect(acnAddCustomer, &QAction::triggered, this,
            [this] { addRecords(int(TPickerKind::Customer), &PendingCustomerIDs); });
    connect(acnDeleteRecipient, &QAction::triggered, this,
            &TfrmCommunicationTools::deleteRecipients);
    connect(tbnImport, &QToolButton::clicked, this, [this] { importFile(EmailColumn); });
    connect(acnImportEmail, &QAction::triggered, this, [this] { importFile(EmailColumn); });
    connect(acnImportMobile, &QAction::triggered, this, [this] { importFile(MobileColumn); });
    connect(acnImportFax, &QAction::triggered, this, [this] { importFile(FaxColumn); });
    connect(acnClose, &QAction::triggered, this, &QDialog::close);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildEmailPage(), QStringLiteral("电子邮件"));
    PageControl1->addTab(buildShortMessagePage(), QStringLiteral("手机短消息"));
    PageControl1->addTab(buildFaxPage(), QStringLiteral("传真"));
    connect(PageControl1, &QTabWidget::currentChanged, this,
            &TfrmCommunicationTools::SetChannelPage);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(upper);
    splitter->addWidget(PageControl1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // A click on the maximised centre cannot bury a batch under way; the centre's
    // close lets go of its sender windows, and their batches go on.
    m_senders = new OwnedWindows(this);
    connect(this, &QDialog::finished, m_senders, &OwnedWindows::release);

    resize(800, 600);
    // Called last, because every action it enables now exists.
    UpdateCommands();
}

// Makes an action owned by the dialog and gives it an object name; callers add it to a bar
// themselves.
QAction *TfrmCommunicationTools::command(const QString &text, const char *name)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Builds an attachment list with add and remove buttons, whose object names come from the prefix:
// "Email" gives lvwEmailAttachment and btnAddEmailAttachment. The list is handed back through the
// out-parameter. The bar has no parent until a page layout takes it.
QWidget *TfrmCommunicationTools::attachmentBar(const QString &prefix, QListWidget **list)
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *attachments = new QListWidget(bar);
    attachments->setObjectName(QStringLiteral("lvw") + prefix + QStringLiteral("Attachment"));
    attachments->setViewMode(QListView::ListMode);
    attachments->setFlow(QListView::LeftToRight);
    attachments->setWrapping(true);
    attachments->setSelectionMode(QAbstractItemView::ExtendedSelection);
    attachments->setMaximumHeight(56);
    auto *add = new QPushButton(QStringLiteral("添加"), bar);
    add->setObjectName(QStringLiteral("btnAdd") + prefix + QStringLiteral("Attachment"));
    auto *remove = new QPushButton(QStringLiteral("删除"), bar);
    remove->setObjectName(QStringLiteral("btnDelete") + prefix + QStringLiteral("Attachment"));
    layout->addWidget(new QLabel(QStringLiteral("附件："), bar));
    layout->addWidget(attachments, 1);
    layout->addWidget(add);
    layout->addWidget(remove);
    connect(add, &QPushButton::clicked, this, [this, attachments] { addAttachment(attachments); });
    connect(remove, &QPushButton::clicked, this,
            [attachments] { qDeleteAll(attachments->selectedItems()); });
    *list = attachments;
    return bar;
}

namespace {

// The bar is made without a parent; the page layout it is added to reparents it.
QWidget *subjectBar(QLineEdit *edit)
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("主题："), bar));
    layout->addWidget(edit, 1);
    return bar;
}

QToolBar *commandBar(const QString &name)
{
    auto *bar = new QToolBar;
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

} // namespace

// The template actions pass this channel and its editor. The options action opens the system
// options at the same channel.
QWidget *TfrmCommunicationTools::buildEmailPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tshEmail"));
    edtEmailSubject = new QLineEdit(page);
    edtEmailSubject->setObjectName(QStringLiteral("edtEmailSubject"));
    retEmailContent = new QPlainTextEdit(page);
    retEmailContent->setObjectName(QStringLiteral("retEmailContent"));

    QToolBar *bar = commandBar(QStringLiteral("tbrEmail"));
    QAction *useTemplate = command(QStringLiteral("使用电子邮件模板"), "acnEmailTemplate");
    QAction *saveTemplate = command(QStringLiteral("另存为模板..."), "acnEmailSaveTemplate");
    QAction *options = command(QStringLiteral("设置电子邮件选项"), "acnEmailOption");
    acnSendEmail = command(QStringLiteral("立刻发送邮件"), "acnSendEmail");
    bar->addActions({useTemplate, saveTemplate, options, acnSendEmail});
    connect(useTemplate, &QAction::triggered, this,
            [this] { this->useTemplate(mcEmail, retEmailContent); });
    connect(saveTemplate, &QAction::triggered, this,
            [this] { saveAsTemplate(mcEmail, retEmailContent); });
    connect(options, &QAction::triggered, this,
            [] { MainCommands::run(Commands::SystemOption, mcEmail); });
    connect(acnSendEmail, &QAction::triggered, this, &TfrmCommunicationTools::sendEmail);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(subjectBar(edtEmailSubject));
    layout->addWidget(attachmentBar(QStringLiteral("Email"), &lvwEmailAttachment));
    layout->addWidget(retEmailContent, 1);
    return page;
}

QWidget *TfrmCommunicationTools::buildShortMessagePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tshShortMessage"));
    // The editor starts out holding the hint text.
    memShortMessage = new QPlainTextEdit(ShortMessageHint, page);
    memShortMessage->setObjectName(QStringLiteral("memShortMessage"));

    QToolBar *bar = commandBar(QStringLiteral("tbrShortMessage"));
    QAction *useTemplate = command(QStringLiteral("使用短消息模板"), "acnShortMessageTemplate");
    QAction *saveTemplate = command(QStringLiteral("另存为模板..."), "acnShortMessageSaveTemplate");
    QAction *options = command(QStringLiteral("设置短消息选项"), "acnShortMessageOption");
    acnShortMessageSignature =
        command(QStringLiteral("使用短消息署名"), "acnShortMessageSignature");
    // Both signature switches start checked, and their state is read only at send time.
    acnShortMessageSignature->setCheckable(true);
    acnShortMessageSignature->setChecked(true);
    acnSendShortMessage = command(QStringLiteral("立即发送短消息"), "acnSendShortMessage");
    bar->addActions(
        {useTemplate, saveTemplate, options, acnShortMessageSignature, acnSendShortMessage});
    connect(useTemplate, &QAction::triggered, this,
            [this] { this->useTemplate(mcShortMessage, memShortMessage); });
    connect(saveTemplate, &QAction::triggered, this,
            [this] { saveAsTemplate(mcShortMessage, memShortMessage); });
    connect(options, &QAction::triggered, this,
            [] { MainCommands::run(Commands::SystemOption, mcShortMessage); });
    connect(acnSendShortMessage, &QAction::triggered, this,
            &TfrmCommunicationTools::sendShortMessage);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    auto *content = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("内容："), page);
    content->addWidget(label, 0, Qt::AlignTop);
    content->addWidget(memShortMessage, 1);
    layout->addLayout(content, 1);
    return page;
}

QWidget *TfrmCommunicationTools::buildFaxPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tshFax"));
    edtFaxSubject = new QLineEdit(page);
    edtFaxSubject->setObjectName(QStringLiteral("edtFaxSubject"));
    // The fax cover editor starts out with DefaultFaxCoverText.
    retFaxCover = new QPlainTextEdit(DefaultFaxCoverText(), page);
    retFaxCover->setObjectName(QStringLiteral("retFaxCover"));

    QToolBar *bar = commandBar(QStringLiteral("tbrFax"));
    QAction *useTemplate = command(QStringLiteral("使用传真模板"), "acnFaxTemplate");
    QAction *saveTemplate = command(QStringLiteral("另存为模板..."), "acnFaxSaveTemplate");
    QAction *options = command(QStringLiteral("设置传真选项"), "acnFaxOption");
    acnFaxSignature = command(QStringLiteral("使用传真署名"), "acnFaxSignature");
    acnFaxSignature->setCheckable(true);
    acnFaxSignature->setChecked(true);
    acnSendFax = command(QStringLiteral("立即发送传真"), "acnSendFax");
    bar->addActions({useTemplate, saveTemplate, options, acnFaxSignature, acnSendFax});
    connect(useTemplate, &QAction::triggered, this,
            [this] { this->useTemplate(mcFax, retFaxCover); });
    connect(saveTemplate, &QAction::triggered, this,
            [this] { saveAsTemplate(mcFax, retFaxCover); });
    connect(options, &QAction::triggered, this,
            [] { MainCommands::run(Commands::SystemOption, mcFax); });
    connect(acnSendFax, &QAction::triggered, this, &TfrmCommunicationTools::sendFax);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bar);
    layout->addWidget(subjectBar(edtFaxSubject));
    layout->addWidget(attachmentBar(QStringLiteral("Fax"), &lvwFaxAttachment));
    layout->addWidget(retFaxCover, 1);
    return page;
}

// Shows that come from the system skip the rebuild. A show sent by the program clears the list,
// imported rows included, and rebuilds it from the pending IDs.
void TfrmCommunicationTools::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ListView1->clear();
    AddPendingRecipients();
    UpdateCommands();
}

void TfrmCommunicationTools::SetChannelPage(int channel)
{
    // A value outside e-mail to fax changes neither m_channel nor the tab, but the commands are
    // still updated. Setting the tab emits currentChanged, which calls this again; the index check
    // then stops it from going round a second time.
    if (channel >= mcEmail && channel <= mcFax) {
        m_channel = channel;
        if (PageControl1->currentIndex() != channel)
            PageControl1->setCurrentIndex(channel);
    }
    UpdateCommands();
}

void TfrmCommunicationTools::AddPendingRecipients()
{
    // All six columns are filled as strings.
    const TDataTypes formats(6, dtString);
    const auto addRows = [&](QStringList *pending, const QString &kind, const QString &sql) {
        if (pending->isEmpty())
            return;
        // Rows of the same kind whose IDs are pending are removed first, so a re-picked record
        // shows once. The walk runs backwards, so a deletion never shifts a row still to be
        // checked.
        for (int row = ListView1->itemCount() - 1; row >= 0; --row) {
            const std::optional<int> id = ListView1->itemID(row);
            if (ListView1->itemText(row, KindColumn) == kind && id &&
                pending->contains(QString::number(*id)))
                ListView1->deleteItem(row);
        }
        // A failed fill only shows its error, and the pending IDs are still cleared afterwards.
        if (const Result filled = FillListViewByIDs(ListView1, *pending, sql, formats, false);
            !filled)
            ShowErrorMessage(filled.error());
        pending->clear();
    };
    addRows(&PendingCorrManIDs, QStringLiteral("1"), RecipientCorrManSQL());
    addRows(&PendingCustomerIDs, QStringLiteral("0"), RecipientCustomerSQL());
}

void TfrmCommunicationTools::UpdateCommands()
{
    // The add commands are enabled only while a multi-picker of their kind is registered.
    acnAddCorrMan->setEnabled(RecordPickers::hasMultiPicker(TPickerKind::CorrMan));
    acnAddCustomer->setEnabled(RecordPickers::hasMultiPicker(TPickerKind::Customer));
    acnClose->setEnabled(true);
    acnDeleteRecipient->setEnabled(ListView1->selectedCount() > 0);
    // Each send command needs at least one row and its own channel to be current.
    const bool rows = ListView1->itemCount() > 0;
    acnSendEmail->setEnabled(rows && m_channel == mcEmail);
    acnSendShortMessage->setEnabled(rows && m_channel == mcShortMessage);
    acnSendFax->setEnabled(rows && m_channel == mcFax);
}

void TfrmCommunicationTools::addRecords(int pickerKind, QStringList *pending)
{
    // An empty optional means the picker was cancelled, and nothing changes.
    const std::optional<QList<int>> picked = RecordPickers::pickMany(TPickerKind(pickerKind), this);
    if (!picked)
        return;
    for (const int id : *picked)
        pending->append(QString::number(id));
    AddPendingRecipients();
    UpdateCommands();
}

void TfrmCommunicationTools::deleteRecipients()
{
    const QList<int> rows = ListView1->selectedRows();
    // Rows are deleted starting from the end of the returned list, so when that list is ascending
    // the earlier indices stay valid.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        ListView1->deleteItem(*row);
    UpdateCommands();
}

QString TfrmCommunicationTools::chooseFile(const QString &filter)
{
    // When m_fileChooser is set it chooses the file in place of the dialog. An empty path means
    // nothing was chosen, and callers then return.
    if (m_fileChooser)
        return m_fileChooser(filter);
    return QFileDialog::getOpenFileName(this, {}, {}, filter, nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

void TfrmCommunicationTools::importFile(int column)
{
    const QString path = chooseFile(TextFileFilter);
    if (path.isEmpty())
        return;
    QStringList lines;
    if (const Result read = ReadAddressFile(path, &lines); !read) {
        ShowErrorMessage(read.error());
        return;
    }
    ListView1->beginUpdate();
    for (const QString &line : std::as_const(lines)) {
        TListItem item;
        // Five empty entries cover columns 1 to 5. Example: an e-mail import (column 1) writes
        // subItems[0], the kind goes into subItems[4], and the name text stays empty.
        item.subItems = QStringList(KindColumn, QString());
        item.subItems[column - 1] = line;
        item.subItems[KindColumn - 1] = QString::number(rcTextFile);
        // An ID of -1 marks a row with no record behind it; rowID reads it back as -1.
        item.id = -1;
        ListView1->addItem(item);
    }
    ListView1->endUpdate();
    UpdateCommands();
}

void TfrmCommunicationTools::addAttachment(QListWidget *list)
{
    const QString path = chooseFile(AnyFileFilter);
    if (path.isEmpty())
        return;
    // The list shows the absolute path with native separators, and that text is later sent as the
    // attachment path.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    list->addItem(new QListWidgetItem(QFileIconProvider().icon(QFileInfo(path)), shown));
}

void TfrmCommunicationTools::useTemplate(int channel, QPlainTextEdit *editor)
{
    TfrmTemplateOpen dialog(this);
    dialog.SaveMode = false;
    // The mask has one bit set, whose bit number is the channel value.
    dialog.SetTemplateTypes(1 << channel);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString text;
    // If the file cannot be read, an error is shown and the editor text is left as it was.
    if (!TemplateStore::readTextFile(dialog.Template.Path, &text)) {
        ShowErrorMessage(QStringLiteral("无法读取模板文件“%1”。")
                             .arg(QDir::toNativeSeparators(dialog.Template.Path)));
        return;
    }
    editor->setPlainText(text);
}

void TfrmCommunicationTools::saveAsTemplate(int channel, QPlainTextEdit *editor)
{
    // Asked before the dialog makes the new template, so that No leaves none behind.
    if (!ConfirmUnwritableText(editor->toPlainText(), QStringLiteral("模板文件"),
                               QStringLiteral("保存"), this))
        return;
    TfrmTemplateOpen dialog(this);
    dialog.SaveMode = true;
    dialog.SetTemplateTypes(1 << channel);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!TemplateStore::writeTextFile(dialog.Template.Path, editor->toPlainText()))
        ShowErrorMessage(QStringLiteral("无法写入模板文件“%1”。")
                             .arg(QDir::toNativeSeparators(dialog.Template.Path)));
}

namespace {

// The row's column after normalising, written back so the user sees what was used.
QString normalizeColumn(TListView *list, int row, int column, QString (*normalize)(const QString &))
{
    // Works on a copy of the row. subItems is padded with empty entries until column - 1 exists,
    // so a fax column (3) on a row with two entries gets one more. The normalised text is written
    // back whether or not it then passes the check.
    TListItem item = list->item(row);
    const QString text = normalize(item.text(column));
    while (item.subItems.size() < column)
        item.subItems.append(QString());
    item.subItems[column - 1] = text;
    list->setItem(row, item);
    return text;
}

// Returns -1 for a row without an ID, such as an imported line.
int rowID(const TListView *list, int row)
{
    return list->itemID(row).value_or(-1);
}

TRecipientKind rowKind(const TListView *list, int row)
{
    // Parses the kind column as a number; an empty text gives 0.
    return TRecipientKind(list->itemText(row, KindColumn).toInt());
}

} // namespace

void TfrmCommunicationTools::sendEmail()
{
    // The subject is trimmed and must not be empty; the body has no such check.
    const QString subject = edtEmailSubject->text().trimmed();
    if (subject.isEmpty()) {
        ShowInfo(QStringLiteral("邮件主题不允许为空"));
        return;
    }
    QList<TEmailItem> jobs;
    // Each row with a usable address gives one job; the others are skipped without a message. All
    // jobs share the same subject, body and attachments.
    for (int row = 0; row < ListView1->itemCount(); ++row) {
        const QString address =
            normalizeColumn(ListView1, row, EmailColumn, &NormalizeEmailAddress);
        if (!IsEmailAddress(address))
            continue;
        TEmailItem job;
        job.ID = rowID(ListView1, row);
        job.Kind = rowKind(ListView1, row);
        job.Address = address;
        job.Subject = subject;
        job.Body = retEmailContent->toPlainText();
        job.Attachments = attachmentPaths(lvwEmailAttachment);
        jobs.append(job);
    }
    // When no row had a usable address, handOver gets an empty list and nothing is sent, with no
    // message.
    handOver(frmRasSendEmail, jobs, m_senders);
}

void TfrmCommunicationTools::sendShortMessage()
{
    // The content is checked and sent trimmed.
    const QString content = memShortMessage->toPlainText().trimmed();
    if (content.isEmpty()) {
        ShowInfo(QStringLiteral("短消息内容不允许为空"));
        return;
    }
    // The signature is read once for the whole batch; it is empty when the switch is off.
    const QString signature =
        acnShortMessageSignature->isChecked() ? GetShortMessageSignature() : QString();
    QList<TShortMessageItem> jobs;
    for (int row = 0; row < ListView1->itemCount(); ++row) {
        const QString mobile =
            normalizeColumn(ListView1, row, MobileColumn, &NormalizeMobileNumber);
        if (!IsMobileNumber(mobile))
            continue;
        TShortMessageItem job;
        job.ID = rowID(ListView1, row);
        job.Kind = rowKind(ListView1, row);
        job.Mobile = mobile;
        job.Content = content;
        job.Signature = signature;
        jobs.append(job);
    }
    handOver(frmRasSendShortMessage, jobs, m_senders);
}

void TfrmCommunicationTools::sendFax()
{
    // The fax subject is neither required nor trimmed.
    const QString subject = edtFaxSubject->text();
    const QString signature = acnFaxSignature->isChecked() ? GetFaxSignature() : QString();
    QList<TFaxItem> jobs;
    for (int row = 0; row < ListView1->itemCount(); ++row) {
        const QString number = normalizeColumn(ListView1, row, FaxColumn, &NormalizeFaxNumber);
        if (!IsPhoneNumber(number))
            continue;
        // The confirmation comes only before the first job, so declining it returns before
        // anything is handed over.
        if (jobs.isEmpty() &&
            !ConfirmUnwritableText(FaxCoverFileText(subject, retFaxCover->toPlainText()),
                                   QStringLiteral("传真封面"), QStringLiteral("发送"), this))
            return;
        // A cover that cannot be written would send a stale one: nothing goes.
        if (const Result written = WriteFaxCover(subject, retFaxCover->toPlainText()); !written) {
            ShowErrorMessage(written.error());
            return;
        }
        TFaxItem job;
        job.ID = rowID(ListView1, row);
        job.Kind = rowKind(ListView1, row);
        job.CoverFile = FaxCoverFilePath();
        // Every job shares the one cover file at FaxCoverFilePath, which is rewritten for each row
        // that is sent.
        job.CoverText = FaxCoverFileText(subject, retFaxCover->toPlainText());
        // The header line is 14 spaces followed by the subject.
        job.HeaderLine = QString(14, QLatin1Char(' ')) + subject;
        // A customer row has its name in the customer column; a cover to it
        // would otherwise greet nobody.
        job.RecipientName =
            ListView1->itemText(row, job.Kind == rcCustomer ? CustomerColumn : NameColumn);
        job.SenderSignature = signature;
        job.FaxNumber = number;
        job.Attachments = attachmentPaths(lvwFaxAttachment);
        jobs.append(job);
    }
    handOver(frmRasSendFax, jobs, m_senders);
}

void OpenCommunicationTools(int channel, const QStringList &customerIDs,
                            const QStringList &corrManIDs, QWidget *parent)
{
    // When no parent is given, DialogOwner() is used.
    TfrmCommunicationTools window(parent ? parent : DialogOwner());
    window.PendingCustomerIDs = customerIDs;
    window.PendingCorrManIDs = corrManIDs;
    // Sets the tab and m_channel before the dialog shows; the pending IDs become rows in the first
    // showEvent.
    window.SetChannelPage(channel);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // Modal to its opener's window only: the sender windows it opens have no
    // parent and must still take their cancel and close while the centre is open.
    window.setWindowModality(Qt::WindowModal);
    // The centre lives on the stack, so it is destroyed when exec returns.
    window.exec();
}

void RegisterCommunicationCommands()
{
    // The main command opens the centre at a channel with no pending IDs. The opener passes
    // customer and contact IDs and its parent as well.
    MainCommands::setHandler(Commands::CommunicationTools,
                             [](int channel) { OpenCommunicationTools(channel); });
    CommunicationOpener::setOpener(
        [](const QStringList &customerIDs, const QStringList &corrManIDs, int channel,
           QWidget *parent) { OpenCommunicationTools(channel, customerIDs, corrManIDs, parent); });
}
