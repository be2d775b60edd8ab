/*
 * Sets up an empty test installation, creates the side-database module on it and fills its train,
 * flight, postal-code and mobile-number databases with a few rows for the reference tests to
 * query. Every step is joined onto m_valid with &&, so the first failure skips the rest and
 * isValid() reports it. firstColumn and sorted put result sets and expected lists into the same
 * sorted, comma-joined form, so comparisons do not depend on row order.
 */
#include "ReferenceFixture.h"

#include "support/SqlSteps.h"

#include <QSqlError>
#include <QSqlQuery>

ReferenceFixture::ReferenceFixture()
    : m_module(std::make_unique<TDataModuleResourceData>())
{
    // If the fixture cannot begin, m_valid stays false and the short-circuit skips every insert
    // below, but the module is still created.
    m_valid = m_fixture.begin(TestFixture::NoData);
    // The inserts run on the module's connections, reached through train(), aero(), postal() and
    // mobile(), so the module is set up before them.
    m_module->DataModuleCreate();
    // Trains: T1 北京 → 上海 via 天津 and 南京; K2 上海 → 北京 (the other way);
    // Z3 北京西 → 广州 via 武汉; D4 南京 → 上海 with no type.
    m_valid =
        m_valid &&
        exec(train(),
             {"INSERT INTO Station VALUES (1,'北京'),(2,'天津'),(3,'南京'),(4,'上海'),"
              "(5,'北京西'),(6,'武汉'),(7,'广州')",
              "INSERT INTO TrainLine VALUES (1,'京沪线'),(2,'京广线')",
              "INSERT INTO TrainType VALUES (1,'特快','TK'),(2,'空调快速','kks')",
              "INSERT INTO TrainNumber (TrainNumberID, TrainNumber, BeginStation, EndStation, "
              "BeginTime, EndTime, StationNumber, Distance, TrainTypeID) VALUES "
              "(1,'T1',1,4,'08:00','20:00',4,1463,1),(2,'K2',4,1,'09:00','21:00',4,1463,2),"
              "(3,'Z3',5,7,'10:00','08:00',3,2294,1),(4,'D4',3,4,'07:00','09:00',2,300,NULL)",
              "INSERT INTO PassByStation VALUES "
              "(1,1,1,0,'','08:00',1),(1,2,2,137,'08:50','08:55',1),"
              "(1,3,3,1153,'16:00','16:10',1),(1,4,4,1463,'20:00','',NULL),"
              "(2,1,4,0,'','09:00',1),(2,2,3,310,'12:00','12:05',1),"
              "(2,3,2,1326,'19:50','19:55',1),(2,4,1,1463,'21:00','',1),"
              "(3,1,5,0,'','10:00',2),(3,2,6,1225,'22:00','22:10',2),"
              "(3,3,7,2294,'08:00','',2),"
              "(4,1,3,0,'','07:00',NULL),(4,2,4,300,'09:00','',NULL)",
              "INSERT INTO Price (Distance, TKz, TKw, KKSz, KKSw) VALUES "
              "(200,'20,35','45,47,49,70,75',NULL,NULL),"
              "(1500,'150,230,','250,260,270,400,420,','120,190','200,210,220,330,345'),"
              "(2500,'250',NULL,'99,','1,2,3')"});
    m_valid =
        m_valid &&
        exec(aero(), {"INSERT INTO Station VALUES (1,'北京首都'),(2,'上海虹桥'),(3,'上海浦东'),"
                      "(4,'广州白云'),(5,'北京')",
                      "INSERT INTO Airways VALUES (1,'中国国际航空'),(2,'东方航空'),(3,'南方航空')",
                      "INSERT INTO AeroTime (AeroTimeID, BeginStation, EndStation, PlaneNumber, "
                      "AirwaysID) VALUES (1,1,2,'CA1501',1),(2,2,1,'MU5101',2),(3,1,3,'CA1831',1),"
                      "(4,4,1,'CZ3099',3),(5,5,4,'CA1351',1)"});
    m_valid = m_valid &&
              exec(postal(),
                   {"INSERT INTO PostalCode VALUES (1,'广东省','广州市','020','510000'),"
                    "(2,'广东省','深圳市','0755','518000'),(3,'北京市','北京市','010','100000'),"
                    "(4,'江苏省','南京市','025','210000'),(5,'广东省','佛山市','0757','')"});
    // The last mobile row has a NULL city, and the last postal row above has an empty code; both
    // are edge cases for the queries.
    m_valid = m_valid &&
              exec(mobile(),
                   {"INSERT INTO MobileTelephoneType VALUES (1,'中国移动'),(2,'中国联通')",
                    "INSERT INTO City VALUES (1,'广东省广州市'),(2,'广东省深圳市'),(3,'北京市')",
                    "INSERT INTO MobileTelephone VALUES (1,'1380009',1,1),(2,'1380010',3,1),"
                    "(3,'1300755',2,2),(4,'1390009',NULL,1)"});
}

// The module is released before the fixture ends, which is the reverse of the order they were set
// up in.
ReferenceFixture::~ReferenceFixture()
{
    m_module.reset();
    m_fixture.end();
}

// Runs the statements in order through the free exec() and stops at the first failure, so the
// later ones never run; an empty list succeeds.
bool ReferenceFixture::exec(const QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (!::exec(db, statement))
            return false;
    }
    return true;
}

// A prepare or exec failure is returned as "error: " plus the driver text instead of a value, so a
// test comparing the result fails and shows the cause. Values are bound by position in list order,
// NULLs read as empty strings, and no rows give an empty string.
QString ReferenceFixture::firstColumn(const QSqlDatabase &db, const QString &statement,
                                      const QVariantList &boundValues)
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        return QStringLiteral("error: ") + query.lastError().text();
    for (const QVariant &value : boundValues)
        query.addBindValue(value);
    if (!query.exec())
        return QStringLiteral("error: ") + query.lastError().text();
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    values.sort();
    return values.join(QLatin1Char(','));
}

// Empty parts are dropped before sorting, so "b,,a" becomes "a,b".
QString ReferenceFixture::sorted(const QString &values)
{
    QStringList parts = values.split(QLatin1Char(','), Qt::SkipEmptyParts);
    parts.sort();
    return parts.join(QLatin1Char(','));
}
