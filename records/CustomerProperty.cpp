#include "CustomerProperty.h"

#include "Customer.h"
#include "CustomerQueries.h"
#include "RecordWindowHost.h"

#include "common/ComboItems.h"
#include "common/CommonHelpers.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"
#include "data/SharedTypes.h"

#include "common/Shell.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Valid = QStringLiteral("有效");
const QString Invalid = QStringLiteral("无效");

QString fieldValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? RecordList::NullMarker : trimmed;
}

} // namespace

TfrmCustomerProperty *CustomerPropertyWindow()
{
    if (!frmCustomerProperty)
        frmCustomerProperty = new TfrmCustomerProperty;
    return frmCustomerProperty;
}

TfrmCustomerProperty::TfrmCustomerProperty(QWidget *parent)
    : TRecordEditor(parent)
{
    setObjectName(QStringLiteral("frmCustomerProperty"));
    setWindowTitle(QStringLiteral("客户属性"));
    buildForm();
}

TfrmCustomerProperty::~TfrmCustomerProperty()
{
    if (frmCustomerProperty == this)
        frmCustomerProperty = nullptr;
}

QLineEdit *TfrmCustomerProperty::addLine(QGridLayout *grid, int row, int column,
                                         const QString &label, const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    auto *caption = new QLabel(label);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, column);
    grid->addWidget(edit, row, column + 1);
    m_lockable << caption << edit;
    connect(edit, &QLineEdit::textEdited, this, [this] { setModified(); });
    return edit;
}

QComboBox *TfrmCustomerProperty::addCombo(QGridLayout *grid, int row, int column,
                                          const QString &label, const char *name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(false);
    combo->setMinimumContentsLength(12);
    auto *caption = new QLabel(label);
    caption->setBuddy(combo);
    grid->addWidget(caption, row, column);
    grid->addWidget(combo, row, column + 1);
    m_lockable << caption << combo;
    connect(combo, &QComboBox::activated, this, [this, combo] { lookupSelected(combo); });
    return combo;
}

void TfrmCustomerProperty::buildForm()
{
    auto *general = new QGroupBox(QStringLiteral("常规"));
    auto *generalGrid = new QGridLayout(general);
    edtName = addLine(generalGrid, 0, 0, QStringLiteral("名    称(&N)： "), "edtName");
    edtAbbreviation =
        addLine(generalGrid, 1, 0, QStringLiteral("助 记 码(&U)： "), "edtAbbreviation");
    cbxType = addCombo(generalGrid, 2, 0, QStringLiteral("类    型(&Y)："), "cbxType");
    cbxTrade = addCombo(generalGrid, 3, 0, QStringLiteral("行    业(&C)："), "cbxTrade");
    cbxArea = addCombo(generalGrid, 4, 0, QStringLiteral("区    域(&A)："), "cbxArea");
    mmoNote = new QPlainTextEdit;
    mmoNote->setObjectName(QStringLiteral("mmoNote"));
    auto *noteLabel = new QLabel(QStringLiteral("描    述(&R)："));
    noteLabel->setBuddy(mmoNote);
    noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    generalGrid->addWidget(noteLabel, 5, 0);
    generalGrid->addWidget(mmoNote, 5, 1);
    m_lockable << noteLabel << mmoNote;
    connect(mmoNote, &QPlainTextEdit::textChanged, this, [this] {
        if (mmoNote->document()->isModified())
            setModified();
    });

    cbxValid = new QCheckBox(QStringLiteral("将客户置为无效"));
    cbxValid->setObjectName(QStringLiteral("cbxValid"));
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setArrowType(Qt::LeftArrow);
    SpeedButton1->setEnabled(false);
    SpeedButton2 = new QToolButton;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setArrowType(Qt::RightArrow);
    SpeedButton2->setEnabled(false);
    auto *validRow = new QHBoxLayout;
    validRow->addWidget(cbxValid);
    validRow->addStretch();
    validRow->addWidget(SpeedButton1);
    validRow->addWidget(SpeedButton2);
    generalGrid->addLayout(validRow, 6, 0, 1, 2);
    connect(cbxValid, &QCheckBox::clicked, this, [this] {
        setModified();
        EnableCustomerEditing(!cbxValid->isChecked());
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { step(-1); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { step(1); });

    auto *basic = new QGroupBox(QStringLiteral("基本"));
    auto *basicGrid = new QGridLayout(basic);
    edtTelephone = addLine(basicGrid, 0, 0, QStringLiteral("电    话(&T)： "), "edtTelephone");
    edtFax = addLine(basicGrid, 1, 0, QStringLiteral("传    真(&L)： "), "edtFax");
    edtAddress = addLine(basicGrid, 2, 0, QStringLiteral("地    址(&Z)： "), "edtAddress");
    edtPostalCode = addLine(basicGrid, 3, 0, QStringLiteral("邮政编码(&O)： "), "edtPostalCode");
    cbxProvince = addCombo(basicGrid, 4, 0, QStringLiteral("省    份(&P)："), "cbxProvince");
    cbxCity = addCombo(basicGrid, 4, 2, QStringLiteral("城市(&D)："), "cbxCity");
    edtBank = addLine(basicGrid, 5, 0, QStringLiteral("开户银行(&K)： "), "edtBank");
    edtAccount = addLine(basicGrid, 6, 0, QStringLiteral("帐    号(&J)： "), "edtAccount");
    edtTaxation = addLine(basicGrid, 7, 0, QStringLiteral("税    号(&V)： "), "edtTaxation");
    edtWebURL = addLine(basicGrid, 8, 0, QStringLiteral("网    址(&S)： "), "edtWebURL");
    edtWebURL->installEventFilter(this);
    // The city combo sits beside the province; the other fields span both columns.
    for (QLineEdit *edit : {edtTelephone, edtFax, edtAddress, edtPostalCode, edtBank, edtAccount,
                            edtTaxation, edtWebURL}) {
        const int index = basicGrid->indexOf(edit);
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        basicGrid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        basicGrid->addWidget(edit, row, 1, 1, 3);
    }
    basicGrid->setRowStretch(9, 1);

    m_header = new QWidget;
    auto *headerLayout = new QHBoxLayout(m_header);
    headerLayout->addWidget(general, 1);
    headerLayout->addWidget(basic, 1);

    // The pages of the records that hang on the customer take this place.
    pclRelated = new QTabWidget;
    pclRelated->setObjectName(QStringLiteral("pclRelated"));

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_header);
    splitter->addWidget(pclRelated);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

QString TfrmCustomerProperty::customerName() const
{
    return edtName->text();
}

void TfrmCustomerProperty::fillLookups()
{
    const auto refill = [](QComboBox *combo, bool (*fill)(const ItemAppender &)) {
        combo->clear();
        fill(comboAppender(combo));
        addNewEntry(combo);
    };
    refill(cbxType, FillCustomerTypeItems);
    refill(cbxArea, FillAreaItems);
    refill(cbxTrade, FillTradeItems);
    refill(cbxProvince, FillProvinceItems);
}

void TfrmCustomerProperty::rebuildCities()
{
    cbxCity->clear();
    FillCityItems(comboAppender(cbxCity), comboCurrentID(cbxProvince));
    cbxCity->addItem(QStringLiteral(" "), 1);
    addNewEntry(cbxCity);
    cbxCity->setCurrentIndex(0);
}

bool TfrmCustomerProperty::LoadCustomer(int id)
{
    if (isModified()) {
        const QString name = customerName();
        if (AskYesNo(
                QStringLiteral("客户“%1”的部分数据已经被修改，如果不保存，则自上次保存以来的修改"
                               "操作都将丢失，请确认是否要保存修改。\r\n要保存对客户数据的修改操"
                               "作吗？")
                    .arg(name))) {
            if (!SaveCustomerData()) {
                ShowInfo(QStringLiteral("保存客户“%1”的数据时发生错误，请重试......").arg(name));
                return false;
            }
        }
    }

    m_currentID = id;
    m_storedIDs.clear();
    fillLookups();
    for (QLineEdit *edit : {edtName, edtAbbreviation, edtTelephone, edtFax, edtAddress,
                            edtPostalCode, edtBank, edtAccount, edtTaxation, edtWebURL})
        edit->clear();
    mmoNote->clear();
    cbxValid->setChecked(false);
    for (QComboBox *combo : {cbxType, cbxTrade, cbxArea, cbxProvince})
        combo->setCurrentIndex(0);
    rebuildCities();
    pclRelated->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("新建  客户"));

    if (id >= 0) {
        setWindowTitle(QStringLiteral("客户  属性"));
        QStringList record;
        LoadRecordByID(
            record,
            QStringLiteral("SELECT Name, Abbreviation, Trade, Type, Status, Area, Remark, "
                           "Telephone, Fax, WebURL, Province, City, Address, PostalCode, "
                           "Bank, Account, Taxation FROM Customer WHERE Customer.ID=:ID"),
            id);
        const auto text = [&record](const char *column) {
            return RecordList::value(record, QLatin1String(column)).trimmed();
        };
        if (record.isEmpty()) {
            // Deleted in another window: what the user types now makes a new customer.
            ShowInfo(QStringLiteral("该客户的数据已经不存在，可能已经被删除......"));
            m_currentID = -1;
            setWindowTitle(QStringLiteral("新建  客户"));
        } else {
            edtName->setText(text("Name"));
            edtAbbreviation->setText(text("Abbreviation"));
            edtTelephone->setText(text("Telephone"));
            edtFax->setText(text("Fax"));
            edtWebURL->setText(text("WebURL"));
            edtAddress->setText(text("Address"));
            edtPostalCode->setText(text("PostalCode"));
            edtBank->setText(text("Bank"));
            edtAccount->setText(text("Account"));
            edtTaxation->setText(text("Taxation"));
            mmoNote->setPlainText(text("Remark"));
            const auto selectStored = [this, &text](QComboBox *combo, const char *column) {
                const QString stored = text(column);
                selectID(combo, stored.toInt());
                if (combo->currentIndex() < 0 && !stored.isEmpty())
                    m_storedIDs.insert(combo, stored.toInt());
            };
            selectStored(cbxType, "Type");
            selectStored(cbxTrade, "Trade");
            selectStored(cbxArea, "Area");
            cbxValid->setChecked(text("Status") == Invalid);
            selectStored(cbxProvince, "Province");
            rebuildCities();
            selectID(cbxCity, text("City").toInt());
            if (cbxCity->currentIndex() < 0)
                cbxCity->setCurrentIndex(0);
        }
    }

    EnableCustomerEditing(!cbxValid->isChecked());
    mmoNote->document()->setModified(false);
    setModified(false);
    updatePrevNext();
    return true;
}

int TfrmCustomerProperty::lookupValue(const QComboBox *combo) const
{
    if (combo->currentIndex() < 0)
        return m_storedIDs.value(combo, 1);
    return combo->currentData().toInt();
}

bool TfrmCustomerProperty::SaveCustomerData()
{
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("客户名称不允许为空，请输入客户名称并重试......"));
        return false;
    }
    QList<int> others;
    if (!FindSameNameCustomers(name, m_currentID, &others))
        return false;
    if (!others.isEmpty()) {
        ShowInfo((m_currentID < 0
                      ? QStringLiteral("正在新建的客户“%1”的同名客户已经存在，可能存在数据"
                                       "重复，请检查后重试......")
                      : QStringLiteral("正在保存的客户“%1”的同名客户已经存在，可能存在数据"
                                       "重复，请检查后重试......"))
                     .arg(name));
        return false;
    }

    QStringList list;
    const auto put = [&list](const char *column, const QString &value) {
        list.append(QLatin1String(column) + QLatin1Char('=') + value);
    };
    put("Name", fieldValue(edtName->text()));
    put("Abbreviation", fieldValue(edtAbbreviation->text()));
    put("Telephone", fieldValue(edtTelephone->text()));
    put("Fax", fieldValue(edtFax->text()));
    put("WebURL", fieldValue(edtWebURL->text()));
    put("Address", fieldValue(edtAddress->text()));
    put("PostalCode", fieldValue(edtPostalCode->text()));
    put("Bank", fieldValue(edtBank->text()));
    put("Account", fieldValue(edtAccount->text()));
    put("Taxation", fieldValue(edtTaxation->text()));
    put("Remark", fieldValue(mmoNote->toPlainText()));
    put("Type", QString::number(lookupValue(cbxType)));
    put("Trade", QString::number(lookupValue(cbxTrade)));
    put("Area", QString::number(lookupValue(cbxArea)));
    put("Province", QString::number(lookupValue(cbxProvince)));
    put("City", QString::number(lookupValue(cbxCity)));
    put("Status", cbxValid->isChecked() ? Invalid : Valid);

    int id = m_currentID;
    if (!SaveCustomer(id, list))
        return false;
    m_currentID = id;
    setWindowTitle(QStringLiteral("客户  属性"));
    setModified(false);
    notifySaved();
    return true;
}

bool TfrmCustomerProperty::SaveCustomerAndLocate()
{
    const bool ok = SaveCustomerData();
    updatePrevNext();
    return ok;
}

void TfrmCustomerProperty::ReloadCustomer()
{
    const int page = pclRelated->currentIndex();
    if (LoadCustomer(m_currentID))
        pclRelated->setCurrentIndex(page);
}

void TfrmCustomerProperty::reloadOnActivation()
{
    if (m_currentID != 0)
        ReloadCustomer();
}

void TfrmCustomerProperty::EnableCustomerEditing(bool enabled)
{
    for (QWidget *widget : std::as_const(m_lockable))
        widget->setEnabled(enabled);
    pclRelated->setEnabled(enabled);
}

void TfrmCustomerProperty::lookupSelected(QComboBox *combo)
{
    struct Lookup
    {
        QComboBox *combo;
        const char *word;
        const char *table;
    };
    const Lookup lookups[] = {{cbxType, "客户分类", "CustomerType"},
                              {cbxTrade, "行业", "Trade"},
                              {cbxArea, "客户区域", "Area"},
                              {cbxProvince, "省份", "Province"},
                              {cbxCity, "城市", nullptr}};
    for (const Lookup &lookup : lookups) {
        if (lookup.combo != combo)
            continue;
        const QString table = QString::fromLatin1(lookup.table);
        handleNewLookupValue(combo, QString::fromUtf8(lookup.word), [&](const QString &text) {
            return lookup.table ? GetOrCreateLookupID(table, text)
                                : GetOrCreateCityID(text, comboCurrentID(cbxProvince));
        });
    }
    if (combo == cbxProvince)
        rebuildCities();
    m_storedIDs.remove(combo);
    setModified();
}

bool TfrmCustomerProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtWebURL && event->type() == QEvent::MouseButtonDblClick) {
        openWebAddress();
        return true;
    }
    return TRecordEditor::eventFilter(watched, event);
}

void TfrmCustomerProperty::openWebAddress()
{
    const QString shown = PrefixedWebAddress(edtWebURL->text());
    if (shown != edtWebURL->text()) {
        edtWebURL->setText(shown);
        setModified();
    }
    const QUrl url = WebAddressToOpen(shown);
    if (url.isValid())
        Shell::openUrl(url);
}

static TListView *customerListView()
{
    return frmCustomer ? frmCustomer->listView() : nullptr;
}

void TfrmCustomerProperty::step(int delta)
{
    const int id = stepInList(customerListView(), delta);
    if (id > 0)
        LoadCustomer(id);
}

void TfrmCustomerProperty::updatePrevNext()
{
    UpdatePrevNextButtons(customerListView(), SpeedButton2, SpeedButton1, m_currentID);
}

void TfrmCustomerProperty::closeEvent(QCloseEvent *event)
{
    if (isModified()) {
        const QString name = customerName();
        if (AskYesNo(QStringLiteral(
                         "客户 “ %1 ” 的部分数据已经被修改！如果不保存，则自上次执行保存操作以"
                         "后的所有修改操作都将丢失，请确认是否要保存修改。\r\n\r\n要保存对客"
                         "户数据的修改操作吗？")
                         .arg(name))) {
            if (!SaveCustomerData()) {
                ShowInfo(
                    QStringLiteral("保存客户 “ %1 ” 的数据时发生错误，请重试......").arg(name));
                event->ignore();
                return;
            }
        }
    }
    event->accept();
}
