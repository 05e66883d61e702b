#pragma once

#include "timeline/effects/PolicySupport.h"

#include <QtGlobal>

#include <vector>

class IBaseChunk;
class QKeyframeChunk;
class QTLMediaChunk;
class QTreeNode;

// A media block's keyframes, owned here and kept in insertion order; whoever needs time order
// asks for the sorted list. Times are source times of the block (its trim start's scale).
class QTLKeyframeController
{
public:
    explicit QTLKeyframeController(QTLMediaChunk* block);
    ~QTLKeyframeController();

    QTLKeyframeController(const QTLKeyframeController&) = delete;
    QTLKeyframeController& operator=(const QTLKeyframeController&) = delete;

    // Destroys every keyframe.
    void releaseAll();
    void setSupportKeyframe(TL::PolicySupport policy);
    TL::PolicySupport getSupportKeyframe();
    bool isSupportKeyframe();

    void addKeyframe(QKeyframeChunk* keyframe);
    // The list takes the keyframe; a negative or too large index appends.
    void insertKeyframe(QKeyframeChunk* keyframe, int index);
    // Hands the keyframe back to the caller; false when it was not in the list.
    bool removeKeyframe(QKeyframeChunk* keyframe);
    QKeyframeChunk* indexAt(int index);
    // -1 for a keyframe not in the list, 0 when the block never had one.
    int indexOf(QKeyframeChunk* keyframe);
    int count();
    // Hands every keyframe back to the caller.
    void clear();
    // The list node, null before the first keyframe; its check count is the selected ones.
    QTreeNode* keyframeNotes();

    // Takes the other's policy and, where this block may carry keyframes, copies of its
    // keyframes in place of its own.
    void copyKeyframeData(QTLKeyframeController* source);
    // Appends a copy of each keyframe of the list.
    void setKeyframeList(std::vector<IBaseChunk*>* list);
    // The keyframes by time; equal times keep their list order in both directions. Without
    // a list the result is left as it was.
    void getLocationSortList(std::vector<IBaseChunk*>& list, bool ascending);
    // How far the keyframe may be dragged, as timeline times: inside the played part of the
    // block and 1 ms away from its neighbours.
    bool getKeyFrameSection(QKeyframeChunk* keyframe, qint64& low, qint64& high);

    // A keyframe dragged in from outside while it is over this block; not owned.
    void setDragKeyframe(QKeyframeChunk* keyframe);
    QKeyframeChunk* getDragKeyframe();

private:
    void deleteKeyframes();

    QTLMediaChunk* m_block;
    QTreeNode* m_list = nullptr;
    QKeyframeChunk* m_dragKeyframe = nullptr;
    TL::PolicySupport m_support = TL::PolicySupportDefault;
};
