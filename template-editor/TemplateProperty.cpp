/*
 * Shows and saves the properties of the template held in Template, whose folder is chosen from
 * ClassList lines of the form ID=Name. exec fills every field from Template before showing the
 * dialog, so callers set Template and ClassList first. OK resolves the chosen folder name to an
 * ID, making a new folder through SaveTemplateClass when the name is not listed, then writes the
 * row through SaveTemplateRow and only afterwards copies the accepted values back into Template.
 * For a template not yet given its file, OK also picks a free path and copies the NullTemplate
 * file of the template folder there.
 */
#include "template-editor/TemplateProperty.h"

#include "template-editor/EditorDatabase.h"

#include "comm/TemplateStore.h"
#include "common/DialogKeys.h"
#include "platform/DateTimeText.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Vastrel {

namespace {

QLabel *namedLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // A buddy of its caption's mnemonic, so the path can be reached and copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

TfrmTemplateProperty::TfrmTemplateProperty(QWidget *parent)
    : QDialog(parent)
    , m_typeLabel(namedLabel(QStringLiteral("lblType"), this))
    , m_name(new QLineEdit(this))
    , m_class(new QComboBox(this))
    , m_path(namedLabel(QStringLiteral("lblPath"), this))
    , m_createdTime(namedLabel(QStringLiteral("lblCreatedTime"), this))
    , m_updatedTime(namedLabel(QStringLiteral("lblUpdatedTime"), this))
    , m_remark(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmTemplateProperty"));
    m_name->setObjectName(QStringLiteral("edtName"));
    m_class->setObjectName(QStringLiteral("cbxClass"));
    // Editable so that a new folder name can be typed; NoInsert keeps typed text out of the list,
    // and btnOKClick creates the folder when the name matches no line.
    m_class->setEditable(true);
    m_class->setInsertPolicy(QComboBox::NoInsert);
    m_remark->setObjectName(QStringLiteral("memRemark"));
    m_path->setWordWrap(true);

    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto *picture = new QLabel(general);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    auto *head = new QHBoxLayout;
    head->addWidget(picture);
    head->addWidget(m_typeLabel, 1);
    auto *form = new QFormLayout;
    const auto buddy = [general](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, general);
        label->setBuddy(field);
        return label;
    };
    form->addRow(buddy(QStringLiteral("名称(&N)： "), m_name), m_name);
    form->addRow(buddy(QStringLiteral("分类(&C)："), m_class), m_class);
    form->addRow(buddy(QStringLiteral("路径(&P)："), m_path), m_path);
    form->addRow(buddy(QStringLiteral("创建时间(&R)："), m_createdTime), m_createdTime);
    form->addRow(buddy(QStringLiteral("最后修改时间(&U)："), m_updatedTime), m_updatedTime);
    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(head);
    generalLayout->addLayout(form);
    generalLayout->addStretch();

    auto *remark = new QWidget;
    remark->setObjectName(QStringLiteral("tsRemark"));
    auto *remarkLayout = new QVBoxLayout(remark);
    remarkLayout->addWidget(m_remark);

    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcProperty"));
    pages->addTab(general, QStringLiteral("常规"));
    pages->addTab(remark, QStringLiteral("备注"));

    auto *ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmTemplateProperty::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    resize(420, 360);
    DialogKeys::install(this, ok);
}

int TfrmTemplateProperty::exec()
{
    // fill runs on every exec, so the fields show the current Template rather than the values from
    // the previous showing.
    fill();
    return QDialog::exec();
}

void TfrmTemplateProperty::fill()
{
    m_class->clear();
    QString folderName;
    for (const QString &line : std::as_const(ClassList)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // "12=Offers" gives ID 12 and the name "Offers"; every line adds an item, so the combo
        // lists all of ClassList in order.
        const QString name = line.mid(equals + 1);
        m_class->addItem(name);
        // Only the first line whose ID matches is used, so a later line with the same ID cannot
        // change the selection.
        if (folderName.isEmpty() && line.left(equals).toInt() == Template.ClassID)
            folderName = name;
    }
    const QString typeLabel = PropertyTypeLabel(Template.Type);
    m_typeLabel->setText(typeLabel);
    m_name->setText(Template.Name);
    m_path->setText(Template.Path);
    m_createdTime->setText(DateTimeText::render(Template.CreatedTime));
    m_updatedTime->setText(DateTimeText::render(Template.UpdatedTime));
    m_remark->setPlainText(Template.Remark);
    // When no line matches Template.ClassID, the first folder is selected instead; with no folders
    // at all the combo stays unselected.
    m_class->setCurrentIndex(folderName.isEmpty() ? -1 : m_class->findText(folderName));
    if (folderName.isEmpty() && m_class->count() > 0)
        m_class->setCurrentIndex(0);
    // A negative ID marks a record not yet saved, which gets the "new" title instead of the
    // properties title.
    setWindowTitle(Template.ID < 0 ? QStringLiteral("新建 ") + typeLabel
                                   : typeLabel + QStringLiteral(" 属性"));
    m_name->setFocus();
}

void TfrmTemplateProperty::btnOKClick()
{
    const QString folderName = m_class->currentText();
    int classID = -1;
    // Matches by name, so when two lines share a name the first one's ID is used.
    for (const QString &line : std::as_const(ClassList)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.mid(equals + 1) == folderName) {
            classID = line.left(equals).toInt();
            break;
        }
    }
    // A name typed into the combo that matches no line makes a folder of the template's type, with
    // id set by SaveTemplateClass; if that fails, the dialog stays open and nothing changes.
    if (classID < 0) {
        int id = -1;
        if (!SaveTemplateClass(id, {QStringLiteral("Name=") + folderName,
                                    QStringLiteral("Type=") + QString::number(Template.Type)}))
            return;
        classID = id;
        // Known from now on, so that pressing OK again after a failed template
        // save does not make the folder a second time.
        ClassList.append(QString::number(id) + QLatin1Char('=') + folderName);
    }

    QString path = m_path->text();
    if (Template.New) {
        // Another template may have taken the name since the record was made.
        path = FreeTemplatePath(path);
        m_path->setText(path);
    }
    // Template.ID goes in and comes back as whatever SaveTemplateRow leaves in id, so a record
    // with no row yet takes its row's ID from here.
    int id = Template.ID;
    const QString remark = m_remark->toPlainText();
    if (!SaveTemplateRow(id, {QStringLiteral("Name=") + m_name->text(),
                              QStringLiteral("ClassID=") + QString::number(classID),
                              QStringLiteral("Remark=") + remark, QStringLiteral("Path=") + path}))
        return;
    // Template is changed only after the row is saved, so a failed save leaves it as it was and OK
    // can be pressed again.
    Template.ID = id;
    Template.Name = m_name->text();
    Template.ClassID = classID;
    Template.Path = path;
    Template.Remark = remark;
    if (Template.New) {
        QString file;
        // The file is made only when the path resolves inside the Template folder; an existing
        // file there is removed first because QFile::copy does not overwrite.
        if (TemplateFile(path, &file)) {
            QFile::remove(file);
            QFile::copy(TemplateStore::folder() + QStringLiteral("NullTemplate"), file);
        }
        // Cleared even when the copy was skipped, so a later OK does not pick a new free path
        // again.
        Template.New = false;
    }
    accept();
}

} // namespace Vastrel
