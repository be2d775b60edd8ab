#pragma once

#include "data/ResourceData.h"

#include "support/TestFixture.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>

// A fresh installation whose side databases hold a few stations, trains,
// flights, places and number blocks, with the side-database module on it.
class ReferenceFixture
{
public:
    ReferenceFixture();
    ~ReferenceFixture();

    bool isValid() const { return m_valid; }
    TDataModuleResourceData &module() { return *m_module; }
    QSqlDatabase train() { return m_module->ADOConnection_Train.database(); }
    QSqlDatabase aero() { return m_module->ADOConnection_Aero.database(); }
    QSqlDatabase postal() { return m_module->ADOConnection_PostalCode.database(); }
    QSqlDatabase mobile() { return m_module->ADOConnection_MobileTelephone.database(); }

    // The first column of every row of the statement, sorted and joined by ",".
    static QString firstColumn(const QSqlDatabase &db, const QString &statement,
                               const QVariantList &boundValues = {});
    // The comma-separated values sorted, to compare with firstColumn.
    static QString sorted(const QString &values);

private:
    bool exec(const QSqlDatabase &db, const QStringList &statements);

    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
    bool m_valid = false;
};
