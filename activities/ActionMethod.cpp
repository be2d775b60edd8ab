/*
 * A dialog that adds one activity method. LoadMethod clears it for a new entry. OK runs confirm,
 * which rejects an empty trimmed name, builds the method record from the four controls and saves
 * it with SaveActionMethod. After accept() the caller reads MethodID and GetMethodName. A failed
 * save keeps the dialog open and shows the data error.
 */
#include "activities/ActionMethod.h"

#include "activities/ActionForm.h"

#include "common/DialogButtons.h"
#include "common/DialogKeys.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmActionMethod *ActionMethodWindow()
{
    return frmActionMethod.getOrCreate();
}

TfrmActionMethod::TfrmActionMethod(QWidget *parent)
    : QDialog(parent)
    , lblPrompt(new QLabel(this))
    , edtName(new QLineEdit(this))
    , edtRemark(new QLineEdit(this))
    , cbxUseTemplate(new QCheckBox(QStringLiteral("需要使用模板"), this))
    , cbxAutoexecute(new QCheckBox(QStringLiteral("允许系统自动执行"), this))
{
    setObjectName(QStringLiteral("frmActionMethod"));
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    cbxUseTemplate->setObjectName(QStringLiteral("cbxUseTemplate"));
    cbxAutoexecute->setObjectName(QStringLiteral("cbxAutoexecute"));

    auto *fields = new QFormLayout;
    auto *nameLabel = new QLabel(QStringLiteral("活动方式(&R)： "), this);
    nameLabel->setBuddy(edtName);
    auto *remarkLabel = new QLabel(QStringLiteral("简单描述(&N)："), this);
    remarkLabel->setBuddy(edtRemark);
    fields->addRow(nameLabel, edtName);
    fields->addRow(remarkLabel, edtRemark);
    fields->addRow(QString(), cbxUseTemplate);
    fields->addRow(QString(), cbxAutoexecute);

    const OkCancelButtons buttons = createOkCancelButtons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmActionMethod::confirm);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addLayout(fields);
    layout->addLayout(buttons.row);
    DialogKeys::install(this, buttons.ok);
    resize(400, 200);
    // The constructor ends in the new-method state, so a freshly created dialog looks the same as
    // after any later LoadMethod(-1).
    LoadMethod(-1);
}

TfrmActionMethod::~TfrmActionMethod() = default;

void TfrmActionMethod::LoadMethod(int id)
{
    m_methodID = id;
    setWindowTitle(QStringLiteral("新建  活动方式"));
    lblPrompt->setText(QStringLiteral("请输入新的活动方式的名称，并确定该活动方式是否需要使用模板，"
                                      "然后单击“确定”按钮..."));
    edtName->clear();
    edtRemark->clear();
    cbxUseTemplate->setChecked(false);
    cbxAutoexecute->setChecked(false);
    // Auto-execute is unchecked and disabled here and nothing in this dialog enables it again, so
    // every method saved from it is stored with auto-execute off.
    cbxAutoexecute->setEnabled(false);
    edtName->setFocus();
}

QString TfrmActionMethod::GetMethodName() const
{
    return edtName->text().trimmed();
}

void TfrmActionMethod::confirm()
{
    if (GetMethodName().isEmpty()) {
        ShowInfo(
            QStringLiteral("活动方式名称不允许为空，请输入正确的活动方法名称在单击“确定”按钮..."));
        return;
    }
    // The record gets the untrimmed name and remark; only the emptiness check and the messages use
    // the trimmed name.
    QStringList record =
        ActionMethodRecord(edtName->text(), edtRemark->text(), cbxUseTemplate->isChecked(),
                           cbxAutoexecute->isChecked());
    // id goes to SaveActionMethod and is copied into m_methodID only after the save succeeded, so
    // a failed save leaves the dialog's ID unchanged.
    int id = m_methodID;
    if (!SaveActionMethod(id, record)) {
        const QString reason = LastDataError();
        ShowInfo(QStringLiteral("保存活动方式“%1”时发生错误，请重试......%2")
                     .arg(GetMethodName(),
                          reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason));
        return;
    }
    m_methodID = id;
    accept();
}
