#pragma once

#include <QFont>
#include <QString>

// Cards pad their labels by display width, so they are shown in 宋体 where it is
// installed, else in a face whose Chinese characters are two columns wide.
QStringList CardFontFamilies();
QFont CardFont(int pixelSize = 12);
// The card text as a tool tip in that face.
QString CardToolTip(const QString &text);
