/*
 * Keyframe delegate built on QObject and the shared private API under the name
 * QTLKeyframeDelegate.
 */
#include "timeline/effects/QTLKeyframeDelegate.h"

QTLKeyframeDelegate::QTLKeyframeDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLKeyframeDelegate"))
{
}

QTLKeyframeDelegate::~QTLKeyframeDelegate() = default;

// The audio delegate is not stored, and both paint and drawDragLine leave the painter untouched
// for any block.
void QTLKeyframeDelegate::setAudioDelegate(QTLAudioDelegate*) {}
void QTLKeyframeDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QTrackOptionItem&, QMediaBlockChunk*) {}
void QTLKeyframeDelegate::drawDragLine(QPainter*, const QStyleOptionViewItem&, const QTrackOptionItem&,
                                       QMediaBlockChunk*)
{
}
