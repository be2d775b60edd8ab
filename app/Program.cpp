#include "app/Program.h"

#include "app/Startup.h"

#include "common/BusyCursor.h"
#include "common/InterfaceFont.h"
#include "common/QtTranslations.h"

#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QIcon>

int RunProgram(int argc, char *argv[])
{
    // The pop-ups and the side panel place themselves and the edge watcher reads the
    // pointer; Wayland lets no client do either, so Telmar runs on XWayland there
    // unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    LoadQtTranslations();
    SetInterfaceFont();
    ShowBusyCursorWhileDatabaseWaits();
    application.setWindowIcon(QIcon(ProgramFolder::file(QStringLiteral("Pictures/Telmar.png"))));
    return RunTelmar();
}
