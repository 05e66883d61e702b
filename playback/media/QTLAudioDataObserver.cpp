/*
 * Carries audio edits both ways between a timeline and a block's audio record. setTimeLineWgt
 * connects the timeline's audio event filter to the tl*Edited slots. Each slot reads the edited
 * block's value from its audio controller or from the block, and writes it into the current
 * record. It then emits emitRefreshMedia and calls the subject, but only when the subject's chunk
 * is that same block. The updata* overrides go the other way: they read the subject's block record
 * and push volume and fades through the filter when they differ, with volume scaled by 200.
 */
#include "playback/media/QTLAudioDataObserver.h"

#include "playback/effects/QBaseMediaSettings.h"
#include "playback/media/QMediaAudioSubject.h"
#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

namespace {

// A null block gives null. The static_cast assumes the block's setting data is a
// QBaseMediaSettings.
QBaseMediaSettings* settingsOf(QMediaBlockChunk* block)
{
    return block ? static_cast<QBaseMediaSettings*>(block->getMediaSettingData()) : nullptr;
}

// Writes the changed record back, asks for the block's layer to be refreshed and tells the
// other observers of the block.
template <class Announce>
void announce(QTLAudioDataObserver* self, QMediaBlockChunk* block, QBaseMediaSettings* settings,
              QAudioBackgroundInfo& record, Announce call)
{
    // The false argument selects the current record, not the default one. The write comes before
    // the refresh signal, so anything refreshed on that signal sees the new values.
    settings->setAudioBgInfo(record, false);
    emit self->emitRefreshMedia(block);
    // The member pointer lets each slot choose which subject update runs. The observer itself is
    // passed as the argument.
    auto* subject = dynamic_cast<QMediaAudioSubject*>(self->subject());
    if (subject && subject->getMediaChunk() == block)
        (subject->*call)(self);
}

} // namespace

QTLAudioDataObserver::QTLAudioDataObserver(QObject* parent)
    : QObject(parent)
{
}

QTLAudioDataObserver::~QTLAudioDataObserver() = default;

void QTLAudioDataObserver::setTimeLineWgt(QRNTimeLineWgt* timeline)
{
    // Edits of a timeline this observer no longer serves must not reach it.
    if (QTLAudioEventFilter* previous = audioFilter())
        disconnect(previous, nullptr, this, nullptr);
    // The filter is always looked up through m_timeline, so it has to be stored before the new
    // filter is resolved. A null timeline, or one without a track view, leaves no connections.
    m_timeline = timeline;
    QTLAudioEventFilter* filter = audioFilter();
    if (!filter)
        return;
    connect(filter, &QTLAudioEventFilter::emitVolumeEdited, this, &QTLAudioDataObserver::tlVolumeEdited);
    connect(filter, &QTLAudioEventFilter::emitFadeInEdited, this, &QTLAudioDataObserver::tlFadeInEdited);
    connect(filter, &QTLAudioEventFilter::emitFadeOutEdited, this, &QTLAudioDataObserver::tlFadeOutEdited);
    connect(filter, &QTLAudioEventFilter::emitAudioEnableChange, this, &QTLAudioDataObserver::tlEnableEdited);
    connect(filter, &QTLAudioEventFilter::emitAudioMuteEdited, this, &QTLAudioDataObserver::tlAudioMuteEdited);
}

QTLAudioEventFilter* QTLAudioDataObserver::audioFilter()
{
    // Either link in the chain may be missing. Either gap gives nullptr, and callers then do
    // nothing.
    QTrackView* view = m_timeline ? m_timeline->trackViewView() : nullptr;
    return view ? view->audioFilter() : nullptr;
}

void QTLAudioDataObserver::tlVolumeEdited(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = settingsOf(block);
    QAudioBackgroundInfo record;
    // No settings or no audio record means the edit is dropped.
    if (!settings || !settings->getAudioBgInfo(record, false))
        return;
    // Always written: a drag that ends on the same percent still ends an edit.
    record.volume = quint32(block->getAudioController()->getAudioVolume(false) * 200);
    // The stored percent is truncated by the quint32 cast: a volume of 0.7549 gives 150.98, which
    // is stored as 150.
    announce(this, block, settings, record, &QMediaAudioSubject::updateAudioVolumeSubject);
}

void QTLAudioDataObserver::tlFadeInEdited(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = settingsOf(block);
    QAudioBackgroundInfo record;
    if (!settings || !settings->getAudioBgInfo(record, false))
        return;
    const qint64 length = block->getAudioController()->getFadeInTime(false);
    // An unchanged fade length skips the write, the refresh signal and the subject update.
    if (length == record.fadeIn)
        return;
    record.fadeIn = length;
    announce(this, block, settings, record, &QMediaAudioSubject::updateAudioFadeInSubject);
}

void QTLAudioDataObserver::tlFadeOutEdited(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = settingsOf(block);
    QAudioBackgroundInfo record;
    if (!settings || !settings->getAudioBgInfo(record, false))
        return;
    const qint64 length = block->getAudioController()->getFadeOutTime(false);
    if (length == record.fadeOut)
        return;
    record.fadeOut = length;
    announce(this, block, settings, record, &QMediaAudioSubject::updateAudioFadeOutSubject);
}

void QTLAudioDataObserver::tlEnableEdited(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = settingsOf(block);
    QAudioBackgroundInfo record;
    if (!settings || !settings->getAudioBgInfo(record, false))
        return;
    // Enablement is read from the block itself, while volume, fades and mute come from its audio
    // controller.
    const bool enabled = block->getHaveAudioEnable();
    if (enabled == record.bIsEnable)
        return;
    record.bIsEnable = enabled;
    announce(this, block, settings, record, &QMediaAudioSubject::updateAudioEnableSubject);
}

void QTLAudioDataObserver::tlAudioMuteEdited(QMediaBlockChunk* block)
{
    QBaseMediaSettings* settings = settingsOf(block);
    QAudioBackgroundInfo record;
    if (!settings || !settings->getAudioBgInfo(record, false))
        return;
    const bool muted = block->getAudioController()->getAudioMute();
    if (muted == record.bMute)
        return;
    record.bMute = muted;
    announce(this, block, settings, record, &QMediaAudioSubject::updateAudioMuteSubject);
}

namespace {

// The subject's block with its audio record, when both exist.
QMediaBlockChunk* subjectBlock(QBaseSubject* subject, QAudioBackgroundInfo& record)
{
    // Only chunk subjects have a block. The record is filled as a side effect and is valid only
    // when a block is returned.
    auto* chunkSubject = dynamic_cast<QMediaChunkSubject*>(subject);
    QMediaBlockChunk* block = chunkSubject ? chunkSubject->getMediaChunk() : nullptr;
    QBaseMediaSettings* settings = settingsOf(block);
    return settings && settings->getAudioBgInfo(record, false) ? block : nullptr;
}

} // namespace

void QTLAudioDataObserver::updataVolume()
{
    QAudioBackgroundInfo record;
    QMediaBlockChunk* block = subjectBlock(subject(), record);
    QTLAudioEventFilter* filter = audioFilter();
    if (!block || !filter)
        return;
    // A stored 150 becomes 150 / 200.0 = 0.75. The filter is called only when equalDouble says the
    // timeline shows something else, so a value it already shows is not pushed back.
    const double volume = record.volume / 200.0;
    if (!QTimelinePrivate::equalDouble(volume, block->getAudioController()->getAudioVolume(false)))
        filter->changeAudioVolume(block, volume, false);
}

void QTLAudioDataObserver::updataFadeIn()
{
    QAudioBackgroundInfo record;
    QMediaBlockChunk* block = subjectBlock(subject(), record);
    QTLAudioEventFilter* filter = audioFilter();
    // Fade lengths are whole numbers, so they are compared exactly.
    if (block && filter && record.fadeIn != block->getAudioController()->getFadeInTime(false))
        filter->changeAudioFadeInTime(block, record.fadeIn, false);
}

void QTLAudioDataObserver::updataFadeOut()
{
    QAudioBackgroundInfo record;
    QMediaBlockChunk* block = subjectBlock(subject(), record);
    QTLAudioEventFilter* filter = audioFilter();
    // This mirrors updataFadeIn with the fade-out length.
    if (block && filter && record.fadeOut != block->getAudioController()->getFadeOutTime(false))
        filter->changeAudioFadeOutTime(block, record.fadeOut, false);
}
