#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>

class QIODevice;

// The copies of attached files in the folder Attachment/ of the program folder,
// readable by their owner only. A copy never replaces a file that is there.

// The folder with a trailing '/', made (mode 0700) when missing.
QString AttachmentFolder();
// "yyyyMMddHHmmss" of the moment and the source's extension, as in "20261214103000.doc".
QString AttachmentCopyName(const QDateTime &moment, const QString &source);
// The regular file the path names, when its canonical path lies in the folder;
// empty otherwise (missing, a folder, a link leading out).
QString AttachmentFileInFolder(const QString &path);
// The file of a stored Path: the path itself when it lies in the folder, else its
// last component (split on '/' and '\', as Windows rows and moved installations
// store them) inside the folder. Empty when no such file lies there.
QString ResolveAttachmentPath(const QString &storedPath);
// "附件文件“path”不存在，请检查后重试......"
QString MissingAttachmentText(const QString &path);

// Called after each chunk with the bytes copied and the total (-1 when unknown).
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Copies the source's bytes into a temporary file beside the target, mode 0600,
// then gives it the target's name, refusing when that name exists. A failure, a
// cancel (the flag set) or a refused name leaves no temporary file and never
// touches an existing target.
Result CopyAttachmentData(QIODevice &source, qint64 total, const QString &target,
                          const std::atomic_bool *cancel = nullptr,
                          const CopyProgress &progress = {});
Result CopyAttachmentFile(const QString &source, const QString &target,
                          const std::atomic_bool *cancel = nullptr,
                          const CopyProgress &progress = {});
