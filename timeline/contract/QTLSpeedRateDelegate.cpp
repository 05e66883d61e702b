/*
 * Speed delegate built on QObject and the shared private API under the name QTLSpeedRateDelegate.
 */
#include "timeline/effects/QTLSpeedRateDelegate.h"

QTLSpeedRateDelegate::QTLSpeedRateDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLSpeedRateDelegate"))
{
}

QTLSpeedRateDelegate::~QTLSpeedRateDelegate() = default;

// The bottom of the speed drawing area is fixed at 20 for every call.
int QTLSpeedRateDelegate::drawRectBottom() { return 20; }
// No block counts as showing speed, and the speed rect is empty for any input.
bool QTLSpeedRateDelegate::showSpeedDraw(QMediaBlockChunk*) { return false; }
QRect QTLSpeedRateDelegate::speedDrawRect(const QRect&) { return QRect(); }
// paint and paintSelectSection leave the painter untouched.
void QTLSpeedRateDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QTrackOptionItem&, QMediaBlockChunk*) {}
void QTLSpeedRateDelegate::paintSelectSection(QPainter*, const QStyleOptionViewItem&, const QTrackOptionItem&,
                                              QMediaBlockChunk*)
{
}
