#include "common/MainCommands.h"

#include <QHash>

namespace MainCommands {

namespace {
QHash<MainCommand, Handler> &handlers()
{
    static QHash<MainCommand, Handler> table;
    return table;
}
} // namespace

void setHandler(MainCommand command, Handler handler)
{
    if (handler)
        handlers().insert(command, std::move(handler));
    else
        handlers().remove(command);
}

bool hasHandler(MainCommand command)
{
    return handlers().contains(command);
}

bool run(MainCommand command, int argument)
{
    // A copy, so that a handler may replace itself while it runs.
    const Handler handler = handlers().value(command);
    if (!handler)
        return false;
    handler(argument);
    return true;
}

void clearHandlers()
{
    handlers().clear();
}

} // namespace MainCommands
