#pragma once

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringDecoder>

// The 3,755 characters of GB2312 level 1 (rows 16 to 55), in code order. Alone,
// 682 of them are valid UTF-8 in GBK.
inline QString gb2312LevelOne()
{
    QByteArray codes;
    for (int lead = 0xB0; lead <= 0xD7; ++lead) {
        for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail)
            codes.append(char(lead)).append(char(trail));
    }
    QStringDecoder gbk("GBK");
    return gbk.decode(codes);
}

// A template for QTemporaryDir in memory where the system offers it: a test that
// saves thousands of files, each save synced to the disk, runs in seconds there.
inline QString memoryTemporaryFolder()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    return (memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath()) +
           QStringLiteral("/telmar-XXXXXX");
}
