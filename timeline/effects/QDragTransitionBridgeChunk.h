#pragma once

#include "timeline/effects/QTransitionBridgeChunk.h"

// The ghost of a transition dragged over the timeline. It owns its two notes, a tail of
// duration 0 and a head of 1 µs, and keeps a duration of its own.
class QDragTransitionBridgeChunk : public QTransitionBridgeChunk
{
public:
    QDragTransitionBridgeChunk();
    ~QDragTransitionBridgeChunk() override;

    // Its own stored duration, not the sum of the notes.
    qint64 getBlockDuration() override;
    void setTransitionNote(QTransitionBlockChunk* transition, bool left) override;

    // Virtual operations in slot order.
    virtual void setTransitionDuration(qint64 duration);

    void resetBridge();
    // Takes both notes off the blocks they were shown on.
    void resetTrans();

private:
    QTransitionBlockChunk* m_left;
    QTransitionBlockChunk* m_right;
};
