/*
 * Motion controller that keeps its media chunk in m_block and a motion support policy, read and
 * written through getSupportMotion and setSupportMotion; it returns no accept-type manager.
 */
#include "timeline/effects/QTLMotionController.h"

QTLMotionController::QTLMotionController(QTLMediaChunk* block)
    : m_block(block)
{
}

QTLMotionController::~QTLMotionController() = default;

TL::PolicySupport QTLMotionController::getSupportMotion() { return m_support; }
void QTLMotionController::setSupportMotion(TL::PolicySupport policy) { m_support = policy; }
QTLEffectAcceptTypeMgr* QTLMotionController::effectAccepteTypeMgr() { return nullptr; }
