/*
 * Implements the shared base of the timeline delegates. Font, palette, name and the show-accept
 * flag are plain stored values. The timeline link is stored here and pushed down the registered
 * child delegates, and TimelineInfo and trackIsEditEnable go through that link. The speed switch
 * is not kept here but forwarded to a static setting of QTLMediaChunk. fillAcceptBands paints the
 * drag-accept mark for subclasses.
 */
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include "timeline/model/QTLMediaChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QDebug>
#include <QLinearGradient>
#include <QPainter>

QTLBasePrivateCommonApi::QTLBasePrivateCommonApi(QString selfName)
    : m_selfName(std::move(selfName))
{
}

QTLBasePrivateCommonApi::~QTLBasePrivateCommonApi() = default;

const QFont& QTLBasePrivateCommonApi::font() { return m_font; }
void QTLBasePrivateCommonApi::setFont(const QFont& font) { m_font = font; }
const QPalette& QTLBasePrivateCommonApi::palette() { return m_palette; }
void QTLBasePrivateCommonApi::setPalette(const QPalette& palette) { m_palette = palette; }
void QTLBasePrivateCommonApi::setShowAcceptDraw(bool show) { m_showAccept = show; }
bool QTLBasePrivateCommonApi::isShowAcceptDraw() { return m_showAccept; }
void QTLBasePrivateCommonApi::setSelfName(QString selfName) { m_selfName = std::move(selfName); }

// Each child is linked recursively, so grandchildren are linked as well. Children added after this
// call are not linked until it is called again.
void QTLBasePrivateCommonApi::setTimelineWgt(QRNTimeLineWgt* timeLineWgt)
{
    m_tlWgt = timeLineWgt;
    for (QTLBasePrivateCommonApi* child : m_children)
        child->setTimelineWgt(timeLineWgt);
}

// Children are not owned, and duplicates are not checked. removeAll drops every copy of a child.
void QTLBasePrivateCommonApi::addChildObject(QTLBasePrivateCommonApi* child) { m_children.append(child); }
void QTLBasePrivateCommonApi::removeChildObject(QTLBasePrivateCommonApi* child) { m_children.removeAll(child); }

QTimelinePrivate* QTLBasePrivateCommonApi::TimelineInfo() { return m_tlWgt ? m_tlWgt->TimelineInfo() : nullptr; }

bool QTLBasePrivateCommonApi::trackIsEditEnable(QTrackItemChunk* track)
{
    // Without a link no track takes edits, and the warning is logged on every such call.
    if (!m_tlWgt) {
        qWarning("PrivateCommon m_tlWgt is empty!");
        return false;
    }
    QTrackView* view = m_tlWgt->trackViewView();
    return view && view->trackIsEditEnable(track);
}

void QTLBasePrivateCommonApi::setEitdSpeedEnable(bool enable) { QTLMediaChunk::setSpeedEditEnable(enable); }

bool QTLBasePrivateCommonApi::getEditSpeedEnable() { return QTLMediaChunk::speedEditEnable(); }

void QTLBasePrivateCommonApi::fillAcceptBands(QPainter* painter, const QRect& rect, const QColor& edge)
{
    constexpr int kBandMax = 50;
    constexpr double kBandShare = 0.2;
    const int width = rect.width();
    double share = kBandShare;
    // With a width of 400, a fifth would be 80 pixels, so the share becomes 50/400 = 0.125 and
    // each band is 50 pixels. With a width of 200 the share stays 0.2, giving 40 pixels.
    if (static_cast<int>(width * kBandShare) > kBandMax)
        share = static_cast<double>(kBandMax) / width;
    const QColor clear(0, 0, 0, 1);
    // The gradient runs to right() + 1 because QRect's right edge is left + width - 1, so the
    // stops fall on the full width.
    QLinearGradient gradient(rect.left(), rect.top(), rect.right() + 1, rect.top());
    gradient.setColorAt(0, edge);
    gradient.setColorAt(share, clear);
    gradient.setColorAt(1 - share, clear);
    gradient.setColorAt(1, edge);
    painter->save();
    // A transparent pen keeps the fill without an outline.
    painter->setPen(Qt::transparent);
    painter->setBrush(gradient);
    painter->drawRects(&rect, 1);
    painter->restore();
}
