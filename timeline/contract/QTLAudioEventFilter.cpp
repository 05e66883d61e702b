/*
 * Event filter on the track view's viewport that changes a block's audio volume and fade times and
 * repaints the viewport after each change. The event, tip, refresh and fade-correction hooks do
 * nothing.
 */
#include "timeline/effects/QTLAudioEventFilter.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/view/QTrackView.h"

#include <cmath>

QTLAudioEventFilter::QTLAudioEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    // Hooks the viewport during construction, and eventFilter then returning false lets every
    // event continue.
    InstallEventFilter();
}

QTLAudioEventFilter::~QTLAudioEventFilter() = default;

bool QTLAudioEventFilter::eventFilter(QObject*, QEvent*) { return false; }
void QTLAudioEventFilter::reRefresh() {}
void QTLAudioEventFilter::deletedBlockChunk(QMediaBlockChunk*, bool) {}
void QTLAudioEventFilter::showBlockTip(bool, QPoint&, QString) {}
void QTLAudioEventFilter::reRefreshAudioData(QMediaBlockChunk*) {}
void QTLAudioEventFilter::correctMediaFadeTime(QMediaBlockChunk*, bool) {}
void QTLAudioEventFilter::correctSelectMediaFade(bool) {}

void QTLAudioEventFilter::changeAudioVolume(QMediaBlockChunk* block, double volume, bool)
{
    if (!block)
        return;
    // The volume is only touched when the block's audio background is enabled; otherwise audio
    // stays null and only the repaint happens.
    QTLAudioController* audio = block->getAudioBgEnable() ? block->getAudioController() : nullptr;
    // Differences under 1e-6 are treated as equal. For example, 0.5 against 0.5000001 differs by
    // 1e-7, so no set happens.
    if (audio && std::fabs(audio->getAudioVolume(false) - volume) >= 1e-6)
        audio->setAudioVolume(volume);
    // The repaint happens even when the volume was left unchanged.
    if (QTrackView* view = trackView())
        view->viewport()->update();
}

void QTLAudioEventFilter::changeAudioFadeInTime(QMediaBlockChunk* block, qint64 length, bool)
{
    if (!block)
        return;
    // The fade-in is set on whatever controller the block returns, without consulting
    // getAudioBgEnable; the trailing bool is ignored here and for fade-out.
    block->getAudioController()->setFadeInTime(length);
    if (QTrackView* view = trackView())
        view->viewport()->update();
}

void QTLAudioEventFilter::changeAudioFadeOutTime(QMediaBlockChunk* block, qint64 length, bool)
{
    if (!block)
        return;
    block->getAudioController()->setFadeOutTime(length);
    if (QTrackView* view = trackView())
        view->viewport()->update();
}
