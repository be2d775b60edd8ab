/*
 * Defines what the export can write for each record kind: the offered fields, each with a caption,
 * a type word, an SQL expression and a file header, plus the SQL that reads them. The position of
 * a field in ExportFields is the index the wizard stores on its items. selectList turns chosen
 * indexes into columns aliased F0, F1, ..., and ExportStatement and ExportSelect wrap them with
 * the kind's table, key and lookup joins. ExportHeader, AppendExportValue and ExportLine build
 * tab-separated lines with quoted values. The remaining functions give the wizard its titles,
 * prompts and record-list rows.
 */
#include "exchange/ExportFields.h"

#include "platform/GbkText.h"

namespace {

// The FROM side for one kind, which ExportStatement and ExportSelect share.
struct KindTables
{
    QString table; // the record's table
    QString key;   // its key column
    QString joins; // its lookups, each a left join
};

TExportField field(const char *caption, const char *typeWord, const char *expression,
                   TExportLink link = TExportLink::None)
{
    const QString text = QString::fromUtf8(caption);
    // The header starts equal to the caption; the only place it differs is the customer's account
    // field, set in customerFields.
    return {text, QString::fromUtf8(typeWord), QString::fromUtf8(expression), text, link};
}

QList<TExportField> customerFields()
{
    QList<TExportField> fields = {
        field("名称", "字符串", "Customer.Name"),
        field("助记码", "字符串", "Customer.Abbreviation"),
        field("类型", "枚举", "CustomerType.Name"),
        field("行业", "枚举", "Trade.Name"),
        field("区域", "枚举", "Area.Name"),
        field("描述", "字符串", "Customer.Remark"),
        field("状态", "枚举", "Customer.Status"),
        field("电话", "字符串", "Customer.Telephone"),
        field("传真", "字符串", "Customer.Fax"),
        field("网址", "字符串", "Customer.WebURL"),
        field("省份", "枚举", "Province.Name"),
        field("城市", "枚举", "City.Name"),
        field("地址", "字符串", "Customer.Address"),
        field("邮政编码", "字符串", "Customer.PostalCode"),
        field("开户银行", "字符串", "Customer.Bank"),
        field("帐号", "字符串", "Customer.Account"),
        field("税号", "字符串", "Customer.Taxation"),
    };
    // Index 15 is the 帐号 entry. Its file header uses the 账号 form while the list keeps the caption,
    // so a field inserted above it would shift this onto the wrong entry.
    fields[15].header = QStringLiteral("账号");
    return fields;
}

QList<TExportField> corrManFields()
{
    return {
        field("姓名", "字符串", "CorrMan.Name"),
        field("称谓", "枚举", "Title.Name"),
        field("性别", "枚举", "CorrMan.Sex"),
        field("助记码", "字符串", "CorrMan.Abbreviation"),
        field("客户", "字符串", "CorrMan.Customer", TExportLink::Customer),
        field("生日", "日期", "CorrMan.Birthday"),
        field("爱好", "字符串", "CorrMan.Appreciation"),
        field("描述", "字符串", "CorrMan.Remark"),
        field("是否主联系人", "是/否", "CorrMan.Main"),
        field("是否个人联系人", "是/否", "CorrMan.Personal"),
        field("状态", "字符串", "CorrMan.Status"),
        field("部门", "枚举", "Department.Name"),
        field("职务", "枚举", "Rank.Name"),
        field("负责业务", "字符串", "CorrMan.Duty"),
        field("工作电话", "字符串", "CorrMan.Telephone"),
        field("传真", "字符串", "CorrMan.Fax"),
        field("手机", "字符串", "CorrMan.MobileTelephone"),
        field("电子邮件", "字符串", "CorrMan.Email"),
        field("助手", "字符串", "CorrMan.Assistant"),
        field("助手电话", "字符串", "CorrMan.AssistantTelephone"),
        field("家庭电话", "字符串", "CorrMan.HomeTelephone"),
        field("家庭地址", "字符串", "CorrMan.HomeAddress"),
    };
}

QList<TExportField> projectFields()
{
    return {
        field("主题", "字符串", "Project.Subject"),
        field("类型", "枚举", "ProjectType.Name"),
        field("状态", "枚举", "ProjectProcess.Name"),
        field("可能性", "枚举", "Probability.Name"),
        field("预计金额", "货币", "Project.Premoney"),
        field("有效", "字符串", "Project.Status"),
        field("描述", "字符串", "Project.Remark"),
        field("客户", "引用", "Project.Customer", TExportLink::Customer),
        field("联系人", "引用", "Project.CorrMan", TExportLink::CorrMan),
    };
}

// 未付金额 is computed from two columns, so its expression only works inside a SELECT's column list,
// as selectList places it.
QList<TExportField> contractFields()
{
    return {
        field("主题", "字符串", "Contract.Subject"),
        field("编号", "字符串", "Contract.Code"),
        field("金额", "货币", "Contract.TotalMoney"),
        field("签单日期", "日期", "Contract.SignDate"),
        field("类型", "枚举", "ContractType.Name"),
        field("客户", "引用", "Contract.Customer", TExportLink::Customer),
        field("项目", "引用", "Contract.Project", TExportLink::Project),
        field("付款方式", "枚举", "PayMethod.Name"),
        field("已付金额", "货币", "Contract.Payed"),
        field("未付金额", "货币", "Contract.TotalMoney - Contract.Payed"),
        field("描述", "字符串", "Contract.Remark"),
    };
}

// Every expression names Action_1, the table kindTables gives for actions.
QList<TExportField> actionFields()
{
    return {
        field("执行日期", "日期", "Action_1.DoDate"),
        field("执行时间", "时间", "Action_1.DoTime"),
        field("是否警告", "是/否", "Action_1.WarningSpace"),
        field("优先级", "枚举", "ActionImportance.Name"),
        field("客户", "引用", "Action_1.Customer", TExportLink::Customer),
        field("联系人", "引用", "Action_1.CorrMan", TExportLink::CorrMan),
        field("项目", "引用", "Action_1.Project", TExportLink::Project),
        field("合同", "引用", "Action_1.Contract", TExportLink::Contract),
        field("活动方式", "枚举", "ActionMethod.Name"),
        field("是否使用模板", "是/否", "Action_1.Template"),
        field("主题", "字符串", "Action_1.Subject"),
        field("内容", "字符串", "Action_1.Content"),
    };
}

QList<TExportField> productFields()
{
    return {
        field("名称", "字符串", "Product.ProductName"),
        field("型号", "字符串", "Product.ProductModel"),
        field("分类", "引用", "ProductType.Name"),
        field("编码", "字符串", "Product.ProductCode"),
        field("单位", "字符串", "Product.ProductUnit"),
        field("单价", "货币", "Product.ProductPrice"),
        field("数量", "字符串", "Product.ProductNumber"),
        field("备注", "字符串", "Product.ProductRemark"),
    };
}

// Each joins string begins with a space, so it can follow the table name directly. Every lookup is
// a LEFT JOIN, so a record with an empty or dangling reference still gives its row, with NULL in
// the looked-up names. The field expressions name only these tables. A kind outside the switch
// gives empty strings.
KindTables kindTables(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Customer:
        return {QStringLiteral("Customer"), QStringLiteral("Customer.ID"),
                QStringLiteral(" LEFT JOIN CustomerType ON Customer.Type = CustomerType.ID"
                               " LEFT JOIN Trade ON Customer.Trade = Trade.ID"
                               " LEFT JOIN Area ON Customer.Area = Area.ID"
                               " LEFT JOIN Province ON Customer.Province = Province.ID"
                               " LEFT JOIN City ON Customer.City = City.ID")};
    case TRecordKind::CorrMan:
        return {QStringLiteral("CorrMan"), QStringLiteral("CorrMan.ID"),
                QStringLiteral(" LEFT JOIN Title ON CorrMan.Title = Title.ID"
                               " LEFT JOIN Department ON CorrMan.Department = Department.ID"
                               " LEFT JOIN Rank ON CorrMan.Rank = Rank.ID")};
    case TRecordKind::Project:
        return {QStringLiteral("Project"), QStringLiteral("Project.ID"),
                QStringLiteral(" LEFT JOIN ProjectType ON Project.Type = ProjectType.ID"
                               " LEFT JOIN ProjectProcess ON Project.Process = ProjectProcess.ID"
                               " LEFT JOIN Probability ON Project.Probability = Probability.ID")};
    case TRecordKind::Contract:
        return {QStringLiteral("Contract"), QStringLiteral("Contract.ID"),
                QStringLiteral(" LEFT JOIN ContractType ON Contract.Type = ContractType.ID"
                               " LEFT JOIN PayMethod ON Contract.PayMethod = PayMethod.ID")};
    case TRecordKind::Action:
        return {QStringLiteral("Action_1"), QStringLiteral("Action_1.ID"),
                QStringLiteral(
                    " LEFT JOIN ActionImportance ON Action_1.Importance = ActionImportance.ID"
                    " LEFT JOIN ActionMethod ON Action_1.Method = ActionMethod.ID")};
    case TRecordKind::Product:
        // The product table's key column is ProductID, not ID.
        return {QStringLiteral("Product"), QStringLiteral("Product.ProductID"),
                QStringLiteral(" LEFT JOIN ProductType ON Product.ProductType = ProductType.ID")};
    }
    return {};
}

// The chosen fields' expressions, each under the alias of its position; empty
// without fields or with one the kind does not offer.
QString selectList(TRecordKind kind, const QList<int> &fields)
{
    const QList<TExportField> &offered = ExportFields(kind);
    QStringList columns;
    for (const int index : fields) {
        // One bad index voids the whole list, so both statement builders return empty instead of a
        // partial query.
        if (index < 0 || index >= offered.size())
            return {};
        // The alias counts positions in the chosen list, not field indexes: customer fields {3, 0}
        // give "Trade.Name AS F0, Customer.Name AS F1".
        columns.append(offered[index].expression + QStringLiteral(" AS F") +
                       QString::number(columns.size()));
    }
    return columns.join(QStringLiteral(", "));
}

} // namespace

const QList<TExportField> &ExportFields(TRecordKind kind)
{
    // Built once on the first call and indexed by int(kind), so the order must follow the kinds.
    // The returned references stay valid for the program's life.
    static const QList<TExportField> tables[] = {customerFields(), corrManFields(),
                                                 projectFields(),  contractFields(),
                                                 actionFields(),   productFields()};
    static const QList<TExportField> none;
    const int index = int(kind);
    // Any other value gets the shared empty list, so callers can iterate without checking.
    return index >= 0 && index < int(std::size(tables)) ? tables[index] : none;
}

// :IDs is bound to a JSON array of IDs. Each row starts with Chosen.key, the element's array
// index, and the record's key, followed by F0, F1, .... An ID with no record still gives a row,
// with its key and fields NULL through the left join.
QString ExportStatement(TRecordKind kind, const QList<int> &fields)
{
    const QString columns = selectList(kind, fields);
    if (columns.isEmpty())
        return {};
    const KindTables tables = kindTables(kind);
    // The left join keeps json_each the outer loop, so its rows come in the array's
    // order: ordering them would sort every row with all its values.
    return QStringLiteral("SELECT Chosen.key, ") + tables.key + QStringLiteral(", ") + columns +
           QStringLiteral(" FROM json_each(:IDs) AS Chosen LEFT JOIN ") + tables.table +
           QStringLiteral(" ON ") + tables.key + QStringLiteral(" = Chosen.value") + tables.joins;
}

// Every record of the kind, in key order, with only the F columns and no index or key in front.
QString ExportSelect(TRecordKind kind, const QList<int> &fields)
{
    const QString columns = selectList(kind, fields);
    if (columns.isEmpty())
        return {};
    const KindTables tables = kindTables(kind);
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + tables.table +
           tables.joins + QStringLiteral(" ORDER BY ") + tables.key;
}

QString ExportHeader(TRecordKind kind, const QList<int> &fields)
{
    const QList<TExportField> &offered = ExportFields(kind);
    QStringList headers;
    // value() yields an empty header for an index the kind lacks, so the column count still
    // matches the fields; headers are joined by tabs without quotes.
    for (const int index : fields)
        headers.append(offered.value(index).header);
    return headers.join(QLatin1Char('\t'));
}

bool AppendExportValue(QByteArray &line, std::string_view value)
{
    // Each piece goes through GbkText::appendUtf8 onto line, and its bool result is collected into
    // whole.
    const auto gbk = [&line](std::string_view text) {
        return GbkText::appendUtf8(line, {text.data(), qsizetype(text.size())});
    };
    bool whole = true;
    line += '"';
    // Each quote is doubled: the text up to and including the quote is appended, then a second
    // quote, so a"b is written as "a""b".
    for (size_t quote; (quote = value.find('"')) != std::string_view::npos;) {
        // The call comes before && whole, so every later piece is still appended after one returns
        // false; the function returns false if any piece did.
        whole = gbk(value.substr(0, quote + 1)) && whole;
        line += '"';
        value.remove_prefix(quote + 1);
    }
    whole = gbk(value) && whole;
    line += '"';
    return whole;
}

QString ExportLine(const QStringList &values)
{
    QStringList quoted;
    for (QString value : values)
        quoted.append(u'"' + value.replace(u'"', QStringLiteral("\"\"")) + u'"');
    return quoted.join(u'\t');
}

QString ExportCaption(TRecordKind kind)
{
    static const char *const captions[] = {"导出  客户数据", "导出  联系人数据", "导出  项目数据",
                                           "导出  合同数据", "导出  活动数据",   "导出  产品数据"};
    const int index = int(kind);
    // Indexed like ExportFields; any other kind gives an empty title.
    return index >= 0 && index < 6 ? QString::fromUtf8(captions[index]) : QString();
}

QString ExportPrompt(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Customer:
        return QStringLiteral("正在导出选择的客户数据，请稍候......");
    case TRecordKind::CorrMan:
        return QStringLiteral("正在导出选择的联系人数据，请稍候......");
    case TRecordKind::Project:
        return QStringLiteral("正在导出选择的项目数据，请稍候......");
    case TRecordKind::Product:
        return QStringLiteral("正在导出选择的产品数据，请稍候......");
    // Contract and Action fall to this general prompt.
    default:
        return QStringLiteral("正在导出选择的数据，请稍候......");
    }
}

// One row per bound :ID. The first column is the ID, and the rest follow, in order, the captions
// of the wizard's record columns for the kind. Contract's Unpaid is computed in the query.
QString ExportSourceRowSQL(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Customer:
        return QStringLiteral(
            "SELECT Customer.ID AS ID, Customer.Name AS Name, Trade.Name AS TradeName, "
            "CustomerType.Name AS TypeName, Customer.Status AS Status FROM Customer "
            "LEFT JOIN Trade ON Customer.Trade = Trade.ID LEFT JOIN CustomerType ON "
            "Customer.Type = CustomerType.ID WHERE Customer.ID = :ID");
    case TRecordKind::CorrMan:
        return QStringLiteral(
            "SELECT CorrMan.ID AS ID, CorrMan.Name AS Name, CorrMan.Customer AS Customer, "
            "CorrMan.Personal AS Personal, Rank.Name AS RankName FROM CorrMan LEFT JOIN "
            "Department ON CorrMan.Department = Department.ID LEFT JOIN Rank ON "
            "CorrMan.Rank = Rank.ID WHERE CorrMan.ID = :ID");
    case TRecordKind::Project:
        return QStringLiteral(
            "SELECT Project.ID AS ID, Project.Subject AS Subject, Project.Customer AS "
            "Customer, ProjectProcess.Name AS ProcessName, Probability.Name AS "
            "ProbabilityName, Project.Premoney AS Premoney FROM Project LEFT JOIN "
            "ProjectProcess ON Project.Process = ProjectProcess.ID LEFT JOIN Probability "
            "ON Project.Probability = Probability.ID WHERE Project.ID = :ID");
    case TRecordKind::Contract:
        return QStringLiteral(
            "SELECT ID, Code, Subject, TotalMoney, Payed, TotalMoney - Payed AS Unpaid "
            "FROM Contract WHERE ID = :ID");
    case TRecordKind::Action:
        return QStringLiteral(
            "SELECT ID, Subject, DoDate, CorrMan, Customer FROM Action_1 WHERE ID = :ID");
    case TRecordKind::Product:
        return QStringLiteral(
            "SELECT Product.ProductID AS ID, ProductName, ProductModel, ProductType.Name "
            "AS TypeName, ProductCode, ProductUnit, ProductPrice, ProductNumber, "
            "ProductRemark FROM Product LEFT JOIN ProductType ON Product.ProductType = "
            "ProductType.ID WHERE Product.ProductID = :ID");
    }
    // Any other kind gets an empty statement.
    return {};
}
