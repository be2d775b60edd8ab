/*
 * Keeps the one registered envelope-list opener; open runs it with the given contacts and returns
 * false when none is set.
 */
#include "common/PrintLetterOpener.h"

#include "common/RegisteredHandler.h"

namespace PrintLetterOpener {

namespace {
RegisteredHandler<const QStringList &, QWidget *> registered;
} // namespace

void setOpener(Opener opener)
{
    registered.set(std::move(opener));
}

bool open(const QStringList &corrManIDs, QWidget *parent)
{
    return registered.run(corrManIDs, parent);
}

} // namespace PrintLetterOpener
