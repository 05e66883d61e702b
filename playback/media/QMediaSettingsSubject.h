#pragma once

#include "playback/media/QMediaChunkSubject.h"

// Announces a change of a block's media settings to every observer but its sender.
class QMediaSettingsSubject : public QMediaChunkSubject
{
public:
    virtual void updateGeometrySubject(QBaseObserver* sender);
    virtual void updataImageRotateSubject(QBaseObserver* sender);
    virtual void updataTextMediaGeometrySubject(QBaseObserver* sender);
    virtual void updataMirrorFlipSubject(QBaseObserver* sender);
    virtual void updataTextContentSubject(QBaseObserver* sender);
    virtual void updateKeyframeGeometrySubject(QBaseObserver* sender);
};
