/*
 * Exercises the favourites importer from end to end. It covers the address filter, finding the
 * default Firefox profile from profiles.ini, and reading Firefox places databases that are live,
 * of older schemas, or damaged. It also covers Chromium JSON bookmarks, exported bookmark HTML in
 * two encodings, entity decoding, finding browser files under a home folder, and storing
 * favourites in the WebURL table. Each case builds its own files inside a QTemporaryDir through
 * BrowserFixtures, so the machine's real home is never read. Reader output is compared only as
 * ordered (name, address) pairs through pairsOf.
 */
#include "reference/FavoritesImport.h"

#include "BrowserFixtures.h"

#include "data/DataModule.h"
#include "platform/SqlConnection.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace FavoritesImport;

using Pairs = QList<QPair<QString, QString>>;
// Registering these types lets QTest use them as data columns in the _data slots; without it
// addColumn and QFETCH would not compile for them.
Q_DECLARE_METATYPE(Pairs)
Q_DECLARE_METATYPE(BrowserFixtures::FirefoxSchema)

namespace {

// The favourites of every Firefox fixture, in the browser's order: no tag
// entries, no place: or javascript: addresses.
const Pairs FirefoxFavorites = {
    {QStringLiteral("百度"), QStringLiteral("https://www.baidu.com/")},
    {QStringLiteral("Example Domain"), QStringLiteral("https://example.org/")},
    {QStringLiteral("新浪"), QStringLiteral("https://www.sina.com.cn/")},
    {QStringLiteral("公司内网"), QStringLiteral("http://intranet.example/oa?a=1&b=2")},
    {QStringLiteral("销售邮箱"), QStringLiteral("mailto:sales@example.com")},
};

// Keeps only name and address, in the reader's order, so the comparisons ignore everything else a
// Favorite holds and QCOMPARE can print both lists on a mismatch.
Pairs pairsOf(const QList<Favorite> &favorites)
{
    Pairs pairs;
    for (const Favorite &favorite : favorites)
        pairs.append({favorite.name, favorite.address});
    return pairs;
}

} // namespace

class TestFavoritesImport : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs each private slot as one test; a slot ending in _data fills rows for the slot of
    // the same name, which then runs once per row.
    void schemeFilter_data();
    void schemeFilter();
    void firefoxDefaultProfile_data();
    void firefoxDefaultProfile();
    void firefoxPlacesOfARunningBrowser();
    void firefoxSchemas_data();
    void firefoxSchemas();
    void damagedFirefoxPlaces_data();
    void damagedFirefoxPlaces();
    void chromiumBookmarks();
    void bookmarksHtml_data();
    void bookmarksHtml();
    void htmlEntities_data();
    void htmlEntities();
    void browsersFoundUnderHome();
    void storedAllOrNone();
};

// The filter refuses an address only when its scheme really is place: or javascript:. The match
// ignores case and leading blanks, and a host that merely starts with those letters passes. Empty
// and all-blank addresses are refused, while an address with no scheme at all is kept.
void TestFavoritesImport::schemeFilter_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("importable");
    QTest::newRow("web") << "https://www.sina.com.cn/" << true;
    QTest::newRow("without scheme") << "www.sina.com.cn" << true;
    QTest::newRow("mail") << "mailto:sales@example.com" << true;
    QTest::newRow("file") << "file:///home/user/a.html" << true;
    QTest::newRow("ftp") << "ftp://files.example.org/" << true;
    // "placement" begins with "place" but has no colon after it, so it must not be taken for the
    // place: scheme.
    QTest::newRow("host beginning like place") << "placement.example.com" << true;
    QTest::newRow("host beginning like javascript") << "javascripts.org/x" << true;
    QTest::newRow("firefox query") << "place:sort=8&maxResults=10" << false;
    QTest::newRow("query in capitals") << "PLACE:folder=TOOLBAR" << false;
    QTest::newRow("bookmarklet") << "javascript:void(0)" << false;
    // Both the mixed case and the leading blanks must be handled for this row to be refused.
    QTest::newRow("bookmarklet mixed case, blank before") << "  JavaScript:alert(1)" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
}

void TestFavoritesImport::schemeFilter()
{
    QFETCH(QString, address);
    QFETCH(bool, importable);
    QCOMPARE(IsImportableAddress(address), importable);
}

// Expected paths are relative to the fixture's firefox folder unless they begin with a slash; an
// empty expectation means no profile is found.
void TestFavoritesImport::firefoxDefaultProfile_data()
{
    QTest::addColumn<QByteArray>("profiles");
    QTest::addColumn<QString>("expected"); // relative to ~/.mozilla/firefox, or absolute
    // Profile0 is marked Default=1, yet the install section's Default names b, so b winning shows
    // the install section is consulted first.
    QTest::newRow("the installation's default before the marked one")
        << QByteArray("[Profile0]\nName=a\nIsRelative=1\nPath=a.default\nDefault=1\n\n"
                      "[Install4F96D1932A9F858E]\nDefault=b.default-esr\nLocked=1\n\n"
                      "[Profile1]\nName=b\nIsRelative=1\nPath=b.default-esr\n")
        << "b.default-esr";
    // With no install section, the profile carrying Default=1 is chosen even though it is listed
    // second.
    QTest::newRow("the profile marked default")
        << QByteArray("[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=a\nIsRelative=1\n"
                      "Path=a.default\n\n[Profile1]\nName=b\nIsRelative=1\nPath=b.default\n"
                      "Default=1\n")
        << "b.default";
    // CRLF line endings and no Default key anywhere: a sole profile is still found.
    QTest::newRow("the only profile")
        << QByteArray("[Profile0]\r\nName=a\r\nIsRelative=1\r\nPath=a.default\r\n") << "a.default";
    // IsRelative=0 means Path is used as given, not joined to the firefox folder.
    QTest::newRow("an absolute path")
        << QByteArray("[Profile0]\nName=a\nIsRelative=0\nPath=/srv/profiles/a\nDefault=1\n")
        << "/srv/profiles/a";
    QTest::newRow("no profile") << QByteArray("[General]\nVersion=2\n") << "";
}

// profiles.ini is written under a fresh temporary home, so FirefoxDefaultProfile sees only this
// row's text.
void TestFavoritesImport::firefoxDefaultProfile()
{
    QFETCH(QByteArray, profiles);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const QString firefox = home.filePath(QStringLiteral(".mozilla/firefox"));
    QVERIFY(QDir().mkpath(firefox));
    QFile file(firefox + QStringLiteral("/profiles.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(profiles);
    file.close();
    const QString found = FirefoxDefaultProfile(home.path());
    // A relative expectation is joined to the fixture folder, e.g. "b.default" must come back as
    // "<home>/.mozilla/firefox/b.default".
    if (expected.isEmpty() || expected.startsWith(QLatin1Char('/')))
        QCOMPARE(found, expected);
    else
        QCOMPARE(found, firefox + QLatin1Char('/') + expected);
}

// The profile fixture imitates a running browser: a -wal log sits beside places.sqlite and the
// last bookmark exists only in that log. The reader must still return all five favourites and
// leave the main file byte-for-byte unchanged.
void TestFavoritesImport::firefoxPlacesOfARunningBrowser()
{
    QTemporaryDir home;
    QVERIFY(BrowserFixtures::MakeFirefoxProfile(home.path()));
    const QString places =
        BrowserFixtures::FirefoxProfileFolder(home.path()) + QStringLiteral("/places.sqlite");
    // Checks the precondition that the log file really exists, so the test cannot pass on a file
    // that already holds every bookmark.
    QVERIFY(QFileInfo::exists(places + QStringLiteral("-wal")));
    // Snapshot taken before reading; any write to the main file, such as merging the log into it,
    // would make the later comparison fail.
    const QByteArray before = [&] {
        QFile file(places);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    // Read while the browser holds its lock: the last bookmark is only in its log.
    QList<Favorite> favorites;
    const Result read = ReadFirefoxPlaces(places, &favorites);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(pairsOf(favorites), FirefoxFavorites);
    // The browser's file was only read.
    QFile file(places);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    BrowserFixtures::ReleaseFirefox();

    // A path with no file must fail rather than return an empty list; Result converts to false on
    // failure.
    QVERIFY(!ReadFirefoxPlaces(home.filePath(QStringLiteral("nothing.sqlite")), &favorites));
}

// Every schema the fixture can build must yield the same five favourites, whether the root folders
// are found by guid or through a roots table.
void TestFavoritesImport::firefoxSchemas_data()
{
    QTest::addColumn<BrowserFixtures::FirefoxSchema>("schema");
    QTest::newRow("current: roots by guid") << BrowserFixtures::FirefoxSchema::Current;
    QTest::newRow("Firefox 4: random guids, roots table")
        << BrowserFixtures::FirefoxSchema::Firefox4;
    QTest::newRow("Firefox 3.5: no guid, roots table") << BrowserFixtures::FirefoxSchema::Firefox35;
}

// Only a bare places.sqlite is built here, with no profile around it, so the reader is tested
// apart from profile lookup.
void TestFavoritesImport::firefoxSchemas()
{
    QFETCH(BrowserFixtures::FirefoxSchema, schema);
    QTemporaryDir folder;
    const QString places = folder.filePath(QStringLiteral("places.sqlite"));
    QVERIFY(BrowserFixtures::MakeFirefoxPlaces(places, schema));
    QList<Favorite> favorites;
    const Result read = ReadFirefoxPlaces(places, &favorites);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    QCOMPARE(pairsOf(favorites), FirefoxFavorites);
}

// Files the reader refuses whole, with our message and the reason after it.
void TestFavoritesImport::damagedFirefoxPlaces_data()
{
    // damage holds SQL run on a good file, with several statements separated by "; "; reason is
    // text that must appear after the fixed message.
    QTest::addColumn<BrowserFixtures::FirefoxSchema>("schema");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QByteArray>("bytes"); // in place of the file when not empty
    QTest::addColumn<QString>("reason");
    // Expected for every folder-parent loop, since walking up such parents never reaches a root.
    const QString cycle = QStringLiteral("文件中书签文件夹的上下级关系已损坏。");
    using BrowserFixtures::FirefoxSchema;
    QTest::newRow("folder 0 at the top, its own parent")
        << FirefoxSchema::Current << BrowserFixtures::FolderCycleStatement << QByteArray() << cycle;
    QTest::newRow("folder 0 inside the menu")
        << FirefoxSchema::Current
        << QStringLiteral(
               "INSERT INTO moz_bookmarks (id, type, parent, position) VALUES (0, 2, 2, 5)")
        << QByteArray() << cycle;
    // Folder 2 and folder 14 become each other's parent, a two-step loop instead of a folder
    // pointing at itself.
    QTest::newRow("old file: the menu inside its own sub-folder")
        << FirefoxSchema::Firefox35
        << QStringLiteral("UPDATE moz_bookmarks SET parent = 14 WHERE id = 2; "
                          "UPDATE moz_bookmarks SET parent = 2 WHERE id = 14")
        << QByteArray() << cycle;
    // Here and in the next two rows the reason is the database's own error text, so the reader's
    // message has to carry the driver's error after its own line.
    QTest::newRow("old file without its roots table")
        << FirefoxSchema::Firefox35 << QStringLiteral("DROP TABLE moz_bookmarks_roots")
        << QByteArray() << QStringLiteral("no such column: guid");
    QTest::newRow("no bookmarks table")
        << FirefoxSchema::Current << QStringLiteral("DROP TABLE moz_bookmarks") << QByteArray()
        << QStringLiteral("no such table: moz_bookmarks");
    // No SQL is run; 4096 bytes of 'x' replace the whole file, so opening the database itself
    // fails.
    QTest::newRow("not a database") << FirefoxSchema::Current << QString() << QByteArray(4096, 'x')
                                    << QStringLiteral("file is not a database");
}

void TestFavoritesImport::damagedFirefoxPlaces()
{
    QFETCH(BrowserFixtures::FirefoxSchema, schema);
    QFETCH(QString, damage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString places = folder.filePath(QStringLiteral("places.sqlite"));
    QVERIFY(BrowserFixtures::MakeFirefoxPlaces(places, schema));
    // Splitting on "; " lets one row run several statements in order, as the two-update loop row
    // needs.
    if (!damage.isEmpty())
        QVERIFY(BrowserFixtures::RunOnPlaces(places, damage.split(QStringLiteral("; "))));
    // Truncate makes the bytes the entire file, not a prefix written over the old database.
    if (!bytes.isEmpty()) {
        QFile file(places);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // What came from other files before stays; nothing is added from this one.
    const Favorite earlier{QStringLiteral("知乎"), QStringLiteral("https://www.zhihu.com/")};
    // The list already holds one entry from an earlier read; the reader appends to what it is
    // given, so a failed read must leave that entry alone and add nothing.
    QList<Favorite> favorites = {earlier};
    const Result read = ReadFirefoxPlaces(places, &favorites);
    QVERIFY(!read);
    // The error starts with a fixed message naming the file and a newline; the reason follows
    // after it.
    const QString message = QStringLiteral("无法读取收藏夹文件“%1”。\n").arg(places);
    QVERIFY2(read.error().startsWith(message), qPrintable(read.error()));
    QVERIFY2(read.error().contains(reason), qPrintable(read.error()));
    QCOMPARE(pairsOf(favorites), pairsOf({earlier}));
}

// The Chromium fixture must give four favourites in file order, one of them named by its own
// address; a JSON file cut off after "roots" must then fail to read.
void TestFavoritesImport::chromiumBookmarks()
{
    QTemporaryDir home;
    QVERIFY(BrowserFixtures::MakeChromiumBookmarks(home.path()));
    QList<Favorite> favorites;
    const Result read = ReadChromiumBookmarks(
        home.filePath(QStringLiteral(".config/chromium/Default/Bookmarks")), &favorites);
    QVERIFY2(read.ok(), qPrintable(read.error()));
    const Pairs expected = {
        {QStringLiteral("知乎"), QStringLiteral("https://www.zhihu.com/")},
        {QStringLiteral("GitHub"), QStringLiteral("https://github.com/")},
        {QStringLiteral("https://www.gov.cn/"), QStringLiteral("https://www.gov.cn/")},
        {QStringLiteral("手机书签"), QStringLiteral("https://m.example.cn/")},
    };
    QCOMPARE(pairsOf(favorites), expected);

    const QString broken = home.filePath(QStringLiteral("broken.json"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Cut off mid-object, so the JSON cannot be parsed at all.
    file.write("{\"roots\": ");
    file.close();
    QVERIFY(!ReadChromiumBookmarks(broken, &favorites));
}

// The same bookmarks file is written once as UTF-8 and once as GBK; both must decode to identical
// names.
void TestFavoritesImport::bookmarksHtml_data()
{
    QTest::addColumn<bool>("gbk");
    QTest::newRow("UTF-8") << false;
    QTest::newRow("GBK") << true;
}

void TestFavoritesImport::bookmarksHtml()
{
    QFETCH(bool, gbk);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bookmarks.html"));
    QVERIFY(BrowserFixtures::MakeBookmarksHtml(path, gbk));
    QList<Favorite> favorites;
    QVERIFY(ReadBookmarksHtml(path, &favorites));
    // Names come back with entities decoded, while the unknown "&unknown;" is kept as written.
    const Pairs expected = {
        {QStringLiteral("搜索 <A&B> \"引号\" '单' 中文"),
         QStringLiteral("https://example.com/search?q=a&lang=zh")},
        {QStringLiteral("网易 首页"), QStringLiteral("http://www.163.com/")},
        {QStringLiteral("文件 &unknown; 站"), QStringLiteral("ftp://files.example.org/pub/")},
    };
    QCOMPARE(pairsOf(favorites), expected);
}

// Named, decimal and hex entities decode, with either case of x. Decoding happens once, so
// "&amp;lt;" gives "&lt;", not "<". Unknown names, code point 0, the lone surrogate 0xD800 and a
// bare ampersand are left as written.
void TestFavoritesImport::htmlEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("named") << "&lt;b&gt; &amp;&amp; &quot;x&quot; &apos;y&apos;"
                           << "<b> && \"x\" 'y'";
    QTest::newRow("numeric") << "&#20013;&#x6587;&#X41;"
                             << "中文A";
    QTest::newRow("an escaped entity stays one") << "&amp;lt;"
                                                 << "&lt;";
    QTest::newRow("unknown and invalid stay") << "&copy2; &#0; &#xD800; & ;"
                                              << "&copy2; &#0; &#xD800; & ;";
}

void TestFavoritesImport::htmlEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(DecodeHtmlEntities(text), decoded);
}

// An empty home finds nothing. Once the two Chromium-family browsers and a Firefox profile are
// made, exactly three files are found, in the order Firefox, Chromium, Chrome. This holds even
// though Chrome's file is created first.
void TestFavoritesImport::browsersFoundUnderHome()
{
    QTemporaryDir home;
    QVERIFY(FindBrowserFavorites(home.path()).isEmpty());
    QVERIFY(BrowserFixtures::MakeChromiumBookmarks(home.path(), QStringLiteral("google-chrome")));
    QVERIFY(BrowserFixtures::MakeChromiumBookmarks(home.path()));
    QVERIFY(BrowserFixtures::MakeFirefoxProfile(home.path()));
    // The profile fixture's running-browser state is ended before the scan, so the scan sees an
    // ordinary profile.
    BrowserFixtures::ReleaseFirefox();
    const QList<SourceFile> found = FindBrowserFavorites(home.path());
    QCOMPARE(found.size(), 3);
    QCOMPARE(found.at(0).source, Source::Firefox);
    QCOMPARE(found.at(0).path,
             BrowserFixtures::FirefoxProfileFolder(home.path()) + QStringLiteral("/places.sqlite"));
    QCOMPARE(found.at(1).source, Source::Chromium);
    QCOMPARE(found.at(2).source, Source::Chrome);
    // Only the end of Chrome's path is checked, since its start is the temporary home.
    QVERIFY(found.at(2).path.endsWith(QLatin1String("/.config/google-chrome/Default/Bookmarks")));
}

// StoreFavorites stores the whole list or nothing. Storing the same list twice adds duplicate rows
// with new IDs and reports the first new ID. A category the foreign key cannot match makes it
// store no rows at all.
void TestFavoritesImport::storedAllOrNone()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    const QString name = QStringLiteral("favorites");
    QVERIFY(SqlConnection::open(name,
                                BuildConnectionString(fixture.installation().databasePath(), {})));
    QSqlDatabase db = SqlConnection::database(name);
    // Category 3 must exist first, or the foreign key would refuse every row in the passing calls
    // too.
    QVERIFY(QSqlQuery(db).exec(
        QStringLiteral("INSERT INTO WebURLType (WebURLTypeID, WebURLType) VALUES (3, '新闻')")));
    const QList<Favorite> favorites = {
        {QStringLiteral("新浪"), QStringLiteral("https://sina.cn/")},
        {QStringLiteral("网易"), QStringLiteral("https://163.com/")}};
    // Renders each row as ID|name|address|remark-is-null|category; the null test prints 1, so "1"
    // means no remark was stored.
    const auto rows = [&db] {
        QSqlQuery query(db);
        query.exec(QStringLiteral("SELECT WebURLID, WebURLName, WebURLAddress, WebURLRemark IS "
                                  "NULL, WebURLType FROM WebURL ORDER BY WebURLID"));
        QStringList texts;
        while (query.next()) {
            QStringList row;
            for (int column = 0; column < 5; ++column)
                row.append(query.value(column).toString());
            texts.append(row.join(QLatin1Char('|')));
        }
        return texts;
    };

    int first = -1;
    QVERIFY(StoreFavorites(db, favorites, 3, &first));
    // The table starts empty, so the first ID is 1; the repeat then reports 3, because IDs 1 and 2
    // are taken.
    QCOMPARE(first, 1);
    // The same favourites again are stored again.
    QVERIFY(StoreFavorites(db, favorites, 3, &first));
    QCOMPARE(first, 3);
    const QStringList stored = {"1|新浪|https://sina.cn/|1|3", "2|网易|https://163.com/|1|3",
                                "3|新浪|https://sina.cn/|1|3", "4|网易|https://163.com/|1|3"};
    QCOMPARE(rows(), stored);

    // A category that is not there: the key refuses every row.
    QVERIFY(!StoreFavorites(db, favorites, 99));
    // The table is exactly as it was, so no row from the refused batch was kept.
    QCOMPARE(rows(), stored);
    // The local handle is dropped before the named connection is closed, so no copy of it is still
    // in use at that point.
    db = QSqlDatabase();
    SqlConnection::close(name);
}

// Runs the slots without creating a GUI application; the moc include supplies the code Q_OBJECT
// needs in a .cpp file.
QTEST_GUILESS_MAIN(TestFavoritesImport)
#include "tst_favoritesimport.moc"
