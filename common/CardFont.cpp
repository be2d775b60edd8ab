/*
 * Builds the card face from a fixed family list in which the first installed family wins. Card
 * text is rendered as a preformatted HTML tool tip using the same list.
 */
#include "common/CardFont.h"

#include <QStringList>

QStringList CardFontFamilies()
{
    return {QStringLiteral("宋体"), QStringLiteral("SimSun"),
            QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("monospace")};
}

QFont CardFont(int pixelSize)
{
    QFont font;
    font.setFamilies(CardFontFamilies());
    font.setPixelSize(pixelSize);
    return font;
}

QString CardToolTip(const QString &text)
{
    QString plain = text;
    // CR LF becomes LF so the pre block breaks each line once. The text is then trimmed and
    // HTML-escaped, and each family is quoted for the CSS list.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList quoted;
    for (const QString &family : CardFontFamilies())
        quoted.append(QLatin1Char('\'') + family + QLatin1Char('\''));
    return QStringLiteral("<pre style=\"font-family: %1; margin: 0\">%2</pre>")
        .arg(quoted.join(QStringLiteral(", ")), plain.trimmed().toHtmlEscaped());
}
