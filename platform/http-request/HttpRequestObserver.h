#pragma once

#include <QtGlobal>

class HttpRequest;

// Told what happens to a request, on the thread that runs the request.
class HttpRequestObserver
{
public:
    virtual ~HttpRequestObserver() = default;

    virtual void requestStarted(HttpRequest* request) = 0;
    // A response arrived, whatever its status.
    virtual void requestFinished(HttpRequest* request) = 0;
    // No response: the transfer failed or timed out (errorDescription() says why).
    virtual void requestFailed(HttpRequest* request) = 0;
    // bytes: received with this block; totalBytesRead() holds the sum so far.
    virtual void requestReceivedBytes(HttpRequest* request, qint64 bytes) = 0;
};
