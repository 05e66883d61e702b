/*
 * Paints the media blocks of a track row and the track-wide thumbnail and audio strips. paint()
 * fills the block and draws its content (icon or small icon, thumbnails, audio, title), then hands
 * the block to the child delegates made in the constructor in a fixed order, with the frame and
 * head/tail marks near the end. Frames come from a small cache of 10 × 10 pictures stretched over
 * the block. Thumbnails are looked up by time in a loader, the block's own or, in track mode, one
 * set on the delegate, and the times shown go back to that loader. A delegate control, when set,
 * overrides the palette's colours.
 */
#include "timeline/view/QTrackBlockDelegate.h"

#include "timeline/effects/QTLHeadTailDelegate.h"
#include "timeline/effects/QTLKeyframeDelegate.h"
#include "timeline/effects/QTLMediaSignDelegate.h"
#include "timeline/effects/QTLMotionDelegate.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateDelegate.h"
#include "timeline/effects/QTLTransitionDelegate.h"
#include "timeline/model/QBaseAudioRefreshObject.h"
#include "timeline/model/QBaseTrackDataRefreshObject.h"
#include "timeline/model/QBaseVideoRefreshObject.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegateControl.h"
#include "timeline/view/QTrackOptionItem.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {
// Areas lower than this draw no thumbnails.
const int kMinThumbnailHeight = 20;
// At this many cached frame pictures the whole cache is dropped.
const int kMaxFrameImages = 32;

// The area inside a one-pixel frame.
QRect inner(const QRect& rect) { return rect.adjusted(1, 1, -1, -1); }

// A thumbnail key: whole milliseconds above one millisecond, so repeated paints ask for the same times.
qint64 thumbnailKey(qint64 time) { return time > 1000 ? time - time % 1000 : time; }

// The width of one thumbnail for an area height; 16 : 9 when the loader knows no aspect.
int thumbnailWidth(int height, int aspectWidth, int aspectHeight)
{
    // No aspect height means 16 : 9, so height 40 gives a 71 px thumbnail. An aspect width of 0
    // gives width 0, which callers treat as nothing to draw.
    if (aspectHeight <= 0) {
        aspectWidth = 16;
        aspectHeight = 9;
    }
    return aspectWidth * height / aspectHeight;
}

// The source time that timeline time t of a block shows through its speed sections.
qint64 sourceTimeThroughSections(const QList<QTLSpeedRateInfo>& sections, qint64 t)
{
    qint64 playStart = 0, sourceStart = 0;
    for (const QTLSpeedRateInfo& section : sections) {
        // Inside a section the time maps linearly: a section that plays 4000 of source over 2000
        // maps t 500 to source 1000. A section with no play duration never matches, so it is never
        // divided by.
        if (playStart <= t && t < playStart + section.playDuration) {
            // A section that shows no source holds its first source frame.
            if (section.sourceDuration == 0)
                return sourceStart;
            return sourceStart +
                   static_cast<qint64>(double(section.sourceDuration) / section.playDuration * (t - playStart));
        }
        playStart += section.playDuration;
        sourceStart += section.sourceDuration;
    }
    // Past every section the time is returned unmapped.
    return t;
}
}

QTrackBlockDelegate::QTrackBlockDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTrackBlockDelegate"))
{
    // Palette roles serve as named colours: Link is the frame (Active selected, Inactive
    // unselected, Disabled fake body), Inactive LinkVisited the hovered group, Disabled Window the
    // mask.
    m_palette.setColor(QPalette::Active, QPalette::Window, QColor(42, 49, 55));
    m_palette.setColor(QPalette::Active, QPalette::Link, QColor(255, 200, 46));
    m_palette.setColor(QPalette::Inactive, QPalette::Link, QColor(53, 60, 65));
    m_palette.setColor(QPalette::Disabled, QPalette::Link, QColor(25, 22, 29));
    m_palette.setColor(QPalette::Active, QPalette::WindowText, QColor(167, 177, 183));
    m_palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(255, 0, 0));
    m_palette.setColor(QPalette::Active, QPalette::Shadow, QColor(0, 0, 0));
    m_palette.setColor(QPalette::Active, QPalette::Highlight, QColor(127, 127, 33));
    m_palette.setColor(QPalette::Active, QPalette::LinkVisited, QColor(255, 0, 0));
    m_palette.setColor(QPalette::Inactive, QPalette::LinkVisited, QColor(125, 255, 125));
    m_palette.setColor(QPalette::Disabled, QPalette::Window, QColor(0, 0, 0, 100));
    m_palette.setColor(QPalette::Inactive, QPalette::Window, QColor(0, 0, 255, 10));

    // Children are parented to this delegate's own parent, not to it, and deleted by the
    // destructor.
    QObject* owner = QObject::parent();
    m_headTail = new QTLHeadTailDelegate(owner);
    m_audio = new QTLAudioDelegate(owner);
    m_transition = new QTLTransitionDelegate(owner);
    m_motion = new QTLMotionDelegate(owner);
    m_speed = new QTLSpeedRateDelegate(owner);
    m_mediaSign = new QTLMediaSignDelegate(owner);
    m_keyframe = new QTLKeyframeDelegate(owner);
    for (QTLBasePrivateCommonApi* child : std::initializer_list<QTLBasePrivateCommonApi*>{
             m_headTail, m_audio, m_transition, m_motion, m_speed, m_mediaSign, m_keyframe})
        addChildObject(child);
    // Wired only after all seven exist: the audio delegate gets the speed delegate, the keyframe
    // delegate the audio delegate.
    m_audio->setSpeedDelegate(m_speed);
    m_keyframe->setAudioDelegate(m_audio);
}

QTrackBlockDelegate::~QTrackBlockDelegate()
{
    delete m_headTail;
    delete m_audio;
    delete m_transition;
    delete m_motion;
    delete m_speed;
    delete m_mediaSign;
    delete m_keyframe;
    // A loader is deleted only when it was set as owned.
    if (m_trackLoaderOwned)
        delete m_trackLoader;
    if (m_trackAudioLoaderOwned)
        delete m_trackAudioLoader;
}

const QPalette& QTrackBlockDelegate::palette() { return m_palette; }
void QTrackBlockDelegate::setPalette(const QPalette& palette) { m_palette = palette; }
const QFont& QTrackBlockDelegate::font() { return m_font; }

void QTrackBlockDelegate::setFont(const QFont& font)
{
    m_font = font;
    // Only the motion and speed delegates get the font.
    if (m_motion)
        m_motion->setFont(font);
    if (m_speed)
        m_speed->QTLBasePrivateCommonApi::setFont(font);
}

void QTrackBlockDelegate::setDelegateControl(QTrackBlockDelegateControl* control)
{
    m_control = control;
    // The control gets a link back to this delegate.
    if (control)
        control->setTrackBlockDelegate(this);
}

QTrackBlockDelegateControl* QTrackBlockDelegate::delegateControl() { return m_control; }
QTLHeadTailDelegate* QTrackBlockDelegate::headTailDelegate() { return m_headTail; }
QTLAudioDelegate* QTrackBlockDelegate::audioDelegate() { return m_audio; }
QTLTransitionDelegate* QTrackBlockDelegate::transitionDelegate() { return m_transition; }
QTLMotionDelegate* QTrackBlockDelegate::motionDelegate() { return m_motion; }
QTLSpeedRateDelegate* QTrackBlockDelegate::speedDelegate() { return m_speed; }
QTLMediaSignDelegate* QTrackBlockDelegate::mediaSignDelegate() { return m_mediaSign; }
QTLKeyframeDelegate* QTrackBlockDelegate::keyframeDelegate() { return m_keyframe; }
void QTrackBlockDelegate::setIconDrawType(drawIconType type) { m_iconDrawType = type; }
QTrackBlockDelegate::drawIconType QTrackBlockDelegate::getIconDrawType() { return m_iconDrawType; }
void QTrackBlockDelegate::setDrawAttribute(QTrackBlockDrawAttribute& attribute) { m_attribute = attribute; }
QTrackBlockDrawAttribute QTrackBlockDelegate::drawAttribute() { return m_attribute; }
void QTrackBlockDelegate::setHoverGroup(int group) { m_hoverGroup = group; }
int QTrackBlockDelegate::getHoverGroup() { return m_hoverGroup; }
bool QTrackBlockDelegate::isRefreshTrackData() { return m_attribute.refreshTrackData; }
bool QTrackBlockDelegate::isRefreshTrackAudioData() { return m_attribute.refreshTrackAudioData; }

void QTrackBlockDelegate::setTrackDataRereshObj(QBaseTrackDataRefreshObject* loader, bool owned)
{
    // Replacing an owned loader with another deletes it; setting the same pointer again keeps it
    // and takes the new ownership flag.
    if (m_trackLoaderOwned && m_trackLoader != loader)
        delete m_trackLoader;
    m_trackLoader = loader;
    m_trackLoaderOwned = owned;
}

void QTrackBlockDelegate::setTrackDataAudioRereshObj(QBaseAudioRefreshObject* loader, bool owned)
{
    if (m_trackAudioLoaderOwned && m_trackAudioLoader != loader)
        delete m_trackAudioLoader;
    m_trackAudioLoader = loader;
    m_trackAudioLoaderOwned = owned;
}

QBaseTrackDataRefreshObject* QTrackBlockDelegate::getTrackDataRefreshObj() { return m_trackLoader; }
QBaseAudioRefreshObject* QTrackBlockDelegate::getTrackDataAudioRefreshObj() { return m_trackAudioLoader; }

bool QTrackBlockDelegate::getMediaIsFakebodyChunk(QMediaBlockChunk* block)
{
    return block && block->getFakebodyChunk();
}

QObject* QTrackBlockDelegate::getTrackView()
{
    QObject* owner = QObject::parent();
    // The parent of the object the children are parented to.
    return owner ? owner->parent() : nullptr;
}

QColor QTrackBlockDelegate::blockFrameColor(QMediaBlockChunk* block)
{
    // Check state 2 counts as selected throughout this file.
    const bool selected = block->GetCheck() == 2;
    QColor colour = m_palette.color(selected ? QPalette::Active : QPalette::Inactive, QPalette::Link);
    // A fake body overrides the selection colour, and for an unselected block in the hovered group
    // the hover colour overrides both.
    if (block->getFakebodyChunk())
        colour = m_palette.color(QPalette::Disabled, QPalette::Link);
    if (!selected && m_hoverGroup != -1 && m_hoverGroup == block->getGroupIndex())
        colour = m_palette.color(QPalette::Inactive, QPalette::LinkVisited);
    return colour;
}

// Block body ----------------------------------------------------------------------------------

void QTrackBlockDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                                QMediaBlockChunk* block)
{
    if (!block)
        return;
    const QRect outer = option.rect;
    // A block with a real body chunk draws only its frame.
    if (block->getRealBodyChunk()) {
        drawFrame(painter, outer, item, block);
        return;
    }
    // The order below sets what covers what: content, audio, speed, reverse icon, media signs,
    // keyframes, motion, append line, handles, then frame and head/tail marks.
    const QRect content = inner(outer);
    // The control's colour takes precedence over the palette.
    painter->fillRect(outer, m_control ? m_control->mediaBlockBgColor(block)
                                       : m_palette.color(QPalette::Active, QPalette::Window));
    drawContent(painter, content, item, block);
    // With a small icon, drawContent has already drawn the audio.
    if (!isDrawSmallIcon(block) && m_audio)
        m_audio->paint(painter, option, item, block);
    if (m_speed)
        m_speed->paint(painter, option, item, block);
    drawReverseIcon(painter, content, block);
    if (m_mediaSign)
        m_mediaSign->paint(painter, option, item, block);
    if (m_keyframe)
        m_keyframe->paint(painter, option, item, block);
    if (m_motion)
        m_motion->paint(painter, option, item, block);
    drawAppendLine(painter, option, item, block);
    drawHandleBG(painter, item, content, block);
    // A selected block's frame lies over its head/tail marks; an unselected block's marks lie over its frame.
    if (block->GetCheck() == 2) {
        if (m_headTail)
            m_headTail->paint(painter, option, item, block);
        drawFrame(painter, outer, item, block);
    } else {
        drawFrame(painter, outer, item, block);
        if (m_headTail)
            m_headTail->paint(painter, option, item, block);
    }
    // Drawn last so they lie over the frame.
    if (m_speed)
        m_speed->paintSelectSection(painter, option, item, block);
    if (m_keyframe)
        m_keyframe->drawDragLine(painter, option, item, block);
}

void QTrackBlockDelegate::paintMask(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QTrackOptionItem& item, QMediaBlockChunk* block)
{
    // The Disabled Window colour is translucent black, dimming the block under the frame.
    painter->fillRect(option.rect, m_palette.color(QPalette::Disabled, QPalette::Window));
    drawFrame(painter, option.rect, item, block);
}

// Empty here; drawContent calls it after the thumbnails and before the audio.
void QTrackBlockDelegate::drawBackground(QPainter*, QRect, const QTrackOptionItem&, QMediaBlockChunk*) {}

const QImage& QTrackBlockDelegate::frameImage(int radius, int width, const QColor& pen, const QColor& corner,
                                              bool clear)
{
    // The cache matches on all five inputs; colours compare as RGBA, alpha included.
    for (const FrameImage& frame : m_frames)
        if (frame.radius == radius && frame.width == width && frame.pen == pen.rgba() &&
            frame.corner == corner.rgba() && frame.clear == clear)
            return frame.half;
    // The returned reference points into the cache vector, so it holds only until a later call
    // adds or clears an entry.
    if (static_cast<int>(m_frames.size()) >= kMaxFrameImages)
        m_frames.clear();
    // Drawn at 20 × 20 with doubled radius and width, then scaled smoothly to 10 × 10, so edges
    // come out antialiased at half size.
    const QImage picture = QTrackOptionItem::createImage(QRect(0, 0, 20, 20), 2 * radius, 2 * width, pen, corner,
                                                         Qt::transparent, clear);
    m_frames.push_back({radius, width, pen.rgba(), corner.rgba(), clear,
                        picture.scaled(10, 10, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
    return m_frames.back().half;
}

void QTrackBlockDelegate::drawFramePicture(QPainter* painter, const QRect& rect, const QImage& half)
{
    const int x = rect.left(), y = rect.top(), W = rect.width(), H = rect.height();
    const int IW = half.width(), IH = half.height();
    // Corner size is a third of the smaller of picture and rect: a 10 × 10 picture on a 200 × 40
    // block gives 3 × 3 corners and edges stretched from its 4-pixel middle. No centre piece is
    // drawn, so the block's content shows inside.
    const int cw = std::min(IW, W) / 3, ch = std::min(IH, H) / 3;
    const int mw = W - 2 * cw, mh = H - 2 * ch;
    // The caller's hint is saved and put back after the pieces.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    // The stretched pieces are straight runs of one colour: nearest pixels give the same picture, faster.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    auto piece = [&](int tx, int ty, int tw, int th, int sx, int sy, int sw, int sh) {
        // Zero-sized pieces are skipped, as on a block narrower than its corners.
        if (tw > 0 && th > 0 && sw > 0 && sh > 0)
            painter->drawImage(QRect(tx, ty, tw, th), half, QRect(sx, sy, sw, sh));
    };
    piece(x, y, cw, ch, 0, 0, cw, ch);
    piece(x + W - cw, y, cw, ch, IW - cw, 0, cw, ch);
    piece(x, y + H - ch, cw, ch, 0, IH - ch, cw, ch);
    piece(x + W - cw, y + H - ch, cw, ch, IW - cw, IH - ch, cw, ch);
    piece(x + cw, y, mw, ch, cw, 0, IW - 2 * cw, ch);
    piece(x + cw, y + H - ch, mw, ch, cw, IH - ch, IW - 2 * cw, ch);
    piece(x, y + ch, cw, mh, 0, ch, cw, IH - 2 * ch);
    piece(x + W - cw, y + ch, cw, mh, IW - cw, ch, cw, IH - 2 * ch);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void QTrackBlockDelegate::drawFrame(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                                    QMediaBlockChunk* block)
{
    if (!block)
        return;
    const int radius = QTrackOptionItem::frameRadius(item.frameRoundWidth, rect.width());
    // The control's frame colour when set, else blockFrameColor.
    QColor colour = m_control ? m_control->mediaBlockFrameColor(block) : blockFrameColor(block);
    int width = block->GetCheck() == 2 ? item.frameSelectWidth : item.frameWidth;
    // The motion delegate gets colour and width before the picture is picked.
    if (m_motion)
        m_motion->dragAcceptChangeFrame(colour, width, block);
    // A ghost frame is built with the clear flag.
    const bool ghost = block->getRealBodyChunk() != nullptr;
    drawFramePicture(painter, rect, frameImage(radius, width, colour, item.rowColor, ghost));
}

// Content ---------------------------------------------------------------------------------

int QTrackBlockDelegate::iconHeight(int contentHeight) const
{
    const QRect& icon = m_attribute.iconRect;
    // Height -1 means automatic: content under 56 px gives its height minus 6 (40 gives 34),
    // taller content gives 50, and no content height gives 0.
    if (icon.height() == -1) {
        if (contentHeight <= 0)
            return 0;
        return contentHeight < 56 ? contentHeight - 6 : 50;
    }
    // An explicit height shrinks to leave the margin, twice the left offset or 2 when that is -1:
    // height 60, left 8 and content 50 give 34. A content height of 0 or less leaves it unshrunk.
    const int margin = icon.left() == -1 ? 2 : 2 * icon.left();
    int height = icon.height();
    if (contentHeight > 0 && height + margin > contentHeight)
        height = contentHeight - margin;
    return height;
}

int QTrackBlockDelegate::iconWidth(int contentHeight) const
{
    if (m_attribute.iconRect.width() != -1)
        return m_attribute.iconRect.width();
    // Without an explicit width the height is scaled by the icon ratio.
    return static_cast<int>(iconHeight(contentHeight) * m_attribute.iconRatioWidth / m_attribute.iconRatioHeight);
}

QRect QTrackBlockDelegate::iconAreaRect(int contentHeight)
{
    // A left of -1 means 8 px; the top is returned as stored, -1 included.
    const int left = m_attribute.iconRect.left() == -1 ? 8 : m_attribute.iconRect.left();
    return QRect(left, m_attribute.iconRect.top(), iconWidth(contentHeight), iconHeight(contentHeight));
}

QImage QTrackBlockDelegate::createIconImg(int width, int height, QMediaBlockChunk* block)
{
    // Null for a block with no icon or for a size of zero or less.
    if (!block || block->getBlockIcon().isNull() || width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawIcon(&painter, image.rect(), block);
    return image;
}

void QTrackBlockDelegate::drawContent(QPainter* painter, QRect rect, const QTrackOptionItem&, QMediaBlockChunk* block)
{
    if (!block)
        return;
    // rect is the area inside the frame; outer is the block's full rect again.
    const QRect outer = rect.adjusted(-1, -1, 1, 1);
    const int x1 = rect.left(), y1 = rect.top(), x2 = rect.right();
    int bottom = rect.bottom();
    // With both video and audio enabled, the content ends just above the audio strip.
    if (m_audio && block->getHaveVideoEnable() && block->getHaveAudioEnable())
        bottom = m_audio->audioDrawRect(rect, block).top() - 1;
    const int contentHeight = bottom - y1 + 1;
    const int left = m_attribute.iconRect.left() == -1 ? 8 : m_attribute.iconRect.left();
    const int iconH = iconHeight(contentHeight);
    const int iconW = iconWidth(contentHeight);

    const bool smallIcon = isDrawSmallIcon(block);
    // The track audio loader is passed only while track audio refresh is on.
    QBaseAudioRefreshObject* trackAudio = m_attribute.refreshTrackAudioData ? m_trackAudioLoader : nullptr;
    int textLeft = x1, textTop = y1, textBottom = bottom;

    // With a small icon the audio goes first, under the icon, and the title starts right of the
    // icon on its rows.
    if (smallIcon) {
        if (m_audio) {
            m_audio->drawChunkAudioData(painter, outer, block, trackAudio);
            m_audio->paintRect(painter, outer, block);
        }
        const QRect icon = getSmallIconDrawRect(rect, block);
        if (drawSmallIcon(painter, rect, block) && icon.width() != 0 && icon.height() != 0) {
            textLeft = icon.right() + 1;
            textTop = icon.top();
            textBottom = icon.bottom();
        }
    } else if (!isDrawVideoImageData(block) && m_attribute.drawBlockIcon) {
        // The icon image is built at twice the drawn size.
        const QImage image = createIconImg(2 * iconW, 2 * iconH, block);
        if (!image.isNull()) {
            const int x = left + x1;
            // The title starts after the icon even when the icon is cut off.
            textLeft = x + iconW;
            if (x < x2 + 1) {
                // Cropped at the content's right edge; a top of -1 centres it vertically.
                const int shown = std::min(iconW, x2 + 1 - x);
                const int top = m_attribute.iconRect.top() == -1 ? (contentHeight - iconH) / 2
                                                                 : m_attribute.iconRect.top();
                // An icon wholly left of x 0 is not drawn.
                if (x + iconW > 0)
                    QBaseImageDraw::drawImage(*painter, QRect(x, y1 + top, shown, iconH), QRect(0, 0, shown, iconH),
                                              image);
            }
        }
    }

    // Always tried; drawVideoImageData checks for itself whether to draw.
    drawVideoImageData(painter, videoDataImgRect(rect, block), block);
    drawBackground(painter, rect, QTrackOptionItem(), block);
    if (!smallIcon && m_audio)
        m_audio->drawChunkAudioData(painter, outer, block, trackAudio);
    QTrackOptionItem item;
    if (m_transition)
        m_transition->drawAcceptBackground(painter, rect, item, block);
    if (m_headTail)
        m_headTail->drawAcceptBackground(painter, rect, item, block);
    // Keeps the title in view when a block starts left of it.
    if (m_attribute.clampToViewLeft && textLeft < 0)
        textLeft = 0;
    drawText(painter, QRect(QPoint(textLeft, textTop), QPoint(x2, textBottom)), block);
}

bool QTrackBlockDelegate::drawIcon(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    if (!block || block->getRealBodyChunk() || block->getBlockIcon().isNull())
        return false;
    // Black behind, then the background colour inside the iconAdjust insets, applied as
    // QRect::adjusted offsets.
    painter->fillRect(rect, Qt::black);
    const QRect r = rect.adjusted(m_attribute.iconAdjust[0], m_attribute.iconAdjust[1], m_attribute.iconAdjust[2],
                                  m_attribute.iconAdjust[3]);
    painter->fillRect(r, m_attribute.iconBgColor);
    QImage icon = block->getBlockIcon();
    // The icon counts as double density: w and h are half its pixel size, and the source
    // rectangles below use them.
    icon.setDevicePixelRatio(2);
    const int w = icon.width() / 2, h = icon.height() / 2;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    switch (m_iconDrawType) {
    case DI_Natural:
        QBaseImageDraw::drawImage(*painter, QRect(r.topLeft(), QSize(w, h)), QRect(0, 0, w, h), icon);
        break;
    case DI_Stretch:
        QBaseImageDraw::drawImage(*painter, r, QRect(0, 0, w, h), icon);
        break;
    case DI_Fit: {
        const QSize scaled = QSize(w, h).scaled(r.size(), Qt::KeepAspectRatio);
        const QRect target(r.left() + (r.width() - scaled.width()) / 2, r.top() + (r.height() - scaled.height()) / 2,
                           scaled.width(), scaled.height());
        QBaseImageDraw::drawImage(*painter, target, QRect(0, 0, w, h), icon);
        break;
    }
    // Fill crops the centre to the target's shape: a 100 × 50 icon into a 60 × 60 target keeps the
    // middle 50 × 50, from x 25.
    case DI_Fill: {
        QRect source(0, 0, w, h);
        if (r.width() > 0 && r.height() > 0) {
            if (qint64(h) * r.width() > qint64(w) * r.height()) {
                const int sh = w * r.height() / r.width();
                source = QRect(0, (h - sh) / 2, w, sh);
            } else {
                const int sw = h * r.width() / r.height();
                source = QRect((w - sw) / 2, 0, sw, h);
            }
        }
        QBaseImageDraw::drawImage(*painter, r, source, icon);
        break;
    }
    }
    return true;
}

bool QTrackBlockDelegate::drawText(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    if (!block)
        return false;
    // Every return after this restores the painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QString title = QString::fromStdString(block->GetTitle());
    QFont font = m_font;
    const bool editing = block->getEditingSign();
    // A block being edited draws its title bold and in the Inactive text colour.
    if (editing)
        font.setStyleName(QStringLiteral("Bold"));
    const QFontMetrics metrics(font);
    const int fh = metrics.height();
    const int H = rect.height();
    // 8 px in from the left and 3 from the right.
    QRect r(QPoint(rect.left() + 8, rect.top()), QPoint(rect.right() - 3, rect.bottom()));
    if (m_attribute.textLeftOffset != -1)
        r.setLeft(r.left() + m_attribute.textLeftOffset);
    // A top offset fixes a box one line high.
    if (m_attribute.textTopOffset != -1) {
        r.setTop(rect.top() + m_attribute.textTopOffset);
        r.setBottom(r.top() + fh - 1);
    }
    const int pad = m_attribute.textBackgroundRadius;
    if (m_attribute.textBackground) {
        r.setLeft(r.left() + pad);
        r.setRight(r.right() - pad);
        // Centres a line box on the area: H 30 and font height 16 move the top down 7 and make the
        // box 16 high.
        r.setTop(r.top() - (fh - H) / 2);
        r.setBottom(r.top() + fh - 1);
    }
    // A font taller than the area overflows evenly above and below.
    if (fh > H) {
        r.setTop(r.top() - (fh - H) / 2);
        r.setBottom(r.top() + fh - 1);
    }
    // Nothing is drawn in a box of negative width.
    if (r.width() < 0) {
        painter->restore();
        return false;
    }

    QColor colour = m_palette.color(editing ? QPalette::Inactive : QPalette::Active, QPalette::WindowText);
    if (m_control)
        colour = m_control->mediaBlockTextColor(block);
    painter->setPen(colour);
    painter->setFont(font);

    const int W = r.width();
    const int tw = metrics.horizontalAdvance(title);
    const int group = block->getGroupIndex();
    const int free = W - tw;
    bool showIcon = false, showLabel = false;
    QRect iconRect, labelRect;
    QString label;
    int extra = 0;
    const QImage& groupIcon = m_attribute.groupIcon;
    // A group suffix is added only for a block in a group (-1 is none) whose title fits with at
    // least 6 px left.
    if (tw < W && group != -1 && free >= 6) {
        int gap = 5;
        bool textFollows = true;
        if (!groupIcon.isNull() && groupIcon.width() > 1) {
            // The group icon is double density; it is cropped to the space after a 5 px gap, and
            // the label starts 10 px past its width.
            const int iw = groupIcon.width() / 2, ih = groupIcon.height() / 2;
            const int shown = free >= iw + 5 ? iw : free - 5;
            iconRect = QRect(r.left() + tw + 5, r.top() + (r.height() - ih) / 2 + 1, shown, ih);
            showIcon = shown > 0;
            gap = iw + 10;
            extra = gap;
            textFollows = free > gap;
        }
        const int free2 = free - gap;
        if (textFollows && free2 > 0) {
            // Group index 0 reads as the translated word followed by 1; the label is elided to the
            // space left.
            label = metrics.elidedText(QStringLiteral("%1%2").arg(tr("group")).arg(group + 1), Qt::ElideRight, free2);
            labelRect = QRect(r.left() + tw + gap, r.top(), free2, r.height());
            extra += metrics.horizontalAdvance(label);
            showLabel = true;
        }
    }
    const QString elided = metrics.elidedText(title, Qt::ElideRight, W);

    if (m_attribute.textBackground && !elided.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_attribute.textBackgroundColor);
        // The rounded background covers the title, the group icon and label, and the padding on
        // both sides.
        painter->drawRoundedRect(QRect(r.left() - pad, r.top(), metrics.horizontalAdvance(elided) + extra + 2 * pad,
                                       r.height()),
                                 pad, pad);
        painter->setPen(colour);
    }
    if (showIcon)
        QBaseImageDraw::drawImage(*painter, iconRect, QRect(0, 0, iconRect.width(), iconRect.height()), groupIcon);
    if (showLabel)
        painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label);
    if (m_attribute.outlineText) {
        const int baseline = r.top() + (r.height() - fh) / 2 + metrics.ascent();
        QPainterPath path;
        // The outline path starts at x and baseline clamped to 0; it is stroked 2 px black, then
        // filled.
        path.addText(QPointF(std::max(r.left(), 0), std::max(baseline, 0)), font, elided);
        painter->strokePath(path, QPen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->fillPath(path, colour);
    } else {
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, elided);
    }
    painter->restore();
    return true;
}

QRect QTrackBlockDelegate::getSmallIconDrawRect(QRect rect, QMediaBlockChunk* block)
{
    QImage* image = (m_control && block) ? m_control->mediaBlockSmallIcon(block) : nullptr;
    // No image gives a rect of negative width, which drawSmallIcon refuses.
    if (!image || image->isNull())
        return QRect(0, 0, -1, -1);
    int top = m_attribute.smallIconTop;
    // Reversed blocks, and blocks showing a speed strip, put the icon below that strip.
    if (m_speed && (block->getBoolValue("RNTL_MEDIA_REVERSE_KEY") || m_speed->showSpeedDraw(block)))
        top = m_speed->drawRectBottom();
    const int left = (m_attribute.clampToViewLeft && rect.left() < 0 ? 0 : rect.left()) + m_attribute.smallIconLeft;
    // A double-density image, drawn at half its pixel size.
    return QRect(left, rect.top() + top, image->width() / 2, image->height() / 2);
}

bool QTrackBlockDelegate::isDrawSmallIcon(QMediaBlockChunk* block)
{
    QImage* image = (m_control && block) ? m_control->mediaBlockSmallIcon(block) : nullptr;
    // Counts any returned pointer, even one to a null image.
    return image != nullptr;
}

bool QTrackBlockDelegate::drawSmallIcon(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    if (!m_control)
        return false;
    const QRect icon = getSmallIconDrawRect(rect, block);
    const QRect shown = icon.intersected(rect);
    if (shown.width() <= 0 || icon.width() <= 0)
        return false;
    QImage* image = m_control->mediaBlockSmallIcon(block);
    // Skips the icon's columns that lie left of the area.
    const int sx = std::max(0, rect.left() - icon.left());
    QBaseImageDraw::drawImage(*painter, shown, QRect(sx, 0, shown.width(), icon.height()), *image);
    return true;
}

int QTrackBlockDelegate::reverseIconDrawBottom(QMediaBlockChunk* block)
{
    if (!block || m_attribute.reverseIcon.isNull() || !m_attribute.showReverseIcon ||
        !block->getBoolValue("RNTL_MEDIA_REVERSE_KEY"))
        return 0;
    // 0 when no reverse icon is drawn.
    return m_attribute.reverseIcon.height() / 2 + m_attribute.reverseIconLeft;
}

bool QTrackBlockDelegate::drawReverseIcon(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    const QImage& icon = m_attribute.reverseIcon;
    if (!block || icon.isNull() || !block->getBoolValue("RNTL_MEDIA_REVERSE_KEY"))
        return false;
    const int w = icon.width() / 2, h = icon.height() / 2;
    int top = m_attribute.reverseIconTop;
    // A top of -1 centres the icon in the speed strip; without a speed delegate it sits 1 px above
    // the area.
    if (top == -1)
        top = m_speed ? (m_speed->drawRectBottom() - h) / 2 : -1;
    const QRect place(rect.left() + m_attribute.reverseIconLeft, rect.top() + top, w, h);
    const QRect shown = place.intersected(rect);
    if (shown.width() <= 0)
        return false;
    const int sx = std::max(0, rect.left() - place.left());
    QBaseImageDraw::drawImage(*painter, shown, QRect(sx, 0, shown.width(), h), icon);
    return true;
}

void QTrackBlockDelegate::drawAppendLine(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QTrackOptionItem&, QMediaBlockChunk* block)
{
    QTimelinePrivate* info = TimelineInfo();
    const qint64 append = block ? block->getBlockRightAppendLeng() : 0;
    if (append == 0 || !info)
        return;
    // At the block's end minus the appended length: start 10 s, duration 5 s and 1 s appended put
    // the dotted line at 14 s.
    const int x = info->timeConvertVisiblePos(block->getPlayStartTime() + block->getBlockDuration() - append) -
                  info->scrollValue();
    painter->save();
    painter->setPen(QPen(m_palette.color(QPalette::Active, QPalette::LinkVisited), 1.0, Qt::DotLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
    painter->restore();
}

bool QTrackBlockDelegate::drawHandleBG(QPainter* painter, const QTrackOptionItem& item, QRect rect,
                                       QMediaBlockChunk* block)
{
    if (!block || !m_attribute.showHandles)
        return false;
    const bool selected = block->GetCheck() == 2;
    // Handles show on the selected block, and on other blocks only when handlesOnAllBlocks is set.
    if (!selected && !m_attribute.handlesOnAllBlocks)
        return false;
    QImage left = selected ? m_attribute.leftHandleSelectedImage : m_attribute.leftHandleImage;
    QImage right = selected ? m_attribute.rightHandleSelectedImage : m_attribute.rightHandleImage;
    // Half the handle image's width, or 3 px without an image.
    const int hw = left.isNull() ? 3 : left.width() / 2;
    QColor colour = m_palette.color(selected ? QPalette::Active : QPalette::Inactive, QPalette::Link);
    if (m_control)
        colour = m_control->mediaBlockFrameColor(block);
    const int x1 = rect.left(), x2 = rect.right(), y1 = rect.top(), y2 = rect.bottom();
    const int W = rect.width();
    // Handles sit inside half the frame width less 1, so a 4 px frame gives 1; blocks under 4 px
    // wide get no inset.
    const int inset = W < 4 ? 0 : (selected ? item.frameSelectWidth : item.frameWidth) / 2 - 1;
    QRect leftRect(QPoint(x1 + inset, y1), QPoint(x1 + hw - 1, y2));
    // A handle wider than the block spans the whole block, and the right handle is kept from
    // crossing the left edge.
    if (hw - inset > W)
        leftRect.setRight(x2 + inset);
    QRect rightRect(QPoint(x2 + 1 - hw - inset, y1), QPoint(x2 - inset, y2));
    if (rightRect.left() < x1)
        rightRect.setLeft(x1 + inset);
    painter->fillRect(leftRect, colour);
    painter->fillRect(rightRect, colour);
    drawHandleImage(painter, item, leftRect, left, true);
    if (!right.isNull()) {
        // The right handle narrows to its image's half width, anchored at the right edge.
        rightRect.setLeft(std::max(rightRect.right() - right.width() / 2 + 1, x1 + inset));
        drawHandleImage(painter, item, rightRect, right, false);
    }
    return true;
}

void QTrackBlockDelegate::drawHandleImage(QPainter* painter, const QTrackOptionItem& item, QRect rect, QImage& image,
                                          bool left)
{
    const int W = rect.width(), H = rect.height();
    if (image.isNull() || W <= 0)
        return;
    image.setDevicePixelRatio(2);
    const int iw = image.width() / 2, ih = image.height() / 2;
    // Three slices: caps of cap rows from the image's top and bottom stretched over each end, and
    // a middle no taller than the space inside the rounded corners. H 40, frameRoundWidth 4 and a
    // 12 × 60 image give 10-row caps over 15 px each and a 10 px middle from rows 10 to 19.
    const int cap = image.height() / 6;
    const int available = H - 2 * item.frameRoundWidth;
    const int mid = std::min(cap, available);
    const int dw = std::min(W, iw);
    const int t = (H - mid) / 2;
    const int x1 = rect.left(), y1 = rect.top();
    // A narrow left handle takes the image's left columns, a right handle its right columns.
    const int column = left ? 0 : iw - dw;
    if (H - mid >= 2)
        QBaseImageDraw::drawImage(*painter, QRect(x1, y1, dw, t), QRect(column, 0, dw, cap), image);
    if (available != 0 && mid > 0)
        QBaseImageDraw::drawImage(*painter, QRect(x1, y1 + t, dw, mid), QRect(column, (ih - mid) / 2, dw, mid), image);
    if (H - mid >= 2)
        QBaseImageDraw::drawImage(*painter, QRect(QPoint(x1, y1 + t + mid), QPoint(x1 + dw - 1, rect.bottom())),
                                  QRect(column, ih - cap, dw, cap), image);
}

// Thumbnails --------------------------------------------------------------------------------

bool QTrackBlockDelegate::isDrawVideoImageData(QMediaBlockChunk* block)
{
    // Needs the attribute and a block loader, and in track mode also a track loader.
    return block && m_attribute.drawVideoImage && !(m_attribute.refreshTrackData && !m_trackLoader) &&
           block->getVideoRefreshObject();
}

QRect QTrackBlockDelegate::videoDataImgRect(QRect rect, QMediaBlockChunk* block)
{
    QRect area = rect.adjusted(-1, -1, 1, 1);
    // In track mode the whole block area is used.
    if (!block || m_attribute.refreshTrackData)
        return area;
    if (m_audio && m_speed && m_speed->showSpeedDraw(block)) {
        const QRect strip = m_speed->speedDrawRect(rect);
        // Below a shown speed strip, keeping the content's height.
        area = QRect(QPoint(rect.left() - 1, strip.bottom() + 1),
                     QPoint(rect.right() + 1, strip.top() + rect.bottom() - rect.top()));
    }
    if (m_audio && m_audio->getIsDrawAudio(block))
        area.setBottom(area.bottom() - m_audio->audioDrawRect(rect, block).height());
    return area;
}

void QTrackBlockDelegate::drawThumbnail(QPainter* painter, const QRect& tile, const QRect& visible, int step,
                                        int height, const QImage& image)
{
    QImage shown = image;
    // Double density: an image whose half width is not the tile width is letterboxed, centred with
    // its aspect kept, into a transparent image of twice the tile size.
    if (image.width() / 2 != step) {
        shown = QImage(2 * step, 2 * height, QImage::Format_ARGB32);
        shown.fill(Qt::transparent);
        QPainter letterbox(&shown);
        letterbox.setRenderHint(QPainter::Antialiasing, true);
        const QImage scaled = image.scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        letterbox.drawImage((shown.width() - scaled.width()) / 2, (shown.height() - scaled.height()) / 2, scaled);
    }
    const QRect part = tile.intersected(visible);
    if (part.width() <= 0 || part.height() <= 0)
        return;
    // Only the part inside the visible area is drawn, taken from the matching offset in the tile.
    QBaseImageDraw::drawImage(*painter, part,
                              QRect(std::max(0, visible.left() - tile.left()), part.top() - tile.top(), part.width(),
                                    part.height()),
                              shown);
}

bool QTrackBlockDelegate::drawVideoImageData(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    if (!block || !m_attribute.drawVideoImage)
        return false;
    if (m_attribute.refreshTrackData)
        return drawTrackVideoImageData(painter, rect, block);
    QBaseVideoRefreshObject* loader = block->getVideoRefreshObject();
    QTimelinePrivate* info = TimelineInfo();
    const int H = rect.height();
    // Nothing below 20 px high.
    if (!loader || !info || H < kMinThumbnailHeight)
        return false;
    int aw = 16, ah = 9;
    loader->getMediaVideoWH(aw, ah);
    const int tw = thumbnailWidth(H, aw, ah);
    if (tw == 0)
        return false;
    // Tiles are at least 5 px apart; 16 : 9 at height 40 gives 71 px tiles.
    const int step = tw <= 4 ? 5 : tw;
    const int page = info->pageStep();
    int width = 2 * tw, height = 2 * H;
    // Thumbnails are asked for at twice the drawn size.
    loader->setImageRefreshWH(width, height);
    loader->setFastSeekMode(m_attribute.fastSeekMode);
    // Two pages of tiles: a 1000 px page and 71 px tiles allow 28.
    loader->setMaxRefreshCount(2 * page / step);
    // Clipped to x 0 and the page width.
    const QRect visible(QPoint(std::max(rect.left(), 0), rect.top()), QPoint(std::min(rect.right(), page), rect.bottom()));
    if (visible.width() <= 0)
        return true;

    const int scroll = info->scrollValue();
    const qint64 stepTime = info->PosConvertTime(step);
    if (stepTime <= 0)
        return true;
    const qint64 trimStart = block->getPlayTrimStartTime();
    // Tiles count from the untrimmed start of the media, so they stay fixed to the media as the
    // block is trimmed.
    const qint64 count = (trimStart + block->getPlayTrimDuration() + block->getPlayTrimRightTime()) / stepTime;
    QTLSpeedRateController* speed = block->getSpeedRateController();
    const bool mapped = speed && speed->getIsSpeedEnable();
    const QList<QTLSpeedRateInfo> sections = mapped ? speed->getMultiSpeedRate() : QList<QTLSpeedRateInfo>();
    QList<qint64> requests;
    for (qint64 i = 0; i <= count; ++i) {
        const qint64 t = i * stepTime;
        // Tile i shows source time i × stepTime, placed as if the media began trimStart before the
        // block.
        const int x = info->timeConvertVisiblePos(t - trimStart + block->getPlayStartTime()) - scroll;
        const int r = x + step;
        if (std::max(x, visible.left()) < std::min(r, visible.right() + 1)) {
            const QRect tile(x, visible.top(), step, H);
            // Black behind each tile shows until its image has loaded.
            painter->fillRect(tile.intersected(visible), Qt::black);
            // With speed on, the key is the source time through the speed sections.
            const qint64 key = thumbnailKey(mapped ? sourceTimeThroughSections(sections, t) : t);
            // Every visible key is requested, loaded or not.
            requests << key;
            QImage image;
            if (loader->getImageForTime(key, image) && !image.isNull())
                drawThumbnail(painter, tile, visible, step, H, image);
        }
        // Stops at the first tile past the right edge.
        if (r > visible.right() + 1)
            break;
    }
    // The visible keys and the step time go to the block's loader.
    loader->addDataTimeList(requests, stepTime);
    return true;
}

bool QTrackBlockDelegate::drawTrackVideoImageData(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    QTimelinePrivate* info = TimelineInfo();
    const int H = rect.height();
    if (!block || !m_attribute.drawVideoImage || !m_trackLoader || !info || H < kMinThumbnailHeight)
        return false;
    int aw = 16, ah = 9;
    m_trackLoader->getMediaVideoWH(aw, ah);
    const int tw = thumbnailWidth(H, aw, ah);
    if (tw == 0)
        return false;
    const int step = tw <= 4 ? 5 : tw;
    const int page = info->pageStep();
    const QRect visible(QPoint(std::max(rect.left(), 0), rect.top()), QPoint(std::min(rect.right(), page), rect.bottom()));
    if (visible.width() <= 0)
        return true;
    const qint64 stepTime = info->PosConvertTime(step);
    if (stepTime <= 0)
        return true;
    // Tiles lie on one grid from time 0 for the whole track, starting at the block's first grid
    // step and reaching two steps past its duration.
    const qint64 first = block->getPlayStartTime() / stepTime;
    const qint64 count = (block->getPlayDuration() + 2 * stepTime) / stepTime;
    const int scroll = info->scrollValue();
    for (qint64 k = first; k < first + count; ++k) {
        const qint64 t = k * stepTime;
        const int x = info->timeConvertVisiblePos(t) - scroll;
        // The overlap test uses the thumbnail width, while the tile uses the step.
        if (std::max(x, visible.left()) >= std::min(x + tw, visible.right() + 1))
            continue;
        const QRect tile(x, visible.top(), step, H);
        painter->fillRect(tile.intersected(visible), Qt::black);
        QImage image;
        // Draws only; paintTrackData makes the requests for the track loader.
        if (m_trackLoader->getImageForTime(thumbnailKey(t), image) && !image.isNull())
            drawThumbnail(painter, tile, visible, step, H, image);
    }
    return true;
}

void QTrackBlockDelegate::paintTrackData(QPainter*, const QStyleOptionViewItem& option, const QTrackOptionItem&,
                                         QTrackItemChunk* track)
{
    QTimelinePrivate* info = TimelineInfo();
    // Requests only: the track's visible thumbnail keys go to the track loader, and nothing is
    // painted.
    if (!track || track->getIsReverseTrack() || track->getIsEmptyTrack() || !info)
        return;
    const QRect& T = option.rect;
    const int H = T.height();
    int aw = 16, ah = 9;
    if (m_trackLoader)
        m_trackLoader->getMediaVideoWH(aw, ah);
    const int tw = thumbnailWidth(H, aw, ah);
    if (H == 0 || tw == 0)
        return;
    const int step = tw <= 4 ? 5 : tw;
    const int page = info->pageStep();
    if (m_trackLoader) {
        int width = 2 * tw, height = 2 * H;
        m_trackLoader->setImageRefreshWH(width, height);
        m_trackLoader->setFastSeekMode(m_attribute.fastSeekMode);
        m_trackLoader->setMaxRefreshCount(2 * page / step);
    }
    const int clipLeft = std::max(T.left(), 0), clipRight = std::min(T.right(), page);
    const int scroll = info->scrollValue();
    const qint64 stepTime = info->PosConvertTime(step);
    if (stepTime <= 0)
        return;
    // Covers times up to two pages past the scroll position.
    const qint64 count = info->PosConvertTime(scroll + 2 * page) / stepTime;
    QList<qint64> requests;
    for (qint64 i = 0; i <= count; ++i) {
        const qint64 t = i * stepTime;
        const int x = info->timeConvertVisiblePos(t) - scroll;
        const int r = x + step;
        if (std::max(x, clipLeft) < std::min(r, clipRight + 1))
            requests << thumbnailKey(t);
        if (r > clipRight + 1)
            break;
    }
    if (m_trackLoader)
        m_trackLoader->addDataTimeList(requests, stepTime);
}

void QTrackBlockDelegate::paintTrackAudioData(QPainter* painter, const QStyleOptionViewItem& option,
                                              const QTrackOptionItem&, QTrackItemChunk* track)
{
    if (!track || track->getIsReverseTrack() || track->getIsEmptyTrack() || !m_trackAudioLoader ||
        !m_attribute.drawTrackAudioData || !m_audio)
        return;
    QPalette colours = m_audio->palette();
    QColor colour = m_attribute.trackAudioColor;
    // A transparent colour means the audio delegate's own colour made 100 alpha lighter: opaque
    // 255 becomes 155, and alpha never goes below 0.
    if (colour.alpha() == 0) {
        colour = colours.color(QPalette::Active, QPalette::Link);
        colour.setAlpha(std::max(0, colour.alpha() - 100));
    }
    colours.setColor(QPalette::Active, QPalette::Link, colour);
    m_audio->drawAudioData(painter, option.rect, m_trackAudioLoader, true, colours, nullptr);
}
