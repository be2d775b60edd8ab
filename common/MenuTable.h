#pragma once

#include "common/MainCommands.h"

#include <QByteArray>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

// What a menu entry, a button or an outlook-bar item runs, and the main command
// behind it (its key's name; empty for the window's own handlers), kept on the
// entry so that a test can check that every key has a handler without running it.
struct MenuCommand
{
    std::function<void()> run;
    QByteArray mainCommand;
};

// The property of an entry that names its main command ("" for the window's own).
inline constexpr char MainCommandProperty[] = "mainCommand";

// Runs the main command with this argument.
MenuCommand RunCommand(MainCommand<int> command, int argument = 0);
// One of the window's own handlers.
MenuCommand OwnCommand(std::function<void()> run);

// One row of a menu or tool-bar table: an entry, a separator, the start and end
// of a submenu (whose rows lie between the two), an entry made by an earlier
// row placed again (so that a menu, a pop-up and a tool bar share one action),
// or a tool button of its own caption that runs an entry or drops a menu down.
struct MenuRow
{
    enum class Kind { Item, Separator, Submenu, End, Shared, Button, DropDown };
    Kind kind = Kind::Item;
    QString name;
    QString caption;
    // A status-bar text, or "tool tip|status-bar text".
    QString hint;
    MenuCommand command;
    QKeySequence shortcut;
    QIcon icon;
    // Set for an entry that is checked on and off (checked at first).
    std::function<void(bool on)> toggled;
    // The entry a shared row places or a button runs, or the menu a drop-down shows.
    QString target;
};

MenuRow MenuItem(const char *name, const char *caption, const char *hint, MenuCommand command,
                 QKeySequence shortcut = {}, QIcon icon = {});
MenuRow MenuToggle(const char *name, const char *caption, const char *hint,
                   std::function<void(bool on)> toggled, QIcon icon = {});
MenuRow MenuSeparator();
MenuRow MenuSubmenu(const char *name, const char *caption, const char *hint = "", QIcon icon = {});
MenuRow MenuEnd();
// The entry of that name, made by an earlier row (a submenu's entry is its name + "Item").
MenuRow MenuShared(const char *entry);
// Tool bars only: a button named name showing caption that runs the entry of
// that name ("" none), keeping its caption when the entry changes.
MenuRow ToolBarButton(const char *name, const char *caption, const char *entry,
                      const char *hint = "");
// Tool bars only: a button that drops the menu of that name down.
MenuRow ToolBarDropDown(const char *name, const char *caption, const char *menu,
                        const char *hint = "", QIcon icon = {});

// Adds the rows to a menu, a menu bar or a tool bar. Entries, submenus and
// buttons are children of owner, named by their rows (a submenu's own entry gets
// the name + "Item"); shared rows and buttons find their entries among them.
void AddMenuRows(QWidget *menu, const QList<MenuRow> &rows, QWidget *owner);
// Tags an entry, a button or an item with its command and connects it.
void SetMenuCommand(QAction *action, const MenuCommand &command);
