/*
 * Paints one track row of the track view. It draws the separator line, the row background
 * (alternating by track ID), the track-wide data, the blocks that fall inside the scrolled page,
 * and then the hidden and locked overlays. The row's track is a raw QTrackItemChunk pointer stored
 * under a user role of the model. Blocks are drawn by a QTrackBlockDelegate that the constructor
 * creates and setTrackBlockDelegate can replace. Within a row, block bodies come first,
 * transitions over them, masks over fake-body blocks, and drag ghosts last so they sit on top.
 */
#include "timeline/view/QTrackDelegate.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/effects/QTLTransitionDelegate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackOptionItem.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {
// Model role that carries the track pointer as void*; only dataForIndex reads it.
const int kTrackRole = Qt::UserRole + 3;
}

QTrackDelegate::QTrackDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTrackDelegate"))
    , m_palette(QApplication::palette())
{
    // The default block painter is a child of this object, and m_blockDelegateFromOutside stays
    // false, so the first replacement deletes it.
    m_blockDelegate = new QTrackBlockDelegate(this);
    addChildObject(m_blockDelegate);
    // Palette roles used by paint: Active Window is the row base fill, Disabled Window the lock
    // overlay, Inactive Window the hidden overlay, and Link the separator.
    m_palette.setColor(QPalette::Active, QPalette::Window, QColor(21, 25, 28));
    m_palette.setColor(QPalette::Disabled, QPalette::Window, QColor(255, 255, 255, 20));
    m_palette.setColor(QPalette::Inactive, QPalette::Window, QColor(0, 0, 0, 120));
    m_palette.setColor(QPalette::All, QPalette::Link, QColor(31, 36, 42));
}

QTrackDelegate::~QTrackDelegate() = default;

const QPalette& QTrackDelegate::palette() { return m_palette; }
void QTrackDelegate::setPalette(const QPalette& palette) { m_palette = palette; }

void QTrackDelegate::setTrackBlockDelegate(QTrackBlockDelegate* delegate)
{
    // A null painter, or the one already in use, changes nothing.
    if (!delegate || delegate == m_blockDelegate)
        return;
    removeChildObject(m_blockDelegate);
    // Only the self-made painter is deleted. The flag then stays true, so later replacements just
    // detach the previous painter, which remains parented to this row painter.
    if (!m_blockDelegateFromOutside)
        delete m_blockDelegate;
    m_blockDelegate = delegate;
    m_blockDelegateFromOutside = true;
    delegate->setParent(this);
    addChildObject(delegate);
    // The new painter has to share this row painter's timeline widget before it paints, because
    // paint reaches timeline info through it.
    delegate->setTimelineWgt(m_tlWgt);
}

QTrackBlockDelegate* QTrackDelegate::trackBlockDelegate() { return m_blockDelegate; }
void QTrackDelegate::showAcceptHeadTail(bool show) { m_showAcceptHeadTail = show; }
bool QTrackDelegate::isShowAcceptHeadTail() { return m_showAcceptHeadTail; }
void QTrackDelegate::setReverse(bool reverse) { m_reverse = reverse; }
bool QTrackDelegate::isReverse() { return m_reverse; }

void QTrackDelegate::setFrameWidth(int width)
{
    // Sets the selected width as well, so call setFrameSelectWidth afterwards if it should differ.
    m_frameWidth = width;
    m_frameSelectWidth = width;
}

void QTrackDelegate::setFrameSelectWidth(int width) { m_frameSelectWidth = width; }
void QTrackDelegate::setFrameRoundWidth(int width) { m_frameRoundWidth = width; }
int QTrackDelegate::getFrameWidth() { return m_frameWidth; }
int QTrackDelegate::getFrameSelectWidth() { return m_frameSelectWidth; }
int QTrackDelegate::getFrameRoundWidth() { return m_frameRoundWidth; }

void QTrackDelegate::setBgColor(QColor even, QColor odd)
{
    m_rowColor1 = even;
    m_rowColor2 = odd;
}

void QTrackDelegate::getBgColor(QColor& even, QColor& odd)
{
    even = m_rowColor1;
    odd = m_rowColor2;
}

void QTrackDelegate::setCurrentPressRow(int row) { m_currentPressRow = row; }

QTrackItemChunk* QTrackDelegate::dataForIndex(const QModelIndex& index) const
{
    if (!index.isValid() || !index.model())
        return nullptr;
    const QVariant value = index.data(kTrackRole);
    // A role that holds nothing convertible to void* yields null, so the row is neither sized nor
    // painted as a track.
    if (!value.canConvert<void*>())
        return nullptr;
    return static_cast<QTrackItemChunk*>(value.value<void*>());
}

QSize QTrackDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Fixed width 200; the height is the track's item height less one pixel.
    if (QTrackItemChunk* track = dataForIndex(index))
        return QSize(200, track->getItemHeight() - 1);
    return QStyledItemDelegate::sizeHint(option, index);
}

QWidget* QTrackDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // Rows are never edited in place.
    return nullptr;
}

bool QTrackDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void QTrackDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return;
    QTrackItemChunk* track = dataForIndex(index);
    if (!track)
        return;
    // TimelineInfo is non-const, so paint casts away const to call it.
    auto* self = const_cast<QTrackDelegate*>(this);
    const QRect R = option.rect;
    const int x1 = R.left(), y1 = R.top(), x2 = R.right(), y2 = R.bottom();
    // d shifts the block area down one pixel in reverse mode, and v marks a reverse track.
    const int d = m_reverse ? 1 : 0;
    const int v = track->getIsReverseTrack() ? 1 : 0;

    const QPen previous = painter->pen();
    painter->setPen(QPen(m_palette.color(QPalette::Active, QPalette::Link), v ? 0 : 1, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    // Separator row: the bottom line normally, the top line in reverse mode. For a reverse track
    // the rectangle is inverted, for example with rows 0..59 normal mode gives top 60 and bottom
    // 59, so isValid fails and no separator is drawn.
    const QRect separator = m_reverse ? QRect(QPoint(x1, y1), QPoint(x2, y1 - v)) : QRect(QPoint(x1, y2 + v), QPoint(x2, y2));
    if (separator.isValid())
        painter->fillRect(separator, m_palette.color(QPalette::Active, QPalette::Link));
    painter->setPen(previous);

    // Area without the separator. With rows 0..59 a normal track gives 0..58, a normal track in
    // reverse mode gives 1..59, and a reverse track gives 0..59.
    const int a = (d == 1 && v == 0) ? 1 : 0;
    const QRect area(QPoint(x1, y1 + a), QPoint(x2, y2 + a - (1 - v)));
    // The opaque window colour goes down first, so a translucent row colour blends over it rather
    // than over the view. Odd track IDs take m_rowColor2.
    painter->fillRect(area, m_palette.color(QPalette::Active, QPalette::Window));
    const QColor rowColor = v ? m_palette.color(QPalette::Active, QPalette::Window)
                              : (track->GetID() % 2 != 0 ? m_rowColor2 : m_rowColor1);
    painter->fillRect(area, rowColor);

    QTrackOptionItem item;
    item.showAcceptHeadTail = m_showAcceptHeadTail;
    item.rowColor = rowColor;
    item.frameRoundWidth = m_frameRoundWidth;
    item.frameWidth = m_frameWidth;
    item.frameSelectWidth = m_frameSelectWidth;

    QTrackBlockDelegate* painterOfBlocks = m_blockDelegate;
    QStyleOptionViewItem trackOption(option);
    // Block band: rows 0..58 normally and 1..59 in reverse mode, for a row spanning 0..59.
    trackOption.rect = QRect(QPoint(x1, y1 + d), QPoint(x2, y2 + d - 1));
    if (painterOfBlocks && painterOfBlocks->isRefreshTrackData())
        painterOfBlocks->paintTrackData(painter, trackOption, item, track);
    if (painterOfBlocks && painterOfBlocks->isRefreshTrackAudioData())
        painterOfBlocks->paintTrackAudioData(painter, trackOption, item, track);

    QTimelinePrivate* info = self->TimelineInfo();
    if (painterOfBlocks && info) {
        const int scroll = info->scrollValue();
        const int page = info->pageStep();
        // Only the blocks near the page come from the track, in the order they are painted in.
        qint64 from = 0, to = 0;
        // Converts the visible pixel span, from scroll to one pixel past the page, into the time
        // range the track is asked for.
        info->timeSpanOfPixels(scroll, scroll + page + 1, from, to);
        std::vector<IBaseChunk*> blocks;
        // Only lists that are not from the main track are relied on to be sorted by start, so only
        // they stop early below.
        const bool byStart = !track->getIsMainTrack();
        if (byStart)
            track->getLocationSortList(blocks, true, from, to);
        else
            track->getMainLocationSortList(blocks, true, from, to);
        std::vector<std::pair<QMediaBlockChunk*, QRect>> bodies, masked, ghosts;
        QStyleOptionViewItem blockOption(option);
        for (IBaseChunk* chunk : blocks) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
            if (!block)
                continue;
            const int sx = block->getVisibleStartX(info, false);
            const int w = block->getVisibleLength(info, false);
            // e is the block's start relative to the page's left edge.
            const int e = sx - scroll;
            // Blocks come by start time here: once one starts right of the page, all the rest do.
            if (byStart && e > page + 1)
                break;
            // Skips blocks that do not overlap the range 0..page+1. For example, e = -50 and w =
            // 30 give max(-50, 0) = 0, which is greater than min(-20, page+1) = -20, so the block
            // is skipped.
            if (std::max(e, 0) > std::min(e + w, page + 1))
                continue;
            const QRect B(QPoint(x1 + e, y1 + d), QPoint(x1 + e + w - 1, y2 - 1 + d));
            // A block with a real body is a drag ghost and is kept back to be painted last.
            if (block->getRealBodyChunk()) {
                ghosts.emplace_back(block, B);
                continue;
            }
            bodies.emplace_back(block, B);
            // A fake-body block is painted normally now and darkened after the transitions.
            if (block->getFakebodyChunk())
                masked.emplace_back(block, B);
            blockOption.rect = B;
            painterOfBlocks->paint(painter, blockOption, item, block);
        }
        // Transitions are drawn over every body after all bodies are done, so a transition that
        // crosses into the next block is not covered by it.
        if (QTLTransitionDelegate* transitions = painterOfBlocks->transitionDelegate()) {
            for (const auto& body : bodies) {
                blockOption.rect = body.second;
                transitions->paint(painter, blockOption, item, body.first);
            }
        }
        for (const auto& mask : masked) {
            blockOption.rect = mask.second;
            painterOfBlocks->paintMask(painter, blockOption, item, mask.first);
        }
        for (const auto& ghost : ghosts) {
            blockOption.rect = ghost.second;
            painterOfBlocks->paint(painter, blockOption, item, ghost.first);
        }
    }

    // The hidden overlay and the lock overlay both cover the row area. The lock hatch uses the
    // lock colour with alpha lowered by 10, clamped at 0.
    if (!track->trackIsVisible())
        painter->fillRect(area, m_palette.color(QPalette::Inactive, QPalette::Window));
    if (track->trackIsLocked()) {
        QColor lock = m_palette.color(QPalette::Disabled, QPalette::Window);
        painter->fillRect(area, lock);
        lock.setAlpha(std::max(0, lock.alpha() - 10));
        painter->fillRect(area, QBrush(lock, Qt::FDiagPattern));
    }
}
