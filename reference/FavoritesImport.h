#pragma once

#include "platform/Result.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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

// Reads the files on a worker thread of its own, one after the other: progress()
// after each, then finished() with the favourites in the files' order and the
// reasons of those that could not be read, both on this object's thread.
// Destroying the object leaves a read under way to end unreported.
class FavoritesRead : public QObject
{
    Q_OBJECT
public:
    explicit FavoritesRead(QObject *parent = nullptr);

    void start(const QList<FavoritesImport::SourceFile> &files);
    bool isRunning() const { return m_running; }

signals:
    void progress(int read, int total);
    void finished(const QList<FavoritesImport::Favorite> &favorites, const QStringList &errors);

private:
    bool m_running = false;
};

// &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; others stay as written.
QString DecodeHtmlEntities(const QString &text);

// Appends the favourites to WebURL in the category, all or none, with consecutive
// keys from firstID on.
Result StoreFavorites(const QSqlDatabase &db, const QList<Favorite> &favorites, int webURLType,
                      int *firstID = nullptr);

} // namespace FavoritesImport
