#pragma once

#include "data/DataModule.h"

#include <QTemporaryDir>

#include <memory>

// A copy of the staged installation (Database/, Telmar.ini) in a temporary folder,
// made the program folder for the test's lifetime. Fixtures are never changed in place.
class TestInstallation
{
public:
    TestInstallation();
    ~TestInstallation();

    bool isValid() const { return m_valid; }
    QString path() const; // with a trailing '/'
    QString databasePath() const;

    // Creates the main data module on the copy and connects it.
    TdmeDatabase *openDataModule();
    TdmeDatabase *dataModule() const { return m_data.get(); }

    static QString stageDir();
    // A pristine main database of schema version 1, in the old form of the mark.
    static QString firstVersionDatabase();

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    std::unique_ptr<TdmeDatabase> m_data;
};
