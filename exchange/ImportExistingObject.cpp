/*
 * Builds and answers the import's modal same-name prompt. The dialog shows the incoming and the
 * stored name side by side and closes with one of the five TImportExistingAnswer values as its
 * result. AskImportExisting first checks for an answer preset by SetNextImportExistingAnswer; if
 * there is none, it fills the one shared window through setTexts and runs it. ImportExistingPrompt
 * wraps that call in the builders' asker signature, so a preset answer must be set before the
 * prompt it replaces.
 */
#include "exchange/ImportExistingObject.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// One preset answer. The next AskImportExisting call uses it up, so each
// SetNextImportExistingAnswer call covers exactly one prompt.
std::optional<int> nextAnswer;

QPlainTextEdit *nameMemo(const char *objectName, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(objectName));
    memo->setReadOnly(true);
    // Read-only with a fixed height, so a long or multi-line name scrolls inside the box instead
    // of growing the dialog.
    memo->setFixedHeight(60);
    return memo;
}

} // namespace

TfrmImportExistingObject::TfrmImportExistingObject(QWidget *parent)
    : QDialog(parent)
    , m_source(new QLabel(this))
    , m_dest(new QLabel(this))
    , m_sourceName(nameMemo("mmoSource", this))
    , m_destName(nameMemo("mmoDest", this))
    , m_prompt(new QLabel(this))
{
    setObjectName(QStringLiteral("frmImportExistingObject"));
    setModal(true);
    m_source->setObjectName(QStringLiteral("sttSource"));
    m_dest->setObjectName(QStringLiteral("sttDest"));
    m_prompt->setObjectName(QStringLiteral("sttPrompt"));
    m_prompt->setWordWrap(true);

    auto *records = new QGridLayout;
    records->addWidget(m_source, 0, 0);
    records->addWidget(m_sourceName, 1, 0);
    records->addWidget(m_dest, 0, 1);
    records->addWidget(m_destName, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Each button ends the dialog with its own answer as exec()'s result; for example, 全否 makes
    // exec() return 9 (iaNoToAll).
    const auto addButton = [&](const char *name, const QString &text, int result) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // With autoDefault off on every button, focus does not move the default, so Enter stays on
        // 是, which is set as the default below.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(button);
        return button;
    };
    addButton("btnYes", QStringLiteral("是(&Y)"), iaYes)->setDefault(true);
    addButton("btnNo", QStringLiteral("否(&N)"), iaNo);
    addButton("btnYesToAll", QStringLiteral("全是(&A)"), iaYesToAll);
    addButton("btnNoToAll", QStringLiteral("全否(&Z)"), iaNoToAll);
    addButton("btnCancel", QStringLiteral("取消(&C)"), iaCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(records);
    layout->addWidget(m_prompt);
    layout->addLayout(buttons);
    resize(520, 240);
}

void TfrmImportExistingObject::setTexts(const QString &caption, const QString &sourceLabel,
                                        const QString &destLabel, const QString &sourceName,
                                        const QString &destName, const QString &prompt)
{
    setWindowTitle(caption);
    m_source->setText(sourceLabel);
    m_dest->setText(destLabel);
    m_sourceName->setPlainText(sourceName);
    m_destName->setPlainText(destName);
    m_prompt->setText(prompt);
}

// Escape and the window's close button land here, so closing returns iaCancel (2), the same as
// pressing 取消.
void TfrmImportExistingObject::reject()
{
    done(iaCancel);
}

int AskImportExisting(const QString &caption, const QString &sourceLabel, const QString &destLabel,
                      const QString &sourceName, const QString &destName, const QString &prompt)
{
    // A preset answer returns before the window is created or shown.
    if (nextAnswer) {
        const int answer = *nextAnswer;
        nextAnswer.reset();
        return answer;
    }
    // The window is made on first use and then reused, so setTexts replaces every text on each
    // call.
    frmImportExistingObject.getOrCreate();
    frmImportExistingObject->setTexts(caption, sourceLabel, destLabel, sourceName, destName,
                                      prompt);
    return frmImportExistingObject->exec();
}

ImportExistingAsker ImportExistingPrompt()
{
    return
        [](const TImportExistingTexts &texts, const QString &sourceName, const QString &destName) {
            return AskImportExisting(texts.caption, texts.sourceLabel, texts.destLabel, sourceName,
                                     destName, texts.prompt);
        };
}

void SetNextImportExistingAnswer(int answer)
{
    nextAnswer = answer;
}
