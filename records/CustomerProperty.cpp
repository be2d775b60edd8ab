/*
 * Implements the customer editor: a window built from the ui form, with its fields bound to record
 * columns. LoadCustomer resets the form, fills it from the stored record and refills the
 * related-record pages. saveRecordData validates the name, then writes the bound fields plus City
 * and Status. City is not bound: its list depends on the selected province and is rebuilt whenever
 * the province changes. The valid box drives the lock on the header fields and related pages. The
 * free functions open the single editor window through one shared opener.
 */
#include "records/CustomerProperty.h"

#include "common/RecordWindowHost.h"
#include "records/Customer.h"
#include "records/CustomerForm.h"
#include "records/CustomerQueries.h"
#include "records/RecordEditorOpener.h"
#include "records/RelatedRecordPages.h"
#include "ui_CustomerProperty.h"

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

// These are the stored status words. The valid box checked means Invalid is stored.
const QString Valid = QStringLiteral("有效");
const QString Invalid = QStringLiteral("无效");
// This caption is used both as the title for a new customer and by newCaption.
const QString NewCaption = QStringLiteral("新建  客户");

} // namespace

TfrmCustomerProperty *CustomerPropertyWindow()
{
    return frmCustomerProperty.getOrCreate();
}

namespace {

const TRecordEditorOpener<TfrmCustomerProperty> &customerOpener()
{
    // The opener is built once, on first use, from the window getter and LoadCustomer.
    static const TRecordEditorOpener<TfrmCustomerProperty> opener(
        CustomerPropertyWindow, &TfrmCustomerProperty::LoadCustomer, {});
    return opener;
}

} // namespace

void OpenNewCustomer()
{
    customerOpener().openNew({});
}

void OpenCustomer(int id, QObject *context, std::function<void()> onSaved)
{
    customerOpener().open(id, context, std::move(onSaved));
}

TfrmCustomerProperty::TfrmCustomerProperty(QWidget *parent)
    : TRecordEditor(LoadCustomerFields, parent)
    , m_ui(std::make_unique<Ui::TfrmCustomerProperty>())
{
    setObjectName(QStringLiteral("frmCustomerProperty"));
    buildForm();
}

TfrmCustomerProperty::~TfrmCustomerProperty() = default;

void TfrmCustomerProperty::buildForm()
{
    m_ui->setupUi(this);
    // Only the second pane of the splitter takes extra space.
    m_ui->splitter->setStretchFactor(0, 0);
    m_ui->splitter->setStretchFactor(1, 1);
    // The last grid row takes the spare height, so the fields stay at the top.
    m_ui->basicGrid->setRowStretch(m_ui->basicGrid->rowCount() - 1, 1);

    bindText(m_ui->edtName, "Name");
    bindText(m_ui->edtAbbreviation, "Abbreviation");
    bindText(m_ui->edtTelephone, "Telephone");
    bindText(m_ui->edtFax, "Fax");
    bindText(m_ui->edtWebURL, "WebURL");
    bindText(m_ui->edtAddress, "Address");
    bindText(m_ui->edtPostalCode, "PostalCode");
    bindText(m_ui->edtBank, "Bank");
    bindText(m_ui->edtAccount, "Account");
    bindText(m_ui->edtTaxation, "Taxation");
    bindMemo(m_ui->mmoNote, "Remark");
    bindLookup(m_ui->cbxType, "Type");
    bindLookup(m_ui->cbxTrade, "Trade");
    bindLookup(m_ui->cbxArea, "Area");
    // The city follows the province: selected after the province's cities are listed.
    bindLookup(m_ui->cbxProvince, "Province");
    // City is not bound like the others: LoadCustomer and saveRecordData read and write it
    // themselves. It still shares this handler so a new city can be entered.
    for (QComboBox *combo :
         {m_ui->cbxType, m_ui->cbxTrade, m_ui->cbxArea, m_ui->cbxProvince, m_ui->cbxCity})
        connect(combo, &QComboBox::activated, this, [this, combo] { lookupSelected(combo); });
    // A click counts as an edit, and checking the box locks editing at once.
    connect(m_ui->cbxValid, &QCheckBox::clicked, this, [this] {
        setModified();
        m_ui->pclRelated->resetButtons();
        EnableCustomerEditing(!m_ui->cbxValid->isChecked());
    });
    // Seven related pages hang on the customer. The two callbacks are savedOwnerForNew and a
    // reload of this customer.
    m_ui->pclRelated->setUp(TRecordKind::Customer,
                            {TRelatedPage::ActionPlan, TRelatedPage::ActionHistory,
                             TRelatedPage::CorrMan, TRelatedPage::Project, TRelatedPage::Contract,
                             TRelatedPage::Relation, TRelatedPage::Attachment},
                            {[this] { return savedOwnerForNew(); }, [this] { ReloadCustomer(); }});
    setUpPrevNext(m_ui->SpeedButton1, m_ui->SpeedButton2);
    // The filter catches double-clicks on the web address box; see eventFilter.
    m_ui->edtWebURL->installEventFilter(this);

    // The invalid lock covers the header's fields and labels, not the valid box
    // and the previous and next buttons.
    setLockable({m_ui->gbxGeneral, m_ui->gbxBasic},
                {m_ui->cbxValid, m_ui->SpeedButton1, m_ui->SpeedButton2});
}

QString TfrmCustomerProperty::customerName() const
{
    return m_ui->edtName->text();
}

QString TfrmCustomerProperty::saveErrorText(const QString &name) const
{
    return QStringLiteral("保存客户 “ %1 ” 的数据时发生错误，请重试......").arg(name);
}

QString TfrmCustomerProperty::newCaption() const
{
    return NewCaption;
}

QString TfrmCustomerProperty::goneText() const
{
    return QStringLiteral("该客户的数据已经不存在，可能已经被删除......");
}

void TfrmCustomerProperty::fillLookups()
{
    refillLookup(m_ui->cbxType, FillCustomerTypeItems);
    refillLookup(m_ui->cbxArea, FillAreaItems);
    refillLookup(m_ui->cbxTrade, FillTradeItems);
    refillLookup(m_ui->cbxProvince, FillProvinceItems);
}

// The list ends with " " (value 1) and the new entry, and index 0 is selected. For a province with
// 3 cities, that gives 5 items with the first city current.
bool TfrmCustomerProperty::rebuildCities()
{
    m_ui->cbxCity->clear();
    const int province = lookupValue(m_ui->cbxProvince);
    const bool listed = fillComboItems(m_ui->cbxCity, [province](const ItemAppender &add) {
        return FillCityItems(add, province);
    });
    m_ui->cbxCity->addItem(QStringLiteral(" "), 1);
    addNewEntry(m_ui->cbxCity);
    m_ui->cbxCity->setCurrentIndex(0);
    return listed;
}

bool TfrmCustomerProperty::LoadCustomer(int id)
{
    // The load scope is held for the whole call, including early returns.
    const auto loading = loadScope();
    QStringList record;
    // id is passed by address to beginLoad. After it, an id below 0 is loaded as a new customer.
    if (!beginLoad(
            &id, &record,
            QStringLiteral("客户“%1”的部分数据已经被修改，如果不保存，则自上次保存以来的修改操作"
                           "都将丢失，请确认是否要保存修改。\r\n要保存对客户数据的修改操作吗？"),
            QStringLiteral("保存客户“%1”的数据时发生错误，请重试......")))
        return false;
    // These resets set the form up for a new customer; a stored record overrides them below.
    m_ui->cbxValid->setChecked(false);
    rebuildCities();
    m_ui->pclRelated->setCurrentIndex(0);
    setWindowTitle(NewCaption);

    if (id >= 0) {
        setWindowTitle(QStringLiteral("客户  属性"));
        fillFields(record);
        m_ui->cbxValid->setChecked(RecordList::value(record, QStringLiteral("Status")).trimmed() ==
                                   Invalid);
        // Cities are rebuilt again because fillFields has just set the stored province; the first
        // rebuild ran for the province shown before.
        const bool citiesListed = rebuildCities();
        const int city = RecordList::value(record, QStringLiteral("City")).trimmed().toInt();
        // For example, if reading the list failed and the stored city is 12, 12 is kept. Otherwise
        // a city missing from the list falls back to index 0.
        if (!citiesListed && city > 0) {
            // A list that could not be read says nothing of the stored city: it stays.
            selectStoredID(m_ui->cbxCity, city);
        } else {
            selectID(m_ui->cbxCity, city);
            if (m_ui->cbxCity->currentIndex() < 0)
                m_ui->cbxCity->setCurrentIndex(0);
        }
    }

    // The pages reset to the first tab again after being filled.
    fillPages();
    m_ui->pclRelated->setCurrentIndex(0);

    // markUnmodified comes after every programmatic change, so the load itself is not counted as
    // an edit.
    EnableCustomerEditing(!m_ui->cbxValid->isChecked());
    markUnmodified();
    updatePrevNext();
    // A new customer starts at its name, wherever the last one was left.
    if (id < 0)
        giveFocus(m_ui->edtName);
    return true;
}

TRecordEditor::SaveOutcome TfrmCustomerProperty::saveRecordData()
{
    std::optional<TCustomerRefusal> refusal;
    // Failed means the duplicate check could not read the database; a refusal is shown and nothing
    // is saved.
    if (!CustomerFormRefusal({m_ui->edtName->text(), m_currentID}, &refusal))
        return SaveOutcome::Failed;
    if (refusal) {
        ShowInfo(refusal->text);
        return SaveOutcome::Refused;
    }

    QStringList list = fieldEntries();
    // City is stored as the combo's numeric value, and Status as the word the box maps to.
    addEntry(&list, "City", QString::number(lookupValue(m_ui->cbxCity)));
    addEntry(&list, "Status", m_ui->cbxValid->isChecked() ? Invalid : Valid);

    int id = m_currentID;
    if (!SaveCustomer(id, list))
        return SaveOutcome::Failed;
    recordSaved(id, QStringLiteral("客户  属性"));
    return SaveOutcome::Saved;
}

bool TfrmCustomerProperty::SaveCustomerAndLocate()
{
    return saveAndLocate();
}

void TfrmCustomerProperty::ReloadCustomer()
{
    // The current page is restored only when the reload succeeds.
    const int page = m_ui->pclRelated->currentIndex();
    if (LoadCustomer(m_currentID))
        m_ui->pclRelated->setCurrentIndex(page);
}

void TfrmCustomerProperty::fillPages()
{
    m_ui->pclRelated->fill(m_currentID);
}

// An ID above 0 always reloads; ID 0 never does.
void TfrmCustomerProperty::reloadOnActivation()
{
    // A new customer holding unsaved changes (typed, or a customer deleted elsewhere
    // kept as shown) has nothing stored to show again: the reload would only drop them.
    if (m_currentID > 0 || (m_currentID < 0 && !isModified()))
        ReloadCustomer();
}

void TfrmCustomerProperty::EnableCustomerEditing(bool enabled)
{
    enableLockable(enabled);
    // The related pages lock together with the header fields.
    m_ui->pclRelated->setLocked(!enabled);
}

void TfrmCustomerProperty::lookupSelected(QComboBox *combo)
{
    struct Lookup
    {
        QComboBox *combo;
        const char *word;
        const char *table;
    };
    // City has no table: a new city is created under the province currently selected.
    const Lookup lookups[] = {{m_ui->cbxType, "客户分类", "CustomerType"},
                              {m_ui->cbxTrade, "行业", "Trade"},
                              {m_ui->cbxArea, "客户区域", "Area"},
                              {m_ui->cbxProvince, "省份", "Province"},
                              {m_ui->cbxCity, "城市", nullptr}};
    for (const Lookup &lookup : lookups) {
        if (lookup.combo != combo)
            continue;
        const QString table = QString::fromLatin1(lookup.table);
        handleNewLookupValue(combo, QString::fromUtf8(lookup.word), [&](const QString &text) {
            return lookup.table ? GetOrCreateLookupID(table, text)
                                : GetOrCreateCityID(text, lookupValue(m_ui->cbxProvince));
        });
    }
    // A province change rebuilds the city list, so the city resets to index 0.
    if (combo == m_ui->cbxProvince)
        rebuildCities();
    setModified();
}

bool TfrmCustomerProperty::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click opens the address and is consumed; other events go to the base editor.
    if (watched == m_ui->edtWebURL && event->type() == QEvent::MouseButtonDblClick) {
        openWebAddress();
        return true;
    }
    return TRecordEditor::eventFilter(watched, event);
}

void TfrmCustomerProperty::openWebAddress()
{
    const QString shown = PrefixedWebAddress(m_ui->edtWebURL->text());
    // The prefixed address is written back, marking an edit, only when it differs from the text
    // shown.
    if (shown != m_ui->edtWebURL->text()) {
        m_ui->edtWebURL->setText(shown);
        setModified();
    }
    const QUrl url = WebAddressToOpen(shown);
    if (url.isValid())
        Shell::openUrl(url);
}

TListView *TfrmCustomerProperty::navigationList() const
{
    // Previous and next need the customer list window open; without it there is no list.
    return frmCustomer ? frmCustomer->listView() : nullptr;
}

QString TfrmCustomerProperty::closeQuestion(const QString &name) const
{
    return QStringLiteral("客户 “ %1 ” 的部分数据已经被修改！如果不保存，则自上次执行保存操作以"
                          "后的所有修改操作都将丢失，请确认是否要保存修改。\r\n\r\n要保存对客"
                          "户数据的修改操作吗？")
        .arg(name);
}
