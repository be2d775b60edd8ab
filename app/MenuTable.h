#pragma once

#include "common/MainCommands.h"

#include <QByteArray>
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

// One row of a menu table: an entry, a separator, or the start and end of a
// submenu, whose rows lie between the two.
struct MenuRow
{
    enum class Kind { Item, Separator, Submenu, End };
    Kind kind = Kind::Item;
    QString name;
    QString caption;
    QString hint;
    MenuCommand command;
    QKeySequence shortcut;
    // Set for an entry that is checked on and off (checked at first).
    std::function<void(bool on)> toggled;
};

MenuRow MenuItem(const char *name, const char *caption, const char *hint, MenuCommand command,
                 QKeySequence shortcut = {});
MenuRow MenuToggle(const char *name, const char *caption, const char *hint,
                   std::function<void(bool on)> toggled);
MenuRow MenuSeparator();
MenuRow MenuSubmenu(const char *name, const char *caption, const char *hint = "");
MenuRow MenuEnd();

// Adds the rows to a menu or a menu bar. Entries and submenus are children of
// owner, named by their rows (a submenu's own entry gets the name + "Item").
void AddMenuRows(QWidget *menu, const QList<MenuRow> &rows, QWidget *owner);
// Tags an entry, a button or an item with its command and connects it.
void SetMenuCommand(QAction *action, const MenuCommand &command);
