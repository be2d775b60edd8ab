/*
 * Names the log file by the second of the given moment or of Clock::now(), joins the lines with CR
 * LF, creates the folder and writes the text through GbkText.
 */
#include "exchange/WizardLog.h"

#include "platform/Clock.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include <QDir>

Result SaveWizardLog(const QString &folderName, const QStringList &lines, const QDateTime &moment)
{
    const QString folder = ProgramFolder::file(folderName);
    const QDateTime at = moment.isValid() ? moment : Clock::now();
    const QString path = folder + QLatin1Char('/') + at.toString(QStringLiteral("yyyyMMddHHmmss")) +
                         QStringLiteral(".log");
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    // mkpath also succeeds when the folder already exists; when it fails, no write is tried.
    if (!QDir().mkpath(folder) || !GbkText::writeFile(path, text))
        return Result::failure(
            QStringLiteral("无法保存运行日志“%1”，请检查该文件夹是否存在并且可以写入。")
                .arg(QDir::toNativeSeparators(path)));
    return Result::success();
}
