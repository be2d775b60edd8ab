#pragma once

#include <QString>

// The web short-message services, by the value stored in ShortMessageSettings.ISP.
enum TSmsService { ssSina = 0, ssSohu = 1, ss163 = 2, ss263 = 3 };

inline constexpr int SmsServiceCount = 4;

// The service a stored value stands for: an unknown value is served as 搜狐.
TSmsService smsServiceOf(int isp);
// The service's name in the senders' status list.
QString smsServiceLabel(TSmsService service);
// The service's entry in the options dialog's service list.
QString smsServiceListText(TSmsService service);
