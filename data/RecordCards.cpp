/*
 * Builds plain-text cards of a single record: each builder runs one statement through
 * LoadRecordByID and writes one line per label, as a padded label, a full-width colon, the value
 * and a CR LF. A Line names the label, the column and how the value is rendered; link columns are
 * replaced by the linked record's name through the name getters. The CardKinds table maps each
 * record kind with a card to its related-data kind, its word and its builder, and BuildRecordCard,
 * RecordKindWord and CardKindOf look things up there.
 */
#include "data/RecordCards.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/ColumnValues.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

// Card lines end with CR LF.
const QString CrLf = QStringLiteral("\r\n");
// Labels are padded to this many display columns: "客户" is 4 wide and gets 4 blanks, "负责业务" is 8
// wide and gets none.
constexpr int LabelColumns = 8;

int displayWidth(const QString &text)
{
    int width = 0;
    // Counting UCS-4 code points makes a character outside the BMP, stored as a surrogate pair,
    // count once.
    for (const char32_t c : text.toUcs4()) {
        // CJK characters and full-width forms take two columns, as on a GBK console.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
        width += wide ? 2 : 1;
    }
    return width;
}

enum class Value {
    Text,     // the column's text, one blank when empty
    Optional, // the label alone when empty (birthdays)
    Customer, // link columns: the linked record's name, the label alone when empty
    CorrMan,
    Project,
    Contract,
    Sex,
    Unpaid, // TotalMoney minus Payed
};

struct Line
{
    // word is the label in UTF-8; column is the field that RecordList::value looks up in the
    // loaded record.
    const char *word;
    const char *column;
    Value value = Value::Text;
};

QString linkName(Value kind, int id)
{
    // The getters give "" for a missing linked row and " " for an empty name.
    switch (kind) {
    case Value::Customer:
        return GetCustomerName(id);
    case Value::CorrMan:
        return GetCorrManName(id);
    case Value::Project:
        return GetProjectSubject(id);
    case Value::Contract:
        return GetContractSubject(id);
    default:
        return {};
    }
}

double money(const QStringList &record, const char *column)
{
    // An empty or non-numeric amount converts to 0.
    return RecordList::value(record, QLatin1String(column)).trimmed().toDouble();
}

QString lineValue(const QStringList &record, const Line &line)
{
    const QString text = RecordList::value(record, QLatin1String(line.column));
    const bool empty = text.trimmed().isEmpty();
    switch (line.value) {
    case Value::Text:
        // The text is used as loaded; LoadRecordByID already turned an empty value into one blank.
        return text;
    case Value::Optional:
        return empty ? QString() : text;
    case Value::Customer:
    case Value::CorrMan:
    case Value::Project:
    case Value::Contract:
        // A blank link column shows nothing after the colon and makes no lookup; otherwise its
        // text is taken as the linked ID.
        return empty ? QString() : linkName(line.value, text.trimmed().toInt());
    case Value::Sex: {
        // 0 or empty is male, 1 female; 2 means not given and shows as an empty value.
        const QString sex = text.trimmed();
        if (sex.isEmpty() || sex == QLatin1String("0"))
            return QStringLiteral("男");
        // Any other value, such as "1", is shown as female.
        return sex == QLatin1String("2") ? QStringLiteral(" ") : QStringLiteral("女");
    }
    case Value::Unpaid: {
        const double unpaid = money(record, "TotalMoney") - money(record, "Payed");
        // Rounding to four decimals removes floating-point noise: TotalMoney 100.3 and Payed 100.1
        // give about 0.2000000000000028, shown as 0.2.
        return ColumnValues::renderNumber(std::round(unpaid * 10000.0) / 10000.0);
    }
    }
    // Reached only for a value outside the enum.
    return {};
}

QString buildCard(const QString &sql, int id, std::initializer_list<Line> lines)
{
    QStringList record;
    // A failed load or a missing row still gives every label line, each with nothing after the
    // colon.
    const bool found = LoadRecordByID(record, sql, id) && !record.isEmpty();
    QString card;
    for (const Line &line : lines) {
        card += CardLabel(QString::fromUtf8(line.word));
        if (found)
            card += lineValue(record, line);
        card += CrLf;
    }
    return card;
}

} // namespace

QString CardLabel(const QString &word)
{
    // A word wider than LabelColumns gives a negative count, clamped to no blanks.
    const int blanks = LabelColumns - displayWidth(word);
    return word + QString(qMax(0, blanks), QLatin1Char(' ')) + QStringLiteral("：");
}

QString BuildCustomerCard(int id)
{
    // With inner joins, a customer whose Trade, Type, Area, Province or City has no matching row
    // selects nothing, and the card shows its labels only.
    return buildCard(
        QStringLiteral(
            "SELECT Customer.Name AS Name, Abbreviation, CustomerType.Name AS TypeName, "
            "Trade.Name AS TradeName, Area.Name AS AreaName, Status, Telephone, Fax, WebURL, "
            "Province.Name AS ProvinceName, City.Name AS CityName, Address, PostalCode, Bank, "
            "Account, Taxation, Customer.Remark AS Remark FROM Customer "
            "INNER JOIN Trade ON Trade.ID=Customer.Trade "
            "INNER JOIN CustomerType ON CustomerType.ID=Customer.Type "
            "INNER JOIN Area ON Area.ID=Customer.Area "
            "INNER JOIN Province ON Province.ID=Customer.Province "
            "INNER JOIN City ON City.ID=Customer.City WHERE Customer.ID=:ID"),
        id,
        {{"客户", "Name"},
         {"助记码", "Abbreviation"},
         {"类型", "TypeName"},
         {"行业", "TradeName"},
         {"区域", "AreaName"},
         {"状态", "Status"},
         {"电话", "Telephone"},
         {"传真", "Fax"},
         {"网址", "WebURL"},
         {"省份", "ProvinceName"},
         {"城市", "CityName"},
         {"地址", "Address"},
         {"邮编", "PostalCode"},
         {"银行", "Bank"},
         {"帐号", "Account"},
         {"税号", "Taxation"},
         {"描述", "Remark"}});
}

QString BuildCorrManCard(int id)
{
    // Customer is selected as the raw ID and turned into the customer's name by its
    // Value::Customer line.
    return buildCard(
        QStringLiteral("SELECT CorrMan.Name AS Name, Abbreviation, Title.Name AS TitleName, Sex, "
                       "Customer, Birthday, Appreciation, Status, Department.Name AS "
                       "DepartmentName, Rank.Name AS RankName, Duty, Telephone, Fax, "
                       "MobileTelephone, Email, Assistant, AssistantTelephone, HomeTelephone, "
                       "HomeAddress, CorrMan.Remark AS Remark FROM CorrMan "
                       "INNER JOIN Department ON Department.ID=CorrMan.Department "
                       "INNER JOIN Rank ON Rank.ID=CorrMan.Rank "
                       "INNER JOIN Title ON Title.ID=CorrMan.Title WHERE CorrMan.ID=:ID"),
        id,
        {{"联系人", "Name"},
         {"助记码", "Abbreviation"},
         {"称谓", "TitleName"},
         {"性别", "Sex", Value::Sex},
         {"客户", "Customer", Value::Customer},
         {"生日", "Birthday", Value::Optional},
         {"爱好", "Appreciation"},
         {"状态", "Status"},
         {"部门", "DepartmentName"},
         {"职位", "RankName"},
         {"负责业务", "Duty"},
         {"工作电话", "Telephone"},
         {"传真", "Fax"},
         {"手机", "MobileTelephone"},
         {"电子邮件", "Email"},
         {"助手", "Assistant"},
         {"助手电话", "AssistantTelephone"},
         {"家庭电话", "HomeTelephone"},
         {"家庭地址", "HomeAddress"},
         {"描述", "Remark"}});
}

QString BuildProjectCard(int id)
{
    // Customer and CorrMan stay IDs here and are resolved to names by their lines.
    return buildCard(
        QStringLiteral("SELECT Subject, ProjectType.Name AS TypeName, ProjectProcess.Name AS "
                       "ProcessName, Probability.Name AS ProbabilityName, Customer, CorrMan, "
                       "Premoney, Status, FinishedResult, Project.Remark AS Remark FROM Project "
                       "INNER JOIN ProjectProcess ON ProjectProcess.ID=Project.Process "
                       "INNER JOIN Probability ON Probability.ID=Project.Probability "
                       "INNER JOIN ProjectType ON ProjectType.ID=Project.Type "
                       "WHERE Project.ID=:ID"),
        id,
        {{"项目", "Subject"},
         {"类型", "TypeName"},
         {"进度", "ProcessName"},
         {"可能性", "ProbabilityName"},
         {"客户", "Customer", Value::Customer},
         {"联系人", "CorrMan", Value::CorrMan},
         {"预计金额", "Premoney"},
         {"状态", "Status"},
         {"完成结果", "FinishedResult"},
         {"描述", "Remark"}});
}

QString BuildContractCard(int id)
{
    // No joins here, so any contract row gives a full card; the unpaid line reads TotalMoney and
    // Payed itself.
    return buildCard(QStringLiteral("SELECT Subject, Code, TotalMoney, Payed, Customer, Project, "
                                    "SignDate, Remark FROM Contract WHERE ID=:ID"),
                     id,
                     {{"合同", "Subject"},
                      {"代码", "Code"},
                      {"总金额", "TotalMoney"},
                      {"已付金额", "Payed"},
                      {"客户", "Customer", Value::Customer},
                      {"项目", "Project", Value::Project},
                      {"未付款", "TotalMoney", Value::Unpaid},
                      {"签单日期", "SignDate"},
                      {"描述", "Remark"}});
}

QString BuildActionCard(int id)
{
    // A missing importance or method row drops the action from the inner joins, leaving labels
    // only.
    return buildCard(
        QStringLiteral("SELECT Subject, DoDate, Content, ActionImportance.Name AS ImportanceName, "
                       "ActionMethod.Name AS MethodName, Customer, CorrMan, Project, Contract, "
                       "FinishedResult FROM Action_1 "
                       "INNER JOIN ActionImportance ON ActionImportance.ID=Action_1.Importance "
                       "INNER JOIN ActionMethod ON ActionMethod.ID=Action_1.Method "
                       "WHERE Action_1.ID=:ID"),
        id,
        {{"活动", "Subject"},
         {"执行日期", "DoDate"},
         {"内容", "Content"},
         {"重要性", "ImportanceName"},
         {"活动方式", "MethodName"},
         {"客户", "Customer", Value::Customer},
         {"联系人", "CorrMan", Value::CorrMan},
         {"项目", "Project", Value::Project},
         {"合同", "Contract", Value::Contract},
         {"完成结果", "FinishedResult"}});
}

QString BuildProductCard(int id)
{
    // LoadRecordByID binds :ID; products are keyed by ProductID.
    return buildCard(QStringLiteral("SELECT ProductName, ProductType.Name AS TypeName, "
                                    "ProductModel, ProductCode, ProductUnit, ProductPrice, "
                                    "ProductNumber, ProductRemark FROM Product "
                                    "INNER JOIN ProductType ON ProductType.ID=Product.ProductType "
                                    "WHERE Product.ProductID=:ID"),
                     id,
                     {{"产品名称", "ProductName"},
                      {"产品类型", "TypeName"},
                      {"产品型号", "ProductModel"},
                      {"产品编码", "ProductCode"},
                      {"产品单位", "ProductUnit"},
                      {"产品价格", "ProductPrice"},
                      {"目前库存", "ProductNumber"},
                      {"产品描述", "ProductRemark"}});
}

namespace {

// Every record kind with a card: its related-data kind, its word and its card.
struct CardKind
{
    TRecordKind kind;
    TRelatedDataKind relatedKind;
    const char *word;
    QString (*build)(int id);
};

// Lookups take the first matching entry, and each record kind and related-data kind appears here
// once.
const CardKind CardKinds[] = {
    {TRecordKind::Customer, TRelatedDataKind::Customer, "客户", BuildCustomerCard},
    {TRecordKind::CorrMan, TRelatedDataKind::CorrMan, "联系人", BuildCorrManCard},
    {TRecordKind::Project, TRelatedDataKind::Project, "项目", BuildProjectCard},
    {TRecordKind::Contract, TRelatedDataKind::Contract, "合同", BuildContractCard},
    {TRecordKind::Action, TRelatedDataKind::Action, "活动", BuildActionCard},
    {TRecordKind::Product, TRelatedDataKind::Product, "产品", BuildProductCard},
};

const CardKind *cardKind(TRecordKind kind)
{
    for (const CardKind &entry : CardKinds) {
        if (entry.kind == kind)
            return &entry;
    }
    // A kind without a card gives nullptr, which the public lookups turn into an empty result.
    return nullptr;
}

} // namespace

QString BuildRecordCard(TRecordKind kind, int id)
{
    const CardKind *entry = cardKind(kind);
    // A kind without a card gives an empty card.
    return entry ? entry->build(id) : QString();
}

QString RecordKindWord(TRecordKind kind)
{
    const CardKind *entry = cardKind(kind);
    return entry ? QString::fromUtf8(entry->word) : QString();
}

std::optional<TRecordKind> CardKindOf(TRelatedDataKind kind)
{
    for (const CardKind &entry : CardKinds) {
        if (entry.relatedKind == kind)
            return entry.kind;
    }
    return std::nullopt;
}
