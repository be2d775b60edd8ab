/*
 * Edits one contract: a header form of contract fields, related pages for plans, history and
 * attachments plus a product page, and the commands that connect it to the main window and to the
 * customer and project editors. OpenContract and OpenNewContract both go through one
 * TRecordEditorOpener. It supplies the window and LoadContract, and it presets a new contract's
 * links through SetContractCustomer and SetContractProject. LoadContract resets every field, fills
 * the bound fields, the linked combos and the paid amount from the record, then fills the pages.
 * saveRecordData checks the form with ContractFormRefusal, adds the sign date and the linked IDs
 * by hand, and passes the new payment and m_addedPayment to SaveContractWithPayment.
 * m_addedPayment is reset on load, set on save and set again by becameNew.
 */
#include "records/ContractProperty.h"

#include "common/RecordWindowHost.h"
#include "records/Contract.h"
#include "records/ContractForm.h"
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

// Window title for a stored contract; newCaption gives the title for a new one.
const QString ExistingCaption = QStringLiteral("合同  属性");

bool isRealID(int id)
{
    // Zero, negative IDs and NoneID (the choose entry) all count as no linked record.
    return id > 0 && id != NoneID;
}

QList<int> selectedIDsOf(const TListView *list)
{
    QList<int> ids;
    // Rows without an item ID are skipped, so the result can be shorter than the selection.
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
    // Built once, on first use. The Customer and Project kinds map to the setters that preset a
    // new contract's links with the IDs given to openNew.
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

void OpenContract(int id, QObject *context, std::function<void()> onSaved)
{
    contractOpener().open(id, context, std::move(onSaved));
}

void RegisterContractPropertyCommands()
{
    MainCommands::setHandler(Commands::NewContract, [](int) { OpenNewContract(); });
    // The contract pages of the customer and project editors.
    contractOpener().registerPages(TRelatedPage::Contract);
    // The related pages' new-payment command runs the payment dialog for that contract, then calls
    // onSaved whether or not anything was recorded, so the owner's page refreshes in either case.
    TRelatedRecordPages::setOpener(
        TRelatedPage::Contract, TRelatedCommand::NewPayment,
        [](const TRelatedOwner &, int id, QObject *, std::function<void()> onSaved) {
            RecordContractPayment(id);
            if (onSaved)
                onSaved();
        });
}

TfrmContractProperty::TfrmContractProperty(QWidget *parent)
    : TRecordEditor(LoadContractFields, parent)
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
        // The pattern allows digits and dots in any order and number, so text such as 1.2.3, or an
        // empty field, gets past typing and is judged only when the form is checked at save.
        line->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), line));
        return line;
    };
    const auto combo = [&](const char *name) {
        auto *box = new QComboBox(header);
        box->setObjectName(QLatin1String(name));
        box->setMinimumContentsLength(12);
        // Installed on every combo; eventFilter uses it to handle Backspace and Delete.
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
    // The paid amount cannot be typed; it is only loaded, and it grows through new payments when
    // the contract is saved.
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
    // The first callback gives the pages the contract's ID, the one tbnAddProductClick also relies
    // on, where a negative value means there is none. The second reloads the contract after a
    // change on a page.
    pclRelated->setUp(
        TRecordKind::Contract,
        {TRelatedPage::ActionPlan, TRelatedPage::ActionHistory, TRelatedPage::Attachment},
        {[this] { return savedOwnerForNew(); }, [this] { ReloadContract(); }});
    // The product page is inserted at tab index 2 among the pages set up above.
    pclRelated->insertTab(2, buildProductPage(), QStringLiteral("产品"));
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    // The sign date, the linked records and the paid amount are saved by hand.
    bindText(edtSubject, "Subject");
    bindText(edtCode, "Code");
    bindAmount(edtMoney, "TotalMoney", QStringLiteral("0"));
    bindLookup(cbxType, "Type");
    bindLookup(cbxPayMethod, "PayMethod");
    bindMemo(mmoRemark, "Remark");
    // The new payment is no column: it is added to the paid amount when saved.
    connect(edtNewPaying, &QLineEdit::textEdited, this, [this] {
        setModified();
        // An emptied new payment becomes 0.00, so both the check and saveRecordData have a number
        // to read. textEdited fires only on user edits, so this setText does not call the handler
        // again.
        if (edtNewPaying->text().isEmpty())
            edtNewPaying->setText(QStringLiteral("0.00"));
    });
    // Marks the contract modified on date changes; LoadContract blocks this signal while it sets
    // the date.
    connect(dtpSignDate, &QDateTimeEdit::dateTimeChanged, this, [this] { setModified(); });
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

QString TfrmContractProperty::newCaption() const
{
    return QStringLiteral("新建  合同");
}

QString TfrmContractProperty::goneText() const
{
    return QStringLiteral("该合同的数据已经不存在，可能已经被删除......");
}

void TfrmContractProperty::fillLookups()
{
    // The type and payment lookups are refilled from the data. The customer and project combos get
    // only the choose entry and receive real records on load, on preset or on a pick.
    refillLookup(cbxType, FillContractTypeItems);
    refillLookup(cbxPayMethod, FillPayMethodItems);
    for (QComboBox *box : {cbxCustomer, cbxProject}) {
        box->clear();
        addChooseEntry(box);
    }
}

bool TfrmContractProperty::LoadContract(int id)
{
    const auto loading = loadScope();
    QStringList record;
    // id is passed by address, so beginLoad can change which record is loaded. A false result
    // stops this load before any field is reset.
    if (!beginLoad(
            &id, &record,
            QStringLiteral("合同“%1”的部分数据已经被修改，如果不保存，则自上次保存以来的修改操作"
                           "都将丢失，请确认是否要保存修改。\r\n要保存对合同数据的修改操作吗？"),
            QStringLiteral("保存合同“%1”的数据时发生错误，请重试......")))
        return false;
    // A fresh load starts with nothing of the shown new payment stored, and both link combos at
    // their first entry.
    m_addedPayment = Money();
    m_customerIndex = m_projectIndex = 0;

    // Blocked for the whole load, so setting the date does not mark the contract modified.
    const QSignalBlocker dateBlocker(dtpSignDate);
    edtMoney->setText(QStringLiteral("0.00"));
    dtpSignDate->setDateTime(Clock::now());
    for (QComboBox *box : {cbxCustomer, cbxProject})
        box->setCurrentIndex(0);
    edtPayed->setText(QStringLiteral("0.00"));
    edtNewPaying->setText(QStringLiteral("0.00"));
    edtNewPaying->setEnabled(true);
    lvwProduct->clear();
    setWindowTitle(newCaption());

    // A negative id is a new contract: it keeps the defaults set above and the new caption.
    if (id >= 0) {
        setWindowTitle(ExistingCaption);
        const auto text = [&record](const char *column) {
            return RecordList::value(record, QLatin1String(column)).trimmed();
        };
        fillFields(record);
        const QDateTime signDate = DateTimeText::parse(text("SignDate"));
        // A stored date that does not parse keeps the current time set above.
        if (signDate.isValid())
            dtpSignDate->setDateTime(signDate);
        const int customer = text("Customer").toInt();
        if (isRealID(customer))
            ShowLinkedRecord(cbxCustomer, customer, GetCustomerName(customer));
        const int project = text("Project").toInt();
        if (isRealID(project))
            ShowLinkedRecord(cbxProject, project, GetProjectSubject(project));
        // The paid amount is not a bound field, so it is set here from the stored text.
        edtPayed->setText(text("Payed"));
    }
    fillPages();
    pclRelated->setCurrentIndex(0);
    // Marked unmodified only after every fill, since filling the combos and edits can mark the
    // contract modified.
    markUnmodified();
    updatePrevNext();
    recordLoaded();
    return true;
}

void TfrmContractProperty::becameNew()
{
    // Stored again as it is shown: the paid amount it showed plus the new payment.
    const std::optional<Money> shown = Money::fromText(edtPayed->text());
    // The negative of the shown paid amount. For example, a shown 300.00 gives m_addedPayment
    // -300.00. Text that does not parse gives zero.
    const std::optional<Money> before = shown ? Money().minus(*shown) : std::nullopt;
    m_addedPayment = before.value_or(Money());
}

void TfrmContractProperty::fillPages()
{
    pclRelated->fill(m_currentID);
    fillProducts();
}

void TfrmContractProperty::fillProducts()
{
    lvwProduct->clear();
    // Clearing drops the selection without a word.
    lvwProductSelectItem();
    if (m_currentID < 0)
        return;
    QStringList ids;
    const Result read = LoadContractProductIDs(m_currentID, &ids);
    // The list is filled only when the ID read succeeded; either failure is shown once. The sort
    // is applied again in both cases.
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
    // Without a real ID the combo holds only the choose entry. With one, it holds just that
    // customer, and the project combo is refilled for that customer, with the project index taken
    // from that fill.
    if (!isRealID(customerID)) {
        addChooseEntry(cbxCustomer);
    } else {
        cbxCustomer->addItem(GetCustomerName(customerID), customerID);
        FillRelatedCombos(customerID, nullptr, nullptr, cbxProject, nullptr);
        m_projectIndex = cbxProject->currentIndex();
    }
    cbxCustomer->setCurrentIndex(0);
    // Presetting a new contract's customer does not count as a change by the user.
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
        // A project also fills the customer combo with that project's customer, so both indexes
        // are taken after the fill.
        FillRelatedCombosByProject(projectID, cbxCustomer, nullptr, cbxProject, nullptr);
        m_projectIndex = cbxProject->currentIndex();
        m_customerIndex = cbxCustomer->currentIndex();
    }
    cbxProject->setCurrentIndex(m_projectIndex);
    setModified(false);
}

bool TfrmContractProperty::CheckContractData()
{
    const std::optional<TContractRefusal> refusal = ContractFormRefusal(
        {edtSubject->text(), comboCurrentID(cbxCustomer), edtMoney->text(), edtNewPaying->text()});
    if (!refusal)
        return true;
    // Only the subject and customer refusals carry text; the amount refusals have an empty
    // message.
    if (!refusal->text.isEmpty())
        ShowInfo(refusal->text);
    if (refusal->field == TContractField::Subject)
        focusRefusedField(edtSubject);
    else if (refusal->field == TContractField::Customer)
        focusRefusedField(cbxCustomer);
    // An amount that is no number is refused without a word, the focus where it was.
    return false;
}

TRecordEditor::SaveOutcome TfrmContractProperty::saveRecordData()
{
    if (!CheckContractData())
        return SaveOutcome::Refused;
    QStringList list = fieldEntries();
    const auto id = [](const QComboBox *box) { return QString::number(comboCurrentID(box)); };
    addEntry(&list, "SignDate", DateTimeText::render(dtpSignDate->dateTime()));
    addEntry(&list, "Customer", id(cbxCustomer));
    addEntry(&list, "Project", id(cbxProject));

    // Dereferenced without a check because CheckContractData has just refused any new-payment text
    // that Money::fromText rejects, using the same trimmed text.
    const Money newPayment = *Money::fromText(edtNewPaying->text().trimmed());
    // Passed as a variable; its value after the call is the ID that recordSaved receives.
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
    // The current page is kept across the reload because LoadContract switches to page 0.
    const int page = pclRelated->currentIndex();
    // When LoadContract returns false, the page stays wherever the load left it.
    if (LoadContract(m_currentID))
        pclRelated->setCurrentIndex(page);
}

void TfrmContractProperty::lookupSelected(QComboBox *box)
{
    const bool isType = box == cbxType;
    // The combo picks the table: a newly typed value is looked up, or created, in ContractType or
    // PayMethod.
    const QString table = isType ? QStringLiteral("ContractType") : QStringLiteral("PayMethod");
    handleNewLookupValue(box, isType ? QStringLiteral("合同类型") : QStringLiteral("付款方式"),
                         [&](const QString &text) { return GetOrCreateLookupID(table, text); });
    setModified();
}

// Any choice in the customer and project combos is a change of the contract.
void TfrmContractProperty::customerSelected()
{
    setModified();
    // PickLinkedRecord gets m_customerIndex to read and update. A pick refills the project combo
    // with that customer's projects.
    if (const auto picked =
            PickLinkedRecord(cbxCustomer, TPickerKind::Customer, &m_customerIndex, this)) {
        FillRelatedCombos(picked->id, nullptr, nullptr, cbxProject, nullptr);
        m_projectIndex = cbxProject->currentIndex();
    }
}

void TfrmContractProperty::projectSelected()
{
    setModified();
    if (const auto picked =
            PickLinkedRecord(cbxProject, TPickerKind::Project, &m_projectIndex, this)) {
        FillRelatedCombosByProject(picked->id, cbxCustomer, nullptr, cbxProject, nullptr);
        m_projectIndex = cbxProject->currentIndex();
        m_customerIndex = cbxCustomer->currentIndex();
    }
}

void TfrmContractProperty::lvwProductSelectItem()
{
    // Add is always available; delete and edit need exactly one row, and the list allows only one.
    const bool one = lvwProduct->selectedCount() == 1;
    tbnAddProduct->setEnabled(true);
    tbnDeleteProduct->setEnabled(one);
    tbnEditProduct->setEnabled(one);
}

void TfrmContractProperty::tbnAddProductClick()
{
    // A line needs a contract ID, so a negative result, which means no ID, opens nothing.
    const int contract = savedOwnerForNew();
    if (contract < 0)
        return;
    TfrmContractProduct *dialog = ContractProductWindow();
    // A save in the dialog reloads the whole contract, so the product list shows the new line.
    dialog->setContract(contract, [this] { ReloadContract(); });
    dialog->LoadContractProduct(-1);
    dialog->exec();
}

void TfrmContractProperty::tbnEditProductClick()
{
    const QList<int> ids = selectedIDsOf(lvwProduct);
    // Editing needs a stored contract; a new, unsaved contract has a negative m_currentID.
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
    // Rows are taken out of the list only after the database delete succeeds; on failure the list
    // stays as it is.
    if (!DeleteContractProducts(m_currentID, ids))
        return;
    for (const int id : ids) {
        // Each row is found by ID, since row indexes shift as rows are deleted.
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
        // Backspace is swallowed in every combo that has this filter.
        if (key == Qt::Key_Backspace && box)
            return true;
        // In the customer and project combos, Delete selects the last item and stores its index as
        // the remembered one. When that item is already selected, the key is swallowed without a
        // change.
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
    // Every other event, and every key that is not handled here, goes to the base editor.
    return TRecordEditor::eventFilter(watched, event);
}

QString TfrmContractProperty::closeQuestion(const QString &name) const
{
    // The unsaved-changes question asked on close, with the contract's name filled in.
    return QStringLiteral("合同 “ %1 ” 的部分数据已经被修改！如果不保存，则自上次执行保存操作以后"
                          "的所有修改操作都将丢失，请确认是否要保存修改。\r\n\r\n要保存对合同数据"
                          "的修改操作吗？")
        .arg(name);
}

QString TfrmContractProperty::saveErrorText(const QString &name) const
{
    // The save error message, with the contract's name filled in.
    return QStringLiteral("保存合同 “ %1 ” 的数据时发生错误，请重试......").arg(name);
}
