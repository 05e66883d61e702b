/*
 * Builds the body of a POST from key/value parts and file parts collected before the transfer.
 * prepareBody URL-encodes the parts when none is a file, and builds a libcurl MIME form otherwise.
 * releaseBody frees that form after each transfer and again on destruction.
 */
#include "platform/http-request/HttpFormRequest.h"

#include <curl/curl.h>

HttpFormRequest::HttpFormRequest(const QUrl& url)
    : HttpRequest(url)
{
    setRequestMethod("POST");
}

HttpFormRequest::~HttpFormRequest()
{
    releaseBody();
}

void HttpFormRequest::addPostValue(const QString& key, const QString& value)
{
    Part part;
    part.key = key;
    part.value = value;
    m_parts.append(part);
}

void HttpFormRequest::addData(const QByteArray& data, const QString& fileName, const QString& contentType,
                              const QString& key)
{
    Part part;
    part.key = key;
    part.data = data;
    part.fileName = fileName;
    part.contentType = contentType;
    part.isFile = true;
    m_parts.append(part);
}

void HttpFormRequest::prepareBody(void* curlHandle)
{
    // A single file part anywhere switches every part to the multipart form, plain values
    // included.
    bool multipart = false;
    for (const Part& part : qAsConst(m_parts))
        multipart = multipart || part.isFile;

    if (!multipart) {
        // libcurl keeps a pointer to the fields rather than a copy, so the encoded text lives in a
        // member until the transfer has ended. Clearing it first lets a retry rebuild it from
        // scratch.
        m_encodedBody.clear();
        for (const Part& part : qAsConst(m_parts)) {
            if (!m_encodedBody.isEmpty())
                m_encodedBody += '&';
            // Example: key "a b" with value "x&y" gives "a%20b=x%26y", joined to the next pair by
            // '&'.
            m_encodedBody += QUrl::toPercentEncoding(part.key) + '=' + QUrl::toPercentEncoding(part.value);
        }
        curl_easy_setopt(curlHandle, CURLOPT_POSTFIELDSIZE, long(m_encodedBody.size()));
        curl_easy_setopt(curlHandle, CURLOPT_POSTFIELDS, m_encodedBody.constData());
        return;
    }

    curl_mime* mime = curl_mime_init(curlHandle);
    for (const Part& part : qAsConst(m_parts)) {
        curl_mimepart* field = curl_mime_addpart(mime);
        curl_mime_name(field, part.key.toUtf8().constData());
        // File parts carry their bytes, a file name and, when one is given, a content type. Plain
        // parts send their value as UTF-8.
        if (part.isFile) {
            curl_mime_data(field, part.data.constData(), size_t(part.data.size()));
            curl_mime_filename(field, part.fileName.toUtf8().constData());
            if (!part.contentType.isEmpty())
                curl_mime_type(field, part.contentType.toUtf8().constData());
        } else {
            const QByteArray value = part.value.toUtf8();
            curl_mime_data(field, value.constData(), size_t(value.size()));
        }
    }
    curl_easy_setopt(curlHandle, CURLOPT_MIMEPOST, mime);
    // The form is kept so releaseBody can free it once the transfer is over.
    m_mime = mime;
}

void HttpFormRequest::releaseBody()
{
    curl_mime_free(static_cast<curl_mime*>(m_mime));
    // Clearing the pointer keeps the destructor's call from freeing the same form a second time.
    m_mime = nullptr;
}
