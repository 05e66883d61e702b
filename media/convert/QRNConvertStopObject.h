#pragma once

#include "media/convert/QRNBaseStopThread.h"

// Stops a codec-library converter without blocking the thread that asks.
class QRNConvertStopObject : public QRNBaseStopThread
{
    Q_OBJECT

public:
    explicit QRNConvertStopObject(QObject* parent = nullptr);
    ~QRNConvertStopObject() override;

protected:
    void run() override;
};
