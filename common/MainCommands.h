#pragma once

#include "data/SharedTypes.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <type_traits>
#include <typeinfo>

// A command of the main window that opens a window living in another area. Its
// key is one of the constants below, so that a misspelt command does not
// compile; the key's type parameter is what its handler takes.
template <class Argument> struct MainCommand
{
    const char *name;
};

// The export command's argument: the kind of records and the IDs a list window
// selected (none from the main menu).
struct TExportRequest
{
    TRecordKind kind = TRecordKind::Customer;
    QList<int> ids;
};

// Every main command. The area that opens the window registers the handler in
// its Register…Commands; menu entries and other areas run it by its key. A
// command without a handler does nothing, so the main window never has to know
// a window of a later area.
namespace Commands {
// Records: the argument of a list is its tab, that of a new record unused.
inline constexpr MainCommand<int> CustomerList{"CustomerList"};
inline constexpr MainCommand<int> NewCustomer{"NewCustomer"};
inline constexpr MainCommand<int> CorrManList{"CorrManList"};
inline constexpr MainCommand<int> NewCorrMan{"NewCorrMan"};
inline constexpr MainCommand<int> ProjectList{"ProjectList"};
inline constexpr MainCommand<int> NewProject{"NewProject"};
inline constexpr MainCommand<int> ContractList{"ContractList"};
inline constexpr MainCommand<int> NewContract{"NewContract"};
inline constexpr MainCommand<int> ProductList{"ProductList"};
// Activities.
inline constexpr MainCommand<int> ActionList{"ActionList"};
inline constexpr MainCommand<int> NewActivity{"NewActivity"};
inline constexpr MainCommand<int> Calendar{"Calendar"};
// Communication: the argument is the channel page (0 e-mail, 1 short message, 2 fax).
inline constexpr MainCommand<int> CommunicationTools{"CommunicationTools"};
inline constexpr MainCommand<int> RasCall{"RasCall"};
// Printing.
inline constexpr MainCommand<int> PrintLetter{"PrintLetter"};
// Reference lookups and personal lists.
inline constexpr MainCommand<int> Check{"Check"};
inline constexpr MainCommand<int> CommonTools{"CommonTools"};
inline constexpr MainCommand<int> NoteBook{"NoteBook"};
inline constexpr MainCommand<int> WebURL{"WebURL"};
inline constexpr MainCommand<int> Rail{"Rail"};
inline constexpr MainCommand<int> Fly{"Fly"};
inline constexpr MainCommand<int> PostalCode{"PostalCode"};
inline constexpr MainCommand<int> Mobile{"Mobile"};
// Exchange: the import's argument is the kind of records (TRecordKind's order).
inline constexpr MainCommand<int> Import{"Import"};
inline constexpr MainCommand<int> ImportOutlook{"ImportOutlook"};
inline constexpr MainCommand<TExportRequest> Export{"Export"};
inline constexpr MainCommand<int> RegisterInServer{"RegisterInServer"};
inline constexpr MainCommand<int> RegisteredClientList{"RegisteredClientList"};
inline constexpr MainCommand<int> Upgrade{"Upgrade"};
// The program: the options' argument is the page, the shortcut's its folder.
inline constexpr MainCommand<int> SystemOption{"SystemOption"};
inline constexpr MainCommand<int> ChangePassword{"ChangePassword"};
inline constexpr MainCommand<int> About{"About"};
inline constexpr MainCommand<int> SuspendedWindowSlideIn{"SuspendedWindowSlideIn"};
inline constexpr MainCommand<int> SuspendedWindowSlideOut{"SuspendedWindowSlideOut"};
inline constexpr MainCommand<int> SuspendedWindowReload{"SuspendedWindowReload"};
inline constexpr MainCommand<int> CreateTrayIcon{"CreateTrayIcon"};
inline constexpr MainCommand<int> CreateShortcut{"CreateShortcut"};
} // namespace Commands

// The search tab of each list, the argument that opens a list on its search.
namespace SearchTab {
inline constexpr int Action = 6;
inline constexpr int Customer = 5;
inline constexpr int CorrMan = 4;
inline constexpr int Project = 5;
inline constexpr int Contract = 3;
} // namespace SearchTab

namespace MainCommands {
using ErasedHandler = std::function<void(const void *argument)>;

// Whether a handler is registered under the key's name: for tests that check
// the menus' keys, which carry the name.
bool hasHandlerNamed(const QByteArray &name);
} // namespace MainCommands

// The handlers' store, type-erased. Only the keys reach it, so that no plain
// string can: each handler is kept with its key's argument type, and a key of
// another type under the same name is refused instead of cast.
class MainCommandStore
{
    template <class Argument> friend struct MainCommandAccess;

    static bool setErased(const char *name, const std::type_info &argument,
                          MainCommands::ErasedHandler handler);
    static MainCommands::ErasedHandler erased(const char *name, const std::type_info &argument);
};

template <class Argument> struct MainCommandAccess
{
    static bool set(MainCommand<Argument> command, MainCommands::ErasedHandler handler)
    {
        return MainCommandStore::setErased(command.name, typeid(Argument), std::move(handler));
    }
    static MainCommands::ErasedHandler get(MainCommand<Argument> command)
    {
        return MainCommandStore::erased(command.name, typeid(Argument));
    }
};

namespace MainCommands {
template <class Argument> bool hasHandler(MainCommand<Argument> command)
{
    return bool(MainCommandAccess<Argument>::get(command));
}

// Replaces the command's handler; an empty handler removes it. False, with
// nothing changed, when another key of this name and another argument type
// holds a handler.
template <class Argument>
bool setHandler(MainCommand<Argument> command,
                std::type_identity_t<std::function<void(Argument)>> handler)
{
    ErasedHandler wrapped;
    if (handler)
        wrapped = [handler = std::move(handler)](const void *argument) {
            handler(*static_cast<const Argument *>(argument));
        };
    return MainCommandAccess<Argument>::set(command, std::move(wrapped));
}

// Runs the handler; false when the command has none.
template <class Argument>
bool run(MainCommand<Argument> command, const std::type_identity_t<Argument> &argument = {})
{
    // A copy, so that a handler may replace itself while it runs.
    const ErasedHandler handler = MainCommandAccess<Argument>::get(command);
    if (!handler)
        return false;
    handler(&argument);
    return true;
}
} // namespace MainCommands
