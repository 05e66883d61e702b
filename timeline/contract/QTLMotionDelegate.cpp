/*
 * Motion delegate built on QObject and the shared private API under the name QTLMotionDelegate.
 */
#include "timeline/effects/QTLMotionDelegate.h"

QTLMotionDelegate::QTLMotionDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLMotionDelegate"))
{
}

QTLMotionDelegate::~QTLMotionDelegate() = default;

// Forwards the font to the shared base; paint and dragAcceptChangeFrame leave the painter, colour
// and frame untouched.
void QTLMotionDelegate::setFont(const QFont& font) { QTLBasePrivateCommonApi::setFont(font); }
void QTLMotionDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QTrackOptionItem&, QMediaBlockChunk*) {}
void QTLMotionDelegate::dragAcceptChangeFrame(QColor&, int&, QMediaBlockChunk*) {}
