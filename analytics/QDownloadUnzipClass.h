#pragma once

#include "analytics/IBaseDownload.h"
#include "analytics/MMDownloadState.h"
#include "analytics/QBaseDownloadInfo.h"
#include "platform/http-request/HttpContentRange.h"

#include <QMutex>
#include <QThread>
#include <QTimer>

#include <atomic>

class QBaseDownloadDataDelegate;
class QFile;

// Downloads one file into "<target>_tmp" on its own thread, resuming a partial
// file with a byte range, checks its MD5, renames it to the target and unpacks
// it as a zip archive when asked to.
class QDownloadUnzipClass : public QThread, public IBaseDownload
{
    Q_OBJECT

public:
    // Error codes of the last failure.
    enum ErrorCode {
        ErrorNone = 0,
        ErrorTransfer = -1,     // the transfer failed or the server answered with an error status
        ErrorUnzip = -2,
        ErrorStopped = -3,
        ErrorMd5Mismatch = -4,
        ErrorWrite = -5,        // the partial file could not be written
    };

    explicit QDownloadUnzipClass(QObject* parent = nullptr);
    ~QDownloadUnzipClass() override;

    const QBaseDownloadInfo* GetDownloadInfo() override;
    bool StartDownload(const QBaseDownloadInfo* info, bool resume) override;
    bool StopDownload() override;

    void setDataDelegate(QBaseDownloadDataDelegate* delegate) { m_dataDelegate = delegate; }
    void setNeedUncompress(bool need) { m_needUncompress = need; }
    void getDownloadSize(double& total, double& downloaded) const;
    int downloadErrorCode() const { return m_errorCode; }

    static void removeTmpFile(const QString& path);
    void removeFile(const QString& path);
    QString getMd5String(const QString& path);
    static QString downloadUrlToPercentEncoding(const QString& url);

    // Transfer and extraction callbacks; data is the downloader.
    static size_t WriteHandle(char* data, size_t size, size_t count, void* downloader);
    static int ProgressHandle(void* downloader, qint64 total, qint64 now, qint64, qint64);
    static size_t HeaderHandle(char* data, size_t size, size_t count, void* downloader);
    static bool UnZipProgressHandler(const char* path, long done, long total, void* downloader);
    static void UnZipCompletionHandler(const char* path, bool succeeded, int error, void* downloader);

signals:
    void signalProgress(double progress, MMDownloadState state, const QBaseDownloadInfo* info);
    void signalFinished(MMDownloadState state, const QBaseDownloadInfo* info);

public slots:
    void onProTimer();

protected:
    void run() override;

private:
    size_t onWrite(const char* data, size_t count);
    int onProgress(qint64 total, qint64 now);
    void onHeader(const QByteArray& line);
    bool onUnZipProgress(long done, long total);
    void onUnZipCompletion(bool succeeded);

    int performTransfer();
    bool writeToFile(const char* data, qint64 count);
    // Sets the state unless a stop has come first; false when stopped.
    bool setStateUnlessStopped(MMDownloadState state);
    bool isStopped();
    void endStopped();
    void endWith(MMDownloadState state, int errorCode);
    void freeTransfer();

    void* m_curl = nullptr;
    void* m_headers = nullptr;
    const QBaseDownloadInfo* m_info = nullptr;
    std::atomic_bool m_downloading{false};
    QString m_url;
    QString m_tmpPath;
    QString m_unzipPath;
    qint64 m_resumeOffset = 0;
    std::atomic<double> m_progress{0};
    std::atomic<double> m_totalSize{0};
    std::atomic<double> m_downloadedSize{0};
    bool m_needUncompress = true;
    std::atomic_bool m_cancel{false};
    QFile* m_file = nullptr;
    std::atomic<int> m_state{MMDownloadStateNone};
    std::atomic<int> m_errorCode{ErrorNone};
    QMutex m_stateMutex;
    QTimer m_proTimer;
    QBaseDownloadDataDelegate* m_dataDelegate = nullptr;

    // Transfer state of the worker.
    bool m_bodyStarted = false;
    bool m_discardBody = false;
    bool m_writeFailed = false;
    bool m_rangeMismatch = false;
    HttpContentRange m_range;
};
