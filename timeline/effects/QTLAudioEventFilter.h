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

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;
};
