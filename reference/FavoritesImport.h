#pragma once

#include "platform/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The browsers' favourites, read for the import into the web favourites. Folders
// are followed and their names dropped; addresses that only mean something inside
// a browser (place: queries, javascript: bookmarklets) are left out.
namespace FavoritesImport {

struct Favorite
{
    QString name;
    QString address;
};

enum class Source { Firefox, Chromium, Chrome, Html };

struct SourceFile
{
    Source source;
    QString path;
};

// False for an empty address and for place: and javascript: addresses.
bool IsImportableAddress(const QString &address);

// The favourites files of the browsers' default profiles under the home folder,
// in the order Firefox (places.sqlite), Chromium, Chrome (Bookmarks); only those
// that exist.
QList<SourceFile> FindBrowserFavorites(const QString &homeFolder);
// The default profile's folder named by Firefox's profiles.ini; empty when none.
QString FirefoxDefaultProfile(const QString &homeFolder);

// Firefox's places database, read from a copy (with its write-ahead log), since
// the running browser keeps the file locked.
Result ReadFirefoxPlaces(const QString &placesFile, QList<Favorite> *favorites);
// The Bookmarks file (JSON) of Chromium and Chrome.
Result ReadChromiumBookmarks(const QString &bookmarksFile, QList<Favorite> *favorites);
// A bookmarks HTML file as every browser exports it (UTF-8, or GBK when not UTF-8).
Result ReadBookmarksHtml(const QString &htmlFile, QList<Favorite> *favorites);
Result ReadFavorites(const SourceFile &file, QList<Favorite> *favorites);

// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; others stay as written.
QString DecodeHtmlEntities(const QString &text);

// Appends the favourites to WebURL in the category, all or none, with consecutive
// keys from firstID on.
Result StoreFavorites(const QSqlDatabase &db, const QList<Favorite> &favorites, int webURLType,
                      int *firstID = nullptr);

} // namespace FavoritesImport
