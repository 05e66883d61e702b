/*
 * Runs one HTTP transfer with libcurl on the calling thread, retrying after time-outs. A 2xx body
 * goes into a partial file next to the download destination, and any other body stays in memory.
 * startSynchronous drives performOnce once per attempt; finishDownload then moves the partial file
 * into place, and the observer hears the outcome. During a transfer the static callbacks forward
 * to the object: header lines feed the Content-Range parser, body blocks go to onWrite, and the
 * progress callback aborts once cancel has been called. leaveQueue runs the queue's hook once,
 * whether the request ends or is cancelled.
 */
#include "platform/http-request/HttpRequest.h"

#include "platform/http-request/HttpRequestObserver.h"
#include "platform/http-request/HttpTlsPolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <curl/curl.h>

namespace {
const int kDefaultTimeOutSeconds = 10;
}

HttpRequest::HttpRequest(const QUrl& url)
    : m_url(url)
{
}

HttpRequest::~HttpRequest()
{
    delete m_file;
}

int HttpRequest::timeOutSeconds() const
{
    // A zero or negative setting falls back to ten seconds.
    return m_timeOutSeconds > 0 ? m_timeOutSeconds : kDefaultTimeOutSeconds;
}

QString HttpRequest::temporaryFileDownloadPath() const
{
    return m_destination.isEmpty() ? QString() : m_destination + QStringLiteral(".download");
}

QString HttpRequest::responseString() const
{
    QTextCodec* codec = QTextCodec::codecForName(m_responseEncoding);
    // An unknown codec name decodes the body as UTF-8.
    return codec ? codec->toUnicode(m_data) : QString::fromUtf8(m_data);
}

void HttpRequest::cancel()
{
    m_cancelled = true;
    // Clearing the observer means a transfer still running on another thread sends no further
    // notification.
    m_observer = nullptr;
    leaveQueue();
}

void HttpRequest::leaveQueue()
{
    // exchange makes the hook run only once, even when a cancel and the end of the transfer meet
    // on different threads.
    if (m_leftQueue.exchange(true))
        return;
    if (m_queueHook)
        m_queueHook(this);
}

void HttpRequest::startSynchronous()
{
    // A request cancelled before it ran counts as finished and still leaves its queue, but sends
    // no notification.
    if (m_cancelled) {
        m_finished = true;
        leaveQueue();
        return;
    }
    if (HttpRequestObserver* observer = m_observer)
        observer->requestStarted(this);

    int result = CURLE_OK;
    // Only a time-out is retried. With 2 retries there are at most three attempts, and a cancel
    // stops the loop.
    for (int attempt = 0; attempt <= qMax(0, m_retries); ++attempt) {
        result = performOnce();
        if (result != CURLE_OPERATION_TIMEDOUT || m_cancelled)
            break;
    }
    // The partial file is moved only after a successful transfer. If the move fails, the result
    // becomes a write error.
    if (result == CURLE_OK && !finishDownload())
        result = CURLE_WRITE_ERROR;
    m_finished = true;
    // Leave the queue before telling anyone, so that a new request with the same
    // identity is accepted from inside the notification.
    leaveQueue();
    HttpRequestObserver* observer = m_observer;
    if (m_cancelled || !observer)
        return;
    if (result == CURLE_OK)
        observer->requestFinished(this);
    else
        observer->requestFailed(this);
}

int HttpRequest::performOnce()
{
    // Each attempt starts from clean results, so a retry never mixes bytes, status or range with
    // an earlier attempt.
    m_status = 0;
    m_data.clear();
    m_error.clear();
    m_bytesRead = 0;
    m_contentLength = -1;
    m_bodyStarted = false;
    m_toFile = false;
    m_resumeOffset = 0;
    m_range.clear();

    CURL* handle = curl_easy_init();
    if (!handle) {
        m_error = QStringLiteral("The transfer could not be created");
        return CURLE_FAILED_INIT;
    }
    m_handle = handle;
    // libcurl writes its detail message here. The buffer stays valid until curl_easy_cleanup
    // below.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray url = m_url.toEncoded();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    HttpTlsPolicy::apply(handle);
    // A time-out means no progress for that long, not a limit on the whole transfer.
    const long seconds = timeOutSeconds();
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, seconds);
    if (!m_userAgent.isEmpty())
        curl_easy_setopt(handle, CURLOPT_USERAGENT, m_userAgent.constData());
    if (m_allowCompressed)
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &HttpRequest::writeCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HttpRequest::headerCallback);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &HttpRequest::progressCallback);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);

    curl_slist* headers = nullptr;
    QByteArray rangeLine;
    if (!m_destination.isEmpty()) {
        const QString partial = temporaryFileDownloadPath();
        QFileInfo(partial).dir().mkpath(QStringLiteral("."));
        // The offset is the size of the partial file left by an earlier run. For example, a
        // 1000-byte file sends "Range: bytes=1000-".
        if (m_allowResume && QFileInfo::exists(partial))
            m_resumeOffset = QFileInfo(partial).size();
        if (m_resumeOffset > 0) {
            rangeLine = "Range: bytes=" + QByteArray::number(m_resumeOffset) + '-';
            headers = curl_slist_append(headers, rangeLine.constData());
        }
    }
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);

    // POST needs no method option here because prepareBody sets a body. Any other method is sent
    // as a custom request.
    if (m_method == "GET")
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    else if (m_method != "POST")
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, m_method.constData());
    prepareBody(handle);

    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    m_status = int(status);
    // An error set by onWrite before it aborted the transfer takes precedence over libcurl's own
    // message.
    if (result != CURLE_OK && m_error.isEmpty()) {
        m_error = QString::fromUtf8(curl_easy_strerror(result));
        if (errorBuffer[0])
            m_error += QStringLiteral(": ") + QString::fromUtf8(errorBuffer);
    }
    curl_easy_cleanup(handle);
    m_handle = nullptr;
    curl_slist_free_all(headers);
    releaseBody();
    // Closing here flushes the partial file before finishDownload renames it or the next attempt
    // reopens it.
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    return result;
}

void HttpRequest::prepareBody(void* curlHandle)
{
    // An empty body still makes libcurl send a POST, with a length of zero.
    if (m_method == "POST") {
        curl_easy_setopt(curlHandle, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(curlHandle, CURLOPT_POSTFIELDS, "");
    }
}

size_t HttpRequest::writeCallback(char* data, size_t size, size_t count, void* self)
{
    return static_cast<HttpRequest*>(self)->onWrite(data, size * count);
}

size_t HttpRequest::headerCallback(char* data, size_t size, size_t count, void* self)
{
    const QByteArray line(data, int(size * count));
    HttpContentRange* range = &static_cast<HttpRequest*>(self)->m_range;
    // Each response of a redirect chain starts with its status line.
    if (line.startsWith("HTTP/"))
        range->clear();
    else
        range->readHeaderLine(line);
    return size * count;
}

int HttpRequest::progressCallback(void* self, qint64, qint64, qint64, qint64)
{
    // A non-zero return makes libcurl abort the running transfer once the request is cancelled.
    return static_cast<HttpRequest*>(self)->m_cancelled ? 1 : 0;
}

size_t HttpRequest::onWrite(const char* data, size_t count)
{
    // Returning fewer bytes than offered makes libcurl end the transfer with a write error.
    if (m_cancelled)
        return 0;
    // These decisions are made once, at the first body block, when the status and announced length
    // of the final response are known.
    if (!m_bodyStarted) {
        m_bodyStarted = true;
        long status = 0;
        curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t announced = -1;
        curl_easy_getinfo(m_handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // Only a successful body becomes the file; an error page stays in memory.
        m_toFile = !m_destination.isEmpty() && status / 100 == 2;
        // Example: after asking for bytes from 1000, "bytes 1000-1999/2000" is appended and "bytes
        // 0-1999/2000" replaces the partial file. "bytes 500-999/2000" fails the transfer.
        if (m_toFile && status == 206 && !m_range.continuesAt(m_resumeOffset)) {
            // Only a part that starts where the partial file ends may be appended; the
            // whole file in one part replaces it, anything else fails.
            if (!m_range.continuesAt(0)) {
                m_error = QStringLiteral("The server sent a part that does not continue the download");
                return 0;
            }
            m_resumeOffset = 0;
        }
        if (m_toFile) {
            // A 200 answer to a range request carries the whole file, so it truncates the partial
            // file instead of appending to it.
            const bool append = status == 206 && m_resumeOffset > 0;
            if (!append)
                m_resumeOffset = 0;
            m_file = new QFile(temporaryFileDownloadPath());
            const QIODevice::OpenMode mode = append ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate);
            if (!m_file->open(mode)) {
                m_error = QStringLiteral("The download file could not be opened");
                return 0;
            }
        } else {
            m_resumeOffset = 0;
        }
        m_bytesRead = m_resumeOffset;
        // Example: resuming at 1000 with 1000 announced bytes starts totalBytesRead at 1000 and
        // sets contentLength to 2000.
        m_contentLength = announced >= 0 ? m_resumeOffset + announced : -1;
    }
    if (m_toFile) {
        if (m_file->write(data, qint64(count)) != qint64(count)) {
            m_error = QStringLiteral("The download file could not be written");
            return 0;
        }
    } else {
        m_data.append(data, int(count));
    }
    m_bytesRead += qint64(count);
    if (HttpRequestObserver* observer = m_observer)
        observer->requestReceivedBytes(this, qint64(count));
    return count;
}

bool HttpRequest::finishDownload()
{
    // Nothing is moved without a destination, or for a non-2xx status whose body stayed in memory.
    if (m_destination.isEmpty() || m_status / 100 != 2)
        return true;
    const QString partial = temporaryFileDownloadPath();
    if (!m_bodyStarted) {
        // An empty body: still a file.
        QFile empty(partial);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_error = QStringLiteral("The download file could not be opened");
            return false;
        }
    }
    // The old destination is removed first because QFile::rename does not replace an existing
    // file.
    QFile::remove(m_destination);
    if (!QFile::rename(partial, m_destination)) {
        m_error = QStringLiteral("The downloaded file could not be moved to its place");
        return false;
    }
    return true;
}
