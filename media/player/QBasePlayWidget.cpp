/*
 * Wraps a codec player handle for one view. It opens a file, either through an open thread or
 * inline, points the player's frame callbacks at a preview window and an optional source window,
 * and carries the control bar's signals over to the player. While playing, two timers on this
 * widget update the progress and sample the sound levels; while paused or stopped, a separate tick
 * thread asks for frame refreshes. Section play shifts every seek and time by a section start and
 * caps the duration. The view deletes its level displays, tick thread and source view, and it
 * deletes the preview and the open thread only when it owns them.
 */
#include "media/player/QBasePlayWidget.h"

#include "media/player/QBaseAudioDataWidget.h"
#include "media/player/QBasePlayControl.h"
#include "media/player/QBaseVideoWindow.h"
#include "media/player/QPlayerOpenThread.h"
#include "media/player/QTheadTimer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTimerEvent>

#include <cstring>

namespace {

// Period of the progress and level timers and of the tick thread, in milliseconds.
constexpr int kTickMs = 50;
constexpr int64_t kTimingUs = 50000;
constexpr int64_t kAsyncSeekCoarseness = 2000000;
constexpr int kPixelFormatYuv420 = 0;
constexpr int kPixelFormatBgra = 30;
// Byte offset of the sample rate within a level block's header.
constexpr int kSampleRateOffset = 24;

} // namespace

QBasePlayWidget::QBasePlayWidget(QWidget* parent, bool finishNotice)
    : QRNWidget(parent)
    , m_finishNotice(finishNotice)
{
    m_openThread = new QPlayerOpenThread(this);
    setFocusPolicy(Qt::ClickFocus);
    InitWgt();
}

QBasePlayWidget::~QBasePlayWidget()
{
    // Stopping and detaching the callbacks come before the reference is dropped, because the
    // callbacks carry this view as their context.
    if (m_player) {
        Player_Stop(m_player);
        // Someone else may hold the player on: its frames must no longer come to this view.
        Player_SetFrameCallback(m_player, nullptr, nullptr);
        Player_SetOriginalFrameCallback(m_player, nullptr, nullptr);
        m_player.clear();
    }
    delete m_levelDisplay;
    m_levelDisplay = nullptr;
    delete m_tickThread;
    m_tickThread = nullptr;
    // A preview handed in through setVideoPreviewWgt is left to its owner.
    if (!m_previewExternal)
        delete m_preview;
    m_preview = nullptr;
    delete m_sourceView;
    m_sourceView = nullptr;
    delete m_sourceLevelDisplay;
    m_sourceLevelDisplay = nullptr;
    if (m_ownsOpenThread) {
        // The member is cleared before the delete, so nothing reached during the deletion sees the
        // old pointer.
        QPlayerOpenThread* thread = m_openThread;
        m_openThread = nullptr;
        delete thread;
    }
    m_programIndex.reset();
    m_playTimer.stop();
    m_levelTimer.stop();
}

void QBasePlayWidget::InitWgt()
{
    m_preview = new QBaseVideoWindow(this);
    m_preview->setWindowFlags(m_preview->windowFlags() | Qt::FramelessWindowHint);
    m_preview->show();

    // The tick thread has no parent and is deleted in the destructor. The queued connection makes
    // updataScreenTimer run on this widget's thread.
    m_tickThread = new QTheadTimer;
    connect(m_tickThread, &QTheadTimer::emitTimerUpdata, this, &QBasePlayWidget::updataScreenTimer,
            Qt::QueuedConnection);

    // The level display starts hidden; IsNoVideoSet shows it only for media with sound and no
    // video.
    auto* display = new QBaseAudioDataWidget(this);
    setAudioDataWidget(display);
    display->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    display->hide();

    connectOpenThread();
}

void QBasePlayWidget::connectOpenThread()
{
    if (!m_openThread)
        return;
    // Queued connections make the open slots run on this widget's thread, whatever thread emits
    // them.
    connect(m_openThread, &QPlayerOpenThread::emitStartOpen, this, &QBasePlayWidget::onStartOpenPlayer,
            Qt::QueuedConnection);
    connect(m_openThread, &QPlayerOpenThread::emitFinishOpen, this, &QBasePlayWidget::onFinishOpenPlayer,
            Qt::QueuedConnection);
}

void QBasePlayWidget::releasePlayer()
{
    m_player.clear();
}

// ---- Opening ----

bool QBasePlayWidget::setPlayFile(const QString& path, unsigned int width, unsigned int height,
                                  const QPlayerParamInfo* param)
{
    return setPlayFileForKey(path, 0, width, height, param);
}

bool QBasePlayWidget::setPlayFileForKey(const QString& path, unsigned int keySelector, unsigned int width,
                                        unsigned int height, const QPlayerParamInfo* param)
{
    // Stopping first resets the control and the timers before the old player is let go.
    OnStop();
    m_requestedWidth = 0;
    m_requestedHeight = 0;
    releasePlayer();
    // The program index is cleared before the copy, so one from an earlier file is never reused.
    m_programIndex.reset();
    if (param)
        m_programIndex = param->m_programIndex;
    m_requestedWidth = width;
    m_requestedHeight = height;
    // In the asynchronous case, true only means the request was queued. The real outcome arrives
    // through onFinishOpenPlayer.
    if (m_asyncOpen && m_openThread) {
        m_openThread->setPlayFileForKey(path, keySelector, width, height);
        return true;
    }
    // With no open thread, a temporary one on the stack opens the file inline on this thread.
    QPlayerOpenThread* opener = m_openThread;
    QPlayerOpenThread fallback;
    if (!opener)
        opener = &fallback;
    // The ref takes over the handle that the opener created.
    m_player = QCodecPlayerRef::adopted(opener->creatOpenPlayer(path, keySelector, width, height));
    return OpenFinishSet();
}

void QBasePlayWidget::setPlayObject(CodecPlayer player, qlonglong position)
{
    if (!player)
        return;
    OnStop();
    m_requestedWidth = 0;
    m_requestedHeight = 0;
    releasePlayer();
    // The ref shares a handle that is also held elsewhere, which is why the destructor detaches
    // the frame callbacks.
    m_player = QCodecPlayerRef::retained(player);

    resetPlayerView();
    // The player is stopped, sought to the given position and refreshed, so it rests paused on
    // that frame.
    Player_Stop(m_player);
    seekPlayerTime(position);
    Player_RefreshFrame(m_player);
    Player_SetTiming(m_player, kTimingUs);

    // Both stored volumes are applied again, but only the channel chosen by
    // m_rendererVolumeEnabled reaches the player.
    setCtrlVolume(m_playerVolume);
    volumeValueChange(m_playerVolume);
    setCtrlRendererVolume(m_rendererVolume);
    rendererVolumeValueChange(m_rendererVolume);

    ResizeVideoWindow();
    startUpdata(kTickMs);
    playPosChange(position, playDuration());
    showTime(position);
    IsNoVideoSet();
}

void QBasePlayWidget::playObjChange(void* player, qlonglong position)
{
    setPlayObject(static_cast<CodecPlayer>(player), position);
}

bool QBasePlayWidget::OpenFinishSet()
{
    if (!m_player)
        return false;
    // When a program was asked for and selecting it fails, the views are blanked and the player is
    // dropped, so the open counts as failed.
    if (m_programIndex && Player_SelectProgram(m_player, int(*m_programIndex)) == 0) {
        if (m_preview)
            m_preview->resetPlayView();
        if (m_sourceView)
            m_sourceView->resetPlayView();
        releasePlayer();
        return false;
    }
    resetPlayerView();
    Player_RefreshFrame(m_player);
    Player_SetTiming(m_player, kTimingUs);

    setCtrlVolume(m_playerVolume);
    volumeValueChange(m_playerVolume);
    setCtrlRendererVolume(m_rendererVolume);
    rendererVolumeValueChange(m_rendererVolume);

    ResizeVideoWindow();
    startUpdata(kTickMs);
    // A fresh open starts with the time shown at zero.
    showTime(0);
    IsNoVideoSet();
    return true;
}

void QBasePlayWidget::onStartOpenPlayer()
{
    if (m_preview)
        m_preview->resetPlayView();
    if (m_sourceView)
        m_sourceView->resetPlayView();
    emit emitPlayerOpenStart();
    if (m_control)
        m_control->setPlayerOpenStart();
}

void QBasePlayWidget::onFinishOpenPlayer()
{
    if (m_openThread) {
        CodecPlayer opened = m_openThread->getPlayer();
        // The handle is adopted only if it differs from the one already held, so the same handle
        // is never adopted twice.
        if (opened != m_player) {
            m_player = QCodecPlayerRef::adopted(opened);
        }
    }
    // A null player makes OpenFinishSet return false without changing anything, but the control
    // and listeners are still told that the open has finished.
    OpenFinishSet();
    if (m_control)
        m_control->setPlayerOpenFinish();
    emit emitPlayerOpenFinish();
}

void QBasePlayWidget::setPlayerOpenThread(QPlayerOpenThread* thread, bool owned)
{
    // Handing over the current thread again only changes who owns it.
    if (thread == m_openThread) {
        m_ownsOpenThread = owned;
        return;
    }
    if (m_openThread) {
        // The old thread is disconnected first, so a late finish signal from it cannot replace the
        // player.
        disconnect(m_openThread, nullptr, this, nullptr);
        if (m_ownsOpenThread)
            delete m_openThread;
    }
    m_openThread = thread;
    m_ownsOpenThread = owned;
    connectOpenThread();
}

QPlayerOpenThread* QBasePlayWidget::getPlayerOpenThread()
{
    return m_openThread;
}

void QBasePlayWidget::OnClose()
{
    if (m_player)
        Player_Stop(m_player);
    releasePlayer();
}

CodecPlayer QBasePlayWidget::getPlayObject()
{
    return m_player;
}

// ---- Views and layout ----

void QBasePlayWidget::VideoFrameLoopCall(void* context, void* frame)
{
    // These are static entry points that the player calls with the context registered in
    // InitPayerView.
    if (context)
        static_cast<QBasePlayWidget*>(context)->drawVideoFrame(frame);
}

void QBasePlayWidget::VideoOriginalFrameLoopCall(void* context, void* frame)
{
    if (context)
        static_cast<QBasePlayWidget*>(context)->DrawOrignalVideoFrame(frame);
}

bool QBasePlayWidget::drawVideoFrame(void* frame)
{
    return drawVideoFrame(frame, m_preview);
}

bool QBasePlayWidget::DrawOrignalVideoFrame(void* frame)
{
    return drawVideoFrame(frame, m_sourceView);
}

bool QBasePlayWidget::drawVideoFrame(void* frame, QBaseVideoWindow* view)
{
    auto* f = static_cast<CodecFrame>(frame);
    const int format = MediaFrame_GetPixelFormat(f);
    const int width = MediaFrame_GetWidth(f);
    const int height = MediaFrame_GetHeight(f);
    // YUV 420 frames pass three planes, each with its own stride. BGRA frames pass one plane. Any
    // other format draws nothing and returns false.
    if (format == kPixelFormatYuv420) {
        if (view) {
            int strides[3];
            unsigned char* planes[3];
            for (int p = 0; p < 3; ++p) {
                strides[p] = MediaFrame_GetLineSize(f, p);
                planes[p] = const_cast<unsigned char*>(MediaFrame_GetPlaneData(f, p));
            }
            view->showYUVImage(planes, width, height, strides);
        }
        // True means the format was understood, even when there was no view to draw it in.
        return true;
    }
    if (format == kPixelFormatBgra) {
        if (view)
            view->showImage(const_cast<unsigned char*>(MediaFrame_GetPlaneData(f, 0)), unsigned(width),
                            unsigned(height), unsigned(MediaFrame_GetLineSize(f, 0)));
        return true;
    }
    return false;
}

void QBasePlayWidget::InitPayerView()
{
    Player_SetFrameCallback(m_player, &QBasePlayWidget::VideoFrameLoopCall, this);
    Player_SetOriginalFrameCallback(m_player, &QBasePlayWidget::VideoOriginalFrameLoopCall, this);
    if (m_preview)
        m_preview->resetOpenGl();
    if (m_sourceView)
        m_sourceView->resetOpenGl();
}

void QBasePlayWidget::resetPlayerView()
{
    if (m_player)
        InitPayerView();
}

void QBasePlayWidget::refreshPlayerView()
{
    if (m_preview)
        m_preview->resetPlayView();
    if (m_sourceView)
        m_sourceView->resetPlayView();
}

void QBasePlayWidget::setVideoPreviewWgt(QBaseVideoWindow* view)
{
    if (view == m_preview)
        return;
    // The old preview is deleted only if this view created it. After this call the preview always
    // counts as external, and a null argument leaves no preview at all.
    if (!m_previewExternal)
        delete m_preview;
    m_preview = view;
    m_previewExternal = true;
    if (m_preview)
        m_preview->setWindowFlags(m_preview->windowFlags() | Qt::FramelessWindowHint);
}

QBaseVideoWindow* QBasePlayWidget::VideoPreviewWgt()
{
    return m_preview;
}

void QBasePlayWidget::setVideoOriginalWgt(QBaseVideoWindow* view)
{
    if (view == m_sourceView)
        return;
    // The source view is always owned: the previous one is deleted and the new one is deleted in
    // the destructor.
    delete m_sourceView;
    m_sourceView = view;
}

QBaseVideoWindow* QBasePlayWidget::getVideoOriginalWgt()
{
    return m_sourceView;
}

void QBasePlayWidget::createVideoOriginalWgt()
{
    auto* view = new QBaseVideoWindow(this);
    view->setWindowFlags(view->windowFlags() | Qt::FramelessWindowHint);
    setVideoOriginalWgt(view);
    view->show();
    // The source level display is created only once and then reused by later source views.
    if (!m_sourceLevelDisplay) {
        auto* display = new QBaseAudioDataWidget(this);
        setOriginalAudioDataWidget(display);
        display->hide();
    }
}

void QBasePlayWidget::installLevelDisplay(QBaseAudioDataWidget*& slot, QBaseAudioDataWidget* display)
{
    if (display == slot)
        return;
    // The display in the slot is deleted when a different one, or null, takes its place.
    delete slot;
    slot = display;
    if (!slot)
        return;
    slot->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // A direct connection makes setAudioData run inside the emit. That matters because
    // updataAudioDataTime releases the block right after emitting it.
    connect(this, &QBasePlayWidget::emitAudioData, slot,
            static_cast<bool (QBaseAudioDataWidget::*)(unsigned char*, int)>(&QBaseAudioDataWidget::setAudioData),
            Qt::DirectConnection);
}

void QBasePlayWidget::setAudioDataWidget(QBaseAudioDataWidget* display)
{
    // A null display is ignored here, so the main slot cannot be emptied, unlike the source slot.
    if (display)
        installLevelDisplay(m_levelDisplay, display);
}

QBaseAudioDataWidget* QBasePlayWidget::AudioDataWidget()
{
    return m_levelDisplay;
}

void QBasePlayWidget::setOriginalAudioDataWidget(QBaseAudioDataWidget* display)
{
    installLevelDisplay(m_sourceLevelDisplay, display);
}

QBaseAudioDataWidget* QBasePlayWidget::originalAudioDataWidget()
{
    return m_sourceLevelDisplay;
}

void QBasePlayWidget::setAudioDataWidgetMargin(const QMargins& margins)
{
    m_levelMargins = margins;
    resetControlLocation();
}

void QBasePlayWidget::setPlayWgtMargin(const QMargins& margins)
{
    m_playMargins = margins;
    resetControlLocation();
}

void QBasePlayWidget::setResizeShowFrame(bool on)
{
    m_refreshOnResize = on;
}

void QBasePlayWidget::resetControlLocation()
{
    const int W = width();
    const int H = height();
    const int l = m_playMargins.left();
    const int t = m_playMargins.top();
    const int r = m_playMargins.right();
    const int b = m_playMargins.bottom();
    QRect area(QPoint(l, t), QPoint(W - 1 - r, H - 1 - b));
    const int A = W - l - r;
    if (m_sourceView) {
        // The source view takes the right half. Example: width 800 with no margins puts the source
        // view at x 405 to 799 and the preview at 0 to 394, leaving a gap of 10 pixels.
        const QRect source(QPoint(l + 5 + A / 2, t), area.bottomRight());
        m_sourceView->setGeometry(source);
        area.setRight(area.right() - (5 + A / 2));
        // Its level display shows where the source view is.
        if (m_sourceLevelDisplay)
            m_sourceLevelDisplay->setGeometry(source);
    }
    if (m_preview)
        m_preview->setGeometry(area);
    // The level display ignores the play margins and uses its own margins over the whole widget.
    if (m_levelDisplay)
        m_levelDisplay->setGeometry(QRect(QPoint(m_levelMargins.left(), m_levelMargins.top()),
                                          QPoint(W - 1 - m_levelMargins.right(), H - 1 - m_levelMargins.bottom())));
    ResizeVideoWindow();
    if (m_player && m_refreshOnResize)
        Player_RefreshFrame(m_player);
}

void QBasePlayWidget::ResizeVideoWindow()
{
    const QSize size = previewVideoSize();
    if (m_preview)
        m_preview->setVideoSize(size.width(), size.height());
    if (m_sourceView)
        m_sourceView->setVideoSize(size.width(), size.height());
}

QSize QBasePlayWidget::previewVideoSize(CodecPlayer player)
{
    if (!player)
        player = m_player;
    // With no requested height, the player's display size is used when both of its parts are
    // nonzero, otherwise the coded size. With no player and no request the size is 0 by 0.
    if (m_requestedHeight == 0 && player) {
        int width = Player_GetVideoWidth(player);
        int height = Player_GetVideoHeight(player);
        const int displayWidth = Player_GetDisplayWidth(player);
        const int displayHeight = Player_GetDisplayHeight(player);
        if (displayWidth != 0 && displayHeight != 0) {
            width = displayWidth;
            height = displayHeight;
        }
        return QSize(width, height);
    }
    return QSize(int(m_requestedWidth), int(m_requestedHeight));
}

void QBasePlayWidget::showAudioDataDlg(bool show)
{
    // Level displays and video views are always shown opposite to each other.
    for (QWidget* display : {static_cast<QWidget*>(m_levelDisplay), static_cast<QWidget*>(m_sourceLevelDisplay)})
        if (display)
            display->setVisible(show);
    for (QWidget* view : {static_cast<QWidget*>(m_preview), static_cast<QWidget*>(m_sourceView)})
        if (view)
            view->setVisible(!show);
}

void QBasePlayWidget::IsNoVideoSet()
{
    // With video, the level displays are hidden and the frame buttons get false. Otherwise they
    // get true, and the level displays are shown only when there is sound. With neither, the
    // visibility stays as it was.
    if (isHaveVideoAudio(true)) {
        showAudioDataDlg(false);
        setFrameBtnEnable(false);
    } else {
        if (isHaveVideoAudio(false))
            showAudioDataDlg(true);
        setFrameBtnEnable(true);
    }
}

// ---- Play control ----

void QBasePlayWidget::OnPlay()
{
    showPlayOrPause(true);
    if (m_player) {
        // m_rewind is set when play ended without a finish notice. Stopping first makes the next
        // play start from the beginning.
        if (m_rewind)
            Player_Stop(m_player);
        Player_Play(m_player);
    }
    m_rewind = false;
    // While playing, the player supplies the frames, so the tick thread is stopped.
    if (isActiveUpdata())
        stopUpdata();
    // Level blocks are sampled only while the main level display is visible.
    if (m_levelDisplay && !m_levelDisplay->isHidden() && !m_levelTimer.isActive())
        m_levelTimer.start(kTickMs, this);
    if (!m_playTimer.isActive())
        m_playTimer.start(kTickMs, this);
}

void QBasePlayWidget::OnPause()
{
    showPlayOrPause(false);
    m_rewind = false;
    // The timers change only if the player accepts the pause. A null block is then sent to blank
    // the level displays.
    if (m_player && Player_Pause(m_player) != 0) {
        if (!isActiveUpdata())
            startUpdata(kTickMs);
        m_playTimer.stop();
        m_levelTimer.stop();
        emit emitAudioData(nullptr, 0);
    }
}

void QBasePlayWidget::OnStop()
{
    showPlayOrPause(false);
    m_rewind = false;
    if (!m_player)
        return;
    // A section player is paused and sought to time 0, which seekPlayerTime turns into the section
    // start.
    if (getIsSectionPlayer()) {
        Player_Pause(m_player);
        seekPlayerTime(0);
    } else {
        Player_Stop(m_player);
    }
    if (!isActiveUpdata())
        startUpdata(kTickMs);
    m_playTimer.stop();
    m_levelTimer.stop();
    showTime(0);
    setCtrlProgress(0);
    emit emitAudioData(nullptr, 0);
}

void QBasePlayWidget::progressValueChange(double fraction)
{
    if (!m_player)
        return;
    // A finished player is stopped before the seek.
    if (Player_IsEnd(m_player))
        Player_Stop(m_player);
    // Example: a fraction of 0.25 of 10,000,000 seeks to 2,500,000, plus the section start.
    const qlonglong t = qlonglong(playDuration() * fraction);
    seekPlayerTime(t);
    m_rewind = false;
    showTime(t);
}

void QBasePlayWidget::setPlayerVolume(uint volume)
{
    if (!m_player)
        return;
    // The volume change is wrapped in the player's parameter lock.
    Player_LockParams(m_player, 1);
    Player_SetVolume(m_player, int(volume));
    Player_LockParams(m_player, 0);
}

void QBasePlayWidget::volumeValueChange(uint volume)
{
    // Only one volume channel is active at a time. A change on the other channel is neither stored
    // nor applied.
    if (m_rendererVolumeEnabled)
        return;
    m_playerVolume = volume;
    setPlayerVolume(volume);
}

void QBasePlayWidget::rendererVolumeValueChange(uint volume)
{
    if (!m_rendererVolumeEnabled)
        return;
    m_rendererVolume = volume;
    setPlayerVolume(volume);
}

uint QBasePlayWidget::getPlayerVolume()
{
    return m_playerVolume;
}

uint QBasePlayWidget::getPlayerRendererVolume()
{
    return m_rendererVolume;
}

void QBasePlayWidget::frameStepUp()
{
    if (!m_player)
        return;
    // Stepping pauses first, then playUpdataTimer moves the progress and time to the new frame at
    // once.
    OnPause();
    Player_StepFrame(m_player, 1);
    playUpdataTimer();
}

void QBasePlayWidget::frameStepDown()
{
    if (!m_player)
        return;
    OnPause();
    Player_StepFrame(m_player, -1);
    playUpdataTimer();
}

void QBasePlayWidget::BeginAsyncSeek()
{
    if (m_player)
        Player_BeginAsyncSeek(m_player, kAsyncSeekCoarseness);
}

void QBasePlayWidget::EndAsyncSeek()
{
    if (m_player)
        Player_EndAsyncSeek(m_player);
}

void QBasePlayWidget::setPlaySection(qlonglong start, qlonglong duration)
{
    m_sectionStart = start;
    m_sectionDuration = duration;
}

qlonglong QBasePlayWidget::getPlaySectionStart()
{
    return m_sectionStart;
}

qlonglong QBasePlayWidget::getPlaySectionDuration()
{
    return m_sectionDuration;
}

bool QBasePlayWidget::getIsSectionPlayer()
{
    // A start and a duration that are both 0 mean the whole file.
    return m_sectionStart != 0 || m_sectionDuration != 0;
}

bool QBasePlayWidget::seekPlayerTime(qlonglong time)
{
    if (!m_player)
        return false;
    return Player_Seek(m_player, time + m_sectionStart) != 0;
}

qlonglong QBasePlayWidget::getPlayerCurrentTime()
{
    if (!m_player)
        return 0;
    const int64_t time = Player_GetTime(m_player);
    // A raw time of 0 stays 0 instead of becoming minus the section start. playUpdataTimer treats
    // 0 as "no time yet".
    if (time == 0)
        return 0;
    return time - m_sectionStart;
}

qlonglong QBasePlayWidget::playDuration()
{
    // Without a player the duration is 1, so the progress division never divides by zero.
    if (!m_player)
        return 1;
    // A positive section duration takes the place of the file's duration.
    if (m_sectionDuration > 0)
        return m_sectionDuration;
    return Player_GetDuration(m_player);
}

bool QBasePlayWidget::isPlaying()
{
    return m_player && Player_IsPlaying(m_player) != 0;
}

bool QBasePlayWidget::isHaveVideoAudio(bool video)
{
    if (!m_player)
        return false;
    return (video ? Player_HasVideo(m_player) : Player_HasAudio(m_player)) != 0;
}

void QBasePlayWidget::showPlayOrPause(bool playing)
{
    if (m_control)
        m_control->showPlayOrPause(playing);
}

void QBasePlayWidget::playFinished()
{
    if (m_control)
        m_control->playFinished();
}

void QBasePlayWidget::setCtrlProgress(double percent)
{
    if (m_control)
        m_control->setPlayProSlider(percent);
}

void QBasePlayWidget::setCtrlVolume(uint volume)
{
    if (m_control)
        m_control->setPlayVolumeSlider(volume);
}

void QBasePlayWidget::setCtrlRendererVolume(uint volume)
{
    if (m_control)
        m_control->setPlayRendererVolumeSlider(volume);
}

void QBasePlayWidget::setFrameBtnEnable(bool enable)
{
    if (m_control)
        m_control->setFrameBtnEnable(enable);
}

void QBasePlayWidget::showTime(qlonglong time)
{
    if (m_control)
        m_control->setPlayLabelTime(qulonglong(time), qulonglong(playDuration()));
}

void QBasePlayWidget::playPosChange(qlonglong position, qlonglong duration)
{
    // The progress is sent as a percentage. Example: 2,500,000 of 10,000,000 gives 25.
    if (duration == 0)
        duration = 1;
    setCtrlProgress(double(position) * 100 / double(duration));
}

void QBasePlayWidget::setPlayControlWgt(QBasePlayControl* control)
{
    // A null control is ignored. The old control is cut off only from this view's slots.
    if (!control)
        return;
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    connect(control, &QBasePlayControl::emitPlay, this, &QBasePlayWidget::OnPlay);
    connect(control, &QBasePlayControl::emitPause, this, &QBasePlayWidget::OnPause);
    connect(control, &QBasePlayControl::emitStop, this, &QBasePlayWidget::OnStop);
    connect(control, &QBasePlayControl::emitProgressChange, this, &QBasePlayWidget::progressValueChange);
    connect(control, &QBasePlayControl::emitVolumeChange, this, &QBasePlayWidget::volumeValueChange);
    connect(control, &QBasePlayControl::emitFrameStepUp, this, &QBasePlayWidget::frameStepUp);
    connect(control, &QBasePlayControl::emitFrameStepDown, this, &QBasePlayWidget::frameStepDown);
    connect(control, &QBasePlayControl::emitBeginSeekAsync, this, &QBasePlayWidget::BeginAsyncSeek);
    connect(control, &QBasePlayControl::emitEndSeekAsync, this, &QBasePlayWidget::EndAsyncSeek);
    connect(control, &QBasePlayControl::emitRendererVolumeChange, this, &QBasePlayWidget::rendererVolumeValueChange);
    connect(control, &QBasePlayControl::emitScreenShot, this, &QBasePlayWidget::OnSnapshot);
}

void QBasePlayWidget::startUpdata(int milliseconds)
{
    if (m_tickThread)
        m_tickThread->startTimer(milliseconds);
}

void QBasePlayWidget::stopUpdata()
{
    if (m_tickThread)
        m_tickThread->stopTimer();
}

bool QBasePlayWidget::isActiveUpdata()
{
    return m_tickThread && m_tickThread->isActive();
}

// ---- Ticks ----

void QBasePlayWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_playTimer.timerId())
        playUpdataTimer();
    else if (event->timerId() == m_levelTimer.timerId())
        updataAudioDataTime();
    else
        QRNWidget::timerEvent(event);
}

void QBasePlayWidget::playUpdataTimer()
{
    if (!m_player)
        return;
    bool ended = Player_IsEnd(m_player) != 0;
    // In section play, reaching the section length counts as the end while the player is still
    // playing, and the player is sought to the section's end.
    if (getIsSectionPlayer() && getPlayerCurrentTime() >= playDuration()) {
        ended = Player_IsPlaying(m_player) == 1 || ended;
        seekPlayerTime(playDuration());
    }
    const qlonglong d = playDuration();
    const qlonglong D = d == 0 ? 1 : d;
    if (ended) {
        // On the end, progress and time jump to the full duration, unless the duration is the
        // placeholder 1, in which case they go to 0.
        const qlonglong p = d == 1 ? 0 : d;
        playPosChange(p, D);
        showTime(p);
        if (m_preview)
            m_preview->update();
        OnPause();
        // With a finish notice the control's playFinished runs, which by default emits emitStop.
        // Without one, the next OnPlay rewinds.
        if (m_finishNotice)
            playFinished();
        else
            m_rewind = true;
        return;
    }
    const qlonglong c = getPlayerCurrentTime();
    // A time of 0 leaves the display untouched for this tick.
    if (c == 0)
        return;
    qlonglong p = (c == 1 && D == 1) ? 0 : c;
    // The position shown is capped at the duration.
    if (qulonglong(p) > qulonglong(D))
        p = D;
    playPosChange(p, D);
    showTime(c);
    if (m_preview)
        m_preview->update();
}

void QBasePlayWidget::updataScreenTimer()
{
    if (!m_player)
        return;
    // The refresh is skipped while the preview is hidden. A queued tick that arrives after the
    // tick thread has stopped is also ignored.
    if ((!m_preview || m_preview->isVisible()) && isActiveUpdata())
        Player_RefreshFrame(m_player);
}

void QBasePlayWidget::updataAudioDataTime()
{
    if (!m_player)
        return;
    CodecSampleBlock block = Player_GetAudioBlock(m_player, 1);
    if (block) {
        auto* bytes = reinterpret_cast<unsigned char*>(block);
        uint32_t rate;
        // The rate is read from the block header and halved before it is passed on, matching
        // setAudioData's half-rate parameter.
        std::memcpy(&rate, bytes + kSampleRateOffset, sizeof rate);
        emit emitAudioData(bytes, int(rate / 2));
    }
    // The block is released after the direct emit has returned, so the displays must not keep the
    // pointer.
    Player_ReleaseAudioBlock(m_player, block);
}

// ---- Snapshots ----

void QBasePlayWidget::setScreenShotsInfo(const QString& folder, const QString& name, const QString& suffix)
{
    m_snapshotFolder = folder;
    m_snapshotName = name;
    m_snapshotSuffix = suffix;
}

void QBasePlayWidget::OnSnapshot()
{
    // Snapshots are taken only once a folder has been set.
    if (m_snapshotFolder.isEmpty())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    const QString suffix = m_snapshotSuffix.isEmpty() ? QStringLiteral("PNG") : m_snapshotSuffix;
    const QString name = m_snapshotName.isEmpty() ? QStringLiteral("Snapshot") : m_snapshotName;
    // The file name is the name, an underscore, a 17-digit timestamp and the lower-cased suffix.
    // The defaults are "Snapshot" and "PNG".
    const QString fileName = QStringLiteral("%1_%2.%3").arg(name, stamp, suffix.toLower());
    if (!QFileInfo::exists(m_snapshotFolder))
        QDir().mkpath(m_snapshotFolder);
    QString path = QStringLiteral("%1/%2").arg(m_snapshotFolder, fileName);
    // Backslashes become forward slashes, and a doubled slash where folder and name meet is
    // collapsed.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
    // The path is announced only when the image was actually saved.
    if (screenShots(path))
        emit emitScreenShotsPath(path);
}

bool QBasePlayWidget::screenShots(const QString& path)
{
    if (!m_player)
        return false;
    int width = 0;
    int height = 0;
    const uint64_t dw = uint64_t(uint32_t(Player_GetDisplayWidth(m_player)));
    const uint64_t dh = uint64_t(uint32_t(Player_GetDisplayHeight(m_player)));
    // The grab size follows the display aspect: the side that is too short is widened and rounded
    // up to even. Example: coded 720×576 with display 16×9 gives 1024×576. Without a display size,
    // 0 by 0 is passed.
    if (dw != 0 && dh != 0) {
        const uint64_t vw = uint64_t(uint32_t(Player_GetVideoWidth(m_player)));
        const uint64_t vh = uint64_t(uint32_t(Player_GetVideoHeight(m_player)));
        if (vh * dw > vw * dh) {
            width = int(((vh * dw / dh) + 1) & ~uint64_t(1));
            height = int(vh);
        } else {
            width = int(vw);
            height = int(((vw * dh / dw) + 1) & ~uint64_t(1));
        }
    }
    CodecPicture picture = Player_GrabImage(m_player, width, height, 0);
    if (!picture)
        return false;
    QImage image;
    // The grabbed picture is encoded image data, and QImage detects its format while loading.
    image.loadFromData(reinterpret_cast<const uchar*>(picture), Picture_GetSize(picture));
    bool saved = false;
    // An existing file is never overwritten; the save then simply reports failure.
    if (!QFileInfo::exists(path)) {
        const QByteArray format = m_snapshotSuffix.isEmpty() ? QByteArray("PNG") : m_snapshotSuffix.toUpper().toLatin1();
        saved = !image.isNull() && image.save(path, format.constData(), 100);
    }
    // The grabbed picture is freed whether or not the save succeeded.
    Player_FreeImage(m_player, picture);
    return saved;
}
