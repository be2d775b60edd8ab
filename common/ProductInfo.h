#pragma once

#include <QString>

// The product's identity, shown in titles, the splash window and the about box.
inline const QString ProductName = QStringLiteral("Quoravel");
inline const QString ProductYear = QStringLiteral("2004");
inline const QString ProductEdition = QStringLiteral("专业版");
inline const QString ProductBuild = QStringLiteral("Build 450020");

// Where users get help; the about box, the help menu and the tray menu show them.
inline const QString SupportWebAddress = QStringLiteral("https://www.quoravel.example/support/");
inline const QString SupportMailAddress = QStringLiteral("support@quoravel.example");

// "Quoravel 2004（专业版 Build 450020）"
QString ApplicationTitleText();
// "Quoravel 2004"
QString ProductLine();
// "（专业版 Build 450020）"
QString VersionLine();

// The application title: the caption of every message box and of the main window.
// Kept apart from QGuiApplication::applicationDisplayName, which the platform
// would append to every window title.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();

// The help's first page, relative to the current directory as installations have always
// had their help file.
void SetHelpFile(const QString &path);
QString HelpFile();
