#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QStringList>

// Saves a wizard's run log as <program folder>/<folderName>/yyyyMMddHHmmss.log,
// GBK with CR LF after every line, the time being the clock's local reading at
// the save (or the moment given). The folder is created when missing; a failure
// carries a Chinese text naming the file.
Result SaveWizardLog(const QString &folderName, const QStringList &lines,
                     const QDateTime &moment = {});
