/*
 * Downloads one file on its own thread with libcurl into a "_tmp" file beside the target, resuming
 * from the partial file's size, then checks its MD5, renames it to the target and, when
 * uncompressing is enabled, extracts it and deletes the archive. StartDownload prepares the file
 * and the curl handle on the caller's thread and starts run. StopDownload marks the state Stopped
 * under a mutex and waits; run checks that state at each stage and then reports Stopped instead of
 * its own result. Progress runs from 0 to 95 for the transfer and from 95 to 100 for extraction. A
 * 100 ms timer on the owner's thread emits it until the state is Finished or Failed.
 */
#include "analytics/QDownloadUnzipClass.h"

#include "analytics/MMZipArchive.h"
#include "analytics/QBaseDownloadDataDelegate.h"
#include "foundation/log/MMLog.h"
#include "foundation/platform/MD5.h"
#include "platform/http-request/HttpTlsPolicy.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

#include <curl/curl.h>

namespace {
const char kUserAgent[] =
    "User-Agent: Mozilla/5.0 (Macintosh; Intel Mac OS X x.y; rv:42.0) Gecko/20100101 Firefox/42.0";
const char kTmpSuffix[] = "_tmp";
}

QDownloadUnzipClass::QDownloadUnzipClass(QObject* parent)
    : QThread(parent)
{
    // Registered so the info pointer and the state can travel through queued signal connections
    // across threads.
    qRegisterMetaType<QBaseDownloadInfo>("QBaseDownloadInfo");
    qRegisterMetaType<const QBaseDownloadInfo*>("const QBaseDownloadInfo*");
    qRegisterMetaType<MMDownloadState>("MMDownloadState");
    m_proTimer.setInterval(100);
    connect(&m_proTimer, &QTimer::timeout, this, &QDownloadUnzipClass::onProTimer);
}

QDownloadUnzipClass::~QDownloadUnzipClass()
{
    // The thread is stopped and joined before the curl handle and the file it uses are freed.
    StopDownload();
    wait();
    freeTransfer();
    delete m_file;
}

const QBaseDownloadInfo* QDownloadUnzipClass::GetDownloadInfo()
{
    return m_info;
}

void QDownloadUnzipClass::freeTransfer()
{
    if (m_headers) {
        curl_slist_free_all(static_cast<curl_slist*>(m_headers));
        m_headers = nullptr;
    }
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
}

bool QDownloadUnzipClass::StartDownload(const QBaseDownloadInfo* info, bool resume)
{
    // Refused while a transfer is running, so one object handles one download at a time; a null
    // info or an empty URL also fails.
    if (!info || info->url.isEmpty() || m_downloading || isRunning())
        return false;
    freeTransfer();
    m_info = nullptr;
    m_progress = 0;
    m_url.clear();
    m_tmpPath.clear();
    m_unzipPath.clear();

    m_info = info;
    m_url = info->url;
    m_tmpPath = info->targetPath + kTmpSuffix;
    m_unzipPath = info->unzipFolder;

    delete m_file;
    m_file = nullptr;
    // A failure from here on returns false with no thread started; the file or curl handle may
    // already be set up, and the next StartDownload frees and replaces them.
    if (!QDir().mkpath(QFileInfo(m_tmpPath).absolutePath()))
        return false;
    m_file = new QFile(m_tmpPath);
    // Without resume the old partial file is deleted; with resume, Append keeps its bytes and
    // performTransfer asks only for the rest.
    if (!resume)
        m_file->remove();
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (m_dataDelegate)
        m_dataDelegate->beginData();
    if (m_needUncompress && !QDir().mkpath(m_unzipPath))
        return false;
    m_curl = curl_easy_init();
    if (!m_curl)
        return false;

    // Set last, just before the thread starts, so a failed start leaves the object marked as not
    // downloading.
    m_downloading = true;
    m_cancel = false;
    m_state = MMDownloadStateDownloading;
    m_totalSize = 0;
    m_downloadedSize = 0;
    if (!m_proTimer.isActive())
        m_proTimer.start();
    MMLog("[UI] StartDownload--->:%s", m_url.toUtf8().constData());
    start();
    return true;
}

bool QDownloadUnzipClass::StopDownload()
{
    // Nothing to stop when neither flag shows a download.
    if (!m_downloading && !isRunning())
        return true;
    qDebug() << "-------StopDownload------";
    if (m_proTimer.isActive())
        m_proTimer.stop();
    {
        // Set under the mutex that run's checks use, so run sees Stopped at its next check.
        // Clearing m_downloading makes the next curl progress callback abort the transfer, and
        // m_cancel ends an extraction between blocks.
        QMutexLocker locker(&m_stateMutex);
        m_downloading = false;
        m_cancel = true;
        // A download that has already ended keeps its final state.
        if (m_state != MMDownloadStateFinished && m_state != MMDownloadStateFailed)
            m_state = MMDownloadStateStopped;
    }
    // Blocks the caller until run has returned.
    wait();
    return true;
}

void QDownloadUnzipClass::getDownloadSize(double& total, double& downloaded) const
{
    // Last values set by the progress callback, resumed offset included; both are 0 until the body
    // starts.
    total = m_totalSize;
    downloaded = m_downloadedSize;
}

void QDownloadUnzipClass::removeTmpFile(const QString& path)
{
    // Takes the target path and adds the same suffix that StartDownload uses.
    const QString tmp = path + kTmpSuffix;
    if (QFile::exists(tmp))
        QFile::remove(tmp);
}

void QDownloadUnzipClass::removeFile(const QString& path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

QString QDownloadUnzipClass::getMd5String(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty string, which never equals a 32-digit checksum, so the MD5
    // check fails.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    MD5 digest;
    // Read in 64 KB blocks, so a large download is hashed without loading it whole.
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return QString();
        if (read == 0)
            break;
        digest.update(block.constData(), MD5::size_type(read));
    }
    return QString::fromStdString(digest.finalize().hexdigest());
}

QString QDownloadUnzipClass::downloadUrlToPercentEncoding(const QString& url)
{
    // Only the last segment of the path is the file name; the host, the folders,
    // the query and the fragment stay as they are.
    int pathEnd = url.size();
    // The path ends at whichever of "?" or "#" comes first.
    for (const QChar end : {QChar('?'), QChar('#')}) {
        const int at = url.indexOf(end);
        if (at >= 0 && at < pathEnd)
            pathEnd = at;
    }
    const int schemeEnd = url.indexOf(QStringLiteral("://"));
    // The first "/" after the scheme's "://" starts the path; a URL with no path is returned
    // unchanged.
    const int pathStart = url.indexOf(QChar('/'), schemeEnd >= 0 ? schemeEnd + 3 : 0);
    if (pathStart < 0 || pathStart >= pathEnd)
        return url;
    const int nameStart = url.lastIndexOf(QChar('/'), pathEnd - 1) + 1;
    const QString name = QUrl::fromPercentEncoding(url.mid(nameStart, pathEnd - nameStart).toUtf8());
    return url.left(nameStart) + QString::fromLatin1(QUrl::toPercentEncoding(name)) + url.mid(pathEnd);
}

size_t QDownloadUnzipClass::WriteHandle(char* data, size_t size, size_t count, void* downloader)
{
    // Static trampolines for libcurl, which hands back the object given as its user data; with no
    // object, written bytes are accepted and dropped.
    return downloader ? static_cast<QDownloadUnzipClass*>(downloader)->onWrite(data, size * count) : size * count;
}

int QDownloadUnzipClass::ProgressHandle(void* downloader, qint64 total, qint64 now, qint64, qint64)
{
    // Zero lets the transfer continue, and any other value aborts it.
    return downloader ? static_cast<QDownloadUnzipClass*>(downloader)->onProgress(total, now) : 0;
}

size_t QDownloadUnzipClass::HeaderHandle(char* data, size_t size, size_t count, void* downloader)
{
    if (downloader)
        static_cast<QDownloadUnzipClass*>(downloader)->onHeader(QByteArray(data, int(size * count)));
    return size * count;
}

bool QDownloadUnzipClass::UnZipProgressHandler(const char*, long done, long total, void* downloader)
{
    // Without an object, extraction continues.
    return downloader ? static_cast<QDownloadUnzipClass*>(downloader)->onUnZipProgress(done, total) : true;
}

void QDownloadUnzipClass::UnZipCompletionHandler(const char*, bool succeeded, int, void* downloader)
{
    if (downloader)
        static_cast<QDownloadUnzipClass*>(downloader)->onUnZipCompletion(succeeded);
}

void QDownloadUnzipClass::onHeader(const QByteArray& line)
{
    // A new response (after a redirect) starts with its status line.
    if (line.startsWith("HTTP/"))
        m_range.clear();
    else
        m_range.readHeaderLine(line);
}

bool QDownloadUnzipClass::writeToFile(const char* data, qint64 count)
{
    // Empty writes succeed without touching the file.
    if (count <= 0)
        return true;
    return m_file && m_file->write(data, count) == count;
}

size_t QDownloadUnzipClass::onWrite(const char* data, size_t count)
{
    // The first body block decides, from the final response status, what happens to the whole
    // body.
    if (!m_bodyStarted) {
        m_bodyStarted = true;
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200 && status != 206) {
            // An error page, a redirect that was not followed or "not modified": no part of the file.
            m_discardBody = true;
        } else if (m_resumeOffset > 0 && status != 206) {
            // The server ignored the range and sends the whole file: start over.
            if (!m_file || !m_file->resize(0)) {
                m_writeFailed = true;
                // Returning 0 makes curl abort with a write error, and run then reports
                // ErrorWrite.
                return 0;
            }
            m_resumeOffset = 0;
            if (m_dataDelegate)
                m_dataDelegate->beginData();
        } else if (status == 206 && !m_range.continuesAt(m_resumeOffset)) {
            // A part that does not continue the file would corrupt it.
            m_rangeMismatch = true;
            // Aborts the transfer; run then rejects the 206 because of the mismatch flag.
            return 0;
        }
    }
    if (m_discardBody)
        return count;

    const char* out = data;
    qint64 outCount = qint64(count);
    // The delegate may hold bytes back or change them: whatever pullData returns is written, which
    // can be more or fewer bytes than were received.
    if (m_dataDelegate) {
        m_dataDelegate->pushData(data, qint64(count));
        out = m_dataDelegate->pullData(outCount);
    }
    if (!writeToFile(out, outCount)) {
        // A short count makes the library end the transfer with a write error.
        m_writeFailed = true;
        return 0;
    }
    if (m_dataDelegate)
        m_dataDelegate->dataWritten(outCount);
    // The received count is returned, not the written one, because curl compares it with what it
    // delivered.
    return count;
}

int QDownloadUnzipClass::onProgress(qint64 total, qint64 now)
{
    // Non-zero aborts the curl transfer; this is how StopDownload interrupts it.
    if (!m_downloading)
        return 1;
    // A body discarded as an error page is not reported as progress.
    if (m_discardBody)
        return 0;
    if (now > 0) {
        const double offset = double(m_resumeOffset);
        m_downloadedSize = offset + double(now);
        m_totalSize = offset + double(total);
        const double whole = offset + double(total);
        // curl's counts cover only this response, so the resumed offset is added; e.g. 40 MB on
        // disk and 30 of 60 MB received gives 95 × 70 / 100 = 66.5. The transfer never reports
        // more than 95.
        m_progress = whole > 0 ? qMin(95.0, 95.0 * (offset + double(now)) / whole) : 95.0;
    } else {
        // Every value is 0 until the first body byte arrives, even when resuming.
        m_downloadedSize = 0;
        m_totalSize = 0;
        m_progress = 0;
    }
    return 0;
}

int QDownloadUnzipClass::performTransfer()
{
    CURL* curl = m_curl;
    m_bodyStarted = false;
    m_discardBody = false;
    m_writeFailed = false;
    m_rangeMismatch = false;
    m_range.clear();
    // The partial file's size is both the start of the Range request and the offset added to
    // progress.
    m_resumeOffset = QFileInfo(m_tmpPath).size();

    const QByteArray url = m_url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // No overall time limit, only 30 seconds to connect; up to five redirects are followed.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    HttpTlsPolicy::apply(curl);

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, kUserAgent);
    headers = curl_slist_append(headers, "Accept: */*");
    if (m_resumeOffset > 0) {
        // Asks for everything from the first missing byte to the end, e.g. "Range:bytes=1048576-"
        // for a 1 MiB partial file.
        const QByteArray range = "Range:bytes=" + QByteArray::number(m_resumeOffset) + '-';
        headers = curl_slist_append(headers, range.constData());
    }
    // Kept in a member so that freeTransfer releases the list together with the handle.
    m_headers = headers;
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &QDownloadUnzipClass::WriteHandle);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &QDownloadUnzipClass::HeaderHandle);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &QDownloadUnzipClass::ProgressHandle);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);

    int status;
    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        MMLog("[UI] curl_easy_perform res:%d", int(result));
        // Any curl error, including an abort from a callback, becomes -1, which run treats as a
        // failed transfer unless a write failure or a stop says otherwise.
        status = -1;
    } else {
        long code = 0;
        status = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK ? int(code) : 0;
    }
    // The handle is freed after every transfer, so each StartDownload creates a new one.
    freeTransfer();
    return status;
}

bool QDownloadUnzipClass::setStateUnlessStopped(MMDownloadState state)
{
    QMutexLocker locker(&m_stateMutex);
    // Stopped wins over every later state, so run can never overwrite a stop that races with it.
    if (m_state == MMDownloadStateStopped)
        return false;
    m_state = state;
    return true;
}

bool QDownloadUnzipClass::isStopped()
{
    QMutexLocker locker(&m_stateMutex);
    return m_state == MMDownloadStateStopped;
}

void QDownloadUnzipClass::endStopped()
{
    // Reports the progress reached so far; the download flag is cleared only after both signals
    // are sent.
    m_errorCode = ErrorStopped;
    emit signalProgress(m_progress, MMDownloadStateStopped, m_info);
    emit signalFinished(MMDownloadStateStopped, m_info);
    m_downloading = false;
}

void QDownloadUnzipClass::endWith(MMDownloadState state, int errorCode)
{
    if (!setStateUnlessStopped(state)) {
        endStopped();
        return;
    }
    if (errorCode != ErrorNone)
        m_errorCode = errorCode;
    emit signalProgress(m_progress, state, m_info);
    emit signalFinished(state, m_info);
    m_downloading = false;
}

void QDownloadUnzipClass::run()
{
    int status = performTransfer();
    // Uses the offset as it stands after the transfer; onWrite sets it to 0 when the server
    // restarted the file, so such a download does not count as resumed.
    const bool resumed = m_resumeOffset > 0;

    if (m_dataDelegate) {
        // The delegate releases what it still holds; those bytes are written unless the body was
        // being discarded, and dataWritten is called even when that write fails.
        m_dataDelegate->finishData();
        qint64 count = 0;
        const char* rest = m_dataDelegate->pullData(count);
        if (!m_discardBody && count > 0) {
            if (!writeToFile(rest, count))
                m_writeFailed = true;
            m_dataDelegate->dataWritten(count);
        }
    }
    // A server that ignored the range but sent no body leaves nothing of the old part.
    if (status == 200 && resumed && !m_bodyStarted && m_file && !m_file->resize(0))
        m_writeFailed = true;
    if (m_file) {
        // A failed flush counts as a write failure, since the file could be short.
        if (!m_file->flush())
            m_writeFailed = true;
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }

    // A stop during the transfer is reported as Stopped, however curl ended.
    if (isStopped()) {
        endStopped();
        return;
    }
    MMLog("[UI] Download res:%d", status);
    if (m_writeFailed) {
        endWith(MMDownloadStateFailed, ErrorWrite);
        return;
    }
    // A complete partial file answered with "range not satisfiable" is done.
    const qint64 onDisk = QFileInfo(m_tmpPath).size();
    const qint64 total = m_range.total();
    // After a 416, the partial file is accepted when the server's stated total equals its size
    // (e.g. total 5000 with 5000 bytes on disk), or, when no total is given, when an MD5 is there
    // to confirm it below.
    const bool alreadyComplete = resumed && status == 416
        && ((total >= 0 && total == onDisk) || (total < 0 && m_info && !m_info->md5.isEmpty()));
    // Only the whole file (200) or the rest of it (206 from where the partial file ends) is a success.
    const bool complete = status == 200 || (status == 206 && !m_rangeMismatch && m_range.continuesAt(m_resumeOffset));
    if (!alreadyComplete && !complete) {
        endWith(MMDownloadStateFailed, ErrorTransfer);
        return;
    }
    // No progress was reported in this case, so the value jumps to the end of the download range.
    if (alreadyComplete)
        m_progress = 95.0;

    // Compared as text with the digest's hexadecimal form, so the info's MD5 has to use the same
    // letter case.
    if (m_info && !m_info->md5.isEmpty() && getMd5String(m_tmpPath) != m_info->md5) {
        endWith(MMDownloadStateFailed, ErrorMd5Mismatch);
        return;
    }
    if (!setStateUnlessStopped(MMDownloadStateDownloaded)) {
        endStopped();
        return;
    }
    emit signalProgress(m_progress, MMDownloadStateDownloaded, m_info);

    // The temporary path without its suffix, which is the info's targetPath.
    const QString target = m_tmpPath.left(m_tmpPath.lastIndexOf(kTmpSuffix));
    if (QFile::exists(m_tmpPath)) {
        // An existing target is removed first, because QFile::rename does not replace files.
        QFile::remove(target);
        if (!QFile::rename(m_tmpPath, target)) {
            endWith(MMDownloadStateFailed, ErrorWrite);
            return;
        }
    }

    if (!m_needUncompress) {
        endWith(MMDownloadStateFinished, ErrorNone);
        return;
    }
    if (!setStateUnlessStopped(MMDownloadStateUnzipping)) {
        endStopped();
        return;
    }
    m_progress = 95.0;
    // Passing m_cancel lets StopDownload end extraction between blocks; the completion handler
    // emits UnzipEnded before run reports its final state.
    const bool unzipped = MMZipArchive::UnzipFileAtPath(target.toUtf8().constData(), m_unzipPath.toUtf8().constData(),
                                                        &QDownloadUnzipClass::UnZipProgressHandler,
                                                        &QDownloadUnzipClass::UnZipCompletionHandler, this, &m_cancel);
    // A stop during extraction leaves the archive and whatever was extracted in place.
    if (isStopped()) {
        endStopped();
        return;
    }
    // The archive is deleted whether extraction succeeded or not.
    QFile::remove(target);
    endWith(unzipped ? MMDownloadStateFinished : MMDownloadStateFailed, unzipped ? ErrorNone : ErrorUnzip);
}

bool QDownloadUnzipClass::onUnZipProgress(long done, long total)
{
    // Extraction fills the last 5 points; e.g. 3 of 12 entries gives 95 + 1.25 = 96.25.
    if (total > 0)
        m_progress = 95.0 + 5.0 * double(done) / double(total);
    // Always continues; stopping goes through the cancel flag instead.
    return true;
}

void QDownloadUnzipClass::onUnZipCompletion(bool succeeded)
{
    // A failed extraction keeps the last progress reached.
    if (succeeded)
        m_progress = 100.0;
    emit signalProgress(m_progress, MMDownloadStateUnzipEnded, m_info);
}

void QDownloadUnzipClass::onProTimer()
{
    // Read once, so the stop decision and the emitted state agree; the final state is still
    // emitted once more as the timer stops.
    const int state = m_state;
    if (state == MMDownloadStateFinished || state == MMDownloadStateFailed)
        m_proTimer.stop();
    emit signalProgress(m_progress, MMDownloadState(state), m_info);
}
