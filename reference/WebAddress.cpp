/*
 * Turns a typed address into a URL and opens it through a replaceable opener, falling back to the
 * desktop shell when none is set.
 */
#include "reference/WebAddress.h"

#include "common/Shell.h"

namespace {
std::function<bool(const QUrl &)> &opener()
{
    // This function-local static stays empty until SetWebAddressOpener assigns one.
    static std::function<bool(const QUrl &)> instance;
    return instance;
}
} // namespace

QUrl WebAddressUrl(const QString &address)
{
    // Surrounding spaces are trimmed first; "example.com" then becomes an http URL.
    return QUrl::fromUserInput(address.trimmed());
}

bool OpenWebAddress(const QString &address)
{
    const QUrl url = WebAddressUrl(address);
    // An empty or unparsable address opens nothing and returns false.
    if (!url.isValid() || url.isEmpty())
        return false;
    return opener() ? opener()(url) : Shell::openUrl(url);
}

void SetWebAddressOpener(std::function<bool(const QUrl &)> replacement)
{
    opener() = std::move(replacement);
}
