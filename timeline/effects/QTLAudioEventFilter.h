#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QModelIndex>
#include <QRect>

#include <memory>

class QEvent;
class QMediaBlockChunk;
class QMouseEvent;
class QRNTimeLineWgt;
class QTLAudioDelegate;

// The audio filter of the track view: drags a block's volume line and fade handles, shows
// the value while dragging and records one undo step per finished drag; also the code
// entry points that change volume, fades, mute and the audio switch.
class QTLAudioEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLAudioEventFilter(QWidget* trackView);
    ~QTLAudioEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Forgets every block it was dragging or highlighting.
    void reRefresh() override;
    void showBlockTip(bool show, QPoint& pos, QString text) override;

    QTLAudioDelegate* audioDelegate();
    void reRefreshAudioData(QMediaBlockChunk* block);
    // Keeps the fades inside the block; with fadeOutFirst the fade-out keeps its length.
    void correctMediaFadeTime(QMediaBlockChunk* block, bool fadeOutFirst);
    // The same for every selected block of the editable tracks.
    void correctSelectMediaFade(bool fadeOutFirst);

    // Host entry points: set one block's volume or fade length without signal or undo step
    // and repaint the view; a null block changes nothing.
    void changeAudioVolume(QMediaBlockChunk* block, double volume, bool pressed);
    void changeAudioFadeInTime(QMediaBlockChunk* block, qint64 length, bool pressed);
    void changeAudioFadeOutTime(QMediaBlockChunk* block, qint64 length, bool pressed);

    // False for a null block or one without audio layer.
    bool changeMediaVolume(QMediaBlockChunk* block, double volume, bool emitSignal);
    bool changeMediaMute(QMediaBlockChunk* block, bool mute, bool emitSignal);
    // The replay entry points of the undo commands: they emit the edit signal.
    void setMediaVolume(QMediaBlockChunk* block, double volume, bool repaint);
    void setMediaFadeInTime(QMediaBlockChunk* block, qint64 length, bool repaint);
    void setMediaFadeOutTime(QMediaBlockChunk* block, qint64 length, bool repaint);
    // Store a differing fade length (no bound applied) and, inside an open undo event,
    // record it; true when the value changed.
    bool changeFadeInTime(QMediaBlockChunk* block, qint64 length, bool emitSignal);
    bool changeFadeOutTime(QMediaBlockChunk* block, qint64 length, bool emitSignal);
    // With ownUndo the change is its own undo step.
    void changeMediaAudioEnable(QMediaBlockChunk* block, bool enable, bool ownUndo);
    void changeAudioMute(QMediaBlockChunk* block, bool mute, bool emitSignal, bool ownUndo);
    // Moves the block's audio into a new audio block on the next track that has room;
    // false when nothing was changed.
    bool detachVideoMediaAudio(QMediaBlockChunk* block);

    // The block's audio area on the viewport.
    QRect getAudioRect(QRect cell, QMediaBlockChunk* block);
    // Hit test of volume lines and fade handles; the outputs are written only on a hit, and
    // a null fadeBlock skips the fade handles.
    bool fineOpearteChunk(const QPoint& pos, QMediaBlockChunk** volumeBlock, QMediaBlockChunk** fadeBlock,
                          bool& fadeIn, QRect& rect);
    void setVolumeActive(QMediaBlockChunk* block, bool active);

signals:
    // The user changed that value of a block with the mouse.
    void emitVolumeEdited(QMediaBlockChunk* block);
    void emitFadeInEdited(QMediaBlockChunk* block);
    void emitFadeOutEdited(QMediaBlockChunk* block);
    void emitAudioEnableChange(QMediaBlockChunk* block);
    void emitAudioMuteEdited(QMediaBlockChunk* block);

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;

private:
    bool mousePress(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    bool mouseRelease(QMouseEvent* event);
    QMediaBlockChunk* mouseMoveShowAudioBtn(const QPoint& pos);
    void showAudioOperateTipsInfo();
    bool changeFadeTime(QMediaBlockChunk* block, qint64 length, bool emitSignal, bool fadeIn);
    QRNTimeLineWgt* timeLineWgt();
    void repaint();

    struct Private;
    std::unique_ptr<Private> d;
};
