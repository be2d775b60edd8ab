#pragma once

#include "platform/ModuleConnection.h"
#include "platform/Result.h"
#include "platform/WindowRef.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

struct TTemplateClass;

// The template editor's own data module, on Database/Ulvex.mdb: its folders and
// template rows only. It shares no connection and no settings with Telmar.
namespace Vastrel {

class TdmeDatabase : public QObject
{
    Q_OBJECT
public:
    static inline const QString ConnectionName = QStringLiteral("VastrelADOConnection1");

    explicit TdmeDatabase(QObject *parent = nullptr);

    // Connects to Ulvex.mdb of the program folder; the reason when it cannot.
    Result DataModuleCreate();
    Result Connect(const QString &connectionString);
    void Disconnect();
    bool connected() const;

    QSqlDatabase ADOConnection1() const;
    // The one scratch query of the data routines; nullptr without a connection.
    QSqlQuery *tmpQuery();

private:
    ModuleConnection m_connection{ConnectionName};
};

inline TWindowRef<TdmeDatabase> dmeDatabase;

// Database/Ulvex.mdb of the program folder with the installation's password for it.
QString UlvexConnectionString();

// Every data routine runs on dmeDatabase and fails without a connection or on any
// database error; none raises. The saves say why.
bool LoadColumnLists(const QList<QStringList *> &lists, const QString &sql);
bool ExecuteSQL(const QString &sql);
// A new row for an ID below 0: the largest ID plus 1, stored into id at once, read
// and inserted in one immediate transaction. The names ID, CreatedTime and
// UpdatedTime in the list are ignored; every other value is bound as its text,
// unchanged. Names must be plain column names.
Result SaveTableRecord(int &id, const QStringList &list, const QString &table);
Result SaveTemplateClass(int &id, const QStringList &list);
Result SaveTemplateRow(int &id, const QStringList &list);
bool DeleteTemplateClass(int id);
bool DeleteTemplateRow(int id);
// Reads the folder row into the record; a missing row leaves it as it was but for the ID.
bool LoadTemplateClass(int id, TTemplateClass &record);

} // namespace Vastrel
