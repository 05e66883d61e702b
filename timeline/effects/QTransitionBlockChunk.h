#pragma once

#include "timeline/model/QEffectBlockChunk.h"

class QTimelinePrivate;
class QTransitionBridgeChunk;

// A transition at the head or the tail of its media block. Its times and pixels are relative
// to that block. The transition manager owns it; the block and the bridge only borrow it.
class QTransitionBlockChunk : public QEffectBlockChunk
{
public:
    QTransitionBlockChunk();
    ~QTransitionBlockChunk() override;

    qint64 getBlockStartTime() override;
    int getVisibleStartX(QTimelinePrivate* info, bool pressed) override;
    int getVisibleLength(QTimelinePrivate* info, bool pressed) override;

    // Virtual operations in slot order.
    virtual qint64 getTransitionDuration();
    // Copies what describes the transition; not its bridge, bridge id or fixed parent.
    virtual void copyTranstionData(QTransitionBlockChunk& source);

    void setIsHeadTransition(bool head);
    bool getIsHeadTransition();
    void setTransitionDuration(qint64 duration);
    // The partner's duration in the bridge; 0 without partner.
    void setBridgeDuration(qint64 duration);
    qint64 getBridgeDuration();
    // Joins the bridge: a tail transition becomes its left note, a head transition its right.
    void setBridgeObject(QTransitionBridgeChunk* bridge);
    QTransitionBridgeChunk* getBridgeObject();
    // Drops the bridge pointer; the id stays, so the bridge can be found again.
    void releaseBridge();
    void setBridgeId(qint64 id);
    qint64 getBridgeId();
    // The block the transition stays with while its bridge is taken apart.
    void setFixedMediaParent(QTLMediaChunk* block);
    QTLMediaChunk* getFixdMediaParent();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
