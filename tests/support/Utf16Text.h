#pragma once

#include <QByteArray>
#include <QStringEncoder>

// Text as the outside programs that write UTF-16 give it: little or big endian, with
// or without the byte order mark.
inline QByteArray utf16(const QString &text, QStringConverter::Encoding byteOrder,
                        bool byteOrderMark = false)
{
    QStringEncoder encoder(byteOrder, byteOrderMark ? QStringConverter::Flag::WriteBom
                                                    : QStringConverter::Flag::Default);
    return encoder.encode(text);
}
