/*
 * Transition controller that keeps its media chunk in m_block and a support policy set through
 * setSupportTransition. It reports no transition for either bool argument, stores none, and leaves
 * the list it is given unfilled.
 */
#include "timeline/effects/QTLTransitionController.h"

QTLTransitionController::QTLTransitionController(QTLMediaChunk* block)
    : m_block(block)
{
}

QTLTransitionController::~QTLTransitionController() = default;

QTransitionBlockChunk* QTLTransitionController::getTransition(bool) { return nullptr; }
void QTLTransitionController::setTransition(QTransitionBlockChunk*, bool) {}
void QTLTransitionController::getTransitionList(QList<QTransitionBlockChunk*>&) {}
TL::PolicySupport QTLTransitionController::getSupportTransition() { return m_support; }
void QTLTransitionController::setSupportTransition(TL::PolicySupport policy) { m_support = policy; }
// Returns false whatever policy m_support holds, so the stored policy does not change this answer.
bool QTLTransitionController::isSupportTransition() { return false; }
