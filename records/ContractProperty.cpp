#include "records/ContractProperty.h"

#include "common/RecordWindowHost.h"
#include "records/Contract.h"
#include "records/ContractNewPaying.h"
#include "records/ContractProduct.h"
#include "records/ContractQueries.h"
#include "records/RecordEditorOpener.h"
#include "records/RelatedRecordPages.h"

#include "common/ComboItems.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/RelatedCombos.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString ExistingCaption = QStringLiteral("合同  属性");

bool isRealID(int id)
{
    return id > 0 && id != NoneID;
}

QList<int> selectedIDsOf(const TListView *list)
{
    QList<int> ids;
    for (const int row : list->selectedRows()) {
        if (const std::optional<int> id = list->itemID(row))
            ids.append(*id);
    }
    return ids;
}

} // namespace

TfrmContractProperty *ContractPropertyWindow()
{
    return frmContractProperty.getOrCreate();
}

namespace {

const TRecordEditorOpener<TfrmContractProperty> &contractOpener()
{
    static const TRecordEditorOpener<TfrmContractProperty> opener(
        ContractPropertyWindow, &TfrmContractProperty::LoadContract,
        {{TRecordKind::Customer, &TfrmContractProperty::SetContractCustomer},
         {TRecordKind::Project, &TfrmContractProperty::SetContractProject}});
    return opener;
}

} // namespace

void OpenNewContract(int customerID, int projectID)
{
    contractOpener().openNew(
        {{TRecordKind::Customer, customerID}, {TRecordKind::Project, projectID}});
}

void OpenContract(int id)
{
    contractOpener().open(id);
}

void RegisterContractPropertyCommands()
{
    MainCommands::setHandler(Commands::NewContract, [](int) { OpenNewContract(); });
    // The contract pages of the customer and project editors.
    contractOpener().registerPages(TRelatedPage::Contract);
    TRelatedRecordPages::setOpener(
        TRelatedPage::Contract, TRelatedCommand::NewPayment,
        [](const TRelatedOwner &, int id, QObject *, std::function<void()> onSaved) {
            RecordContractPayment(id);
            if (onSaved)
                onSaved();
        });
}

TfrmContractProperty::TfrmContractProperty(QWidget *parent)
    : TRecordEditor(parent)
{
    setObjectName(QStringLiteral("frmContractProperty"));
    buildForm();
}

void TfrmContractProperty::buildForm()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(splitter);
    auto *header = new QWidget(splitter);
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto *grid = new QGridLayout(header);

    const auto edit = [&](const char *name) {
        auto *line = new QLineEdit(header);
        line->setObjectName(QLatin1String(name));
        return line;
    };
    const auto amount = [&](const char *name) {
        QLineEdit *line = edit(name);
        line->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), line));
        return line;
    };
    const auto combo = [&](const char *name) {
        auto *box = new QComboBox(header);
        box->setObjectName(QLatin1String(name));
        box->setMinimumContentsLength(12);
        box->installEventFilter(this);
        return box;
    };
    const auto field = [&](const char *labelName, const char *caption, QWidget *buddy, int row,
                           int column) {
        auto *label = new QLabel(QString::fromUtf8(caption), header);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(buddy);
        grid->addWidget(label, row, column);
        grid->addWidget(buddy, row, column + 1);
    };

    edtSubject = edit("edtSubject");
    edtCode = edit("edtCode");
    cbxType = combo("cbxType");
    dtpSignDate = new QDateTimeEdit(header);
    dtpSignDate->setObjectName(QStringLiteral("dtpSignDate"));
    dtpSignDate->setCalendarPopup(true);
    dtpSignDate->setDisplayFormat(QStringLiteral("yyyy'年'M'月'd'日'"));
    edtMoney = amount("edtMoney");
    cbxCustomer = combo("cbxCustomer");
    cbxProject = combo("cbxProject");
    cbxPayMethod = combo("cbxPayMethod");
    edtPayed = amount("edtPayed");
    edtPayed->setEnabled(false);
    edtNewPaying = amount("edtNewPaying");
    SpeedButton1 = new QToolButton(header);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setArrowType(Qt::LeftArrow);
    SpeedButton2 = new QToolButton(header);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setArrowType(Qt::RightArrow);

    field("lblSubject", "合同主题(&N)： ", edtSubject, 0, 0);
    field("lblCode", "合同编号(&U)： ", edtCode, 0, 2);
    auto *steps = new QHBoxLayout;
    steps->addWidget(SpeedButton1);
    steps->addWidget(SpeedButton2);
    grid->addLayout(steps, 0, 4);
    field("lblType", "合同类型(&H)：", cbxType, 1, 0);
    field("lblSignDate", "签单日期(&Q)：", dtpSignDate, 1, 2);
    field("lblMoney", "合同金额(&T)： ", edtMoney, 2, 0);
    field("lblPayMethod", "付款方式(&D)：", cbxPayMethod, 2, 2);
    field("lblCustomer", "客    户(&K)：", cbxCustomer, 3, 0);
    field("lblProject", "项    目(&X)：", cbxProject, 3, 2);
    field("lblPayed", "已付金额(&L)： ", edtPayed, 4, 0);
    field("lblNewPaying", "新增付款(&W)： ", edtNewPaying, 4, 2);
    auto *remarkGroup = new QGroupBox(QStringLiteral("描述"), header);
    remarkGroup->setObjectName(QStringLiteral("grpRemark"));
    mmoRemark = new QPlainTextEdit(remarkGroup);
    mmoRemark->setObjectName(QStringLiteral("mmoRemark"));
    (new QVBoxLayout(remarkGroup))->addWidget(mmoRemark);
    grid->addWidget(remarkGroup, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    pclRelated = new TRelatedRecordPages(splitter);
    pclRelated->setObjectName(QStringLiteral("pclRelated"));
    pclRelated->setUp(
        TRecordKind::Contract,
        {TRelatedPage::ActionPlan, TRelatedPage::ActionHistory, TRelatedPage::Attachment},
        {[this] { return savedOwnerForNew(); }, [this] { ReloadContract(); }});
    pclRelated->insertTab(2, buildProductPage(), QStringLiteral("产品"));
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    for (QLineEdit *line : {edtSubject, edtCode})
        connect(line, &QLineEdit::textEdited, this, [this] { setModified(); });
    connect(edtMoney, &QLineEdit::textEdited, this,
            [this] { amountEdited(edtMoney, QStringLiteral("0")); });
    connect(edtNewPaying, &QLineEdit::textEdited, this,
            [this] { amountEdited(edtNewPaying, QStringLiteral("0.00")); });
    connect(dtpSignDate, &QDateTimeEdit::dateTimeChanged, this, [this] { setModified(); });
    connect(mmoRemark, &QPlainTextEdit::textChanged, this, [this] {
        if (mmoRemark->document()->isModified())
            setModified();
    });
    for (QComboBox *box : {cbxType, cbxPayMethod})
        connect(box, &QComboBox::activated, this, [this, box] { lookupSelected(box); });
    connect(cbxCustomer, &QComboBox::activated, this, &TfrmContractProperty::customerSelected);
    connect(cbxProject, &QComboBox::activated, this, &TfrmContractProperty::projectSelected);
    setUpPrevNext(SpeedButton1, SpeedButton2);
}

QWidget *TfrmContractProperty::buildProductPage()
{
    auto *sheet = new QWidget(pclRelated);
    sheet->setObjectName(QStringLiteral("tshProduct"));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto *bar = new QHBoxLayout;
    const auto button = [&](const char *name, const char *caption) {
        auto *tool = new QToolButton(sheet);
        tool->setObjectName(QLatin1String(name));
        tool->setText(QString::fromUtf8(caption));
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tool->setAutoRaise(true);
        bar->addWidget(tool);
        return tool;
    };
    tbnAddProduct = button("tbnAddProduct", "增加");
    tbnDeleteProduct = button("tbnDeleteProduct", "删除");
    tbnEditProduct = button("tbnEditProduct", "编辑");
    bar->addStretch(1);
    column->addLayout(bar);
    lvwProduct = new TListView(sheet);
    lvwProduct->setObjectName(QStringLiteral("lvwProduct"));
    lvwProduct->setColumns(ContractProductColumns());
    lvwProduct->setMultiSelect(false);
    column->addWidget(lvwProduct, 1);

    connect(lvwProduct, &TListView::columnClick, this,
            [this](int columnIndex) { ListColumnClick(lvwProduct, columnIndex); });
    connect(lvwProduct, &TListView::itemSelectionChanged, this,
            &TfrmContractProperty::lvwProductSelectItem);
    connect(lvwProduct, &QAbstractItemView::doubleClicked, this,
            &TfrmContractProperty::tbnEditProductClick);
    connect(tbnAddProduct, &QToolButton::clicked, this, &TfrmContractProperty::tbnAddProductClick);
    connect(tbnEditProduct, &QToolButton::clicked, this,
            &TfrmContractProperty::tbnEditProductClick);
    connect(tbnDeleteProduct, &QToolButton::clicked, this,
            &TfrmContractProperty::tbnDeleteProductClick);
    return sheet;
}

QString TfrmContractProperty::subject() const
{
    return edtSubject->text();
}

TListView *TfrmContractProperty::navigationList() const
{
    return ContractListView();
}

void TfrmContractProperty::setSingleEntry(QComboBox *box, int id, const QString &name)
{
    box->clear();
    box->addItem(name, id);
    addChooseEntry(box);
    box->setCurrentIndex(0);
}

void TfrmContractProperty::amountEdited(QLineEdit *edit, const QString &emptyText)
{
    setModified();
    if (edit->text().isEmpty())
        edit->setText(emptyText);
}

bool TfrmContractProperty::LoadContract(int id)
{
    if (!saveChangesBeforeLoad(
            QStringLiteral("合同“%1”的部分数据已经被修改，如果不保存，则自上次保存以来的修改操作"
                           "都将丢失，请确认是否要保存修改。\r\n要保存对合同数据的修改操作吗？"),
            QStringLiteral("保存合同“%1”的数据时发生错误，请重试......")))
        return false;
    QStringList record;
    if (!readForLoad(id, LoadContractFields, &record))
        return false;

    m_currentID = id;
    m_addedPayment = Money();
    const auto refill = [](QComboBox *box, bool (*fill)(const ItemAppender &)) {
        box->clear();
        fill(comboAppender(box));
        addNewEntry(box);
    };
    refill(cbxType, FillContractTypeItems);
    refill(cbxPayMethod, FillPayMethodItems);
    for (QComboBox *box : {cbxCustomer, cbxProject}) {
        box->clear();
        addChooseEntry(box);
    }
    m_customerIndex = m_projectIndex = 0;

    const QSignalBlocker dateBlocker(dtpSignDate);
    edtSubject->clear();
    edtCode->clear();
    edtMoney->setText(QStringLiteral("0.00"));
    dtpSignDate->setDateTime(Clock::now());
    for (QComboBox *box : {cbxType, cbxCustomer, cbxProject, cbxPayMethod})
        box->setCurrentIndex(0);
    edtPayed->setText(QStringLiteral("0.00"));
    edtNewPaying->setText(QStringLiteral("0.00"));
    edtNewPaying->setEnabled(true);
    mmoRemark->clear();
    lvwProduct->clear();
    setWindowTitle(QStringLiteral("新建  合同"));

    if (id >= 0) {
        setWindowTitle(ExistingCaption);
        const auto text = [&record](const char *column) {
            return RecordList::value(record, QLatin1String(column)).trimmed();
        };
        edtSubject->setText(text("Subject"));
        edtCode->setText(text("Code"));
        edtMoney->setText(text("TotalMoney"));
        const QDateTime signDate = DateTimeText::parse(text("SignDate"));
        if (signDate.isValid())
            dtpSignDate->setDateTime(signDate);
        selectID(cbxType, text("Type").toInt());
        selectID(cbxPayMethod, text("PayMethod").toInt());
        const int customer = text("Customer").toInt();
        if (isRealID(customer))
            setSingleEntry(cbxCustomer, customer, GetCustomerName(customer));
        const int project = text("Project").toInt();
        if (isRealID(project))
            setSingleEntry(cbxProject, project, GetProjectSubject(project));
        edtPayed->setText(text("Payed"));
        mmoRemark->setPlainText(text("Remark"));
    }
    pclRelated->fill(m_currentID);
    fillProducts();
    pclRelated->setCurrentIndex(0);
    pclRelated->resetButtons();
    lvwProductSelectItem();
    mmoRemark->document()->setModified(false);
    setModified(false);
    updatePrevNext();
    recordLoaded();
    return true;
}

void TfrmContractProperty::fillProducts()
{
    lvwProduct->clear();
    if (m_currentID < 0)
        return;
    QStringList ids;
    const Result read = LoadContractProductIDs(m_currentID, &ids);
    const Result filled =
        read ? FillListViewByIDs(lvwProduct, ids, ContractProductRowSQL(m_currentID),
                                 ContractProductFormats(), false)
             : read;
    if (!filled)
        ShowErrorMessage(filled.error());
    ResortList(lvwProduct);
}

void TfrmContractProperty::SetContractCustomer(int customerID)
{
    cbxCustomer->clear();
    m_customerIndex = 0;
    if (!isRealID(customerID)) {
        addChooseEntry(cbxCustomer);
    } else {
        cbxCustomer->addItem(GetCustomerName(customerID), customerID);
        FillRelatedCombos(customerID, nullptr, nullptr, cbxProject, nullptr);
        m_projectIndex = cbxProject->currentIndex();
    }
    cbxCustomer->setCurrentIndex(0);
    setModified(false);
}

void TfrmContractProperty::SetContractProject(int projectID)
{
    cbxProject->clear();
    m_projectIndex = 0;
    if (!isRealID(projectID)) {
        addChooseEntry(cbxProject);
    } else {
        cbxProject->addItem(GetProjectSubject(projectID), projectID);
        FillRelatedCombosByProject(projectID, cbxCustomer, nullptr, cbxProject, nullptr);
        m_projectIndex = cbxProject->currentIndex();
        m_customerIndex = cbxCustomer->currentIndex();
    }
    cbxProject->setCurrentIndex(m_projectIndex);
    setModified(false);
}

bool TfrmContractProperty::CheckContractData()
{
    if (edtSubject->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("合同主题不允许为空，请输入合同主题并重试......"));
        edtSubject->setFocus();
        return false;
    }
    if (comboCurrentID(cbxCustomer) == NoneID || comboCurrentID(cbxCustomer) < 0) {
        ShowInfo(QStringLiteral("必须为合同指定“客户”，请重试..."));
        cbxCustomer->setFocus();
        return false;
    }
    QVariant value;
    return ColumnValues::convert(edtMoney->text().trimmed(), ColumnValues::Kind::Currency,
                                 &value) &&
           Money::fromText(edtNewPaying->text().trimmed()).has_value();
}

TRecordEditor::SaveOutcome TfrmContractProperty::saveRecordData()
{
    if (!CheckContractData())
        return SaveOutcome::Refused;
    QStringList list;
    const auto put = [&list](const char *column, const QString &value) {
        list.append(QLatin1String(column) + QLatin1Char('=') + value);
    };
    const auto id = [](const QComboBox *box) { return QString::number(comboCurrentID(box)); };
    put("Subject", RecordList::storedText(edtSubject->text()));
    put("Code", RecordList::storedText(edtCode->text()));
    put("TotalMoney", RecordList::storedText(edtMoney->text()));
    put("SignDate", DateTimeText::render(dtpSignDate->dateTime()));
    put("Type", id(cbxType));
    put("Customer", id(cbxCustomer));
    put("Project", id(cbxProject));
    put("PayMethod", id(cbxPayMethod));
    put("Remark", RecordList::storedText(mmoRemark->toPlainText()));

    const Money newPayment = *Money::fromText(edtNewPaying->text().trimmed());
    int savedID = m_currentID;
    if (!SaveContractWithPayment(savedID, list, newPayment, m_addedPayment))
        return SaveOutcome::Failed;
    // Shown paid amount and new payment stay until the next load; a second save
    // adds nothing more.
    m_addedPayment = newPayment;
    recordSaved(savedID, ExistingCaption);
    return SaveOutcome::Saved;
}

void TfrmContractProperty::ReloadContract()
{
    const int page = pclRelated->currentIndex();
    if (LoadContract(m_currentID))
        pclRelated->setCurrentIndex(page);
}

void TfrmContractProperty::lookupSelected(QComboBox *box)
{
    const bool isType = box == cbxType;
    const QString table = isType ? QStringLiteral("ContractType") : QStringLiteral("PayMethod");
    handleNewLookupValue(box, isType ? QStringLiteral("合同类型") : QStringLiteral("付款方式"),
                         [&](const QString &text) { return GetOrCreateLookupID(table, text); });
    setModified();
}

void TfrmContractProperty::customerSelected()
{
    setModified();
    if (comboCurrentID(cbxCustomer) != NoneID) {
        m_customerIndex = cbxCustomer->currentIndex();
        return;
    }
    const std::optional<TPickedRecord> picked = RecordPickers::pick(TPickerKind::Customer, this);
    if (!picked) {
        cbxCustomer->setCurrentIndex(m_customerIndex);
        return;
    }
    setSingleEntry(cbxCustomer, picked->id, picked->text);
    m_customerIndex = 0;
    FillRelatedCombos(picked->id, nullptr, nullptr, cbxProject, nullptr);
    m_projectIndex = cbxProject->currentIndex();
}

void TfrmContractProperty::projectSelected()
{
    setModified();
    if (comboCurrentID(cbxProject) != NoneID) {
        m_projectIndex = cbxProject->currentIndex();
        return;
    }
    const std::optional<TPickedRecord> picked = RecordPickers::pick(TPickerKind::Project, this);
    if (!picked) {
        cbxProject->setCurrentIndex(m_projectIndex);
        return;
    }
    setSingleEntry(cbxProject, picked->id, picked->text);
    FillRelatedCombosByProject(picked->id, cbxCustomer, nullptr, cbxProject, nullptr);
    m_projectIndex = cbxProject->currentIndex();
    m_customerIndex = cbxCustomer->currentIndex();
}

void TfrmContractProperty::lvwProductSelectItem()
{
    const bool one = lvwProduct->selectedCount() == 1;
    tbnAddProduct->setEnabled(true);
    tbnDeleteProduct->setEnabled(one);
    tbnEditProduct->setEnabled(one);
}

void TfrmContractProperty::tbnAddProductClick()
{
    const int contract = savedOwnerForNew();
    if (contract < 0)
        return;
    TfrmContractProduct *dialog = ContractProductWindow();
    dialog->setContract(contract, [this] { ReloadContract(); });
    dialog->LoadContractProduct(-1);
    dialog->exec();
}

void TfrmContractProperty::tbnEditProductClick()
{
    const QList<int> ids = selectedIDsOf(lvwProduct);
    if (ids.size() != 1 || m_currentID < 0)
        return;
    TfrmContractProduct *dialog = ContractProductWindow();
    dialog->setContract(m_currentID, [this] { ReloadContract(); });
    dialog->LoadContractProduct(ids.first());
    dialog->exec();
}

void TfrmContractProperty::tbnDeleteProductClick()
{
    const QList<int> ids = selectedIDsOf(lvwProduct);
    if (ids.isEmpty() || !AskYesNo(ContractProductDeleteQuestion(int(ids.size()))))
        return;
    if (!DeleteContractProducts(m_currentID, ids))
        return;
    for (const int id : ids) {
        const int row = FindItemIndexByID(id, lvwProduct);
        if (row >= 0)
            lvwProduct->deleteItem(row);
    }
    lvwProductSelectItem();
}

bool TfrmContractProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *box = qobject_cast<QComboBox *>(watched);
        if (key == Qt::Key_Backspace && box)
            return true;
        if (key == Qt::Key_Delete && (box == cbxCustomer || box == cbxProject)) {
            const int last = box->count() - 1;
            if (last != box->currentIndex()) {
                box->setCurrentIndex(last);
                (box == cbxCustomer ? m_customerIndex : m_projectIndex) = last;
                setModified();
            }
            return true;
        }
    }
    return TRecordEditor::eventFilter(watched, event);
}

QString TfrmContractProperty::closeQuestion(const QString &name) const
{
    return QStringLiteral("合同 “ %1 ” 的部分数据已经被修改！如果不保存，则自上次执行保存操作以后"
                          "的所有修改操作都将丢失，请确认是否要保存修改。\r\n\r\n要保存对合同数据"
                          "的修改操作吗？")
        .arg(name);
}

QString TfrmContractProperty::saveErrorText(const QString &name) const
{
    return QStringLiteral("保存合同 “ %1 ” 的数据时发生错误，请重试......").arg(name);
}
