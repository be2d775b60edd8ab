/*
 * Adds name and content fields to the shared personal entry dialog and lays them out with the
 * base's type combo and remark. It saves an entry through NoteBook under the book's key. m_bookKey
 * refers to the key held by the book window, so this dialog must not outlive that window.
 */
#include "reference/InfoPersonProperty.h"

#include "reference/NoteBookData.h"

#include "common/MessageBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TfrmInfoPersonProperty::TfrmInfoPersonProperty(ResourceConnection &connection,
                                               ResourceQuery *typeQuery, const QByteArray &bookKey,
                                               QWidget *parent)
    : TPersonalEntryDialog(connection, IndividualInfoList(), typeQuery, QStringLiteral("个人分类"),
                           parent)
    , m_bookKey(bookKey)
    , edtName(new QLineEdit(this))
    , edtContent(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmInfoPersonProperty"));
    setWindowTitle(QStringLiteral("个人"));
    edtName->setObjectName(QStringLiteral("edtName"));
    edtContent->setObjectName(QStringLiteral("edtContent"));
    // Each label takes its field as buddy, so the & letter in its text moves focus to that field.
    const auto addRow = [this](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        form()->addRow(label, field);
    };
    addRow(QStringLiteral("名称(&U)： "), edtName);
    addRow(QStringLiteral("内容(&Z)： "), edtContent);
    addRow(QStringLiteral("分类(&S)："), cbxType);
    addRow(QStringLiteral("说明(&K)："), memRemark);
    setTabOrder(edtName, edtContent);
    setTabOrder(edtContent, cbxType);
    setTabOrder(cbxType, memRemark);
}

void TfrmInfoPersonProperty::clearFields()
{
    edtName->clear();
    edtContent->clear();
}

void TfrmInfoPersonProperty::fillFields(const TPersonalRows &rows, int row)
{
    // Name, content and remark are read from the given rows by field name.
    edtName->setText(rows.value(row, QStringLiteral("IndividualInfoName")).toString());
    edtContent->setText(rows.value(row, QStringLiteral("IndividualInfo")).toString());
    memRemark->setPlainText(rows.value(row, QStringLiteral("IndividualInfoRemark")).toString());
}

QWidget *TfrmInfoPersonProperty::firstField() const
{
    return edtName;
}

bool TfrmInfoPersonProperty::SaveIndividualInfo()
{
    // Each check pairs a failing condition with its message and the field concerned. Name and
    // content count as missing when blank after trimming; the type counts as missing when typeKey
    // is negative.
    if (!checkRequired({
            {edtName->text().trimmed().isEmpty(), "请填写名称！", edtName},
            {edtContent->text().trimmed().isEmpty(), "请填写内容！", edtContent},
            {typeKey() < 0, "请选择分类！", cbxType},
        }))
        return false;
    // The values are stored untrimmed, so leading and trailing spaces are kept.
    const NoteBook::Entry entry{edtName->text(), edtContent->text(), memRemark->toPlainText(),
                                typeKey()};
    Result saved = Result::success();
    const QSqlDatabase db = database();
    // On insert, the new ID goes into m_key only when the write succeeds; an update uses m_key as
    // the entry's ID.
    if (mode() == TEntryMode::Insert) {
        int id = -1;
        saved = NoteBook::InsertEntry(db, m_bookKey, entry, &id);
        if (saved)
            m_key = id;
    } else {
        saved = NoteBook::UpdateEntry(db, m_bookKey, m_key.toInt(), entry);
    }
    if (!saved) {
        ShowErrorMessage(saved.error());
        return false;
    }
    return true;
}
