/*
 * Sign controller that keeps its media chunk in m_block; copySignData leaves this controller's
 * data as it was.
 */
#include "timeline/effects/QTLMediaSignController.h"

QTLMediaSignController::QTLMediaSignController(QTLMediaChunk* block)
    : m_block(block)
{
}

QTLMediaSignController::~QTLMediaSignController() = default;

void QTLMediaSignController::copySignData(QTLMediaSignController*) {}
