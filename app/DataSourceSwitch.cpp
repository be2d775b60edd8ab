/*
 * Keeps the combo of data sources and the open connection in step. Entry 0 is the own data, later
 * entries carry a client's mount path as item data, and m_inUse records which entry's data is
 * open. Switching, restoring and reopening close the host's windows before the connection changes,
 * then hand control back through resumeChecks. A path that ends without the new data puts the
 * combo back on m_inUse with signals blocked, so select never starts switchTo again. The
 * client-list loader is shared by all instances.
 */
#include "app/DataSourceSwitch.h"

#include "activities/LurendPass.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "data/DataModule.h"
#include "data/DatabaseFiles.h"
#include "exchange/MountTable.h"
#include "platform/InstallSettings.h"
#include "platform/ProgramFolder.h"

#include <QComboBox>
#include <QFileDialog>
#include <QSignalBlocker>

namespace {

// A function-local static, so setClientListLoader takes effect for every switch object, whether
// created before or after the call.
TDataSourceSwitch::ClientListLoader &clientListLoader()
{
    static TDataSourceSwitch::ClientListLoader loader;
    return loader;
}

void loadOwnDataOnly(QComboBox *combo)
{
    combo->clear();
    combo->addItem(QStringLiteral("我自己的商务数据"));
}

} // namespace

TDataSourceSwitch::TDataSourceSwitch(QComboBox *combo, QWidget *dialogParent, Host host)
    : QObject(combo)
    , m_combo(combo)
    , m_dialogParent(dialogParent)
    , m_host(std::move(host))
{
    loadOwnDataOnly(m_combo);
    connect(m_combo, &QComboBox::activated, this, &TDataSourceSwitch::switchTo);
}

void TDataSourceSwitch::setClientListLoader(ClientListLoader loader)
{
    clientListLoader() = std::move(loader);
}

bool TDataSourceSwitch::usesClientData() const
{
    // Entry 0 and entries without a path are own data; for example m_inUse 2, whose item data is a
    // mount path, counts as client data.
    return m_inUse > 0 && !m_combo->itemData(m_inUse).toString().isEmpty();
}

void TDataSourceSwitch::refill(const QString &selectCaption)
{
    // Blocked so refilling fires no activated signal and starts no switch.
    QSignalBlocker block(m_combo);
    if (const ClientListLoader &loader = clientListLoader())
        loader(m_combo);
    else
        loadOwnDataOnly(m_combo);
    const int index = selectCaption.isEmpty() ? -1 : m_combo->findText(selectCaption);
    m_combo->setCurrentIndex(index);
    // A caption no longer listed leaves m_inUse unchanged, though the combo then shows no entry.
    m_inUse = index < 0 ? m_inUse : index;
}

void TDataSourceSwitch::select(int index)
{
    QSignalBlocker block(m_combo);
    m_combo->setCurrentIndex(index);
    m_inUse = index;
}

void TDataSourceSwitch::switchTo(int index)
{
    const QString caption = m_combo->itemText(index);
    const bool yes =
        MessageBox::show(
            MessageBox::Icon::None, ApplicationTitle(),
            QStringLiteral("即将切换到选择的 ") + caption +
                QStringLiteral(" 共享客户端或者您自己的商务数据界面，您现在的工作桌面将关闭，"
                               "请确认这样的操作。\n\n要切换到选择的共享客户端商务数据桌面吗？"),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes) {
        // The combo goes on naming the data actually in use.
        select(m_inUse);
        return;
    }
    // A client's data lies where its share is mounted on this machine; without
    // the mount nothing is closed.
    const QString path = m_combo->itemData(index).toString();
    // The own data (empty path) uses the program's database file; a client entry replaces file
    // with the database found under its mount.
    QString file = ProgramFolder::file(QStringLiteral("Database/Telmar.mdb"));
    if (const Result found = path.isEmpty() ? Result::success() : ClientDatabaseFile(path, &file);
        !found) {
        ShowErrorMessage(found.error());
        select(m_inUse);
        return;
    }
    m_host.closeWindows();
    // Read before switching, so the old connection can be opened again if the new data or its
    // login fails.
    const QString previous = dmeDatabase ? dmeDatabase->ConnectionString() : QString();
    const int previousEntry = m_inUse;
    m_inUse = index;
    const Result switched =
        SwitchDataSource(BuildConnectionString(file, InstallSettings::mainDatabasePassword()));
    if (!switched)
        ShowErrorMessage(switched.error());
    // The login runs only on data that opened; with no login runner set, the switch counts as
    // failed and is undone.
    const bool loggedIn = switched && m_loginRunner ? m_loginRunner() : false;
    if (loggedIn) {
        m_host.resumeChecks();
        MainCommands::run(Commands::Calendar);
        return;
    }
    // Back to the data in use before, also when the other could not be opened.
    m_inUse = previousEntry;
    if (const Result back = SwitchDataSource(previous); !back)
        ShowErrorMessage(back.error());
    else
        m_host.resumeChecks();
    select(previousEntry);
}

void TDataSourceSwitch::reopenOwnData()
{
    // Only the own data is reopened, and only when a database module exists.
    if (usesClientData() || !dmeDatabase)
        return;
    m_host.closeWindows();
    const QString own = dmeDatabase->ConnectionString();
    // Every connection is closed first, so the reopened files are opened anew.
    CloseProcessConnections();
    if (const Result reopened = SwitchDataSource(own); !reopened)
        ShowErrorMessage(reopened.error());
    m_host.resumeChecks();
}

void TDataSourceSwitch::openClientList()
{
    if (!MainCommands::run(Commands::RegisteredClientList))
        return;
    const int selected = m_combo->currentIndex();
    // The caption of the entry selected before is looked up again in the refilled list, so the
    // selection holds when entries move.
    refill(selected < 0 ? QString() : m_combo->itemText(selected));
}

QString TDataSourceSwitch::chooseFile(bool forSaving)
{
    // A chooser set through setFileChooser replaces both file dialogs.
    if (m_fileChooser)
        return m_fileChooser(forSaving);
    const QString filter = QStringLiteral("所有文件(*.*) (*)");
    return forSaving ? QFileDialog::getSaveFileName(m_dialogParent, {}, {}, filter, nullptr,
                                                    QFileDialog::HideNameFilterDetails)
                     : QFileDialog::getOpenFileName(m_dialogParent, {}, {}, filter, nullptr,
                                                    QFileDialog::HideNameFilterDetails);
}

void TDataSourceSwitch::backup()
{
    const QString file = chooseFile(true);
    if (file.isEmpty())
        return;
    // The message names the file either way; the outcome rests only on the bool that
    // BackupDatabase returns.
    if (BackupDatabase(file))
        ShowInfo(QStringLiteral("成功备份数据到文件“") + file + QStringLiteral("”！"));
    else
        ShowInfo(QStringLiteral("操作备份数据到文件“") + file +
                 QStringLiteral("”失败，请重试.....！"));
}

void TDataSourceSwitch::restore()
{
    const QString file = chooseFile(false);
    if (file.isEmpty())
        return;
    // Nothing is closed or replaced for a file that is not a database of this system.
    if (!IsSystemDatabase(file)) {
        ShowInfo(
            QStringLiteral("文件“") + file +
            QStringLiteral(
                "”不是本系统的数据文件，没有恢复任何数据，请选择正确的数据备份文件后重试.....！"));
        return;
    }
    const Result restored = RestoreDatabase(file);
    // The old data is back after a failed restore; after a restore the run ends
    // with a restart, and no pass reads the data meanwhile.
    if (!restored)
        m_host.resumeChecks();
    else if (OnReminderDataReplaced)
        OnReminderDataReplaced();
    if (restored)
        ShowInfo(QStringLiteral("成功从文件“") + file + QStringLiteral("”恢复数据！\n\n") +
                 QStringLiteral("注意：必须重新启动程序才能够读入恢复数据并正确运行！"));
    else
        // The cause follows: a backup of a newer version or a failed upgrade is
        // none of the two processes' doing.
        ShowInfo(QStringLiteral("操作从文件“") + file +
                 QStringLiteral(
                     "”恢复数据失败，可能是因为本软件的两个附属进程 Lurend.exe 和 Corvish.exe "
                     "正在运行，请关闭这两个进程后重试.....！\n\n") +
                 restored.error());
}
