#pragma once

#include <functional>

// The main window's commands that open windows living in other areas. Each area
// registers the handler of its windows at start-up; a command without a handler
// does nothing, so the main window never has to know a window of a later area.
enum class MainCommand {
    NewActivity,        // the activity editor with a new record
    NewCustomer,        // the customer editor as an MDI child, new record
    NewCorrMan,         // the contact editor, new record
    NewProject,         // the project editor, new record
    NewContract,        // the contract editor, new record
    Import,             // argument: the import kind (customer 0, contact 1, contract 2, product 3)
    ImportOutlook,      // the Outlook contact import
    Export,             // argument: the record kind to export
    Upgrade,            // the upgrade of the earlier generation's data
    ActionList,         // argument: the tab to select and apply
    CustomerList,       // argument: the tab
    CorrManList,        // argument: the tab
    ProjectList,        // argument: the tab
    ContractList,       // argument: the tab
    ProductList,        // argument: the tab
    Calendar,           // the month calendar
    NoteBook,           // the password check, then the personal information book
    Check,              // the income and expense journal
    WebURL,             // the web favourites
    CommonTools,        // the tool programs
    PostalCode,         // postal and area codes
    Fly,                // flight timetables
    Rail,               // train timetables
    Mobile,             // mobile number blocks
    RasCall,            // the dial-up dialog
    CommunicationTools, // argument: the message channel page (e-mail 0, short message 1, fax 2)
    ChangePassword,     // the change-password dialog
    PrintLetter,        // envelope printing
    RegisterInServer,   // registration with the server
    RegisteredClientList,    // the client manager (modal)
    SystemOption,            // the options dialog
    About,                   // the about box
    CreateTrayIcon,          // the notification-area icon
    CreateShortcut,          // argument: the special folder of the link
    SuspendedWindowSlideIn,  // the side panel slides in
    SuspendedWindowSlideOut, // the side panel slides out
    SuspendedWindowReload,   // the side panel reloads its lists
};

namespace MainCommands {
using Handler = std::function<void(int argument)>;

// Replaces the command's handler; an empty handler removes it.
void setHandler(MainCommand command, Handler handler);
bool hasHandler(MainCommand command);
// Runs the handler; false when the command has none.
bool run(MainCommand command, int argument = 0);
void clearHandlers();
} // namespace MainCommands
