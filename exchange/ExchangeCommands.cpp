/*
 * Fills the data-source combo from the registered clients and hooks the exchange windows to the
 * main commands. The registration window is made once on first use and then kept. Its onShared is
 * therefore the reopenOwnData captured when it was created. The import, upgrade and export wizards
 * register their own handlers.
 */
#include "exchange/ExchangeCommands.h"

#include "exchange/Export.h"
#include "exchange/ImportWizard.h"
#include "exchange/LoadDataFromOutLook.h"
#include "exchange/RegisterInServer.h"
#include "exchange/RegisteredClientList.h"
#include "exchange/RegisteredClients.h"
#include "exchange/UpgradeOldData.h"

#include "common/MainCommands.h"

#include <QComboBox>

int LoadClientDataSources(QComboBox *combo)
{
    combo->clear();
    combo->addItem(QStringLiteral("我自己的商务数据"));
    RegisteredClientList list;
    ReadRegisteredClients(&list);
    int added = 0;
    for (const RegisteredClient &client : std::as_const(list)) {
        // An entry without a name or without a share path is skipped and not counted in the
        // returned number.
        if (client.first.isEmpty() || client.second.isEmpty())
            continue;
        combo->addItem(QStringLiteral("“") + client.first + QStringLiteral("”的商务数据"),
                       client.second);
        ++added;
    }
    return added;
}

void RegisterExchangeCommands(QWidget *owner, std::function<void()> reopenOwnData)
{
    MainCommands::setHandler(Commands::RegisterInServer, [owner, reopenOwnData](int) {
        // Later commands reuse the same window, so earlier input survives between openings.
        if (!frmRegisterInServer) {
            frmRegisterInServer = new TfrmRegisterInServer(owner);
            frmRegisterInServer->onShared = reopenOwnData;
        }
        frmRegisterInServer->exec();
    });
    MainCommands::setHandler(Commands::RegisteredClientList,
                             [owner](int) { frmRegisteredClientList.getOrCreate(owner)->exec(); });
    RegisterOutlookImportCommand(owner);
    MainCommands::setHandler(Commands::Upgrade, [owner](int) { UpgradeOldData(owner); });
    RegisterExportCommand();
    RegisterImportCommand();
}
