/*
 * Draws the audio layer of a timeline block: the waveform, the volume line, and the fade-in and
 * fade-out areas with their handles. paint and paintRect draw only the editing overlays, and only
 * when drawing and editing are both on and the block has an audio controller. drawChunkAudioData
 * draws the waveform from a track-wide loader when one is given, or else from the block's own
 * loader, which it first asks to refresh for the visible columns. Pixel positions come from the
 * timeline info (time/pixel conversion, scroll value, page step), sizes and ratios from
 * m_attribute, and every colour from a role of m_palette.
 */
#include "timeline/view/QTLAudioDelegate.h"

#include "timeline/effects/QTLSpeedRateDelegate.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackOptionItem.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QFile>
#include <QLine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QVector>

#include <algorithm>

namespace {
// A gained level, with values a hair above full height kept as they are.
float capLevel(double value)
{
    const float level = static_cast<float>(value);
    // Values up to 1.0005 pass unchanged, so 1.0003 stays 1.0003 while 1.2 becomes 1.0.
    return level > 1.0005f ? 1.0f : level;
}

// The columns of an area that lie inside the visible page.
struct VisibleSpan
{
    int hidden;
    int width;
};

// Counts the columns left of x = 0 as hidden and those right of x = page as over. Example: left
// -30, right 169, page 100 gives hidden 30, over 69 and width 200 - 30 - 69 = 101, the columns 0
// to 100.
VisibleSpan visibleSpan(const QRect& area, int page)
{
    const int hidden = std::max(0, -area.left());
    const int over = std::max(0, area.right() - page);
    return {hidden, (area.right() + 1 - area.left()) - hidden - over};
}
}

QTLAudioDelegate::QTLAudioDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLAudioDelegate"))
{
    // Roles used by the drawing code: Window (Active) fills behind a wave that shares its block
    // with video; Window (Disabled) dims a muted track; Link is the wave colour; LinkVisited is
    // the volume line, Active or Inactive by the controller's active-volume flag; Mid fills the
    // fade areas; Button and Shadow draw the handles when no button image is set.
    m_palette.setColor(QPalette::Active, QPalette::Window, QColor(100, 100, 100, 0));
    m_palette.setColor(QPalette::Disabled, QPalette::Window, QColor(0, 0, 0, 125));
    m_palette.setColor(QPalette::Active, QPalette::Link, QColor(84, 104, 110));
    m_palette.setColor(QPalette::Inactive, QPalette::LinkVisited, QColor(33, 124, 89));
    m_palette.setColor(QPalette::Active, QPalette::LinkVisited, QColor(40, 164, 118));
    m_palette.setColor(QPalette::Active, QPalette::Mid, QColor(72, 128, 120, 100));
    m_palette.setColor(QPalette::Active, QPalette::Button, QColor(205, 205, 205));
    m_palette.setColor(QPalette::Active, QPalette::Shadow, QColor(0, 0, 0, 0));
}

// The button is created without a parent in setFadeButtonImage, so nothing else deletes it.
QTLAudioDelegate::~QTLAudioDelegate() { delete m_fadeButton; }

const QPalette& QTLAudioDelegate::palette() { return m_palette; }
void QTLAudioDelegate::setPalette(const QPalette& palette) { m_palette = palette; }

void QTLAudioDelegate::setAudioDrawEnable(bool enable) { m_drawEnable = enable; }
bool QTLAudioDelegate::getAudioDrawEnable() { return m_drawEnable; }
void QTLAudioDelegate::setAuidoEditEnable(bool enable) { m_editEnable = enable; }
bool QTLAudioDelegate::getAudioEditEnable() { return m_editEnable; }
void QTLAudioDelegate::setSpeedDelegate(QTLSpeedRateDelegate* speedDelegate) { m_speedDelegate = speedDelegate; }
QTLAudioDrawAttribute& QTLAudioDelegate::audioDrawAttribute() { return m_attribute; }
void QTLAudioDelegate::setAudioDrawAttribute(const QTLAudioDrawAttribute& attribute) { m_attribute = attribute; }

// A path to a missing file changes nothing, and any earlier button stays. The button is made once
// and reused; the same image is given for both of its states.
void QTLAudioDelegate::setFadeButtonImage(QString path)
{
    if (!QFile::exists(path))
        return;
    if (!m_fadeButton)
        m_fadeButton = new QRNStyleButton(nullptr);
    m_fadeButton->setButtonImage(path, path, false);
}

// Without a button the handle is 10 pixels wide and as tall as the attribute's fadeButtonHeight.
int QTLAudioDelegate::fadeBtnWidth() { return m_fadeButton ? m_fadeButton->width() : 10; }
int QTLAudioDelegate::fadeBtnHeight() { return m_fadeButton ? m_fadeButton->height() : m_attribute.fadeButtonHeight; }

bool QTLAudioDelegate::getIsDrawAudio(QMediaBlockChunk* block)
{
    // Needs a block, drawing turned on, audio enabled on the block and an audio controller; any
    // one missing means no audio is drawn.
    return block && m_drawEnable && block->getHaveAudioEnable() && block->getAudioController();
}

int QTLAudioDelegate::waveTop(const QRect& rect, QMediaBlockChunk* block) const
{
    // With video the wave takes only the bottom audioHeightRatio of the rect. Example: top 0,
    // bottom 99, ratio 0.4 gives 100 - 40 = 60. Without video it takes the whole rect.
    if (block && block->getHaveVideoEnable())
        return (rect.bottom() + 1) - static_cast<int>(m_attribute.audioHeightRatio * (rect.bottom() + 1 - rect.top()));
    return rect.top();
}

QRect QTLAudioDelegate::audioDrawRect(const QRect& rect, QMediaBlockChunk* block)
{
    int top = waveTop(rect, block);
    // While the speed overlay is shown, the audio area starts below its bottom edge; max keeps the
    // lower of the two tops.
    if (m_speedDelegate && m_speedDelegate->showSpeedDraw(block))
        top = std::max(top, rect.top() + m_speedDelegate->drawRectBottom());
    return QRect(QPoint(rect.left(), top), rect.bottomRight());
}

QRect QTLAudioDelegate::audioVolumeRect(const QRect& rect)
{
    // A strip at the top stays free: height × volumeTopRatio, capped at volumeTopMax. Example:
    // height 50, ratio 0.2, max 8 gives min(10, 8) = 8.
    const int free = std::min(static_cast<int>((rect.bottom() - rect.top() + 1) * m_attribute.volumeTopRatio),
                              m_attribute.volumeTopMax);
    return QRect(QPoint(rect.left(), rect.top() + free), rect.bottomRight());
}

void QTLAudioDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem&,
                             QMediaBlockChunk* block)
{
    paintRect(painter, option.rect, block);
}

void QTLAudioDelegate::paintRect(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    // Volume and fade overlays appear only while editing is enabled; the waveform itself is drawn
    // by drawChunkAudioData.
    if (!getIsDrawAudio(block) || !m_editEnable)
        return;
    const int top = audioDrawRect(rect, block).top();
    // Same free strip as audioVolumeRect, but measured from the audio area's top, so the volume
    // line never reaches the speed overlay or the video part.
    const int volumeTop =
        top + std::min(static_cast<int>((rect.bottom() + 1 - top) * m_attribute.volumeTopRatio),
                       m_attribute.volumeTopMax);
    drawAudioVolumeArae(painter, QRect(QPoint(rect.left(), volumeTop), rect.bottomRight()), block);
    // The fade area starts at the audio top itself, so the fade handles sit at the top edge of the
    // audio area.
    drawAudioFadeArae(painter, QRect(QPoint(rect.left(), top), rect.bottomRight()), block);
}

void QTLAudioDelegate::drawAudioVolumeArae(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    QTLAudioController* audio = block ? block->getAudioController() : nullptr;
    if (!audio)
        return;
    const int lineWidth = m_attribute.volumeLineWidth;
    // Volume 1.0 puts the line at the top and 0.0 at bottom - lineWidth. Example: top 10, bottom
    // 50, width 2 gives travel 38, and volume 0.5 gives y = 29.
    const int travel = rect.bottom() - rect.top() - lineWidth;
    const double volume = audio->getAudioVolume(false);
    const int y = static_cast<int>(rect.top() + travel * (1.0 - volume));
    const QColor colour =
        m_palette.color(audio->getActiveVolume() ? QPalette::Active : QPalette::Inactive, QPalette::LinkVisited);
    painter->save();
    painter->fillRect(QRect(QPoint(rect.left(), y), QPoint(rect.right(), y + lineWidth - 1)), colour);
    painter->restore();
}

void QTLAudioDelegate::drawAudioFadeArae(QPainter* painter, QRect rect, QMediaBlockChunk* block)
{
    QTLAudioController* audio = block ? block->getAudioController() : nullptr;
    QTimelinePrivate* info = TimelineInfo();
    if (!audio || !info)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const int scroll = info->scrollValue();
    const qint64 start = block->getPlayStartTime();
    // a is the x where the fade-in ends and b the x where the fade-out starts, both converted from
    // timeline time and shifted by the scroll value into the rect's coordinates.
    const int a = info->timeConvertVisiblePos(start + audio->getFadeInTime(false)) - scroll;
    const int b =
        info->timeConvertVisiblePos(start + block->getPlayDuration() - audio->getFadeOutTime(false)) - scroll;
    const int x1 = rect.left(), x2 = rect.right(), y1 = rect.top(), y2 = rect.bottom();
    const int handleY = y1 + 1;

    QPainterPath bounds;
    bounds.addRect(QRectF(rect));
    QPainterPath fadeIn, fadeOut;
    // In filled mode each fade is a triangle under the fade ramp; otherwise it is the triangle
    // above the ramp, bounded by the block's outer edge.
    if (m_attribute.fadeAreaFilled) {
        fadeIn.addPolygon(QPolygonF({QPointF(x1, y2), QPointF(a, handleY), QPointF(a, y2)}));
        fadeOut.addPolygon(QPolygonF({QPointF(x2, y2), QPointF(b, handleY), QPointF(b, y2)}));
    } else {
        fadeIn.addPolygon(QPolygonF({QPointF(x1, y2), QPointF(a, handleY), QPointF(x1, y1)}));
        fadeOut.addPolygon(QPolygonF({QPointF(x2, y2), QPointF(b, handleY), QPointF(x2, y1)}));
    }
    fadeIn.closeSubpath();
    fadeOut.closeSubpath();
    // Clipping to the rect keeps a fade that reaches past a partly scrolled block inside the
    // block.
    fadeIn = fadeIn.intersected(bounds);
    fadeOut = fadeOut.intersected(bounds);

    // A muted controller gets no fade fill, but its handles are still drawn below.
    if (!audio->getAudioMute()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_palette.color(QPalette::Active, QPalette::Mid));
        painter->drawPath(fadeIn);
        painter->drawPath(fadeOut);
        // Filling the span between the two ramps turns the filled mode into one trapezoid-shaped
        // volume envelope.
        if (m_attribute.fadeAreaFilled && b > a)
            painter->drawRect(QRect(QPoint(a, handleY), QPoint(b - 1, y2)).intersected(QRect(x1, y1, rect.width(), y2 - y1 + 1)));
    }

    if (audio->getFadeShow()) {
        if (m_fadeButton) {
            const QImage image = createIconImg(block, false);
            const int bw = m_fadeButton->width(), bh = m_fadeButton->height();
            // Each handle is centred on its x, and only the part inside the rect is drawn; the
            // source rect is offset by the same amount the handle was clipped.
            for (int x : {a, b}) {
                const QRect handle(x - bw / 2, handleY, bw, bh);
                const QRect shown = handle.intersected(rect);
                if (shown.width() <= 0 || shown.height() <= 0)
                    continue;
                QBaseImageDraw::drawImage(*painter, shown,
                                          QRect(shown.left() - handle.left(), shown.top() - handle.top(),
                                                shown.width(), shown.height()),
                                          image);
            }
        } else {
            painter->setPen(m_palette.color(QPalette::Active, QPalette::Shadow));
            painter->setBrush(m_palette.color(QPalette::Active, QPalette::Button));
            painter->drawPath(btnPath(QPoint(a, handleY)).intersected(bounds));
            painter->drawPath(btnPath(QPoint(b, handleY)).intersected(bounds));
        }
    }
    painter->restore();
}

// Renders the button through its style into a transparent image twice the button's size; both
// arguments are unused, and without a button the image is null.
QImage QTLAudioDelegate::createIconImg(QMediaBlockChunk*, bool)
{
    if (!m_fadeButton)
        return QImage();
    const int w = m_fadeButton->width(), h = m_fadeButton->height();
    QImage image(2 * w, 2 * h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    m_fadeButton->SetBgSelected(false);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 2 * w, 2 * h);
    option.state = QStyle::State_Enabled;
    option.text = m_fadeButton->text();
    option.iconSize = QSize(19, 17);
    m_fadeButton->style()->drawControl(QStyle::CE_PushButton, &option, &painter, m_fadeButton);
    return image;
}

QPainterPath QTLAudioDelegate::btnPath(const QPoint& point)
{
    // A pentagon 9 pixels wide (x - 4 to x + 4): a 7-pixel-tall box with a point at y +
    // fadeButtonHeight.
    const int x = point.x(), y = point.y(), h = m_attribute.fadeButtonHeight;
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(x - 4, y), QPointF(x + 4, y), QPointF(x + 4, y + 7), QPointF(x, y + h),
                               QPointF(x - 4, y + 7), QPointF(x - 4, y)}));
    path.closeSubpath();
    return path;
}

bool QTLAudioDelegate::drawChunkAudioData(QPainter* painter, QRect rect, QMediaBlockChunk* block,
                                          QBaseAudioRefreshObject* trackLoader)
{
    // False means the block was not drawn; true also covers a block with no visible columns.
    if (!block || !m_drawEnable || !block->getHaveAudioEnable())
        return false;
    QTLAudioController* audio = block->getAudioController();
    QBaseAudioRefreshObject* blockLoader = audio ? audio->getMediaRefreshObject() : nullptr;
    QTimelinePrivate* info = TimelineInfo();
    if ((!trackLoader && !blockLoader) || !info)
        return false;

    const int top = waveTop(rect, block);
    const int page = info->pageStep();
    const VisibleSpan span = visibleSpan(rect, page);
    if (span.width <= 0)
        return true;
    const QRect visible(rect.left() + span.hidden, top, span.width, rect.bottom() - top + 1);

    // The block's loader is refreshed only when no track loader is used; a track loader wins for
    // drawing as well.
    if (!trackLoader) {
        const bool over = rect.right() > page;
        // A block running past the page asks only for the time of its visible columns; otherwise
        // it asks for its whole play duration. The start is the trim start plus the time of the
        // hidden columns, and the last argument is the time of one pixel.
        const qint64 length = over ? info->PosConvertTime(span.width - 1) : block->getPlayDuration();
        blockLoader->startRefresh(block->getPlayTrimStartTime() + info->PosConvertTime(span.hidden), length,
                                  span.width - 1, info->PosConvertTime(1));
    }
    if (block->getHaveVideoEnable())
        painter->fillRect(visible, m_palette.color(QPalette::Active, QPalette::Window));
    drawAudioData(painter, QRect(QPoint(rect.left(), top), rect.bottomRight()), trackLoader ? trackLoader : blockLoader,
                  trackLoader != nullptr, m_palette, block);
    // A muted parent track dims the visible part after the wave is drawn over it.
    auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
    if (track && track->trackIsMuted())
        painter->fillRect(visible, m_palette.color(QPalette::Disabled, QPalette::Window));
    return true;
}

bool QTLAudioDelegate::drawAudioData(QPainter* painter, QRect rect, QBaseAudioRefreshObject* loader, bool trackMode,
                                     QPalette palette, QMediaBlockChunk* block)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!loader || !info)
        return false;
    const int page = info->pageStep();
    const VisibleSpan span = visibleSpan(rect, page);
    if (span.width <= 0)
        return false;

    const int x2 = rect.right(), y1 = rect.top(), y2 = rect.bottom();
    const int startX = rect.left() + span.hidden;
    double volume = 1.0;
    int fadeInEnd = 0, fadeOutStart = 0, fadeOutWidth = 0;
    QTLAudioController* audio = block ? block->getAudioController() : nullptr;
    if (audio) {
        volume = audio->getAudioVolume(false);
        const qint64 fadeOut = audio->getFadeOutTime(false);
        fadeInEnd = info->timeConvertVisiblePos(audio->getFadeInTime(false));
        fadeOutStart = info->timeConvertVisiblePos(block->getPlayDuration() - fadeOut);
        fadeOutWidth = info->timeConvertVisiblePos(fadeOut);
    }

    QVector<QBaseAudioRefreshObject::audioDataRatio> data;
    loader->getAudioData(data);
    const int n = data.size();
    int first = 0, last = -1, x0 = startX;
    // In track mode the data is indexed by widget column, so k runs from startX to the page or
    // rect end and the gain stays 1. In block mode entry 0 is the first visible column.
    if (trackMode) {
        first = startX;
        last = std::min(n, std::min(x2, page) + 1) - 1;
        x0 = 0;
    } else {
        // One entry per visible column: a range still being recomputed never spills past the block.
        last = std::min(n, span.width) - 1;
        x0 = startX;
    }

    painter->save();
    const QColor colour = palette.color(QPalette::Active, QPalette::Link);
    painter->setPen(colour);
    painter->setBrush(colour);
    const QBaseAudioRefreshObject::AudioWavePolicy policy = loader->audioWavePolicy();
    const int H = y2 + 1 - y1;
    QPainterPath path(QPointF(startX, y2));
    QVector<QPoint> points{QPoint(startX, y2)};
    QVector<QLine> lines;
    int previousA = -1, previousB = -1;
    bool havePrevious = false;
    int columns = 0;
    for (int k = first; k <= last; ++k, ++columns) {
        const int i = k - first;
        const int x = trackMode ? k : x0 + i;
        double gain = volume;
        if (trackMode) {
            gain = 1.0;
        } else {
            // pos counts columns from the block's left edge. Example: fadeInEnd 20, pos 5, volume
            // 0.8 gives gain 0.2. For fade-out start 180, width 20 and pos 190, gain is volume ×
            // 10 / 20.
            const int pos = span.hidden + i;
            if (pos < fadeInEnd)
                gain = volume * pos / fadeInEnd;
            else if (fadeOutStart > 0 && fadeOutStart < pos)
                // A fade-out of no width leaves the level alone instead of dividing by zero.
                gain = fadeOutWidth > 0 ? volume * std::max(0, fadeOutStart + fadeOutWidth - pos) / fadeOutWidth
                                        : volume;
        }
        const float a = capLevel(data[k].first * gain);
        // Outline and line policies use only the first level of each entry; the bar policy uses
        // both levels as the two ends of a vertical bar.
        if (policy == QBaseAudioRefreshObject::WaveOutline || policy == QBaseAudioRefreshObject::WaveLines) {
            // Example: level 0.5, H 40, y2 99 gives y = 79. Only a negative level can reach below
            // y2, and it is pulled back to the baseline.
            int y = y2 - static_cast<int>(a * H);
            if (y >= y2 + 1)
                y = y2;
            path.lineTo(x, y);
            if (policy == QBaseAudioRefreshObject::WaveLines)
                points << QPoint(x, y) << QPoint(x, y);
            continue;
        }
        const float b = capLevel(data[k].second * gain);
        int yA = y2 - static_cast<int>(a * H + 0.5);
        int yB = y2 - static_cast<int>(b * H + 0.5);
        if (yA >= y2 + 1)
            yA = y2;
        if (yB >= y2 + 1)
            yB = y2;
        // When the larger bottom lies below the smaller top, a diagonal joins the previous
        // column's bar to this one so that neighbouring bars read as one wave.
        if (havePrevious && std::max(previousB, yB) > std::min(previousA, yA)) {
            if (previousB > yA)
                lines << QLine(x - 1, previousB, x, yA);
            else
                lines << QLine(x - 1, previousA, x, yB);
        }
        lines << QLine(x, yA, x, yB);
        previousA = yA;
        previousB = yB;
        havePrevious = true;
    }

    if (policy == QBaseAudioRefreshObject::WaveLines) {
        // points holds the start point and then every point twice, so dropping the odd last one
        // leaves pairs start→p1, p1→p2 and so on: one connected polyline. With no columns the list
        // ends up empty.
        if (points.size() % 2)
            points.removeLast();
        painter->drawLines(points);
    } else if (policy == QBaseAudioRefreshObject::WaveOutline) {
        // The outline goes down to the baseline after the last drawn column and back to the start,
        // closing a shape the brush fills.
        path.lineTo(startX + columns, y2 + 1);
        path.lineTo(startX, y2);
        painter->drawPath(path);
    } else {
        painter->drawLines(lines);
    }
    painter->restore();
    return true;
}
