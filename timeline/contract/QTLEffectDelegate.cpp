/*
 * Effect delegate built on QObject and the shared private API under the name QTLEffectDelegate;
 * paint draws nothing for any block.
 */
#include "timeline/view/QTLEffectDelegate.h"

QTLEffectDelegate::QTLEffectDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLEffectDelegate"))
{
}

QTLEffectDelegate::~QTLEffectDelegate() = default;

void QTLEffectDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QTrackOptionItem&, QMediaBlockChunk*) {}
