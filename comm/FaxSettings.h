#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The fax modem settings of the single FaxSettings row, as the sender uses them.
struct FaxModemSettings
{
    enum FaxClass { Detect = 1, Class1 = 2, Class2 = 3, Class20 = 4 };

    int faxClass = Detect;
    int dialAttempts = 3;
    int retryWait = 60; // seconds
    QString dialPrefix;
    QString stationId;
    QString modemInit;
    int desiredRate = 9600; // bit/s
};

// The stored FaxClass code (0 to 3) plus one; FaxVelocity 0 to 5 as a rate, any
// other code 9600.
int faxClassOf(int storedClass);
int faxRateOf(int storedVelocity);

// The first FaxSettings row; the defaults without one or on a read error.
FaxModemSettings ReadFaxModemSettings(const QSqlDatabase &db);

// One efax call: the device, the settings, the number as dialled and the files
// (the first may be the cover page).
struct FaxCall
{
    QString device;
    QString number;    // prefix and number
    QStringList files; // G3 TIFF files
    QString logFile;   // efax's messages
    QString traceFile; // the modem dialogue
};

// efax's arguments for a call: fine resolution at the settings' rate, class,
// station ID and initialisation; no header of efax's own (ours is on the pages).
QStringList EfaxArguments(const FaxModemSettings &settings, const QString &device,
                          const QString &number, const QStringList &files);

// efax's exit codes that the sender tells apart.
namespace EfaxExit {
inline constexpr int Sent = 0;
inline constexpr int Busy = 1;
} // namespace EfaxExit
