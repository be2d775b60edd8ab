#pragma once

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>

// The commands that the help pages name, written as “文件 → 数据备份”: each is
// looked up in the program's menus, so that the guide names only commands that exist.
namespace HelpPages {

struct NamedCommand
{
    QString page;
    QStringList path;
};

inline QString pageText(const QString &file)
{
    QFile page(file);
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

// Every quoted “A → B ...” of every page of the folder, in page order.
inline QList<NamedCommand> namedCommands(const QString &folder)
{
    static const QRegularExpression quoted(QStringLiteral("“([^“”]*→[^“”]*)”"));
    QList<NamedCommand> commands;
    const QDir dir(folder);
    for (const QString &page : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        for (const auto &match : quoted.globalMatch(pageText(dir.filePath(page)))) {
            QStringList path = match.captured(1).split(QStringLiteral("→"));
            for (QString &step : path)
                step = step.trimmed();
            commands.append({page, path});
        }
    }
    return commands;
}

// A caption as the pages write it: without its mnemonic ("(&X)", "(X)" or "&"),
// the dots of a command that opens a dialog and the blanks around it.
inline QString plainCaption(QString caption)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&?[A-Za-z]\\)"));
    caption.remove(mnemonic);
    caption.remove(QLatin1Char('&'));
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    return caption.trimmed();
}

// Follows the path from the entries of a menu bar or menu; empty when every
// step is found, else the first step that is missing.
inline QString missingStep(QList<QAction *> entries, const QStringList &path)
{
    for (const QString &step : path) {
        QAction *found = nullptr;
        for (QAction *entry : std::as_const(entries)) {
            if (!entry->isSeparator() && plainCaption(entry->text()) == step) {
                found = entry;
                break;
            }
        }
        if (!found)
            return step;
        entries = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return QString();
}

} // namespace HelpPages
