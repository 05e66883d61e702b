#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

class QEvent;
class QMediaBlockChunk;
class QTLMotionManager;

// The motion filter of the track view.
class QTLMotionEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLMotionEventFilter(QWidget* trackView);
    ~QTLMotionEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QTLMotionManager* motionManager();

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;
};
