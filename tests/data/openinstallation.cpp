// Opens the installation it is copied into as the program does at start, and
// prints the program folder and the outcome (the error, or "ok").
#include "data/DataModule.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    TdmeDatabase data;
    const Result created = data.DataModuleCreate(ScreenMetrics{});
    std::printf("%s\n%s\n", ProgramFolder::path().toUtf8().constData(),
                created ? "ok" : created.error().toUtf8().constData());
    return 0;
}
