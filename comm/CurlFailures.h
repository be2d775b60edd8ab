#pragma once

#include <QString>

// What the senders' transfers through libcurl share.

// Initialises libcurl once for the process, from any thread.
void InitialiseCurl();

// The Chinese cause of a failed transfer for the failures every protocol shares:
// an address that is none, a host not found, a connection refused, a certificate
// not trusted, no encrypted connection, no answer. `peer` names the other side
// ("发件服务器", "短消息网关"), `address` is its host and port, `reached` tells
// whether it took the connection. Empty for any other libcurl code.
QString CurlFailureCause(int code, const QString &peer, const QString &host, const QString &address,
                         bool reached);
