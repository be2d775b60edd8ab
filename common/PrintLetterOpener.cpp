#include "common/PrintLetterOpener.h"

namespace PrintLetterOpener {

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

bool open(const QStringList &corrManIDs, QWidget *parent)
{
    // A copy, so that the opener may be replaced while the window runs.
    const Opener opener = registeredOpener();
    if (!opener)
        return false;
    opener(corrManIDs, parent);
    return true;
}

} // namespace PrintLetterOpener
