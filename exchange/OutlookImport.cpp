/*
 * Imports contacts from an outside contact source into the customer and contact tables.
 * ImportOutlookContacts walks the list and calls ImportOutlookContact for each one.
 * ImportOutlookContact checks that the texts decode and opens a transaction. It then finds or
 * creates the company's customer and skips a person already stored under that customer by name.
 * Finally it resolves title, department and rank to lookup rows, saves the contact and commits.
 * The helpers return -1 or false on a database error, so each step can return before the commit.
 */
#include "exchange/OutlookImport.h"

#include "data/DataAccess.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"

#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/SqlTransaction.h"

#include <algorithm>
#include <iterator>

namespace {

// Appends the last data-access error after a full-width colon, or gives the text alone when there
// is none.
QString withError(const QString &what)
{
    const QString error = LastDataError();
    return error.isEmpty() ? what : what + QStringLiteral("：") + error;
}

QString textOrNull(const QString &text)
{
    // An empty field goes through the null marker instead of an empty string, which is why the
    // duplicate search below compares IFNULL(Name, '').
    return text.isEmpty() ? RecordList::NullMarker : text;
}

// The first ID the statement gives, 0 for none, -1 on error.
int firstID(const QString &sql, const QVariantList &values)
{
    QStringList ids;
    if (!LoadColumnValues(ids, sql, values))
        return -1;
    // Only the first row counts; a value that does not parse as a number also gives 0, the same as
    // no row.
    return ids.isEmpty() ? 0 : ids.first().trimmed().toInt();
}

// The customer of that name, or a new one with the empty lookup rows; -1 on error.
int customerID(const QString &company)
{
    // Among several customers of one name the lowest ID wins, so repeated imports attach to the
    // same one.
    const int found =
        firstID(QStringLiteral("SELECT ID FROM Customer WHERE Name=? ORDER BY ID"), {company});
    if (found != 0)
        return found;
    // Each lookup column is set to 1, the row the comment above calls the empty one; SaveCustomer
    // fills id, and a failed save gives -1 like the other errors.
    QStringList record{QStringLiteral("Name=") + company, QStringLiteral("Type=1"),
                       QStringLiteral("Trade=1"),         QStringLiteral("Area=1"),
                       QStringLiteral("Province=1"),      QStringLiteral("City=1")};
    int id = -1;
    return SaveCustomer(id, record) ? id : -1;
}

// Sets the lookup column to the row of that name (found or created); an empty
// name is left to the save, which writes the empty row.
bool setLookup(QStringList &record, const char *column, const char *table, const QString &name)
{
    if (name.isEmpty())
        return true;
    // A negative ID is the failure case; otherwise the column is set or replaced with the ID as
    // text.
    const int id = GetOrCreateLookupID(QLatin1String(table), name);
    if (id < 0)
        return false;
    RecordList::setValue(record, QLatin1String(column), QString::number(id));
    return true;
}

} // namespace

Result ImportOutlookContact(const TContactItem &item)
{
    // Last name before first name, with no space between them.
    const QString name = QStringLiteral("%1%2").arg(item.lastName, item.firstName); // never null
    const auto failed = [&](const QString &what) {
        return Result::failure(
            withError(QStringLiteral("无法导入联系人“%1”（%2）").arg(name, what)));
    };
    const QString texts[] = {
        item.companyName, item.lastName,      item.firstName,     item.title,
        item.department,  item.email1Address, item.assistantName, item.assistantTelephoneNumber,
        item.jobTitle};
    // Every text must pass GbkText::isReadable before the transaction opens, so a rejected contact
    // touches no table.
    if (!std::all_of(std::cbegin(texts), std::cend(texts), GbkText::isReadable)) {
        // A NUL would end the name in the message: it shows as the other such character.
        return Result::failure(
            QStringLiteral("无法导入联系人“%1”（含有无法识别的字符：不能按文件的编码解读的字节，"
                           "或空字符）")
                .arg(QString(name).replace(QChar(0), QChar::ReplacementCharacter)));
    }
    // A new customer, new lookup rows and the contact all belong to this transaction; each early
    // return below leaves before the commit.
    SqlTransaction transaction(DataAccess::database());
    if (!transaction.isActive())
        return Result::failure(QStringLiteral("无法开始写入数据库：") + transaction.error());

    // Without a company, -1 stays, and the duplicate search then matches contacts stored with
    // Customer -1.
    int customer = -1;
    if (!item.companyName.isEmpty()) {
        customer = customerID(item.companyName);
        if (customer < 0)
            return failed(QStringLiteral("客户“%1”").arg(item.companyName));
    }
    // NULL and empty names are one: a contact saved without a name reads as "".
    const int existing =
        firstID(QStringLiteral("SELECT ID FROM CorrMan WHERE IFNULL(Name, '')=? AND Customer=? "
                               "ORDER BY ID"),
                {name, customer});
    if (existing < 0)
        return failed(QStringLiteral("查找同名联系人"));
    // A contact of the same name under the same customer counts as success, so importing one list
    // twice adds nothing.
    if (existing > 0)
        return Result::success();

    QStringList record{QStringLiteral("Name=") + textOrNull(name),
                       QStringLiteral("Customer=") + QString::number(customer),
                       QStringLiteral("Email=") + textOrNull(item.email1Address),
                       QStringLiteral("Assistant=") + textOrNull(item.assistantName),
                       QStringLiteral("AssistantTelephone=") +
                           textOrNull(item.assistantTelephoneNumber)};
    // An invalid birthday leaves the column out of the record.
    if (item.birthday.isValid())
        RecordList::setValue(record, QStringLiteral("Birthday"),
                             DateTimeText::renderDate(item.birthday));
    if (!setLookup(record, "Title", "Title", item.title))
        return failed(QStringLiteral("称谓“%1”").arg(item.title));
    if (!setLookup(record, "Department", "Department", item.department))
        return failed(QStringLiteral("部门“%1”").arg(item.department));
    if (!setLookup(record, "Rank", "Rank", item.jobTitle))
        return failed(QStringLiteral("职务“%1”").arg(item.jobTitle));
    int id = -1;
    if (!SaveCorrMan(id, record))
        return failed(QStringLiteral("保存"));
    if (!transaction.commit())
        return Result::failure(QStringLiteral("无法写入数据库：") + transaction.error());
    return Result::success();
}

Result ImportOutlookContacts(const QList<TContactItem> &items,
                             const std::function<void(int done)> &advanced)
{
    // Each contact commits on its own, so those before a failure stay saved. For example, with 10
    // items and a failure at index 3, the message says 3 were processed and 7 were not.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Result result = ImportOutlookContact(items.at(i));
        if (!result) {
            QString error = result.error();
            // A full-width stop is added only when missing, so exactly one stop precedes the count
            // sentence.
            if (!error.endsWith(u'。'))
                error += u'。';
            return Result::failure(error +
                                   QStringLiteral("已处理前 %1 个联系人，其余 %2 个没有处理。")
                                       .arg(i)
                                       .arg(items.size() - i));
        }
        // advanced receives i + 1, the count finished so far, after each success.
        if (advanced)
            advanced(int(i + 1));
    }
    return Result::success();
}
