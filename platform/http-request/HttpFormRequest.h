#pragma once

#include "platform/http-request/HttpRequest.h"

#include <QList>

// A POST of form fields: sent URL-encoded, or as a multipart form as soon as
// it carries a file part.
class HttpFormRequest : public HttpRequest
{
public:
    explicit HttpFormRequest(const QUrl& url);
    ~HttpFormRequest() override;

    void addPostValue(const QString& key, const QString& value);
    void addData(const QByteArray& data, const QString& fileName, const QString& contentType, const QString& key);

protected:
    void prepareBody(void* curlHandle) override;
    void releaseBody() override;

private:
    struct Part {
        QString key;
        QString value;
        QByteArray data;
        QString fileName;
        QString contentType;
        bool isFile = false;
    };
    QList<Part> m_parts;
    QByteArray m_encodedBody;
    void* m_mime = nullptr;
};
