/*
 * Turns mouse events on the track view's viewport into use of the split button that the overlay
 * draws on the play line. Each call finds the button again through the view's parent timeline and
 * its overlay, and does nothing when any link is missing. Hits are tested against a rectangle
 * centred on the play line and narrowed by the side margins. A press on the button becomes either
 * a click, which splits the selected chunk between two signals, or a drag, which moves the button
 * and sets the play time from the pointer. Returning true keeps the event from the viewport, and
 * the view's split signal and selection changes switch the button's enabled look.
 */
#include "timeline/view/QTLCutEventFilter.h"

#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLCutBtnDrawWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"

#include <QCursor>
#include <QMouseEvent>
#include <QToolTip>

QTLCutEventFilter::QTLCutEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    InstallEventFilter();
    // The view reports whether a split is possible, and that value drives the button's enabled
    // frame.
    if (QTrackView* view = this->trackView())
        connect(view, &QTrackView::emitIsCanSplit, this, &QTLCutEventFilter::isCanSplit);
}

QTLCutEventFilter::~QTLCutEventFilter() = default;

QTLCutBtnDrawWgt* QTLCutEventFilter::cutBtnWgt()
{
    QTrackView* view = trackView();
    // The view's parent must be the timeline widget; otherwise the lookup gives null and every
    // caller returns early.
    auto* timeline = view ? qobject_cast<QRNTimeLineWgt*>(view->parentWidget()) : nullptr;
    QAuxiliaryLineDelegate* overlay = timeline ? timeline->auxiliaryLineDelegate() : nullptr;
    return overlay ? qobject_cast<QTLCutBtnDrawWgt*>(overlay->cutBtn()) : nullptr;
}

void QTLCutEventFilter::setButtonImage(QString path)
{
    if (QTLCutBtnDrawWgt* button = cutBtnWgt())
        button->setButtonImage(path);
}

void QTLCutEventFilter::setToolTip(QString text)
{
    if (QTLCutBtnDrawWgt* button = cutBtnWgt())
        button->setToolTip(text);
}

void QTLCutEventFilter::setCutOperateEnable(bool enable)
{
    // Enabling means visibility: cutEnable reads isHidden back, so a hidden button fails every
    // press and hover test.
    if (QTLCutBtnDrawWgt* button = cutBtnWgt())
        button->setVisible(enable);
}

bool QTLCutEventFilter::cutEnable()
{
    QTLCutBtnDrawWgt* button = cutBtnWgt();
    return button && !button->isHidden();
}

void QTLCutEventFilter::setBtnLRMargins(int left, int right)
{
    m_leftMargin = left;
    m_rightMargin = right;
}

QRect QTLCutEventFilter::btnRectRelativeCentre()
{
    QTLCutBtnDrawWgt* button = cutBtnWgt();
    // A rectangle with width and height -1 contains no point, so every hit test fails.
    if (!button)
        return QRect(0, 0, -1, -1);
    const QRect drawn = button->getDrawRect();
    // The hit area is the drawn width minus both margins, never below 0. For example, 20 wide with
    // margins 3 and 2 gives 15, so with the play line at 200 the area runs from 193 to 207.
    const int width = qMax(0, drawn.width() - m_leftMargin - m_rightMargin);
    const int left = button->playLineX() - width / 2;
    return QRect(QPoint(left, drawn.top()), QPoint(left + width - 1, drawn.bottom()));
}

void QTLCutEventFilter::moveBtnTo(QPoint& point)
{
    QTLCutBtnDrawWgt* button = cutBtnWgt();
    if (!button)
        return;
    const QRect drawn = button->getDrawRect();
    // The top stays inside the track view's height, and x is centred on the point; the paint then
    // recentres x on the play line.
    const int bottom = trackView() ? trackView()->height() - drawn.height() : 0;
    button->setBtnPos(point.x() - drawn.width() / 2, qMin(qMax(point.y(), 0), bottom));
}

int QTLCutEventFilter::btnTopOffset()
{
    QTLCutBtnDrawWgt* button = cutBtnWgt();
    // The offset is the play control's height, or 0 without a play control.
    return button && button->playControl() ? button->playControl()->height() : 0;
}

void QTLCutEventFilter::isCanSplit(bool canSplit)
{
    if (QTLCutBtnDrawWgt* button = cutBtnWgt())
        button->setCutEnable(canSplit);
}

void QTLCutEventFilter::mediaBlockSelectChange()
{
    // After a selection change, the enabled look follows whether a selected chunk lies under the
    // playhead.
    if (trackView())
        isCanSplit(trackView()->checkIsSelectInPlayhead());
}

bool QTLCutEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Only viewport events are examined, and anything else passes on untouched.
    if (!trackView() || watched != trackView()->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return pressEvent(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return moveEvent(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return releaseEvent(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return doubleClickEvent(static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

void QTLCutEventFilter::takeGrabOffset(const QPoint& pos)
{
    const QRect hit = btnRectRelativeCentre();
    // The grab point is kept relative to the hit area's horizontal centre and top edge. For
    // example, with the area's left at 100 and width 15 the centre is 107, so a press at x 110
    // gives a grab of 3.
    m_grabX = pos.x() - hit.left() - hit.width() / 2;
    m_grabY = pos.y() - hit.top();
}

bool QTLCutEventFilter::pressEvent(QMouseEvent* event)
{
    // This is set on every press, even one off the button. It stops hover handling in moveEvent
    // until a release clears it.
    m_pressInProgress = 1;
    QTLCutBtnDrawWgt* button = cutBtnWgt();
    if (!cutEnable())
        return false;
    // A press off the button resets its look and returns false, so the other filters and the view
    // still get the press.
    if (!btnRectRelativeCentre().contains(event->pos())) {
        button->setBtnState(QTLCutBtnDrawWgt::Normal);
        return false;
    }
    m_dragged = false;
    m_pressed = true;
    m_pressPos = event->pos();
    button->setBtnState(QTLCutBtnDrawWgt::Pressed);
    takeGrabOffset(event->pos());
    // The play control receives the press through its signal.
    if (QTLPlayControl* control = button->playControl())
        emit control->sendPressEvent(event);
    return true;
}

bool QTLCutEventFilter::moveEvent(QMouseEvent* event)
{
    QTLCutBtnDrawWgt* button = cutBtnWgt();
    if (m_pressed && button) {
        const QPoint pos = event->pos();
        if (!m_dragged) {
            // A click may wobble by a pixel sideways without becoming a drag.
            if (qAbs(pos.x() - m_pressPos.x()) <= 1 && qAbs(pos.y() - m_pressPos.y()) < 2)
                return true;
            // The grab offset is taken again at the first real move, so the first drag step leaves
            // the button in place instead of jumping by the wobble.
            takeGrabOffset(pos);
            m_dragged = true;
        }
        // The grab offset is removed so the pointer keeps its spot on the button. The same point
        // goes to the play control, which moves the play time and with it the button's next paint.
        QPoint target(pos.x() - m_grabX, pos.y() - m_grabY);
        moveBtnTo(target);
        if (QTLPlayControl* control = button->playControl())
            control->PointToValue(target);
        return true;
    }
    // Hover feedback runs only when the button is enabled and no press is in progress.
    if (!cutEnable() || m_pressInProgress)
        return false;
    if (btnRectRelativeCentre().contains(event->pos())) {
        button->setBtnState(QTLCutBtnDrawWgt::Hover);
        // The tooltip shows once per entry onto the button, for 4000 ms. Leaving the button resets
        // the flag.
        if (!m_toolTipShown) {
            m_toolTipShown = true;
            QToolTip::showText(QCursor::pos(), button->toolTip(), nullptr, QRect(), 4000);
        }
        return true;
    }
    button->setBtnState(QTLCutBtnDrawWgt::Normal);
    m_toolTipShown = false;
    return false;
}

bool QTLCutEventFilter::releaseEvent(QMouseEvent* event)
{
    m_pressInProgress = 0;
    QTLCutBtnDrawWgt* button = cutBtnWgt();
    if (!m_pressed || !button)
        return false;
    // Only a release without a drag splits, and the split sits between emitCutOperate and
    // emitCutOperateAfter.
    if (!m_dragged) {
        emit emitCutOperate();
        trackView()->cutApartSelectChunk();
        emit emitCutOperateAfter();
    }
    m_grabX = 0;
    m_grabY = 0;
    m_pressed = false;
    m_dragged = false;
    // After a release, the button shows Hover only if the pointer is still over it.
    button->setBtnState(btnRectRelativeCentre().contains(event->pos()) ? QTLCutBtnDrawWgt::Hover
                                                                          : QTLCutBtnDrawWgt::Normal);
    if (QTLPlayControl* control = button->playControl())
        emit control->sendReleseEvent(event);
    return true;
}

bool QTLCutEventFilter::doubleClickEvent(QMouseEvent* event)
{
    // Double clicks on an enabled button are consumed, so the view never sees them.
    return cutEnable() && btnRectRelativeCentre().contains(event->pos());
}
