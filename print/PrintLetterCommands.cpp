#include "print/PrintLetterCommands.h"

#include "common/HelpViewer.h"
#include "common/MainCommands.h"
#include "common/ProductInfo.h"
#include "common/Shell.h"
#include "data/SharedTypes.h"

#include <QUrl>

void OpenEnvelopeSettings()
{
    MainCommands::run("SystemOption", opPrintLetter);
}

void ShowPrintLetterHelp(QWidget *owner)
{
    ShowHelpContents(owner);
}

void OpenPrintLetterSupport()
{
    Shell::openUrl(QUrl(QStringLiteral("mailto:") + SupportMailAddress));
}

void ShowPrintLetterAbout()
{
    MainCommands::run("About");
}
