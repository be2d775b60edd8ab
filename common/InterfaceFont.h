#pragma once

#include <QString>
#include <QStringList>

// The family the interface is drawn in, chosen from the installed families that
// write Simplified Chinese: Noto Sans CJK SC, else the first other CJK sans (a
// "Sans", "Hei" or "黑体" family, monospaced ones last), else none.
QString InterfaceFontFamily(const QStringList &chineseFamilies);

// Sets the running application's font to that family at the default size. Without
// it fontconfig picks the first CJK family it knows for Chinese characters under a
// non-Chinese locale, which may be a brush script. Windows that choose their own
// fonts (envelopes, cards, fax pages) keep them. False when no CJK sans is installed.
bool SetInterfaceFont();
