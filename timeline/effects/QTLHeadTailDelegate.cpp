/*
 * Paints head/tail effects with their own palette and, while an effect is dragged, fills the
 * accept bands of the blocks that could take it. The drag filter sets the accepted media kinds on
 * drag enter and clears them on leave or drop. drawAcceptBackground reads those kinds for each
 * block and paints only when four things hold: the block sits in a track, that track is editable,
 * the block's effect controller supports head/tail, and its media type is among the kinds.
 */
#include "timeline/effects/QTLHeadTailDelegate.h"

#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"

#include <QPalette>

QTLHeadTailDelegate::QTLHeadTailDelegate(QObject* parent)
    : QTLEffectDelegate(parent)
{
    setSelfName(QStringLiteral("HeadTailDelegate"));
    // The colours are set on a copy of the inherited palette and written back in one call, so
    // roles not named here keep their inherited values.
    QPalette colours = palette();
    colours.setColor(QPalette::Active, QPalette::Window, QColor(30, 30, 25, 120));
    colours.setColor(QPalette::Inactive, QPalette::Window, QColor(40, 230, 215, 120));
    colours.setColor(QPalette::Active, QPalette::AlternateBase, QColor(0, 0, 0, 0));
    colours.setColor(QPalette::Active, QPalette::Button, QColor(0, 0, 0, 1));
    // This colour fills the accept bands in drawAcceptBackground.
    colours.setColor(QPalette::Active, QPalette::Highlight, QColor(127, 127, 33, 255));
    colours.setColor(QPalette::Active, QPalette::Link, QColor(60, 225, 40, 255));
    colours.setColor(QPalette::Inactive, QPalette::Link, QColor(255, 255, 255, 120));
    colours.setColor(QPalette::Active, QPalette::LinkVisited, QColor(255, 255, 255, 120));
    colours.setColor(QPalette::Inactive, QPalette::LinkVisited, QColor(255, 255, 255, 255));
    setPalette(colours);
}

QTLHeadTailDelegate::~QTLHeadTailDelegate() = default;

void QTLHeadTailDelegate::setShowAcceptDraw(QFlags<blockMediaType> kinds) { m_acceptKinds = kinds; }
QFlags<blockMediaType> QTLHeadTailDelegate::getShowAcceptDraw() { return m_acceptKinds; }

void QTLHeadTailDelegate::drawAcceptBackground(QPainter* painter, QRect rect, const QTrackOptionItem&,
                                               QMediaBlockChunk* block)
{
    // With no kinds set, because no drag is under way or one has ended, nothing is drawn.
    if (!block || !m_acceptKinds)
        return;
    // Only blocks whose parent is a track are marked; under any other parent the cast gives null
    // and the block is skipped.
    auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
    QEffectController* effects = block->getEffectController();
    if (!track || !trackIsEditEnable(track) || !effects || !effects->isSupportHeadTail()
        || !(m_acceptKinds & block->getMediaType()))
        return;
    fillAcceptBands(painter, rect, palette().color(QPalette::Active, QPalette::Highlight));
}
