/*
 * Holds the play time and places a head button at it, converting times to view pixels through the
 * timeline's shared info and horizontal scroll bar. Presses are split at a gesture top that is
 * fixed per press. Presses above it, or any press with scaling off, go through PointToValue. That
 * turns an x into a time, scrolls near the edges and reports a user edit. With scaling on, a press
 * held below it for more than 100 ms becomes a ruler gesture, and the wheel there zooms. Drags on
 * the head button arrive through its signals and take the same PointToValue path.
 */
#include "timeline/view/QTLPlayControl.h"

#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QBitmap>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

namespace {
// Width in pixels of the right-hand strip where a drag scrolls the view instead of only moving the
// playhead.
const int kEdgeZone = 20;
// Each pixel the pointer moves inside an edge zone scrolls the bar by four positions: a 3-pixel
// move scrolls 12.
const int kScrollFactor = 4;
// A lower-band press must be held longer than this before moves count as a ruler gesture; earlier
// moves are dropped.
const qint64 kGestureDelayMs = 100;

// Event positions to whole pixels, halves upward.
int toPixel(qreal value) { return static_cast<int>(std::floor(value + 0.5)); }
// Rounds each axis the same way: (2.5, -2.5) becomes (3, -2).
QPoint toPixel(const QPointF& point) { return QPoint(toPixel(point.x()), toPixel(point.y())); }

// Four pin-shaped frames of 22 x 32 side by side, pointing down.
QImage defaultPinStrip()
{
    // 88 is four frames of 22; the transparent fill around the pin is what later becomes the
    // button's mask.
    QImage image(88, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor colour(238, 238, 238, 255);
    painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(colour);
    // A 22-wide box 10 high whose lower sides meet at the bottom centre, x 11, y 32.
    const QPolygonF pin({QPointF(0, 0), QPointF(22, 0), QPointF(22, 10), QPointF(11, 32), QPointF(0, 10)});
    // All four frames are identical; translating by one frame width puts each next to the last.
    for (int frame = 0; frame < 4; ++frame) {
        painter.drawPolygon(pin, Qt::OddEvenFill);
        painter.translate(22, 0);
    }
    return image;
}
}

QTLPlayControl::QTLPlayControl(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    InitSliderBtn();
}

QTLPlayControl::~QTLPlayControl() = default;

QRNBaseButton* QTLPlayControl::createButton()
{
    // Every new button routes its press, move and release back here, so dragging the head drives
    // the playhead.
    auto* button = new QRNBaseButton(this);
    connect(button, &QRNBaseButton::mouseMove, this, &QTLPlayControl::btnMouseMove);
    connect(button, &QRNBaseButton::mouseDown, this, &QTLPlayControl::btnMouseDown);
    connect(button, &QRNBaseButton::mouseRelease, this, &QTLPlayControl::btnMouseRelease);
    return button;
}

void QTLPlayControl::setButtonMask(const QImage& strip)
{
    // The first frame's outline at the button's size: the strip is drawn at half its pixels.
    const QImage frame = strip.copy(0, 0, strip.width() / 4, strip.height());
    // Stretched to the button's size, ignoring aspect, so the mask lines up with the pin as shown.
    const QImage shown = frame.scaled(m_button->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The mask comes from the pixmap's alpha, so clicks on the transparent area around the pin
    // miss the button.
    m_button->setMask(QPixmap::fromImage(shown).mask());
}

void QTLPlayControl::InitSliderBtn()
{
    const QImage strip = defaultPinStrip();
    m_button = createButton();
    m_button->setButtonImage(strip, false);
    m_button->setEnterIsChangeMouse(false);
    m_button->setCursor(Qt::PointingHandCursor);
    setButtonMask(strip);
}

bool QTLPlayControl::setPlayBtnImage(QString path, bool mask)
{
    // The old button goes with its connections; the new one is wired the same way by createButton.
    delete m_button;
    m_button = createButton();
    // If the file cannot be used, the button gets a plain 10 x 20 size and no mask; the mask is
    // applied only when the image loaded.
    if (!m_button->setButtonImage(path, false)) {
        m_button->resize(10, 20);
    } else if (mask) {
        setButtonMask(QImage(path));
    }
    m_button->setEnterIsChangeMouse(false);
    m_button->setCursor(Qt::PointingHandCursor);
    // Visible only while the slider is enabled, then moved to the current play time.
    m_button->setVisible(m_playSliderEnable);
    calcBtnPostion();
    update();
    return true;
}

QWidget* QTLPlayControl::playButton() { return m_button; }

void QTLPlayControl::setPlaySliderEnable(bool enable)
{
    m_playSliderEnable = enable;
    if (m_button)
        m_button->setVisible(enable);
    // Emitted whether enabling or disabling, unlike storePlayTime, which emits it only while
    // enabled.
    emit emitUpdatePlayTime();
    update();
}

bool QTLPlayControl::playEnable() { return m_playSliderEnable; }
void QTLPlayControl::setChangeTickScaleEnable(bool enable) { m_changeTickScaleEnable = enable; }
void QTLPlayControl::setAcceptTickGestureTop(int top) { m_gestureTop = top; }
int QTLPlayControl::validGestureTop() { return m_gestureTop == -1 ? height() / 2 : m_gestureTop; }
void QTLPlayControl::setSliderBtnTop(int top) { m_sliderBtnTop = top; }
int QTLPlayControl::sliderBtnTop() { return m_sliderBtnTop; }
void QTLPlayControl::setPlayChangePageEnable(bool enable) { m_playChangePageEnable = enable; }
void QTLPlayControl::setTimeLineView(QRNTimeLineWgt* timeLineWgt) { m_timeLineWgt = timeLineWgt; }
QRNTimeLineWgt* QTLPlayControl::getTimeLineView() { return m_timeLineWgt; }
qint64 QTLPlayControl::playTime() { return m_playTime; }

QTimeTickView* QTLPlayControl::ruler()
{
    // Null without a timeline; callers then send no zoom or gesture signals.
    return m_timeLineWgt ? m_timeLineWgt->timeTickView() : nullptr;
}

qint64 QTLPlayControl::playValidDuration()
{
    QTrackView* view = m_timeLineWgt ? m_timeLineWgt->trackViewView() : nullptr;
    // 0 when the timeline or its track view is missing.
    return view ? view->playValidDuration() : 0;
}

int QTLPlayControl::playValueMaxPosX()
{
    QTimelinePrivate* info = m_timeLineWgt ? m_timeLineWgt->TimelineInfo() : nullptr;
    // Right edge of the visible range: value 300 and page 800 give 1100.
    return info ? info->scrollValue() + info->pageStep() : 0;
}

void QTLPlayControl::storePlayTime(qint64 time)
{
    // Negative times are clamped to 0, and the change signal goes out on every store, so callers
    // check for an actual change first.
    m_playTime = time < 0 ? 0 : time;
    emit emitPlayTimeChange(m_playTime);
    if (m_playSliderEnable)
        emit emitUpdatePlayTime();
}

void QTLPlayControl::PointToValue(QPoint point)
{
    QTimelinePrivate* info = m_timeLineWgt ? m_timeLineWgt->TimelineInfo() : nullptr;
    QScrollBar* bar = info ? info->getViewHScorllBar() : nullptr;
    if (!bar)
        return;
    const int x = point.x();
    const int value = bar->value(), page = bar->pageStep(), maximum = bar->maximum();
    // Absolute position clamped to the visible page: value 300, page 800; x 50 gives 350, x -10
    // gives 300, x 900 gives 1100.
    m_dragPos = qBound(value, value + x, value + page);
    bool scroll = false;
    int next = 0;
    // Inside the work area, or when there is nothing to scroll (maximum 0), only the x is recorded
    // for the next delta.
    if ((0 < x && x < width() - kEdgeZone) || maximum == 0) {
        m_lastX = x;
    } else {
        // Speed follows motion since the last call, so a pointer held still at the edge scrolls
        // nothing.
        const int delta = std::abs(kScrollFactor * (x - m_lastX));
        m_lastX = x;
        const int position = bar->sliderPosition();
        // Left edge: scroll back and put the playhead at the new left edge; position 500 and a
        // 5-pixel move give delta 20, so next is 480.
        if (x <= 0) {
            next = std::max(0, position - delta);
            m_dragPos = next;
            scroll = true;
        } else if (position != maximum) {
            next = std::min(maximum, position + delta);
            m_dragPos = next + width() - kEdgeZone;
            scroll = true;
        }
    }
    const qint64 time = info->PosConvertTime(m_dragPos);
    // No edit is reported when the position maps to the current time, for example when pinned at
    // the end of the bar.
    if (time != m_playTime) {
        storePlayTime(time);
        update();
        emit emitPlayTimeEdit(m_playTime);
    }
    if (scroll)
        bar->setSliderPosition(next);
}

void QTLPlayControl::btnMouseMove(QMouseEvent* event, int pressX)
{
    // The event belongs to the button, so screen coordinates are used: subtract pressX and this
    // widget's origin, then add half the button width.
    const QPoint global = toPixel(event->screenPos());
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int buttonWidth = m_button ? m_button->width() : 0;
    PointToValue(QPoint(global.x() - pressX - origin.x() + buttonWidth / 2, global.y() - origin.y()));
}

// Button presses and releases are passed on as this widget's own signals, with pressX dropped.
void QTLPlayControl::btnMouseDown(QMouseEvent* event, int) { emit sendPressEvent(event); }
void QTLPlayControl::btnMouseRelease(QMouseEvent* event, int) { emit sendReleseEvent(event); }

void QTLPlayControl::setCurrentTime(qint64 time) { setCurrentTime(time, true); }

void QTLPlayControl::setCurrentTime(qint64 time, bool follow)
{
    // Same time: nothing is emitted and the view does not scroll.
    if (time == m_playTime)
        return;
    storePlayTime(time);
    QTimelinePrivate* info = m_timeLineWgt ? m_timeLineWgt->TimelineInfo() : nullptr;
    QScrollBar* bar = info ? info->getViewHScorllBar() : nullptr;
    // A time outside the visible page scrolls by whole pages: pos 2500 with page 800 sets value
    // 2400.
    if (follow && m_playChangePageEnable && bar) {
        const int pos = info->timeConvertVisiblePos(m_playTime);
        const int value = bar->value(), page = bar->pageStep();
        // A view of no width has no page to align to.
        if ((pos < value || pos > value + page) && page > 0)
            bar->setValue(pos - pos % page);
    }
    update();
}

void QTLPlayControl::resetPlayTime()
{
    if (m_playTime != 0) {
        storePlayTime(0);
        update();
    }
    // Sent even when the time was already 0, so listeners hear of every reset.
    emit emitPlayTimeEdit(0);
}

void QTLPlayControl::calcBtnPostion()
{
    QTimelinePrivate* info = m_timeLineWgt ? m_timeLineWgt->TimelineInfo() : nullptr;
    if (!m_button || !info)
        return;
    // The head is centred on the play time's x within the scrolled view, at the configured top.
    m_button->move(info->timeConvertVisiblePos(m_playTime) - info->scrollValue() - m_button->width() / 2,
                   m_sliderBtnTop);
}

void QTLPlayControl::drawPlayLine(QPainter* painter)
{
    // Only repositions the head while enabled; nothing is drawn with the painter.
    if (m_playSliderEnable && (painter || m_playTime >= 0))
        calcBtnPostion();
}

void QTLPlayControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Red at alpha 1 covers the whole area while staying nearly invisible.
    painter.fillRect(rect(), QColor(255, 0, 0, 1));
    // Every repaint re-places the head, so it follows scroll and time changes that trigger one.
    if (m_playSliderEnable)
        calcBtnPostion();
}

void QTLPlayControl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = toPixel(event->localPos());
    const int top = validGestureTop();
    // The band is decided once at press and kept until release, so a drag crossing the gesture top
    // keeps its first meaning.
    m_pressedInUpperBand = point.y() < top;
    // Lower band with scaling on: start timing a possible gesture; the press is not forwarded and
    // the playhead stays put.
    if (m_changeTickScaleEnable && point.y() >= top) {
        m_pressed = true;
        m_gestureMoving = false;
        m_gestureStartX = 0;
        m_lastX = point.x();
        m_pressTime = QDateTime::currentDateTime();
        return;
    }
    // Any button's press is forwarded, but only the left button moves the playhead.
    emit sendPressEvent(event);
    if (event->button() == Qt::LeftButton && m_playSliderEnable) {
        m_pressed = true;
        PointToValue(point);
    }
}

void QTLPlayControl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = toPixel(event->localPos());
    // Here moves only drag the playhead, and only while a left press from this widget is held.
    if (!m_changeTickScaleEnable || m_pressedInUpperBand) {
        if (m_pressed && m_playSliderEnable)
            PointToValue(point);
        return;
    }
    const int top = validGestureTop();
    // The resize cursor marks the lower band even with no button down.
    if (point.y() > top)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
    if (!m_pressed)
        return;
    QTimeTickView* tick = ruler();
    // Once started, each move reports the start x, the current x and the head's x from when the
    // gesture began.
    if (m_gestureMoving) {
        if (tick)
            emit tick->emitMoveChange(m_gestureStartX, point.x(), m_gestureAnchorX);
    } else if (m_pressTime.msecsTo(QDateTime::currentDateTime()) > kGestureDelayMs) {
        QTimelinePrivate* info = m_timeLineWgt ? m_timeLineWgt->TimelineInfo() : nullptr;
        m_gestureStartX = point.x();
        m_gestureAnchorX = info ? info->timeConvertVisiblePos(m_playTime) - info->scrollValue() : 0;
        m_gestureMoving = true;
        if (tick)
            emit tick->emitBeginMoveChange();
    }
}

void QTLPlayControl::mouseReleaseEvent(QMouseEvent* event)
{
    // Forwarded, and the drag position is cleared.
    if (!m_changeTickScaleEnable || m_pressedInUpperBand) {
        emit sendReleseEvent(event);
        m_pressed = false;
        m_dragPos = -1;
    } else {
        // A lower-band press released before any gesture began acts as a click and moves the
        // playhead there.
        if (m_pressed && m_playSliderEnable && !m_gestureMoving)
            PointToValue(toPixel(event->localPos()));
        m_pressed = false;
        m_gestureMoving = false;
    }
    // Cleared last, so the next press decides its band afresh.
    m_pressedInUpperBand = false;
}

void QTLPlayControl::wheelEvent(QWheelEvent* event)
{
    // Wheel over the upper band does nothing; below it, a positive y zooms in and anything else, 0
    // included, zooms out.
    if (toPixel(event->position().y()) < validGestureTop())
        return;
    QTimeTickView* tick = ruler();
    if (!tick)
        return;
    if (event->angleDelta().y() > 0)
        emit tick->emitZoomIn();
    else
        emit tick->emitZoomOut();
}

void QTLPlayControl::enterEvent(QEvent* event)
{
    event->accept();
    // Entering below the gesture top shows the resize cursor at once, before any move.
    if (m_changeTickScaleEnable && mapFromGlobal(QCursor::pos()).y() > validGestureTop())
        setCursor(Qt::SizeHorCursor);
}

void QTLPlayControl::leaveEvent(QEvent* event)
{
    event->accept();
    // Cleared only with scaling on, the only case in which this widget sets it.
    if (m_changeTickScaleEnable)
        unsetCursor();
}
