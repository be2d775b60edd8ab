/*
 * The entry dialog for one common tool, built on TPersonalEntryDialog, which supplies the category
 * combo, remark memo, form, mode, database and key. The path field is read-only and is filled only
 * by the browse button. That button uses the chooser set through setFileChooser when one is set,
 * and the file-open dialog otherwise. save() runs SaveCommonTool, which checks the required fields
 * and then either inserts a row and keeps its new id in m_key, or updates the row whose key is in
 * m_key.
 */
#include "reference/InfoCommonToolsProperty.h"

#include "reference/CommonToolsData.h"

#include "common/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

TfrmInfoCommonToolsProperty::TfrmInfoCommonToolsProperty(ResourceConnection &connection,
                                                         ResourceQuery *typeQuery, QWidget *parent)
    : TPersonalEntryDialog(connection, CommonToolsList(), typeQuery, QStringLiteral("工具分类"),
                           parent)
    , edtName(new QLineEdit(this))
    , edtFilePath(new QLineEdit(this))
    , btnBrowse(new QToolButton(this))
{
    setObjectName(QStringLiteral("frmInfoCommonToolsProperty"));
    setWindowTitle(QStringLiteral("常用工具"));
    setSelectTypeAfterEdit(false);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtFilePath->setObjectName(QStringLiteral("edtFilePath"));
    edtFilePath->setReadOnly(true);
    edtFilePath->setProperty(KeepReadOnly, true);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    btnBrowse->setToolTip(QStringLiteral("选择工具"));
    auto *tool = new QHBoxLayout;
    tool->setContentsMargins(0, 0, 0, 0);
    tool->addWidget(edtFilePath, 1);
    tool->addWidget(btnBrowse);
    // When a layout is given, the row holds the whole layout while the label's buddy is the field.
    // This puts the path's label beside both the path field and the browse button.
    const auto addRow = [this](const QString &text, QWidget *field, QLayout *layout = nullptr) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        if (layout)
            form()->addRow(label, layout);
        else
            form()->addRow(label, field);
    };
    addRow(QStringLiteral("名称(&U)： "), edtName);
    addRow(QStringLiteral("工具(&Z)： "), edtFilePath, tool);
    addRow(QStringLiteral("分类(&S)："), cbxType);
    addRow(QStringLiteral("说明(&K)："), memRemark);
    // The tab order goes name, browse button, category, remark, so the browse button follows the
    // name directly.
    setTabOrder(edtName, btnBrowse);
    setTabOrder(btnBrowse, cbxType);
    setTabOrder(cbxType, memRemark);
    resize(520, 280);
    connect(btnBrowse, &QToolButton::clicked, this, &TfrmInfoCommonToolsProperty::btnBrowseClick);
}

void TfrmInfoCommonToolsProperty::btnBrowseClick()
{
    QString chosen;
    // A chooser that is set replaces the file dialog entirely, so a test can supply a path without
    // a window opening.
    if (m_chooseFile) {
        chosen = m_chooseFile();
    } else {
        const QString current = edtFilePath->text();
        chosen = QFileDialog::getOpenFileName(
            this, QStringLiteral("选择工具"),
            current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath());
    }
    // A cancelled choice comes back empty and leaves the current path unchanged. A chosen path is
    // stored absolute with the platform's separators; for example "C:/Tools/a.exe" becomes
    // "C:\Tools\a.exe" on Windows.
    if (!chosen.isEmpty())
        edtFilePath->setText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()));
}

void TfrmInfoCommonToolsProperty::clearFields()
{
    edtName->clear();
    edtFilePath->clear();
}

void TfrmInfoCommonToolsProperty::fillFields(const TPersonalRows &rows, int row)
{
    edtName->setText(rows.value(row, QStringLiteral("CommonToolsName")).toString());
    edtFilePath->setText(rows.value(row, QStringLiteral("CommonToolsFilePath")).toString());
    memRemark->setPlainText(rows.value(row, QStringLiteral("CommonToolsRemark")).toString());
}

QWidget *TfrmInfoCommonToolsProperty::firstField() const
{
    return edtName;
}

bool TfrmInfoCommonToolsProperty::SaveCommonTool()
{
    // Each entry pairs a failing condition with its message and the widget to focus. An empty path
    // points at the browse button, because the path field cannot be typed into. The name is
    // checked trimmed but saved as typed.
    if (!checkRequired({
            {edtName->text().trimmed().isEmpty(), "请填写名称！", edtName},
            {edtFilePath->text().isEmpty(), "请选择工具！", btnBrowse},
            {typeKey() < 0, "请选择分类！", cbxType},
        }))
        return false;
    const CommonToolEntry entry{edtName->text(), edtFilePath->text(), memRemark->toPlainText(),
                                typeKey()};
    Result saved = Result::success();
    const QSqlDatabase db = database();
    // On insert, the new row's id is kept in m_key. In edit mode, m_key already holds the key of
    // the row being edited.
    if (mode() == TEntryMode::Insert) {
        int id = -1;
        saved = InsertCommonTool(db, entry, &id);
        if (saved)
            m_key = id;
    } else {
        saved = UpdateCommonTool(db, m_key.toInt(), entry);
    }
    if (!saved) {
        ShowErrorMessage(saved.error());
        return false;
    }
    return true;
}
