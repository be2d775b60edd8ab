/*
 * Builds browser bookmark stores on disk for import tests. These are a places SQLite database in
 * one of three schemas, a profile folder with its profiles.ini, a JSON Bookmarks file and an HTML
 * bookmark page in UTF-8 or GBK. firefoxStatements produces the SQL for a schema, and run executes
 * it on an open connection, stopping at the first failure. RunOnPlaces and MakeFirefoxPlaces open,
 * fill and close a file in one go. For the current schema, MakeFirefoxProfile instead leaves the
 * database open in WAL mode under FirefoxConnection, so the newest rows stay only in the log until
 * ReleaseFirefox closes it.
 */
#include "BrowserFixtures.h"

#include "platform/GbkText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace BrowserFixtures {

namespace {

// The connection that MakeFirefoxProfile leaves open for the current schema. ReleaseFirefox closes
// and removes it, and MakeFirefoxProfile calls ReleaseFirefox before reusing the name.
const QString FirefoxConnection = QStringLiteral("FirefoxFixture");

// Creates any missing parent folders, then replaces the file. It returns true only if the file
// opened and every byte was written. A failed mkpath shows up as a failed open.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Runs each statement on its own query, in order, and stops at the first error, logging the
// statement with the driver's message. Statements after a failure are not run, and an empty list
// succeeds.
bool run(QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

} // namespace

// This is the folder profiles.ini points at: both the install section's Default and Profile0's
// Path name k3x9a2.default-esr.
QString FirefoxProfileFolder(const QString &home)
{
    return QDir(home).filePath(QStringLiteral(".mozilla/firefox/k3x9a2.default-esr"));
}

namespace {

// Firefox's tables (the columns the import reads and their neighbours) as the
// schema stood at each version, and the same favourites in each: menu, toolbar
// with a sub-folder, a tag folder holding an entry, unfiled.
QStringList firefoxStatements(FirefoxSchema schema)
{
    // Only FirefoxSchema::Firefox35 lacks guid columns. Every other schema adds one to both tables
    // and a guid to every row inserted below.
    const bool guids = schema != FirefoxSchema::Firefox35;
    QStringList statements;
    // The current layout has sync columns and no roots table, so its roots are ordinary folder
    // rows with fixed guids.
    if (schema == FirefoxSchema::Current) {
        statements << QStringLiteral(
                          "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, "
                          "title LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, "
                          "hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, "
                          "frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid "
                          "TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER "
                          "DEFAULT 0 NOT NULL, description TEXT, preview_image_url TEXT, "
                          "origin_id INTEGER)")
                   << QStringLiteral(
                          "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk "
                          "INTEGER DEFAULT NULL, parent INTEGER, position INTEGER, title "
                          "LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER, "
                          "lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, "
                          "syncChangeCounter INTEGER NOT NULL DEFAULT 1)");
    } else {
        // Firefox 3.5 and 3.6; Firefox 4 added the guids, random ones for the roots too.
        statements << QStringLiteral("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url "
                                     "LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, "
                                     "visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT "
                                     "NULL, typed INTEGER DEFAULT 0 NOT NULL, favicon_id INTEGER, "
                                     "frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date "
                                     "INTEGER%1)")
                          .arg(guids ? QStringLiteral(", guid TEXT") : QString())
                   << QStringLiteral("CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type "
                                     "INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER, position "
                                     "INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type "
                                     "TEXT, dateAdded INTEGER, lastModified INTEGER%1)")
                          .arg(guids ? QStringLiteral(", guid TEXT") : QString())
                   << QStringLiteral("CREATE TABLE moz_bookmarks_roots (root_name VARCHAR(16) "
                                     "UNIQUE, folder_id INTEGER)")
                   // The roots' ids differ from the current layout's on purpose.
                   << QStringLiteral("INSERT INTO moz_bookmarks_roots VALUES ('places', 1), "
                                     "('menu', 2), ('tags', 3), ('unfiled', 4), ('toolbar', 5)");
    }
    const QString guid = guids ? QStringLiteral(", guid") : QString();
    // Values and the guid that follows them when the schema has one.
    const auto row = [guids](const QString &values, const QString &guid) {
        return QLatin1Char('(') + values +
               (guids ? QStringLiteral(", '") + guid + QStringLiteral("')") : QStringLiteral(")"));
    };
    // Inserts places 1 to 7. Several use non-http schemes or a NULL title, and one has '&' in its
    // query string. Bookmarks refer to these places through fk.
    statements << QStringLiteral("INSERT INTO moz_places (id, url, title%1) VALUES ").arg(guid) +
                      QStringList{
                          row(QStringLiteral("1, 'https://www.sina.com.cn/', '新浪首页'"), "p1"),
                          row(QStringLiteral("2, 'https://www.baidu.com/', '百度一下'"), "p2"),
                          row(QStringLiteral("3, 'javascript:void(window.open(location))', NULL"),
                              "p3"),
                          row(QStringLiteral("4, 'https://example.org/', 'Example Domain'"), "p4"),
                          row(QStringLiteral("5, 'http://intranet.example/oa?a=1&b=2', '内网'"),
                              "p5"),
                          row(QStringLiteral("6, 'place:sort=8&maxResults=10', NULL"), "p6"),
                          row(QStringLiteral("7, 'mailto:sales@example.com', NULL"), "p7"),
                      }
                          .join(QStringLiteral(", "));
    // Roots, then the entries; positions deliberately not in id order.
    QStringList roots;
    // Folder IDs in the current layout: menu 2, toolbar 3, tags 4, unfiled 5. The entries below
    // take their parents from these variables.
    QString menu = QStringLiteral("2");
    QString toolbar = QStringLiteral("3");
    QString tags = QStringLiteral("4");
    QString unfiled = QStringLiteral("5");
    if (schema == FirefoxSchema::Current) {
        roots = {row(QStringLiteral("1, 2, NULL, 0, 0, ''"), "root________"),
                 row(QStringLiteral("2, 2, NULL, 1, 0, 'menu'"), "menu________"),
                 row(QStringLiteral("3, 2, NULL, 1, 1, 'toolbar'"), "toolbar_____"),
                 row(QStringLiteral("4, 2, NULL, 1, 2, 'tags'"), "tags________"),
                 row(QStringLiteral("5, 2, NULL, 1, 3, 'unfiled'"), "unfiled_____"),
                 row(QStringLiteral("6, 2, NULL, 1, 4, 'mobile'"), "mobile______")};
    } else {
        // The older roots table maps toolbar to 5, tags to 3 and unfiled to 4, so the same entries
        // land under the right roots in either layout.
        toolbar = QStringLiteral("5");
        tags = QStringLiteral("3");
        unfiled = QStringLiteral("4");
        // Root titles here are localized names, unlike the current layout's 'menu' or 'toolbar'.
        roots = {row(QStringLiteral("1, 2, NULL, 0, 0, ''"), "Xq3UTn7Pl1aB"),
                 row(QStringLiteral("2, 2, NULL, 1, 0, '书签菜单'"), "c9Hk2Lm0Qw4E"),
                 row(QStringLiteral("3, 2, NULL, 1, 1, '标签'"), "r5Tz8Yv1Ns6D"),
                 row(QStringLiteral("4, 2, NULL, 1, 2, '未分类书签'"), "a2Gf7Jp3Ke9W"),
                 row(QStringLiteral("5, 2, NULL, 1, 3, '书签工具栏'"), "m1Bx4Cu8Rd0S")};
    }
    // Columns are id, type, fk, parent, position, title. Folder 14 under the toolbar holds 15 and
    // 16. Folder 18 under tags holds 19, which points at place 1 like entry 13. Entry 10 has a
    // NULL title.
    const QStringList entries = {
        row(QStringLiteral("10, 1, 4, %1, 2, NULL").arg(menu), "b10"),
        row(QStringLiteral("11, 1, 2, %1, 0, '百度'").arg(menu), "b11"),
        row(QStringLiteral("12, 1, 3, %1, 1, '翻译'").arg(menu), "b12"),
        row(QStringLiteral("13, 1, 1, %1, 0, '新浪'").arg(toolbar), "b13"),
        row(QStringLiteral("14, 2, NULL, %1, 1, '工作'").arg(toolbar), "b14"),
        row(QStringLiteral("15, 1, 5, 14, 0, '公司内网'"), "b15"),
        row(QStringLiteral("16, 3, NULL, 14, 1, NULL"), "b16"),
        row(QStringLiteral("17, 1, 6, %1, 2, '最近访问'").arg(toolbar), "b17"),
        row(QStringLiteral("18, 2, NULL, %1, 0, '新闻'").arg(tags), "b18"),
        row(QStringLiteral("19, 1, 1, 18, 0, NULL"), "b19"),
    };
    const QString insert =
        QStringLiteral("INSERT INTO moz_bookmarks (id, type, fk, parent, position, title%1) "
                       "VALUES ")
            .arg(guid);
    // Roots and entries go in as one multi-row INSERT. SQLite applies a single statement entirely
    // or not at all, so one bad row leaves none of them.
    statements << insert + (roots + entries).join(QStringLiteral(", "));
    // The newest bookmark comes last: in the current layout a running browser
    // keeps it only in the write-ahead log.
    if (schema == FirefoxSchema::Current)
        statements << QStringLiteral("PRAGMA locking_mode = EXCLUSIVE");
    // Bookmark 20, the only entry in unfiled, is written by itself after everything else.
    statements << insert + row(QStringLiteral("20, 1, 7, %1, 0, '销售邮箱'").arg(unfiled), "b20");
    return statements;
}

} // namespace

// Fills placesFile under its own connection name, so it works while FirefoxConnection holds a
// profile database open. Returns false if the file can't be opened or any statement fails. A later
// statement failure still leaves the earlier ones applied.
bool RunOnPlaces(const QString &placesFile, const QStringList &statements)
{
    const QString connection = QStringLiteral("FirefoxPlacesFixture");
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(placesFile);
        made = db.open() && run(db, statements);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return made;
}

// Creates the schema's tables and favourites and closes the file. A second call on the same file
// fails at the first CREATE TABLE.
bool MakeFirefoxPlaces(const QString &placesFile, FirefoxSchema schema)
{
    return RunOnPlaces(placesFile, firefoxStatements(schema));
}

bool MakeFirefoxProfile(const QString &home, FirefoxSchema schema)
{
    // Lists two profiles. The install section and Profile0 both name the folder that
    // FirefoxProfileFolder returns. Profile1 is marked Default=1 but points at a folder that is
    // never created.
    const QByteArray profiles = "[Install3B6073811A6ABF12]\r\n"
                                "Default=k3x9a2.default-esr\r\n"
                                "Locked=1\r\n"
                                "\r\n"
                                "[Profile1]\r\n"
                                "Name=default\r\n"
                                "IsRelative=1\r\n"
                                "Path=q1w2e3.default\r\n"
                                "Default=1\r\n"
                                "\r\n"
                                "[Profile0]\r\n"
                                "Name=default-esr\r\n"
                                "IsRelative=1\r\n"
                                "Path=k3x9a2.default-esr\r\n"
                                "\r\n"
                                "[General]\r\n"
                                "StartWithLastProfile=1\r\n"
                                "Version=2\r\n";
    const QString folder = FirefoxProfileFolder(home);
    // Returns false if profiles.ini or the profile folder can't be made.
    if (!writeFile(QDir(home).filePath(QStringLiteral(".mozilla/firefox/profiles.ini")),
                   profiles) ||
        !QDir().mkpath(folder))
        return false;
    const QString places = QDir(folder).filePath(QStringLiteral("places.sqlite"));
    // Older schemas get a closed database file through MakeFirefoxPlaces.
    if (schema != FirefoxSchema::Current)
        return MakeFirefoxPlaces(places, schema);

    ReleaseFirefox();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FirefoxConnection);
    db.setDatabaseName(places);
    // If open fails, the name stays registered. ReleaseFirefox still removes it.
    if (!db.open())
        return false;
    // WAL with automatic checkpoints off keeps every write in the -wal file. Because this
    // connection stays open, nothing is copied into places.sqlite until ReleaseFirefox closes it.
    return run(db, QStringList{QStringLiteral("PRAGMA journal_mode = WAL"),
                               QStringLiteral("PRAGMA wal_autocheckpoint = 0")} +
                       firefoxStatements(schema));
}

// Does nothing when no connection is registered under FirefoxConnection. Otherwise it fetches the
// connection without opening it, closes it and removes the name. The fetched handle is a
// temporary, gone before removeDatabase runs.
void ReleaseFirefox()
{
    if (!QSqlDatabase::contains(FirefoxConnection))
        return;
    QSqlDatabase::database(FirefoxConnection, false).close();
    QSqlDatabase::removeDatabase(FirefoxConnection);
}

// Writes a JSON Bookmarks file at home/.config/<browserFolder>/Default/Bookmarks; for example,
// browserFolder "b" gives home/.config/b/Default/Bookmarks. It has three roots: the bar, with a
// URL and a nested folder holding a javascript: entry; other, with an unnamed entry; and synced.
// Returns false if the write fails.
bool MakeChromiumBookmarks(const QString &home, const QString &browserFolder)
{
    const QByteArray json = R"json({
   "checksum": "0f5a3d7e1c2b4a6d8e9f0a1b2c3d4e5f",
   "roots": {
      "bookmark_bar": {
         "children": [ {
            "date_added": "13345678901234567", "guid": "a1", "id": "5", "name": "知乎",
            "type": "url", "url": "https://www.zhihu.com/"
         }, {
            "children": [ {
               "date_added": "13345678901234568", "guid": "a2", "id": "7", "name": "GitHub",
               "type": "url", "url": "https://github.com/"
            }, {
               "date_added": "13345678901234569", "guid": "a3", "id": "8", "name": "书签工具",
               "type": "url", "url": "javascript:(function(){})()"
            } ],
            "date_added": "13345678901234570", "guid": "a4", "id": "6", "name": "开发",
            "type": "folder"
         } ],
         "date_added": "13345678901234571", "guid": "0bc5d13f", "id": "1",
         "name": "书签栏", "type": "folder"
      },
      "other": {
         "children": [ {
            "date_added": "13345678901234572", "guid": "a5", "id": "9", "name": "",
            "type": "url", "url": "https://www.gov.cn/"
         } ],
         "date_added": "13345678901234573", "guid": "82b081ec", "id": "2",
         "name": "其他书签", "type": "folder"
      },
      "synced": {
         "children": [ {
            "date_added": "13345678901234574", "guid": "a6", "id": "10", "name": "手机书签",
            "type": "url", "url": "https://m.example.cn/"
         } ],
         "date_added": "13345678901234575", "guid": "4cf2e351", "id": "3",
         "name": "移动设备书签", "type": "folder"
      }
   },
   "version": 1
})json";
    return writeFile(QDir(home).filePath(QStringLiteral(".config/") + browserFolder +
                                         QStringLiteral("/Default/Bookmarks")),
                     json);
}

// Writes a page with the NETSCAPE-Bookmark-file-1 doctype whose META charset names the encoding
// actually used. The content mixes named, decimal and hex entities, an unknown entity and &nbsp;.
// It also has lowercase tags, single-quoted and unquoted HREFs, ADD_DATE before or after HREF, and
// a nested folder.
bool MakeBookmarksHtml(const QString &path, bool gbk)
{
    const QString html =
        QStringLiteral(
            "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
            "<!-- This is an automatically generated file. -->\n"
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=%1\">\n"
            "<TITLE>Bookmarks</TITLE>\n"
            "<H1>Bookmarks</H1>\n"
            "<DL><p>\n"
            "    <DT><H3 ADD_DATE=\"1700000000\">工具 &amp; 资料</H3>\n"
            "    <DL><p>\n"
            "        <DT><A HREF=\"https://example.com/search?q=a&amp;lang=zh\" "
            "ADD_DATE=\"1700000000\">搜索 &lt;A&amp;B&gt; &quot;引号&quot; &#39;单&#39; "
            "&#x4E2D;&#25991;</A>\n"
            "        <DT><A HREF=\"place:sort=8\">最近</A>\n"
            "    </DL><p>\n"
            "    <DT><a href='http://www.163.com/'>网易&nbsp;首页</a>\n"
            "    <DT><A HREF=\"javascript:alert(1)\">脚本</A>\n"
            "    <DT><A ADD_DATE=\"1\" HREF=ftp://files.example.org/pub/>文件 &unknown; 站</A>\n"
            "</DL><p>\n")
            .arg(gbk ? QStringLiteral("GBK") : QStringLiteral("UTF-8"));
    // GBK output goes through GbkText::encode; otherwise the text is written as UTF-8, matching
    // the charset set above.
    return writeFile(path, gbk ? GbkText::encode(html) : html.toUtf8());
}

} // namespace BrowserFixtures
