#include "timeline/model/QMediaDataRefresh.h"

#include "timeline/model/QBaseTrackDataRefreshObject.h"
#include "timeline/model/QBaseVideoRefreshObject.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaRefreshObjectCreator.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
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

void QMediaDataRefresh::setAudioWavePolicy(QBaseAudioRefreshObject::AudioWavePolicy policy)
{
    m_policy = policy;
    if (QBaseAudioRefreshObject* loader = getFixedTrackAudioRefreshObject())
        loader->setAudioWavePolicy(policy);
}
QBaseAudioRefreshObject::AudioWavePolicy QMediaDataRefresh::audioWavePolicy() { return m_policy; }

void QMediaDataRefresh::repaintTrackView()
{
    if (m_timeLineWgt && m_timeLineWgt->trackViewView())
        m_timeLineWgt->trackViewView()->update();
}

void QMediaDataRefresh::AudioDataFinishRefresh(QMediaBlockChunk*) { repaintTrackView(); }
void QMediaDataRefresh::ImageDataFinishRefresh(QMediaBlockChunk*) { repaintTrackView(); }
void QMediaDataRefresh::trackDataFinishRefresh() { repaintTrackView(); }

QTrackBlockDelegate* QMediaDataRefresh::blockDelegate()
{
    QTrackView* view = m_timeLineWgt ? m_timeLineWgt->trackViewView() : nullptr;
    QTrackDelegate* rows = view ? view->trackDelegate() : nullptr;
    return rows ? rows->trackBlockDelegate() : nullptr;
}

void QMediaDataRefresh::setFixedTrackRefreshObject(QBaseTrackDataRefreshObject* loader, bool owned)
{
    QTrackBlockDelegate* painter = blockDelegate();
    if (!painter)
        return;
    painter->setTrackDataRereshObj(loader, owned);
    if (loader)
        connect(loader, &QBaseImageDataRefreshObject::emitParseFinish, this, &QMediaDataRefresh::trackDataFinishRefresh,
                Qt::UniqueConnection);
}

QBaseTrackDataRefreshObject* QMediaDataRefresh::getFixedTrackRefreshObject()
{
    QTrackBlockDelegate* painter = blockDelegate();
    return painter ? painter->getTrackDataRefreshObj() : nullptr;
}

void QMediaDataRefresh::setFixedTrackAudioRefreshObject(QBaseAudioRefreshObject* loader, bool owned)
{
    QTrackBlockDelegate* painter = blockDelegate();
    if (!painter)
        return;
    painter->setTrackDataAudioRereshObj(loader, owned);
    if (loader) {
        loader->setAudioWavePolicy(m_policy);
        connect(loader, &QBaseAudioRefreshObject::emitAudioDataFinish, this, &QMediaDataRefresh::AudioDataFinishRefresh,
                Qt::UniqueConnection);
    }
}

QBaseAudioRefreshObject* QMediaDataRefresh::getFixedTrackAudioRefreshObject()
{
    QTrackBlockDelegate* painter = blockDelegate();
    return painter ? painter->getTrackDataAudioRefreshObj() : nullptr;
}

void QMediaDataRefresh::refreshTrackData()
{
    QTrackBlockDelegate* painter = blockDelegate();
    QBaseAudioRefreshObject* loader = painter ? painter->getTrackDataAudioRefreshObj() : nullptr;
    QTimelinePrivate* info = m_timeLineWgt ? m_timeLineWgt->TimelineInfo() : nullptr;
    if (!loader || !info || !painter->isRefreshTrackAudioData())
        return;
    loader->startRefresh(info->PosConvertTime(info->scrollValue()), info->PosConvertTime(info->pageStep()),
                         info->pageStep(), info->PosConvertTime(1));
}
