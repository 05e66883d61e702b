/*
 * Blocking HTTP helpers over libcurl: each call builds a Transfer, which owns one easy handle with
 * its header list and optional multipart form, sets its own options, performs, and frees
 * everything on scope exit. setupHttp and cleanupHttp bracket the process with global libcurl
 * setup and, when the loaded TLS library exports the old locking hooks, a table of recursive
 * mutexes handed to it.
 */
#include "analytics/QNetworkRequestClass.h"

#include "analytics/QNetworkProbe.h"
#include "platform/http-request/HttpTlsPolicy.h"

#include <QByteArray>
#include <QFile>
#include <QList>

// The form interface is the one the feedback post is written against.
#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>
#include <dlfcn.h>
#include <pthread.h>

namespace {

const char kUserAgent[] =
    "User-Agent: Mozilla/5.0 (Macintosh; Intel Mac OS X x.y; rv:42.0) Gecko/20100101 Firefox/42.0";

// Write callback: appends each chunk to the QByteArray given as WRITEDATA and reports the whole
// chunk taken; a smaller return would make libcurl abort the transfer.
size_t appendToBuffer(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, int(size * count));
    return size * count;
}

// Progress callback in the older double-argument form: a nonzero return aborts the transfer, so
// perform() then returns empty text.
int abortWhenCancelled(void* flag, double, double, double, double)
{
    const auto* cancel = static_cast<const std::atomic_bool*>(flag);
    return cancel && cancel->load() ? 1 : 0;
}

// One request: the handle with its header lines and an optional form, performed
// and released together.
class Transfer
{
public:
    explicit Transfer(const QString& url)
        : m_url(url.toUtf8())
        , m_handle(curl_easy_init())
    {
        if (!m_handle)
            return;
        curl_easy_setopt(m_handle, CURLOPT_URL, m_url.constData());
        // Keeps libcurl from using signals for its time-outs, which is required when handles run
        // on several threads.
        curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &appendToBuffer);
        curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, &m_body);
        curl_easy_setopt(m_handle, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(m_handle, CURLOPT_FOLLOWLOCATION, 1L);
        HttpTlsPolicy::apply(m_handle);
    }

    ~Transfer()
    {
        if (m_handle)
            curl_easy_cleanup(m_handle);
        if (m_headers)
            curl_slist_free_all(m_headers);
        if (m_form)
            curl_mime_free(m_form);
    }

    CURL* handle() const { return m_handle; }

    // curl_slist_append returns the new list head; the list is attached to the handle only in
    // perform().
    void addHeader(const QByteArray& line) { m_headers = curl_slist_append(m_headers, line.constData()); }

    // Attaches headers and form, performs, and returns the body as UTF-8; a missing handle, a
    // transport error or a status of 400 and above give empty text, while a failed status read
    // leaves 0 and counts as success.
    QString perform()
    {
        if (!m_handle)
            return QString();
        if (m_headers)
            curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_headers);
        if (m_form)
            curl_easy_setopt(m_handle, CURLOPT_MIMEPOST, m_form);
        if (curl_easy_perform(m_handle) != CURLE_OK)
            return QString();
        long status = 0;
        if (curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 400)
            return QString();
        return QString::fromUtf8(m_body);
    }

    // A field, or a file sent under its own name and a type told by its extension.
    void addField(const char* name, const QByteArray& value)
    {
        curl_mimepart* part = curl_mime_addpart(form());
        curl_mime_name(part, name);
        curl_mime_data(part, value.constData(), size_t(value.size()));
    }
    void addFile(const char* name, const QByteArray& path)
    {
        curl_mimepart* part = curl_mime_addpart(form());
        curl_mime_name(part, name);
        curl_mime_filedata(part, path.constData());
    }

private:
    // The form is made on the first field or file, so requests that add none send no multipart
    // body.
    curl_mime* form()
    {
        if (!m_form)
            m_form = curl_mime_init(m_handle);
        return m_form;
    }

    QByteArray m_url;
    CURL* m_handle;
    curl_slist* m_headers = nullptr;
    curl_mime* m_form = nullptr;
    QByteArray m_body;
};

// Set by setupHttp and cleared by cleanupHttp so each does its work once per pairing; the lock
// table and its size exist only when the TLS library asked for locking.
bool s_httpSetUp = false;
pthread_mutex_t* s_tlsLocks = nullptr;
int s_tlsLockCount = 0;

using NumLocksFn = int (*)();
using IdCallbackFn = void (*)(unsigned long (*)());
using LockingCallbackFn = void (*)(void (*)(int, int, const char*, int));

struct TlsLockFunctions {
    NumLocksFn numLocks = nullptr;
    IdCallbackFn setIdCallback = nullptr;
    LockingCallbackFn setLockingCallback = nullptr;
};

// Older TLS libraries need the program to lock for them; newer ones export none
// of these functions and need nothing.
bool findTlsLockFunctions(TlsLockFunctions* functions)
{
    // dlopen with a null path gives the running program and its loaded libraries, so dlsym finds
    // the hooks in whichever TLS library is linked; closing that handle unloads nothing, so the
    // pointers stay usable.
    void* self = dlopen(nullptr, RTLD_LAZY);
    if (!self)
        return false;
    functions->numLocks = reinterpret_cast<NumLocksFn>(dlsym(self, "CRYPTO_num_locks"));
    functions->setIdCallback = reinterpret_cast<IdCallbackFn>(dlsym(self, "CRYPTO_set_id_callback"));
    functions->setLockingCallback = reinterpret_cast<LockingCallbackFn>(dlsym(self, "CRYPTO_set_locking_callback"));
    dlclose(self);
    return functions->numLocks && functions->setIdCallback && functions->setLockingCallback;
}

unsigned long tlsThreadId()
{
    return static_cast<unsigned long>(pthread_self());
}

// Bit 1 of mode asks for the lock, otherwise a release; indices outside the table made by
// setupHttp are ignored.
void tlsLock(int mode, int n, const char*, int)
{
    if (n < 0 || n >= s_tlsLockCount)
        return;
    if (mode & 1)
        pthread_mutex_lock(&s_tlsLocks[n]);
    else
        pthread_mutex_unlock(&s_tlsLocks[n]);
}

} // namespace

QString QNetworkRequestClass::GetHttp(const QString& url)
{
    return GetHttp(url, QStringList(), nullptr);
}

QString QNetworkRequestClass::GetHttp(const QString& url, const QStringList& headerLines, const std::atomic_bool* cancel)
{
    Transfer transfer(url);
    if (!transfer.handle())
        return QString();
    curl_easy_setopt(transfer.handle(), CURLOPT_POST, 0L);
    curl_easy_setopt(transfer.handle(), CURLOPT_TIMEOUT, 60L);
    transfer.addHeader(kUserAgent);
    transfer.addHeader("Accept: */*");
    for (const QString& line : headerLines)
        transfer.addHeader(line.toUtf8());
    // The progress callback runs only when NOPROGRESS is off, and it is installed only when a
    // cancel flag was given.
    if (cancel) {
        curl_easy_setopt(transfer.handle(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(transfer.handle(), CURLOPT_PROGRESSDATA, cancel);
        curl_easy_setopt(transfer.handle(), CURLOPT_PROGRESSFUNCTION, &abortWhenCancelled);
    }
    return transfer.perform();
}

QString QNetworkRequestClass::PostHttp(const QString& url, const QStringList& headerLines)
{
    Transfer transfer(url);
    if (!transfer.handle())
        return QString();
    curl_easy_setopt(transfer.handle(), CURLOPT_POST, 1L);
    curl_easy_setopt(transfer.handle(), CURLOPT_TIMEOUT, 60L);
    // A POST without body data: an empty body rather than one read from standard input.
    curl_easy_setopt(transfer.handle(), CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(transfer.handle(), CURLOPT_POSTFIELDS, "");
    transfer.addHeader(kUserAgent);
    transfer.addHeader("Accept: */*");
    for (const QString& line : headerLines)
        transfer.addHeader(line.toUtf8());
    return transfer.perform();
}

QString QNetworkRequestClass::PostHttpGa(const QString& url, const QString& json)
{
    Transfer transfer(url);
    if (!transfer.handle())
        return QString();
    // The JSON goes out as UTF-8 bytes; POSTFIELDSIZE is set before COPYPOSTFIELDS because libcurl
    // copies exactly that many bytes into the handle.
    const QByteArray body = json.toUtf8();
    curl_easy_setopt(transfer.handle(), CURLOPT_POST, 1L);
    curl_easy_setopt(transfer.handle(), CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(transfer.handle(), CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(transfer.handle(), CURLOPT_COPYPOSTFIELDS, body.constData());
    transfer.addHeader(kUserAgent);
    transfer.addHeader("Accept: application/json");
    transfer.addHeader("Content-Type: application/json");
    return transfer.perform();
}

QString QNetworkRequestClass::PostFeedback(const feedbackInfo& info)
{
    Transfer transfer(info.url);
    if (!transfer.handle())
        return QString();
    curl_easy_setopt(transfer.handle(), CURLOPT_POST, 1L);
    curl_easy_setopt(transfer.handle(), CURLOPT_TIMEOUT, 120L);
    transfer.addHeader(kUserAgent);
    transfer.addHeader("Accept: */*");
    transfer.addHeader("Connection: keep-alive");

    // Each pair becomes one text part, in this order, its value as UTF-8.
    const QList<QPair<const char*, QString>> fields = {
        {"pid", info.pid},         {"did", info.did},   {"feedback_type", info.feedbackType},
        {"content", info.content}, {"email", info.email}, {"sign", info.sign},
        {"type_key", info.typeKey}, {"version", info.version},
    };
    for (const auto& field : fields)
        transfer.addField(field.first, field.second.toUtf8());
    // Each image is a file part under the same name images[], its path in the local file-name
    // encoding; libcurl reads the file during perform.
    for (const QString& path : info.imagePaths)
        transfer.addFile("images[]", QFile::encodeName(path));
    return transfer.perform();
}

bool QNetworkRequestClass::hasNetwork()
{
    return QNetworkProbe::reachable(30000);
}

void QNetworkRequestClass::setupHttp()
{
    if (s_httpSetUp)
        return;
    // Marked before any work, so a later call returns at once even when no locks were installed.
    s_httpSetUp = true;
    curl_global_init(CURL_GLOBAL_ALL);

    TlsLockFunctions functions;
    if (!findTlsLockFunctions(&functions))
        return;
    // CRYPTO_num_locks tells how many lock indices the TLS library will ask for; the table is
    // sized to it.
    const int count = functions.numLocks();
    if (count < 1)
        return;
    s_tlsLocks = new pthread_mutex_t[count];
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    for (int i = 0; i < count; ++i)
        pthread_mutex_init(&s_tlsLocks[i], &attributes);
    pthread_mutexattr_destroy(&attributes);
    // The count is stored before the callbacks go in, so tlsLock sees the full range from its
    // first call.
    s_tlsLockCount = count;
    functions.setIdCallback(&tlsThreadId);
    functions.setLockingCallback(&tlsLock);
}

void QNetworkRequestClass::cleanupHttp()
{
    if (!s_httpSetUp)
        return;
    s_httpSetUp = false;
    // Global cleanup comes first; then, when the hooks are found again, they are removed before
    // the mutexes are destroyed, so the TLS library never reaches a destroyed lock.
    curl_global_cleanup();
    if (!s_tlsLocks)
        return;
    TlsLockFunctions functions;
    if (!findTlsLockFunctions(&functions))
        return;
    functions.setIdCallback(nullptr);
    functions.setLockingCallback(nullptr);
    for (int i = 0; i < s_tlsLockCount; ++i)
        pthread_mutex_destroy(&s_tlsLocks[i]);
    delete[] s_tlsLocks;
    s_tlsLocks = nullptr;
    s_tlsLockCount = 0;
}
