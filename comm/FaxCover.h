#pragma once

#include "platform/Result.h"

#include <QString>

// The cover text a new fax message starts with; $D, $T, $F and $R are the
// fax sender's cover tags (date, time, sender, recipient).
QString DefaultFaxCoverText();

// The cover as it is sent: the subject as the first line, an empty second line,
// then the cover text's lines, each line indented by eight blanks.
QString FaxCoverFileText(const QString &subject, const QString &coverText);

// The shared cover file of the program folder, which every fax batch rewrites.
QString FaxCoverFilePath();
// Writes FaxCoverFileText into FaxCover.txt (GBK, CR LF line ends).
Result WriteFaxCover(const QString &subject, const QString &coverText);
