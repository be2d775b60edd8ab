/*
 * Composes the product's display strings from the header's constants. It also keeps the
 * application title and the help file path, both of which stay empty until their setters run.
 */
#include "common/ProductInfo.h"

namespace {
QString applicationTitle;
QString helpFile;
} // namespace

QString ApplicationTitleText()
{
    // The full title equals ProductLine followed directly by VersionLine, with no space between
    // them.
    return ProductName + QLatin1Char(' ') + ProductYear + QStringLiteral("（") + ProductEdition +
           QLatin1Char(' ') + ProductBuild + QStringLiteral("）");
}

QString ProductLine()
{
    return ProductName + QLatin1Char(' ') + ProductYear;
}

QString VersionLine()
{
    return QStringLiteral("（") + ProductEdition + QLatin1Char(' ') + ProductBuild +
           QStringLiteral("）");
}

void SetApplicationTitle(const QString &title)
{
    applicationTitle = title;
}

QString ApplicationTitle()
{
    return applicationTitle;
}

void SetHelpFile(const QString &path)
{
    helpFile = path;
}

QString HelpFile()
{
    return helpFile;
}
