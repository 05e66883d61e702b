/*
 * Each method tells every QMediaSettingObserver except the sender to redo one part of its view:
 * geometry, rotation, text geometry, mirror, text content or keyframe geometry. It goes through
 * dispatch, which skips observers of other types.
 */
#include "playback/media/QMediaSettingsSubject.h"

#include "playback/media/QMediaSettingObserver.h"

using O = QMediaSettingObserver;

void QMediaSettingsSubject::updateGeometrySubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataMediaGeometry(); });
}

void QMediaSettingsSubject::updataImageRotateSubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataImageRotate(); });
}

void QMediaSettingsSubject::updataTextMediaGeometrySubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataTextMediaGeometry(); });
}

void QMediaSettingsSubject::updataMirrorFlipSubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataMirrorFlip(); });
}

void QMediaSettingsSubject::updataTextContentSubject(QBaseObserver* sender)
{
    dispatch<O>(sender, [](O* o) { o->updataTextContent(); });
}

void QMediaSettingsSubject::updateKeyframeGeometrySubject(QBaseObserver* sender)
{
    // Keyframe edits have their own call, separate from plain geometry.
    dispatch<O>(sender, [](O* o) { o->updataKeyframeGeometry(); });
}
