/*
 * Imports one file line as a record of one of four kinds. Each "n=text" entry is mapped through
 * the run's targets to a FieldRule that names its column and how its text is stored. importLine
 * first asks every question: it searches referenced customers and projects, then the main record,
 * by name, and keeps any answer given for all cases in the run. writeLine then turns lookup and
 * reference texts into IDs and saves the record. Lookup IDs are cached in the run's lookupIDs, and
 * a transaction is begun only for writes outside the record's own save; a failed line takes its
 * cache entries back out.
 */
#include "exchange/ImportBuilders.h"

#include "data/DataAccess.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"

#include "platform/SqlTransaction.h"

#include <QVarLengthArray>

#include <optional>
#include <span>

namespace {

// How a field's text becomes its stored value: Text as given; YesNo through ImportYesNoValue as
// "0" or "1"; Lookup, Province and City as the ID of a row of the rule's table found or made by
// name, a city under the line's province; Reference as the ID of a customer or project chosen or
// created by name.
enum class ValueKind { Text, Lookup, Province, City, YesNo, Reference };

// caption is matched against the run's targets and listed by ImportTargetCaptions; column is
// written into the record as "column=value".
struct FieldRule
{
    const char16_t *caption;
    const char *column;
    ValueKind kind = ValueKind::Text;
    const char *table = nullptr; // the lookup table, or the referenced record's
    // Which same-name question a Reference field asks; only Reference fields read it.
    TImportExistingCase referenceCase = TImportExistingCase::Customer;
};

// Short aliases so the rule tables below stay on one line each.
constexpr ValueKind Text = ValueKind::Text;
constexpr ValueKind Lookup = ValueKind::Lookup;

// The order here is the order ImportTargetCaptions lists. RecordEntries finds a rule's slot from
// its place in its table, so rules are used by pointer into these arrays and never copied.
const FieldRule CustomerRules[] = {
    {u"名称", "Name"},
    {u"助记码", "Abbreviation"},
    {u"类型", "Type", Lookup, "CustomerType"},
    {u"行业", "Trade", Lookup, "Trade"},
    {u"区域", "Area", Lookup, "Area"},
    {u"描述", "Remark"},
    {u"状态", "Status"},
    {u"电话", "Telephone"},
    {u"传真", "Fax"},
    {u"网址", "WebURL"},
    {u"省份", "Province", ValueKind::Province, "Province"},
    {u"城市", "City", ValueKind::City, "City"},
    {u"地址", "Address"},
    {u"邮政编码", "PostalCode"},
    {u"开户银行", "Bank"},
    {u"帐号", "Account"},
    {u"税号", "Taxation"},
};

// A contact's customer is a Reference, searched in Customer by Name and asked about as
// CustomerOfCorrMan.
const FieldRule CorrManRules[] = {
    {u"姓名", "Name"},
    {u"称谓", "Title", Lookup, "Title"},
    {u"性别", "Sex"},
    {u"助记码", "Abbreviation"},
    {u"客户", "Customer", ValueKind::Reference, "Customer", TImportExistingCase::CustomerOfCorrMan},
    {u"生日", "Birthday"},
    {u"爱好", "Appreciation"},
    {u"描述", "Remark"},
    {u"是否主联系人", "Main", ValueKind::YesNo},
    {u"是否个人联系人", "Personal", ValueKind::YesNo},
    {u"状态", "Status"},
    {u"部门", "Department", Lookup, "Department"},
    {u"职务", "Rank", Lookup, "Rank"},
    {u"负责业务", "Duty"},
    {u"工作电话", "Telephone"},
    {u"传真", "Fax"},
    {u"手机", "MobileTelephone"},
    {u"电子邮件", "Email"},
    {u"助手", "Assistant"},
    {u"助手电话", "AssistantTelephone"},
    {u"家庭电话", "HomeTelephone"},
    {u"家庭地址", "HomeAddress"},
};

const FieldRule ContractRules[] = {
    {u"主题", "Subject"},
    {u"编号", "Code"},
    {u"金额", "TotalMoney"},
    {u"签单日期", "SignDate"},
    {u"类型", "Type", Lookup, "ContractType"},
    {u"客户", "Customer", ValueKind::Reference, "Customer",
     TImportExistingCase::CustomerOfContract},
    {u"项目", "Project", ValueKind::Reference, "Project", TImportExistingCase::ProjectOfContract},
    {u"付款方式", "PayMethod", Lookup, "PayMethod"},
    {u"已付金额", "Payed"},
    {u"描述", "Remark"},
};

const FieldRule ProductRules[] = {
    {u"名称", "ProductName"},
    {u"型号", "ProductModel"},
    {u"分类", "ProductType", Lookup, "ProductType"},
    {u"编码", "ProductCode"},
    {u"单位", "ProductUnit"},
    {u"单价", "ProductPrice"},
    {u"库存", "ProductNumber"},
    {u"描述", "ProductRemark"},
};

// How a kind's main record is searched, asked about and saved.
struct KindRules
{
    // The kind's rule table, whose captions are the import targets.
    std::span<const FieldRule> fields;
    const char *table;
    // key is the ID column returned by the same-name search; nameColumn is both searched and used
    // to pick the line's name field.
    const char *key;
    const char *nameColumn;
    TImportExistingCase existingCase;
    // Called with id -1 and the record's Name=Value list; false when the record cannot be saved.
    bool (*save)(int &, QStringList &);
    // Set for contacts only: a contact line without a customer is saved with Customer=-1.
    bool noCustomerIsMinusOne = false;
};

// Built once on first call; ikCustomer, and any value the switch does not name, gives the customer
// rules.
const KindRules &kindRules(TImportKind kind)
{
    static const KindRules customer{
        CustomerRules, "Customer", "ID", "Name", TImportExistingCase::Customer, SaveCustomer};
    static const KindRules corrMan{
        CorrManRules, "CorrMan", "ID", "Name", TImportExistingCase::CorrMan, SaveCorrMan, true};
    static const KindRules contract{
        ContractRules, "Contract", "ID", "Subject", TImportExistingCase::Contract, SaveContract};
    static const KindRules product{
        ProductRules, "Product", "ProductID", "ProductName", TImportExistingCase::Product,
        SaveProduct};
    switch (kind) {
    case ikCorrMan:
        return corrMan;
    case ikContract:
        return contract;
    case ikProduct:
        return product;
    case ikCustomer:
        break;
    }
    return customer;
}

// Exact caption match; the first matching rule wins, nullptr when none matches.
const FieldRule *ruleOf(std::span<const FieldRule> rules, const QString &caption)
{
    for (const FieldRule &rule : rules) {
        if (caption == QStringView(rule.caption))
            return &rule;
    }
    return nullptr;
}

QString columnOf(std::span<const FieldRule> rules, const QString &caption)
{
    const FieldRule *rule = ruleOf(rules, caption);
    // An empty QString for an unknown caption.
    return rule ? QLatin1String(rule->column) : QString();
}

// One field of the line that goes into the record, with what was decided for it.
struct LineField
{
    // rule points into a static table; text views the caller's entry strings, so a LineField must
    // not outlive the fields list given to importLine.
    const FieldRule *rule;
    QStringView text; // in the line's fields
    // Set by importLine from decide: createReference on Insert, foundID to the lowest key of a
    // same-named record when one exists.
    bool createReference = false;
    int foundID = -1;
};

// Failed means decide has already set the failure reason; Stop means the user cancelled.
enum class Decision { Insert, Skip, Stop, Failed };

TImportExistingTexts texts(const char16_t *caption, const char16_t *sourceLabel,
                           const char16_t *destLabel, const char16_t *question)
{
    // Every question gets the shared all/none/cancel instruction appended.
    return {QString::fromUtf16(caption), QString::fromUtf16(sourceLabel),
            QString::fromUtf16(destLabel),
            QString::fromUtf16(question) +
                QStringLiteral("如果需要对以下情况都按照前者方式处理，则请单击“全是”，否则单击“"
                               "全否”。如果需要停止操作，请单击“取消”按钮。")};
}

bool failLine(TImportRun &run, const QString &reason)
{
    // Returns false so callers can return its result directly.
    run.failureReason = reason;
    return false;
}

QString withError(const QString &what)
{
    const QString error = LastDataError();
    // The data layer's last error follows after a full-width colon, when there is one.
    return error.isEmpty() ? what : what + QStringLiteral("：") + error;
}

// "无法保存类型“新类型”：" and the database's error.
QString cannotSave(const LineField &field)
{
    return withError(
        QStringLiteral("无法保存%1“%2”")
            .arg(QString::fromUtf16(field.rule->caption), field.text.trimmed().toString()));
}

// The IDs of the stored records of that name, lowest first.
bool findByName(const char *table, const char *key, const char *nameColumn, const QString &name,
                QStringList *ids)
{
    // False when the query fails. For two records of one name with keys 12 and 5 the list is ["5",
    // "12"], so decide takes 5.
    return LoadColumnValues(
        *ids,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %1")
            .arg(QLatin1String(key), QLatin1String(table), QLatin1String(nameColumn)),
        {name});
}

// Asks about a same-named record and keeps an answer given for all further cases.
Decision ask(TImportRun &run, TImportExistingCase which, const QString &name,
             TImportAnswerPair &answers)
{
    // With no ask callback the answer counts as cancel; the name is shown as both the source and
    // the stored record.
    const int answer = run.ask ? run.ask(ImportExistingTexts(which), name, name) : iaCancel;
    switch (answer) {
    case iaYes:
        return Decision::Insert;
    case iaNo:
        return Decision::Skip;
    // The "all" answers change later decisions: yesToAll makes decide insert without searching,
    // noToAll makes it skip once a same-named record is found.
    case iaYesToAll:
        answers = {true, false};
        return Decision::Insert;
    case iaNoToAll:
        answers = {false, true};
        return Decision::Skip;
    default:
        return Decision::Stop;
    }
}

// Insert (a new record) or Skip (the first of firstFound is used or the line is
// skipped), as stored records and the answers say.
Decision decide(TImportRun &run, TImportExistingCase which, TImportAnswerPair &answers,
                const char *table, const char *key, const char *nameColumn, const QString &name,
                int *firstFound)
{
    // Returns before the search, so firstFound is left as it is; Insert means it is not read.
    if (answers.yesToAll)
        return Decision::Insert;
    QStringList ids;
    if (!findByName(table, key, nameColumn, name, &ids)) {
        run.failureReason = withError(QStringLiteral("查找同名记录失败"));
        return Decision::Failed;
    }
    // No same-named record: insert without asking.
    if (ids.isEmpty())
        return Decision::Insert;
    *firstFound = ids.first().trimmed().toInt();
    if (answers.noToAll)
        return Decision::Skip;
    return ask(run, which, name, answers);
}

// The referenced record's ID: the one decided on, or a new one holding the name only.
int referenceID(const LineField &field)
{
    // Not creating: the ID decide found, the lowest key of the same-named records.
    if (!field.createReference)
        return field.foundID;
    // A Project reference gets a record holding only Subject; any other table gets a customer
    // holding only Name.
    const bool project = QLatin1String(field.rule->table) == QLatin1String("Project");
    QStringList record{(project ? QStringLiteral("Subject=") : QStringLiteral("Name=")) +
                       field.text.trimmed().toString()};
    int id = -1;
    const bool saved = project ? SaveProject(id, record) : SaveCustomer(id, record);
    // -1 when the save fails; writeLine then fails with cannotSave.
    return saved ? id : -1;
}

// The transaction of one line, begun before the line's first write that its
// record's save does not cover: a line whose lookups the run already knows writes
// its record alone, which the save writes whole or not at all.
class LineTransaction
{
public:
    // False, with the reason kept, when the transaction cannot begin.
    bool begin()
    {
        // Begun at most once per line; after a failed begin every later begin returns false with
        // the same reason.
        if (!m_transaction) {
            m_transaction.emplace(DataAccess::database());
            if (!m_transaction->isActive())
                m_reason = QStringLiteral("无法开始写入数据库：") + m_transaction->error();
        }
        return m_reason.isEmpty();
    }
    // False, with the reason kept, when what the line wrote cannot be kept.
    bool commit()
    {
        // With no transaction begun and nothing failed this returns true without writing anything;
        // a kept reason makes it return false unchanged.
        if (m_transaction && m_reason.isEmpty() && !m_transaction->commit())
            m_reason = QStringLiteral("无法写入数据库：") + m_transaction->error();
        return m_reason.isEmpty();
    }
    const QString &reason() const { return m_reason; }

private:
    std::optional<SqlTransaction> m_transaction;
    QString m_reason;
};

// The lookup IDs a line adds to the run's, taken out again unless the line is written.
class LineLookups
{
public:
    // Holds references to the run's cache and the line's transaction; both must outlive this
    // object, as in writeLine.
    LineLookups(QHash<QString, int> &ids, LineTransaction &transaction)
        : m_ids(ids)
        , m_transaction(transaction)
    {}
    // Without keep, every key this line added is removed, so the cache never keeps IDs whose rows
    // were not committed.
    ~LineLookups()
    {
        for (const QString &key : std::as_const(m_added))
            m_ids.remove(key);
    }
    LineLookups(const LineLookups &) = delete;
    LineLookups &operator=(const LineLookups &) = delete;

    // The run's ID for the name, else one found or made inside the line's
    // transaction; -1 on an error.
    int id(const FieldRule &rule, const QString &name, int province)
    {
        // The table, name and, for a city, the province ID, joined by U+001F: a City rule with
        // name N under province 7 gives City, N and 7 so joined, so one city name under two
        // provinces caches twice.
        QString key = QLatin1String(rule.table) + u'\x1f' + name;
        if (rule.kind == ValueKind::City)
            key += u'\x1f' + QString::number(province);
        if (const auto found = m_ids.constFind(key); found != m_ids.cend())
            return found.value();
        // Begun only on a cache miss: a line whose lookups are all cached needs no transaction.
        if (!m_transaction.begin())
            return -1;
        const int id = rule.kind == ValueKind::City
                           ? GetOrCreateCityID(name, province)
                           : GetOrCreateLookupID(QLatin1String(rule.table), name);
        // A failed lookup is not cached, so a later line tries it again.
        if (id >= 0) {
            m_ids.insert(key, id);
            m_added.append(key);
        }
        return id;
    }
    // Called after a successful commit, so the added IDs stay for the rest of the run.
    void keep() { m_added.clear(); }

private:
    QHash<QString, int> &m_ids;
    LineTransaction &m_transaction;
    QStringList m_added;
};

// The Name=Value list of a record, each column once: a later value of a column
// replaces the earlier one where it stands.
class RecordEntries
{
public:
    // One position per rule, -1 while that column has no entry.
    explicit RecordEntries(std::span<const FieldRule> rules)
        : m_rules(rules)
        , m_positions(rules.size(), -1)
    {
        m_entries.reserve(rules.size());
    }
    void set(const FieldRule &rule, QStringView value)
    {
        const QLatin1StringView column(rule.column);
        QString entry;
        entry.reserve(column.size() + 1 + value.size());
        entry.append(column).append(u'=').append(value);
        // The slot comes from the rule's address, so rule must point into the span given to the
        // constructor.
        qsizetype &position = m_positions[&rule - m_rules.data()];
        // The first value of a column is appended; a later one replaces it in place: 名称 "A" then
        // 名称 "B" leave one Name=B where Name=A stood.
        if (position < 0) {
            position = m_entries.size();
            m_entries.append(std::move(entry));
        } else {
            m_entries[position] = std::move(entry);
        }
    }
    QStringList &entries() { return m_entries; }

private:
    std::span<const FieldRule> m_rules;
    QVarLengthArray<qsizetype, 32> m_positions;
    QStringList m_entries;
};

// Writes what was decided for the line; false with the reason set.
bool writeLine(TImportRun &run, const KindRules &kind, const QList<LineField> &fields, bool insert)
{
    // Declared before lookups so that lookups is destroyed first and takes back its cache entries
    // while the transaction still exists.
    LineTransaction transaction;
    LineLookups lookups(run.lookupIDs, transaction);
    RecordEntries entries(kind.fields);
    // Set as fields come in line order: a city gets the province only when the province field
    // precedes it on the line.
    int province = 0; // a city without a province on its line hangs under none
    for (const LineField &field : fields) {
        switch (field.rule->kind) {
        case ValueKind::Text:
            entries.set(*field.rule, field.text);
            continue;
        case ValueKind::YesNo:
            entries.set(*field.rule, ImportYesNoValue(field.text.toString()));
            continue;
        case ValueKind::Lookup:
        case ValueKind::Province:
        case ValueKind::City: {
            // Lookup texts are trimmed before the search; Text fields are written as given.
            const int id = lookups.id(*field.rule, field.text.trimmed().toString(), province);
            if (id < 0) {
                // The transaction's reason when it could not begin, else the data layer's error
                // for this value.
                return failLine(run, transaction.reason().isEmpty() ? cannotSave(field)
                                                                    : transaction.reason());
            }
            if (field.rule->kind == ValueKind::Province)
                province = id;
            entries.set(*field.rule, QString::number(id));
            continue;
        }
        case ValueKind::Reference: {
            // The transaction is begun before a reference record is created, so the new customer
            // or project is committed together with the line.
            if (field.createReference && !transaction.begin())
                return failLine(run, transaction.reason());
            const int id = referenceID(field);
            if (id < 0)
                return failLine(run, cannotSave(field));
            entries.set(*field.rule, QString::number(id));
            continue;
        }
        }
    }
    QStringList &record = entries.entries();
    // Only when no Customer entry exists at all, e.g. a contact line with no customer field.
    if (kind.noCustomerIsMinusOne && !RecordList::contains(record, QStringLiteral("Customer")))
        RecordList::setValue(record, QStringLiteral("Customer"), QStringLiteral("-1"));
    // When the main record is skipped nothing is saved, but lookups and references made for the
    // line are still committed and cached below.
    if (insert) {
        int id = -1;
        if (!kind.save(id, record))
            return failLine(run, withError(QStringLiteral("无法保存记录")));
    }
    if (!transaction.commit())
        return failLine(run, transaction.reason());
    lookups.keep();
    return true;
}

// The rule of each source field's target (nullptr: not imported), asked once for
// the run's targets rather than for every field of every line.
const QList<const FieldRule *> &targetRules(const KindRules &kind, const QStringList &targets)
{
    // One cache per thread; the rules are rebuilt only when the kind or the targets' contents
    // change, and the kind's address is stable because kindRules returns statics.
    thread_local struct
    {
        const KindRules *kind = nullptr;
        QStringList targets;
        QList<const FieldRule *> rules;
    } known;
    if (known.kind != &kind || known.targets != targets) {
        known.kind = &kind;
        known.targets = targets;
        known.rules.clear();
        for (const QString &target : targets)
            known.rules.append(ruleOf(kind.fields, target));
    }
    return known.rules;
}

// The 0-based index of a field numbered from 1 in its entry's name; -1 for a
// name that is no such number.
qsizetype fieldIndex(QStringView number)
{
    // More than nine digits is refused so the value cannot overflow; "3" gives 2, while "0" and
    // "12a" give -1.
    if (number.isEmpty() || number.size() > 9)
        return -1;
    qsizetype value = 0;
    for (const QChar c : number) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value - 1;
}

bool importLine(const KindRules &kind, TImportRun &run, const QStringList &fields)
{
    const QList<const FieldRule *> &rules = targetRules(kind, run.targets);
    QList<LineField> line;
    line.reserve(fields.size());
    // An entry without '=' has no text and is dropped, as is an index beyond the targets, an
    // unmapped target or blank text, so a blank field never overwrites a value.
    for (const QString &entry : fields) {
        // "n=text", the field's number first.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const qsizetype index =
            fieldIndex(eq < 0 ? QStringView(entry) : QStringView(entry).left(eq));
        if (index < 0 || index >= rules.size() || !rules.at(index))
            continue;
        const QStringView text = eq < 0 ? QStringView() : QStringView(entry).sliced(eq + 1);
        if (!text.trimmed().isEmpty())
            line.append({rules.at(index), text});
    }
    // A line with nothing to import succeeds without writing.
    if (line.isEmpty())
        return true;

    // Every question first, so that nothing of the line is written while the user decides.
    QString name;
    for (LineField &field : line) {
        // The last field mapped to the kind's name column gives the name; with none it stays empty
        // and the search below is for an empty name.
        if (QLatin1String(field.rule->column) == QLatin1String(kind.nameColumn))
            name = field.text.trimmed().toString();
        if (field.rule->kind != ValueKind::Reference)
            continue;
        const bool project = QLatin1String(field.rule->table) == QLatin1String("Project");
        // All project references of the run share projectAnswers and all customer references share
        // customerAnswers.
        TImportAnswerPair &answers = project ? run.projectAnswers : run.customerAnswers;
        const Decision decision =
            decide(run, field.rule->referenceCase, answers, field.rule->table, "ID",
                   project ? "Subject" : "Name", field.text.trimmed().toString(), &field.foundID);
        if (decision == Decision::Failed)
            return false;
        if (decision == Decision::Stop)
            return failLine(run, ImportCancelledReason());
        // On Skip foundID keeps the existing record's ID for referenceID.
        field.createReference = decision == Decision::Insert;
    }
    int found = -1;
    // The main record is decided after its references, so all questions are answered before
    // writeLine writes anything.
    const Decision main = decide(run, kind.existingCase, run.mainAnswers, kind.table, kind.key,
                                 kind.nameColumn, name, &found);
    if (main == Decision::Failed)
        return false;
    if (main == Decision::Stop)
        return failLine(run, ImportCancelledReason());
    return writeLine(run, kind, line, main == Decision::Insert);
}

} // namespace

QString GetCustomerImportField(const QString &caption)
{
    // The column for a customer field's caption, empty when the caption is unknown.
    return columnOf(CustomerRules, caption);
}

QString GetCorrManImportField(const QString &caption)
{
    return columnOf(CorrManRules, caption);
}

QString GetContractImportField(const QString &caption)
{
    return columnOf(ContractRules, caption);
}

QString GetProductImportField(const QString &caption)
{
    return columnOf(ProductRules, caption);
}

// The captions in rule-table order.
QStringList ImportTargetCaptions(TImportKind kind)
{
    QStringList captions;
    for (const FieldRule &rule : kindRules(kind).fields)
        captions.append(QString::fromUtf16(rule.caption));
    return captions;
}

QString ImportYesNoValue(const QString &text)
{
    const QString lower = text.toLower();
    // Negative words are checked first, so "不是" gives "0" although it contains 是.
    if (lower.contains(QStringLiteral("不")) || lower.contains(QStringLiteral("否")) ||
        lower.contains(QLatin1String("false")))
        return QStringLiteral("0");
    // After lowering, "True" and any text holding a '1', such as "10", give "1"; anything else,
    // including an empty text, gives "0".
    const bool yes = lower.contains(QLatin1String("true")) || lower.contains(QLatin1Char('1')) ||
                     lower.contains(QStringLiteral("是"));
    return yes ? QStringLiteral("1") : QStringLiteral("0");
}

TImportExistingTexts ImportExistingTexts(TImportExistingCase which)
{
    switch (which) {
    case TImportExistingCase::Customer:
        // The customer case uses the default texts at the end, as does any value not named here.
        break;
    case TImportExistingCase::CustomerOfCorrMan:
        return texts(u"联系人的同名客户已经存在", u"正在导入的联系人的客户",
                     u"已经存在与其同名的客户",
                     u"如果需要导入该当前联系人的客户，并新建同名客户，请单击“是”，否则单击“否”。");
    case TImportExistingCase::CorrMan:
        return texts(u"同名联系人已经存在", u"正在导入的联系人", u"已经存在与其同名的联系人",
                     u"如果需要导入该当前联系人，并新建同名联系人，请单击“是”，否则单击“否”。");
    case TImportExistingCase::Product:
        return texts(u"同名产品已经存在", u"正在导入的产品", u"已经存在与其同名的产品",
                     u"如果需要导入该当前产品，并新建同名产品，请单击“是”，否则单击“否”。");
    case TImportExistingCase::CustomerOfContract:
        return texts(u"合同的同名客户已经存在", u"正在导入的合同的客户", u"已经存在与其同名的客户",
                     u"如果需要导入该当前合同的客户，并新建同名客户，请单击“是”，否则单击“否”。");
    case TImportExistingCase::ProjectOfContract:
        return texts(u"合同的同主题项目已经存在", u"正在导入的合同的项目",
                     u"已经存在与其同主题的项目",
                     u"如果需要导入该当前合同的项目，并新建同名项目，请单击“是”，否则单击“否”。");
    case TImportExistingCase::Contract:
        return texts(u"同主题合同已经存在", u"正在导入的合同", u"已经存在与其同主题的合同",
                     u"如果需要导入该当前合同，并新建同主题合同，请单击“是”，否则单击“否”。");
    }
    return texts(u"同名客户已经存在", u"正在导入的客户", u"已经存在与其同名的客户",
                 u"如果需要导入该当前客户，并新建同名客户，请单击“是”，否则单击“否”。");
}

void TImportRun::clearAnswers()
{
    // Resets all three answer pairs so that every same-name question is asked again.
    mainAnswers = {};
    customerAnswers = {};
    projectAnswers = {};
}

bool ImportCustomerLine(TImportRun &run, const QStringList &fields)
{
    return importLine(kindRules(ikCustomer), run, fields);
}

bool ImportCorrManLine(TImportRun &run, const QStringList &fields)
{
    return importLine(kindRules(ikCorrMan), run, fields);
}

bool ImportContractLine(TImportRun &run, const QStringList &fields)
{
    return importLine(kindRules(ikContract), run, fields);
}

bool ImportProductLine(TImportRun &run, const QStringList &fields)
{
    return importLine(kindRules(ikProduct), run, fields);
}

bool ImportLine(TImportKind kind, TImportRun &run, const QStringList &fields)
{
    // The same as the per-kind functions above, with the kind chosen at run time.
    return importLine(kindRules(kind), run, fields);
}

QString ImportCancelledReason()
{
    // The reason set when the user answers a same-name question with cancel.
    return QStringLiteral("使用者放弃导入");
}
