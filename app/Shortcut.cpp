/*
 * Writes freedesktop desktop entries for the running program. ShortcutFolder maps a special-folder
 * number to a standard location. DesktopEntryText builds the entry text, escaping values with
 * escapedValue and quoting the Exec argument with DesktopExecArgument. CreateShortcut writes that
 * text through QSaveFile and marks the file executable.
 */
#include "app/Shortcut.h"

#include "common/ProductInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr int DesktopFolder = 16;
constexpr int StartupFolder = 7;

// A string value of a desktop entry: backslashes and line breaks escaped.
QString escapedValue(const QString &text)
{
    QString value = text;
    // Backslashes are replaced first, so the backslashes added for the other characters are not
    // doubled again.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return value;
}

} // namespace

QString ShortcutFolder(int specialFolder)
{
    switch (specialFolder) {
    case DesktopFolder:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case StartupFolder:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/autostart");
    default:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    }
}

QString DesktopExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString quoted = argument;
    // A percent sign is doubled because the Exec key treats % as the start of a field code.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    // An empty argument is quoted too, so it stays in the entry as a pair of quotes.
    const bool needsQuotes =
        argument.isEmpty() || std::any_of(argument.cbegin(), argument.cend(),
                                          [](QChar c) { return reserved.contains(c); });
    if (needsQuotes) {
        QString inner;
        // Inside the quotes, double quote, backtick, dollar and backslash each get a backslash,
        // and escapedValue then doubles every backslash. For example, a\b with one backslash
        // becomes "a\\b" here and "a\\\\b" in the entry.
        for (const QChar c : std::as_const(quoted)) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                inner += QLatin1Char('\\');
            inner += c;
        }
        quoted = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return escapedValue(quoted);
}

QString DesktopEntryText(const QString &title, const QString &program)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=") + escapedValue(title) +
           QStringLiteral("\nExec=") + DesktopExecArgument(program) + QStringLiteral("\nPath=") +
           escapedValue(QFileInfo(program).absolutePath()) + QStringLiteral("\nTerminal=false\n");
}

bool CreateShortcut(int specialFolder)
{
    const QString folder = ShortcutFolder(specialFolder);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    // Before the title is set (it always is once the program runs) the product's own.
    const QString title =
        ApplicationTitle().isEmpty() ? ApplicationTitleText() : ApplicationTitle();
    QString name = title;
    // A slash would split the name into folders, so it becomes an underscore.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QSaveFile file(QDir(folder).filePath(name + QStringLiteral(".desktop")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(DesktopEntryText(title, QCoreApplication::applicationFilePath()).toUtf8());
    // An existing entry is replaced only when commit succeeds.
    if (!file.commit())
        return false;
    // Desktops start only entries marked executable from the desktop folder.
    QFile::setPermissions(file.fileName(), QFile::permissions(file.fileName()) |
                                               QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}
