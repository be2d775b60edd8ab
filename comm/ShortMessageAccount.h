#pragma once

#include "comm/SmsService.h"

#include <QSqlDatabase>
#include <QString>

// The gateway account the short-message sender uses: the first ShortMessageSettings
// row whose Default is not 0, login and password trimmed, the password opened
// from its stored protected form (an older plain value as it is).
struct ShortMessageAccount
{
    QString login;
    QString password;
    TSmsService service = ssSina;
    QString unusable; // why no message can go out with it; empty when it can be used
};

namespace ShortMessageAccountTexts {
inline const QString NoAccount = QStringLiteral("没有设置默认的手机短消息帐号");
inline const QString NoLogin = QStringLiteral("手机短消息帐号的登录帐号为空");
inline const QString Unreadable = QStringLiteral("无法读取手机短消息帐号的设置");
inline const QString UnreadablePassword =
    QStringLiteral("手机短消息帐号的登录密码无法解密，请在“选项”中重新输入");
} // namespace ShortMessageAccountTexts

ShortMessageAccount ReadShortMessageAccount(const QSqlDatabase &db);
