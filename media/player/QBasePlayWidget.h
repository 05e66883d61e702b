#pragma once

#include "media/player/QPlayerParamInfo.h"
#include "media/codec/QCodecRef.h"
#include "widgets/windows/QRNWidget.h"

#include <QBasicTimer>
#include <QMargins>
#include <QSize>
#include <QString>

#include <optional>

class QBaseAudioDataWidget;
class QBasePlayControl;
class QBaseVideoWindow;
class QPlayerOpenThread;
class QTheadTimer;

// Plays one media file through a view player and shows it: the video in a frame view, the
// sound as a live level display when there is no video, the state in a control bar whose
// requests it carries out. Opens on the calling thread or on its open thread, plays a section
// of the file as if it were the whole, and saves snapshots of the current frame.
class QBasePlayWidget : public QRNWidget
{
    Q_OBJECT
public:
    // finishNotice: at the end of play, tell the control bar (true) or only rewind on the next play.
    explicit QBasePlayWidget(QWidget* parent = nullptr, bool finishNotice = false);
    ~QBasePlayWidget() override;

    virtual void setPlayControlWgt(QBasePlayControl* control);
    // Adopts a player that is already open, at that position.
    virtual void setPlayObject(CodecPlayer player, qlonglong position = 0);
    virtual bool setPlayFile(const QString& path, unsigned int width, unsigned int height,
                             const QPlayerParamInfo* param);
    // keySelector picks the decipher key of an enciphered container (0: a plain file); width and
    // height are the output picture size (0, 0: the media's own).
    virtual bool setPlayFileForKey(const QString& path, unsigned int keySelector, unsigned int width,
                                   unsigned int height, const QPlayerParamInfo* param);
    virtual CodecPlayer getPlayObject();
    virtual bool isHaveVideoAudio(bool video);
    virtual void setVideoPreviewWgt(QBaseVideoWindow* view);
    virtual QBaseVideoWindow* VideoPreviewWgt();
    virtual void setVideoOriginalWgt(QBaseVideoWindow* view);
    virtual QBaseVideoWindow* getVideoOriginalWgt();
    virtual void createVideoOriginalWgt();
    virtual void setOriginalAudioDataWidget(QBaseAudioDataWidget* display);
    virtual QBaseAudioDataWidget* originalAudioDataWidget();
    virtual void setAudioDataWidget(QBaseAudioDataWidget* display);
    virtual QBaseAudioDataWidget* AudioDataWidget();
    virtual void setAudioDataWidgetMargin(const QMargins& margins);
    virtual bool drawVideoFrame(void* frame);
    virtual bool DrawOrignalVideoFrame(void* frame);
    // Hands a frame of pixel format 0 or 30 to the view; false for any other format.
    virtual bool drawVideoFrame(void* frame, QBaseVideoWindow* view);
    virtual bool isPlaying();
    virtual qlonglong playDuration();
    virtual void setPlayWgtMargin(const QMargins& margins);
    virtual bool screenShots(const QString& path);
    virtual void setScreenShotsInfo(const QString& folder, const QString& name, const QString& suffix);
    virtual qlonglong getPlaySectionStart();
    virtual qlonglong getPlaySectionDuration();
    virtual bool getIsSectionPlayer();
    virtual bool seekPlayerTime(qlonglong time);
    virtual qlonglong getPlayerCurrentTime();
    virtual uint getPlayerRendererVolume();
    virtual uint getPlayerVolume();
    virtual void resetPlayerView();
    virtual void refreshPlayerView();
    virtual void setPlayerOpenThread(QPlayerOpenThread* thread, bool owned);
    virtual QPlayerOpenThread* getPlayerOpenThread();
    virtual void setResizeShowFrame(bool on);
    virtual QSize previewVideoSize(CodecPlayer player = nullptr);
    virtual void showTime(qlonglong time);
    virtual void ResizeVideoWindow();

    QMargins playWgtMargins() const { return m_playMargins; }
    void setAsyncOpen(bool on) { m_asyncOpen = on; }
    void setRendererVolumeEnable(bool on) { m_rendererVolumeEnabled = on; }
    void startUpdata(int milliseconds);
    void stopUpdata();
    bool isActiveUpdata();

    // Frame callbacks, on the codec library's threads; the context is the view.
    static void VideoFrameLoopCall(void* context, void* frame);
    static void VideoOriginalFrameLoopCall(void* context, void* frame);

signals:
    // A level block and half its sample rate; (null, 0) clears the display.
    void emitAudioData(unsigned char* block, int halfRate);
    void emitScreenShotsPath(QString path);
    void emitPlayerOpenStart();
    void emitPlayerOpenFinish();

public slots:
    virtual void showPlayOrPause(bool playing);
    virtual void playFinished();
    virtual void playObjChange(void* player, qlonglong position = 0);
    virtual void playUpdataTimer();
    virtual void updataScreenTimer();
    virtual void updataAudioDataTime();
    virtual void playPosChange(qlonglong position, qlonglong duration);
    virtual void setPlaySection(qlonglong start, qlonglong duration);
    virtual void OnPlay();
    virtual void OnPause();
    virtual void OnStop();
    virtual void OnClose();
    virtual void OnSnapshot();
    virtual void progressValueChange(double fraction);
    virtual void volumeValueChange(uint volume);
    virtual void frameStepUp();
    virtual void frameStepDown();
    virtual void BeginAsyncSeek();
    virtual void EndAsyncSeek();
    virtual void rendererVolumeValueChange(uint volume);
    virtual void setCtrlProgress(double percent);
    virtual void setCtrlVolume(uint volume);
    virtual void setCtrlRendererVolume(uint volume);
    virtual void setFrameBtnEnable(bool enable);
    virtual void onStartOpenPlayer();
    virtual void onFinishOpenPlayer();

public:
    void resetControlLocation() override;
    virtual void InitPayerView();
    virtual void IsNoVideoSet();
    virtual void showAudioDataDlg(bool show);
    virtual bool OpenFinishSet();

protected:
    void timerEvent(QTimerEvent* event) override;
    void releasePlayer();
    void setPlayerVolume(uint volume);
    void connectOpenThread();

    QBasicTimer m_playTimer;
    QBasicTimer m_levelTimer;
    QTheadTimer* m_tickThread = nullptr;
    QCodecPlayerRef m_player;
    bool m_previewExternal = false;
    QBaseVideoWindow* m_preview = nullptr;
    QBaseVideoWindow* m_sourceView = nullptr;
    QBasePlayControl* m_control = nullptr;
    uint m_playerVolume = 100;
    uint m_rendererVolume = 100;
    bool m_rendererVolumeEnabled = false;
    QMargins m_playMargins = QMargins(10, 10, 10, 10);
    QBaseAudioDataWidget* m_levelDisplay = nullptr;
    QMargins m_levelMargins = QMargins(20, 30, 20, 30);
    QBaseAudioDataWidget* m_sourceLevelDisplay = nullptr;
    QString m_snapshotFolder;
    QString m_snapshotName = QStringLiteral("snapshot");
    QString m_snapshotSuffix = QStringLiteral("png");
    bool m_finishNotice = false;
    bool m_rewind = false;
    qlonglong m_sectionStart = 0;
    qlonglong m_sectionDuration = 0;
    bool m_ownsOpenThread = true;
    QPlayerOpenThread* m_openThread = nullptr;
    bool m_asyncOpen = false;
    std::optional<uint32_t> m_programIndex;
    bool m_refreshOnResize = false;
    uint m_requestedWidth = 0;
    uint m_requestedHeight = 0;

private:
    void InitWgt();
    void installLevelDisplay(QBaseAudioDataWidget*& slot, QBaseAudioDataWidget* display);
};
