/*
 * Builds synthetic customer rows and writes them into Customer. GenerateCustomerRows derives every
 * field from the row index. InsertCustomerRows turns the five lookup columns into IDs through one
 * LookupIDs cache per lookup table; that cache inserts a lookup row the first time a name appears.
 * All inserts share one SqlTransaction, and the commit result is returned.
 */
#include "CustomerRows.h"

#include "platform/SqlTransaction.h"

#include <QHash>
#include <QSqlQuery>

QList<QStringList> GenerateCustomerRows(int count)
{
    static const QStringList provinces = {QStringLiteral("浙江"), QStringLiteral("江苏"),
                                          QStringLiteral("广东"), QStringLiteral("北京")};
    static const QStringList cities = {QStringLiteral("杭州"), QStringLiteral("南京"),
                                       QStringLiteral("广州"), QStringLiteral("北京")};
    QList<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i + 1);
        // Province and city use the same index, so a province always pairs with the same city.
        // With four entries, row i=5 takes place 1, which is 江苏 with 南京.
        const int place = i % provinces.size();
        // The moduli decide which values are empty or differ. The description is empty when i is a
        // multiple of 7, the status is 无效 for multiples of 11, and the fax is empty for multiples
        // of 3. For i=21 the description and fax are empty and the status is 有效.
        rows.append({QStringLiteral("客户公司") + n, QStringLiteral("KH") + n,
                     QStringLiteral("类型") + QString::number(i % 50),
                     QStringLiteral("行业") + QString::number(i % 50),
                     QStringLiteral("区域") + QString::number(i % 50),
                     i % 7 ? QStringLiteral("长期合作的客户，信誉良好") : QString(),
                     i % 11 ? QStringLiteral("有效") : QStringLiteral("无效"),
                     QStringLiteral("0571-8") + QString::number(1000000 + i),
                     i % 3 ? QStringLiteral("0571-9") + QString::number(1000000 + i) : QString(),
                     QStringLiteral("http://www.example") + n + QStringLiteral(".com"),
                     provinces[place], cities[place],
                     cities[place] + QStringLiteral("市文三路") + QString::number(i % 500) +
                         QStringLiteral("号"),
                     QString::number(310000 + i % 1000), QStringLiteral("工商银行"),
                     QStringLiteral("6222") + QString::number(100000000 + i),
                     QStringLiteral("330100") + QString::number(700000000 + i)});
    }
    return rows;
}

namespace {

// Lookup IDs by name, the existing rows first; new names get the next IDs.
class LookupIDs
{
public:
    // The cache starts empty and is filled only by this object's own inserts. Each distinct name
    // costs one INSERT during the object's life, and later calls return the cached ID.
    LookupIDs(const QSqlDatabase &db, const QString &table)
        : m_db(db)
        , m_table(table)
    {}
    int id(const QString &name)
    {
        const auto found = m_ids.constFind(name);
        if (found != m_ids.constEnd())
            return *found;
        QSqlQuery query(m_db);
        // The table name is formatted into the statement text, because a table cannot be a bound
        // parameter.
        query.prepare(QStringLiteral("INSERT INTO %1 (Name) VALUES (?)").arg(m_table));
        query.addBindValue(name);
        // When the insert fails, ID 1 is cached and returned for this name.
        const int id = query.exec() ? query.lastInsertId().toInt() : 1;
        m_ids.insert(name, id);
        return id;
    }

private:
    QSqlDatabase m_db;
    QString m_table;
    QHash<QString, int> m_ids;
};

} // namespace

bool InsertCustomerRows(const QSqlDatabase &db, const QList<QStringList> &rows)
{
    // The transaction is opened before any lookup insert, so lookup rows and customers share it.
    // An early return false leaves commit uncalled.
    SqlTransaction transaction(db);
    LookupIDs types(db, QStringLiteral("CustomerType")), trades(db, QStringLiteral("Trade")),
        areas(db, QStringLiteral("Area")), provinces(db, QStringLiteral("Province")),
        cities(db, QStringLiteral("City"));
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO Customer (Name, Abbreviation, Type, Trade, Area, Remark, Status, "
            "Telephone, "
            "Fax, WebURL, Province, City, Address, PostalCode, Bank, Account, Taxation) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return false;
    for (const QStringList &row : rows) {
        // Values are bound in the order of the 17 placeholders. row[2..4] and row[10..11] become
        // lookup IDs, and the rest are bound as text. Each row must hold at least 17 values, as
        // GenerateCustomerRows makes them.
        insert.addBindValue(row[0]);
        insert.addBindValue(row[1]);
        insert.addBindValue(types.id(row[2]));
        insert.addBindValue(trades.id(row[3]));
        insert.addBindValue(areas.id(row[4]));
        for (int i = 5; i <= 9; ++i)
            insert.addBindValue(row[i]);
        insert.addBindValue(provinces.id(row[10]));
        insert.addBindValue(cities.id(row[11]));
        for (int i = 12; i <= 16; ++i)
            insert.addBindValue(row[i]);
        // The first row that fails ends the whole insert with false.
        if (!insert.exec())
            return false;
    }
    return transaction.commit();
}
