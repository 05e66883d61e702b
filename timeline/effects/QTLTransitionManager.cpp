/*
 * Keeps one timeline's transition bridges as children of a tree node whose check states are the
 * selection. A second node holds clipboard copies, and a set holds every transition made here, so
 * the destructor can also free those never bridged. A bridge pairs the left block's tail
 * transition (note slot true) with the right block's head transition (slot false), and each
 * transition's bridge duration holds its partner's length. Length changes are mirrored so both
 * sides stay equal. Deletion runs from the transition up: deleteTransition clears the block's slot
 * and the bridge's note, and with release set the bridge goes once no partner is left.
 * Bridge-level adds and removals are recorded when an undo manager is set, and signals tell the
 * host about adds, deletions and length changes.
 */
#include "timeline/effects/QTLTransitionManager.h"

#include "timeline/effects/QCopyTransitionBridgeChunk.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddTransBridgeCommand.h"
#include "timeline/undo/RNTLRemoveTransitionCommand.h"

#include <QUndoStack>

#include <unordered_set>
#include <vector>

namespace {
// The floor that changeTransDuration applies: a request of 400 becomes 1000.
constexpr qint64 kShortestTransition = 1000;

// Ids are object addresses, so two live objects never share one. Bridges take their own address;
// clipboard copy bridges take a block's address.
qint64 idOf(const void* object) { return static_cast<qint64>(reinterpret_cast<quintptr>(object)); }

QMediaBlockChunk* blockOf(QTransitionBlockChunk* transition)
{
    // Null for a null transition, for one without a parent, or for a parent that is not a media
    // block.
    return transition ? dynamic_cast<QMediaBlockChunk*>(transition->getParentMediaChunk()) : nullptr;
}

QTransitionBlockChunk* partnerOf(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* transition)
{
    // A transition sits in the note slot opposite its head flag, so its partner is the note in the
    // slot equal to that flag. For a head transition, that is the left block's tail in slot true.
    return bridge->getTransitionNote(transition->getIsHeadTransition());
}

std::vector<QTransitionBridgeChunk*> bridgesOf(QTreeNode* tree)
{
    std::vector<QTransitionBridgeChunk*> bridges;
    // A copy of the child list, so callers may empty or change the tree while they walk the copy.
    for (QTreeNode* node : tree->getChildrenList())
        bridges.push_back(static_cast<QTransitionBridgeChunk*>(node));
    return bridges;
}
}

struct QTLTransitionManager::Private
{
    QTreeNode* bridges = new QTreeNode(std::string(), 1, nullptr, false);
    QTreeNode* clipboard = new QTreeNode(std::string(), 1, nullptr, false);
    QRNTLUndoManager* undoManager = nullptr;
    QRNTimeLineWgt* timeLineWgt = nullptr;
    // Every transition made here and not yet deleted, bridged or not.
    std::unordered_set<QTransitionBlockChunk*> made;

    // A child of the current command when there is one, else pushed (its first redo skipped).
    template <typename Make> void record(Make make)
    {
        // Without an undo manager no command is created, but callers still make their change.
        if (undoManager)
            undoManager->recordCommand([&](QUndoCommand* parent) {
                // The second argument tells the factory whether its command becomes a child of a
                // running command.
                return static_cast<RNTLBaseUndoCommand*>(make(parent, parent != nullptr));
            });
    }

    void unlink(QTransitionBridgeChunk* bridge)
    {
        bridge->SetCheck(0);
        bridges->removeChildNote(bridge, true);
    }
};

QTLTransitionManager::QTLTransitionManager(QObject* parent)
    : QObject(parent)
    , d(new Private)
{
}

QTLTransitionManager::~QTLTransitionManager()
{
    // The manager owns the transitions too, those never bridged included: none outlives it
    // in a block's slot.
    releaseAllTransition();
    // releaseAllTransition has already freed every bridged transition, so only unbridged ones
    // remain in the set. Each deleteTransition erases its own entry, which is what ends the loop.
    while (!d->made.empty())
        deleteTransition(*d->made.begin(), false);
    delete d->bridges;
    // The clipboard's bridges and copied notes are freed before the node that holds them.
    clearTransitionClipboard();
    delete d->clipboard;
    delete d;
}

void QTLTransitionManager::setUndoManager(QRNTLUndoManager* undoManager) { d->undoManager = undoManager; }
QRNTLUndoManager* QTLTransitionManager::undoManager() { return d->undoManager; }
void QTLTransitionManager::setTimelineWgt(QRNTimeLineWgt* timeLineWgt) { d->timeLineWgt = timeLineWgt; }

QTreeNode* QTLTransitionManager::BridgeChunks() { return d->bridges; }
int QTLTransitionManager::getTransChunkSelectCount() { return d->bridges->getCheckCount(); }

QTransitionBridgeChunk* QTLTransitionManager::getTransitionSelected()
{
    for (QTransitionBridgeChunk* bridge : bridgesOf(d->bridges)) {
        // Check state 2 marks a selected bridge. Only the first one in tree order is returned,
        // even when several are checked.
        if (bridge->GetCheck() == 2)
            return bridge;
    }
    return nullptr;
}

void QTLTransitionManager::transCheckStateChanged() { emit emitTransSelectChange(); }

QTransitionBlockChunk* QTLTransitionManager::createTransChunk()
{
    auto* transition = new QTransitionBlockChunk;
    // Registered so the destructor frees it even if it never joins a bridge.
    d->made.insert(transition);
    return transition;
}

QTransitionBlockChunk* QTLTransitionManager::creatTransition(qint64 duration, qint64 bridgeDuration, bool head)
{
    QTransitionBlockChunk* transition = createTransChunk();
    transition->setTransitionDuration(duration);
    transition->setBridgeDuration(bridgeDuration);
    transition->setIsHeadTransition(head);
    return transition;
}

QTransitionBridgeChunk* QTLTransitionManager::createTransBridge()
{
    auto* bridge = new QTransitionBridgeChunk;
    // Its own address serves as the id, unique among live bridges.
    bridge->setBridgeId(idOf(bridge));
    return bridge;
}

QTransitionBridgeChunk* QTLTransitionManager::createBridge()
{
    QTransitionBridgeChunk* bridge = createTransBridge();
    // Only inserted into the tree: unlike addTransBridge, it sends no signal and records no
    // command.
    d->bridges->addChildren(bridge);
    return bridge;
}

void QTLTransitionManager::addTransBridge(QTransitionBridgeChunk* bridge)
{
    if (!bridge)
        return;
    d->bridges->addChildren(bridge);
    emit emitAddedBridge(bridge);
    QRNTimeLineWgt* wgt = d->timeLineWgt;
    // The command is recorded after the insertion and the signal, as a child of a running command
    // when there is one.
    d->record([wgt, bridge](QUndoCommand* parent, bool) { return new RNTLAddTransBridgeCommand(wgt, bridge, parent); });
}

QTransitionBlockChunk* QTLTransitionManager::addTransitionToMedia(QMediaBlockChunk* block, qint64 duration,
                                                                  qint64 bridgeDuration, bool head)
{
    if (!block)
        return nullptr;
    QTLTransitionController* controller = block->getTransitionController();
    if (!controller || !controller->isSupportTransition())
        return nullptr;
    // A transition already on that side is deleted first, taking its bridge along if that bridge
    // has no partner left, so the slot never holds two.
    if (QTransitionBlockChunk* previous = controller->getTransition(head))
        deleteTransition(previous, true);
    QTransitionBlockChunk* transition = creatTransition(duration, bridgeDuration, head);
    transition->setParentMediaChunk(block);
    controller->setTransition(transition, head);
    return transition;
}

bool QTLTransitionManager::addTransToBridge(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* transition)
{
    if (!bridge || !transition)
        return false;
    // With a partner present, both sides take the new transition's length. Example: a partner of
    // 2000 whose bridge duration was 2000 meets a new 1500; both transitions and both bridge
    // durations end at 1500, and the partner's change is signalled because 2000 differs from 1500.
    if (QTransitionBlockChunk* partner = partnerOf(bridge, transition)) {
        const qint64 before = partner->getBridgeDuration();
        partner->setTransitionDuration(transition->getTransitionDuration());
        partner->setBridgeDuration(transition->getTransitionDuration());
        transition->setBridgeDuration(partner->getTransitionDuration());
        if (before != transition->getTransitionDuration())
            emit emitTransDurtionChange(partner);
    }
    transition->setBridgeObject(bridge);
    bridge->setTransitionNote(transition, !transition->getIsHeadTransition());
    emit emitAddedTrans(transition);
    emit emitAddTransBridgeDurtionChange(bridge);
    return true;
}

void QTLTransitionManager::createBridgeTrans(QTransitionBridgeChunk* bridge, QTransitionBlockChunk* transition)
{
    if (!bridge || !transition)
        return;
    // Unlike addTransToBridge, the partner keeps its own length. Only the bridge durations are
    // crossed, each side recording the other's length, and nothing is signalled.
    if (QTransitionBlockChunk* partner = partnerOf(bridge, transition)) {
        partner->setBridgeDuration(transition->getTransitionDuration());
        transition->setBridgeDuration(partner->getTransitionDuration());
    }
    transition->setBridgeObject(bridge);
    bridge->setTransitionNote(transition, !transition->getIsHeadTransition());
}

QTransitionBridgeChunk* QTLTransitionManager::addTransitionBridge(QTransitionBlockChunk* transition)
{
    if (!transition)
        return nullptr;
    // A transition that is already bridged keeps its bridge.
    if (QTransitionBridgeChunk* bridge = transition->getBridgeObject())
        return bridge;
    // A stored id finds a bridge still in the tree. An id of -1 never matches, so a new bridge is
    // made in the tree, with no signal or command.
    QTransitionBridgeChunk* bridge = findBridgeForId(transition->getBridgeId());
    if (!bridge)
        bridge = createBridge();
    if (QTransitionBlockChunk* partner = partnerOf(bridge, transition)) {
        partner->setBridgeDuration(transition->getTransitionDuration());
        transition->setBridgeDuration(partner->getTransitionDuration());
    }
    transition->setBridgeObject(bridge);
    return bridge;
}

QTransitionBridgeChunk* QTLTransitionManager::findBridgeForId(qint64 id)
{
    // -1 stands for no bridge and never matches.
    if (id < 0)
        return nullptr;
    for (QTransitionBridgeChunk* bridge : bridgesOf(d->bridges)) {
        if (bridge->getBridgeId() == id)
            return bridge;
    }
    return nullptr;
}

void QTLTransitionManager::changeTransDuration(QTransitionBlockChunk* transition, qint64 duration)
{
    if (!transition)
        return;
    duration = std::max(duration, kShortestTransition);
    transition->setTransitionDuration(duration);
    QTransitionBridgeChunk* bridge = transition->getBridgeObject();
    if (!bridge)
        return;
    // The partner follows fully: both transitions and both bridge durations take the clamped
    // length.
    if (QTransitionBlockChunk* partner = partnerOf(bridge, transition)) {
        partner->setTransitionDuration(duration);
        partner->setBridgeDuration(duration);
        transition->setBridgeDuration(duration);
    }
    // Signalled only for bridged transitions; an unbridged one has already returned.
    emit emitBridgeDurtionChange(bridge);
}

bool QTLTransitionManager::deleteTransition(QTransitionBlockChunk* transition, bool release)
{
    if (!transition)
        return false;
    const bool head = transition->getIsHeadTransition();
    if (QMediaBlockChunk* block = blockOf(transition)) {
        QTLTransitionController* controller = block->getTransitionController();
        // Only the slot that holds this transition: a block never keeps a freed one.
        if (controller && controller->getTransition(head) == transition)
            controller->removeTransition(head);
    }
    if (QTransitionBridgeChunk* bridge = transition->getBridgeObject()) {
        // The partner stays but loses its counterpart, so its bridge duration drops to 0.
        QTransitionBlockChunk* partner = partnerOf(bridge, transition);
        if (partner)
            partner->setBridgeDuration(0);
        // Only the slot that still holds this transition is cleared.
        if (bridge->getTransitionNote(!head) == transition)
            bridge->setTransitionNote(nullptr, !head);
        // Without release, an emptied bridge stays in the tree and keeps its id.
        if (release && !partner) {
            d->unlink(bridge);
            delete bridge;
        }
    }
    transition->releaseBridge();
    // The entry is erased so the destructor does not free this transition a second time.
    d->made.erase(transition);
    delete transition;
    return true;
}

bool QTLTransitionManager::removeTransChunk(QTransitionBlockChunk* transition, bool release)
{
    if (!transition)
        return false;
    // The signal goes out before anything changes, even when the transition has no block and
    // nothing is deleted.
    emit emitDeleteTrans(transition);
    QMediaBlockChunk* block = blockOf(transition);
    if (!block)
        return true;
    const bool head = transition->getIsHeadTransition();
    QTLTransitionController* controller = block->getTransitionController();
    // What gets deleted is whatever the block holds on the transition's side.
    if (QTransitionBlockChunk* held = controller->getTransition(head)) {
        deleteTransition(held, release);
        controller->removeTransition(head);
    }
    return true;
}

bool QTLTransitionManager::removeTranstion(QMediaBlockChunk* block, bool head, bool release)
{
    if (!block || !block->getTransitionController())
        return false;
    QTLTransitionController* controller = block->getTransitionController();
    if (QTransitionBlockChunk* held = controller->getTransition(head))
        deleteTransition(held, release);
    // The slot is cleared even when it held nothing. The result is false only for a missing block
    // or controller.
    controller->removeTransition(head);
    return true;
}

void QTLTransitionManager::deleteTransBridge(QTransitionBridgeChunk* bridge, bool disconnect)
{
    if (!bridge)
        return;
    QRNTimeLineWgt* wgt = d->timeLineWgt;
    // Recorded before the signal and before any note is deleted, so the command is built while the
    // bridge still holds its notes. disconnect reaches the command only when it is a child of a
    // running command.
    d->record([wgt, bridge, disconnect](QUndoCommand* parent, bool child) {
        return new RNTLRemoveTransitionCommand(wgt, bridge, child && disconnect, parent);
    });
    emit emitDeleteBridge(bridge);
    QTransitionBlockChunk* left = bridge->getTransitionNote(true);
    QTransitionBlockChunk* right = bridge->getTransitionNote(false);
    // A bridge with no notes is taken out at once.
    if (!left && !right) {
        d->unlink(bridge);
        delete bridge;
        return;
    }
    // The last note takes the bridge with it.
    deleteTransition(left, true);
    // With both notes present: deleting the left one keeps the bridge, because the right one is
    // its partner; deleting the right one then finds no partner and deletes the bridge. With a
    // single note, the call on null returns false and the other call does the work.
    deleteTransition(right, true);
}

void QTLTransitionManager::deleteSelectTransChunk()
{
    QTransitionBridgeChunk* selected = getTransitionSelected();
    if (!selected)
        return;
    // Only the first checked bridge is removed, and disconnect is false for it.
    deleteTransBridge(selected, false);
    emit emitTransSelectChange();
}

void QTLTransitionManager::releaseMediaBridge(QMediaBlockChunk* block)
{
    if (!block)
        return;
    QTLTransitionController* controller = block->getTransitionController();
    if (!controller || !controller->isSupportTransition())
        return;
    // A bridged side takes its whole bridge, the neighbour's transition included, as an undo
    // command. An unbridged side loses only its own transition.
    for (bool head : {true, false}) {
        QTransitionBlockChunk* transition = controller->getTransition(head);
        if (!transition)
            continue;
        if (QTransitionBridgeChunk* bridge = transition->getBridgeObject())
            deleteTransBridge(bridge, false);
        else
            deleteTransition(transition, true);
    }
}

bool QTLTransitionManager::deleteBridge(QTransitionBridgeChunk* bridge)
{
    if (!bridge)
        return false;
    d->unlink(bridge);
    delete bridge;
    return true;
}

bool QTLTransitionManager::retrieveDeleteBridge(QTransitionBridgeChunk* bridge)
{
    // Refused while both notes are present; with one note or none, the bridge goes.
    if (!bridge || (bridge->getTransitionNote(true) && bridge->getTransitionNote(false)))
        return false;
    // A note left behind must not keep pointing at the bridge, nor find it again by id.
    for (bool left : {true, false}) {
        if (QTransitionBlockChunk* note = bridge->getTransitionNote(left)) {
            note->releaseBridge();
            // With id -1, a later addTransitionBridge makes a fresh bridge instead of finding this
            // one.
            note->setBridgeId(-1);
        }
    }
    d->unlink(bridge);
    delete bridge;
    return true;
}

void QTLTransitionManager::releaseBridge()
{
    const std::vector<QTransitionBridgeChunk*> bridges = bridgesOf(d->bridges);
    // The tree is emptied first. The bridges are then freed without signals, commands or
    // unchecking, and the transitions stay on their blocks, unbridged.
    d->bridges->removeAllchildren();
    for (QTransitionBridgeChunk* bridge : bridges) {
        for (bool left : {true, false}) {
            if (QTransitionBlockChunk* note = bridge->getTransitionNote(left))
                note->releaseBridge();
        }
        delete bridge;
    }
}

void QTLTransitionManager::releaseAllTransition()
{
    const std::vector<QTransitionBridgeChunk*> bridges = bridgesOf(d->bridges);
    d->bridges->removeAllchildren();
    for (QTransitionBridgeChunk* bridge : bridges) {
        for (bool left : {true, false}) {
            if (QTransitionBlockChunk* note = bridge->getTransitionNote(left)) {
                // The note is detached first so that deleteTransition leaves the bridge alone; the
                // bridge is freed just after, already out of the tree. The call still clears the
                // block's slot and the set entry.
                note->releaseBridge();
                deleteTransition(note, false);
            }
        }
        delete bridge;
    }
}

QTransitionBlockChunk* QTLTransitionManager::copySelectBlockChunkTrans(QTransitionBlockChunk* transition)
{
    QMediaBlockChunk* block = blockOf(transition);
    // A transition is copied only if its block is in check state 2 and it has a bridge. A partner
    // on another block must be checked too, or nothing is copied.
    if (!block || block->GetCheck() != 2)
        return nullptr;
    QTransitionBridgeChunk* bridge = transition->getBridgeObject();
    if (!bridge)
        return nullptr;
    qint64 key = -1;
    if (QTransitionBlockChunk* partner = partnerOf(bridge, transition)) {
        if (QMediaBlockChunk* partnerBlock = blockOf(partner)) {
            if (partnerBlock->GetCheck() != 2)
                return nullptr;
            // The partner block's address is the key under which the pair's first copy filed its
            // bridge.
            key = idOf(partnerBlock);
        }
    }
    QVariant value = bridge->getVariant();
    emit emitTransitionBridgeCopyData(bridge, value);
    // For selected neighbours A and B: copying A's tail finds nothing under B's address, so a copy
    // bridge with A's address is made. Copying B's head then looks up A's address and shares that
    // bridge. A transition without a partner always gets a copy bridge of its own.
    QTransitionBridgeChunk* copyBridge = key >= 0 ? findCopyBridgeForId(key) : nullptr;
    if (!copyBridge) {
        copyBridge = new QCopyTransitionBridgeChunk;
        copyBridge->setBridgeId(idOf(block));
        d->clipboard->addChildren(copyBridge);
    }
    // The copy stays out of the set of made transitions; clearTransitionClipboard frees it as a
    // note of its copy bridge.
    auto* copy = new QTransitionBlockChunk;
    copy->copyTranstionData(*transition);
    copy->setBridgeObject(copyBridge);
    copyBridge->copyTranstionBridgeData(*bridge, false);
    // This stores the value the host may have replaced during the signal.
    copyBridge->setVariant(value);
    return copy;
}

QTransitionBridgeChunk* QTLTransitionManager::findCopyBridgeForId(qint64 id)
{
    if (id < 0)
        return nullptr;
    // Searches only the clipboard, never the live bridges.
    for (QTransitionBridgeChunk* bridge : bridgesOf(d->clipboard)) {
        if (bridge->getBridgeId() == id)
            return bridge;
    }
    return nullptr;
}

void QTLTransitionManager::resetCopyTransition() {}

void QTLTransitionManager::clearTransitionClipboard()
{
    const std::vector<QTransitionBridgeChunk*> bridges = bridgesOf(d->clipboard);
    d->clipboard->removeAllchildren();
    for (QTransitionBridgeChunk* bridge : bridges) {
        for (bool left : {true, false}) {
            // The copied blocks go with the block clipboard, which is emptied first.
            delete bridge->getTransitionNote(left);
        }
        delete bridge;
    }
}
