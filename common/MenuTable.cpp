/*
 * Builds menus and tool bars from flat lists of MenuRow values made by the helper constructors
 * here. AddMenuRows walks the rows once with a stack of open menus: a Submenu row pushes a new
 * menu, an End row pops it, and every other row goes into the innermost open menu or tool bar.
 * Actions and menus are parented to owner and given object names, so later Shared, Button and
 * DropDown rows can find an earlier entry by name among owner's descendants. A command reaches its
 * action as a callback, plus the main command's name stored in a property.
 */
#include "common/MenuTable.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// "tip|status" gives both; a hint without '|' is the status-bar text alone.
template <typename Target> void setHint(Target *target, const QString &hint)
{
    // Example: "Open|Opens a file" sets the tooltip "Open" and the status tip "Opens a file".
    // "Opens a file" alone sets only the status tip. "Open|" sets only the tooltip, because an
    // empty status is skipped.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        target->setToolTip(hint.left(bar));
    const QString status = bar >= 0 ? hint.mid(bar + 1) : hint;
    if (!status.isEmpty())
        target->setStatusTip(status);
}

template <typename Entry> Entry *findEntry(QWidget *owner, const QString &name)
{
    // A missing name is logged and null is returned. Callers then skip the link, so a misspelt
    // entry leaves a button without its action or menu.
    auto *entry = owner->findChild<Entry *>(name);
    if (!entry)
        qWarning("MenuTable: no entry named %s", qPrintable(name));
    return entry;
}

// A button made by hand, shown as the tool bar's own buttons are.
QToolButton *addButton(QWidget *into, const MenuRow &row)
{
    // Button and DropDown rows are meant to be added while the tool bar itself is the innermost
    // open target, not a submenu.
    auto *bar = qobject_cast<QToolBar *>(into);
    Q_ASSERT(bar);
    auto *button = new QToolButton(bar);
    button->setObjectName(row.name);
    // Copying the bar's style makes a hand-made button show text and icon the way the bar's action
    // buttons do.
    button->setToolButtonStyle(bar->toolButtonStyle());
    bar->addWidget(button);
    return button;
}

// Runs after setDefaultAction and again on each change of the entry, because a tool button takes
// its text, icon and tips from its default action. The row's own values then win, except an empty
// icon, which leaves the action's icon.
void showCaption(QToolButton *button, const MenuRow &row)
{
    button->setText(row.caption);
    if (!row.icon.isNull())
        button->setIcon(row.icon);
    setHint(button, row.hint);
}

} // namespace

MenuCommand RunCommand(MainCommand<int> command, int argument)
{
    // The command and argument are captured by value and run through MainCommands::run on trigger,
    // so a command without a handler does nothing. The command's name is kept for SetMenuCommand's
    // property.
    return {[command, argument] { MainCommands::run(command, argument); }, command.name};
}

MenuCommand OwnCommand(std::function<void()> run)
{
    // An own command has no main command name, so the action's property holds an empty string.
    return {std::move(run), {}};
}

MenuRow MenuItem(const char *name, const char *caption, const char *hint, MenuCommand command,
                 QKeySequence shortcut, QIcon icon)
{
    MenuRow row;
    row.name = QString::fromUtf8(name);
    row.caption = QString::fromUtf8(caption);
    row.hint = QString::fromUtf8(hint);
    row.command = std::move(command);
    row.shortcut = std::move(shortcut);
    row.icon = std::move(icon);
    return row;
}

MenuRow MenuToggle(const char *name, const char *caption, const char *hint,
                   std::function<void(bool on)> toggled, QIcon icon)
{
    // A toggle has no run callback; it acts through row.toggled, which AddMenuRows connects to the
    // action's toggled signal.
    MenuRow row = MenuItem(name, caption, hint, OwnCommand({}), {}, std::move(icon));
    row.toggled = std::move(toggled);
    return row;
}

MenuRow MenuSeparator()
{
    MenuRow row;
    row.kind = MenuRow::Kind::Separator;
    return row;
}

MenuRow MenuSubmenu(const char *name, const char *caption, const char *hint, QIcon icon)
{
    MenuRow row = MenuItem(name, caption, hint, {}, {}, std::move(icon));
    row.kind = MenuRow::Kind::Submenu;
    return row;
}

MenuRow MenuEnd()
{
    MenuRow row;
    row.kind = MenuRow::Kind::End;
    return row;
}

MenuRow MenuShared(const char *entry)
{
    MenuRow row;
    row.kind = MenuRow::Kind::Shared;
    row.target = QString::fromUtf8(entry);
    return row;
}

MenuRow ToolBarButton(const char *name, const char *caption, const char *entry, const char *hint)
{
    // A button's command stays empty; the button acts only through the entry it links to.
    MenuRow row = MenuItem(name, caption, hint, {});
    row.kind = MenuRow::Kind::Button;
    row.target = QString::fromUtf8(entry);
    return row;
}

MenuRow ToolBarDropDown(const char *name, const char *caption, const char *menu, const char *hint,
                        QIcon icon)
{
    MenuRow row = MenuItem(name, caption, hint, {}, {}, std::move(icon));
    row.kind = MenuRow::Kind::DropDown;
    row.target = QString::fromUtf8(menu);
    return row;
}

void SetMenuCommand(QAction *action, const MenuCommand &command)
{
    // The name is stored even for a command without a callback, so every item action carries the
    // property.
    action->setProperty(MainCommandProperty, command.mainCommand);
    if (command.run)
        QObject::connect(action, &QAction::triggered, action, [run = command.run] { run(); });
}

void AddMenuRows(QWidget *menu, const QList<MenuRow> &rows, QWidget *owner)
{
    // The stack of open targets; menu stays at the bottom and receives every row outside a
    // submenu.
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
            // The submenu's action is named with "Item" appended, so the menu and its action carry
            // distinct names.
            sub->menuAction()->setObjectName(row.name + QStringLiteral("Item"));
            if (!row.icon.isNull())
                sub->setIcon(row.icon);
            setHint(sub->menuAction(), row.hint);
            into->addAction(sub->menuAction());
            open.append(sub);
            break;
        }
        case MenuRow::Kind::End:
            // An End with no submenu open is ignored, so the outermost target is never popped.
            if (open.size() > 1)
                open.removeLast();
            break;
        case MenuRow::Kind::Item: {
            auto *action = new QAction(row.caption, owner);
            action->setObjectName(row.name);
            setHint(action, row.hint);
            if (!row.shortcut.isEmpty())
                action->setShortcut(row.shortcut);
            if (!row.icon.isNull())
                action->setIcon(row.icon);
            SetMenuCommand(action, row.command);
            if (row.toggled) {
                action->setCheckable(true);
                // The action is checked before toggled is connected, so the handler does not run
                // while the menu is built.
                action->setChecked(true);
                QObject::connect(action, &QAction::toggled, action, row.toggled);
            }
            into->addAction(action);
            break;
        }
        case MenuRow::Kind::Shared:
            // A shared row adds the same QAction again, so its checked state, enabling and text
            // stay alike in every place it appears.
            if (QAction *entry = findEntry<QAction>(owner, row.target))
                into->addAction(entry);
            break;
        case MenuRow::Kind::Button: {
            QToolButton *button = addButton(into, row);
            // An empty target gives a plain button with only the row's caption, icon and hints.
            QAction *entry = row.target.isEmpty() ? nullptr : findEntry<QAction>(owner, row.target);
            if (entry) {
                button->setDefaultAction(entry);
                // The entry's own text and hints come back with every change of it.
                QObject::connect(entry, &QAction::changed, button,
                                 [button, row] { showCaption(button, row); });
            }
            showCaption(button, row);
            break;
        }
        case MenuRow::Kind::DropDown: {
            QToolButton *button = addButton(into, row);
            showCaption(button, row);
            if (auto *dropDown = findEntry<QMenu>(owner, row.target)) {
                button->setMenu(dropDown);
                // InstantPopup opens the menu as soon as the button is pressed.
                button->setPopupMode(QToolButton::InstantPopup);
            }
            break;
        }
        }
    }
}
