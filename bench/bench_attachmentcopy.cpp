// Copying an attachment into the attachment folder, next to cp on the same file
// in the same folder, and the process's peak memory before and after the copy.
// Run on demand: bench_attachmentcopy [megabytes, 1024 by default]

#include "records/AttachmentFiles.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    QTemporaryDir folder;
    ProgramFolder::setOverride(folder.path() + QLatin1Char('/'));
    const QString source = folder.filePath(QStringLiteral("source.bin"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray block(1 << 20, 'a');
        for (qint64 i = 0; i < megabytes; ++i)
            file.write(block);
    }
    const QString target = AttachmentFolder();

    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("cp"), {source, target + QStringLiteral("cp.bin")});
    const qint64 cp = timer.elapsed();

    const long before = peakKilobytes();
    timer.restart();
    const Result copied = CopyAttachmentFile(source, target + QStringLiteral("copy.bin"));
    const qint64 ours = timer.elapsed();
    std::printf("%lld MiB: cp %lld ms, CopyAttachmentFile %lld ms (%.2f x)%s\n",
                static_cast<long long>(megabytes), static_cast<long long>(cp),
                static_cast<long long>(ours), cp > 0 ? double(ours) / double(cp) : 0.0,
                copied ? "" : qPrintable(QStringLiteral(", failed: ") + copied.error()));
    std::printf("peak memory: %ld KiB before, %ld KiB after\n", before, peakKilobytes());
    ProgramFolder::setOverride({});
    return copied ? 0 : 1;
}
