#pragma once

#include "comm/TemplateCommon.h"

#include "platform/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Template files and the rows that list them. Files are touched only inside the
// Template folder of the program folder: a stored path counts by its file name.
namespace TemplateStore {

// The Template folder, with a trailing '/'.
QString folder();
// The file of a stored path inside the Template folder (Windows paths too); an
// error for a name that is no template file there.
Result resolvePath(const QString &storedPath, QString *path);
// A new template: a copy of Template/NullTemplate named by the moment
// (yyyyMMddHHmmss, the next free second when taken), then its row. Without the
// file there is no row, and a row that cannot be saved takes its file away again.
Result createTemplate(const QString &name, int classID, const QDateTime &moment, TVastrel *created);
// The rows of the folder's templates and the folder's row, all or none.
Result deleteFolder(int classID, const QList<int> &templateIDs);
// A new folder's name: its type's words and the moment's date serial times 100000.
QString newFolderName(TMessageChannel type, const QDateTime &moment);

// Template files and exported texts as both programs write them: GBK, CR LF after
// every line. Reading takes CR LF or LF; the line end after the last line ends it,
// so a text goes back and forth unchanged. A template is read as the programs write
// it (GbkText::decodeOwn); a text the user brings, by the rule for outside files.
Result readTextFile(const QString &path, QString *text);
Result readOutsideTextFile(const QString &path, QString *text);
Result writeTextFile(const QString &path, const QString &text);

} // namespace TemplateStore
