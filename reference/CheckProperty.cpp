#include "reference/CheckProperty.h"

#include "reference/FinancingData.h"
#include "reference/IncomeAndExpensesType.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"
#include "common/Shell.h"
#include "data/ResourceData.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString PickerFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The picker shows and gives zone-less wall-clock readings, as stored.
void setPicker(QDateTimeEdit *picker, const QDateTime &moment)
{
    picker->setDateTime(moment);
}

QDateTime pickerMoment(const QDateTimeEdit *picker)
{
    return DateTimeText::combine(picker->date(), picker->time());
}

} // namespace

TfrmCheckProperty::TfrmCheckProperty(ResourceConnection &connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , DateTimePicker1(new QDateTimeEdit(this))
    , LabeledEdit1(new QLineEdit(this))
    , LabeledEdit2(new QLineEdit(this))
    , ComboBox1(new QComboBox(this))
    , Memo1(new QPlainTextEdit(this))
    , btnSaveAndNew(new QPushButton(QStringLiteral("保存并新建"), this))
    , btnSaveAndClose(new QPushButton(QStringLiteral("保存并关闭"), this))
    , btnClose(new QPushButton(QStringLiteral("关闭"), this))
    , btnEditType(new QPushButton(QStringLiteral("编辑分类"), this))
    , btnCalculator(new QToolButton(this))
{
    setObjectName(QStringLiteral("frmCheckProperty"));
    setWindowTitle(QStringLiteral("收支属性"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setTimeSpec(Qt::UTC);
    DateTimePicker1->setDisplayFormat(PickerFormat);
    DateTimePicker1->setCalendarPopup(true);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
    SetDecimalAmountOnly(LabeledEdit1);
    SetDecimalAmountOnly(LabeledEdit2);
    LabeledEdit1->installEventFilter(this);
    LabeledEdit2->installEventFilter(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(200);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    btnSaveAndNew->setObjectName(QStringLiteral("btnSaveAndNew"));
    btnSaveAndClose->setObjectName(QStringLiteral("btnSaveAndClose"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnEditType->setObjectName(QStringLiteral("btnEditType"));
    btnCalculator->setObjectName(QStringLiteral("btnCalculator"));
    btnCalculator->setText(QStringLiteral("计算器"));
    btnCalculator->setToolTip(QStringLiteral("计算器"));
    for (QPushButton *button : {btnSaveAndNew, btnSaveAndClose, btnClose, btnEditType})
        button->setAutoDefault(false);

    auto *form = new QFormLayout;
    const auto addRow = [this, form](const QString &text, QWidget *field, QLayout *layout) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        if (layout)
            form->addRow(label, layout);
        else
            form->addRow(label, field);
    };
    auto *expense = new QHBoxLayout;
    expense->addWidget(LabeledEdit1, 1);
    expense->addWidget(btnCalculator);
    addRow(QStringLiteral("日    期(&D)："), DateTimePicker1, nullptr);
    addRow(QStringLiteral("支出金额(&Z)： "), LabeledEdit1, expense);
    addRow(QStringLiteral("收入金额(&U)： "), LabeledEdit2, nullptr);
    addRow(QStringLiteral("收支分类(&S)："), ComboBox1, nullptr);
    addRow(QStringLiteral("说    明(&K)："), Memo1, nullptr);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btnSaveAndNew);
    buttons->addWidget(btnSaveAndClose);
    buttons->addWidget(btnClose);
    buttons->addStretch(1);
    buttons->addWidget(btnEditType);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    resize(480, 300);
    setTabOrder(DateTimePicker1, LabeledEdit1);
    setTabOrder(LabeledEdit1, LabeledEdit2);
    setTabOrder(LabeledEdit2, ComboBox1);
    setTabOrder(ComboBox1, Memo1);

    // The desktop's calculator, when one is installed.
    const QString calculator = Shell::calculatorProgram();
    btnCalculator->setVisible(!calculator.isEmpty());
    connect(btnCalculator, &QToolButton::clicked, this,
            [calculator] { Shell::startProgram(calculator); });
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmCheckProperty::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmCheckProperty::btnSaveAndCloseClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnEditType, &QPushButton::clicked, this, &TfrmCheckProperty::btnEditTypeClick);
    fillTypeList();
}

void TfrmCheckProperty::fillTypeList()
{
    const QString chosen = ComboBox1->currentText();
    const TypeTable types{QStringLiteral("IncomeAndExpensesType"),
                          QStringLiteral("IncomeAndExpensesType"),
                          QStringLiteral("IncomeAndExpensesTypeID")};
    if (!ReportOutcome(ComboBoxLoadData(ComboBox1, &m_connection, {}, types.table, types.nameField,
                                        types.keyField)))
        return;
    ComboBox1->setCurrentIndex(chosen.isEmpty() ? -1 : ComboBox1->findText(chosen));
}

void TfrmCheckProperty::setMode(TEntryMode mode)
{
    m_mode = mode;
    const bool viewOnly = mode == TEntryMode::View;
    DateTimePicker1->setEnabled(!viewOnly);
    for (QLineEdit *edit : {LabeledEdit1, LabeledEdit2}) {
        edit->setReadOnly(viewOnly);
        edit->setEnabled(!viewOnly);
    }
    ComboBox1->setEnabled(!viewOnly);
    Memo1->setReadOnly(viewOnly);
    Memo1->setEnabled(!viewOnly);
    btnSaveAndNew->setEnabled(!viewOnly);
    btnSaveAndClose->setEnabled(!viewOnly);
    btnEditType->setEnabled(!viewOnly);
}

void TfrmCheckProperty::loadNew()
{
    m_financingID = -1;
    setPicker(DateTimePicker1, Clock::now());
    LabeledEdit1->clear();
    LabeledEdit2->clear();
    ComboBox1->setCurrentIndex(-1);
    Memo1->clear();
    setMode(TEntryMode::Insert);
    LabeledEdit2->setFocus();
}

void TfrmCheckProperty::loadRow(int financingID, const QDateTime &date, const QString &expenses,
                                const QString &income, const QString &typeName,
                                const QString &remark, TEntryMode mode)
{
    m_financingID = financingID;
    setPicker(DateTimePicker1, date);
    LabeledEdit1->setText(expenses);
    LabeledEdit2->setText(income);
    ComboBox1->setCurrentIndex(ComboBox1->findText(typeName, Qt::MatchFixedString));
    Memo1->setPlainText(remark);
    setMode(mode);
    LabeledEdit2->setFocus();
}

bool TfrmCheckProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == LabeledEdit1)
            amountLeft(LabeledEdit1, LabeledEdit2);
        else if (watched == LabeledEdit2)
            amountLeft(LabeledEdit2, LabeledEdit1);
    }
    return QDialog::eventFilter(watched, event);
}

// Leaving an amount with text: the other amount becomes "0", this one its number's normal text.
void TfrmCheckProperty::amountLeft(QLineEdit *left, QLineEdit *other)
{
    if (left->isReadOnly() || left->text().isEmpty())
        return;
    const std::optional<Money> amount = Money::fromText(left->text());
    if (!amount)
        return; // a point alone: the save names it
    other->setText(QStringLiteral("0"));
    left->setText(amount->toString());
}

bool TfrmCheckProperty::refuse(const QString &message, QWidget *focus)
{
    ShowInfo(message);
    if (focus)
        focus->setFocus();
    return false;
}

bool TfrmCheckProperty::SaveFinancingRecord()
{
    const QDateTime now = Clock::now();
    if (pickerMoment(DateTimePicker1) > now) {
        setPicker(DateTimePicker1, now);
        return refuse(QStringLiteral("不能超前建立收支记录！"), DateTimePicker1);
    }
    if (LabeledEdit1->text().isEmpty() && LabeledEdit2->text().isEmpty())
        return refuse(QStringLiteral("请填写收支金额！"), LabeledEdit1);
    if (ComboBox1->currentIndex() < 0)
        return refuse(QStringLiteral("请选择分类！"), ComboBox1);

    // An empty amount counts as 0; a point alone is no amount.
    Money amounts[2];
    QLineEdit *fields[2] = {LabeledEdit2, LabeledEdit1}; // income, expense
    for (int i = 0; i < 2; ++i) {
        if (fields[i]->text().isEmpty())
            continue;
        const std::optional<Money> read = Money::fromText(fields[i]->text());
        if (!read)
            return refuse(QStringLiteral("请填写正确的收支金额！"), fields[i]);
        amounts[i] = *read;
    }
    const Money income = amounts[0];
    const Money expenses = amounts[1];

    Result result = Result::success();
    const QSqlDatabase db = m_connection.database(&result);
    const int typeID = ComboBox1->currentData(ListRecRole).toString().toInt();
    QString side;
    if (result)
        result = Financing::TypeSide(db, typeID, &side);
    if (!result) {
        ShowErrorMessage(result.error());
        return false;
    }
    if (side == QStringLiteral("支出") && income > Money())
        return refuse(QStringLiteral("您选择的是支出类，请重新确定收支类别！"), ComboBox1);
    if (side == QStringLiteral("收入") && expenses > Money())
        return refuse(QStringLiteral("您选择的是收入类，请重新确定收支类别！"), ComboBox1);
    QString remark = Memo1->toPlainText();
    if (remark.isEmpty())
        remark = QStringLiteral(" ");
    if (Financing::AmountOf(income, expenses) == Money() &&
        MessageBox::show(MessageBox::Icon::Question, QStringLiteral("金额提醒"),
                         QStringLiteral("您确定填写零金额吗？"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No, this) != QMessageBox::Yes)
        return false;

    // A second save from this dialog never lands on the second of the first.
    if (DateTimePicker1->dateTime().toString(PickerFormat) == m_firstSaved)
        setPicker(DateTimePicker1, pickerMoment(DateTimePicker1).addSecs(1));
    const Financing::Record record{pickerMoment(DateTimePicker1), typeID, income, expenses, remark};
    std::optional<int> edited;
    if (m_mode == TEntryMode::Update)
        edited = m_financingID;
    QDateTime stored;
    int newID = -1;
    result = Financing::Save(db, record, edited, &stored, &newID);
    if (!result) {
        ShowErrorMessage(result.error());
        return false;
    }
    m_financingID = newID;
    setPicker(DateTimePicker1, stored);
    if (m_firstSaved.isEmpty())
        m_firstSaved = DateTimePicker1->dateTime().toString(PickerFormat);
    emit saved();
    return true;
}

void TfrmCheckProperty::btnSaveAndNewClick()
{
    if (!SaveFinancingRecord())
        return;
    setPicker(DateTimePicker1, pickerMoment(DateTimePicker1).addSecs(1));
    LabeledEdit1->clear();
    LabeledEdit2->clear();
    Memo1->clear();
    setMode(TEntryMode::Insert);
    LabeledEdit2->setFocus();
}

void TfrmCheckProperty::btnSaveAndCloseClick()
{
    if (SaveFinancingRecord())
        accept();
}

void TfrmCheckProperty::btnEditTypeClick()
{
    QString name;
    {
        TfrmIncomeAndExpensesType dialog(m_connection, this);
        dialog.exec();
        name = dialog.nameText();
    }
    fillTypeList();
    if (m_mode == TEntryMode::Insert)
        ComboBox1->setCurrentIndex(ComboBox1->findText(name, Qt::MatchFixedString));
}

void TfrmCheckProperty::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused button is pressed; anywhere else Enter moves on.
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
