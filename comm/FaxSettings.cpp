/*
 * Maps the stored fax modem settings to the values the sender uses and builds the fax program's
 * argument list from them. ReadFaxModemSettings turns the row's class and rate codes into values
 * through faxClassOf and faxRateOf. EfaxArguments turns those settings, the device, the number and
 * the files into arguments.
 */
#include "comm/FaxSettings.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

int faxClassOf(int storedClass)
{
    // Example: stored 1 gives 2, Class1; a negative or larger code gives Detect.
    return storedClass >= 0 && storedClass <= 3 ? storedClass + 1 : FaxModemSettings::Detect;
}

int faxRateOf(int storedVelocity)
{
    static const int rates[] = {4800, 9600, 19200, 38400, 57600, 115200};
    // Example: code 3 gives 38400, while code 6 or -1 gives 9600.
    return storedVelocity >= 0 && storedVelocity <= 5 ? rates[storedVelocity] : 9600;
}

FaxModemSettings ReadFaxModemSettings(const QSqlDatabase &db)
{
    FaxModemSettings settings;
    QSqlQuery query(db);
    // Only the first row is read; a failed query or an empty table leaves every default in place.
    if (!query.exec(QStringLiteral(" SELECT * from FaxSettings")) || !query.next())
        return settings;
    const QSqlRecord row = query.record();
    const auto value = [&](const char *name) { return row.value(QLatin1String(name)); };
    settings.faxClass = faxClassOf(value("FaxClass").toInt());
    settings.dialAttempts = value("DialAttempts").toInt();
    settings.retryWait = value("RetryWait").toInt();
    settings.dialPrefix = value("DialPrefix").toString().trimmed();
    settings.stationId = value("StationID").toString().trimmed();
    settings.modemInit = value("ModemInit").toString().trimmed();
    settings.desiredRate = faxRateOf(value("FaxVelocity").toInt());
    return settings;
}

QStringList EfaxArguments(const FaxModemSettings &settings, const QString &device,
                          const QString &number, const QStringList &files)
{
    QStringList arguments{QStringLiteral("-d"), device};
    if (!settings.stationId.isEmpty())
        arguments << QStringLiteral("-l") << settings.stationId.left(255);
    switch (settings.faxClass) {
    case FaxModemSettings::Class1:
        arguments << QStringLiteral("-o1");
        break;
    case FaxModemSettings::Class2:
        arguments << QStringLiteral("-o2");
        break;
    case FaxModemSettings::Class20:
        arguments << QStringLiteral("-o0");
        break;
    default: // efax detects the class
        break;
    }
    // Fine resolution, 1728 dots, any length, 1-D coding; 14400 is the top fax rate.
    const int bitRate = settings.desiredRate <= 4800 ? 1 : settings.desiredRate <= 9600 ? 3 : 5;
    arguments << QStringLiteral("-c") << QStringLiteral("1,%1,0,2,0,0,0,0").arg(bitRate);
    QString init = settings.modemInit;
    // A leading AT in either case is dropped, e.g. ATZ becomes Z; a bare AT leaves nothing to
    // pass.
    if (init.startsWith(QLatin1String("AT"), Qt::CaseInsensitive))
        init = init.mid(2);
    if (!init.isEmpty())
        arguments << QStringLiteral("-i") << init.left(255);
    arguments << QStringLiteral("-h") << QString();
    // Messages to standard error, the modem dialogue to standard output.
    arguments << QStringLiteral("-v") << QStringLiteral("ewin") << QStringLiteral("-v")
              << QStringLiteral("ewincht");
    // The number goes after a T, followed by the files in the order given.
    arguments << QStringLiteral("-t") << QStringLiteral("T") + number;
    arguments << files;
    return arguments;
}
