/*
 * Image-data refresh thread that keeps the given media block in m_block, and the base destructor
 * waits for the thread.
 */
#include "timeline/model/QBaseVideoRefreshObject.h"

QBaseVideoRefreshObject::QBaseVideoRefreshObject(QMediaBlockChunk* block, QObject* parent)
    : QBaseImageDataRefreshObject(parent)
    , m_block(block)
{
}

QBaseVideoRefreshObject::~QBaseVideoRefreshObject() = default;
