/*
 * Draws the split button on the play line from a strip of four state frames, and repaints whenever
 * the play control reports a new play time. setButtonImage takes the drawn size from the strip.
 * Each paint places the button again: x comes from the play time and the timeline's scroll, and
 * the y given by setBtnPos is clamped. It then cuts out the frame for the current state. Mouse
 * input passes through this widget, so it only takes a state and a position from outside.
 */
#include "timeline/view/QTLCutBtnDrawWgt.h"

#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/model/QTimelinePrivate.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>

QTLCutBtnDrawWgt::QTLCutBtnDrawWgt(QWidget* parent)
    : QRNWidget(parent)
{
    // Clicks and moves go to the widgets beneath, so the button can sit over the track area
    // without taking their input.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

QTLCutBtnDrawWgt::~QTLCutBtnDrawWgt() = default;

void QTLCutBtnDrawWgt::setButtonImage(QString path)
{
    m_image = QImage(path);
    if (m_image.isNull())
        return;
    // Each of the four frames is width/4 wide, and the button is drawn at half a frame in each
    // direction. For example, a 160×80 strip has 40×80 frames drawn at 20×40. A null image keeps
    // the previous size, which starts as 20×40.
    m_width = m_image.width() / 8;
    m_height = m_image.height() / 2;
    update();
}

void QTLCutBtnDrawWgt::setPlayControl(QTLPlayControl* playControl)
{
    // The old control is disconnected first, so after a swap only the new control's time updates
    // cause repaints.
    if (m_playControl)
        disconnect(m_playControl, &QTLPlayControl::emitUpdatePlayTime, this, &QTLCutBtnDrawWgt::playTimeRefresh);
    m_playControl = playControl;
    if (playControl)
        connect(playControl, &QTLPlayControl::emitUpdatePlayTime, this, &QTLCutBtnDrawWgt::playTimeRefresh);
}

QTLPlayControl* QTLCutBtnDrawWgt::playControl() { return m_playControl; }

void QTLCutBtnDrawWgt::setBtnState(QBtnState state)
{
    // Setting the same state again skips the repaint.
    if (m_state == state)
        return;
    m_state = state;
    update();
}

int QTLCutBtnDrawWgt::btnState() { return m_state; }

void QTLCutBtnDrawWgt::setBtnPos(int x, int y)
{
    m_x = x;
    m_y = y;
    update();
}

QRect QTLCutBtnDrawWgt::getDrawRect() { return QRect(m_x, m_y, m_width, m_height); }

void QTLCutBtnDrawWgt::setCutEnable(bool enable)
{
    if (m_cutEnable == enable)
        return;
    m_cutEnable = enable;
    update();
}

bool QTLCutBtnDrawWgt::cutEnable() { return m_cutEnable; }

int QTLCutBtnDrawWgt::playLineX()
{
    QRNTimeLineWgt* timeline = m_playControl ? m_playControl->getTimeLineView() : nullptr;
    QTimelinePrivate* info = timeline ? timeline->TimelineInfo() : nullptr;
    if (!info)
        return 0;
    // timeConvertVisiblePos gives a content x, and subtracting the scroll turns it into a widget
    // x. For example, content 500 with scroll 200 draws at 300.
    return info->timeConvertVisiblePos(m_playControl->playTime()) - info->scrollValue();
}

void QTLCutBtnDrawWgt::calcBtnPostion()
{
    // The button is centred on the play line, and the stored y is clamped to the range 0 to
    // height() - m_height.
    m_x = playLineX() - m_width / 2;
    m_y = qMin(qMax(m_y, 0), height() - m_height);
}

void QTLCutBtnDrawWgt::playTimeRefresh() { update(); }

void QTLCutBtnDrawWgt::paintEvent(QPaintEvent* event)
{
    QRNWidget::paintEvent(event);
    calcBtnPostion();
    QPainter painter(this);
    const QRect target = getDrawRect();
    if (m_image.isNull()) {
        // Without an image, a translucent green box marks the button area.
        painter.fillRect(target, QColor(0, 255, 0, 100));
        return;
    }
    // While cutting is off, the disabled frame is shown whatever the state is. The range check
    // rejects a state outside the four frames.
    const int frame = m_cutEnable ? m_state : Disabled;
    if (frame < Normal || frame > Disabled)
        return;
    const int frameWidth = m_image.width() / 4;
    // The frame index picks its slice of the strip. For example, Pressed (2) in a 160-wide strip
    // starts at x 80 and is 40 wide.
    const QImage picture = m_image.copy(frame * frameWidth, 0, frameWidth, m_image.height());
    QBaseImageDraw::drawBtnImageBg(painter, target, picture, false);
}
