/*
 * Runs the password book window on the shared personal list base. The spec supplies captions, grid
 * and field names and messages. The window holds the book's key: it decrypts the content and
 * remark columns for display and matches content searches against the decrypted text. OpenNoteBook
 * asks for the password first and passes a key on only when that dialog is accepted.
 */
#include "reference/InfoPerson.h"

#include "reference/InfoPersonProperty.h"
#include "reference/NoteBookData.h"
#include "reference/NoteBookPass.h"

#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordWindowHost.h"
#include "data/ResourceData.h"
#include "platform/SecretStore.h"

#include <QApplication>

namespace {

// The two text search fields are the entry's name and its content; textCondition handles the
// content field separately.
PersonalListWindowSpec infoPersonSpec()
{
    PersonalListWindowSpec spec;
    spec.list = IndividualInfoList();
    spec.objectName = QStringLiteral("frmInfoPerson");
    spec.caption = QStringLiteral("密码簿");
    spec.gridName = QStringLiteral("DBGrid_IndividualInfo");
    spec.typeLabel = QStringLiteral("信息类别：");
    spec.edit1Label = QStringLiteral("名称：");
    spec.edit1Field = QStringLiteral("IndividualInfoName");
    spec.edit2Label = QStringLiteral("内容：");
    spec.edit2Field = QStringLiteral("IndividualInfo");
    spec.titles = {QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("内容"),
                   QStringLiteral("说明")};
    spec.unknownTypeMessage = QStringLiteral("您填写的信息分类不存在，请重新确认！");
    spec.notFoundMessage = QStringLiteral("没有查到符合条件的信息！");
    spec.typeCaption = QStringLiteral("个人分类");
    return spec;
}

} // namespace

TfrmInfoPerson::TfrmInfoPerson(const QByteArray &bookKey, QWidget *parent)
    : TPersonalListWindow(infoPersonSpec(), DataModuleResourceData->ADOConnection_Personal,
                          new TPersonalRows, &DataModuleResourceData->ADOQuery_IndividualInfoType,
                          parent)
    , m_bookKey(bookKey)
{
    // detach gives the window its own copy of the key bytes, so wiping m_bookKey in the destructor
    // cannot touch the caller's shared data.
    m_bookKey.detach();
    // The stored value of each of these columns passes through NoteBook::Readable with the book's
    // key before it is shown. The lambda reads m_bookKey, which lives as long as the window.
    for (const char *field : {"IndividualInfo", "IndividualInfoRemark"})
        rows()->setFieldTransform(QString::fromLatin1(field), [this](const QVariant &stored) {
            return QVariant(NoteBook::Readable(m_bookKey, stored));
        });
}

TfrmInfoPerson::~TfrmInfoPerson()
{
    SecretStore::wipe(&m_bookKey);
}

TPersonalEntryDialog *TfrmInfoPerson::createEntryDialog()
{
    // The dialog keeps a reference to m_bookKey, so it must not outlive this window.
    return new TfrmInfoPersonProperty(connection(), typeQuery(), m_bookKey, this);
}

QString TfrmInfoPerson::deleteQuestion(const QString &name) const
{
    return QStringLiteral("您确定要删除密码记录: ") + name + QStringLiteral(" 吗？");
}

void TfrmInfoPerson::openRow(int row)
{
    // The dialog is deleted when this method returns.
    std::unique_ptr<TPersonalEntryDialog> dialog(createEntryDialog());
    dialog->loadRow(*rows(), row, TEntryMode::View);
    dialog->exec();
}

BoundQuery TfrmInfoPerson::textCondition(const QString &field, const QString &text)
{
    // Content is stored encrypted, so a SQL match cannot find it. KeysWithContent collects the
    // keys of entries whose content matches, and the list is narrowed to those keys. After an
    // error the message is shown, and the condition uses whatever keys were collected.
    if (field != QLatin1String("IndividualInfo"))
        return TPersonalListWindow::textCondition(field, text);
    QList<QVariant> keys;
    Result found = Result::success();
    const QSqlDatabase db = connection().database(&found);
    if (found)
        found = NoteBook::KeysWithContent(db, m_bookKey, text, &keys);
    if (!found)
        ShowErrorMessage(found.error());
    return PersonalKeyCondition(IndividualInfoList(), keys);
}

TfrmInfoPerson *OpenNoteBook()
{
    if (!DataModuleResourceData)
        return nullptr;
    QByteArray key;
    {
        // The password dialog's scope ends before the window opens, so the dialog is destroyed
        // first.
        TfrmTestNoteBookPass dialog(DataModuleResourceData->ADOConnection_Personal,
                                    QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        key = dialog.takeKey();
    }
    frmInfoPerson.getOrCreate(key);
    // The local copy is wiped once the window holds its own.
    SecretStore::wipe(&key);
    ShowRecordWindow(frmInfoPerson);
    return frmInfoPerson;
}

void RegisterNoteBookCommands()
{
    // The command's int argument is ignored.
    MainCommands::setHandler(Commands::NoteBook, [](int) { OpenNoteBook(); });
}
