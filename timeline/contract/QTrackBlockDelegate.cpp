/*
 * A QObject delegate registered with the common private API under the name QTrackBlockDelegate.
 * Both its motion delegate and its keyframe delegate accessors return null.
 */
#include "timeline/view/QTrackBlockDelegate.h"

QTrackBlockDelegate::QTrackBlockDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTrackBlockDelegate"))
{
}

QTrackBlockDelegate::~QTrackBlockDelegate() = default;

QTLMotionDelegate* QTrackBlockDelegate::motionDelegate() { return nullptr; }
QTLKeyframeDelegate* QTrackBlockDelegate::keyframeDelegate() { return nullptr; }
