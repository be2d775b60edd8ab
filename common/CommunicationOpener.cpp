#include "common/CommunicationOpener.h"

namespace CommunicationOpener {

namespace {
Opener &registeredOpener()
{
    static Opener opener;
    return opener;
}
} // namespace

void setOpener(Opener opener)
{
    registeredOpener() = std::move(opener);
}

bool open(const QStringList &customerIDs, const QStringList &corrManIDs, int channel,
          QWidget *parent)
{
    // A copy, so that the opener may be replaced while the window runs.
    const Opener opener = registeredOpener();
    if (!opener)
        return false;
    opener(customerIDs, corrManIDs, channel, parent);
    return true;
}

} // namespace CommunicationOpener
