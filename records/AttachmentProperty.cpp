/*
 * Runs the dialog that creates or edits one attachment row of a customer, contact, project or
 * contract. OpenAttachmentProperty sets the owner, then LoadAttachment fills the fields from the
 * row or resets them for a new one. OK checks the subject and file through CheckAttachmentFile,
 * which may start a copy of a newly chosen file into the attachment folder on a worker thread.
 * SaveAttachmentData then runs at once or, after a copy, from copyDone; m_chosenSource, m_modified
 * and m_copyThread carry the state between these steps.
 */
#include "records/AttachmentProperty.h"

#include "records/AttachmentFiles.h"
#include "records/RelatedRecordPages.h"
#include "records/RelatedRecordQueries.h"

#include "common/ComboItems.h"
#include "common/DialogButtons.h"
#include "common/DialogKeys.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {

const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// An empty word marks an owner kind the dialog does not handle; LoadAttachment refuses those.
QString ownerWord(int kind)
{
    switch (kind) {
    case aoCustomer:
        return QStringLiteral("客户");
    case aoCorrMan:
        return QStringLiteral("联系人");
    case aoProject:
        return QStringLiteral("项目");
    case aoContract:
        return QStringLiteral("合同");
    default:
        return {};
    }
}

QString ownerName(int kind, int id)
{
    switch (kind) {
    case aoCustomer:
        return GetCustomerName(id).trimmed();
    case aoCorrMan:
        return GetCorrManName(id).trimmed();
    case aoProject:
        return GetProjectSubject(id).trimmed();
    case aoContract:
        return GetContractSubject(id).trimmed();
    default:
        return {};
    }
}

// Empty fields are saved as the record list's null marker rather than as an empty text.
QString fieldValue(const QString &text)
{
    return text.isEmpty() ? RecordList::NullMarker : text;
}

QString chooseFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(
        parent, QString(), QString(),
        QStringLiteral("Microsoft Word 文档(*.doc);;Microsoft Excel 文档(*.xls);;"
                       "压缩文档(*.zip, *.rar, *.gz) (*.zip *.rar *.gz);;文本文件(*.txt);;"
                       "所有文件(*.*) (*)"));
}

// Any record kind besides these three is treated as a customer.
TAttachmentOwner attachmentOwner(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::CorrMan:
        return aoCorrMan;
    case TRecordKind::Project:
        return aoProject;
    case TRecordKind::Contract:
        return aoContract;
    default:
        return aoCustomer;
    }
}

} // namespace

TfrmAttachmentProperty::TfrmAttachmentProperty(QWidget *parent)
    : QDialog(parent)
    , m_fileChooser([this] { return chooseFile(this); })
{
    setObjectName(QStringLiteral("frmAttachmentProperty"));
    setWindowTitle(QStringLiteral("附件 属性"));
    resize(460, 380);

    auto *layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgcAttachment"));
    layout->addWidget(m_pages, 1);

    // The buddy makes each label's & mnemonic move focus to its field.
    const auto label = [](const char *text, QWidget *parent, QWidget *buddy = nullptr) {
        auto *shown = new QLabel(QString::fromUtf8(text), parent);
        if (buddy)
            shown->setBuddy(buddy);
        return shown;
    };
    const auto valueLabel = [](const char *name, QWidget *parent) {
        auto *shown = new QLabel(parent);
        shown->setObjectName(QLatin1String(name));
        return shown;
    };

    auto *general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("tshGeneral"));
    auto *generalGrid = new QGridLayout(general);
    m_subject = new QLineEdit(general);
    m_subject->setObjectName(QStringLiteral("edtSubject"));
    m_size = valueLabel("lblSizeValue", general);
    m_type = new QComboBox(general);
    m_type->setObjectName(QStringLiteral("cbxType"));
    m_created = valueLabel("lblCreatedTimeValue", general);
    m_updated = valueLabel("lblUpdatedTimeValue", general);
    m_ownerKind = valueLabel("lblRelatedKindValue", general);
    m_ownerName = valueLabel("lblRelatedValue", general);
    const QList<QPair<QLabel *, QWidget *>> generalRows{
        {label("主题(&U)： ", general, m_subject), m_subject},
        {label("大小(&S)：", general, m_size), m_size},
        {label("类型(&T)：", general, m_type), m_type},
        {label("创建时间(&R)：", general, m_created), m_created},
        {label("修改时间(&U)：", general, m_updated), m_updated},
        {label("关联类型(&T)：", general, m_ownerKind), m_ownerKind},
        {label("关联对象(&B)：", general, m_ownerName), m_ownerName}};
    for (int row = 0; row < generalRows.size(); ++row) {
        generalGrid->addWidget(generalRows.at(row).first, row, 0);
        generalGrid->addWidget(generalRows.at(row).second, row, 1);
    }
    generalGrid->setColumnStretch(1, 1);
    // The stretch on the row after the last keeps the rows packed at the top.
    generalGrid->setRowStretch(int(generalRows.size()), 1);
    m_pages->addTab(general, QStringLiteral("常规"));

    auto *note = new QWidget(m_pages);
    note->setObjectName(QStringLiteral("tshNote"));
    auto *noteGrid = new QGridLayout(note);
    m_path = new QLineEdit(note);
    m_path->setObjectName(QStringLiteral("edtPath"));
    m_path->setReadOnly(true);
    m_change = new QPushButton(QStringLiteral("更改(&C)"), note);
    m_change->setObjectName(QStringLiteral("btnChange"));
    m_remark = new QPlainTextEdit(note);
    m_remark->setObjectName(QStringLiteral("mmoRemark"));
    noteGrid->addWidget(label("附  件", note), 0, 0);
    noteGrid->addWidget(m_path, 0, 1);
    noteGrid->addWidget(m_change, 0, 2);
    noteGrid->addWidget(label("备  注", note), 1, 0, Qt::AlignTop);
    noteGrid->addWidget(m_remark, 1, 1, 1, 2);
    noteGrid->setColumnStretch(1, 1);
    noteGrid->setRowStretch(1, 1);
    m_pages->addTab(note, QStringLiteral("附注"));

    auto *copyRow = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbrCopy"));
    m_progress->setFormat(QStringLiteral("正在复制附件文件...... %p%"));
    m_cancelCopy = new QPushButton(QStringLiteral("取消"), this);
    m_cancelCopy->setObjectName(QStringLiteral("btnCancelCopy"));
    copyRow->addWidget(m_progress, 1);
    copyRow->addWidget(m_cancelCopy);
    layout->addLayout(copyRow);
    // The copy row is shown only while a copy runs; see setCopying.
    m_progress->hide();
    m_cancelCopy->hide();

    const OkCancelButtons buttons = createOkCancelButtons(this);
    m_ok = buttons.ok;
    m_ok->setObjectName(QStringLiteral("bbnOk"));
    buttons.cancel->setObjectName(QStringLiteral("bbnCancel"));
    layout->addLayout(buttons.row);

    connect(m_ok, &QPushButton::clicked, this, &TfrmAttachmentProperty::bbnOkClick);
    connect(m_change, &QPushButton::clicked, this, &TfrmAttachmentProperty::btnChangeClick);
    connect(m_cancelCopy, &QPushButton::clicked, this, &TfrmAttachmentProperty::cancelCopy);
    connect(m_type, &QComboBox::activated, this, &TfrmAttachmentProperty::typeChosen);
    // textEdited fires for typing only, so LoadAttachment's setText does not mark the dialog
    // modified.
    connect(m_subject, &QLineEdit::textEdited, this, [this] { m_modified = true; });
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, so changes made while loading are ignored.
        if (!m_loading)
            m_modified = true;
    });
    DialogKeys::install(this, m_ok);
}

TfrmAttachmentProperty::~TfrmAttachmentProperty()
{
    // The worker checks the flag only between chunks, so the wait can last up to one more chunk of
    // copying; its queued calls check the QPointer before touching the dialog.
    if (m_copyThread) {
        m_cancel->store(true);
        m_copyThread->wait();
        delete m_copyThread;
    }
}

void TfrmAttachmentProperty::setFileChooser(std::function<QString()> chooser)
{
    m_fileChooser = std::move(chooser);
}

void TfrmAttachmentProperty::setSize(qint64 size)
{
    // The byte count is kept apart from the label text so SaveAttachmentData can store it.
    m_sizeBytes = size;
    m_size->setText(QString::number(size) + QStringLiteral(" 字节"));
}

void TfrmAttachmentProperty::LoadAttachment(int id)
{
    // OwnerKind and OwnerID must already be set by the caller: they are checked below before any
    // row is read.
    m_currentID = id;
    refillLookup(m_type, FillAttachmentTypeItems);

    if (ownerWord(OwnerKind).isEmpty()) {
        ShowInfo(QStringLiteral("Unsupported realated type!"));
        return;
    }
    if (OwnerID < 0) {
        ShowInfo(QStringLiteral("Unvalid realated item!"));
        return;
    }

    // Defaults for a new attachment follow: the first type, size 0 and both times set to now.
    m_loading = true;
    m_subject->clear();
    m_storedTypes.clear();
    selectFirstLookupRow(m_type);
    setSize(0);
    const QString now = Clock::now().toString(TimeFormat);
    m_created->setText(now);
    m_updated->setText(now);
    m_path->clear();
    m_remark->clear();
    m_chosenSource.clear();
    setWindowTitle(QStringLiteral("新建   附件"));

    if (id >= 0) {
        setWindowTitle(QStringLiteral("附件  属性"));
        QStringList record;
        // Unreadable, the attachment shows as a new one of the same owner.
        if (const Result read = LoadAttachmentFields(id, &record); !read)
            ShowErrorMessage(read.error());
        const auto text = [&record](const char *column) {
            return RecordList::value(record, QLatin1String(column)).trimmed();
        };
        if (!record.isEmpty()) {
            // For an existing row its Related and RelatedID replace the owner the caller set.
            OwnerKind = text("Related").toInt();
            OwnerID = text("RelatedID").toInt();
            m_storedTypes.select(m_type, text("Type").toInt());
            m_subject->setText(text("Subject"));
            setSize(text("Size_1").toLongLong());
            const auto shownTime = [&text](const char *column) {
                const QDateTime moment = DateTimeText::parse(text(column));
                // A time that does not parse is shown as stored.
                return moment.isValid() ? moment.toString(TimeFormat) : text(column);
            };
            m_created->setText(shownTime("CreatedTime"));
            m_updated->setText(shownTime("UpdatedTime"));
            m_path->setText(text("Path"));
            m_remark->setPlainText(text("Remark"));
        }
    }
    m_ownerKind->setText(ownerWord(OwnerKind));
    m_ownerName->setText(ownerName(OwnerKind, OwnerID));
    m_pages->setCurrentIndex(0);
    m_loading = false;
    // Nothing set while loading counts as an edit.
    m_modified = false;
}

void TfrmAttachmentProperty::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the dialog is shown the copy row is hidden, OK and 更改 are enabled, and focus goes
    // to the subject.
    setCopying(false);
    m_subject->setFocus();
}

void TfrmAttachmentProperty::btnChangeClick()
{
    // An empty result, as from a cancelled file dialog, leaves path, source and size as they were.
    const QString chosen = m_fileChooser ? m_fileChooser() : QString();
    if (chosen.isEmpty())
        return;
    m_path->setText(chosen);
    // Remembering the chosen path lets CheckAttachmentFile tell a new file, which must be copied,
    // from the stored one.
    m_chosenSource = chosen;
    setSize(FileSizeOf(chosen));
    m_modified = true;
}

void TfrmAttachmentProperty::typeChosen()
{
    handleNewLookupValue(m_type, QStringLiteral("新建附件分类"), [](const QString &text) {
        return GetOrCreateLookupID(QStringLiteral("AttachmentType"), text);
    });
    // Any activation counts as an edit, even choosing the item already shown.
    m_modified = true;
}

TfrmAttachmentProperty::FileState TfrmAttachmentProperty::CheckAttachmentFile()
{
    bool ok = true;
    // A missing subject is reported but the path is still checked, so both messages can appear
    // before Missing is returned.
    if (m_subject->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("附件的标题不允许为空，请重试......"));
        ok = false;
    }
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        ShowInfo(QStringLiteral("现在还没有设置附件所对应的文件，请重试......"));
        return FileState::Missing;
    }
    if (!ok)
        return FileState::Missing; // nothing is copied for a row that cannot be stored
    // m_path is read-only, so a path differing from m_chosenSource is the one loaded from the row.
    if (m_chosenSource.isEmpty() || path != m_chosenSource) {
        // The stored file: used where it lies, never copied from a stored path.
        if (ResolveAttachmentPath(path).isEmpty()) {
            ShowInfo(MissingAttachmentText(path));
            return FileState::Missing;
        }
        return FileState::Ready;
    }
    // A chosen file already inside the folder is used as it is, without a copy.
    if (!AttachmentFileInFolder(path).isEmpty())
        return FileState::Ready;
    // The target is named by the current second and the source's extension; Copying tells
    // bbnOkClick to wait for copyDone.
    startCopy(path, AttachmentFolder() + AttachmentCopyName(Clock::now(), path));
    return FileState::Copying;
}

void TfrmAttachmentProperty::setCopying(bool copying)
{
    m_progress->setVisible(copying);
    m_cancelCopy->setVisible(copying);
    // OK and 更改 are off during a copy so no second copy can start and the path cannot change under
    // it.
    m_ok->setEnabled(!copying);
    m_change->setEnabled(!copying);
    if (copying)
        m_progress->setValue(0);
}

void TfrmAttachmentProperty::startCopy(const QString &source, const QString &target)
{
    // Each copy gets its own flag, shared with the worker so it stays valid however long the
    // worker runs.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> cancel = m_cancel;
    // The worker reaches the dialog only through queued calls that check this pointer first.
    QPointer<TfrmAttachmentProperty> dialog(this);
    m_copyThread = QThread::create([dialog, cancel, source, target] {
        int shownPercent = -1;
        const Result copied =
            CopyAttachmentFile(source, target, cancel.get(), [&](qint64 done, qint64 total) {
                // Only a new whole percent is posted, so at most about 101 calls reach the dialog,
                // e.g. 3 MiB done of 8 MiB gives 37; a total of 0 or -1 shows 0.
                const int percent = total > 0 ? int(done * 100 / total) : 0;
                if (percent == shownPercent)
                    return;
                shownPercent = percent;
                QMetaObject::invokeMethod(
                    dialog,
                    [dialog, percent] {
                        if (dialog)
                            dialog->m_progress->setValue(percent);
                    },
                    Qt::QueuedConnection);
            });
        const bool ok = copied.ok();
        // A failure with the flag set counts as a cancel; a copy that succeeded is never a cancel,
        // even if the flag was set after it.
        const bool cancelled = !ok && cancel->load();
        QMetaObject::invokeMethod(
            dialog,
            [dialog, ok, cancelled, target] {
                if (dialog)
                    dialog->copyDone(ok, cancelled, target);
            },
            Qt::QueuedConnection);
    });
    setCopying(true);
    m_copyThread->start();
    emit copyStarted();
}

void TfrmAttachmentProperty::cancelCopy()
{
    if (m_cancel)
        m_cancel->store(true);
}

void TfrmAttachmentProperty::copyDone(bool ok, bool cancelled, const QString &target)
{
    if (m_copyThread) {
        // The worker posts this as its last step, so the wait is short; the thread object is
        // deleted here so isCopying turns false.
        m_copyThread->wait();
        delete m_copyThread;
        m_copyThread = nullptr;
    }
    setCopying(false);
    const bool copied = ok && !cancelled;
    if (copied) {
        // The copy becomes the path and m_chosenSource is cleared, so a later OK treats it as the
        // stored file.
        m_path->setText(target);
        m_chosenSource.clear();
        setSize(FileSizeOf(target));
    } else if (!cancelled) {
        ShowInfo(QStringLiteral("不能保存附件文件，请重试......"));
    }
    emit copyFinished(copied);
    // After the dialog is closed a finished copy is kept in the path but not saved.
    if (copied && isVisible())
        finishSave();
}

void TfrmAttachmentProperty::finishSave()
{
    // The dialog stays open when the save fails.
    if (SaveAttachmentData())
        accept();
}

bool TfrmAttachmentProperty::SaveAttachmentData()
{
    QStringList list;
    // Each column goes in as a Column=value pair.
    const auto put = [&list](const char *column, const QString &value) {
        list.append(QLatin1String(column) + QLatin1Char('=') + value);
    };
    put("Subject", fieldValue(m_subject->text().trimmed()));
    put("Type", QString::number(m_storedTypes.value(m_type, 1)));
    put("Size_1", QString::number(m_sizeBytes));
    put("Related", QString::number(OwnerKind));
    put("RelatedID", QString::number(OwnerID));
    // The subject is trimmed but the path is stored as shown.
    put("Path", fieldValue(m_path->text()));
    put("Remark", fieldValue(m_remark->toPlainText()));
    int id = m_currentID;
    // The ID SaveAttachment leaves in id becomes the current one only when the save succeeds.
    const bool saved = SaveAttachment(id, list);
    if (saved) {
        m_currentID = id;
        m_modified = false;
    }
    // OnSaved runs whether or not the save succeeded.
    if (OnSaved)
        OnSaved();
    return saved;
}

void TfrmAttachmentProperty::bbnOkClick()
{
    // OK is disabled while copying, but this also covers calls made directly.
    if (isCopying())
        return;
    // An unchanged row with an ID above 0 closes without checking or saving.
    if (!m_modified && m_currentID > 0) {
        accept();
        return;
    }
    switch (CheckAttachmentFile()) {
    case FileState::Missing:
    case FileState::Copying: // goes on when the copy is done
        return;
    case FileState::Ready:
        finishSave();
        return;
    }
}

void TfrmAttachmentProperty::reject()
{
    // Closing stops a copy under way; its partial file goes with it.
    cancelCopy();
    QDialog::reject();
}

void OpenAttachmentProperty(int ownerKind, int ownerID, int id, std::function<void()> onSaved)
{
    frmAttachmentProperty.getOrCreate(QApplication::activeWindow());
    TfrmAttachmentProperty *dialog = frmAttachmentProperty;
    // The owner is set before LoadAttachment, which checks it.
    dialog->OwnerKind = ownerKind;
    dialog->OwnerID = ownerID;
    dialog->LoadAttachment(id);
    // OnSaved is set after loading and cleared after exec, so it only fires for saves made while
    // this call runs.
    dialog->OnSaved = std::move(onSaved);
    dialog->exec();
    dialog->OnSaved = nullptr;
}

void RegisterAttachmentPropertyCommands()
{
    const auto open = [](const TRelatedOwner &owner, int id, QObject *,
                         std::function<void()> onSaved) {
        OpenAttachmentProperty(attachmentOwner(owner.kind), owner.id, id, std::move(onSaved));
    };
    // New and Edit share one opener and differ only by the id passed in.
    TRelatedRecordPages::setOpener(TRelatedPage::Attachment, TRelatedCommand::New, open);
    TRelatedRecordPages::setOpener(TRelatedPage::Attachment, TRelatedCommand::Edit, open);
}
