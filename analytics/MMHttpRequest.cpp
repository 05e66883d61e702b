/*
 * Wraps one shared request queue in a process-wide client. Each public call builds a request, tags
 * it with the caller's user information and adds it to the queue, and the queue's notifications
 * come back through the observer methods as result maps for the delegate. The "reqid" value in the
 * user information is a caller's only handle: it is used to drop duplicate requests and to find a
 * request to cancel. Plain and download requests are skipped while a request with the same "reqid"
 * is still queued; uploads and synchronous requests are not checked. Failures and error statuses
 * both reach httpRequestDidCompleted, told apart by "reqcode" and by whether "reqresult" is
 * present.
 */
#include "analytics/MMHttpRequest.h"

#include "analytics/MMHttpRequestDelegate.h"
#include "foundation/log/MMLog.h"
#include "platform/http-request/HttpFormRequest.h"
#include "platform/http-request/HttpRequest.h"
#include "platform/http-request/HttpRequestQueue.h"

#include <QUrl>

namespace {
// Key looked up in each request's user information to identify it; a request without it can be
// neither deduplicated nor cancelled by id.
const char kRequestIdKey[] = "reqid";
const char kUserAgent[] = "Mozilla/5.0";
// Applied to plain GET and download requests only; form posts and uploads keep the library's own
// timeout.
const int kTimeOutSeconds = 15;
}

MMHttpRequest* MMHttpRequest::sharedInstance()
{
    // Created on first use, and nothing here deletes it; a function-local static is initialized
    // once, even when several threads make the first call together.
    static MMHttpRequest* instance = new MMHttpRequest;
    return instance;
}

MMHttpRequest::MMHttpRequest()
    : m_networkQueue(new HttpRequestQueue)
{
    // Up to five requests run at once, and one failing request leaves the others running.
    m_networkQueue->setMaxConcurrentOperationCount(5);
    m_networkQueue->setShouldCancelAllRequestsOnFailure(false);
    m_networkQueue->setShowAccurateProgress(true);
    m_networkQueue->go();
}

MMHttpRequest::~MMHttpRequest()
{
    // Pending requests are cancelled before the queue that holds them is freed.
    m_networkQueue->cancelAllOperations();
    delete m_networkQueue;
}

std::shared_ptr<HttpRequest> MMHttpRequest::hasRequestTask(const QString& requestId) const
{
    // Linear scan of the queue's current operations; when several share the id, the first one
    // found is returned, and nullptr when none matches.
    for (const auto& request : m_networkQueue->operations()) {
        const QVariantMap info = request->userInfo();
        if (info.contains(kRequestIdKey) && info.value(kRequestIdKey).toString() == requestId)
            return request;
    }
    return nullptr;
}

bool MMHttpRequest::isQueued(const QVariantMap& userInfo) const
{
    // User information without "reqid" is never treated as queued, so such requests are always
    // added, duplicates included.
    return userInfo.contains(kRequestIdKey) && hasRequestTask(userInfo.value(kRequestIdKey).toString());
}

std::shared_ptr<HttpRequest> MMHttpRequest::makeRequest(const QString& url, const QVariantMap& params,
                                                        const QVariantMap& userInfo)
{
    std::shared_ptr<HttpRequest> request;
    // An empty parameter map selects a GET with the 15-second timeout; any parameter turns the
    // request into a form POST, each value sent through QVariant::toString, so a value with no
    // string conversion is posted empty.
    if (params.isEmpty()) {
        request = std::make_shared<HttpRequest>(QUrl(url));
        request->setRequestMethod("GET");
        request->setTimeOutSeconds(kTimeOutSeconds);
    } else {
        auto form = std::make_shared<HttpFormRequest>(QUrl(url));
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            form->addPostValue(it.key(), it.value().toString());
        request = form;
    }
    request->setResponseEncoding("UTF-8");
    request->setUserAgent(kUserAgent);
    request->setUserInfo(userInfo);
    // The client observes every request itself, which is how the queue's callbacks reach the
    // delegate.
    request->setObserver(this);
    return request;
}

void MMHttpRequest::requestWithURLString(const QString& url, const QVariantMap& params, const QVariantMap& userInfo)
{
    // A second call with the same "reqid" while the first is still queued is dropped, and the
    // caller gets no notification for it.
    if (isQueued(userInfo))
        return;
    m_networkQueue->addOperation(makeRequest(url, params, userInfo));
}

QByteArray MMHttpRequest::syncRequestWithURLString(const QString& url, const QVariantMap& params,
                                                   const QVariantMap& userInfo)
{
    const auto request = makeRequest(url, params, userInfo);
    // Blocks the calling thread until the request ends; only the body is returned, not the status.
    request->startSynchronous();
    return request->responseData();
}

void MMHttpRequest::downloadFileWithURLString(const QString& url, const QString& saveFilePath,
                                              const QVariantMap& userInfo)
{
    if (isQueued(userInfo))
        return;
    auto request = std::make_shared<HttpRequest>(QUrl(url));
    request->setRequestMethod("GET");
    request->setResponseEncoding("UTF-8");
    request->setTimeOutSeconds(kTimeOutSeconds);
    // Unlike plain requests, downloads retry three times on timeout, write the body to
    // saveFilePath, refuse compression and may resume a partial file.
    request->setNumberOfTimesToRetryOnTimeout(3);
    request->setDownloadDestinationPath(saveFilePath);
    request->setUserAgent(kUserAgent);
    request->setAllowCompressedResponse(false);
    request->setAllowResumeForFileDownloads(true);
    request->setUserInfo(userInfo);
    request->setObserver(this);
    m_networkQueue->addOperation(request);
}

void MMHttpRequest::uploadWithURLString(const QString& url, const QByteArray& data, const QString& name,
                                        const QVariantMap& params, const QVariantMap& userInfo)
{
    auto form = std::make_shared<HttpFormRequest>(QUrl(url));
    form->setResponseEncoding("UTF-8");
    // The bytes are always sent as a JPEG part under the "fileData" file name; uploads get no
    // timeout or user agent and are not deduplicated.
    form->addData(data, name, QStringLiteral("image/jpeg"), QStringLiteral("fileData"));
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        form->addPostValue(it.key(), it.value().toString());
    form->setUserInfo(userInfo);
    form->setObserver(this);
    m_networkQueue->addOperation(form);
}

void MMHttpRequest::cancelRequestByTaskId(const QString& requestId)
{
    // Unknown ids are ignored, and only the first queued request with the id is cancelled.
    if (const auto request = hasRequestTask(requestId))
        request->cancel();
}

void MMHttpRequest::cancelAllRequest()
{
    m_networkQueue->cancelAllOperations();
}

void MMHttpRequest::requestStarted(HttpRequest* request)
{
    // The atomic delegate pointer is read once into a local, so a concurrent setDelegate cannot
    // change it between the null check and the call.
    if (MMHttpRequestDelegate* delegate = m_delegate)
        delegate->httpRequestStarted(this, request->userInfo());
}

void MMHttpRequest::logResult(HttpRequest* request)
{
    // Logged for both outcomes: the HTTP status followed by the library's error text.
    const QString line = QStringLiteral("[CC]%1 %2").arg(request->responseStatusCode()).arg(request->errorDescription());
    MMLog("%s", line.toUtf8().constData());
}

void MMHttpRequest::requestFinished(HttpRequest* request)
{
    // A finished request that carries an error goes down the failure path, so the delegate gets
    // code 400 and no "reqresult".
    if (request->hasError()) {
        requestFailed(request);
        return;
    }
    logResult(request);
    // The server's own status, error statuses included.
    QVariantMap result;
    result.insert(QStringLiteral("reqcode"), request->responseStatusCode());
    const QByteArray data = request->responseData();
    // An empty body becomes an empty string rather than empty bytes, so "reqresult" is present in
    // every completed result.
    result.insert(QStringLiteral("reqresult"), data.isEmpty() ? QVariant(QString()) : QVariant(data));
    if (MMHttpRequestDelegate* delegate = m_delegate)
        delegate->httpRequestDidCompleted(this, result, request->userInfo());
}

void MMHttpRequest::requestFailed(HttpRequest* request)
{
    logResult(request);
    QVariantMap result;
    // A fixed 400 stands for any failure without a usable response; the missing "reqresult" is
    // what tells it apart from a real 400 reply.
    result.insert(QStringLiteral("reqcode"), 400);
    if (MMHttpRequestDelegate* delegate = m_delegate)
        delegate->httpRequestDidCompleted(this, result, request->userInfo());
}

void MMHttpRequest::requestReceivedBytes(HttpRequest* request, qint64 bytes)
{
    MMHttpRequestDelegate* delegate = m_delegate;
    // Progress is reported only for requests that write to a file, so plain requests and uploads
    // produce none.
    if (!delegate || request->downloadDestinationPath().isEmpty())
        return;
    const qint64 length = request->contentLength();
    // Fraction of the announced length read so far, or 0 when no length was sent; e.g. 30000 of
    // 120000 bytes gives 0.25. The bytes argument is only logged.
    const float fraction = length > 0 ? float(double(request->totalBytesRead()) / double(length)) : 0.0f;
    MMLog("[CC]%lld %f", static_cast<long long>(bytes), double(fraction));
    delegate->httpRequestDownloadProgress(this, fraction, request->userInfo());
}
