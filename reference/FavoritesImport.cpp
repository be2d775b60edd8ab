/*
 * Reads bookmarks from Firefox places databases, Chromium and Chrome JSON files and exported HTML
 * pages into one flat list of name and address pairs, and stores such a list in WebURL. Every
 * reader sends each bookmark through append, which trims the address, drops the ones that cannot
 * be imported and falls back to the address when there is no name. The Firefox path copies the
 * database and its log, loads every moz_bookmarks row grouped by parent into a PlacesTree, then
 * walks that tree depth first from the roots. FavoritesRead runs ReadFavorites over a list of
 * files on a thread of its own and reports through queued calls. StoreFavorites takes a block of
 * consecutive keys and inserts all rows in one transaction.
 */
#include "reference/FavoritesImport.h"

#include "data/IdHighWater.h"
#include "platform/GbkText.h"
#include "platform/IniFile.h"
#include "platform/SqlTransaction.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

namespace FavoritesImport {

namespace {

void append(QList<Favorite> *favorites, const QString &name, const QString &address)
{
    const QString trimmed = address.trimmed();
    if (!IsImportableAddress(trimmed))
        return;
    // An untitled bookmark shows its address in the browser; so it does here.
    const QString shown = name.simplified();
    favorites->append({shown.isEmpty() ? trimmed : shown, trimmed});
}

QString readError(const QString &path)
{
    // This is the first line of every read failure. Later lines carry the specific reason.
    return QStringLiteral("无法读取收藏夹文件“%1”。").arg(QDir::toNativeSeparators(path));
}

QString firefoxFolder(const QString &homeFolder)
{
    // The Firefox folder under the given home folder, not the current user's.
    return QDir(homeFolder).filePath(QStringLiteral(".mozilla/firefox"));
}

// One moz_bookmarks row joined with its moz_places entry. The title and url are empty when the row
// has no matching place, as with folders.
struct PlacesRow
{
    qint64 id = 0;
    int type = 0;
    QString title;
    QString url;
};

// The two moz_bookmarks type values the walk acts on; rows of any other type are skipped.
constexpr int PlacesBookmark = 1;
constexpr int PlacesFolder = 2;

// The rows of moz_bookmarks by parent, in the browser's order, and the folders
// the walk starts from. Parent 0 stands for the top, above the root folder.
struct PlacesTree
{
    // Each list is already in display order, because readPlaces fetches rows sorted by parent,
    // position and id before appending them.
    QHash<qint64, QList<PlacesRow>> children;
    // Holds either {0}, or the root folder ids in menu, toolbar, unfiled order.
    QList<qint64> starts;
    // Stays -1 when no tags folder is found.
    qint64 tags = -1; // the folder of the tags, never read as bookmarks
};

QString runQuery(QSqlQuery &query, const QString &statement)
{
    // An empty string means success; otherwise it is the driver's error text. Callers test only
    // isEmpty().
    return query.exec(statement) ? QString() : query.lastError().text();
}

// Firefox names its roots in two ways. Since about version 34 the roots have
// fixed guids and moz_bookmarks_roots is gone; older files (before version 4
// without any guid column) name them there, and their guids are random.
QString readPlacesRoots(const QSqlDatabase &db, PlacesTree *tree)
{
    QSqlQuery query(db);
    // Whether moz_bookmarks_roots exists decides which way the roots are named.
    if (const QString error = runQuery(
            query, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                  "name = 'moz_bookmarks_roots'"));
        !error.isEmpty())
        return error;
    // Without the table, the walk starts at parent 0. It then goes down through the root folder
    // into all of its children, and skips the tags folder by its id.
    if (!query.next() || query.value(0).toInt() == 0) {
        tree->starts = {0};
        if (const QString error = runQuery(query, QStringLiteral("SELECT id FROM moz_bookmarks "
                                                                 "WHERE guid = 'tags________'"));
            !error.isEmpty())
            return error;
        // No row with that guid leaves tags at -1.
        if (query.next())
            tree->tags = query.value(0).toLongLong();
        return {};
    }
    if (const QString error =
            runQuery(query, QStringLiteral("SELECT root_name, folder_id FROM moz_bookmarks_roots"));
        !error.isEmpty())
        return error;
    QHash<QString, qint64> roots;
    // Maps root_name to folder_id.
    while (query.next())
        roots.insert(query.value(0).toString(), query.value(1).toLongLong());
    // The menu, the toolbar and the unsorted bookmarks, in the order the browser shows them.
    for (const char *root : {"menu", "toolbar", "unfiled"}) {
        const auto found = roots.constFind(QLatin1String(root));
        if (found != roots.cend())
            tree->starts.append(found.value());
    }
    // This is -1 when the file names no tags root.
    tree->tags = roots.value(QStringLiteral("tags"), -1);
    return {};
}

QString readPlaces(const QSqlDatabase &db, PlacesTree *tree)
{
    if (const QString error = readPlacesRoots(db, tree); !error.isEmpty())
        return error;
    QSqlQuery query(db);
    // The LEFT JOIN keeps folders, whose fk matches no place. Sorting by parent then position
    // gives each child list in the browser's order, and id breaks ties between equal positions.
    if (const QString error = runQuery(
            query, QStringLiteral("SELECT b.id, b.type, b.parent, b.title, p.title, p.url "
                                  "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk "
                                  "ORDER BY b.parent, b.position, b.id"));
        !error.isEmpty())
        return error;
    while (query.next()) {
        PlacesRow row;
        row.id = query.value(0).toLongLong();
        row.type = query.value(1).toInt();
        // The bookmark's own title wins and the page's title is the fallback. For example, an
        // empty bookmark title and a page titled "Example" give "Example".
        row.title = query.value(3).toString();
        if (row.title.isEmpty())
            row.title = query.value(4).toString();
        row.url = query.value(5).toString();
        // Rows are stored under their parent. Rows under a parent the walk never reaches are never
        // read.
        tree->children[query.value(2).toLongLong()].append(row);
    }
    // A damaged page stops the rows half way.
    return query.lastError().type() == QSqlError::NoError ? QString() : query.lastError().text();
}

// Depth first from the starts, in the browser's order, each folder once: a
// folder met again (parent links in a cycle, one root inside another) means the
// file is damaged.
// Nothing is taken from a damaged file. Without recursion, so that folders
// nested however deep cannot exhaust the stack.
QString walkPlaces(const PlacesTree &tree, QList<Favorite> *favorites)
{
    // Stands in for a start with no children, so that every stack entry points at a real list. It
    // is static, so the pointer outlives the loop.
    static const QList<PlacesRow> none;
    // Bookmarks are collected here and appended only at the end, so an error return leaves
    // favorites as it was.
    QList<Favorite> found;
    QSet<qint64> visited;
    // rows points into tree.children, which is const during the walk, and next is the index of the
    // next row to visit.
    struct Level
    {
        const QList<PlacesRow> *rows;
        qsizetype next;
    };
    for (const qint64 start : tree.starts) {
        // A start listed twice is skipped quietly; only a folder met again below a start counts as
        // damage.
        if (start == tree.tags || visited.contains(start))
            continue;
        visited.insert(start);
        const auto children = tree.children.constFind(start);
        QList<Level> stack = {{children == tree.children.cend() ? &none : &children.value(), 0}};
        while (!stack.isEmpty()) {
            Level &level = stack.last();
            // When a level is used up it is popped, and its parent resumes at its saved index.
            if (level.next == level.rows->size()) {
                stack.removeLast();
                continue;
            }
            // The index advances before any push. stack.append may reallocate and move level, and
            // level is not touched after that.
            const PlacesRow &row = level.rows->at(level.next++);
            if (row.type == PlacesBookmark) {
                append(&found, row.title, row.url);
            } else if (row.type == PlacesFolder && row.id != tree.tags) {
                // A folder seen before, under this start or an earlier one, ends the read with an
                // error. An example is the menu folder also appearing as a child of the toolbar.
                if (visited.contains(row.id))
                    return QStringLiteral("文件中书签文件夹的上下级关系已损坏。");
                visited.insert(row.id);
                const auto inner = tree.children.constFind(row.id);
                if (inner != tree.children.cend())
                    stack.append({&inner.value(), 0});
            }
        }
    }
    favorites->append(found);
    return {};
}

} // namespace

// Trims the address itself, so callers may pass untrimmed text. The prefix tests ignore case, so
// "JavaScript:void(0)" and "PLACE:sort=8" are both rejected.
bool IsImportableAddress(const QString &address)
{
    const QString text = address.trimmed();
    return !text.isEmpty() && !text.startsWith(QLatin1String("place:"), Qt::CaseInsensitive) &&
           !text.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
}

QString FirefoxDefaultProfile(const QString &homeFolder)
{
    const QDir folder(firefoxFolder(homeFolder));
    QFile file(folder.filePath(QStringLiteral("profiles.ini")));
    // Without profiles.ini there is no profile, and FindBrowserFavorites then lists no Firefox
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    IniFile ini;
    ini.parse(QString::fromUtf8(file.readAll()));

    // An empty path stays empty. A relative path, or any path flagged relative, is joined to the
    // Firefox folder. For example, Path=abc.default with IsRelative=1 becomes
    // <home>/.mozilla/firefox/abc.default.
    const auto resolve = [&folder](const QString &path, bool relative) {
        if (path.isEmpty())
            return QString();
        return relative || QDir::isRelativePath(path) ? folder.filePath(path) : path;
    };
    // The profile the installed browser starts with, then the one marked default,
    // then the first.
    for (const QString &section : ini.sections()) {
        // Sections are taken in the order ini.sections() gives, and the first Install section with
        // a non-empty Default wins. That path counts as relative only when it is not absolute.
        if (section.startsWith(QLatin1String("Install"), Qt::CaseInsensitive)) {
            const QString path = ini.value(section, QStringLiteral("Default"));
            if (!path.isEmpty())
                return resolve(path, false);
        }
    }
    QString first;
    for (const QString &section : ini.sections()) {
        if (!section.startsWith(QLatin1String("Profile"), Qt::CaseInsensitive))
            continue;
        const QString path =
            resolve(ini.value(section, QStringLiteral("Path")),
                    ini.value(section, QStringLiteral("IsRelative")) == QLatin1String("1"));
        // The first profile marked Default=1 is returned at once. Otherwise first keeps the first
        // profile whose resolved path is non-empty.
        if (ini.value(section, QStringLiteral("Default")) == QLatin1String("1"))
            return path;
        if (first.isEmpty())
            first = path;
    }
    // Empty when profiles.ini has no Profile sections.
    return first;
}

QList<SourceFile> FindBrowserFavorites(const QString &homeFolder)
{
    QList<SourceFile> found;
    // An empty home would make QDir resolve the paths against the current directory, so nothing is
    // looked for.
    if (homeFolder.isEmpty())
        return found;
    const QString profile = FirefoxDefaultProfile(homeFolder);
    if (!profile.isEmpty()) {
        const QString places = QDir(profile).filePath(QStringLiteral("places.sqlite"));
        // Only a regular file that exists is listed; whether it can be read is found out later, by
        // the reader.
        if (QFileInfo(places).isFile())
            found.append({Source::Firefox, places});
    }
    const QDir home(homeFolder);
    // Fixed paths to the Default profile of each Chromium-based browser; other profiles are not
    // looked for.
    const struct
    {
        Source source;
        const char *file;
    } chromium[] = {
        {Source::Chromium, ".config/chromium/Default/Bookmarks"},
        {Source::Chrome, ".config/google-chrome/Default/Bookmarks"},
    };
    for (const auto &browser : chromium) {
        const QString path = home.filePath(QString::fromLatin1(browser.file));
        if (QFileInfo(path).isFile())
            found.append({browser.source, path});
    }
    return found;
}

Result ReadFirefoxPlaces(const QString &placesFile, QList<Favorite> *favorites)
{
    // The temporary folder and the copies in it are removed when copyFolder goes out of scope.
    QTemporaryDir copyFolder;
    const QString copy = copyFolder.filePath(QStringLiteral("places.sqlite"));
    if (!copyFolder.isValid() || !QFile::copy(placesFile, copy))
        return Result::failure(readError(placesFile));
    // Bookmarks the browser has not yet written back into the file are in its log.
    const QString log = placesFile + QStringLiteral("-wal");
    // The log is copied next to the copy with the matching "-wal" name, so that SQLite applies it
    // when the copy is opened.
    if (QFileInfo::exists(log) && !QFile::copy(log, copy + QStringLiteral("-wal")))
        return Result::failure(readError(log));

    static QAtomicInt serial;
    // Each call gets its own connection name, because Qt's connection names are process-wide and
    // reads may run on several threads at once. A relaxed counter is enough to keep the numbers
    // distinct.
    const QString name = QStringLiteral("FirefoxPlaces%1").arg(serial.fetchAndAddRelaxed(1));
    PlacesTree tree;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(copy);
        if (!db.open())
            error = db.lastError().text();
        else
            error = readPlaces(db, &tree);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The walk runs after the connection is gone, since the tree holds only copied values.
    if (error.isEmpty())
        error = walkPlaces(tree, favorites);
    if (!error.isEmpty())
        return Result::failure(readError(placesFile) + QLatin1Char('\n') + error);
    return Result::success();
}

Result ReadChromiumBookmarks(const QString &bookmarksFile, QList<Favorite> *favorites)
{
    QFile file(bookmarksFile);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(readError(bookmarksFile));
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return Result::failure(readError(bookmarksFile) + QLatin1Char('\n') + parsed.errorString());

    // A std::function lets the lambda call itself, one call per level of folder nesting. Favorites
    // are appended directly as they are found.
    const std::function<void(const QJsonObject &)> visit = [&](const QJsonObject &node) {
        // A node of type url is a leaf. Any other node, folder or root, is searched for children,
        // and missing children give an empty array.
        if (node.value(QLatin1String("type")).toString() == QLatin1String("url")) {
            append(favorites, node.value(QLatin1String("name")).toString(),
                   node.value(QLatin1String("url")).toString());
            return;
        }
        const QJsonArray nodes = node.value(QLatin1String("children")).toArray();
        for (const QJsonValue &child : nodes)
            visit(child.toObject());
    };
    // The bar first, then the other folders, as the browser shows them.
    const QJsonObject roots = document.object().value(QLatin1String("roots")).toObject();
    QStringList order = {QStringLiteral("bookmark_bar"), QStringLiteral("other"),
                         QStringLiteral("synced")};
    // Roots beyond the three known ones follow in keys() order, which QJsonObject keeps sorted.
    // For example, roots other, bookmark_bar and workspace are visited as bookmark_bar, other,
    // workspace.
    for (const QString &key : roots.keys()) {
        if (!order.contains(key))
            order.append(key);
    }
    for (const QString &key : std::as_const(order)) {
        // Known roots that are absent or are not objects, such as a missing synced, are skipped.
        if (roots.value(key).isObject())
            visit(roots.value(key).toObject());
    }
    return Result::success();
}

QString DecodeHtmlEntities(const QString &text)
{
    // Matches a decimal reference of up to 7 digits, a hex reference of up to 6 digits, or a
    // letters-only name. Anything else is never matched and is left as written.
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]+);"));
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QString(QChar(0xA0))},
    };
    QString result;
    qsizetype last = 0;
    auto matches = entity.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        QString replacement;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // An x or X after # marks a hex reference, so "&#x41;" reads 41 in base 16.
            const bool hex = name.size() > 1 &&
                             (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Rejects 0, values above the Unicode range and the surrogate range. For example,
            // "&#65;" becomes "A" and "&#xD800;" stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t character = code;
                replacement = QString::fromUcs4(&character, 1);
            }
        } else {
            // Names are case-sensitive: "&AMP;" is not in the table and stays as written.
            replacement = named.value(name);
        }
        // last does not move for a skipped match, so the entity's own text is copied later with
        // the next gap. For example, "a &amp; b &foo; c" gives "a & b &foo; c".
        if (replacement.isEmpty())
            continue;
        // Copies the text between the end of the previous replaced match and the start of this
        // one.
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += replacement;
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

Result ReadBookmarksHtml(const QString &htmlFile, QList<Favorite> *favorites)
{
    QFile file(htmlFile);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(readError(htmlFile));
    const QByteArray bytes = file.readAll();
    // Browsers export UTF-8; older Chinese exports are in the system's code page.
    const QString text = GbkText::decode(bytes);

    // \b stops tags such as <abbr> from matching. The lazy group ends at the first closing </a>,
    // and DotMatchesEverything lets a name span lines.
    static const QRegularExpression anchor(QStringLiteral("<a\\b([^>]*)>(.*?)</a\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    // The value is double-quoted, single-quoted or bare. Only one of the three groups captures, so
    // the concatenation below yields it.
    static const QRegularExpression href(
        QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    auto anchors = anchor.globalMatch(text);
    while (anchors.hasNext()) {
        const QRegularExpressionMatch match = anchors.next();
        const QRegularExpressionMatch link = href.match(match.captured(1));
        if (!link.hasMatch())
            continue;
        const QString address = link.captured(1) + link.captured(2) + link.captured(3);
        QString name = match.captured(2);
        // Markup inside the link text, such as <b>, is removed before entities are decoded. So
        // "&lt;b&gt;" survives as the literal text "<b>".
        name.remove(tag);
        append(favorites, DecodeHtmlEntities(name), DecodeHtmlEntities(address));
    }
    // A page with no usable anchors still succeeds and adds nothing.
    return Result::success();
}

Result ReadFavorites(const SourceFile &file, QList<Favorite> *favorites)
{
    switch (file.source) {
    case Source::Firefox:
        return ReadFirefoxPlaces(file.path, favorites);
    case Source::Chromium:
    case Source::Chrome:
        return ReadChromiumBookmarks(file.path, favorites);
    case Source::Html:
        return ReadBookmarksHtml(file.path, favorites);
    }
    // Reached only for a Source value outside the listed enumerators.
    return Result::failure(readError(file.path));
}

FavoritesRead::FavoritesRead(QObject *parent)
    : QObject(parent)
{}

void FavoritesRead::start(const QList<SourceFile> &files)
{
    struct Outcome
    {
        QList<Favorite> favorites;
        QStringList errors;
    };
    // The worker fills the shared outcome, and the finished handler reads it only after the thread
    // has ended. Both own it, so it lives as long as either one.
    auto outcome = std::make_shared<Outcome>();
    const QPointer<FavoritesRead> self(this);
    QThread *worker = QThread::create([files, outcome, self] {
        // The thread's object lives on this object's thread: what it runs reaches
        // the object there, where the guard may be read.
        QThread *thread = QThread::currentThread();
        // Files are read in order into one list, so the favorites follow the files' order. A
        // failed file adds its reason and the next file is still read.
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (const Result read = ReadFavorites(files.at(i), &outcome->favorites); !read)
                outcome->errors.append(read.error());
            const int done = int(i + 1);
            const int total = int(files.size());
            // With the QThread object as context and a queued connection, the lambda runs on the
            // thread that object lives on, which is this object's thread. There, self is checked
            // before the signal is emitted.
            QMetaObject::invokeMethod(
                thread,
                [self, done, total] {
                    if (self)
                        emit self->progress(done, total);
                },
                Qt::QueuedConnection);
        }
    });
    // this is the context, so the connection ends if this object is destroyed, and finished is
    // then never emitted.
    connect(worker, &QThread::finished, this, [this, outcome] {
        m_running = false;
        emit finished(outcome->favorites, outcome->errors);
    });
    // The worker thread object deletes itself once it has finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_running = true;
    worker->start();
}

Result StoreFavorites(const QSqlDatabase &db, const QList<Favorite> &favorites, int webURLType,
                      int *firstID)
{
    // An empty list does not touch the database, and it leaves firstID unchanged.
    if (favorites.isEmpty())
        return Result::success();
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    int id = -1;
    // Takes one key per favorite. For example, three favorites with a first id of 40 get the keys
    // 40, 41 and 42.
    if (const Result taken = IdHighWater::allocate(
            db, QStringLiteral("WebURL"), QStringLiteral("WebURLID"), int(favorites.size()), &id);
        !taken)
        return taken;
    // Written before the inserts run, so it holds the allocated key even if a later step fails.
    if (firstID)
        *firstID = id;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO WebURL (WebURLID, WebURLName, WebURLAddress, "
                                      "WebURLType) VALUES (?, ?, ?, ?)")))
        return Result::failure(query.lastError().text());
    for (const Favorite &favorite : favorites) {
        query.addBindValue(id++);
        query.addBindValue(favorite.name);
        query.addBindValue(favorite.address);
        query.addBindValue(webURLType);
        if (!query.exec())
            return Result::failure(query.lastError().text());
    }
    // Ends the prepared statement so that none is still active when the transaction commits.
    query.finish();
    if (!transaction.commit())
        return Result::failure(transaction.error());
    return Result::success();
}

} // namespace FavoritesImport
