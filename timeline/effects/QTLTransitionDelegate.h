#pragma once

#include "timeline/effects/QTLTransitionDrawAttribute.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QObject>
#include <QRect>

class QMediaBlockChunk;
class QPainter;
class QStyleOptionViewItem;
class QTrackOptionItem;
class QTransitionBlockChunk;

// The transition painter: for each block it draws the bridges of the block's transitions
// and of a drag's ghosts, a rounded frame across the cut with the bridge's icon, once per
// bridge; and the highlight on a block that can take a dragged transition.
class QTLTransitionDelegate : public QObject, public QTLBasePrivateCommonApi
{
    Q_OBJECT

public:
    explicit QTLTransitionDelegate(QObject* parent = nullptr);
    ~QTLTransitionDelegate() override;

    QTLTransitionDrawAttribute& transitionDrawAttribute();
    void setTransitionDrawAttribute(const QTLTransitionDrawAttribute& attribute);
    int transitionHeight(int height);

    const QPalette& palette() override;
    void setPalette(const QPalette& palette) override;
    void setShowAcceptDraw(bool show) override;
    bool isShowAcceptDraw() override;

    // Virtual operations in slot order. The option's rect is the block's rect on the viewport.
    virtual void paint(QPainter* painter, const QStyleOptionViewItem& option, const QTrackOptionItem& item,
                       QMediaBlockChunk* block);
    virtual void drawTransitionBlock(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QTrackOptionItem& item, QTransitionBlockChunk* transition);
    virtual void drawIcon(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                          QTransitionBlockChunk* transition);
    virtual void drawFrame(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                           QTransitionBlockChunk* transition);
    virtual void drawAcceptBackground(QPainter* painter, QRect rect, const QTrackOptionItem& item,
                                      QMediaBlockChunk* block);

private:
    QTLTransitionDrawAttribute m_attribute;
};
