/*
 * A transparent overlay that paints three kinds of vertical lines over the timeline: the stored
 * snap lines, the play line at the play control's time, and one line per marker of the sign view.
 * The play control and sign view are set from outside and their update signals only repaint; snap
 * lines are pushed with addNearLine and appear after a repaint. Positions come from the parent
 * timeline widget's QTimelinePrivate, shifted by its scroll value. The split button child is sized
 * to the area under the play control.
 */
#include "timeline/view/QAuxiliaryLineDelegate.h"

#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLCutBtnDrawWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/model/QTimelinePrivate.h"

#include <QPainter>

namespace {
// Marker lines start this many pixels below the top, while snap and play lines use other tops.
const int kMarkerLineTop = 30;
}

QAuxiliaryLineDelegate::QAuxiliaryLineDelegate(QWidget* parent)
    : QWidget(parent)
{
    // Translucent and transparent for the mouse, so only the lines show and clicks reach the
    // widgets below.
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    cutBtn();
}

QAuxiliaryLineDelegate::~QAuxiliaryLineDelegate() = default;

QWidget* QAuxiliaryLineDelegate::cutBtn()
{
    // Made once, with a transparent background and hidden; the constructor's call makes it exist
    // from the start.
    if (!m_cutBtn) {
        m_cutBtn = new QTLCutBtnDrawWgt(this);
        m_cutBtn->setBackgrounColor(QColor(0, 0, 0, 0));
        m_cutBtn->hide();
        resetControlLocation();
    }
    return m_cutBtn;
}

void QAuxiliaryLineDelegate::setPlayControl(QTLPlayControl* playControl)
{
    // The old control is disconnected first so repaints follow only the current one; null just
    // disconnects.
    if (m_playControl)
        disconnect(m_playControl, &QTLPlayControl::emitUpdatePlayTime, this, &QAuxiliaryLineDelegate::playTimeRefresh);
    m_playControl = playControl;
    if (playControl)
        connect(playControl, &QTLPlayControl::emitUpdatePlayTime, this, &QAuxiliaryLineDelegate::playTimeRefresh);
}

void QAuxiliaryLineDelegate::setTimeSignView(QTimeSignView* signView)
{
    if (m_signView)
        disconnect(m_signView, &QTimeSignView::emitUpdateSign, this, &QAuxiliaryLineDelegate::timeSignRefresh);
    m_signView = signView;
    if (signView)
        connect(signView, &QTimeSignView::emitUpdateSign, this, &QAuxiliaryLineDelegate::timeSignRefresh);
}

void QAuxiliaryLineDelegate::playTimeRefresh() { update(); }
void QAuxiliaryLineDelegate::timeSignRefresh() { update(); }
void QAuxiliaryLineDelegate::setMagnetLineColor(QColor colour) { m_magnetLineColor = colour; }
void QAuxiliaryLineDelegate::setPlayLineColor(QColor colour) { m_playLineColor = colour; }
void QAuxiliaryLineDelegate::setDrawLineWidth(int width) { m_lineWidth = width; }
int QAuxiliaryLineDelegate::getDrawLineWidth() { return m_lineWidth; }
void QAuxiliaryLineDelegate::clearNearLine() { m_nearLines.clear(); }
// Adding does not repaint; nearLineRefresh does.
void QAuxiliaryLineDelegate::addNearLine(int x) { m_nearLines.append(x); }

// Repaints only while lines are stored; with an empty list the call does nothing.
void QAuxiliaryLineDelegate::nearLineRefresh()
{
    if (!m_nearLines.isEmpty())
        update();
}

void QAuxiliaryLineDelegate::resetControlLocation()
{
    if (!m_cutBtn)
        return;
    // The button fills the area under the play control: with height 200 and a play control 30 high
    // it spans y 30 to 200. Resize and show reposition it; setting a play control alone does not.
    const int top = m_playControl ? m_playControl->height() : 0;
    m_cutBtn->setGeometry(0, top, width(), height() - top);
}

QTimelinePrivate* QAuxiliaryLineDelegate::TimelineInfo()
{
    // Null when the parent is not a QRNTimeLineWgt; painting then uses scroll 0 and skips play and
    // marker lines.
    auto* timeline = qobject_cast<QRNTimeLineWgt*>(parentWidget());
    return timeline ? timeline->TimelineInfo() : nullptr;
}

void QAuxiliaryLineDelegate::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resetControlLocation();
}

void QAuxiliaryLineDelegate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resetControlLocation();
}

void QAuxiliaryLineDelegate::paintEvent(QPaintEvent*)
{
    QTimelinePrivate* info = TimelineInfo();
    const int scroll = info ? info->scrollValue() : 0;
    QPainter painter(this);

    painter.save();
    painter.setPen(QPen(m_magnetLineColor, m_lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int x : m_nearLines) {
        // Content x to view x, nudged by half the pen width: x 400, width 2, scroll 150 gives 251.
        const int at = x + m_lineWidth / 2 - scroll;
        painter.drawLine(at, 0, at, height());
    }
    painter.restore();

    if (m_playControl && m_playControl->playEnable() && info) {
        painter.save();
        painter.setPen(QPen(m_playLineColor, 1));
        const int x = info->timeConvertVisiblePos(m_playControl->playTime()) - scroll;
        // The play line starts at the play control's slider button top, not at 0.
        painter.drawLine(x, m_playControl->sliderBtnTop(), x, height());
        painter.restore();
    }

    // A non-null at(0) means at least one marker; the loop stops at the first null at(i).
    if (m_signView && info && m_signView->isVisible() && m_signView->at(0) && m_signView->isShowSingLine()) {
        painter.save();
        const QPalette colours = m_signView->palette();
        for (int i = 0; QTimeSignInfo* sign = m_signView->at(i); ++i) {
            // Selected markers take the Active Highlight colour of the sign view's palette, others
            // the Inactive one.
            painter.setPen(QPen(colours.color(sign->selected ? QPalette::Active : QPalette::Inactive,
                                              QPalette::Highlight),
                                1));
            const int x = info->timeConvertVisiblePos(sign->time) - scroll;
            painter.drawLine(x, kMarkerLineTop, x, height());
        }
        painter.restore();
    }
}
