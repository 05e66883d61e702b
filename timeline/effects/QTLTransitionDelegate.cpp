/*
 * Paints transitions over media blocks in a track view. paint takes a block's controller and draws
 * its head and tail transitions and then its two drag ghosts, each through drawTransitionBlock.
 * That method decides whether this block draws the bridge, places a frame across the cut and
 * passes it to drawFrame and drawIcon. Colours come from palette roles set in the constructor and
 * sizes from the draw attribute. drawAcceptBackground separately highlights a block while a
 * dragged transition may be dropped on it.
 */
#include "timeline/effects/QTLTransitionDelegate.h"

#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackOptionItem.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {
// A ghost frame is drawn this many pixels shorter than a resting one.
constexpr int kGhostShorter = 8;
constexpr int kIconBand = 25;
constexpr int kIconMargin = 10;
}

QTLTransitionDelegate::QTLTransitionDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLTransitionDelegate"))
{
    // Role use as read by drawFrame and drawAcceptBackground: active Window fills a resting
    // bridge, inactive Window a ghost and active Button a moving one; active Link borders a
    // selected bridge, inactive Link an unselected one and active LinkVisited a ghost; active
    // Highlight fills the accept bands.
    QPalette colours = QTLBasePrivateCommonApi::palette();
    colours.setBrush(QPalette::Active, QPalette::Window, QColor(30, 30, 25, 120));
    colours.setBrush(QPalette::Inactive, QPalette::Window, QColor(40, 230, 215, 120));
    colours.setBrush(QPalette::Active, QPalette::Button, QColor(0, 0, 0, 1));
    colours.setBrush(QPalette::Active, QPalette::Highlight, QColor(127, 127, 33, 255));
    colours.setBrush(QPalette::Active, QPalette::Link, QColor(60, 225, 40, 255));
    colours.setBrush(QPalette::Inactive, QPalette::Link, QColor(255, 255, 255, 120));
    colours.setBrush(QPalette::Active, QPalette::LinkVisited, QColor(255, 255, 255, 120));
    QTLBasePrivateCommonApi::setPalette(colours);
}

QTLTransitionDelegate::~QTLTransitionDelegate() = default;

QTLTransitionDrawAttribute& QTLTransitionDelegate::transitionDrawAttribute() { return m_attribute; }

void QTLTransitionDelegate::setTransitionDrawAttribute(const QTLTransitionDrawAttribute& attribute)
{
    m_attribute = attribute;
}

// The frame height is the attribute's height but never more than the row, so a 20 px row gives 20
// and a 60 px row gives the default 35.
int QTLTransitionDelegate::transitionHeight(int height) { return std::min(height, m_attribute.transitionHeight); }

const QPalette& QTLTransitionDelegate::palette() { return QTLBasePrivateCommonApi::palette(); }
void QTLTransitionDelegate::setPalette(const QPalette& palette) { QTLBasePrivateCommonApi::setPalette(palette); }
void QTLTransitionDelegate::setShowAcceptDraw(bool show) { QTLBasePrivateCommonApi::setShowAcceptDraw(show); }
bool QTLTransitionDelegate::isShowAcceptDraw() { return QTLBasePrivateCommonApi::isShowAcceptDraw(); }

void QTLTransitionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                                  QMediaBlockChunk* block)
{
    QTLTransitionController* controller = block ? block->getTransitionController() : nullptr;
    if (!controller)
        return;
    // Real transitions go first and the ghosts after, so the ghosts are painted on top.
    drawTransitionBlock(painter, option, item, controller->getTransition(true));
    drawTransitionBlock(painter, option, item, controller->getTransition(false));
    drawTransitionBlock(painter, option, item, controller->getDragTransition(true));
    drawTransitionBlock(painter, option, item, controller->getDragTransition(false));
}

void QTLTransitionDelegate::drawTransitionBlock(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QTrackOptionItem& item, QTransitionBlockChunk* transition)
{
    if (!transition || transition->getEffectType() != BlockEffectTransition)
        return;
    QTransitionBridgeChunk* bridge = transition->getBridgeObject();
    if (!bridge)
        return;
    const QRect& R = option.rect;
    QTimelinePrivate* info = TimelineInfo();
    const int page = info ? info->pageStep() : 0;
    const bool head = transition->getIsHeadTransition();
    const bool ghost = bridge->getIsTempDrag();
    // A bridge between two visible blocks is drawn once, by the right block.
    if (ghost) {
        QTransitionBlockChunk* right = bridge->getTransitionNote(false);
        // A ghost tail is skipped only when the right ghost has a length and the block's right
        // edge is no further than pageStep, leaving the neighbour's head to draw it.
        if (!head && right && right->getTransitionDuration() > 0 && R.right() <= page)
            return;
    } else {
        // Disconnected bridges, and hidden bridges that are not moving, are not drawn; a moving
        // bridge is drawn even while hidden.
        if (QTransitionBridgeChunk::checkBridgeDisconnect(bridge))
            return;
        if (bridge->getDrawHide() && !bridge->getIsMoving())
            return;
        if (!head && bridge->getTransitionNote(false) && R.right() <= page)
            return;
    }
    const bool moving = bridge->getIsMoving();
    const int W = bridge->getTransVisibleLenght(info, moving);
    const int L = bridge->getTransitionVisibleLength(info, true, moving);
    // The cut is the block's left pixel for a head and the pixel just past its right edge for a
    // tail. The frame starts L pixels left of the cut and spans W, so a head with L 20 and W 40 at
    // left 200 covers x 180 to 219.
    const int cut = head ? R.left() : R.right() + 1;
    int H = transitionHeight(R.height());
    if (ghost)
        H -= kGhostShorter;
    // Centred in the row: a 60 px row with height 35 gives a top of R.top() + 12, and a ghost of
    // 27 gives R.top() + 16.
    const QRect frame(cut - L, R.top() + (R.height() - H) / 2, W, H);
    // save and restore keep drawIcon's render hint from carrying into later painting.
    painter->save();
    drawFrame(painter, frame, item, transition);
    // Ghosts and moving bridges get a frame only, with no icon.
    if (!ghost && !moving)
        drawIcon(painter, frame, item, transition);
    painter->restore();
}

void QTLTransitionDelegate::drawIcon(QPainter* painter, QRect rect, const QTrackOptionItem&,
                                     QTransitionBlockChunk* transition)
{
    QTransitionBridgeChunk* bridge = transition ? transition->getBridgeObject() : nullptr;
    if (!bridge || bridge->getBlockIcon().isNull())
        return;
    const QImage& icon = bridge->getBlockIcon();
    const int w = rect.width();
    const int h = rect.height();
    // Scales the icon to the 25 px band height, capped at the frame width less 10 (or 0). A 100×50
    // icon gives 50, which a 40 px frame cuts to 30.
    const int iconWidth = std::min(icon.width() * kIconBand / icon.height(), std::max(0, w - kIconMargin));
    // The band is centred as if it were at most 25 high, taking the smaller of the frame and the
    // attribute's height less 4; a 35 px frame gives a top of rect.top() + 5.
    const int top = rect.top() + (h - std::min(std::min(h, m_attribute.transitionHeight) - 4, kIconBand)) / 2;
    const QRect band(rect.left() + (w - iconWidth) / 2, top, iconWidth, kIconBand);
    painter->fillRect(band, QColor(185, 185, 185));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The icon is stretched over the grey band without keeping its aspect ratio.
    painter->drawImage(band, icon.scaled(band.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void QTLTransitionDelegate::drawFrame(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                                      QTransitionBlockChunk* transition)
{
    QTransitionBridgeChunk* bridge = transition ? transition->getBridgeObject() : nullptr;
    if (!bridge)
        return;
    const QPalette& colours = palette();
    const int radius = QTrackOptionItem::frameRadius(item.frameRoundWidth, rect.width());
    // Check state 2 counts as selected and picks the selected border colour and width.
    const bool selected = bridge->GetCheck() == 2;
    QColor border = colours.color(selected ? QPalette::Active : QPalette::Inactive, QPalette::Link);
    QColor fill = colours.color(QPalette::Active, QPalette::Window);
    // A ghost replaces both colours, and a moving bridge then replaces the fill again.
    if (bridge->getIsTempDrag()) {
        fill = colours.color(QPalette::Inactive, QPalette::Window);
        border = colours.color(QPalette::Active, QPalette::LinkVisited);
    }
    if (bridge->getIsMoving())
        fill = colours.color(QPalette::Active, QPalette::Button);
    const int borderWidth = selected ? item.frameSelectWidth : item.frameWidth;
    // Builds a 20×20 rounded image with doubled radius and border width and hands it to
    // QBaseImageDraw::drawBtnImageBg to cover rect.
    const QImage image = QTrackOptionItem::createImage(QRect(0, 0, 20, 20), 2 * radius, 2 * borderWidth, border,
                                                       Qt::transparent, fill, true);
    QBaseImageDraw::drawBtnImageBg(*painter, rect, image, true);
}

void QTLTransitionDelegate::drawAcceptBackground(QPainter* painter, QRect rect, const QTrackOptionItem&,
                                                 QMediaBlockChunk* block)
{
    // Drawn only while the accept flag is on, which the event filter sets on drag enter, and only
    // for blocks on an editable track whose controller accepts transitions.
    if (!block || !isShowAcceptDraw())
        return;
    auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
    QTLTransitionController* controller = block->getTransitionController();
    if (!track || !trackIsEditEnable(track) || !controller || !controller->isSupportTransition())
        return;
    fillAcceptBands(painter, rect, palette().color(QPalette::Active, QPalette::Highlight));
}
