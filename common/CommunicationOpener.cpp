/*
 * Stores the single communication-centre opener in a file-local registered handler. open forwards
 * the recipient ID lists, the channel and the parent to it, and returns what run reports.
 */
#include "common/CommunicationOpener.h"

#include "common/RegisteredHandler.h"

namespace CommunicationOpener {

namespace {
RegisteredHandler<const QStringList &, const QStringList &, int, QWidget *> registered;
} // namespace

void setOpener(Opener opener)
{
    registered.set(std::move(opener));
}

bool open(const QStringList &customerIDs, const QStringList &corrManIDs, int channel,
          QWidget *parent)
{
    return registered.run(customerIDs, corrManIDs, channel, parent);
}

} // namespace CommunicationOpener
