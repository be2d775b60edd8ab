#pragma once

#include <QString>

// Browser profiles as the browsers leave them, made under a home folder for the
// favourites import.
namespace BrowserFixtures {

// ~/.mozilla/firefox with profiles.ini naming the default profile and its
// places.sqlite in Firefox's layout: menu, toolbar (with a sub-folder), tags,
// unfiled; place: and javascript: entries among them. Firefox holds the file
// open with an exclusive lock and its last bookmark only in the write-ahead
// log, as a running browser does, until ReleaseFirefox().
bool MakeFirefoxProfile(const QString &home);
void ReleaseFirefox();
QString FirefoxProfileFolder(const QString &home);

// ~/.config/chromium/Default/Bookmarks (or google-chrome).
bool MakeChromiumBookmarks(const QString &home,
                           const QString &browserFolder = QStringLiteral("chromium"));

// A bookmarks HTML export with entities, in UTF-8 or GBK.
bool MakeBookmarksHtml(const QString &path, bool gbk = false);

} // namespace BrowserFixtures
