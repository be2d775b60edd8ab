/*
 * Builds the fax cover text and writes it as a file in the program folder. DefaultFaxCoverText
 * gives the cover a new message starts with. FaxCoverFileText turns a subject and cover text into
 * the file's lines. WriteFaxCover writes that text through GbkText to the path from
 * FaxCoverFilePath, and turns a failed write into an error text that shows the native path.
 */
#include "comm/FaxCover.h"

#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QStringList>

namespace {

const QString Indent(8, QLatin1Char(' '));

} // namespace

QString DefaultFaxCoverText()
{
    // Thirty-nine blanks set the four tag lines off to the right, while the greeting and the body
    // start at the margin.
    const QString right(39, QLatin1Char(' '));
    return QStringList{right + QStringLiteral("日期 : $D"),
                       right + QStringLiteral("时间 : $T"),
                       right + QStringLiteral("来自 : $F"),
                       right + QStringLiteral("发给 : $R"),
                       QStringLiteral("尊敬的$R："),
                       QString(),
                       QStringLiteral("    您的来信已经收到，下面是附件")}
        .join(QLatin1Char('\n'));
}

QString FaxCoverFileText(const QString &subject, const QString &coverText)
{
    QString text = coverText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it starts no further one.
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    lines.prepend(QString());
    lines.prepend(subject);
    QString result;
    for (const QString &line : std::as_const(lines))
        result += Indent + line + QStringLiteral("\r\n");
    return result;
}

QString FaxCoverFilePath()
{
    return ProgramFolder::file(QStringLiteral("FaxCover.txt"));
}

Result WriteFaxCover(const QString &subject, const QString &coverText)
{
    const QString path = FaxCoverFilePath();
    if (!GbkText::writeFile(path, FaxCoverFileText(subject, coverText)))
        return Result::failure(
            QStringLiteral("无法写入传真封面文件“%1”。").arg(QDir::toNativeSeparators(path)));
    return Result::success();
}
