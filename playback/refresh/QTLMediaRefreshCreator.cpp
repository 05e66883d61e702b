/*
 * Decides which timeline blocks get background workers. Blocks with audio enabled get a waveform
 * worker that is handed this creator's delegate. Blocks with pictures get a thumbnail worker,
 * unless the optional callback rejects them.
 */
#include "playback/refresh/QTLMediaRefreshCreator.h"

#include "playback/refresh/QTLMediaAudioDataRefresh.h"
#include "playback/refresh/QTLMediaVideoDataRefresh.h"
#include "timeline/model/QMediaBlockChunk.h"

QTLMediaRefreshCreator::~QTLMediaRefreshCreator() = default;

void QTLMediaRefreshCreator::setMediaDelegate(QTrackMediaDelegate* delegate) { m_mediaDelegate = delegate; }
QTrackMediaDelegate* QTLMediaRefreshCreator::mediaDelegate() const { return m_mediaDelegate; }
void QTLMediaRefreshCreator::setSupportVideoRefreshCallback(VideoSupportTest test) { m_videoSupport = test; }

QBaseAudioRefreshObject* QTLMediaRefreshCreator::createMediaRefreshObject(QMediaBlockChunk* block)
{
    // Null blocks and blocks with audio disabled get no worker.
    if (!block || !block->getHaveAudioEnable())
        return nullptr;
    auto* worker = new QTLMediaAudioDataRefresh(block, nullptr);
    worker->setMediaDelegate(m_mediaDelegate);
    return worker;
}

QBaseVideoRefreshObject* QTLMediaRefreshCreator::createMediaVideoRefreshObject(QMediaBlockChunk* block)
{
    // The support test is checked first and only when set.
    if (!block || (m_videoSupport && !m_videoSupport(block)))
        return nullptr;
    const int type = block->getMediaType();
    // Template blocks never get one. Photos get one even with video disabled; other types need
    // video enabled.
    if (type == BlockMediaTemplate || (type != BlockMediaPhoto && !block->getHaveVideoEnable()))
        return nullptr;
    return new QTLMediaVideoDataRefresh(block, nullptr);
}
