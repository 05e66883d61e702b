/*
 * Builds the drag ghost bridge, marked as a temporary drag, with two transition notes that it
 * creates and deletes itself. It can be cleared between hovers: resetBridge zeroes the notes,
 * detaches them and zeroes the bridge's own duration. resetTrans tells each note's block to drop
 * its drag transition and then detaches the note.
 */
#include "timeline/effects/QDragTransitionBridgeChunk.h"

#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/model/QMediaBlockChunk.h"

QDragTransitionBridgeChunk::QDragTransitionBridgeChunk()
    : m_left(new QTransitionBlockChunk)
    , m_right(new QTransitionBlockChunk)
{
    setIsTempDrag(true);
    setTransitionNote(m_left, true);
    setTransitionNote(m_right, false);
    m_left->setIsHeadTransition(false);
    m_right->setIsHeadTransition(true);
    m_left->setBridgeObject(this);
    m_right->setBridgeObject(this);
    m_left->setTransitionDuration(0);
    m_right->setTransitionDuration(1);
    QTLMediaChunk::setBlockDuration(0);
}

QDragTransitionBridgeChunk::~QDragTransitionBridgeChunk()
{
    delete m_left;
    delete m_right;
}

qint64 QDragTransitionBridgeChunk::getBlockDuration() { return QTLMediaChunk::getBlockDuration(); }

void QDragTransitionBridgeChunk::setTransitionNote(QTransitionBlockChunk* transition, bool left)
{
    QTransitionBridgeChunk::setTransitionNote(transition, left);
}

void QDragTransitionBridgeChunk::setTransitionDuration(qint64 duration) { setBlockDuration(duration); }

void QDragTransitionBridgeChunk::resetBridge()
{
    for (QTransitionBlockChunk* note : {m_left, m_right}) {
        note->setTransitionDuration(0);
        note->setParentMediaChunk(nullptr);
    }
    // The bridge's own stored duration also goes to 0, since getBlockDuration reads that value and
    // not the notes.
    setBlockDuration(0);
}

void QDragTransitionBridgeChunk::resetTrans()
{
    for (bool left : {true, false}) {
        QTransitionBlockChunk* note = getTransitionNote(left);
        if (!note)
            continue;
        if (auto* block = dynamic_cast<QMediaBlockChunk*>(note->getParentMediaChunk()))
            block->getTransitionController()->setDragTransition(nullptr, !left);
        note->setParentMediaChunk(nullptr);
    }
}
