/*
 * Keeps the timeline's block groups as a map from group index to member blocks, mirrored in each
 * block's own group index, where -1 marks no group. Grouping, ungrouping, rebuilding from the
 * track tree and restoring a saved map change both sides and then repaint the track view's
 * viewport. The selection-based edits snapshot the map first and push one undo command holding the
 * before and after maps. The track manager's signals drive two reactions: a released block leaves
 * its group, and a selection change checks every member of the selected blocks' groups unless a
 * double click is in progress.
 */
#include "timeline/view/QTLBlockGroupManager.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLGroupChangeCommand.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QDebug>
#include <QPointer>
#include <QUndoStack>

// The timeline and the track manager are guarded pointers, so each reads null once its object is
// destroyed. doubleClick holds off group checking from OnDoubleClickMediaChunk until
// finishDoubleChick.
struct QTLBlockGroupManager::Private
{
    QPointer<QRNTimeLineWgt> timeline;
    GroupMap groups;
    bool doubleClick = false;
    QPointer<QTrackManager> trackManager;
};

QTLBlockGroupManager::QTLBlockGroupManager(QObject* parent)
    : QObject(parent)
    , d(new Private)
{
}

QTLBlockGroupManager::~QTLBlockGroupManager() { delete d; }

void QTLBlockGroupManager::setTimeLineView(QRNTimeLineWgt* timeLineWgt) { d->timeline = timeLineWgt; }

// A null manager is ignored, and the old connections then stay. The previous manager is
// disconnected first, so repeated calls never leave two managers feeding this object.
void QTLBlockGroupManager::setTrackManager(QTrackManager* manager)
{
    if (!manager)
        return;
    if (d->trackManager)
        disconnect(d->trackManager, nullptr, this, nullptr);
    d->trackManager = manager;
    connect(manager, &QTrackManager::emitDeletedBlock, this, &QTLBlockGroupManager::onDeletedBlock);
    connect(manager, &QTrackManager::emitBlockSelectChange, this, &QTLBlockGroupManager::mediaBlockSelectChange);
}

// Only the map is cleared. The blocks keep their indices and nothing is repainted.
void QTLBlockGroupManager::reRefresh() { d->groups.clear(); }

// Rebuilds the map from the blocks' own indices, taking the manager from the timeline when one is
// linked. Each block child of a track with an index of 0 or more is appended to that index's list,
// in track and child order. Groups of one are kept as found.
void QTLBlockGroupManager::loadViewGroup()
{
    d->groups.clear();
    QTrackManager* manager = d->timeline ? d->timeline->trackManager(false) : d->trackManager.data();
    if (manager) {
        for (QTreeNode* trackNode : manager->trackChunks()->getChildrenList()) {
            for (QTreeNode* node : trackNode->getChildrenList()) {
                auto* block = dynamic_cast<QMediaBlockChunk*>(node);
                if (block && block->getGroupIndex() >= 0)
                    d->groups[block->getGroupIndex()].append(block);
            }
        }
    }
    updateView();
}

bool QTLBlockGroupManager::isHaveGroup(QMediaBlockChunk* block) { return block && block->getGroupIndex() >= 0; }

bool QTLBlockGroupManager::isHaveGroup(QList<QMediaBlockChunk*>& blocks)
{
    for (QMediaBlockChunk* block : blocks) {
        if (isHaveGroup(block))
            return true;
    }
    return false;
}

// Two or more blocks can be grouped when any of them is ungrouped or when they sit in different
// groups. A single block, or blocks already sharing one group, answer false.
bool QTLBlockGroupManager::isCanGroup(QList<QMediaBlockChunk*>& blocks)
{
    if (blocks.size() == 1)
        return false;
    for (QMediaBlockChunk* block : blocks) {
        if (!isHaveGroup(block))
            return true;
    }
    for (QMediaBlockChunk* block : blocks) {
        if (block->getGroupIndex() != blocks.first()->getGroupIndex())
            return true;
    }
    return blocks.isEmpty();
}

void QTLBlockGroupManager::selectedBlocks(QList<QMediaBlockChunk*>& blocks)
{
    if (QTrackManager* manager = d->timeline ? d->timeline->trackManager(false) : d->trackManager.data())
        manager->getBlockChunkSelectList(blocks, false);
}

// Pushes one command with the snapshot taken before the edit and the current map. Nothing is
// recorded without both a timeline and an undo manager.
void QTLBlockGroupManager::recordChange(const GroupMap& before)
{
    QRNTLUndoManager* undo = undoManager();
    if (d->timeline && undo)
        undo->pushCommand([&]() -> QUndoCommand* { return new QRNTLGroupChangeCommand(d->timeline, before, d->groups); });
}

// Only a successful edit that changed the map is recorded, inside an undo bracket named after the
// edit. The edit's own result is passed through either way.
bool QTLBlockGroupManager::recordSelectionEdit(const QString& name, bool result, const GroupMap& before)
{
    if (result && before != d->groups) {
        QRNTLUndoBracket bracket(undoManager(), name);
        recordChange(before);
    }
    return result;
}

bool QTLBlockGroupManager::setSelectBkGroup()
{
    if (!d->timeline)
        return false;
    // The snapshot must be taken before setGroup runs, so the command can restore it.
    const GroupMap before = d->groups;
    QList<QMediaBlockChunk*> blocks;
    selectedBlocks(blocks);
    return recordSelectionEdit(QStringLiteral("Select Bk Group"), setGroup(blocks), before);
}

bool QTLBlockGroupManager::setSelectBkUnGroup()
{
    if (!d->timeline)
        return false;
    // Each selected block leaves its group. Other members keep theirs unless only one is left.
    const GroupMap before = d->groups;
    QList<QMediaBlockChunk*> blocks;
    selectedBlocks(blocks);
    return recordSelectionEdit(QStringLiteral("Select Bk UnGroup"), removeUnGroup(blocks), before);
}

bool QTLBlockGroupManager::deleteSelectMediaGroup() { return setSelectBkUnGroup(); }

// Fewer than two blocks are refused. The blocks first leave their old groups, which may dissolve
// those groups, and then share the lowest free index. For example, with {0: [A, B], 1: [C, D]},
// grouping A and C leaves B and D alone, so both lose their index and the map empties; A and C
// then become group 0.
bool QTLBlockGroupManager::setGroup(QList<QMediaBlockChunk*>& blocks)
{
    if (blocks.size() < 2)
        return false;
    removeUnGroup(blocks);
    const int group = findMinGroupIndex();
    for (QMediaBlockChunk* block : blocks)
        block->setGroupIndex(group);
    d->groups[group] = blocks;
    updateView();
    return true;
}

bool QTLBlockGroupManager::removeUnGroup(QList<QMediaBlockChunk*>& blocks)
{
    // The blocks are widened to the base chunk type so that one routine also serves a track's
    // children. The view repaints only when the call succeeded.
    std::vector<IBaseChunk*> list(blocks.begin(), blocks.end());
    if (!removeUnGroup(list))
        return false;
    updateView();
    return true;
}

// Answers false only for an empty list; any other list counts as done, even when no block was
// grouped. Chunks that are not media blocks, ungrouped blocks and blocks whose index has no entry
// are skipped, and the last kind keep their index.
bool QTLBlockGroupManager::removeUnGroup(std::vector<IBaseChunk*>& blocks)
{
    if (blocks.empty())
        return false;
    for (IBaseChunk* chunk : blocks) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (!isHaveGroup(block))
            continue;
        auto group = d->groups.find(block->getGroupIndex());
        if (group == d->groups.end())
            continue;
        block->setGroupIndex(-1);
        group->removeOne(block);
    }
    // A group left with one member is dissolved here.
    refreshValidGroup();
    return true;
}

// Unlike removeUnGroup, this removes whole groups: every group touched by a given block loses all
// its members, and each index is taken once.
bool QTLBlockGroupManager::setUnGroup(QList<QMediaBlockChunk*>& blocks)
{
    QList<int> groups;
    for (QMediaBlockChunk* block : blocks) {
        if (block && block->getGroupIndex() >= 0 && !groups.contains(block->getGroupIndex()))
            groups << block->getGroupIndex();
    }
    if (groups.isEmpty())
        return false;
    deleteGroupList(groups);
    updateView();
    return true;
}

// Clears every member's index. With erase false the entry stays, which lets a caller that is
// iterating the map clear it afterwards.
void QTLBlockGroupManager::deleteGroup(int group, bool erase)
{
    auto found = d->groups.find(group);
    if (found == d->groups.end())
        return;
    for (QMediaBlockChunk* block : qAsConst(*found)) {
        if (block)
            block->setGroupIndex(-1);
    }
    if (erase)
        d->groups.erase(found);
}

void QTLBlockGroupManager::deleteGroupList(QList<int>& groups)
{
    for (int group : groups)
        deleteGroup(group, true);
}

void QTLBlockGroupManager::resetGroupAll()
{
    // Entries are not erased inside the loop, because that would break the iteration; the map is
    // cleared after it.
    for (auto it = d->groups.begin(); it != d->groups.end(); ++it)
        deleteGroup(it.key(), false);
    d->groups.clear();
}

// Keeps groups of two or more members. A group of one frees its block, and an empty group is
// dropped without notice.
void QTLBlockGroupManager::refreshValidGroup()
{
    GroupMap valid;
    for (auto it = d->groups.cbegin(); it != d->groups.cend(); ++it) {
        if (it->size() > 1)
            valid.insert(it.key(), *it);
        else if (it->size() == 1 && it->first())
            it->first()->setGroupIndex(-1);
    }
    d->groups = valid;
}

// Counts up from 0 while the iterated keys match, which gives the first gap. Keys 0, 1, 3 in that
// order answer 2, and an empty map answers 0.
int QTLBlockGroupManager::findMinGroupIndex()
{
    int candidate = 0;
    for (auto it = d->groups.cbegin(); it != d->groups.cend() && it.key() == candidate; ++it)
        ++candidate;
    return candidate;
}

void QTLBlockGroupManager::getcurrtGroup(GroupMap& groups) { groups = d->groups; }
QTLBlockGroupManager::GroupMap& QTLBlockGroupManager::getcurrtGroup() { return d->groups; }

// Current members are freed first, so blocks missing from the new map end up ungrouped. Then each
// listed block takes its entry's key. No undo command is pushed here.
void QTLBlockGroupManager::setGroupInfoList(GroupMap groups)
{
    resetGroupAll();
    d->groups = groups;
    for (auto it = d->groups.cbegin(); it != d->groups.cend(); ++it) {
        for (QMediaBlockChunk* block : *it) {
            if (block)
                block->setGroupIndex(it.key());
        }
    }
    updateView();
}

// True when the block is ungrouped, when its group is unknown, or when every non-null member has
// check state 2.
bool QTLBlockGroupManager::checkGroupIsCheck(QMediaBlockChunk* block)
{
    if (!isHaveGroup(block))
        return true;
    auto group = d->groups.constFind(block->getGroupIndex());
    if (group == d->groups.cend())
        return true;
    for (QMediaBlockChunk* member : *group) {
        if (member && member->GetCheck() != 2)
            return false;
    }
    return true;
}

// Each distinct group among the blocks is visited once. Check state 2 goes to every member whose
// parent is a track; when a view exists, only tracks it lets be edited count.
void QTLBlockGroupManager::setGroupCheck(QList<QMediaBlockChunk*>& blocks)
{
    QList<int> groups;
    for (QMediaBlockChunk* block : blocks) {
        if (block && block->getGroupIndex() >= 0 && !groups.contains(block->getGroupIndex()))
            groups << block->getGroupIndex();
    }
    QTrackView* view = d->timeline ? d->timeline->trackViewView() : nullptr;
    for (int index : qAsConst(groups)) {
        auto group = d->groups.constFind(index);
        if (group == d->groups.cend())
            continue;
        for (QMediaBlockChunk* member : *group) {
            auto* track = member ? dynamic_cast<QTrackItemChunk*>(member->getParent()) : nullptr;
            if (track && (!view || view->trackIsEditEnable(track)))
                member->SetCheck(2);
        }
    }
}

// Frees every child of the track from its group. The result is true whenever the track has
// children. An undo command is pushed only if the map changed, and it gets no bracket of its own.
bool QTLBlockGroupManager::deleteTrackRefreshGroup(QTrackItemChunk* track)
{
    if (!track)
        return false;
    const GroupMap before = d->groups;
    std::vector<IBaseChunk*> blocks(track->getChildrenList().begin(), track->getChildrenList().end());
    const bool changed = removeUnGroup(blocks);
    if (changed && before != d->groups)
        recordChange(before);
    return changed;
}

// Regroups added blocks. Each block is keyed by its temporary index, or by its group index when it
// has no temporary one, and blocks with neither are left out. Each key's set becomes a new group
// at the lowest free index, and the temporary indices are cleared. Each set's entry is written
// before the next lookup, so two sets get two different indices.
bool QTLBlockGroupManager::refreshAddMediaGroup(QList<QMediaBlockChunk*>& blocks)
{
    if (blocks.size() < 2)
        return false;
    const GroupMap before = d->groups;
    GroupMap sets;
    for (QMediaBlockChunk* block : blocks) {
        if (!block)
            continue;
        const int key = block->getGroupTempIndex() >= 0 ? block->getGroupTempIndex() : block->getGroupIndex();
        if (key >= 0)
            sets[key].append(block);
    }
    for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
        const int group = findMinGroupIndex();
        for (QMediaBlockChunk* block : *it) {
            block->setGroupIndex(group);
            block->setGroupTempIndex(-1);
        }
        d->groups[group] = *it;
    }
    recordChange(before);
    updateView();
    return true;
}

// Puts each grouped block back into its index's list when it is missing there, and frees blocks
// whose index has no entry. An undo command is pushed whenever one of the blocks had an index.
void QTLBlockGroupManager::synchrMediaGroup(QList<QMediaBlockChunk*>& blocks)
{
    if (blocks.isEmpty())
        return;
    const GroupMap before = d->groups;
    bool grouped = false;
    for (QMediaBlockChunk* block : blocks) {
        if (!isHaveGroup(block))
            continue;
        grouped = true;
        auto group = d->groups.find(block->getGroupIndex());
        if (group == d->groups.end())
            block->setGroupIndex(-1);
        else if (!group->contains(block))
            group->append(block);
    }
    if (grouped)
        recordChange(before);
}

QRNTLUndoManager* QTLBlockGroupManager::undoManager()
{
    QTrackView* view = d->timeline ? d->timeline->trackViewView() : nullptr;
    return view ? view->undoManager() : nullptr;
}

void QTLBlockGroupManager::mediaBlockSelectChange()
{
    // During a double click the group is not spread, so the single block that
    // OnDoubleClickMediaChunk checked stays alone.
    if (d->doubleClick)
        return;
    QList<QMediaBlockChunk*> blocks;
    selectedBlocks(blocks);
    setGroupCheck(blocks);
}

void QTLBlockGroupManager::onDeletedBlock(QMediaBlockChunk* block, bool released)
{
    // Only a released block is handled. It leaves its group, which dissolves a group of two, and
    // the change is recorded.
    if (!released || !isHaveGroup(block))
        return;
    const GroupMap before = d->groups;
    QList<QMediaBlockChunk*> blocks{block};
    const int group = block->getGroupIndex();
    removeUnGroup(blocks);
    QRNTLUndoManager* undo = undoManager();
    qDebug() << "---------delete bk GroupIndex--" << group << (undo && undo->isBeginUndoEvents());
    recordChange(before);
}

void QTLBlockGroupManager::OnDoubleClickMediaChunk(QMediaBlockChunk* block)
{
    if (!isHaveGroup(block))
        return;
    // The flag stays set until finishDoubleChick, so selection changes from here on do not check
    // the rest of the group.
    d->doubleClick = true;
    qDebug() << "--OnDoubleClickMediaChunk----";
    QTrackManager* manager = d->timeline ? d->timeline->trackManager(false) : d->trackManager.data();
    // Everything is unchecked first, so only this block ends up checked before the manager is
    // told.
    if (manager)
        manager->trackChunks()->setCheckAllItem(false);
    block->SetCheck(2);
    if (manager)
        manager->checkStateChanged();
    updateView();
}

void QTLBlockGroupManager::finishDoubleChick() { d->doubleClick = false; }
bool QTLBlockGroupManager::isDoubleClick() { return d->doubleClick; }

// Repaints the viewport only; nothing happens without a linked timeline and track view.
void QTLBlockGroupManager::updateView()
{
    if (QTrackView* view = d->timeline ? d->timeline->trackViewView() : nullptr)
        view->viewport()->update();
}
