#pragma once

#include "media/convert/QRNBaseStopThread.h"

// Stops a codec-library merger without blocking the thread that asks.
class QRNMergerStopObject : public QRNBaseStopThread
{
    Q_OBJECT

public:
    explicit QRNMergerStopObject(QObject* parent = nullptr);
    ~QRNMergerStopObject() override;

protected:
    void run() override;
};
