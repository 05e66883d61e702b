/*
 * Schedules shared requests on its own thread pool and holds back those added before go(). Each
 * request gets a hook that calls removeOperation when it ends or is cancelled. removeOperation
 * drops the request from both lists and, when the queue cancels on failure, cancels the rest. The
 * mutex guards the lists and the started flag, while pool calls and cancels run outside it.
 */
#include "platform/http-request/HttpRequestQueue.h"

#include "platform/http-request/HttpRequest.h"

#include <QRunnable>
#include <QThreadPool>

namespace {
class RequestRunner : public QRunnable
{
public:
    explicit RequestRunner(std::shared_ptr<HttpRequest> request)
        : m_request(std::move(request))
    {
    }
    // The runner shares ownership, so a request stays alive while it runs even after it has left
    // operations().
    void run() override { m_request->startSynchronous(); }

private:
    std::shared_ptr<HttpRequest> m_request;
};
}

HttpRequestQueue::HttpRequestQueue()
    : m_pool(new QThreadPool)
{
    m_pool->setMaxThreadCount(4);
}

HttpRequestQueue::~HttpRequestQueue()
{
    // Cancelling first makes waiting and running requests stop before the pool is waited on and
    // deleted.
    cancelAllOperations();
    m_pool->waitForDone();
    delete m_pool;
}

void HttpRequestQueue::setMaxConcurrentOperationCount(int count)
{
    m_pool->setMaxThreadCount(qMax(1, count));
}

void HttpRequestQueue::go()
{
    QList<std::shared_ptr<HttpRequest>> waiting;
    {
        QMutexLocker locker(&m_lock);
        m_started = true;
        // Swapping under the lock and scheduling after it keeps the mutex free while the pool
        // starts threads. Requests added from now on are scheduled directly.
        waiting.swap(m_waiting);
    }
    for (const auto& request : qAsConst(waiting))
        schedule(request);
}

void HttpRequestQueue::addOperation(const std::shared_ptr<HttpRequest>& request)
{
    if (!request)
        return;
    // The hook captures the queue, which the destructor keeps valid by waiting for every running
    // request.
    request->m_queueHook = [this](HttpRequest* done) { removeOperation(done); };
    bool started;
    {
        QMutexLocker locker(&m_lock);
        m_operations.append(request);
        started = m_started;
        if (!started)
            m_waiting.append(request);
    }
    if (started)
        schedule(request);
}

void HttpRequestQueue::schedule(const std::shared_ptr<HttpRequest>& request)
{
    m_pool->start(new RequestRunner(request));
}

void HttpRequestQueue::removeOperation(HttpRequest* request)
{
    QList<std::shared_ptr<HttpRequest>> toCancel;
    {
        QMutexLocker locker(&m_lock);
        for (int i = 0; i < m_operations.size(); ++i) {
            if (m_operations.at(i).get() == request) {
                m_operations.removeAt(i);
                break;
            }
        }
        for (int i = 0; i < m_waiting.size(); ++i) {
            if (m_waiting.at(i).get() == request) {
                // A cancelled request is dropped from the waiting list too, so go() never runs it.
                m_waiting.removeAt(i);
                break;
            }
        }
        // A cancelled request is not a failure. Neither is a response of any status that ended
        // without a transfer error.
        const bool failed = request->isFinished() && !request->isCancelled() && request->hasError();
        if (failed && m_cancelOnFailure)
            toCancel = m_operations;
    }
    // Each cancel re-enters removeOperation through the hook and takes the same lock, so the
    // cancels must run after it is released.
    for (const auto& other : qAsConst(toCancel))
        other->cancel();
}

QList<std::shared_ptr<HttpRequest>> HttpRequestQueue::operations() const
{
    QMutexLocker locker(&m_lock);
    return m_operations;
}

int HttpRequestQueue::requestsCount() const
{
    QMutexLocker locker(&m_lock);
    return m_operations.size();
}

void HttpRequestQueue::cancelAllOperations()
{
    const QList<std::shared_ptr<HttpRequest>> all = operations();
    for (const auto& request : all)
        request->cancel();
}

bool HttpRequestQueue::waitForDone(int msecs)
{
    return m_pool->waitForDone(msecs);
}
