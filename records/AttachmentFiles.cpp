/*
 * Keeps attached files as owner-only copies in the program folder's Attachment/ folder, names new
 * copies by time, maps stored paths onto files there, and copies data in. A copy goes first into a
 * randomly named temporary file beside the target, filled by copy_file_range when the source is a
 * plain QFile at its start and through a 1 MiB buffer otherwise, and only then takes the target's
 * name. Both ways check the cancel flag and call the progress callback between chunks.
 */
#include "records/AttachmentFiles.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <unistd.h>

namespace {

// Between two files the kernel copies (as cp does), in steps of this size too,
// so that progress and cancel still come between them.
constexpr qint64 ChunkSize = 1 << 20;

enum class KernelCopy { Done, Unsupported, Failed, Cancelled };

// Copies the rest of the source file into the target by copy_file_range.
// Unsupported (other file systems, older kernels) before the first byte only,
// so that the caller can copy through memory instead.
KernelCopy copyInKernel(int source, int target, qint64 total, qint64 *done,
                        const std::atomic_bool *cancel, const CopyProgress &progress)
{
    // With null offsets copy_file_range reads and writes at both descriptors' file offsets and
    // advances them, so each pass goes on where the last stopped.
    for (;;) {
        if (cancel && cancel->load())
            return KernelCopy::Cancelled;
        const ssize_t copied =
            copy_file_range(source, nullptr, target, nullptr, size_t(ChunkSize), 0);
        if (copied == 0)
            return KernelCopy::Done;
        if (copied < 0) {
            // Only before any byte is copied can the caller restart through memory, since the
            // source offset is still at 0 and the target is still empty.
            if (*done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                               errno == EOPNOTSUPP || errno == EBADF))
                return KernelCopy::Unsupported;
            return KernelCopy::Failed;
        }
        *done += copied;
        if (progress)
            progress(*done, total);
    }
}

bool liesIn(const QString &canonical, const QString &folder)
{
    // The folder carries a trailing '/', so a sibling folder whose name merely begins with the
    // same letters does not match.
    return !canonical.isEmpty() && canonical.startsWith(folder);
}

QString canonicalFolder()
{
    // Links are resolved, so a path through a link is compared by where it really leads.
    const QString canonical = QFileInfo(AttachmentFolder()).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

} // namespace

QString AttachmentFolder()
{
    const QString folder = ProgramFolder::file(QStringLiteral("Attachment/"));
    // Permissions are set only on a folder made here; an existing folder keeps its mode.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    return folder;
}

QString AttachmentCopyName(const QDateTime &moment, const QString &source)
{
    const QString suffix = QFileInfo(source).suffix();
    // Seconds are the finest unit, so two copies started in the same second get the same name and
    // the second is refused as existing.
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
    // The absolute form of the given path is returned, not the canonical one.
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
    // Example: a stored "D:\Office\Attachment\report.doc" is not absolute here, so it becomes
    // "report.doc", looked up inside the folder. A trailing slash leaves an empty name, and "." or
    // ".." would name the folder or its parent, so these are refused.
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

namespace {

// The copy complete in the temporary file: it takes the target's name.
template <class Fail>
Result finishCopy(QFile &temporary, qint64 done, qint64 total, const QString &target,
                  const Fail &fail)
{
    // A total of -1 (unknown) skips the size check.
    if (total >= 0 && done != total)
        return fail(QStringLiteral("文件在复制时改变了大小。"));
    if (!temporary.flush())
        return fail(temporary.errorString());
    temporary.close();
    // rename refuses an existing name, so a copy made meanwhile under it stays.
    if (!temporary.rename(target)) {
        // The error is read before remove, which would replace it.
        const QString error = temporary.errorString();
        temporary.remove();
        return Result::failure(error);
    }
    return Result::success();
}

} // namespace

Result CopyAttachmentData(QIODevice &source, qint64 total, const QString &target,
                          const std::atomic_bool *cancel, const CopyProgress &progress)
{
    const QFileInfo targetInfo(target);
    // isSymLink catches a dangling link, which exists() reports as missing.
    if (targetInfo.exists() || targetInfo.isSymLink())
        return Result::failure(QStringLiteral("文件“%1”已经存在。").arg(target));
    QFile temporary;
    // NewOnly fails on a name already taken, so up to 16 random base-36 names are tried before
    // giving up.
    for (int attempt = 0; attempt < 16 && !temporary.isOpen(); ++attempt) {
        temporary.setFileName(targetInfo.absolutePath() + QStringLiteral("/.copy-") +
                              QString::number(QRandomGenerator::global()->generate64(), 36) +
                              QStringLiteral(".tmp"));
        temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (!temporary.isOpen())
        return Result::failure(temporary.errorString());
    // Every failure after the temporary file is open goes through this, so that file is closed and
    // deleted.
    const auto fail = [&temporary](const QString &error) {
        temporary.close();
        temporary.remove();
        return Result::failure(error);
    };

    qint64 done = 0;
    auto *file = qobject_cast<QFile *>(&source);
    // The kernel path needs a real descriptor, hence only a seekable QFile with a handle, still at
    // position 0.
    if (file && file->handle() >= 0 && file->pos() == 0 && !file->isSequential()) {
        switch (copyInKernel(file->handle(), temporary.handle(), total, &done, cancel, progress)) {
        case KernelCopy::Done:
            return finishCopy(temporary, done, total, target, fail);
        case KernelCopy::Cancelled:
            return fail(QStringLiteral("复制已经取消。"));
        case KernelCopy::Failed:
            return fail(qt_error_string(errno));
        // Unsupported comes only with nothing copied, so the loop below starts from the beginning.
        case KernelCopy::Unsupported:
            break;
        }
    }
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    for (;;) {
        if (cancel && cancel->load())
            return fail(QStringLiteral("复制已经取消。"));
        const qint64 read = source.read(chunk.data(), chunk.size());
        if (read < 0) {
            const QString error = source.errorString();
            return fail(error.isEmpty() ? QStringLiteral("读取文件时发生错误。") : error);
        }
        // A read of 0 is the end of the data; a total that disagreed is caught by finishCopy.
        if (read == 0)
            break;
        if (temporary.write(chunk.constData(), read) != read)
            return fail(temporary.errorString());
        done += read;
        if (progress)
            progress(done, total);
    }
    return finishCopy(temporary, done, total, target, fail);
}

Result CopyAttachmentFile(const QString &source, const QString &target,
                          const std::atomic_bool *cancel, const CopyProgress &progress)
{
    QFile file(source);
    // The isFile check turns away folders and other non-regular files before opening; file.size()
    // is passed as the expected total.
    if (!QFileInfo(source).isFile() || !file.open(QIODevice::ReadOnly))
        return Result::failure(file.errorString());
    return CopyAttachmentData(file, file.size(), target, cancel, progress);
}
