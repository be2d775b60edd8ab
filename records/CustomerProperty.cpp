#include "records/CustomerProperty.h"

#include "common/RecordWindowHost.h"
#include "records/Customer.h"
#include "records/CustomerQueries.h"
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
    return frmCustomerProperty.getOrCreate();
}

TfrmCustomerProperty::TfrmCustomerProperty(QWidget *parent)
    : TRecordEditor(parent)
    , m_ui(std::make_unique<Ui::TfrmCustomerProperty>())
{
    setObjectName(QStringLiteral("frmCustomerProperty"));
    buildForm();
}

TfrmCustomerProperty::~TfrmCustomerProperty() = default;

void TfrmCustomerProperty::buildForm()
{
    m_ui->setupUi(this);
    m_ui->splitter->setStretchFactor(0, 0);
    m_ui->splitter->setStretchFactor(1, 1);
    m_ui->basicGrid->setRowStretch(m_ui->basicGrid->rowCount() - 1, 1);

    const QList<QLineEdit *> edits{m_ui->edtName,  m_ui->edtAbbreviation, m_ui->edtTelephone,
                                   m_ui->edtFax,   m_ui->edtAddress,      m_ui->edtPostalCode,
                                   m_ui->edtBank,  m_ui->edtAccount,      m_ui->edtTaxation,
                                   m_ui->edtWebURL};
    for (QLineEdit *edit : edits)
        connect(edit, &QLineEdit::textEdited, this, [this] { setModified(); });
    for (QComboBox *combo :
         {m_ui->cbxType, m_ui->cbxTrade, m_ui->cbxArea, m_ui->cbxProvince, m_ui->cbxCity})
        connect(combo, &QComboBox::activated, this, [this, combo] { lookupSelected(combo); });
    connect(m_ui->mmoNote, &QPlainTextEdit::textChanged, this, [this] {
        if (m_ui->mmoNote->document()->isModified())
            setModified();
    });
    connect(m_ui->cbxValid, &QCheckBox::clicked, this, [this] {
        setModified();
        m_ui->pclRelated->resetButtons();
        EnableCustomerEditing(!m_ui->cbxValid->isChecked());
    });
    m_ui->pclRelated->setUp(TRecordKind::Customer,
                            {TRelatedPage::ActionPlan, TRelatedPage::ActionHistory,
                             TRelatedPage::CorrMan, TRelatedPage::Project, TRelatedPage::Contract,
                             TRelatedPage::Relation, TRelatedPage::Attachment},
                            {[this] { return ownerForNew(); }, [this] { ReloadCustomer(); }});
    setUpPrevNext(m_ui->SpeedButton1, m_ui->SpeedButton2);
    m_ui->edtWebURL->installEventFilter(this);

    // The invalid lock covers the header's fields and labels, not the valid box
    // and the previous and next buttons.
    for (QGroupBox *group : {m_ui->gbxGeneral, m_ui->gbxBasic}) {
        for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child != m_ui->cbxValid && child != m_ui->SpeedButton1 &&
                child != m_ui->SpeedButton2)
                m_lockable.append(child);
        }
    }
}

QString TfrmCustomerProperty::customerName() const
{
    return m_ui->edtName->text();
}

QString TfrmCustomerProperty::saveErrorText(const QString &name) const
{
    return QStringLiteral("保存客户 “ %1 ” 的数据时发生错误，请重试......").arg(name);
}

void TfrmCustomerProperty::fillLookups()
{
    const auto refill = [](QComboBox *combo, bool (*fill)(const ItemAppender &)) {
        combo->clear();
        fill(comboAppender(combo));
        addNewEntry(combo);
    };
    refill(m_ui->cbxType, FillCustomerTypeItems);
    refill(m_ui->cbxArea, FillAreaItems);
    refill(m_ui->cbxTrade, FillTradeItems);
    refill(m_ui->cbxProvince, FillProvinceItems);
}

void TfrmCustomerProperty::rebuildCities()
{
    m_ui->cbxCity->clear();
    FillCityItems(comboAppender(m_ui->cbxCity), comboCurrentID(m_ui->cbxProvince));
    m_ui->cbxCity->addItem(QStringLiteral(" "), 1);
    addNewEntry(m_ui->cbxCity);
    m_ui->cbxCity->setCurrentIndex(0);
}

bool TfrmCustomerProperty::LoadCustomer(int id)
{
    if (!saveChangesBeforeLoad(
            QStringLiteral("客户“%1”的部分数据已经被修改，如果不保存，则自上次保存以来的修改操作"
                           "都将丢失，请确认是否要保存修改。\r\n要保存对客户数据的修改操作吗？"),
            QStringLiteral("保存客户“%1”的数据时发生错误，请重试......")))
        return false;

    m_currentID = id;
    m_storedIDs.clear();
    fillLookups();
    for (QLineEdit *edit :
         {m_ui->edtName, m_ui->edtAbbreviation, m_ui->edtTelephone, m_ui->edtFax, m_ui->edtAddress,
          m_ui->edtPostalCode, m_ui->edtBank, m_ui->edtAccount, m_ui->edtTaxation, m_ui->edtWebURL})
        edit->clear();
    m_ui->mmoNote->clear();
    m_ui->cbxValid->setChecked(false);
    for (QComboBox *combo : {m_ui->cbxType, m_ui->cbxTrade, m_ui->cbxArea, m_ui->cbxProvince})
        combo->setCurrentIndex(0);
    rebuildCities();
    m_ui->pclRelated->setCurrentIndex(0);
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
            m_ui->edtName->setText(text("Name"));
            m_ui->edtAbbreviation->setText(text("Abbreviation"));
            m_ui->edtTelephone->setText(text("Telephone"));
            m_ui->edtFax->setText(text("Fax"));
            m_ui->edtWebURL->setText(text("WebURL"));
            m_ui->edtAddress->setText(text("Address"));
            m_ui->edtPostalCode->setText(text("PostalCode"));
            m_ui->edtBank->setText(text("Bank"));
            m_ui->edtAccount->setText(text("Account"));
            m_ui->edtTaxation->setText(text("Taxation"));
            m_ui->mmoNote->setPlainText(text("Remark"));
            const auto selectStored = [this, &text](QComboBox *combo, const char *column) {
                const QString stored = text(column);
                selectID(combo, stored.toInt());
                if (combo->currentIndex() < 0 && !stored.isEmpty())
                    m_storedIDs.insert(combo, stored.toInt());
            };
            selectStored(m_ui->cbxType, "Type");
            selectStored(m_ui->cbxTrade, "Trade");
            selectStored(m_ui->cbxArea, "Area");
            m_ui->cbxValid->setChecked(text("Status") == Invalid);
            selectStored(m_ui->cbxProvince, "Province");
            rebuildCities();
            selectID(m_ui->cbxCity, text("City").toInt());
            if (m_ui->cbxCity->currentIndex() < 0)
                m_ui->cbxCity->setCurrentIndex(0);
        }
    }

    m_ui->pclRelated->fill(m_currentID);
    m_ui->pclRelated->setCurrentIndex(0);
    m_ui->pclRelated->resetButtons();

    EnableCustomerEditing(!m_ui->cbxValid->isChecked());
    m_ui->mmoNote->document()->setModified(false);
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

TRecordEditor::SaveOutcome TfrmCustomerProperty::saveRecordData()
{
    const QString name = m_ui->edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("客户名称不允许为空，请输入客户名称并重试......"));
        return SaveOutcome::Refused;
    }
    QList<int> others;
    if (!FindSameNameCustomers(name, m_currentID, &others))
        return SaveOutcome::Failed;
    if (!others.isEmpty()) {
        ShowInfo((m_currentID < 0
                      ? QStringLiteral("正在新建的客户“%1”的同名客户已经存在，可能存在数据"
                                       "重复，请检查后重试......")
                      : QStringLiteral("正在保存的客户“%1”的同名客户已经存在，可能存在数据"
                                       "重复，请检查后重试......"))
                     .arg(name));
        return SaveOutcome::Refused;
    }

    QStringList list;
    const auto put = [&list](const char *column, const QString &value) {
        list.append(QLatin1String(column) + QLatin1Char('=') + value);
    };
    put("Name", fieldValue(m_ui->edtName->text()));
    put("Abbreviation", fieldValue(m_ui->edtAbbreviation->text()));
    put("Telephone", fieldValue(m_ui->edtTelephone->text()));
    put("Fax", fieldValue(m_ui->edtFax->text()));
    put("WebURL", fieldValue(m_ui->edtWebURL->text()));
    put("Address", fieldValue(m_ui->edtAddress->text()));
    put("PostalCode", fieldValue(m_ui->edtPostalCode->text()));
    put("Bank", fieldValue(m_ui->edtBank->text()));
    put("Account", fieldValue(m_ui->edtAccount->text()));
    put("Taxation", fieldValue(m_ui->edtTaxation->text()));
    put("Remark", fieldValue(m_ui->mmoNote->toPlainText()));
    put("Type", QString::number(lookupValue(m_ui->cbxType)));
    put("Trade", QString::number(lookupValue(m_ui->cbxTrade)));
    put("Area", QString::number(lookupValue(m_ui->cbxArea)));
    put("Province", QString::number(lookupValue(m_ui->cbxProvince)));
    put("City", QString::number(lookupValue(m_ui->cbxCity)));
    put("Status", m_ui->cbxValid->isChecked() ? Invalid : Valid);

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
    const int page = m_ui->pclRelated->currentIndex();
    if (LoadCustomer(m_currentID))
        m_ui->pclRelated->setCurrentIndex(page);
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
    m_ui->pclRelated->setLocked(!enabled);
}

int TfrmCustomerProperty::ownerForNew()
{
    if (isModified()) {
        const QString name = customerName();
        if (!SaveCustomerData()) {
            showSaveError(name);
            return -1;
        }
    }
    return m_currentID > 0 ? m_currentID : -1;
}

void TfrmCustomerProperty::lookupSelected(QComboBox *combo)
{
    struct Lookup
    {
        QComboBox *combo;
        const char *word;
        const char *table;
    };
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
                                : GetOrCreateCityID(text, comboCurrentID(m_ui->cbxProvince));
        });
    }
    if (combo == m_ui->cbxProvince)
        rebuildCities();
    m_storedIDs.remove(combo);
    setModified();
}

bool TfrmCustomerProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->edtWebURL && event->type() == QEvent::MouseButtonDblClick) {
        openWebAddress();
        return true;
    }
    return TRecordEditor::eventFilter(watched, event);
}

void TfrmCustomerProperty::openWebAddress()
{
    const QString shown = PrefixedWebAddress(m_ui->edtWebURL->text());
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
    return frmCustomer ? frmCustomer->listView() : nullptr;
}

QString TfrmCustomerProperty::closeQuestion(const QString &name) const
{
    return QStringLiteral("客户 “ %1 ” 的部分数据已经被修改！如果不保存，则自上次执行保存操作以"
                          "后的所有修改操作都将丢失，请确认是否要保存修改。\r\n\r\n要保存对客"
                          "户数据的修改操作吗？")
        .arg(name);
}
