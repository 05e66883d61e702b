#include "timeline/effects/QTLAudioEventFilter.h"

QTLAudioEventFilter::QTLAudioEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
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
