#pragma once

#include "platform/http-request/HttpRequestObserver.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>

class HttpRequest;
class HttpRequestQueue;
class MMHttpRequestDelegate;

// A small asynchronous HTTP client: GET and form POST requests, downloads and
// image uploads on one shared request queue, each identified by the "reqid" of
// its user information, reported to one delegate.
class MMHttpRequest : public HttpRequestObserver
{
public:
    static MMHttpRequest* sharedInstance();
    ~MMHttpRequest() override;

    HttpRequestQueue* networkQueue() const { return m_networkQueue; }
    void setDelegate(MMHttpRequestDelegate* delegate) { m_delegate = delegate; }
    MMHttpRequestDelegate* delegate() const { return m_delegate; }

    // GET without parameters, form POST with them; ignored while a request with the same "reqid" is queued.
    void requestWithURLString(const QString& url, const QVariantMap& params, const QVariantMap& userInfo);
    // The same request run on this thread; returns the response bytes.
    QByteArray syncRequestWithURLString(const QString& url, const QVariantMap& params, const QVariantMap& userInfo);
    void downloadFileWithURLString(const QString& url, const QString& saveFilePath, const QVariantMap& userInfo);
    void uploadWithURLString(const QString& url, const QByteArray& data, const QString& name, const QVariantMap& params,
                             const QVariantMap& userInfo);
    void cancelRequestByTaskId(const QString& requestId);
    void cancelAllRequest();
    std::shared_ptr<HttpRequest> hasRequestTask(const QString& requestId) const;

    // The request library's notifications.
    void requestStarted(HttpRequest* request) override;
    void requestFinished(HttpRequest* request) override;
    void requestFailed(HttpRequest* request) override;
    void requestReceivedBytes(HttpRequest* request, qint64 bytes) override;

private:
    MMHttpRequest();
    std::shared_ptr<HttpRequest> makeRequest(const QString& url, const QVariantMap& params, const QVariantMap& userInfo);
    bool isQueued(const QVariantMap& userInfo) const;
    void logResult(HttpRequest* request);

    HttpRequestQueue* m_networkQueue;
    std::atomic<MMHttpRequestDelegate*> m_delegate{nullptr};
};
