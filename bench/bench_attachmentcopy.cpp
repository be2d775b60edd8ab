// Copying an attachment into the attachment folder, next to cp on the same file
// in the same folder, and the process's peak memory before and after the copy.
// Run on demand: bench_attachmentcopy [megabytes, 1024 by default] [rounds, 5]

#include "BenchSupport.h"

#include "records/AttachmentFiles.h"

#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const BenchArguments arguments(argc, argv);
    const qint64 megabytes = arguments.number(0, 1024);
    const int rounds = arguments.count(1, 5);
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

    // Rounds alternate which copy goes first, so that neither always finds the
    // other's pages in the cache; the medians are printed.
    QList<qint64> cpTimes, ourTimes;
    const long before = peakKiB();
    Result copied = Result::success();
    for (int round = 0; round < rounds && copied; ++round) {
        const auto runCp = [&] {
            QElapsedTimer timer;
            timer.start();
            QProcess::execute(QStringLiteral("cp"), {source, target + QStringLiteral("cp.bin")});
            cpTimes << timer.elapsed();
        };
        const auto runOurs = [&] {
            QElapsedTimer timer;
            timer.start();
            copied = CopyAttachmentFile(source, target + QStringLiteral("copy.bin"));
            ourTimes << timer.elapsed();
        };
        if (round % 2) {
            runOurs();
            runCp();
        } else {
            runCp();
            runOurs();
        }
        QFile::remove(target + QStringLiteral("cp.bin"));
        QFile::remove(target + QStringLiteral("copy.bin"));
    }
    std::sort(cpTimes.begin(), cpTimes.end());
    std::sort(ourTimes.begin(), ourTimes.end());
    const qint64 cp = cpTimes.at(cpTimes.size() / 2);
    const qint64 ours = ourTimes.at(ourTimes.size() / 2);
    std::printf("%lld MiB, medians of %d: cp %lld ms, CopyAttachmentFile %lld ms (%.2f x)%s\n",
                static_cast<long long>(megabytes), int(ourTimes.size()), static_cast<long long>(cp),
                static_cast<long long>(ours), cp > 0 ? double(ours) / double(cp) : 0.0,
                copied ? "" : qPrintable(QStringLiteral(", failed: ") + copied.error()));
    std::printf("peak memory: %ld KiB before, %ld KiB after\n", before, peakKiB());
    ProgramFolder::setOverride({});
    return copied ? 0 : 1;
}
