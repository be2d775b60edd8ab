#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK) for every text exchanged with the outside; UTF-8 inside.
namespace GbkText {
QByteArray encode(const QString &text);
// GBK, or UTF-8 when the bytes start with a UTF-8 byte order mark.
QString decode(const QByteArray &bytes);
bool readFile(const QString &path, QString *text);
bool writeFile(const QString &path, const QString &text);
} // namespace GbkText
