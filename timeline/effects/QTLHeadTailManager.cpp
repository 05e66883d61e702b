/*
 * Adds, deletes and re-times head/tail effects on blocks and reports each change through signals.
 * Adds and removes are also recorded with the undo manager when one is set. Every instance is
 * registered in a process-wide list, and one of them is current: the first one built, until it
 * dies and the oldest survivor takes over, or until setHeadTailManager picks a live one.
 * managerOfBlock finds a block's manager by matching the root of the block's tree to a manager's
 * track root. The selection is read from the check state of effects on visible tracks.
 */
#include "timeline/effects/QTLHeadTailManager.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddHeadTailCommand.h"
#include "timeline/undo/RNTLRemoveHeadTailCommand.h"
#include "timeline/view/QRNTimeLineWgt.h"

#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace {
// Every live manager, oldest first; the current one is among them or null.
std::vector<QTLHeadTailManager*>& liveManagers()
{
    // The function-local static is built on first use, so a manager built during static start-up
    // still finds it.
    static std::vector<QTLHeadTailManager*> managers;
    return managers;
}
QTLHeadTailManager* s_headTailManager = nullptr;
}

struct QTLHeadTailManager::Private
{
    QRNTLUndoManager* undoManager = nullptr;
    // QPointer turns null when the timeline widget is destroyed, and tracks() then returns null.
    QPointer<QRNTimeLineWgt> timeline;

    QTrackManager* tracks() { return timeline ? timeline->trackManager(false) : nullptr; }
};

QTLHeadTailManager::QTLHeadTailManager(QObject* parent)
    : QObject(parent)
    , d(new Private)
{
    liveManagers().push_back(this);
    // Only the first manager becomes current by itself.
    if (!s_headTailManager)
        s_headTailManager = this;
}

QTLHeadTailManager::~QTLHeadTailManager()
{
    std::vector<QTLHeadTailManager*>& managers = liveManagers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    // Another timeline may still copy blocks: it gets the current place, never a freed one.
    if (s_headTailManager == this)
        s_headTailManager = managers.empty() ? nullptr : managers.front();
    delete d;
}

QTLHeadTailManager* QTLHeadTailManager::getHeadTailManger() { return s_headTailManager; }

void QTLHeadTailManager::setHeadTailManager(QTLHeadTailManager* manager)
{
    const std::vector<QTLHeadTailManager*>& managers = liveManagers();
    // Null clears the current manager; a pointer not in the live list is ignored, so the current
    // manager is always a live one or null.
    if (!manager || std::find(managers.begin(), managers.end(), manager) != managers.end())
        s_headTailManager = manager;
}

QTLHeadTailManager* QTLHeadTailManager::managerOfBlock(QMediaBlockChunk* block)
{
    if (!block)
        return nullptr;
    // A manager matches when its track manager's track root is this topmost node.
    QTreeNode* root = block;
    while (root->getParent())
        root = root->getParent();
    for (QTLHeadTailManager* manager : liveManagers()) {
        QTrackManager* tracks = manager->d->tracks();
        if (tracks && tracks->trackChunks() == root)
            return manager;
    }
    return nullptr;
}

void QTLHeadTailManager::setUndoManager(QRNTLUndoManager* undoManager) { d->undoManager = undoManager; }
QRNTLUndoManager* QTLHeadTailManager::undoManager() { return d->undoManager; }
void QTLHeadTailManager::setTimelineWgt(QRNTimeLineWgt* timeLineWgt) { d->timeline = timeLineWgt; }

QEffectHeadTailChunk* QTLHeadTailManager::createHeadTailChunk() { return new QEffectHeadTailChunk; }

bool QTLHeadTailManager::addHeadTail(QMediaBlockChunk* block, QEffectHeadTailChunk* effect)
{
    QEffectController* effects = block && effect ? block->getEffectController() : nullptr;
    if (!effects || !effects->isSupportHeadTail())
        return false;
    // An effect already at the same end is deleted first, with its removal recorded, so each end
    // holds at most one effect.
    if (QEffectHeadTailChunk* present = effects->getHeadTail(effect->getIsHeadHeadTail()))
        deleteHeadTail(present);
    effects->addHeadTailChunk(effect);
    effects->syncEffectTimeToRatio();
    emit emitAddedHeadTail(effect);
    // Recording happens only with an undo manager set.
    if (d->undoManager) {
        QRNTimeLineWgt* timeline = d->timeline;
        d->undoManager->recordCommand(
            [&](QUndoCommand* parent) { return new RNTLAddHeadTailCommand(timeline, effect, parent); });
    }
    return true;
}

void QTLHeadTailManager::deleteHeadTail(QEffectHeadTailChunk* effect)
{
    auto* block = effect ? dynamic_cast<QMediaBlockChunk*>(effect->getParentMediaChunk()) : nullptr;
    QEffectController* effects = block ? block->getEffectController() : nullptr;
    if (!effects)
        return;
    // The removal is recorded and announced while the effect is still attached; then the effect is
    // taken off and freed, and callers must not use it afterwards.
    if (d->undoManager) {
        QRNTimeLineWgt* timeline = d->timeline;
        d->undoManager->recordCommand(
            [&](QUndoCommand* parent) { return new RNTLRemoveHeadTailCommand(timeline, effect, parent); });
    }
    emit emitDeleteHeadTail(effect);
    effects->removeHeadTailChunk(effect);
    delete effect;
}

void QTLHeadTailManager::changeHeadTailDuration(QEffectHeadTailChunk* effect, qint64 duration)
{
    if (!effect)
        return;
    effect->setEffectDuration(duration);
    emit emitHeadTailDurtionChange(effect);
}

void QTLHeadTailManager::deleteSelectTransChunk()
{
    std::vector<IBaseChunk*> selected;
    getHeadTailSelectList(selected);
    // The whole selection is gathered before any deletion, so the deletions do not disturb the
    // walk.
    for (IBaseChunk* chunk : selected)
        deleteHeadTail(dynamic_cast<QEffectHeadTailChunk*>(chunk));
    // The selection signal fires once for the batch, and only when something was deleted.
    if (!selected.empty())
        emit emitHeadTailSelectChange();
}

namespace {

// Calls the visitor with the effect tree of every block on the visible tracks.
template <typename Visit>
void forEachEffectTree(QTrackManager* tracks, Visit visit)
{
    if (!tracks)
        return;
    for (QTreeNode* node : tracks->trackChunks()->getChildrenList()) {
        auto* track = dynamic_cast<QTrackItemChunk*>(node);
        // Hidden tracks are skipped, so their effects are neither counted nor deleted as selected.
        if (!track || !track->trackIsVisible())
            continue;
        for (QTreeNode* child : track->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(child);
            QEffectController* effects = block ? block->getEffectController() : nullptr;
            if (effects && effects->getEffectChunks())
                visit(effects->getEffectChunks());
        }
    }
}

} // namespace

int QTLHeadTailManager::getHeadTailSelectCount()
{
    int count = 0;
    forEachEffectTree(d->tracks(), [&count](QTreeNode* tree) { count += tree->getCheckCount(); });
    return count;
}

void QTLHeadTailManager::getHeadTailSelectList(std::vector<IBaseChunk*>& list)
{
    list.clear();
    forEachEffectTree(d->tracks(), [&list](QTreeNode* tree) {
        for (QTreeNode* node : tree->getChildrenList()) {
            // Only direct children of an effect tree with check state 2 are listed.
            if (auto* effect = dynamic_cast<QEffectHeadTailChunk*>(node); effect && effect->GetCheck() == 2)
                list.push_back(effect);
        }
    });
}

void QTLHeadTailManager::headTailCheckStateChanged() { emit emitHeadTailSelectChange(); }

void QTLHeadTailManager::copyEffectChunkData(QEffectHeadTailChunk* effect, QVariant& value)
{
    emit emitHeadTailCopyData(effect, value);
}

// Sends the same duration-change signal as changeHeadTailDuration, without changing the effect.
void QTLHeadTailManager::headTailkMoveOperated(QEffectHeadTailChunk* effect)
{
    emit emitHeadTailDurtionChange(effect);
}
