#pragma once

#include <QThread>

// Performs one blocking stop of a codec-library converter or merger on a short-lived
// thread of its own and reports when it has returned.
class QRNBaseStopThread : public QThread
{
    Q_OBJECT

public:
    explicit QRNBaseStopThread(QObject* parent = nullptr);
    ~QRNBaseStopThread() override;

    // Waits for a stop still running, then stops `handle` (not owned); false for null.
    virtual bool startExecute(void* handle);
    virtual bool stopExecute();

signals:
    void emitStopFinished();

protected:
    void* m_stopHandle;
};
