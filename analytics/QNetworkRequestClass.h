#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

// Blocking HTTP requests over libcurl, one transfer handle per call, so any
// worker thread may call them. Never call them on the interface thread.
class QNetworkRequestClass
{
public:
    struct feedbackInfo {
        QString url;
        QString pid;
        QString did;
        QString version;
        QString feedbackType;
        QString typeKey;
        QString content;
        QString email;
        QString sign;
        QStringList imagePaths;
    };

    virtual ~QNetworkRequestClass() = default;

    // Each returns the response body; empty text on a failed transfer or a status of 400 and above.
    static QString GetHttp(const QString& url);
    // cancel: set by another thread to abort the transfer; may be null.
    static QString GetHttp(const QString& url, const QStringList& headerLines, const std::atomic_bool* cancel);
    static QString PostHttp(const QString& url, const QStringList& headerLines);
    static QString PostHttpGa(const QString& url, const QString& json);
    static QString PostFeedback(const feedbackInfo& info);

    // Whether the internet answers: a connection to the configured probe host.
    static bool hasNetwork();

    static void setupHttp();
    static void cleanupHttp();
};
