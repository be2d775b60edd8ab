/*
 * Gathers small application-wide helpers: the input prompt, the status-text hook the main window
 * installs, lookups for the main window and for a dialog's owner, and trimming of trailing blank
 * lines.
 */
#include "common/CommonHelpers.h"

#include "common/InputBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStringList>

namespace {
std::function<void(const QString &)> statusTextWriter;
}

QString InputText(const QString &caption, const QString &prompt, const QString &defaultText)
{
    // The shared box is obtained through getOrCreate before ask() is called on it.
    frmMyInputBox.getOrCreate();
    return frmMyInputBox->ask(caption, prompt, defaultText);
}

void ShowStatusText(const QString &text)
{
    // Status text is dropped until a writer is installed, and again after the writer is reset to
    // an empty function.
    if (statusTextWriter)
        statusTextWriter(text);
}

void SetStatusTextWriter(std::function<void(const QString &)> writer)
{
    statusTextWriter = std::move(writer);
}

QWidget *ApplicationMainWindow()
{
    // The first top-level QMainWindow found is taken as the main window.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(top))
            return top;
    }
    return nullptr;
}

QWidget *DialogOwner()
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : ApplicationMainWindow();
}

QString TrimTrailingBlankLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Any of CR LF, LF or CR splits lines, so mixed endings all come out as CR LF. For example,
    // "a\n\n \n" splits into a, "", " ", "". The final empty piece is dropped, then the blank tail
    // is removed, giving "a\r\n".
    QStringList lines = text.split(lineBreak);
    // A final line break ends the last line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty() && text.size() > 0 &&
        (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))))
        lines.removeLast();
    while (!lines.isEmpty()) {
        QString last = lines.last();
        last.remove(QLatin1Char('\r'));
        if (!last.trimmed().isEmpty())
            break;
        lines.removeLast();
    }
    // A text made only of blank lines empties the list and is returned as it came.
    if (lines.isEmpty())
        return text;
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
