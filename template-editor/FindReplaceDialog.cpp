/*
 * Builds one dialog for either finding or replacing: a find field and whole-word and match-case
 * checks in both modes, a direction group only in Find mode, and a replace field with two extra
 * buttons only in Replace mode. The buttons only emit the dialog's signals, so the owning window
 * reads the options through the getters and runs the search itself. Getters for widgets a mode
 * lacks fall back, with replaceText giving an empty string and directionDown giving true. Each
 * widget gets an object name so that other code can find it by name.
 */
#include "template-editor/FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Vastrel {

TFindReplaceDialog::TFindReplaceDialog(Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_find(new QLineEdit(this))
    , m_wholeWord(new QCheckBox(QStringLiteral("全字匹配(&W)"), this))
    , m_matchCase(new QCheckBox(QStringLiteral("区分大小写(&C)"), this))
{
    const bool replacing = mode == Mode::Replace;
    // The object name and the title both follow the mode, so the two dialogs can be told apart by
    // name.
    setObjectName(replacing ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    setWindowTitle(replacing ? QStringLiteral("替换") : QStringLiteral("查找"));
    m_find->setObjectName(QStringLiteral("edtFindText"));
    m_wholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));

    auto *fields = new QGridLayout;
    auto *findLabel = new QLabel(QStringLiteral("查找内容(&N)："), this);
    // The buddy lets the label's &N mnemonic move focus to the find field.
    findLabel->setBuddy(m_find);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_find, 0, 1);
    if (replacing) {
        // m_replace is created only here and stays null in Find mode, which replaceText checks.
        m_replace = new QLineEdit(this);
        m_replace->setObjectName(QStringLiteral("edtReplaceText"));
        auto *replaceLabel = new QLabel(QStringLiteral("替换为(&P)："), this);
        replaceLabel->setBuddy(m_replace);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(m_replace, 1, 1);
    }
    auto *options = new QHBoxLayout;
    auto *checks = new QVBoxLayout;
    checks->addWidget(m_wholeWord);
    checks->addWidget(m_matchCase);
    options->addLayout(checks);
    if (!replacing) {
        auto *direction = new QGroupBox(QStringLiteral("方向"), this);
        auto *up = new QRadioButton(QStringLiteral("向上(&U)"), direction);
        up->setObjectName(QStringLiteral("rbUp"));
        m_down = new QRadioButton(QStringLiteral("向下(&D)"), direction);
        m_down->setObjectName(QStringLiteral("rbDown"));
        // Down is the starting direction of a new find dialog.
        m_down->setChecked(true);
        auto *directionLayout = new QHBoxLayout(direction);
        directionLayout->addWidget(up);
        directionLayout->addWidget(m_down);
        options->addWidget(direction);
    }
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();

    auto *buttons = new QVBoxLayout;
    // Each button is parented to the dialog and appended in order to the button column; the
    // returned pointer lets the caller connect its clicked signal.
    const auto addButton = [this, buttons](const QString &text, const QString &name) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        buttons->addWidget(button);
        return button;
    };
    QPushButton *findButton =
        addButton(QStringLiteral("查找下一个(&F)"), QStringLiteral("btnFindNext"));
    // As the default button, Find Next is what Enter triggers.
    findButton->setDefault(true);
    connect(findButton, &QPushButton::clicked, this, &TFindReplaceDialog::findNext);
    if (replacing) {
        connect(addButton(QStringLiteral("替换(&R)"), QStringLiteral("btnReplace")),
                &QPushButton::clicked, this, &TFindReplaceDialog::replace);
        connect(addButton(QStringLiteral("全部替换(&A)"), QStringLiteral("btnReplaceAll")),
                &QPushButton::clicked, this, &TFindReplaceDialog::replaceAll);
    }
    // Cancel rejects, which hides the dialog rather than deleting it.
    connect(addButton(QStringLiteral("取消"), QStringLiteral("btnCancel")), &QPushButton::clicked,
            this, &QDialog::reject);
    buttons->addStretch();

    // Walks the button column and enables every button except Cancel only while the find text is
    // non-empty; the stretch item has no widget, so the cast gives null and it is skipped.
    const auto enableButtons = [this, buttons] {
        for (int i = 0; i < buttons->count(); ++i) {
            auto *button = qobject_cast<QPushButton *>(buttons->itemAt(i)->widget());
            if (button && button->objectName() != QLatin1String("btnCancel"))
                button->setEnabled(!m_find->text().isEmpty());
        }
    };
    connect(m_find, &QLineEdit::textChanged, this, enableButtons);
    // Run once at construction so the buttons start disabled for the empty find field.
    enableButtons();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

QString TFindReplaceDialog::findText() const
{
    return m_find->text();
}

QString TFindReplaceDialog::replaceText() const
{
    return m_replace ? m_replace->text() : QString();
}

bool TFindReplaceDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

bool TFindReplaceDialog::wholeWord() const
{
    return m_wholeWord->isChecked();
}

bool TFindReplaceDialog::directionDown() const
{
    // Replace mode has no down button, so there the direction always reads as down.
    return !m_down || m_down->isChecked();
}

} // namespace Vastrel
