#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QtGlobal>

class QEvent;
class QMediaBlockChunk;

// The keyframe filter of the track view.
class QTLKeyframeEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLKeyframeEventFilter(QWidget* trackView);
    ~QTLKeyframeEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reRefresh() override;

    // True when there were selected keyframes to delete.
    bool deleteSelectKeyframeChunk();
    void resetKeyframeCheckState(bool emitChange);
    void setMediaKeyframeUnSelect(QMediaBlockChunk* block);

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;
    void playTimeChanged(qint64 time);
    void mediaBlockSelectChange();
};
