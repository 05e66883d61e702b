#pragma once

#include <QVariantMap>

class MMHttpRequest;

// Told about the requests of the web request wrapper, on the thread that runs
// each request. Every notification is optional: the defaults do nothing.
class MMHttpRequestDelegate
{
public:
    virtual ~MMHttpRequestDelegate() = default;

    virtual void httpRequestStarted(MMHttpRequest* request, const QVariantMap& userInfo);
    // result: "reqcode", the HTTP status of a completed request or 400 when no
    // response came; "reqresult", the response bytes (completed requests only).
    virtual void httpRequestDidCompleted(MMHttpRequest* request, const QVariantMap& result, const QVariantMap& userInfo);
    // fraction: 0 to 1 of the announced length; 0 while no length is announced.
    virtual void httpRequestDownloadProgress(MMHttpRequest* request, float fraction, const QVariantMap& userInfo);
};
