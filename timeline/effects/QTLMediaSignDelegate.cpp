/*
 * Paints each marker of a block as a button cut from one sprite image, placed at the marker's
 * timeline position and clipped to the block's rectangle. The button size comes from the image,
 * the top offset from the draw attribute, and the horizontal scroll from the timeline info.
 */
#include "timeline/effects/QTLMediaSignDelegate.h"

#include "timeline/effects/QTLMediaSignController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/model/QTimelinePrivate.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QPainter>
#include <QStyleOptionViewItem>

QTLMediaSignDelegate::QTLMediaSignDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLMediaSignDelegate"))
    , m_image(QTimeSignInfo::signBtnImage())
{
}

QTLMediaSignDelegate::~QTLMediaSignDelegate() = default;

void QTLMediaSignDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem&,
                                 QMediaBlockChunk* block)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!painter || !block || !info)
        return;
    const std::vector<QTimeSignInfo*>& signs = *block->getSignController()->signList();
    if (signs.empty())
        return;
    painter->save();
    const int hv = info->scrollValue();
    const int bw = signButtonWidth(), bh = signButtonHeight();
    const QRect& area = option.rect;
    for (QTimeSignInfo* sign : signs) {
        // Marker times are source times, so adding the play start and taking off the trim gives
        // timeline time; for example, time 500 with start 2000 and trim 300 gives 2200.
        const qint64 at = sign->time + block->getPlayStartTime() - block->getPlayTrimStartTime();
        // A sixteenth of the image width is half a button, since a button is an eighth of the
        // width, so the button is centred on the marker.
        const int x = info->timeConvertVisiblePos(at) - hv - m_image.width() / 16;
        const QRect button(x, area.top() + m_attribute.topOffset, bw, bh);
        const QRect target = button.intersected(area);
        if (target.width() <= 0)
            continue;
        // When the button is cut off on the left, the source rectangle skips the hidden part. A
        // selected marker reads the next frame, one button width further right.
        const int left = (x < area.left() ? area.left() - x : 0) + (sign->selected ? bw : 0);
        QBaseImageDraw::drawImage(*painter, target, QRect(left, 0, target.width(), bh), m_image);
    }
    painter->restore();
}

void QTLMediaSignDelegate::setSignBtnImage(QString path)
{
    QImage image(path);
    if (!image.isNull())
        m_image = image;
}

QTLMediaSignDrawAttribute QTLMediaSignDelegate::signDrawAttribute() { return m_attribute; }

void QTLMediaSignDelegate::setSignDrawAttribute(const QTLMediaSignDrawAttribute& attribute)
{
    m_attribute = attribute;
}

int QTLMediaSignDelegate::signButtonWidth() { return m_image.width() / 8; }

int QTLMediaSignDelegate::signButtonHeight() { return m_image.height() / 2; }
