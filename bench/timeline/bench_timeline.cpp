// Times viewport repaints of the cutter's timeline: 1,000 audio blocks on four tracks, all in
// a 1920 x 400 view, low-high waveforms, every tenth block selected; then the same with
// 100,000 blocks of which the same 1,000 are in view.
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then `bench_timeline [repaints] [blocks]`
// (blocks: the large timeline's count, 0 to leave it out). It also times adding blocks one by
// one through the widget.
#include "tests/timeline/FixedWaveLoader.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaDataRefresh.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
const qint64 kSecond = 1000000;
const int kTracks = 4;
const int kInView = 1000;
// 250 blocks per track across 1920 px at 100 px/s.
const qint64 kBlockLength = 76800;

struct Figures
{
    double median;
    double p95;
};

std::unique_ptr<QRNTimeLineWgt> emptyCutterTimeline(std::vector<QTrackItemChunk*>& tracks)
{
    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    std::unique_ptr<QRNTimeLineWgt> timeline(new QRNTimeLineWgt(0));
    timeline->setEmptyTrackHide(true);
    timeline->setTLShortcutEnabled(false);
    timeline->setTickViewHeight(18);
    timeline->setHeaderWidth(0);
    timeline->timeTickView()->setDefaultTickPixel(200);
    timeline->timeTickView()->setDefaultTickTime(20 * kSecond);
    timeline->timeTickView()->setScaleRatio(10.0);
    timeline->trackViewView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    timeline->trackManager(false)->mediaDataRefreshObject()->setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
    QTLAudioDelegate* audio = timeline->trackViewView()->trackDelegate()->trackBlockDelegate()->audioDelegate();
    audio->setAudioDrawEnable(true);
    audio->setAuidoEditEnable(false);
    timeline->resize(1920, 400);

    for (int row = 0; row < timeline->trackItemCount(); ++row) {
        QTrackItemChunk* track = timeline->trackItemChunkAt(row);
        if (track && !track->getIsReverseTrack() && !track->getIsEmptyTrack())
            tracks.push_back(track);
    }
    while (static_cast<int>(tracks.size()) < kTracks)
        tracks.push_back(timeline->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal));
    return timeline;
}

std::unique_ptr<QRNTimeLineWgt> cutterTimeline(int blocks)
{
    std::vector<QTrackItemChunk*> tracks;
    std::unique_ptr<QRNTimeLineWgt> timeline = emptyCutterTimeline(tracks);

    // Rising and falling levels, as speech gives.
    QVector<QBaseAudioRefreshObject::audioDataRatio> columns(16);
    for (int i = 0; i < columns.size(); ++i) {
        columns[i].first = 0.2f + 0.05f * (i % 8);
        columns[i].second = 0.05f * (i % 3);
    }
    QTrackManager* manager = timeline->trackManager(false);
    for (int i = 0; i < blocks; ++i) {
        QTrackItemChunk* track = tracks[i % kTracks];
        const qint64 start = (i / kTracks) * kBlockLength;
        // Straight through the manager, as a host filling a timeline at once does; the view
        // takes the new length once at the end.
        QMediaBlockChunk* block = manager->creatAddBlockChunk(track, kBlockLength, start, BlockMediaAudio, 0, 0);
        if (!block)
            continue;
        if (i < kInView) {
            auto* loader = new FixedWaveLoader(columns, block);
            loader->setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
            block->getAudioController()->setMediaRefreshObject(loader);
        }
        if (i % 10 == 0)
            block->SetCheck(2);
    }
    timeline->trackViewView()->resizeMaxWidth();
    timeline->show();
    QApplication::processEvents();
    return timeline;
}

// Milliseconds to add the blocks one at a time through the widget, as a host adding
// recordings as they come does, until the view has taken them.
double fillOneByOne(int blocks)
{
    std::vector<QTrackItemChunk*> tracks;
    std::unique_ptr<QRNTimeLineWgt> timeline = emptyCutterTimeline(tracks);
    timeline->show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < blocks; ++i)
        timeline->addTrackBlockChunk(tracks[i % kTracks], kBlockLength, (i / kTracks) * kBlockLength, BlockMediaAudio, 0, 0);
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

Figures repaints(QRNTimeLineWgt* timeline, int count)
{
    QWidget* viewport = timeline->trackViewView()->viewport();
    viewport->repaint();
    std::vector<double> times;
    times.reserve(count);
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        viewport->repaint();
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}
}

int main(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    const int largeCount = argc > 2 ? std::max(0, atoi(argv[2])) : 100000;

    auto small = cutterTimeline(kInView);
    const Figures base = repaints(small.get(), count);
    std::printf("%-44s median %6.2f ms   p95 %6.2f ms\n", "1,000 blocks, all in view", base.median, base.p95);
    small.reset();

    if (largeCount > kInView) {
        auto large = cutterTimeline(largeCount);
        const Figures many = repaints(large.get(), count);
        std::printf("%-44s median %6.2f ms   p95 %6.2f ms   (%.2fx)\n",
                    qPrintable(QStringLiteral("%1 blocks, the same 1,000 in view").arg(largeCount)), many.median,
                    many.p95, many.median / base.median);
    }
    if (largeCount > 0) {
        const double small = fillOneByOne(kInView);
        const double large = fillOneByOne(largeCount);
        std::printf("%-44s %8.1f ms; %d blocks %8.1f ms (%.1f us a block)\n", "adding 1,000 blocks one by one", small,
                    largeCount, large, large * 1000.0 / largeCount);
    }
    std::printf("goal: median under 8 ms; 100,000 blocks within 1.5x\n");
    return 0;
}
