#pragma once

#include <atomic>

// One connectivity test: whether a TCP connection to the configured probe host
// and port opens within the time-out. Waits in short steps so that a caller
// clearing `running` gets its thread back at once.
class QNetworkProbe
{
public:
    static bool reachable(int timeoutMs, const std::atomic_bool* running = nullptr);
};
