/*
 * The journal's entry dialog. It adds the date-time picker and the two amount fields to the
 * category list and remark memo of TPersonalEntryDialog, and moves values between these controls
 * and the CheckForm functions. save() leads to SaveFinancingRecord, which validates, asks about a
 * zero amount, stores, then writes the stored key and moment back into the dialog. Focus leaving
 * either amount field rewrites both fields through AmountsOnLeaving. m_firstSaved holds the first
 * stored moment for as long as the dialog exists.
 */
#include "reference/CheckProperty.h"

#include "reference/CheckForm.h"
#include "reference/IncomeAndExpensesType.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"
#include "common/Shell.h"
#include "data/ResourceData.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// The picker shows and gives zone-less wall-clock readings, as stored.
QDateTime pickerMoment(const QDateTimeEdit *picker)
{
    // Date and time are read as separate parts rather than through dateTime(), which carries the
    // picker's UTC spec.
    return DateTimeText::combine(picker->date(), picker->time());
}

} // namespace

TfrmCheckProperty::TfrmCheckProperty(ResourceConnection &connection, QWidget *parent)
    : TPersonalEntryDialog(connection, CheckList(), nullptr, QString(), parent)
    , DateTimePicker1(new QDateTimeEdit(this))
    , LabeledEdit1(new QLineEdit(this))
    , LabeledEdit2(new QLineEdit(this))
    , btnCalculator(new QToolButton(this))
{
    setObjectName(QStringLiteral("frmCheckProperty"));
    setWindowTitle(QStringLiteral("收支属性"));
    cbxType->setObjectName(QStringLiteral("ComboBox1"));
    memRemark->setObjectName(QStringLiteral("Memo1"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setTimeSpec(Qt::UTC);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    DateTimePicker1->setCalendarPopup(true);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
    SetDecimalAmountOnly(LabeledEdit1);
    SetDecimalAmountOnly(LabeledEdit2);
    // These filters let eventFilter see focus leaving each amount field.
    LabeledEdit1->installEventFilter(this);
    LabeledEdit2->installEventFilter(this);
    btnCalculator->setObjectName(QStringLiteral("btnCalculator"));
    btnCalculator->setText(QStringLiteral("计算器"));
    btnCalculator->setToolTip(QStringLiteral("计算器"));

    // With a layout, the row holds that layout (the expense field beside the calculator button)
    // instead of the field. The label's buddy is still the field, so its shortcut focuses the
    // field.
    const auto addRow = [this](const QString &text, QWidget *field, QLayout *layout) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        if (layout)
            form()->addRow(label, layout);
        else
            form()->addRow(label, field);
    };
    auto *expense = new QHBoxLayout;
    expense->addWidget(LabeledEdit1, 1);
    expense->addWidget(btnCalculator);
    addRow(QStringLiteral("日    期(&D)："), DateTimePicker1, nullptr);
    addRow(QStringLiteral("支出金额(&Z)： "), LabeledEdit1, expense);
    addRow(QStringLiteral("收入金额(&U)： "), LabeledEdit2, nullptr);
    addRow(QStringLiteral("收支分类(&S)："), cbxType, nullptr);
    addRow(QStringLiteral("说    明(&K)："), memRemark, nullptr);
    resize(480, 300);
    setTabOrder(DateTimePicker1, LabeledEdit1);
    setTabOrder(LabeledEdit1, LabeledEdit2);
    setTabOrder(LabeledEdit2, cbxType);
    setTabOrder(cbxType, memRemark);

    // The desktop's calculator, when one is installed.
    const QString calculator = Shell::calculatorProgram();
    // With no calculator found, the button is hidden. The path is captured by value for the slot.
    btnCalculator->setVisible(!calculator.isEmpty());
    connect(btnCalculator, &QToolButton::clicked, this,
            [calculator] { Shell::startProgram(calculator); });
}

void TfrmCheckProperty::clearFields()
{
    DateTimePicker1->setDateTime(Clock::now());
    LabeledEdit1->clear();
    LabeledEdit2->clear();
}

void TfrmCheckProperty::clearForNext()
{
    // The picker moves one second past the moment it shows, so entries made one after another get
    // distinct times. The category and remark are kept.
    DateTimePicker1->setDateTime(pickerMoment(DateTimePicker1).addSecs(1));
    LabeledEdit1->clear();
    LabeledEdit2->clear();
}

void TfrmCheckProperty::fillFields(const TPersonalRows &rows, int row)
{
    const TCheckForm form = CheckFormFromRow(rows, row);
    DateTimePicker1->setDateTime(form.date);
    LabeledEdit1->setText(form.expenses);
    LabeledEdit2->setText(form.income);
    memRemark->setPlainText(form.remark);
}

QWidget *TfrmCheckProperty::firstField() const
{
    // Focus starts on the income field, although the expense field comes first in the form.
    return LabeledEdit2;
}

void TfrmCheckProperty::editCategories()
{
    QString name;
    {
        // The editor is destroyed before the list is refilled. The category named in the editor is
        // selected only in Insert mode, so an existing row's category is never changed by it.
        TfrmIncomeAndExpensesType dialog(m_connection, this);
        dialog.exec();
        name = dialog.nameText();
    }
    fillTypeList();
    if (mode() == TEntryMode::Insert)
        selectType(name);
}

bool TfrmCheckProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == LabeledEdit1)
            amountLeft(LabeledEdit1, LabeledEdit2);
        else if (watched == LabeledEdit2)
            amountLeft(LabeledEdit2, LabeledEdit1);
    }
    // The base result is returned, so a focus event is never consumed here.
    return TPersonalEntryDialog::eventFilter(watched, event);
}

void TfrmCheckProperty::amountLeft(QLineEdit *left, QLineEdit *other)
{
    // Read-only fields are left alone. The other field is written only when its text actually
    // changes.
    if (left->isReadOnly())
        return;
    const TAmountTexts texts = AmountsOnLeaving(left->text(), other->text());
    if (other->text() != texts.other)
        other->setText(texts.other);
    left->setText(texts.left);
}

QWidget *TfrmCheckProperty::fieldOf(TCheckField field) const
{
    switch (field) {
    case TCheckField::Date:
        return DateTimePicker1;
    case TCheckField::Expenses:
        return LabeledEdit1;
    case TCheckField::Income:
        return LabeledEdit2;
    case TCheckField::Type:
        return cbxType;
    // None gives null, so no control takes focus.
    case TCheckField::None:
        break;
    }
    return nullptr;
}

bool TfrmCheckProperty::SaveFinancingRecord()
{
    // now is read once and used both for the future-date check and for bringing the picker back.
    const QDateTime now = Clock::now();
    const TCheckForm form{pickerMoment(DateTimePicker1), LabeledEdit1->text(), LabeledEdit2->text(),
                          typeKey(), memRemark->toPlainText()};
    TCheckVerdict verdict;
    Result result = Result::success();
    const QSqlDatabase db = m_connection.database(&result);
    if (result)
        result = ValidateCheckForm(db, form, now, &verdict);
    if (!result) {
        ShowErrorMessage(result.error());
        return false;
    }
    if (!verdict.refusal.isEmpty()) {
        // A date ahead of the clock is brought back to now.
        if (verdict.field == TCheckField::Date)
            DateTimePicker1->setDateTime(now);
        ShowInfo(verdict.refusal);
        if (QWidget *field = fieldOf(verdict.field))
            field->setFocus();
        return false;
    }
    // No is the default button, and any answer but Yes cancels without storing.
    if (verdict.zeroAmount &&
        MessageBox::show(MessageBox::Icon::Question, QStringLiteral("金额提醒"),
                         QStringLiteral("您确定填写零金额吗？"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No, this) != QMessageBox::Yes)
        return false;

    std::optional<int> edited;
    // Only Update passes the key of the row to replace.
    if (mode() == TEntryMode::Update)
        edited = m_key.toInt();
    QDateTime stored;
    int newID = -1;
    result = SaveCheckForm(db, verdict.record, edited, m_firstSaved, &stored, &newID);
    if (!result) {
        ShowErrorMessage(result.error());
        return false;
    }
    // m_key takes the new ID. The picker shows the stored moment, which may be one second on. The
    // first stored moment is kept for later saves.
    m_key = newID;
    DateTimePicker1->setDateTime(stored);
    if (!m_firstSaved.isValid())
        m_firstSaved = stored;
    return true;
}
