#pragma once

#include <QList>
#include <QMutex>

#include <memory>

class HttpRequest;
class QThreadPool;

// Runs its requests on worker threads, a limited number at a time. A request
// stays in operations() from being added until it has finished or is cancelled.
class HttpRequestQueue
{
public:
    HttpRequestQueue();
    // Cancels every request and waits for the running ones to end.
    ~HttpRequestQueue();

    HttpRequestQueue(const HttpRequestQueue&) = delete;
    HttpRequestQueue& operator=(const HttpRequestQueue&) = delete;

    void setMaxConcurrentOperationCount(int count);
    void setShouldCancelAllRequestsOnFailure(bool cancel) { m_cancelOnFailure = cancel; }
    // Progress in bytes received rather than in finished requests; the queue only
    // keeps the choice, requests always report their bytes.
    void setShowAccurateProgress(bool accurate) { m_accurateProgress = accurate; }
    bool showAccurateProgress() const { return m_accurateProgress; }
    // Starts running requests; those added before wait until then.
    void go();

    void addOperation(const std::shared_ptr<HttpRequest>& request);
    QList<std::shared_ptr<HttpRequest>> operations() const;
    int requestsCount() const;
    void cancelAllOperations();
    // Blocks until no request runs or waits, at most msecs; true when idle.
    bool waitForDone(int msecs);

private:
    void schedule(const std::shared_ptr<HttpRequest>& request);
    void removeOperation(HttpRequest* request);

    mutable QMutex m_lock;
    QList<std::shared_ptr<HttpRequest>> m_operations;
    QList<std::shared_ptr<HttpRequest>> m_waiting;
    QThreadPool* m_pool;
    bool m_started = false;
    bool m_cancelOnFailure = true;
    bool m_accurateProgress = false;
};
