#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>

class QTLKeyframeDelegate;
class QTLMotionDelegate;

// The block painter, with the painters of the block's effect kinds below it.
class QTrackBlockDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTrackBlockDelegate(QObject* parent = nullptr);
    ~QTrackBlockDelegate() override;

    QTLMotionDelegate* motionDelegate();
    QTLKeyframeDelegate* keyframeDelegate();
};
