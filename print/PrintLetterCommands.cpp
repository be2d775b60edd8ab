/*
 * Entry points shared by the envelope windows; each one only forwards, to the main command
 * dispatcher, the help viewer or the shell with a mailto address.
 */
#include "print/PrintLetterCommands.h"

#include "common/HelpViewer.h"
#include "common/MainCommands.h"
#include "common/ProductInfo.h"
#include "common/Shell.h"
#include "data/SharedTypes.h"

#include <QUrl>

void OpenEnvelopeSettings()
{
    MainCommands::run(Commands::SystemOption, opPrintLetter);
}

void ShowPrintLetterHelp(QWidget *owner)
{
    ShowHelpContents(owner);
}

void OpenPrintLetterSupport()
{
    Shell::openAddress(QUrl(QStringLiteral("mailto:") + SupportMailAddress));
}

void ShowPrintLetterAbout()
{
    MainCommands::run(Commands::About);
}
