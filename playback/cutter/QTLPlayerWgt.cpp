/*
 * Extends the base file player so the timeline and the player follow each other through a
 * QTLPlayManager. A player position goes to the manager by setCurrtTLControlTime, and the
 * manager's emitTLControlTimeChange comes back to TLControlTimeChange, which seeks and redraws.
 * Segment play copies the selected blocks of the timeline's last track, in time order, into
 * mSegmentList. playUpdataTimer, run by the timer started with kTickMs, then compares the current
 * time with the block at mSegmentIndex, seeks over gaps to the next block and stops after the last
 * one. Without a manager the base player's behaviour is kept, and endSegmentPlay is where the
 * segment state is reset.
 */
#include "playback/cutter/QTLPlayerWgt.h"

#include "media/player/QBaseAudioDataWidget.h"
#include "media/player/QBaseVideoWindow.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/cutter/QPlayerCtrlWgt.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"

#include <vector>

namespace {

// Period in milliseconds of the update, segment and level timers.
constexpr int kTickMs = 50;
// frameStep moves the time by this amount in either direction.
constexpr qint64 kStepUs = 100000;

// The end is start plus duration; OnPlaySegment counts it as inside the block, while
// playUpdataTimer moves on once the time reaches it.
qint64 blockEnd(QMediaBlockChunk* block) { return block->getBlockStartTime() + block->getBlockDuration(); }

} // namespace

QTLPlayerWgt::QTLPlayerWgt(QWidget* parent)
    : QBasePlayWidget(parent, true)
{
    // The waveform takes mouse events and hover moves instead of letting them through.
    if (QBaseAudioDataWidget* waveform = AudioDataWidget()) {
        waveform->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        waveform->setMouseTracking(true);
    }
}

QTLPlayerWgt::~QTLPlayerWgt() = default;

QTLPlayManager* QTLPlayerWgt::TLPlayManager() const { return mTLPlayManager.data(); }

void QTLPlayerWgt::setTLPlayManager(QTLPlayManager* manager)
{
    // A null manager is ignored, and any earlier manager is kept.
    if (!manager)
        return;
    mTLPlayManager = manager;
    // The play section and the codec player come from the manager before any of its signals are
    // connected.
    setPlaySection(manager->getOffsetStartTime(), manager->getOffsetDuration());
    setPlayObject(static_cast<CodecPlayer>(manager->playObject()), 0);
    connect(manager, &QTLPlayManager::emitPlayChange, this,
            [this](void* player, qint64 time) { playObjChange(player, time); });
    connect(manager, &QTLPlayManager::emitOperatePause, this, &QTLPlayerWgt::OnPause);
    // Qt calls the slots in connection order, so OnPause runs first and OnPauseSegment() then
    // pauses again and resets the segment button; qOverload picks the overload with no arguments.
    connect(manager, &QTLPlayManager::emitOperatePause, this, qOverload<>(&QTLPlayerWgt::OnPauseSegment));
    connect(manager, &QTLPlayManager::emitTLControlTimeChange, this, &QTLPlayerWgt::TLControlTimeChange);
    connect(manager, &QTLPlayManager::emitPlayDurationChange, this, &QTLPlayerWgt::TLPlayDurationChange);
    connect(manager, &QTLPlayManager::emitLoadPauseRefresh, this, &QTLPlayerWgt::OnPausePlayUpdate);
    connect(manager, &QTLPlayManager::emitStartSeekPlay, this, &QTLPlayerWgt::BeginAsyncSeek);
    connect(manager, &QTLPlayManager::emitEndSeekPlay, this, &QTLPlayerWgt::EndAsyncSeek);
    connect(manager, &QTLPlayManager::emitPlaySectionChange, this, &QTLPlayerWgt::setPlaySection);
}

void QTLPlayerWgt::setPlayControlWgt(QBasePlayControl* control)
{
    // The base wiring comes first, and only a QPlayerCtrlWgt bar also gets the segment signals.
    QBasePlayWidget::setPlayControlWgt(control);
    auto* bar = qobject_cast<QPlayerCtrlWgt*>(control);
    if (!bar)
        return;
    connect(bar, &QPlayerCtrlWgt::emitStartTimeChange, this, &QTLPlayerWgt::setTlPlayControlTime);
    connect(bar, &QPlayerCtrlWgt::emitClickPlaySegment, this, &QTLPlayerWgt::OnPlaySegment);
    connect(bar, &QPlayerCtrlWgt::emitClickStopSegment, this, &QTLPlayerWgt::OnStop);
    connect(bar, &QPlayerCtrlWgt::emitClickPauseSegment, this, qOverload<>(&QTLPlayerWgt::OnPauseSegment));
    // Starting to edit the time pauses both normal play and segment play.
    connect(bar, &QPlayerCtrlWgt::emitStartChangeTime, this, &QTLPlayerWgt::OnPause);
    connect(bar, &QPlayerCtrlWgt::emitStartChangeTime, this, qOverload<>(&QTLPlayerWgt::OnPauseSegment));
}

qlonglong QTLPlayerWgt::playDuration()
{
    return mTLPlayManager ? mTLPlayManager->playDuration() : QBasePlayWidget::playDuration();
}

void QTLPlayerWgt::IsNoVideoSet() { QBasePlayWidget::IsNoVideoSet(); }

void QTLPlayerWgt::playPosChange(qlonglong position, qlonglong duration)
{
    // Each player position is also pushed to the timeline's playhead.
    QBasePlayWidget::playPosChange(position, duration);
    if (mTLPlayManager)
        mTLPlayManager->setCurrtTLControlTime(position);
}

void QTLPlayerWgt::progressValueChange(double fraction)
{
    QBasePlayWidget::progressValueChange(fraction);
    // The slider fraction becomes a time, so 0.25 of a duration of 8000000 sends 2000000.
    if (mTLPlayManager)
        mTLPlayManager->setCurrtTLControlTime(qint64(double(playDuration()) * fraction));
}

void QTLPlayerWgt::TLControlTimeChange(qlonglong time)
{
    if (!m_player)
        return;
    // A duration of 0 becomes 1 so that the percentage below never divides by zero.
    qint64 d = mTLPlayManager ? mTLPlayManager->playDuration() : 0;
    if (d == 0)
        d = 1;
    if (time >= d) {
        // A second request beyond the end changes nothing; the end itself applies again.
        if (mLastControlTime == d && mLastControlTime < time)
            return;
        time = d;
    }
    mLastControlTime = time;
    // The progress is a percentage, so time 2000000 of d 8000000 sets 25.
    setCtrlProgress(double(time) * 100 / double(d));
    seekPlayerTime(time);
    showTime(time);
}

void QTLPlayerWgt::TLPlayDurationChange(qlonglong duration)
{
    if (!m_player)
        return;
    // A player time of 0 falls back to the manager's current play time.
    qint64 t = getPlayerCurrentTime();
    if (t == 0 && mTLPlayManager)
        t = mTLPlayManager->currtPlayTime();
    // A zero duration resets both the progress and the timeline's playhead to 0.
    if (duration == 0) {
        setCtrlProgress(0);
        if (mTLPlayManager)
            mTLPlayManager->setCurrtTLControlTime(0);
    } else {
        setCtrlProgress(double(t) * 100 / double(duration));
    }
    showTime(t);
}

void QTLPlayerWgt::setTlPlayControlTime(qlonglong time)
{
    // Only the upper bound is clamped; a time beyond the duration becomes the duration.
    time = qMin<qlonglong>(time, playDuration());
    if (mTLPlayManager)
        mTLPlayManager->setCurrtTLControlTime(time);
    if (m_player)
        TLControlTimeChange(time);
}

// Pausing stops the periodic update, and resuming restarts it every kTickMs.
void QTLPlayerWgt::OnPausePlayUpdate(bool paused)
{
    if (paused)
        stopUpdata();
    else
        startUpdata(kTickMs);
}

// The flag is inverted here: start true resumes the update.
void QTLPlayerWgt::changeUpdatePlayer(bool start) { OnPausePlayUpdate(!start); }

void QTLPlayerWgt::endSegmentPlay()
{
    mSegmentList.clear();
    mSegmentIndex = 0;
    mIsPlaySegment = false;
    // This also re-evaluates whether Play Segment can be enabled.
    showPlayOrPauseSegment(false);
}

void QTLPlayerWgt::OnPlay()
{
    // Segment play ends before the base player plays, so that playUpdataTimer takes the base path.
    endSegmentPlay();
    OnPause();
    QBasePlayWidget::OnPlay();
}

void QTLPlayerWgt::OnStop()
{
    QBasePlayWidget::OnStop();
    endSegmentPlay();
    OnPause();
    // Both the player and the timeline return to 0 after the stop.
    seekPlayerTime(0);
    setTlPlayControlTime(0);
}

void QTLPlayerWgt::OnStopSegment(bool pause)
{
    endSegmentPlay();
    if (pause)
        OnPause();
}

void QTLPlayerWgt::OnPauseSegment() { OnPauseSegment(true); }

void QTLPlayerWgt::OnPauseSegment(bool pause)
{
    // Only the button changes: the list, the index and mIsPlaySegment stay, so the next
    // OnPlaySegment resumes inside the current block.
    showPlayOrPauseSegment(false);
    if (pause)
        OnPause();
}

void QTLPlayerWgt::OnPlaySegmentEnable(bool enable)
{
    if (auto* bar = qobject_cast<QPlayerCtrlWgt*>(m_control))
        bar->setPlaySegmentEnable(enable);
}

void QTLPlayerWgt::showPlayOrPauseSegment(bool playing)
{
    auto* bar = qobject_cast<QPlayerCtrlWgt*>(m_control);
    if (!bar)
        return;
    bar->showPlayOrPauseSegment(playing);
    // Play Segment is enabled only when the last track has a selected block.
    if (mTLPlayManager && mTLPlayManager->timelineWgt())
        bar->setPlaySegmentEnable(!trackBlocks(true).isEmpty());
}

void QTLPlayerWgt::playFinished()
{
    QBasePlayWidget::playFinished();
    // A finished play puts the timeline's playhead back at 0.
    if (mTLPlayManager)
        mTLPlayManager->setCurrtTLControlTime(0);
}

QList<QMediaBlockChunk*> QTLPlayerWgt::trackBlocks(bool selectedOnly) const
{
    QList<QMediaBlockChunk*> blocks;
    QRNTimeLineWgt* timeline = mTLPlayManager ? mTLPlayManager->timelineWgt() : nullptr;
    // Only the timeline's last track is read.
    QTrackItemChunk* track = timeline ? timeline->trackItemChunkAt(timeline->trackItemCount() - 1) : nullptr;
    if (!track)
        return blocks;
    std::vector<IBaseChunk*> sorted;
    track->getLocationSortList(sorted, true, false);
    for (IBaseChunk* chunk : sorted) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        // Chunks that are not media blocks are skipped, and any non-zero check state counts as
        // selected.
        if (block && (!selectedOnly || block->GetCheck() != 0))
            blocks.append(block);
    }
    return blocks;
}

void QTLPlayerWgt::OnPlaySegment()
{
    if (m_player) {
        // After segment play stopped at the file's end, the codec player is stopped first so that
        // play starts over.
        if (mReachedEnd)
            Player_Stop(m_player);
        Player_Play(m_player);
    }
    mReachedEnd = false;
    // Any running base update is stopped before the segment timer starts below.
    if (isActiveUpdata())
        stopUpdata();
    // Without a timeline the earlier list is kept.
    if (mTLPlayManager && mTLPlayManager->timelineWgt())
        mSegmentList = trackBlocks(true);
    // With nothing selected this becomes normal play.
    if (mSegmentList.isEmpty()) {
        OnPlay();
        return;
    }
    if (m_control)
        m_control->showPlayOrPause(false);
    showPlayOrPauseSegment(true);
    // The index is brought back into range, because the list may have shrunk since the last pause.
    if (mSegmentIndex < 0 || mSegmentIndex >= mSegmentList.size())
        mSegmentIndex = 0;
    QMediaBlockChunk* block = mSegmentList.at(mSegmentIndex);
    qint64 t = getPlayerCurrentTime();
    const bool inside = t >= block->getBlockStartTime() && t <= blockEnd(block);
    // With a block running from 2000000 to 4000000 and a pause at 3000000, play resumes at
    // 3000000; a fresh start, or a time outside the block, seeks to 2000000.
    if (!mIsPlaySegment || !inside) {
        t = block->getBlockStartTime();
        mIsPlaySegment = true;
    }
    seekPlayerTime(t);
    // The level timer runs only while the level display is visible.
    if (m_levelDisplay && !m_levelDisplay->isHidden() && !m_levelTimer.isActive())
        m_levelTimer.start(kTickMs, this);
    if (!m_playTimer.isActive())
        m_playTimer.start(kTickMs, this);
}

void QTLPlayerWgt::reportPosition(qlonglong position, qlonglong shown)
{
    qlonglong d = playDuration();
    if (d == 0)
        d = 1;
    // The position is capped at the duration, with the duration at least 1, while the time shown
    // is passed separately.
    playPosChange(qMin(position, d), d);
    showTime(shown);
    if (m_preview)
        m_preview->update();
}

void QTLPlayerWgt::playUpdataTimer()
{
    // Outside segment play the base player handles the tick.
    if (!mIsPlaySegment || mSegmentList.isEmpty()) {
        QBasePlayWidget::playUpdataTimer();
        return;
    }
    if (!m_player)
        return;
    // Blocks can go while play runs (an undone split): the list must still be the timeline's.
    const QList<QMediaBlockChunk*> blocks = trackBlocks(false);
    for (QMediaBlockChunk* block : mSegmentList) {
        if (!blocks.contains(block)) {
            OnStopSegment(true);
            return;
        }
    }
    bool ended = Player_IsEnd(m_player) != 0;
    // A section player at or past its duration counts as ended if it is still playing, and is
    // parked at the end.
    if (getIsSectionPlayer() && getPlayerCurrentTime() >= playDuration()) {
        ended = Player_IsPlaying(m_player) == 1 || ended;
        seekPlayerTime(playDuration());
    }
    const qlonglong D = playDuration();
    // D is the real duration for display, and d is at least 1 so it can serve as a divisor.
    const qlonglong d = D == 0 ? 1 : D;
    if (ended) {
        playPosChange(D, d);
        showTime(D);
        if (m_preview)
            m_preview->update();
        endSegmentPlay();
        OnPause();
        // After the end, playFinished also resets the timeline's playhead to 0.
        playFinished();
        return;
    }
    const qint64 t = getPlayerCurrentTime();
    // A time of 0 skips the tick.
    if (t == 0)
        return;
    if (mSegmentIndex >= mSegmentList.size())
        mSegmentIndex = 0;
    QMediaBlockChunk* current = mSegmentList.at(mSegmentIndex);
    QMediaBlockChunk* last = mSegmentList.last();
    // Gap case: with blocks ending at 2000000, 6000000 and 9000000 and t at 2050000 in block 0,
    // the loop picks index 1 and seeks to its start. The loop always finds a block, because t is
    // before the last block's end.
    if (t >= blockEnd(current) && t < blockEnd(last)) {
        for (int i = mSegmentIndex; i < mSegmentList.size(); ++i) {
            if (blockEnd(mSegmentList.at(i)) > t) {
                mSegmentIndex = i;
                break;
            }
        }
        const qint64 start = mSegmentList.at(mSegmentIndex)->getBlockStartTime();
        seekPlayerTime(start);
        if (start != 0)
            reportPosition(start, start);
    } else if (t >= blockEnd(last)) {
        const qint64 end = blockEnd(last);
        seekPlayerTime(end);
        mReachedEnd = end >= D;
        endSegmentPlay();
        OnPause();
    } else if (t < current->getBlockStartTime()) {
        endSegmentPlay();
        if (m_control)
            m_control->showPlayOrPause(true);
        reportPosition(t, t);
    } else {
        reportPosition(t, t);
    }
}

void QTLPlayerWgt::frameStepUp() { frameStep(kStepUs); }
void QTLPlayerWgt::frameStepDown() { frameStep(-kStepUs); }

void QTLPlayerWgt::frameStep(qint64 delta)
{
    OnPause();
    // A player time of 0 falls back to the manager, and if it is still 0 the base step is used
    // instead.
    qint64 t = getPlayerCurrentTime();
    if (t == 0 && mTLPlayManager)
        t = mTLPlayManager->currtPlayTime();
    if (t == 0) {
        delta > 0 ? QBasePlayWidget::frameStepUp() : QBasePlayWidget::frameStepDown();
        return;
    }
    t += delta;
    // For a section player the step becomes relative to the section: 3000000 plus 100000, minus a
    // section start of 1000000, gives 2100000 before it is clamped to 0 through the duration.
    if (getIsSectionPlayer())
        t -= getPlaySectionStart();
    t = qBound<qint64>(0, t, playDuration());
    seekPlayerTime(t);
    playPosChange(t, playDuration());
    showTime(t);
    showPlayOrPauseSegment(false);
    OnPause();
}
