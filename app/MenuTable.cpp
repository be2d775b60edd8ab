/*
 * Turns flat tables of MenuRow values into Qt actions and submenus. The factory functions each
 * fill one row; AddMenuRows then walks the rows, keeping a stack of open containers. A Submenu row
 * pushes its new QMenu and an End row pops it, so the rows between the two land inside that
 * submenu. Each entry's command is attached by SetMenuCommand, which also tags the action with its
 * main command's name.
 */
#include "app/MenuTable.h"

#include <QAction>
#include <QMenu>

MenuCommand RunCommand(MainCommand<int> command, int argument)
{
    // The command and argument are captured by value, so the entry makes the same call each time
    // it is triggered.
    return {[command, argument] { MainCommands::run(command, argument); }, command.name};
}

MenuCommand OwnCommand(std::function<void()> run)
{
    return {std::move(run), {}};
}

MenuRow MenuItem(const char *name, const char *caption, const char *hint, MenuCommand command,
                 QKeySequence shortcut)
{
    MenuRow row;
    row.name = QString::fromUtf8(name);
    row.caption = QString::fromUtf8(caption);
    row.hint = QString::fromUtf8(hint);
    row.command = std::move(command);
    row.shortcut = std::move(shortcut);
    return row;
}

MenuRow MenuToggle(const char *name, const char *caption, const char *hint,
                   std::function<void(bool on)> toggled)
{
    // The empty own command leaves run unset, so the action's only handler is the toggled one.
    MenuRow row = MenuItem(name, caption, hint, OwnCommand({}));
    row.toggled = std::move(toggled);
    return row;
}

MenuRow MenuSeparator()
{
    MenuRow row;
    row.kind = MenuRow::Kind::Separator;
    return row;
}

MenuRow MenuSubmenu(const char *name, const char *caption, const char *hint)
{
    MenuRow row = MenuItem(name, caption, hint, {});
    row.kind = MenuRow::Kind::Submenu;
    return row;
}

MenuRow MenuEnd()
{
    MenuRow row;
    row.kind = MenuRow::Kind::End;
    return row;
}

void SetMenuCommand(QAction *action, const MenuCommand &command)
{
    // The property is set even for the window's own handlers, whose name is empty; the action is
    // the connection's context, so the handler goes with it.
    action->setProperty(MainCommandProperty, command.mainCommand);
    if (command.run)
        QObject::connect(action, &QAction::triggered, action, [run = command.run] { run(); });
}

void AddMenuRows(QWidget *menu, const QList<MenuRow> &rows, QWidget *owner)
{
    QList<QWidget *> open{menu};
    for (const MenuRow &row : rows) {
        QWidget *into = open.last();
        switch (row.kind) {
        case MenuRow::Kind::Separator: {
            auto *separator = new QAction(owner);
            separator->setSeparator(true);
            into->addAction(separator);
            break;
        }
        case MenuRow::Kind::Submenu: {
            auto *sub = new QMenu(row.caption, owner);
            sub->setObjectName(row.name);
            sub->menuAction()->setObjectName(row.name + QStringLiteral("Item"));
            if (!row.hint.isEmpty())
                sub->menuAction()->setStatusTip(row.hint);
            into->addAction(sub->menuAction());
            open.append(sub);
            break;
        }
        case MenuRow::Kind::End:
            // An End with no submenu open is ignored, which keeps the top container in place.
            if (open.size() > 1)
                open.removeLast();
            break;
        case MenuRow::Kind::Item: {
            auto *action = new QAction(row.caption, owner);
            action->setObjectName(row.name);
            if (!row.hint.isEmpty())
                action->setStatusTip(row.hint);
            if (!row.shortcut.isEmpty())
                action->setShortcut(row.shortcut);
            SetMenuCommand(action, row.command);
            if (row.toggled) {
                action->setCheckable(true);
                // Checked before the toggled connection is made, so the handler does not run for
                // the starting state.
                action->setChecked(true);
                QObject::connect(action, &QAction::toggled, action, row.toggled);
            }
            into->addAction(action);
            break;
        }
        }
    }
}
