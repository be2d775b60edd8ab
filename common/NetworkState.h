#pragma once

// True when the system has a network connection: an interface other than the
// loopback that is up, running and holds an address (what the Windows
// connected-state query reported too, without testing a server).
bool IsInternetConnected();
