#pragma once

#include <QHash>

#include <functional>
#include <utility>

// Every holder of handlers that an area above registers at start-up for the
// areas below (the main commands, the pickers, the openers). Each holder enrols
// itself, so that one call empties them all: the run's tear-down, and tests
// between their cases.
class HandlerHolder
{
public:
    HandlerHolder();
    virtual ~HandlerHolder();
    HandlerHolder(const HandlerHolder &) = delete;
    HandlerHolder &operator=(const HandlerHolder &) = delete;

    virtual void clear() = 0;
};

namespace RegisteredHandlers {
// Removes every registered handler of every holder.
void clearAll();
} // namespace RegisteredHandlers

// A handler that an area above registers at start-up for the areas below, which
// cannot know its windows (the communication centre, the envelope list, the
// activity editor). Without one registered, nothing runs.
template <class... Args> class RegisteredHandler : public HandlerHolder
{
public:
    using Handler = std::function<void(Args...)>;

    void set(Handler handler) { m_handler = std::move(handler); }
    bool isSet() const { return bool(m_handler); }
    void clear() override { m_handler = {}; }

    // Runs the handler; false when none is registered. It runs as a copy, so that
    // it may be replaced while its window runs.
    bool run(Args... args) const
    {
        const Handler handler = m_handler;
        if (!handler)
            return false;
        handler(std::forward<Args>(args)...);
        return true;
    }

private:
    Handler m_handler;
};

// Handlers by a key (a command, a record kind); an empty handler removes its key.
template <class Key, class Handler> class RegisteredHandlerTable : public HandlerHolder
{
public:
    void set(const Key &key, Handler handler)
    {
        if (handler)
            m_handlers.insert(key, std::move(handler));
        else
            m_handlers.remove(key);
    }
    bool contains(const Key &key) const { return m_handlers.contains(key); }
    // A copy, so that a handler may replace itself while it runs; empty when none.
    Handler value(const Key &key) const { return m_handlers.value(key); }
    void clear() override { m_handlers.clear(); }

private:
    QHash<Key, Handler> m_handlers;
};
