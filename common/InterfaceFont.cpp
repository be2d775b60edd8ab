/*
 * Picks a Simplified Chinese sans family and makes it the application font.
 */
#include "common/InterfaceFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>

QString InterfaceFontFamily(const QStringList &chineseFamilies)
{
    const QString preferred = QStringLiteral("Noto Sans CJK SC");
    if (chineseFamilies.contains(preferred))
        return preferred;
    // A whole word Sans, a word ending in Hei, or 黑 anywhere marks a sans family.
    static const QRegularExpression sans(QStringLiteral("\\bSans\\b|Hei\\b|黑"));
    static const QRegularExpression mono(QStringLiteral("\\bMono\\b"));
    QString monospaced;
    for (const QString &family : chineseFamilies) {
        if (!family.contains(sans))
            continue;
        // The first non-monospaced match wins; the first monospaced one is kept as a fallback, so
        // {"A Sans Mono", "B Hei"} gives "B Hei".
        if (!family.contains(mono))
            return family;
        if (monospaced.isEmpty())
            monospaced = family;
    }
    return monospaced;
}

bool SetInterfaceFont()
{
    const QString family =
        InterfaceFontFamily(QFontDatabase::families(QFontDatabase::SimplifiedChinese));
    if (family.isEmpty() || !qApp)
        return false;
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
    return true;
}
