/*
 * Turns the stored service number into a TSmsService and gives each service its status-list name
 * and its options-list entry; 搜狐 is the fallback in all three mappings.
 */
#include "comm/SmsService.h"

TSmsService smsServiceOf(int isp)
{
    switch (isp) {
    case ssSina:
    case ssSohu:
    case ss163:
    case ss263:
        return TSmsService(isp);
    default:
        return ssSohu;
    }
}

QString smsServiceLabel(TSmsService service)
{
    switch (service) {
    case ssSina:
        return QStringLiteral("新浪");
    case ss163:
        return QStringLiteral("网易");
    case ss263:
        return QStringLiteral("263");
    // ssSohu breaks out so that it shares the final return with any value outside the enum, such
    // as one cast from an unchecked number.
    case ssSohu:
        break;
    }
    return QStringLiteral("搜狐");
}

QString smsServiceListText(TSmsService service)
{
    switch (service) {
    case ssSina:
        return QStringLiteral("新浪短消息服务（http://sms.sina.com.cn）");
    case ss163:
        return QStringLiteral("163 短消息服务（http://sms.163.com）");
    case ss263:
        return QStringLiteral("263 短消息服务（http://sms.263.net）");
    case ssSohu:
        break;
    }
    return QStringLiteral("搜狐短消息服务（http://sms.sohu.com）");
}
