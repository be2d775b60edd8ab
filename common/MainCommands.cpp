/*
 * Keeps one process-wide table from command name to a type-erased handler tagged with its argument
 * type. A name registered for one argument type can then be neither set nor fetched through a key
 * of another type.
 */
#include "common/MainCommands.h"

#include "common/RegisteredHandler.h"

#include <QtGlobal>

#include <typeindex>

namespace {
struct TypedHandler
{
    std::type_index argument = typeid(void);
    MainCommands::ErasedHandler run;

    explicit operator bool() const { return bool(run); }
};

RegisteredHandlerTable<QByteArray, TypedHandler> handlers;
} // namespace

bool MainCommandStore::setErased(const char *name, const std::type_info &argument,
                                 MainCommands::ErasedHandler handler)
{
    const QByteArray key(name);
    // An entry blocks the set only while its handler is non-empty, because a TypedHandler converts
    // to its handler's bool. An emptied entry of another type is simply replaced.
    if (const TypedHandler held = handlers.value(key); held && held.argument != argument) {
        qCritical("Main command %s is already registered with another argument type", name);
        return false;
    }
    handlers.set(key, TypedHandler{argument, std::move(handler)});
    return true;
}

MainCommands::ErasedHandler MainCommandStore::erased(const char *name,
                                                     const std::type_info &argument)
{
    const TypedHandler held = handlers.value(QByteArray(name));
    // A type mismatch gives an empty handler, which run() treats as no handler.
    return held.argument == argument ? held.run : MainCommands::ErasedHandler();
}

bool MainCommands::hasHandlerNamed(const QByteArray &name)
{
    return handlers.contains(name);
}
