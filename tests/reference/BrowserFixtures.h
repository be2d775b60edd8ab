#pragma once

#include <QString>
#include <QStringList>

// Browser profiles as the browsers leave them, made under a home folder for the
// favourites import.
namespace BrowserFixtures {

// Firefox's places database as each schema has it: Current names its roots by
// fixed guids; Firefox4 has random guids and the table moz_bookmarks_roots;
// Firefox35 has no guid column, only that table. The same favourites in each:
// menu, toolbar (with a sub-folder), tags, unfiled; place: and javascript:
// entries among them.
enum class FirefoxSchema { Current, Firefox4, Firefox35 };
bool MakeFirefoxPlaces(const QString &placesFile, FirefoxSchema schema);
// A damaged file: a folder with ID 0 at the top, its own parent.
inline const QString FolderCycleStatement =
    QStringLiteral("INSERT INTO moz_bookmarks (id, type, parent, position, title) "
                   "VALUES (0, 2, 0, 9, '循环')");
// Runs the statements on the file (for damaging it).
bool RunOnPlaces(const QString &placesFile, const QStringList &statements);

// ~/.mozilla/firefox with profiles.ini naming the default profile and its
// places.sqlite. In the current schema Firefox holds the file open with an
// exclusive lock and its last bookmark only in the write-ahead log, as a
// running browser does, until ReleaseFirefox().
bool MakeFirefoxProfile(const QString &home, FirefoxSchema schema = FirefoxSchema::Current);
void ReleaseFirefox();
QString FirefoxProfileFolder(const QString &home);

// ~/.config/chromium/Default/Bookmarks (or google-chrome).
bool MakeChromiumBookmarks(const QString &home,
                           const QString &browserFolder = QStringLiteral("chromium"));

// A bookmarks HTML export with entities, in UTF-8 or GBK.
bool MakeBookmarksHtml(const QString &path, bool gbk = false);

} // namespace BrowserFixtures
