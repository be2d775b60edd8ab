#pragma once

#include "platform/Result.h"
#include "platform/StatementCache.h"
#include "platform/WindowRef.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QSqlQueryModel;
class ResourceQuery;

// One connection of the side-database module. It opens on first use, on the
// user-interface thread, and reopens after its text has changed.
class ResourceConnection
{
public:
    explicit ResourceConnection(const QString &name)
        : m_name(name)
        , m_statements(name)
    {}
    ResourceConnection(const ResourceConnection &) = delete;
    ResourceConnection &operator=(const ResourceConnection &) = delete;

    const QString &name() const { return m_name; }
    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text); // closes the connection

    Result open();
    void close();
    bool isOpen() const;
    // The open connection, opened now when it is closed.
    QSqlDatabase database(Result *error = nullptr);

private:
    friend class ResourceQuery;
    QString m_name;
    QString m_connectionString;
    QList<ResourceQuery *> m_queries; // emptied before the connection closes
    StatementCache m_statements;
};

// A dataset of the module that lookup and list windows show in their grids:
// one connection and the statement it was designed with.
class ResourceQuery
{
public:
    ResourceQuery(ResourceConnection &connection, const QString &statement);
    ~ResourceQuery();
    ResourceQuery(const ResourceQuery &) = delete;
    ResourceQuery &operator=(const ResourceQuery &) = delete;

    ResourceConnection &connection() const { return m_connection; }
    const QString &designStatement() const { return m_statement; }
    QSqlQueryModel *model();

    Result open(); // the design statement
    Result open(const QString &statement, const QVariantList &boundValues = {});
    void close();

private:
    ResourceConnection &m_connection;
    QString m_statement;
    std::unique_ptr<QSqlQueryModel> m_model;
    bool m_active = false;
};

// The side-database module: the reference databases, a second connection to the
// main database and the datasets bound to them.
class TDataModuleResourceData : public QObject
{
    Q_OBJECT
public:
    explicit TDataModuleResourceData(QObject *parent = nullptr);
    ~TDataModuleResourceData() override;

    // Points every connection at its file of the program folder; opens none.
    void DataModuleCreate();
    void CloseConnections();

    ResourceConnection ADOConnection_Train{QStringLiteral("ADOConnection_Train")};
    ResourceConnection ADOConnection_Aero{QStringLiteral("ADOConnection_Aero")};
    ResourceConnection ADOConnection_PostalCode{QStringLiteral("ADOConnection_PostalCode")};
    ResourceConnection ADOConnection_MobileTelephone{
        QStringLiteral("ADOConnection_MobileTelephone")};
    ResourceConnection ADOConnection_Main{QStringLiteral("ADOConnection_Main")};
    // This machine's own main database, for the personal lists (favourites, the
    // password book, tools, the journal): it stays on the own file after a switch
    // to another machine's data, since personal information is never shared and a
    // tool path from another machine must never be started here.
    ResourceConnection ADOConnection_Personal{QStringLiteral("ADOConnection_Personal")};

    ResourceQuery ADOQuery_Financing{ADOConnection_Personal,
                                     QStringLiteral("select * from financing")};
    ResourceQuery ADOQuery_IncomeAndExpensesType{
        ADOConnection_Personal, QStringLiteral("select * from IncomeAndExpensesType")};
    ResourceQuery ADOQuery_WebURL{ADOConnection_Personal, QStringLiteral("select * from weburl")};
    ResourceQuery ADOQuery_WebURLType{ADOConnection_Personal,
                                      QStringLiteral("select * from WebURLType")};
    ResourceQuery ADOQuery_IndividualInfo{ADOConnection_Personal,
                                          QStringLiteral("select * from IndividualInfo")};
    ResourceQuery ADOQuery_IndividualInfoType{ADOConnection_Personal,
                                              QStringLiteral("select * from IndividualInfoType")};
    ResourceQuery ADOQuery_CommonTools{ADOConnection_Personal,
                                       QStringLiteral("select * from CommonTools")};
    ResourceQuery ADOQuery_CommonToolsType{ADOConnection_Personal,
                                           QStringLiteral("select * from CommonToolsType")};
    ResourceQuery ADOQuery_ProductType{ADOConnection_Main,
                                       QStringLiteral("select * from productType")};
    ResourceQuery ADOQuery_FinancingTemp{ADOConnection_Personal, QString()};
    ResourceQuery ADOQuery_Temp{ADOConnection_Main, QString()};
    ResourceQuery ADOQuery_MobileTelephone{ADOConnection_MobileTelephone,
                                           QStringLiteral("select * from MobileTelephone")};
    ResourceQuery ADOQuery_MobileTelephoneType{ADOConnection_MobileTelephone,
                                               QStringLiteral("select * from MobileTelephoneType")};
    ResourceQuery ADOQuery_MobileTelephoneCity{ADOConnection_MobileTelephone,
                                               QStringLiteral("select * from City")};
    ResourceQuery ADOQuery_PostalCode{ADOConnection_PostalCode,
                                      QStringLiteral("select * from PostalCode")};
    ResourceQuery ADOQuery_AeroTime{ADOConnection_Aero, QStringLiteral("select * from AeroTime")};
    ResourceQuery ADOQuery_Airways{ADOConnection_Aero, QStringLiteral("select * from Airways")};
    ResourceQuery ADOQuery_AeroBeginStation{ADOConnection_Aero,
                                            QStringLiteral("select * from station")};
    ResourceQuery ADOQuery_EndAeroStation{ADOConnection_Aero,
                                          QStringLiteral("select * from station")};
    ResourceQuery ADOQuery_TrainArea{ADOConnection_Train, QStringLiteral("select * from area")};
    ResourceQuery ADOQuery_PassbyStation{ADOConnection_Train,
                                         QStringLiteral("select * from passbystation")};
    ResourceQuery ADOQuery_TrainProvince{ADOConnection_Train,
                                         QStringLiteral("select * from province")};
    ResourceQuery ADOQuery_TrainBeginStation{ADOConnection_Train,
                                             QStringLiteral("select * from station")};
    ResourceQuery ADOQuery_TrainEndStation{ADOConnection_Train,
                                           QStringLiteral("select * from station")};
    ResourceQuery ADOQuery_TrainLine{ADOConnection_Train,
                                     QStringLiteral("select * from trainline")};
    ResourceQuery ADOQuery_TrainNumber{ADOConnection_Train,
                                       QStringLiteral("select * from trainnumber")};
    ResourceQuery ADOQuery_TrainType{ADOConnection_Train,
                                     QStringLiteral("select * from traintype")};
};

inline TWindowRef<TDataModuleResourceData> DataModuleResourceData;

// What a routine of the module did. Argument errors and the duplicate name are
// the routine's own messages, for the user interface to show as they are;
// database errors go to the caller, which shows them in the error box.
struct [[nodiscard]] ResourceOutcome
{
    enum Kind { Done, InfoMessage, PlainMessage, DatabaseError };
    Kind kind = Done;
    QString text;

    bool ok() const { return kind == Done; }
    explicit operator bool() const { return ok(); }
    static ResourceOutcome done() { return {}; }
};

// A combo entry: the shown text and the value kept with it.
struct ComboEntry
{
    QString text;
    QString value;
};
using ComboFill = std::function<void(const QList<ComboEntry> &)>;

// A list row: the caption, the sub items in column order and the key kept with it.
struct ListViewRow
{
    QString caption;
    QStringList subItems;
    QString key;
};
using ListViewFill = std::function<void(const QList<ListViewRow> &)>;

// A one-name category table: the table, its name column and its key column.
// Identifiers are kept apart from the name that a user types, and checked
// against the database before use.
struct TypeTable
{
    QString table;
    QString nameField;
    QString keyField = QStringLiteral("ID");
};

// The routines work on the given connection, or, without one, on a connection
// of their own opened from the connection text for the call. Statement texts
// and their tails are the program's own; anything a user typed goes in
// boundValues.

// Replaces the entries with the rows of " select Distinct(name),value from table tail"
// (the fill is called only when the rows could be read).
ResourceOutcome ComboBoxLoadData(const ComboFill &fill, ResourceConnection *connection,
                                 const QString &connectionString, const QString &dataTable,
                                 const QString &dataNameField, const QString &dataValueField,
                                 const QString &tail = {}, const QVariantList &boundValues = {});
// Replaces the rows with those of the statement: the first keyCount columns,
// each followed by "#@#@", form the key, the next is the caption, the rest sub items.
ResourceOutcome ListViewLoadData(const ListViewFill &fill, ResourceConnection *connection,
                                 const QString &connectionString, const QString &statement,
                                 int keyCount, const QVariantList &boundValues = {});
ResourceOutcome UpdateData(ResourceConnection *connection, const QString &connectionString,
                           const QString &statement, const QVariantList &boundValues = {});
Result ExecuteConnectionSQL(ResourceConnection &connection, const QString &statement,
                            const QVariantList &boundValues = {});
// Adds the name with a new key (IdHighWater); a name already there is refused
// with the plain message. Database errors give false without a message.
ResourceOutcome AddTypeRow(ResourceConnection *connection, const QString &connectionString,
                           const TypeTable &typeTable, const QString &name);
// A new key for a row that the caller inserts: above the largest key and, in the
// main database, above every key the table ever gave (1 for a table that never
// held a row). The key is taken at once and not given again. -1 on error, with
// the database's text in *error when asked.
int NextMaxID(ResourceConnection &connection, const QString &table, const QString &keyField,
              QString *error = nullptr);

// The message texts of the routines' argument checks.
namespace ResourceMessages {
inline const QString ComboBoxNoTable =
    QStringLiteral("ComboBoxLoadData函数的DataTable参数值为空！");
inline const QString ComboBoxNoFields =
    QStringLiteral("ComboBoxLoadData函数的DataNameField、DataValueField参数都为空！");
inline const QString ComboBoxNoConnection = QStringLiteral("ComboBoxLoadData函数参数填写不完整！");
inline const QString ListViewNoConnection =
    QStringLiteral("ListViewLoadData函数的数据查询设置参数填写不完整！");
inline const QString UpdateDataNoConnection =
    QStringLiteral("UpdateData函数的数据查询设置参数填写不完整！");
inline const QString FunctionCallError =
    QStringLiteral("程序遇到功能调用错误，建议重新启动本程序后重试！");
QString typeExists(const QString &name);
} // namespace ResourceMessages
