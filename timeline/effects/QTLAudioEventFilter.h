#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

class QEvent;
class QMediaBlockChunk;

// The audio filter of the track view: volume and fades of blocks.
class QTLAudioEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLAudioEventFilter(QWidget* trackView);
    ~QTLAudioEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void reRefresh() override;
    void showBlockTip(bool show, QPoint& pos, QString text) override;

    void reRefreshAudioData(QMediaBlockChunk* block);
    // Keeps the fades inside the block; with fadeOutFirst the fade-out keeps its length.
    void correctMediaFadeTime(QMediaBlockChunk* block, bool fadeOutFirst);
    void correctSelectMediaFade(bool fadeInFirst);
    // Set one block's volume or fade length from outside the mouse editing and repaint the
    // view; a null block changes nothing.
    void changeAudioVolume(QMediaBlockChunk* block, double volume, bool pressed);
    void changeAudioFadeInTime(QMediaBlockChunk* block, qint64 length, bool pressed);
    void changeAudioFadeOutTime(QMediaBlockChunk* block, qint64 length, bool pressed);

signals:
    // The user changed that value of a block with the mouse.
    void emitVolumeEdited(QMediaBlockChunk* block);
    void emitFadeInEdited(QMediaBlockChunk* block);
    void emitFadeOutEdited(QMediaBlockChunk* block);
    void emitAudioEnableChange(QMediaBlockChunk* block);
    void emitAudioMuteEdited(QMediaBlockChunk* block);

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;
};
