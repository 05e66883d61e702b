#include "timeline/model/QMediaDataRefresh.h"

#include "timeline/model/QBaseVideoRefreshObject.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaRefreshObjectCreator.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

QMediaDataRefresh::QMediaDataRefresh(QObject* parent)
    : QObject(parent)
{
}

QMediaDataRefresh::~QMediaDataRefresh()
{
    if (m_creatorOwned)
        delete m_creator;
}

void QMediaDataRefresh::setTimelineWgt(QRNTimeLineWgt* timeLineWgt) { m_timeLineWgt = timeLineWgt; }

void QMediaDataRefresh::setRefreshObjectCreator(QMediaRefreshObjectCreator* creator, bool owned)
{
    if (m_creatorOwned && m_creator && m_creator != creator)
        delete m_creator;
    m_creator = creator;
    m_creatorOwned = owned;
}

QMediaRefreshObjectCreator* QMediaDataRefresh::refreshObjectCreator() { return m_creator; }

void QMediaDataRefresh::creatRefreshObject(QMediaBlockChunk* block)
{
    if (!block || !m_creator)
        return;
    QTLAudioController* audio = block->getAudioController();
    if (audio && !audio->getMediaRefreshObject()) {
        if (QBaseAudioRefreshObject* loader = m_creator->createMediaRefreshObject(block)) {
            loader->setAudioWavePolicy(m_policy);
            connect(loader, &QBaseAudioRefreshObject::emitAudioDataFinish, this,
                    &QMediaDataRefresh::AudioDataFinishRefresh);
            audio->setMediaRefreshObject(loader);
        }
    }
    if (!block->getVideoRefreshObject()) {
        if (QBaseVideoRefreshObject* loader = m_creator->createMediaVideoRefreshObject(block)) {
            connect(loader, &QBaseVideoRefreshObject::emitParseDataFinish, this,
                    &QMediaDataRefresh::ImageDataFinishRefresh);
            block->setVideoRefreshObject(loader);
        }
    }
}

void QMediaDataRefresh::removeRefreshObject(QMediaBlockChunk* block)
{
    if (!block)
        return;
    if (QTLAudioController* audio = block->getAudioController())
        if (QBaseAudioRefreshObject* loader = audio->getMediaRefreshObject())
            disconnect(loader, &QBaseAudioRefreshObject::emitAudioDataFinish, this,
                       &QMediaDataRefresh::AudioDataFinishRefresh);
    if (QBaseVideoRefreshObject* loader = block->getVideoRefreshObject())
        disconnect(loader, &QBaseVideoRefreshObject::emitParseDataFinish, this,
                   &QMediaDataRefresh::ImageDataFinishRefresh);
}

void QMediaDataRefresh::setAudioWavePolicy(QBaseAudioRefreshObject::AudioWavePolicy policy) { m_policy = policy; }
QBaseAudioRefreshObject::AudioWavePolicy QMediaDataRefresh::audioWavePolicy() { return m_policy; }

void QMediaDataRefresh::repaintTrackView()
{
    if (m_timeLineWgt && m_timeLineWgt->trackViewView())
        m_timeLineWgt->trackViewView()->update();
}

void QMediaDataRefresh::AudioDataFinishRefresh(QMediaBlockChunk*) { repaintTrackView(); }
void QMediaDataRefresh::ImageDataFinishRefresh(QMediaBlockChunk*) { repaintTrackView(); }
void QMediaDataRefresh::trackDataFinishRefresh() { repaintTrackView(); }
