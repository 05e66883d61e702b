/*
 * Stores one block and looks up its settings from the delegate on each call, with no caching.
 */
#include "playback/media/QMediaChunkSubject.h"

#include "playback/media/QTrackMediaDelegate.h"

void QMediaChunkSubject::setMediaChunk(QMediaBlockChunk* block)
{
    m_block = block;
    notify();
}

QBaseMediaSettings* QMediaChunkSubject::getMediaSettings()
{
    return m_delegate && m_block ? m_delegate->findSettingsForChunk(m_block) : nullptr;
}
