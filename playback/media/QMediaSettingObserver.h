#pragma once

#include "playback/media/QBaseObserver.h"

class QMediaSettingsSubject;

// A view of a block's geometry, rotation, text, mirror and keyframe settings.
class QMediaSettingObserver : public QBaseObserver
{
public:
    using QBaseObserver::QBaseObserver;

    void updateToUi() override {}
    virtual void updataMediaGeometry() {}
    virtual void updataImageRotate() {}
    virtual void updataTextMediaGeometry() {}
    virtual void updataMirrorFlip() {}
    virtual void updataTextContent() {}
    virtual void updataKeyframeGeometry() {}

    void setSettingsSubject(QMediaSettingsSubject* subject);
    QMediaSettingsSubject* settingsSubject();
};
