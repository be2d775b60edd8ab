#include "AttachmentFiles.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

constexpr qint64 ChunkSize = 1 << 20;

bool liesIn(const QString &canonical, const QString &folder)
{
    return !canonical.isEmpty() && canonical.startsWith(folder);
}

QString canonicalFolder()
{
    const QString canonical = QFileInfo(AttachmentFolder()).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

} // namespace

QString AttachmentFolder()
{
    const QString folder = ProgramFolder::file(QStringLiteral("Attachment/"));
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    return folder;
}

QString AttachmentCopyName(const QDateTime &moment, const QString &source)
{
    const QString suffix = QFileInfo(source).suffix();
    return moment.toString(QStringLiteral("yyyyMMddHHmmss")) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

QString AttachmentFileInFolder(const QString &path)
{
    if (path.trimmed().isEmpty())
        return {};
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!liesIn(canonical, canonicalFolder()) || !QFileInfo(canonical).isFile())
        return {};
    return info.absoluteFilePath();
}

QString ResolveAttachmentPath(const QString &storedPath)
{
    const QString path = storedPath.trimmed();
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).isAbsolute()) {
        if (const QString inPlace = AttachmentFileInFolder(path); !inPlace.isEmpty())
            return inPlace;
    }
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return AttachmentFileInFolder(AttachmentFolder() + name);
}

QString MissingAttachmentText(const QString &path)
{
    return QStringLiteral("附件文件“%1”不存在，请检查后重试......").arg(path);
}

Result CopyAttachmentData(QIODevice &source, qint64 total, const QString &target,
                          const std::atomic_bool *cancel, const CopyProgress &progress)
{
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink())
        return Result::failure(QStringLiteral("文件“%1”已经存在。").arg(target));
    QFile temporary;
    for (int attempt = 0; attempt < 16 && !temporary.isOpen(); ++attempt) {
        temporary.setFileName(targetInfo.absolutePath() + QStringLiteral("/.copy-") +
                              QString::number(QRandomGenerator::global()->generate64(), 36) +
                              QStringLiteral(".tmp"));
        temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!temporary.isOpen())
        return Result::failure(temporary.errorString());
    const auto fail = [&temporary](const QString &error) {
        temporary.close();
        temporary.remove();
        return Result::failure(error);
    };

    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (cancel && cancel->load())
            return fail(QStringLiteral("复制已经取消。"));
        const qint64 read = source.read(chunk.data(), chunk.size());
        if (read < 0) {
            const QString error = source.errorString();
            return fail(error.isEmpty() ? QStringLiteral("读取文件时发生错误。") : error);
        }
        if (read == 0)
            break;
        if (temporary.write(chunk.constData(), read) != read)
            return fail(temporary.errorString());
        done += read;
        if (progress)
            progress(done, total);
    }
    if (total >= 0 && done != total)
        return fail(QStringLiteral("文件在复制时改变了大小。"));
    if (!temporary.flush())
        return fail(temporary.errorString());
    temporary.close();
    // rename refuses an existing name, so a copy made meanwhile under it stays.
    if (!temporary.rename(target)) {
        const QString error = temporary.errorString();
        temporary.remove();
        return Result::failure(error);
    }
    return Result::success();
}

Result CopyAttachmentFile(const QString &source, const QString &target,
                          const std::atomic_bool *cancel, const CopyProgress &progress)
{
    QFile file(source);
    if (!QFileInfo(source).isFile() || !file.open(QIODevice::ReadOnly))
        return Result::failure(file.errorString());
    return CopyAttachmentData(file, file.size(), target, cancel, progress);
}
