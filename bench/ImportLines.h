#pragma once

#include <QString>
#include <QStringList>

// The import benchmarks' file: GBK customer lines in the export's form (17 quoted
// fields after a header; 50 types, trades and areas; 30 provinces with 100 cities).
QStringList ImportCaptions();
bool WriteImportFile(const QString &path, int lines);
