/*
 * Coordinates loaders. creatRefreshObject asks the host factory for a block's waveform and
 * thumbnail loaders, gives them to the audio controller and the block, and connects their finish
 * signals to slots that repaint the track view through the view hooks. The whole-track loaders are
 * not held here; they are passed into the view's block painter through the hooks, and only when a
 * painter exists. The wave policy is kept here and pushed into each audio loader when it is made
 * or set. Until setViewHooks runs, repaints and track-loader calls do nothing.
 */
#include "timeline/model/QMediaDataRefresh.h"

#include "timeline/model/QBaseTrackDataRefreshObject.h"
#include "timeline/model/QBaseVideoRefreshObject.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaRefreshObjectCreator.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTimelinePrivate.h"

QMediaDataRefresh::QMediaDataRefresh(QObject* parent)
    : QObject(parent)
{
}

// The factory is deleted only when it was given as owned; a borrowed one is left alone.
QMediaDataRefresh::~QMediaDataRefresh()
{
    if (m_creatorOwned)
        delete m_creator;
}

void QMediaDataRefresh::setTimelineWgt(QRNTimeLineWgt* timeLineWgt)
{
    m_timeLineWgt = timeLineWgt;
    // Passing null clears every hook, so repaints and whole-track loader calls do nothing until
    // setViewHooks runs again.
    if (!timeLineWgt)
        m_view = ViewHooks();
}

void QMediaDataRefresh::setViewHooks(const ViewHooks& hooks) { m_view = hooks; }

void QMediaDataRefresh::setRefreshObjectCreator(QMediaRefreshObjectCreator* creator, bool owned)
{
    // The old owned factory is deleted unless the same pointer is set again; deleting it then
    // would destroy the factory being installed. Setting the same pointer with a new owned flag
    // keeps it and changes only the flag.
    if (m_creatorOwned && m_creator && m_creator != creator)
        delete m_creator;
    m_creator = creator;
    m_creatorOwned = owned;
}

QMediaRefreshObjectCreator* QMediaDataRefresh::refreshObjectCreator() { return m_creator; }

// Needs both a block and a factory. Each loader is requested only when the block has none yet, so
// a second call for the same block creates nothing. A factory that returns null leaves that slot
// empty.
void QMediaDataRefresh::creatRefreshObject(QMediaBlockChunk* block)
{
    if (!block || !m_creator)
        return;
    QTLAudioController* audio = block->getAudioController();
    if (audio && !audio->getMediaRefreshObject()) {
        if (QBaseAudioRefreshObject* loader = m_creator->createMediaRefreshObject(block)) {
            // The block loader takes the policy current at creation; setAudioWavePolicy later
            // updates only the whole-track loader.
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

// Only disconnects. The loaders stay with the block and its audio controller, which delete them.
// getAudioController creates the controller if the block had none.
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

// Block loaders made earlier keep their policy. Only the whole-track audio loader gets the new
// one, and only when a painter exists.
void QMediaDataRefresh::setAudioWavePolicy(QBaseAudioRefreshObject::AudioWavePolicy policy)
{
    m_policy = policy;
    if (QBaseAudioRefreshObject* loader = getFixedTrackAudioRefreshObject())
        loader->setAudioWavePolicy(policy);
}
QBaseAudioRefreshObject::AudioWavePolicy QMediaDataRefresh::audioWavePolicy() { return m_policy; }

void QMediaDataRefresh::repaintTrackView()
{
    if (m_view.repaint)
        m_view.repaint();
}

void QMediaDataRefresh::AudioDataFinishRefresh(QMediaBlockChunk*) { repaintTrackView(); }
void QMediaDataRefresh::ImageDataFinishRefresh(QMediaBlockChunk*) { repaintTrackView(); }
void QMediaDataRefresh::trackDataFinishRefresh() { repaintTrackView(); }

// Gives false when the hook is unset, which turns every whole-track loader method into a no-op.
bool QMediaDataRefresh::hasBlockPainter() { return m_view.hasBlockPainter && m_view.hasBlockPainter(); }

// Without a block painter, the loader is neither handed on nor connected. UniqueConnection keeps a
// repeated set of the same loader from repainting twice per result.
void QMediaDataRefresh::setFixedTrackRefreshObject(QBaseTrackDataRefreshObject* loader, bool owned)
{
    if (!hasBlockPainter())
        return;
    m_view.setTrackLoader(loader, owned);
    if (loader)
        connect(loader, &QBaseImageDataRefreshObject::emitParseFinish, this, &QMediaDataRefresh::trackDataFinishRefresh,
                Qt::UniqueConnection);
}

QBaseTrackDataRefreshObject* QMediaDataRefresh::getFixedTrackRefreshObject()
{
    return hasBlockPainter() ? m_view.trackLoader() : nullptr;
}

void QMediaDataRefresh::setFixedTrackAudioRefreshObject(QBaseAudioRefreshObject* loader, bool owned)
{
    if (!hasBlockPainter())
        return;
    m_view.setTrackAudioLoader(loader, owned);
    if (loader) {
        loader->setAudioWavePolicy(m_policy);
        connect(loader, &QBaseAudioRefreshObject::emitAudioDataFinish, this, &QMediaDataRefresh::AudioDataFinishRefresh,
                Qt::UniqueConnection);
    }
}

QBaseAudioRefreshObject* QMediaDataRefresh::getFixedTrackAudioRefreshObject()
{
    return hasBlockPainter() ? m_view.trackAudioLoader() : nullptr;
}

// Runs only when the whole-track audio loader, the time info and the painter's waveform flag are
// all present. The scroll position and page step are converted to times. The page step is also
// passed raw, and the last argument is the time one position unit spans.
void QMediaDataRefresh::refreshTrackData()
{
    QBaseAudioRefreshObject* loader = getFixedTrackAudioRefreshObject();
    QTimelinePrivate* info = m_view.timeInfo ? m_view.timeInfo() : nullptr;
    if (!loader || !info || !m_view.refreshTrackAudio())
        return;
    loader->startRefresh(info->PosConvertTime(info->scrollValue()), info->PosConvertTime(info->pageStep()),
                         info->pageStep(), info->PosConvertTime(1));
}
