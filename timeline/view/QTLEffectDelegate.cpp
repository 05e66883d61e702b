/*
 * Paints a media block's head and tail effects, plus any copies of them being dragged, as framed
 * boxes at the block's ends. paint takes the block's effect controller and passes each effect to
 * drawEffectBlock. drawEffectBlock places the box from the effect's visible start and length
 * inside option.rect, which is narrowed by the top and bottom offsets. It then draws a grip at the
 * box's inner end: either the set image at half its size, or up to three short lines. drawFrame
 * builds a rounded frame image from the delegate's palette and the item's frame widths, and draws
 * it into the box.
 */
#include "timeline/view/QTLEffectDelegate.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QTrackOptionItem.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>

QTLEffectDelegate::QTLEffectDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLEffectDelegate"))
{
}

QTLEffectDelegate::~QTLEffectDelegate() = default;

void QTLEffectDelegate::setHeadTailDrawHide(bool hide) { m_headTailDrawHide = hide; }

void QTLEffectDelegate::setDrawRectTopBottomOffset(int top, int bottom)
{
    m_topOffset = top;
    m_bottomOffset = bottom;
}

void QTLEffectDelegate::setUseImageHanld(bool use) { m_useImageHandle = use; }

void QTLEffectDelegate::setHanldImage(QString normal, QString selected)
{
    m_handleImage = QImage(normal);
    m_handleImageSelected = QImage(selected);
}

void QTLEffectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                              QMediaBlockChunk* block)
{
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    // With the hide flag set, a block whose check state is 2 (the value drawFrame treats as
    // selected) has no effects drawn.
    if (!effects || (m_headTailDrawHide && block->GetCheck() == 2))
        return;
    // The head is drawn first, then the tail, then any dragged copies on top of them.
    drawEffectBlock(painter, option, item, effects->getHeadTail(true));
    drawEffectBlock(painter, option, item, effects->getHeadTail(false));
    if (QEffectHeadTailChunk* dragged = effects->getDragHeadTailChunk(true))
        drawEffectBlock(painter, option, item, dragged);
    if (QEffectHeadTailChunk* dragged = effects->getDragHeadTailChunk(false))
        drawEffectBlock(painter, option, item, dragged);
}

void QTLEffectDelegate::drawEffectBlock(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QTrackOptionItem& item, QEffectBlockChunk* effect)
{
    // Only effects of type 1 are drawn, and a null effect is skipped.
    if (!effect || effect->getEffectType() != 1)
        return;
    painter->save();
    const QRect& block = option.rect;
    const int top = block.top() + m_topOffset;
    const int bottom = block.bottom() - m_bottomOffset;
    const int sx = effect->getVisibleStartX(TimelineInfo(), false);
    const int len = effect->getVisibleLength(TimelineInfo(), false);
    auto* headTail = dynamic_cast<QEffectHeadTailChunk*>(effect);
    const bool head = headTail && headTail->getIsHeadHeadTail();
    // A head starts at the block's left plus its own visible start, and a tail ends at the block's
    // right edge. For example, a block spanning 100 to 299 with a 40 px tail gives a tail box from
    // 260 to 299.
    const int x1 = head ? block.left() + sx : block.right() + 1 - len;
    const int x2 = x1 + len - 1;
    drawFrame(painter, QRect(QPoint(x1, top), QPoint(x2, bottom)), item, effect);

    // Dragged copies get no grip.
    if (!effect->getIsTempDrag()) {
        if (m_useImageHandle) {
            const QImage& image = effect->GetCheck() == 2 ? m_handleImageSelected : m_handleImage;
            if (!image.isNull()) {
                // The grip image is drawn at half its size and at most 4 px shorter than the box.
                // For example, a 16×24 image in a 30 px box gives 8×12, and in a 14 px box gives
                // 8×10.
                const int iw = image.width() / 2, ih = image.height() / 2;
                const int H = bottom - top + 1;
                const int h = std::min(ih, H - 4);
                // A head's grip sits at its right side, 2 px in from the box edge; a tail's grip
                // starts 3 px in from its left side.
                const QRect grip(head ? x2 - 2 - iw : x1 + 3, top + (H - h) / 2, iw, h);
                // The grip is clipped to the box less 1 px on each side. On a narrow head, skip
                // drops the grip's left part, so its right part stays visible next to the block
                // body.
                const QRect shown = grip.intersected(QRect(QPoint(x1 + 1, top), QPoint(x2 - 1, bottom)));
                if (shown.width() > 0 && shown.height() > 0) {
                    const int skip = head ? shown.left() - grip.left() : 0;
                    QBaseImageDraw::drawImage(*painter, shown, QRect(skip, (ih - h) / 2, shown.width(), shown.height()),
                                              image);
                }
            }
        } else {
            painter->setPen(palette().color(QPalette::Inactive, QPalette::LinkVisited));
            // The lines are 6 px tall, centred roughly in the box, and spaced 2 px apart starting
            // from the inner end.
            const int y = top + (bottom - top - 4) / 2;
            for (int k = 1; k <= 3; ++k) {
                const int x = head ? x2 - 2 * k : x1 + 2 * k;
                // Drawing stops once a line would reach the frame. For example, a head spanning
                // 100 to 105 gets one line at 103, because the next one, at 101, is refused.
                if (x <= x1 + 1 || x >= x2)
                    break;
                painter->drawLine(x, y, x, y + 5);
            }
        }
    }
    painter->restore();
}

void QTLEffectDelegate::drawFrame(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                                  QEffectBlockChunk* effect)
{
    if (!effect)
        return;
    const QPalette& colours = palette();
    const bool selected = effect->GetCheck() == 2;
    // The corner radius depends on the item's round width and on the box width.
    const int radius = QTrackOptionItem::frameRadius(item.frameRoundWidth, rect.width());
    QColor frame = colours.color(selected ? QPalette::Active : QPalette::Inactive, QPalette::Link);
    QColor fill = colours.color(QPalette::Active, QPalette::Window);
    QColor accent = colours.color(QPalette::Active, QPalette::AlternateBase);
    // An AlternateBase colour with zero alpha falls back to the window colour, so a selected box
    // always has a visible fill.
    if (accent.alpha() == 0)
        accent = fill;
    if (selected)
        fill = accent;
    // Dragged copies override both colours, whatever their selection.
    if (effect->getIsTempDrag()) {
        fill = colours.color(QPalette::Inactive, QPalette::Window);
        frame = colours.color(QPalette::Active, QPalette::LinkVisited);
    }
    const int width = selected ? item.frameSelectWidth : item.frameWidth;
    // The 20×20 source image is built with twice the radius and twice the pen width, and uses a
    // transparent background with the fill.
    const QImage image = QTrackOptionItem::createImage(QRect(0, 0, 20, 20), 2 * radius, 2 * width, frame,
                                                       Qt::transparent, fill, true);
    QBaseImageDraw::drawBtnImageBg(*painter, rect, image, true);
}
