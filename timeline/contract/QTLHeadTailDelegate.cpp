/*
 * Head and tail delegate whose constructor replaces the name QTLEffectDelegate, set by the base,
 * with HeadTailDelegate. Its accept-draw setting and background drawing do nothing.
 */
#include "timeline/effects/QTLHeadTailDelegate.h"

QTLHeadTailDelegate::QTLHeadTailDelegate(QObject* parent)
    : QTLEffectDelegate(parent)
{
    setSelfName(QStringLiteral("HeadTailDelegate"));
}

QTLHeadTailDelegate::~QTLHeadTailDelegate() = default;

void QTLHeadTailDelegate::setShowAcceptDraw(QFlags<blockMediaType>) {}
void QTLHeadTailDelegate::drawAcceptBackground(QPainter*, QRect, const QTrackOptionItem&, QMediaBlockChunk*) {}
