#pragma once

#include "timeline/model/QTLMediaChunk.h"

#include <string>

class QTimelinePrivate;
class QTransitionBlockChunk;

// One transition between two touching blocks: the tail transition of the left block (its
// left note) and the head transition of the right block (its right note). The cut between
// the blocks lies where the left note ends, so the mode says whether the transition covers
// both sides of it, only the one before or only the one after. The transition manager owns
// bridges; the notes and the move transitions are borrowed.
class QTransitionBridgeChunk : public QTLMediaChunk
{
public:
    enum TransitionMode
    {
        TM_None = 0,
        TM_Overlap = 1,
        TM_Prefix = 2,
        TM_Postfix = 3
    };

    QTransitionBridgeChunk();
    ~QTransitionBridgeChunk() override;

    std::string GetTitle() override;
    qint64 getBlockStartTime() override;
    // The sum of the present notes' durations.
    qint64 getBlockDuration() override;
    void savePressValue() override;
    int getVisibleStartX(QTimelinePrivate* info, bool pressed) override;
    int getVisibleLength(QTimelinePrivate* info, bool pressed) override;

    // Virtual operations in slot order. Side flags: true the left note, false the right one.
    virtual void setTransitionNote(QTransitionBlockChunk* transition, bool left);
    virtual int getTransitionVisibleLength(QTimelinePrivate* info, bool left, bool moving);
    // With moving, the two sides as a move shows them; else the resting visible length.
    virtual int getTransVisibleLenght(QTimelinePrivate* info, bool moving);
    virtual void copyTranstionData(QTransitionBlockChunk& source);
    virtual void copyTranstionBridgeData(QTransitionBridgeChunk& source, bool withTransitions);

    // With moving, the transition that stands for the side during a move.
    QTransitionBlockChunk* getTransitionNote(bool left, bool moving = false);
    TransitionMode transitionMode(bool moving = false);
    void setDrawHide(bool hide);
    bool getDrawHide();
    void setIsMoving(bool moving);
    bool getIsMoving();
    void setMoveTransitionChunk(QTransitionBlockChunk* left, QTransitionBlockChunk* right);
    void setBridgeId(qint64 id);
    qint64 getBridgeId();
    QImage& getBlockIcon();

    // Whether the two blocks no longer touch on one track.
    static bool checkBridgeDisconnect(QTransitionBridgeChunk* bridge);
    // Fixes both notes to the block that stays while the selected one is dragged away.
    static void takeBridgeDisconnect(QTransitionBridgeChunk* bridge);
    static void printBridgeInfo(QTransitionBridgeChunk* bridge);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
