#include "exchange/ExchangeCommands.h"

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
    MainCommands::setHandler(MainCommand::RegisterInServer, [owner, reopenOwnData](int) {
        if (!frmRegisterInServer) {
            frmRegisterInServer = new TfrmRegisterInServer(owner);
            frmRegisterInServer->onShared = reopenOwnData;
        }
        frmRegisterInServer->exec();
    });
    MainCommands::setHandler(MainCommand::RegisteredClientList, [owner](int) {
        if (!frmRegisteredClientList)
            frmRegisteredClientList = new TfrmRegisteredClientList(owner);
        frmRegisteredClientList->exec();
    });
    RegisterOutlookImportCommand(owner);
    MainCommands::setHandler(MainCommand::Upgrade, [owner](int) { UpgradeOldData(owner); });
}

void UnregisterExchangeCommands()
{
    MainCommands::setHandler(MainCommand::RegisterInServer, {});
    MainCommands::setHandler(MainCommand::RegisteredClientList, {});
    UnregisterOutlookImportCommand();
    MainCommands::setHandler(MainCommand::Upgrade, {});
    // The windows are the owner's children and go with it.
    frmRegisterInServer = nullptr;
    frmRegisteredClientList = nullptr;
}
