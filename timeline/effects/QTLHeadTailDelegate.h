#pragma once

#include "timeline/model/blockMediaType.h"
#include "timeline/view/QTLEffectDelegate.h"

#include <QRect>

// The head/tail effect painter: the effect painting with its own colours, and the mark of the
// blocks that take the effect being dragged.
class QTLHeadTailDelegate : public QTLEffectDelegate
{
    Q_OBJECT

public:
    explicit QTLHeadTailDelegate(QObject* parent = nullptr);
    ~QTLHeadTailDelegate() override;

    using QTLBasePrivateCommonApi::setShowAcceptDraw;
    // The media kinds a dragged head/tail effect may be put on; none, no mark.
    void setShowAcceptDraw(QFlags<blockMediaType> kinds);
    QFlags<blockMediaType> getShowAcceptDraw();
    virtual void drawAcceptBackground(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                                      QMediaBlockChunk* block);

private:
    QFlags<blockMediaType> m_acceptKinds;
};
