#pragma once

#include "playback/media/QMediaAudioObserver.h"

#include <QObject>

class QMediaBlockChunk;
class QRNTimeLineWgt;
class QTLAudioEventFilter;

// Ties a timeline's audio editing to a block's audio record: mouse edits on the timeline are
// written into the record and announced to the other observers; volume and fades announced by
// others are applied to the timeline. The timeline's volume 0.5 is the record's 100.
class QTLAudioDataObserver : public QObject, public QMediaAudioObserver
{
    Q_OBJECT

public:
    explicit QTLAudioDataObserver(QObject* parent = nullptr);
    ~QTLAudioDataObserver() override;

    void updataVolume() override;
    void updataFadeIn() override;
    void updataFadeOut() override;

    void setTimeLineWgt(QRNTimeLineWgt* timeline);
    QTLAudioEventFilter* audioFilter();

signals:
    void emitRefreshMedia(QMediaBlockChunk* block);

public slots:
    void tlVolumeEdited(QMediaBlockChunk* block);
    void tlFadeInEdited(QMediaBlockChunk* block);
    void tlFadeOutEdited(QMediaBlockChunk* block);
    void tlEnableEdited(QMediaBlockChunk* block);
    void tlAudioMuteEdited(QMediaBlockChunk* block);

private:
    QRNTimeLineWgt* m_timeline = nullptr;
};
