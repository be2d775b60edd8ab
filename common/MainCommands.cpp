#include "common/MainCommands.h"

#include <QHash>
#include <QString>

namespace MainCommands {

namespace {
QHash<QString, Handler> &handlers()
{
    static QHash<QString, Handler> table;
    return table;
}
} // namespace

void setHandler(QAnyStringView command, Handler handler)
{
    if (handler)
        handlers().insert(command.toString(), std::move(handler));
    else
        handlers().remove(command.toString());
}

bool hasHandler(QAnyStringView command)
{
    return handlers().contains(command.toString());
}

bool run(QAnyStringView command, int argument)
{
    // A copy, so that a handler may replace itself while it runs.
    const Handler handler = handlers().value(command.toString());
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
