/*
 * Builds the entry dialog for one favourite web address on top of the shared personal entry
 * dialog. It adds name and address fields beside the inherited type combo and remark, and fills or
 * clears them from list rows. A save runs as an insert or an update, depending on the dialog's
 * mode. Double-clicking the address opens it.
 */
#include "reference/InfoWebURLProperty.h"

#include "reference/WebAddress.h"
#include "reference/WebURLData.h"

#include "common/MessageBox.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TfrmInfoWebURLProperty::TfrmInfoWebURLProperty(ResourceConnection &connection,
                                               ResourceQuery *typeQuery, QWidget *parent)
    : TPersonalEntryDialog(connection, WebURLList(), typeQuery, QStringLiteral("网址分类"), parent)
    , edtName(new QLineEdit(this))
    , edtAddress(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmInfoWebURLProperty"));
    setWindowTitle(QStringLiteral("常用网址"));
    edtName->setObjectName(QStringLiteral("edtName"));
    edtAddress->setObjectName(QStringLiteral("edtAddress"));
    edtAddress->setToolTip(QStringLiteral("双击打开网址"));
    // The filter below catches double-clicks on the address field.
    edtAddress->installEventFilter(this);
    const auto addRow = [this](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        form()->addRow(label, field);
    };
    addRow(QStringLiteral("类别(&S)："), cbxType);
    addRow(QStringLiteral("名称(&M)： "), edtName);
    addRow(QStringLiteral("网址(&E)： "), edtAddress);
    addRow(QStringLiteral("说明(&G)："), memRemark);
    // Tab moves through type, name, address and remark, the same order as the form.
    setTabOrder(cbxType, edtName);
    setTabOrder(edtName, edtAddress);
    setTabOrder(edtAddress, memRemark);
}

bool TfrmInfoWebURLProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtAddress && event->type() == QEvent::MouseButtonDblClick) {
        OpenWebAddress(edtAddress->text());
        // Returning true consumes the event, so the line edit does not also handle the
        // double-click.
        return true;
    }
    return TPersonalEntryDialog::eventFilter(watched, event);
}

void TfrmInfoWebURLProperty::clearFields()
{
    edtName->clear();
    edtAddress->clear();
}

void TfrmInfoWebURLProperty::fillFields(const TPersonalRows &rows, int row)
{
    edtName->setText(rows.value(row, QStringLiteral("WebURLName")).toString());
    edtAddress->setText(rows.value(row, QStringLiteral("WebURLAddress")).toString());
    memRemark->setPlainText(rows.value(row, QStringLiteral("WebURLRemark")).toString());
}

QWidget *TfrmInfoWebURLProperty::firstField() const
{
    return edtName;
}

bool TfrmInfoWebURLProperty::SaveWebURL()
{
    // Each entry pairs a failing test with its message and its field: a blank or whitespace-only
    // name, a blank or whitespace-only address, or a negative type key.
    if (!checkRequired({
            {edtName->text().trimmed().isEmpty(), "请填写名称！", edtName},
            {edtAddress->text().trimmed().isEmpty(), "请填写网址！", edtAddress},
            {typeKey() < 0, "请选择网址分类！", cbxType},
        }))
        return false;
    // The texts are stored exactly as typed; trimming applies only to the check above.
    const WebURLEntry entry{edtName->text(), edtAddress->text(), memRemark->toPlainText(),
                            typeKey()};
    Result saved = Result::success();
    const QSqlDatabase db = database();
    if (mode() == TEntryMode::Insert) {
        int id = -1;
        saved = InsertWebURL(db, entry, &id);
        // m_key takes the new ID only when the insert succeeded.
        if (saved)
            m_key = id;
    } else {
        saved = UpdateWebURL(db, m_key.toInt(), entry);
    }
    // A failure is shown to the user here and reported to the caller as false.
    if (!saved) {
        ShowErrorMessage(saved.error());
        return false;
    }
    return true;
}
