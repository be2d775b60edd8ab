#pragma once

#include <functional>
#include <utility>

// A handler that an area above registers at start-up for the areas below, which
// cannot know its windows (the communication centre, the envelope list, the
// activity editor). Without one registered, nothing runs.
template <class... Args> class RegisteredHandler
{
public:
    using Handler = std::function<void(Args...)>;

    void set(Handler handler) { m_handler = std::move(handler); }
    bool isSet() const { return bool(m_handler); }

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
