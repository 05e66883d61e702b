#pragma once

#include "timeline/effects/PolicySupport.h"
#include "timeline/effects/QTLEffectAcceptTypeMgr.h"

class QMotionBlockChunk;
class QTLMediaChunk;
class QTreeNode;

// A media block's motions in insertion order (the index is the position; no time order, no
// limit, no duplicate check), whether it may carry any, the host types it accepts and the
// state of its motion button. It does not own its motions: whatever deletes a block releases
// them through the motion manager first.
class QTLMotionController
{
public:
    explicit QTLMotionController(QTLMediaChunk* block);
    virtual ~QTLMotionController();

    QTLMotionController(const QTLMotionController&) = delete;
    QTLMotionController& operator=(const QTLMotionController&) = delete;

    TL::PolicySupport getSupportMotion();
    void setSupportMotion(TL::PolicySupport policy);
    bool isSupportMotion();

    void addMotion(QMotionBlockChunk* motion);
    // A negative or too large index appends.
    void insertMotion(QMotionBlockChunk* motion, int index);
    // Takes the motion out of the list without destroying it; false when it was not there.
    bool removeMotion(QMotionBlockChunk* motion);
    QMotionBlockChunk* indexAt(int index);
    // -1 for a motion not in the list, 0 when the block never had one.
    int indexOf(QMotionBlockChunk* motion);
    int count();
    // Takes every motion out of the list without destroying it.
    void clear();
    // True when a motion the user added is on the block.
    bool isShowEditBtn();
    QTreeNode* motionNotes();
    QTLEffectAcceptTypeMgr* effectAccepteTypeMgr();
    // 0 normal, 1 hovered, 2 pressed.
    void setBtnState(int state);
    int getBtnState();

    // Virtual operations in slot order.
    // The block copy takes the policy and the accepted types itself; motions go through the
    // manager.
    virtual void copyMotionCtrlData(QTLMotionController& other);

private:
    QTLMediaChunk* m_block;
    QTreeNode* m_list = nullptr;
    int m_btnState = 0;
    TL::PolicySupport m_support = TL::PolicySupportDefault;
    QTLEffectAcceptTypeMgr m_acceptTypes;
};
