/*
 * Keeps a media block's motions as the children of a tree node list, together with the motion
 * policy, the accepted host types and the motion button state. The list is created on the first
 * insert, and insertMotion ties each motion to the block before adding it. Removing, clearing and
 * destroying take motions out of the list without deleting them. Until the first insert, every
 * query returns null, 0 or false.
 */
#include "timeline/effects/QTLMotionController.h"

#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/model/QTLMediaChunk.h"

namespace {
// This cast relies on every child being a QMotionBlockChunk, as insertMotion adds them; nodes
// added through motionNotes() must keep to that.
QMotionBlockChunk* motionOf(QTreeNode* node) { return static_cast<QMotionBlockChunk*>(node); }
}

QTLMotionController::QTLMotionController(QTLMediaChunk* block)
    : m_block(block)
{
}

// The motions outlive the list: they were released (and destroyed) before, or belong to
// whoever took them out.
QTLMotionController::~QTLMotionController()
{
    if (m_list)
        m_list->removeAllchildren();
    delete m_list;
}

TL::PolicySupport QTLMotionController::getSupportMotion() { return m_support; }
void QTLMotionController::setSupportMotion(TL::PolicySupport policy) { m_support = policy; }

bool QTLMotionController::isSupportMotion()
{
    // Without a block this is false; otherwise the policy decides for the block's media type.
    return m_block && TL::policyAccepts(m_support, m_block->getMediaType());
}

void QTLMotionController::addMotion(QMotionBlockChunk* motion) { insertMotion(motion, -1); }

void QTLMotionController::insertMotion(QMotionBlockChunk* motion, int index)
{
    if (!motion)
        return;
    // The motion is tied to this block even when the list does not exist yet.
    motion->setParentMediaChunk(m_block);
    if (!m_list)
        m_list = new QTreeNode(std::string(), 1, nullptr);
    m_list->insertChildren(motion, index);
}

bool QTLMotionController::removeMotion(QMotionBlockChunk* motion)
{
    if (!motion || !m_list)
        return false;
    return m_list->removeChildNote(motion, false);
}

QMotionBlockChunk* QTLMotionController::indexAt(int index)
{
    // A negative index becomes a large unsigned value before it reaches getChildren.
    return m_list ? motionOf(m_list->getChildren(static_cast<unsigned int>(index))) : nullptr;
}

int QTLMotionController::indexOf(QMotionBlockChunk* motion) { return m_list ? m_list->indexOf(motion) : 0; }
int QTLMotionController::count() { return m_list ? m_list->getChildrenCount() : 0; }

void QTLMotionController::clear()
{
    if (m_list)
        m_list->removeAllchildren();
}

bool QTLMotionController::isShowEditBtn()
{
    if (!m_list)
        return false;
    // Stops at the first motion that is not built in; a list of only built-in motions shows no
    // button.
    for (QTreeNode* node : m_list->getChildrenList()) {
        if (!motionOf(node)->getIsBuiltIn())
            return true;
    }
    return false;
}

QTreeNode* QTLMotionController::motionNotes() { return m_list; }
QTLEffectAcceptTypeMgr* QTLMotionController::effectAccepteTypeMgr() { return &m_acceptTypes; }
void QTLMotionController::setBtnState(int state) { m_btnState = state; }
int QTLMotionController::getBtnState() { return m_btnState; }
void QTLMotionController::copyMotionCtrlData(QTLMotionController&) {}
