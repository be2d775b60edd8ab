/*
 * Builds the shared search dialog: a tab widget of form pages to which a derived dialog adds text
 * and combo criteria, plus the whole-word check and the AND/OR join choice. addText and addCombo
 * record each field in m_texts or m_combos, so that showEvent can reset the fields each time the
 * program shows the dialog and find can check them. The Find button runs find(), which refuses
 * unsearchable text and otherwise stores buildFilter()'s result, built by joining the derived
 * class's conditions(), before accepting. The check box and radio buttons are placed on a page
 * only by addMatchingRows.
 */
#include "common/SearchDialog.h"

#include "common/ComboItems.h"
#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/SearchFilters.h"

#include "data/CommonQueries.h"
#include "data/SharedTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

// ResultSQL starts as the bare ID statement with no values, so reading it before any successful
// Find selects every record.
TSearchDialog::TSearchDialog(const QString &name, const QString &caption, const QString &table,
                             QWidget *parent)
    : QDialog(parent)
    , PageControl1(new QTabWidget(this))
    , cbxWholeWord(new QCheckBox(QStringLiteral("全字匹配"), this))
    , rbnAnd(new QRadioButton(QStringLiteral("同时满足"), this))
    , rbnOr(new QRadioButton(QStringLiteral("满足其中之一"), this))
    , btnFind(new QPushButton(QStringLiteral("查找(&F)"), this))
    , btnClose(new QPushButton(QStringLiteral("关闭(&C)"), this))
    , m_table(table)
    , m_resultSQL{RecordIDsSQL(table), {}}
{
    setObjectName(name);
    setWindowTitle(caption);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    cbxWholeWord->setObjectName(QStringLiteral("cbxWholeWord"));
    rbnAnd->setObjectName(QStringLiteral("rbnAnd"));
    // Both radio buttons share a parent here and again after addMatchingRows, so Qt's
    // auto-exclusivity keeps exactly one checked; AND is the starting join.
    rbnAnd->setChecked(true);
    rbnOr->setObjectName(QStringLiteral("rbnOr"));
    btnFind->setObjectName(QStringLiteral("btnFind"));
    // Enter in any field triggers Find.
    btnFind->setDefault(true);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnFind, &QPushButton::clicked, this, &TSearchDialog::find);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnFind);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    setMinimumWidth(400);
    DialogKeys::install(this, btnFind);
}

QWidget *TSearchDialog::addPage(const QString &caption)
{
    auto *page = new QWidget(PageControl1);
    // A layout constructed with the page as parent installs itself as the page's layout; addRow
    // and addMatchingRows static_cast page->layout() to QFormLayout, so their pages must come from
    // addPage.
    new QFormLayout(page);
    PageControl1->addTab(page, caption);
    return page;
}

void TSearchDialog::addRow(QWidget *page, const QString &caption, QWidget *field)
{
    field->setParent(page);
    auto *label = new QLabel(caption, page);
    // The label's mnemonic moves focus to the field.
    label->setBuddy(field);
    static_cast<QFormLayout *>(page->layout())->addRow(label, field);
}

QLineEdit *TSearchDialog::addText(QWidget *page, const QString &caption, const char *name,
                                  OnShow onShow)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(name));
    addRow(page, caption, edit);
    // Recorded for showEvent's reset and for find's check of every text field, whatever its page.
    m_texts.append({edit, onShow});
    return edit;
}

QComboBox *TSearchDialog::addCombo(QWidget *page, const QString &caption, const char *name,
                                   bool (*fill)(const ItemAppender &))
{
    auto *combo = new QComboBox(page);
    combo->setObjectName(QLatin1String(name));
    addRow(page, caption, combo);
    // A null fill marks a dependent combo, which showEvent empties instead of refilling.
    m_combos.append({combo, fill});
    return combo;
}

QComboBox *TSearchDialog::addDependentCombo(QWidget *page, const QString &caption, const char *name)
{
    return addCombo(page, caption, name, nullptr);
}

void TSearchDialog::addMatchingRows(QWidget *page)
{
    auto *joining = new QGroupBox(QStringLiteral("多个条件"), page);
    rbnAnd->setParent(joining);
    rbnOr->setParent(joining);
    auto *joiningLayout = new QHBoxLayout(joining);
    joiningLayout->addWidget(rbnAnd);
    joiningLayout->addWidget(rbnOr);
    cbxWholeWord->setParent(page);
    auto *rows = static_cast<QFormLayout *>(page->layout());
    rows->addRow(QString(), cbxWholeWord);
    rows->addRow(joining);
}

void TSearchDialog::fillRestricting(QComboBox *combo,
                                    const std::function<bool(const ItemAppender &)> &fill)
{
    // The owner hears the final choice only, not the entries passing by.
    {
        // While blocked, clear, the fill and the reset to -1 emit nothing; the final index change
        // after the block then emits once. With three filled entries, "-- 不限制 --" sits at index 3
        // and the index moves from -1 to 3.
        const QSignalBlocker blocker(combo);
        combo->clear();
        fillComboItems(combo, fill);
        combo->addItem(QStringLiteral("-- 不限制 --"), NoneID);
        // Adding to an empty combo selects its first item; resetting to -1 makes the later move to
        // the last entry a real change that always signals.
        combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(combo->count() - 1);
}

QString TSearchDialog::textOf(const QLineEdit *edit)
{
    return edit->text().trimmed();
}

void TSearchDialog::showEvent(QShowEvent *event)
{
    // Only a show issued by the program resets the criteria; a spontaneous one from the window
    // system leaves them as the user left them.
    if (!event->spontaneous()) {
        PageControl1->setCurrentIndex(0);
        for (const ComboCriterion &criterion : std::as_const(m_combos)) {
            if (criterion.fill)
                fillRestricting(criterion.combo, criterion.fill);
        }
        // Dependent combos last: refilling the others may have filled them.
        for (const ComboCriterion &criterion : std::as_const(m_combos)) {
            if (!criterion.fill)
                criterion.combo->clear();
        }
        // Text fields marked Keep retain their last text.
        for (const TextCriterion &criterion : std::as_const(m_texts)) {
            if (criterion.onShow == OnShow::Clear)
                criterion.edit->clear();
        }
    }
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    for (const TextCriterion &criterion : std::as_const(m_texts)) {
        if (criterion.onShow == OnShow::Keep) {
            // Selecting the kept text first means typing replaces it.
            criterion.edit->selectAll();
            criterion.edit->setFocus();
            break;
        }
    }
}

BoundQuery TSearchDialog::buildFilter() const
{
    // Without whole-word matching the typed text is wrapped in "%": "ab" binds "%ab%"; with it,
    // "ab" binds "ab", so LIKE must match the whole value.
    const QString wildcard = cbxWholeWord->isChecked() ? QString() : QStringLiteral("%");
    return JoinFilters(RecordIDsSQL(m_table), conditions(wildcard),
                       rbnOr->isChecked() ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
}

void TSearchDialog::find()
{
    for (const TextCriterion &criterion : std::as_const(m_texts)) {
        // The raw text is checked, not the trimmed one, on every page.
        if (!IsSearchableText(criterion.edit->text())) {
            // The edit's parent is its page, as addRow reparented it, so this switches to the tab
            // holding the bad field.
            PageControl1->setCurrentWidget(criterion.edit->parentWidget());
            criterion.edit->setFocus();
            ShowInfo(UnsearchableTextMessage);
            return;
        }
    }
    // Only a successful Find replaces the result; closing keeps the previous filter.
    m_resultSQL = buildFilter();
    accept();
}
