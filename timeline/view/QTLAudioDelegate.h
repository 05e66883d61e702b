#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>

// The audio painter: waveform, volume line and fades of a block.
class QTLAudioDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLAudioDelegate(QObject* parent = nullptr);
    ~QTLAudioDelegate() override;
};
