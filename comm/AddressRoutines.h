#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

// The address rules of the communication centre: what is sent to and when a
// recipient's text is usable for a channel.
QString NormalizeEmailAddress(const QString &text);
// The digits "0" to "9" of the text, in order.
QString NormalizeMobileNumber(const QString &text);
QString NormalizeFaxNumber(const QString &text);
// True when the first "@" stands at the second position or later and is not last.
bool IsEmailAddress(const QString &text);
// Eleven or more characters, all digits.
bool IsMobileNumber(const QString &text);
// Six or more characters, all digits.
bool IsPhoneNumber(const QString &text);

// The trimmed non-empty lines of an address file (GBK, UTF-8 or UTF-16, told
// apart by GbkText::detect), in file order, duplicates kept.
Result ReadAddressFile(const QString &path, QStringList *lines);
