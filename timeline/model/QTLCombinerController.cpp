/*
 * Ties a combined block to a root track node that it creates and deletes. Media cleanup and
 * copying go to QCombinerTrackManger, which gets either this controller or the two parent blocks.
 */
#include "timeline/model/QTLCombinerController.h"

#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QTrackItemChunk.h"

QTLCombinerController::QTLCombinerController(QMediaBlockChunk* combined)
    : m_combined(combined)
    , m_root(new QTrackItemChunk)
{
}

QTLCombinerController::~QTLCombinerController()
{
    // Media is released while m_root still exists, before it is deleted.
    QCombinerTrackManger::releaseCombinerAllMedia(this);
    delete m_root;
}

QMediaBlockChunk* QTLCombinerController::getParentChunk() { return m_combined; }
QTrackItemChunk* QTLCombinerController::trackItemChunks() { return m_root; }
void QTLCombinerController::resetAllData() { QCombinerTrackManger::releaseCombinerAllMedia(this); }

void QTLCombinerController::copyCombinerData(QTLCombinerController* source)
{
    if (source)
        QCombinerTrackManger::copyCombinerAllMediaData(m_combined, source->getParentChunk());
}
