/*
 * Keyframe controller that keeps its media chunk in m_block; copying keyframe data from another
 * controller does nothing.
 */
#include "timeline/effects/QTLKeyframeController.h"

QTLKeyframeController::QTLKeyframeController(QTLMediaChunk* block)
    : m_block(block)
{
}

QTLKeyframeController::~QTLKeyframeController() = default;

void QTLKeyframeController::copyKeyframeData(QTLKeyframeController*) {}
