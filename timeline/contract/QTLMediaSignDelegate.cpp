/*
 * Sign delegate built on QObject and the shared private API under the name QTLMediaSignDelegate;
 * paint draws nothing for any block.
 */
#include "timeline/effects/QTLMediaSignDelegate.h"

QTLMediaSignDelegate::QTLMediaSignDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLMediaSignDelegate"))
{
}

QTLMediaSignDelegate::~QTLMediaSignDelegate() = default;

void QTLMediaSignDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QTrackOptionItem&, QMediaBlockChunk*) {}
