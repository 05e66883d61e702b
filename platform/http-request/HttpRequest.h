#pragma once

#include "platform/http-request/HttpContentRange.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>

class HttpRequestObserver;

// One HTTP request, run on the calling thread (startSynchronous) or by a
// request queue. Settings are made before it starts; results are read after it
// has finished or from the observer's notifications.
class HttpRequest
{
public:
    explicit HttpRequest(const QUrl& url);
    virtual ~HttpRequest();

    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    QUrl url() const { return m_url; }

    void setRequestMethod(const QByteArray& method) { m_method = method; }
    QByteArray requestMethod() const { return m_method; }
    // Codec name used by responseString().
    void setResponseEncoding(const QByteArray& codecName) { m_responseEncoding = codecName; }
    // Seconds without progress after which the request times out; 0 keeps the default.
    void setTimeOutSeconds(int seconds) { m_timeOutSeconds = seconds; }
    int timeOutSeconds() const;
    void setUserAgent(const QByteArray& agent) { m_userAgent = agent; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }
    QVariantMap userInfo() const { return m_userInfo; }
    void setNumberOfTimesToRetryOnTimeout(int count) { m_retries = count; }
    // The response body goes to this file instead of memory when the status is 2xx.
    void setDownloadDestinationPath(const QString& path) { m_destination = path; }
    QString downloadDestinationPath() const { return m_destination; }
    // The partial file of an interrupted download ("<destination>.download").
    QString temporaryFileDownloadPath() const;
    void setAllowCompressedResponse(bool allow) { m_allowCompressed = allow; }
    void setAllowResumeForFileDownloads(bool allow) { m_allowResume = allow; }
    void setObserver(HttpRequestObserver* observer) { m_observer = observer; }

    // Runs the request on this thread and notifies the observer.
    void startSynchronous();
    // Stops the request; the observer hears nothing more of it.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }

    int responseStatusCode() const { return m_status; }
    QByteArray responseData() const { return m_data; }
    QString responseString() const;
    bool hasError() const { return !m_error.isEmpty(); }
    QString errorDescription() const { return m_error; }
    qint64 totalBytesRead() const { return m_bytesRead; }
    // Announced size of the whole response (with a resumed part), -1 when not announced.
    qint64 contentLength() const { return m_contentLength; }

protected:
    // A subclass sets its body on the libcurl handle; released after the transfer.
    virtual void prepareBody(void* curlHandle);
    virtual void releaseBody() {}

private:
    friend class HttpRequestQueue;
    static size_t writeCallback(char* data, size_t size, size_t count, void* self);
    static size_t headerCallback(char* data, size_t size, size_t count, void* self);
    static int progressCallback(void* self, qint64, qint64, qint64, qint64);
    size_t onWrite(const char* data, size_t count);
    int performOnce();
    void leaveQueue();
    bool finishDownload();

    QUrl m_url;
    QByteArray m_method = "GET";
    QByteArray m_responseEncoding = "UTF-8";
    QByteArray m_userAgent;
    QVariantMap m_userInfo;
    QString m_destination;
    int m_timeOutSeconds = 0;
    int m_retries = 0;
    bool m_allowCompressed = true;
    bool m_allowResume = false;
    std::atomic<HttpRequestObserver*> m_observer{nullptr};
    std::atomic_bool m_cancelled{false};
    std::atomic_bool m_finished{false};
    std::atomic_bool m_leftQueue{false};
    std::function<void(HttpRequest*)> m_queueHook;

    // Results and transfer state, owned by the running thread.
    void* m_handle = nullptr;
    class QFile* m_file = nullptr;
    bool m_toFile = false;
    bool m_bodyStarted = false;
    qint64 m_resumeOffset = 0;
    int m_status = 0;
    QByteArray m_data;
    QString m_error;
    qint64 m_bytesRead = 0;
    qint64 m_contentLength = -1;
    HttpContentRange m_range;
};
