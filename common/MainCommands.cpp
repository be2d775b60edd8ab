#include "common/MainCommands.h"

#include "common/RegisteredHandler.h"

namespace MainCommands {

namespace {
RegisteredHandlerTable<QByteArray, ErasedHandler> handlers;
} // namespace

void setErased(const char *name, ErasedHandler handler)
{
    handlers.set(QByteArray(name), std::move(handler));
}

ErasedHandler erased(const char *name)
{
    return handlers.value(QByteArray(name));
}

bool hasHandlerNamed(const QByteArray &name)
{
    return handlers.contains(name);
}

} // namespace MainCommands
