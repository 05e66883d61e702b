/*
 * Brings motions into blocks and takes them out, announcing each change to the host and recording
 * it for undo. insertMotion puts a motion into the block's controller, emits the add signals and
 * records an add command, while removeMotionChunk pushes a remove command before the motion
 * leaves, emits signals around the removal and deletes it. The copy operations first empty the
 * target's list, then copy each source motion, with hostCopy letting the host supply a value
 * through emitMotionCopyData. While no undo manager is set, nothing is recorded.
 */
#include "timeline/effects/QTLMotionManager.h"

#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMotionCommand.h"
#include "timeline/undo/RNTLRemoveMotionCommand.h"

#include <QDebug>
#include <QUndoStack>

#include <vector>

namespace {
QTLMotionController* supportingController(QMediaBlockChunk* block)
{
    QTLMotionController* controller = block ? block->getMotionController() : nullptr;
    return controller && controller->isSupportMotion() ? controller : nullptr;
}

// The motions of a list, in order, as they were before anything changes it.
std::vector<QMotionBlockChunk*> motionsOf(QTLMotionController* controller)
{
    std::vector<QMotionBlockChunk*> motions;
    for (int i = 0; i < controller->count(); ++i)
        motions.push_back(controller->indexAt(i));
    return motions;
}
}

QTLMotionManager::QTLMotionManager(QObject* parent)
    : QObject(parent)
{
}

QTLMotionManager::~QTLMotionManager() = default;

void QTLMotionManager::setUndoManager(QRNTLUndoManager* undoManager) { m_undoManager = undoManager; }
QRNTLUndoManager* QTLMotionManager::undoManager() { return m_undoManager; }
void QTLMotionManager::setTimelineWgt(QRNTimeLineWgt* timeLineWgt) { m_timeLineWgt = timeLineWgt; }
QMotionBlockChunk* QTLMotionManager::createMotionChunk() { return new QMotionBlockChunk; }
void QTLMotionManager::addMotionChunk(QMediaBlockChunk* block, QMotionBlockChunk* motion) { insertMotion(block, motion, -1); }

void QTLMotionManager::insertMotion(QMediaBlockChunk* block, QMotionBlockChunk* motion, int index)
{
    // A block without motion support leaves the motion uninserted and unannounced, and the caller
    // still owns it.
    QTLMotionController* controller = supportingController(block);
    if (!controller || !motion)
        return;
    controller->insertMotion(motion, index);
    emit emitAddMotion(motion);
    emit emitAddMotionFinish(motion);
    // The command copies the motion, so it is made once the motion is in the list.
    recordAdd(motion);
}

void QTLMotionManager::recordAdd(QMotionBlockChunk* motion)
{
    if (!m_undoManager)
        return;
    QRNTimeLineWgt* timeline = m_timeLineWgt;
    // The factory captures the timeline and motion by value and builds the command under the
    // parent the undo manager gives it.
    m_undoManager->recordCommand(
        [timeline, motion](QUndoCommand* parent) { return new RNTLAddMotionCommand(timeline, motion, parent); });
}

void QTLMotionManager::removeMotionChunk(QMotionBlockChunk* motion)
{
    auto* block = motion ? dynamic_cast<QMediaBlockChunk*>(motion->getParentMediaChunk()) : nullptr;
    // A motion whose parent is not a media block is neither removed nor deleted.
    if (!block)
        return;
    QTLMotionController* controller = block->getMotionController();
    // Recorded while the motion still has its index; always on the stack itself.
    if (m_undoManager)
        m_undoManager->pushCommand([&]() -> QUndoCommand* { return new RNTLRemoveMotionCommand(m_timeLineWgt, motion); });
    // Slots of the finish signal get a pointer that is deleted right after they return.
    emit emitRemoveMotion(motion);
    controller->removeMotion(motion);
    emit emitRemoveMotionFinish(motion);
    qDebug() << "delete motion---->" << static_cast<void*>(motion);
    delete motion;
}

void QTLMotionManager::releaseMediaMotion(QMediaBlockChunk* block)
{
    QTLMotionController* controller = supportingController(block);
    if (!controller || !controller->motionNotes())
        return;
    // Removed from the last index down, so each removal leaves the indices still to be visited
    // unchanged.
    for (int i = controller->count() - 1; i >= 0; --i)
        removeMotionChunk(controller->indexAt(i));
    controller->clear();
}

// Whatever the block's policy now is, its motions go with it.
void QTLMotionManager::releaseMediaAllMotion(QMediaBlockChunk* block)
{
    QTLMotionController* controller = block ? block->getMotionController() : nullptr;
    if (!controller || !controller->motionNotes())
        return;
    // Taken before clear, so each motion can still be deleted afterwards; no signal is sent and no
    // undo is recorded.
    const std::vector<QMotionBlockChunk*> motions = motionsOf(controller);
    controller->clear();
    for (QMotionBlockChunk* motion : motions)
        delete motion;
}

bool QTLMotionManager::startCopy(QMediaBlockChunk* target, QMediaBlockChunk* source)
{
    QTLMotionController* targets = supportingController(target);
    if (!targets || !supportingController(source))
        return false;
    // The target's list is emptied before any copy, so a copy replaces the target's motions
    // instead of adding to them.
    targets->clear();
    return true;
}

QMotionBlockChunk* QTLMotionManager::hostCopy(QMotionBlockChunk* source)
{
    // The value goes to the signal by reference, so a connected slot can replace it before the
    // copy takes it.
    QVariant value = source->getVariant();
    emit emitMotionCopyData(source, value);
    QMotionBlockChunk* copy = createMotionChunk();
    copy->copyMotionData(*source);
    copy->setVariant(value);
    return copy;
}

void QTLMotionManager::copySelectBlockChunkMotion(QMediaBlockChunk* target, QMediaBlockChunk* source)
{
    if (!startCopy(target, source))
        return;
    for (QMotionBlockChunk* motion : motionsOf(source->getMotionController()))
        target->getMotionController()->addMotion(hostCopy(motion));
}

void QTLMotionManager::apartMediaChunkMotion(QMediaBlockChunk* target, QMediaBlockChunk* source)
{
    if (!startCopy(target, source))
        return;
    for (QMotionBlockChunk* motion : motionsOf(source->getMotionController()))
        insertMotion(target, hostCopy(motion), -1);
}

void QTLMotionManager::pasteBlockChunkAddMotion(QMediaBlockChunk* target, QMediaBlockChunk* source)
{
    if (!startCopy(target, source))
        return;
    for (QMotionBlockChunk* motion : motionsOf(source->getMotionController())) {
        // Only the motion data is copied, with no call to the host.
        QMotionBlockChunk* copy = createMotionChunk();
        copy->copyMotionData(*motion);
        insertMotion(target, copy, -1);
    }
}

void QTLMotionManager::synchrAddMotionUndoCommand(QMediaBlockChunk* block)
{
    // No support check, only the motionNotes test, so every motion in the list is recorded.
    QTLMotionController* controller = block ? block->getMotionController() : nullptr;
    if (!controller || !controller->motionNotes())
        return;
    // In list order: undo, which goes backwards, then finds every motion at its index, and
    // redo puts them back in their order.
    for (int i = 0; i < controller->count(); ++i)
        recordAdd(controller->indexAt(i));
}
