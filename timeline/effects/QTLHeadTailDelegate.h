#pragma once

#include "timeline/model/blockMediaType.h"
#include "timeline/view/QTLEffectDelegate.h"

#include <QRect>

// The head/tail effect painter.
class QTLHeadTailDelegate : public QTLEffectDelegate
{
    Q_OBJECT

public:
    explicit QTLHeadTailDelegate(QObject* parent = nullptr);
    ~QTLHeadTailDelegate() override;

    using QTLBasePrivateCommonApi::setShowAcceptDraw;
    // The media kinds a dragged head/tail effect may be attached to; none at first.
    void setShowAcceptDraw(QFlags<blockMediaType> kinds);
    virtual void drawAcceptBackground(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                                      QMediaBlockChunk* block);
};
