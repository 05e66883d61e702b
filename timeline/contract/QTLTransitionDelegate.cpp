/*
 * Transition delegate built on QObject and the shared private API under the name
 * QTLTransitionDelegate; its accept-draw flag and palette live in that base.
 */
#include "timeline/effects/QTLTransitionDelegate.h"

QTLTransitionDelegate::QTLTransitionDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLTransitionDelegate"))
{
}

QTLTransitionDelegate::~QTLTransitionDelegate() = default;

// These four methods forward straight to QTLBasePrivateCommonApi, so reading and writing here uses
// the base's own state.
void QTLTransitionDelegate::setShowAcceptDraw(bool show) { QTLBasePrivateCommonApi::setShowAcceptDraw(show); }
bool QTLTransitionDelegate::isShowAcceptDraw() { return QTLBasePrivateCommonApi::isShowAcceptDraw(); }
// Returns a reference into the base, so it stays valid only as long as the delegate does.
const QPalette& QTLTransitionDelegate::palette() { return QTLBasePrivateCommonApi::palette(); }
void QTLTransitionDelegate::setPalette(const QPalette& palette) { QTLBasePrivateCommonApi::setPalette(palette); }
// Neither paint nor drawAcceptBackground draws anything for any block.
void QTLTransitionDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QTrackOptionItem&, QMediaBlockChunk*) {}
void QTLTransitionDelegate::drawAcceptBackground(QPainter*, QRect, const QTrackOptionItem&, QMediaBlockChunk*) {}
