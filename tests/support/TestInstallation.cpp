/*
 * Builds a temporary program folder from the fixture databases and the installation's ini and
 * template files, then makes it ProgramFolder's override. The destructor resets each global this
 * class touches: the data module, Settings, Clock and the override. m_valid is chained with &&, so
 * any failed step leaves it false, though later copies are still attempted. openDataModule
 * replaces any earlier module and publishes it through dmeDatabase before creating it.
 */
#include "TestInstallation.h"

#include "data/SystemSettings.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>

TestInstallation::TestInstallation()
{
    // Pristine copies: the staged installation changes whenever the program runs.
    const QString fixtures = QStringLiteral(TELMAR_FIXTURE_DIR "/");
    const QString target = m_dir.path() + QStringLiteral("/");
    m_valid = m_dir.isValid() && QDir().mkpath(target + QStringLiteral("Database"));
    const QStringList databases =
        QDir(fixtures + QStringLiteral("Database"))
            .entryList({QStringLiteral("*.mdb"), QStringLiteral("*.mdb.null")}, QDir::Files);
    for (const QString &name : databases) {
        const QString copy = target + QStringLiteral("Database/") + name;
        m_valid = m_valid && QFile::copy(fixtures + QStringLiteral("Database/") + name, copy);
        // The copy is given owner read and write so that tests can change it even when the fixture
        // file is read-only.
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // An empty fixture Database folder counts as a failure, as does a missing Telmar.ini.
    m_valid = m_valid && !databases.isEmpty() &&
              QFile::copy(QStringLiteral(TELMAR_INSTALL_SOURCE_DIR "/Telmar.ini"),
                          target + QStringLiteral("Telmar.ini"));
    // The shipped placeholder table and the empty template that new templates copy.
    m_valid = m_valid && QDir().mkpath(target + QStringLiteral("Template")) &&
              QFile::copy(QStringLiteral(TELMAR_INSTALL_SOURCE_DIR "/Template.ini"),
                          target + QStringLiteral("Template.ini")) &&
              QFile::copy(QStringLiteral(TELMAR_INSTALL_SOURCE_DIR "/template/NullTemplate"),
                          target + QStringLiteral("Template/NullTemplate"));
    ProgramFolder::setOverride(target);
}

TestInstallation::~TestInstallation()
{
    // The data module is dropped first, before Settings, Clock and the folder override are reset.
    m_data.reset();
    Settings = SystemSettingValues();
    Clock::reset();
    ProgramFolder::setOverride({});
}

QString TestInstallation::path() const
{
    return m_dir.path() + QStringLiteral("/");
}

QString TestInstallation::databasePath() const
{
    return path() + QStringLiteral("Database/Telmar.mdb");
}

TdmeDatabase *TestInstallation::openDataModule()
{
    m_data.reset();
    m_data = std::make_unique<TdmeDatabase>();
    // dmeDatabase is set to the new module even when creation fails, so it never keeps pointing at
    // the module freed just above.
    dmeDatabase = m_data.get();
    if (!m_data->DataModuleCreate(ScreenMetrics{32, 1024, 768}))
        return nullptr;
    return m_data.get();
}

QString TestInstallation::stageDir()
{
    return QStringLiteral(TELMAR_STAGE_DIR "/");
}

QString TestInstallation::firstVersionDatabase()
{
    return QStringLiteral(TELMAR_FIRST_VERSION_DATABASE);
}
