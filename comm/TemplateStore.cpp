/*
 * Ties template files in the Template folder of the program folder to their database rows, and
 * reads and writes the texts they hold. A stored path only ever contributes its last file name,
 * which resolvePath joins to folder(). createTemplate makes the file first and the row second, and
 * removes the file when the row fails. deleteFolder removes a folder's rows inside one
 * transaction. The text functions convert line ends around GBK encoding, so text written by
 * writeTextFile reads back the same.
 */
#include "comm/TemplateStore.h"

#include "data/DataAccess.h"
#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"
#include "platform/SqlTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace TemplateStore {

namespace {

const QString NullTemplate = QStringLiteral("NullTemplate");

// Files the installation keeps in the folder, which no template may stand for.
bool isInstalledFile(const QString &name)
{
    // The comparison ignores case, so a stored name such as "nulltemplate" is refused as well.
    return name.compare(NullTemplate, Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("Remind.wav"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString folder()
{
    return ProgramFolder::file(QStringLiteral("Template/"));
}

Result resolvePath(const QString &storedPath, QString *path)
{
    const QString trimmed = storedPath.trimmed();
    // Takes whichever separator comes last, so forward and back slashes both count. For
    // "C:\dir/sub\x.doc" the name is "x.doc". With no separator both searches give -1 and mid(0)
    // keeps the whole string.
    const qsizetype slash =
        qMax(trimmed.lastIndexOf(QLatin1Char('/')), trimmed.lastIndexOf(QLatin1Char('\\')));
    const QString name = trimmed.mid(slash + 1);
    // "." and ".." are refused because joining them to folder() would name the folder itself or
    // its parent, not a file in it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        isInstalledFile(name))
        return Result::failure(
            QStringLiteral("模板文件“%1”不是模板文件夹中的模板，无法使用。").arg(storedPath));
    *path = folder() + name;
    return Result::success();
}

Result createTemplate(const QString &name, int classID, const QDateTime &moment, TVastrel *created)
{
    const QString source = folder() + NullTemplate;
    // Checked before any name is picked, so a missing empty template leaves neither a file nor a
    // row.
    if (!QFileInfo(source).isFile())
        return Result::failure(QStringLiteral("找不到空模板文件“%1”，无法新建模板。")
                                   .arg(QDir::toNativeSeparators(source)));
    QString path;
    QDateTime stamp = moment;
    // Each taken second moves the name on by one. If 20240101120005 exists, the next try is
    // 20240101120006.
    for (;; stamp = stamp.addSecs(1)) {
        path = folder() + stamp.toString(QStringLiteral("yyyyMMddHHmmss"));
        if (QFileInfo::exists(path))
            continue;
        // QFile::copy never writes over a file, so a name taken meanwhile moves on too.
        if (QFile::copy(source, path))
            break;
        // The copy failed but the name is still free, so the failure is real rather than a name
        // taken meanwhile.
        if (!QFileInfo::exists(path))
            return Result::failure(
                QStringLiteral("无法创建模板文件“%1”。").arg(QDir::toNativeSeparators(path)));
    }
    // id goes to SaveTemplateRow as -1, and whatever value it holds afterwards becomes
    // created->ID.
    int id = -1;
    QStringList row{QStringLiteral("Name=") + name,
                    QStringLiteral("ClassID=") + QString::number(classID),
                    QStringLiteral("Path=") + path};
    if (!SaveTemplateRow(id, row)) {
        QFile::remove(path);
        return Result::failure(QStringLiteral("保存模板“%1”失败：%2").arg(name, LastDataError()));
    }
    created->ID = id;
    created->Name = name;
    created->ClassID = classID;
    created->Path = path;
    created->Remark.clear();
    // Both times are the moment passed in, even when the file name was moved on to a later second.
    created->CreatedTime = created->UpdatedTime = moment;
    return Result::success();
}

Result deleteFolder(int classID, const QList<int> &templateIDs)
{
    // Database failures report LastDataError. Failures of the transaction itself report
    // transaction.error() instead.
    const auto failed = [] {
        return Result::failure(QStringLiteral("删除模板分类失败：%1").arg(LastDataError()));
    };
    const QSqlDatabase db = DataAccess::database();
    if (!db.isOpen())
        return failed();
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(QStringLiteral("删除模板分类失败：%1").arg(transaction.error()));
    // The template rows go first and the folder row last. Any failure returns before commit, so
    // nothing is committed.
    for (const int id : templateIDs) {
        if (!DeleteTemplateRow(id))
            return failed();
    }
    if (!DeleteTemplateClass(classID))
        return failed();
    if (!transaction.commit())
        return Result::failure(QStringLiteral("删除模板分类失败：%1").arg(transaction.error()));
    return Result::success();
}

QString newFolderName(TMessageChannel type, const QDateTime &moment)
{
    // type indexes this array directly, in the order e-mail, short message, fax.
    static const char *const words[] = {"新建 邮件模板分类", "新建 短消息模板分类",
                                        "新建 传真模板分类"};
    // A serial of 45000.5 gives 4500050000. floor drops the fraction of the serial beyond five
    // decimal places.
    const qint64 number = qint64(std::floor(DateTimeText::toSerial(moment) * 100000));
    return QString::fromUtf8(words[type]) + QString::number(number);
}

namespace {

// The two public readers differ only in the decoding function they pass here.
Result readText(const QString &path, QString *text, QString (*decoding)(const QByteArray &))
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(file.errorString());
    QString read = decoding(file.readAll());
    // Only CR LF pairs are reduced. A lone CR stays in the text.
    read.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The line break after the last line ends it; it adds no empty line.
    if (read.endsWith(QLatin1Char('\n')))
        read.chop(1);
    *text = read;
    return Result::success();
}

} // namespace

Result readTextFile(const QString &path, QString *text)
{
    return readText(path, text, GbkText::decodeOwn);
}

Result readOutsideTextFile(const QString &path, QString *text)
{
    return readText(path, text, GbkText::decode);
}

Result writeTextFile(const QString &path, const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // An empty text writes an empty file rather than a lone line break. Otherwise one break is
    // added, which readText removes again. "a\nb" is written as "a\r\nb\r\n".
    if (!lines.isEmpty())
        lines += QLatin1Char('\n');
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed write
    // therefore leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(file.errorString());
    file.write(GbkText::encode(lines));
    if (!file.commit())
        return Result::failure(file.errorString());
    return Result::success();
}

} // namespace TemplateStore
