#pragma once

#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QImage>
#include <QObject>
#include <QRect>

class QEffectBlockChunk;
class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTrackOptionItem;

// The painter of the head and tail effects attached to a media block: framed boxes at the
// block's ends with a grip at their inner end.
class QTLEffectDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLEffectDelegate(QObject* parent = nullptr);
    ~QTLEffectDelegate() override;

    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    virtual void drawEffectBlock(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                                 QEffectBlockChunk* effect);
    virtual void drawFrame(QPainter* painter, QRect rect, const QTrackOptionItem& item, QEffectBlockChunk* effect);

    void setHeadTailDrawHide(bool hide);
    void setDrawRectTopBottomOffset(int top, int bottom);
    void setUseImageHanld(bool use);
    // A missing file gives no grip image.
    void setHanldImage(QString normal, QString selected);

private:
    bool m_headTailDrawHide = false;
    int m_topOffset = 0;
    int m_bottomOffset = 0;
    bool m_useImageHandle = false;
    QImage m_handleImage;
    QImage m_handleImageSelected;
};
