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

const QString FirefoxConnection = QStringLiteral("FirefoxFixture");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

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

QString FirefoxProfileFolder(const QString &home)
{
    return QDir(home).filePath(QStringLiteral(".mozilla/firefox/k3x9a2.default-esr"));
}

bool MakeFirefoxProfile(const QString &home)
{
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
    if (!writeFile(QDir(home).filePath(QStringLiteral(".mozilla/firefox/profiles.ini")),
                   profiles) ||
        !QDir().mkpath(folder))
        return false;

    ReleaseFirefox();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FirefoxConnection);
    db.setDatabaseName(QDir(folder).filePath(QStringLiteral("places.sqlite")));
    if (!db.open())
        return false;
    // Firefox's tables (the columns the import reads and their neighbours).
    const bool made = run(
        db,
        {
            QStringLiteral("PRAGMA journal_mode = WAL"),
            QStringLiteral("PRAGMA wal_autocheckpoint = 0"),
            QStringLiteral(
                "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title "
                "LONGVARCHAR, "
                "rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT "
                "NULL, typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, "
                "last_visit_date INTEGER, guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, "
                "url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT, preview_image_url TEXT, "
                "origin_id INTEGER)"),
            QStringLiteral(
                "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER "
                "DEFAULT NULL, parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id "
                "INTEGER, folder_type TEXT, dateAdded INTEGER, lastModified INTEGER, guid TEXT, "
                "syncStatus INTEGER NOT NULL DEFAULT 0, syncChangeCounter INTEGER NOT NULL DEFAULT "
                "1)"),
            QStringLiteral("INSERT INTO moz_places (id, url, title, guid) VALUES "
                           "(1, 'https://www.sina.com.cn/', '新浪首页', 'p1'), "
                           "(2, 'https://www.baidu.com/', '百度一下', 'p2'), "
                           "(3, 'javascript:void(window.open(location))', NULL, 'p3'), "
                           "(4, 'https://example.org/', 'Example Domain', 'p4'), "
                           "(5, 'http://intranet.example/oa?a=1&b=2', '内网', 'p5'), "
                           "(6, 'place:sort=8&maxResults=10', NULL, 'p6'), "
                           "(7, 'mailto:sales@example.com', NULL, 'p7')"),
            // Roots, then the entries; positions deliberately not in id order.
            QStringLiteral(
                "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) "
                "VALUES "
                "(1, 2, NULL, 0, 0, '', 'root________'), "
                "(2, 2, NULL, 1, 0, 'menu', 'menu________'), "
                "(3, 2, NULL, 1, 1, 'toolbar', 'toolbar_____'), "
                "(4, 2, NULL, 1, 2, 'tags', 'tags________'), "
                "(5, 2, NULL, 1, 3, 'unfiled', 'unfiled_____'), "
                "(6, 2, NULL, 1, 4, 'mobile', 'mobile______'), "
                "(10, 1, 4, 2, 2, NULL, 'b10'), "
                "(11, 1, 2, 2, 0, '百度', 'b11'), "
                "(12, 1, 3, 2, 1, '翻译', 'b12'), "
                "(13, 1, 1, 3, 0, '新浪', 'b13'), "
                "(14, 2, NULL, 3, 1, '工作', 'b14'), "
                "(15, 1, 5, 14, 0, '公司内网', 'b15'), "
                "(16, 3, NULL, 14, 1, NULL, 'b16'), "
                "(17, 1, 6, 3, 2, '最近访问', 'b17'), "
                "(18, 2, NULL, 4, 0, '新闻', 'b18'), "
                "(19, 1, 1, 18, 0, NULL, 'b19')"),
            // A running browser keeps the file locked and its newest writes in the log.
            QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"),
            QStringLiteral(
                "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) "
                "VALUES (20, 1, 7, 5, 0, '销售邮箱', 'b20')"),
        });
    return made;
}

void ReleaseFirefox()
{
    if (!QSqlDatabase::contains(FirefoxConnection))
        return;
    QSqlDatabase::database(FirefoxConnection, false).close();
    QSqlDatabase::removeDatabase(FirefoxConnection);
}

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
    return writeFile(path, gbk ? GbkText::encode(html) : html.toUtf8());
}

} // namespace BrowserFixtures
