/*
 * Paints a block's keyframes into a strip along the bottom of the block, above its audio area when
 * it has one, walking the controller's sorted list so marks and links run left to right. Each mark
 * is centred on its keyframe's timeline time, cut to the strip and taken from a column of the mark
 * image chosen by its check state. Between consecutive marks whose compareInfo is false, drawLink
 * draws an arrow ending at the later mark and a wedge or dotted line back to the earlier one.
 * Palette roles carry the colours: Window for the strip, Link for the links, Highlight for the
 * drag line.
 */
#include "timeline/effects/QTLKeyframeDelegate.h"

#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/model/QTimelinePrivate.h"
#include "widgets/views/QTreeNode.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <vector>

namespace {
QTLKeyframeController* supportingController(QMediaBlockChunk* block)
{
    QTLKeyframeController* controller = block ? block->getKeyframeController() : nullptr;
    return controller && controller->isSupportKeyframe() ? controller : nullptr;
}

// The timeline time of a source time of the block.
qint64 timelineTime(QMediaBlockChunk* block, qint64 time)
{
    return time - block->getPlayTrimStartTime() + block->getPlayStartTime();
}
}

QTLKeyframeDelegate::QTLKeyframeDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLKeyframeDelegate"))
    , m_markImage(keyframeBtnImage())
    , m_arrowImage(keyframeArrowImage())
{
    // Active and Inactive strip colours start equal; paint picks Active whenever any keyframe of
    // the block is selected, so a changed palette can tell the two apart.
    QPalette colours = QTLBasePrivateCommonApi::palette();
    colours.setBrush(QPalette::Inactive, QPalette::Window, QColor(6, 8, 14, 204));
    colours.setBrush(QPalette::Active, QPalette::Window, QColor(6, 8, 14, 204));
    colours.setBrush(QPalette::Active, QPalette::Link, QColor(0, 255, 0));
    colours.setBrush(QPalette::Active, QPalette::Highlight, QColor(0, 255, 0));
    QTLBasePrivateCommonApi::setPalette(colours);
}

QTLKeyframeDelegate::~QTLKeyframeDelegate() = default;

QImage QTLKeyframeDelegate::keyframeBtnImage()
{
    QImage image(120, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor fill(0, 127, 227);
    // Cells 0 and 1 are outlined in the fill colour, cells 2 and 3 in green.
    for (int cell = 0; cell < 4; ++cell) {
        const QColor outline = cell < 2 ? fill : QColor(0, 255, 0);
        painter.setPen(QPen(outline, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(fill);
        painter.drawEllipse(QRect(cell * 30 + 1, 1, 28, 28));
    }
    return image;
}

QImage QTLKeyframeDelegate::keyframeArrowImage()
{
    QImage image(16, 22, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 255, 0));
    painter.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(16, 11), QPointF(0, 22)}), Qt::OddEvenFill);
    return image;
}

void QTLKeyframeDelegate::setAudioDelegate(QTLAudioDelegate* audioDelegate) { m_audio = audioDelegate; }

void QTLKeyframeDelegate::setBtnImage(QString path)
{
    const QImage image(path);
    if (!image.isNull())
        m_markImage = image;
}

void QTLKeyframeDelegate::setArrowImage(QString path)
{
    const QImage image(path);
    if (!image.isNull())
        m_arrowImage = image;
}

void QTLKeyframeDelegate::setLineMargin(QMargins& margins) { m_lineMargins = margins; }
void QTLKeyframeDelegate::setLineMode(LinkMode mode) { m_linkMode = mode; }
// For the default 120 px image this gives 15, half of one 30 px cell.
int QTLKeyframeDelegate::buttonWidth() { return m_markImage.width() / 8; }
int QTLKeyframeDelegate::markHeight() const { return m_markImage.height() / 2; }

QRect QTLKeyframeDelegate::keyframeDrawRect(const QRect& rect, QMediaBlockChunk* block)
{
    if (!supportingController(block))
        return QRect();
    int above = 0;
    // above is how far the audio area reaches up from the bottom. Example: rect bottom 100, audio
    // top 70, mark height 15: above is 29 and the strip runs from row 52 to row 70, four rows
    // taller than a mark.
    if (block->getHaveAudioEnable() && m_audio)
        above = rect.bottom() - m_audio->audioDrawRect(rect, block).top() - 1;
    const int hh = markHeight();
    return QRect(QPoint(rect.left(), rect.bottom() - hh - above - 4), QPoint(rect.right(), rect.bottom() - above - 1));
}

void QTLKeyframeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem&,
                                QMediaBlockChunk* block)
{
    QTLKeyframeController* controller = supportingController(block);
    QTimelinePrivate* info = TimelineInfo();
    if (!painter || !controller || !info || controller->count() == 0)
        return;
    painter->save();
    std::vector<IBaseChunk*> sorted;
    controller->getLocationSortList(sorted, true);
    const QRect strip = keyframeDrawRect(option.rect, block);
    // keyframeNotes is not null here because count is above zero.
    const bool anySelected = controller->keyframeNotes()->getCheckCount() > 0;
    painter->fillRect(strip, QTLBasePrivateCommonApi::palette().color(anySelected ? QPalette::Active : QPalette::Inactive,
                                                                      QPalette::Window));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    // The Link brush with no pen is what fills the wedges drawn by drawLink.
    painter->setBrush(QTLBasePrivateCommonApi::palette().color(QPalette::Active, QPalette::Link));

    const int bw = buttonWidth();
    const int hh = markHeight();
    const int s = info->scrollValue();
    QKeyframeChunk* previous = nullptr;
    int previousRight = 0;
    for (IBaseChunk* chunk : sorted) {
        auto* keyframe = static_cast<QKeyframeChunk*>(chunk);
        // Half a mark is subtracted to centre it: for a 120 px image that is 7, so a keyframe at
        // pixel 100 gets a mark spanning 93 to 107.
        const int x = info->timeConvertVisiblePos(timelineTime(block, keyframe->getKeyframeTime())) - s -
                      m_markImage.width() / 16;
        const QRect mark(x, strip.top() + (strip.height() - hh) / 2, bw, hh);
        // previousRight advances even for marks outside the strip, so a link reaching in from a
        // hidden mark is still drawn, clipped to the strip.
        if (previous && !previous->compareInfo(*keyframe))
            drawLink(painter, strip, previousRight, mark);
        previousRight = mark.right();
        previous = keyframe;
        const QRect shown = mark.intersected(strip);
        if (shown.isEmpty())
            continue;
        // A check state of 2 shifts the source by two mark widths to the selected look; the offset
        // from shown.left keeps a mark cut at the strip edge aligned with its image.
        const int column = shown.left() - mark.left() + (keyframe->GetCheck() == 2 ? 2 * bw : 0);
        QBaseImageDraw::drawImage(*painter, shown, QRect(column, shown.top() - mark.top(), shown.width(), shown.height()),
                                  m_markImage);
    }
    painter->restore();
}

void QTLKeyframeDelegate::drawLink(QPainter* painter, const QRect& strip, int previousRight, const QRect& mark)
{
    // Two pixels are left after the previous mark; with no room beyond them nothing is drawn.
    const int gap = mark.left() - (previousRight + 2);
    if (gap <= 0)
        return;
    const int hh = markHeight();
    // With the default 16 x 22 arrow image the arrow takes 8 x 11 pixels; a gap of 5 shows only
    // its rightmost five columns.
    const int aw = m_arrowImage.width() / 2;
    const int ah = m_arrowImage.height() / 2;
    const int visible = std::min(gap, aw);
    // The arrow is centred on the mark's height: with mark height 15 and arrow height 11 it starts
    // 2 rows below the mark top.
    const QRect arrow(QPoint(mark.left() - visible, mark.top() + (hh - ah) / 2),
                      QPoint(mark.left() - 1, mark.top() + (hh - ah) / 2 + ah - 1));
    const QRect arrowShown = arrow.intersected(strip);
    if (!arrowShown.isEmpty()) {
        // A narrow gap shows the arrow's tip.
        const QRect source(aw - visible + (arrowShown.left() - arrow.left()), arrowShown.top() - arrow.top(),
                           arrowShown.width(), arrowShown.height());
        QBaseImageDraw::drawImage(*painter, arrowShown, source, m_arrowImage);
    }
    const QRect line(QPoint(previousRight + 2, arrow.top() + m_lineMargins.top()),
                     QPoint(arrow.left() - 1 - m_lineMargins.right(), arrow.bottom() - m_lineMargins.bottom()));
    if (line.width() <= 0)
        return;
    if (m_linkMode == LinkWedge) {
        // The wedge is widest at the arrow and narrows to a point at the previous mark, filled
        // with the brush set in paint.
        QPainterPath wedge;
        wedge.moveTo(line.right() + 1, line.top());
        wedge.lineTo(line.left(), line.top() + (line.bottom() - line.top() + 1) * 0.5);
        wedge.lineTo(line.right() + 1, line.bottom() + 1);
        wedge.closeSubpath();
        QPainterPath clip;
        clip.addRect(strip);
        painter->drawPath(wedge.intersected(clip));
        return;
    }
    const QRect shown = line.intersected(strip);
    if (shown.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(QTLBasePrivateCommonApi::palette().color(QPalette::Active, QPalette::Link), 1, Qt::DotLine,
                         Qt::SquareCap, Qt::BevelJoin));
    // The dotted line sits on the middle row of the visible part.
    const int y = shown.top() + (shown.bottom() - shown.top() + 1) / 2;
    painter->drawLine(QPoint(shown.left(), y), QPoint(shown.right(), y));
    painter->restore();
}

void QTLKeyframeDelegate::drawDragLine(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem&,
                                       QMediaBlockChunk* block)
{
    QTLKeyframeController* controller = supportingController(block);
    QTimelinePrivate* info = TimelineInfo();
    // Only a block carrying a drag keyframe draws, and only while accept drawing is on.
    if (!painter || !controller || !info || !isShowAcceptDraw() || !controller->getDragKeyframe())
        return;
    // The drag keyframe holds a source time of this block, so it is mapped like any keyframe; the
    // line is 2 px wide and spans the full row height.
    const qint64 time = timelineTime(block, controller->getDragKeyframe()->getKeyframeTime());
    const int x = info->timeConvertVisiblePos(time) - info->scrollValue();
    painter->fillRect(QRect(QPoint(x, option.rect.top()), QPoint(x + 1, option.rect.bottom())),
                      QTLBasePrivateCommonApi::palette().color(QPalette::Active, QPalette::Highlight));
}
