/*
 * Starts the template editor: sets up the application, its translations, font, busy cursor and
 * window icon, then returns RunVastrel's exit code.
 */
#include "template-editor/EditorStartup.h"

#include "common/BusyCursor.h"
#include "common/InterfaceFont.h"
#include "common/QtTranslations.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    LoadQtTranslations();
    SetInterfaceFont();
    ShowBusyCursorWhileDatabaseWaits();
    application.setWindowIcon(QIcon(ProgramFolder::file(QStringLiteral("Pictures/Telmar.png"))));
    return Vastrel::RunVastrel();
}
