#pragma once

#include "analytics/QRNGAInfo.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// The one long-lived worker of usage reporting: takes events off its queue one
// at a time and posts each as an analytics event. The caller never waits for
// the network.
class QRNGAThread : public QThread
{
public:
    // Starts the thread at once.
    explicit QRNGAThread(QObject* parent = nullptr);
    // Does not stop the thread: the owner calls destroy() first.
    ~QRNGAThread() override;

    void initGAConfig(const QString& clientId, const QString& productTitle, const QString& thirdText,
                      const QString& legacyId);
    void initGaConfigId(const QString& clientId, const QString& productTitle, const QString& thirdText,
                        const QString& measurementId, const QString& apiSecret, const QString& legacyId);
    void addGaInfo(const QRNGAInfo& info);
    // Ends the loop, waits for it and empties the queue.
    void destroy();
    void resetStart();

    // The event name as posted: without whitespace, at most 40 characters, then "_" and the label.
    static QString postedEventName(const QRNGAInfo& info);
    // The compact JSON body of one event.
    static QByteArray eventBody(const QString& clientId, const QString& eventName);

protected:
    void run() override;

private:
    void post(const QRNGAInfo& info);

    QMutex m_queueMutex;
    QWaitCondition m_queueChanged;
    QList<QRNGAInfo> m_queue;
    std::atomic_bool m_stop{false};
    QString m_clientId;
    QString m_productTitle;
    QString m_thirdText;
    QString m_legacyId;
    QString m_measurementId;
    QString m_apiSecret;
};
