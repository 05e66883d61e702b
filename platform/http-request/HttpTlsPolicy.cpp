/*
 * Keeps an optional test CA bundle path behind a mutex. It applies peer and host verification to
 * each libcurl handle, and points the handle at that bundle when one is set.
 */
#include "platform/http-request/HttpTlsPolicy.h"

#include <QMutex>
#include <QMutexLocker>

#include <curl/curl.h>

namespace {
QMutex s_lock;
QString s_testBundle;
}

void HttpTlsPolicy::setTestCaBundle(const QString& path)
{
    QMutexLocker locker(&s_lock);
    s_testBundle = path;
}

QString HttpTlsPolicy::testCaBundle()
{
    QMutexLocker locker(&s_lock);
    return s_testBundle;
}

void HttpTlsPolicy::apply(void* curlHandle)
{
    if (!curlHandle)
        return;
    curl_easy_setopt(curlHandle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curlHandle, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray bundle = testCaBundle().toLocal8Bit();
    if (!bundle.isEmpty()) {
        // The option copies the string.
        curl_easy_setopt(curlHandle, CURLOPT_CAINFO, bundle.constData());
        // Clearing the certificate directory makes the bundle the only source of trusted
        // certificates.
        curl_easy_setopt(curlHandle, CURLOPT_CAPATH, nullptr);
    }
}
