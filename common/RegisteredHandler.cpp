#include "common/RegisteredHandler.h"

#include <QList>

namespace {

// Made on first use, so that it outlives every holder made after it.
QList<HandlerHolder *> &holders()
{
    static QList<HandlerHolder *> enrolled;
    return enrolled;
}

} // namespace

HandlerHolder::HandlerHolder()
{
    holders().append(this);
}

HandlerHolder::~HandlerHolder()
{
    holders().removeOne(this);
}

void RegisteredHandlers::clearAll()
{
    for (HandlerHolder *holder : holders())
        holder->clear();
}
