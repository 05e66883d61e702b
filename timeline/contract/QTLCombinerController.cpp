/*
 * Ties a combined media block to a root track item created in the constructor. The destructor
 * deletes that root, and resetAllData and copyCombinerData change nothing.
 */
#include "timeline/model/QTLCombinerController.h"

#include "timeline/model/QTrackItemChunk.h"

QTLCombinerController::QTLCombinerController(QMediaBlockChunk* combined)
    : m_combined(combined)
    , m_root(new QTrackItemChunk)
{
}

QTLCombinerController::~QTLCombinerController() { delete m_root; }

QMediaBlockChunk* QTLCombinerController::getParentChunk() { return m_combined; }
QTrackItemChunk* QTLCombinerController::trackItemChunks() { return m_root; }
void QTLCombinerController::resetAllData() {}
void QTLCombinerController::copyCombinerData(QTLCombinerController*) {}
