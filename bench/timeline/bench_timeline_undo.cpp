// Times the timeline's undo history on a long session: 500 blocks on five tracks, then 10,000
// edits through the timeline's own operations (moves as a press records them, edge trims,
// splits and deletions, checks and track switches), each one stack entry; then every entry undone and
// redone. For each phase it prints the mean, 95th percentile and maximum time of a step and
// the ratio of the mean of the last 1,000 steps to that of the first 1,000: a history that
// slows down as it grows shows as a ratio above 1.
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then `bench_timeline_undo [edits] [blocks]`.
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLMediaMoveCommands.h"
#include "timeline/undo/RNTLSetMediaCheckCommand.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"
#include "timeline/view/QTimeTickView.h"
#include "timeline/view/QTrackView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

const qint64 kSecond = 1000000;
const int kTracks = 5;

struct Figures
{
    double mean;
    double p95;
    double max;
    double ratio;
};

Figures figures(std::vector<double> steps)
{
    Figures f{};
    if (steps.empty())
        return f;
    const size_t window = std::min<size_t>(1000, steps.size());
    auto mean = [](std::vector<double>::const_iterator a, std::vector<double>::const_iterator b) {
        return std::accumulate(a, b, 0.0) / double(b - a);
    };
    const double first = mean(steps.cbegin(), steps.cbegin() + window);
    const double last = mean(steps.cend() - window, steps.cend());
    f.ratio = first > 0 ? last / first : 0;
    f.mean = mean(steps.cbegin(), steps.cend());
    std::sort(steps.begin(), steps.end());
    f.p95 = steps[std::min(steps.size() - 1, steps.size() * 95 / 100)];
    f.max = steps.back();
    return f;
}

void print(const char* phase, const std::vector<double>& steps)
{
    const Figures f = figures(steps);
    std::printf("%-6s %6zu steps  mean %8.3f ms  p95 %8.3f ms  max %8.3f ms  last/first 1000 %5.2f\n", phase,
                steps.size(), f.mean, f.p95, f.max, f.ratio);
}

QTrackItemChunk* trackAt(QRNTimeLineWgt* timeline, int i)
{
    return static_cast<QTrackItemChunk*>(timeline->trackManager(false)->trackChunks()->getChildren(i));
}

// A block of the track, chosen by the edit's number; null for an empty track.
QMediaBlockChunk* pick(QTrackItemChunk* track, int n)
{
    if (!track || track->getChildrenCount() == 0)
        return nullptr;
    return static_cast<QMediaBlockChunk*>(track->getChildren(static_cast<unsigned>(n % track->getChildrenCount())));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int edits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int blocks = argc > 2 ? std::max(kTracks, std::atoi(argv[2])) : 500;

    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    std::unique_ptr<QRNTimeLineWgt> timeline(new QRNTimeLineWgt(0));
    timeline->setEmptyTrackHide(true);
    timeline->setTLShortcutEnabled(false);
    timeline->timeTickView()->setScaleRatio(10.0);
    timeline->resize(1920, 400);
    QTrackView* view = timeline->trackViewView();
    view->setApartPolicy(QTrackView::ApartSelected);
    view->setRightAppendEnable(false);
    QTrackManager* manager = timeline->trackManager(false);
    QRNTLUndoManager* undo = timeline->undoManager();
    QUndoStack stack;
    undo->setUndoStack(&stack);

    while (manager->getTrackCount() < kTracks + 1)
        timeline->addTrackItemChunk(QRNTimeLineWgt::TrackItemNormal);
    std::vector<QTrackItemChunk*> tracks;
    for (int i = 0; i < manager->getTrackCount(); ++i) {
        QTrackItemChunk* track = trackAt(timeline.get(), i);
        if (!track->getIsReverseTrack() && !track->getIsEmptyTrack() && int(tracks.size()) < kTracks)
            tracks.push_back(track);
    }
    // 4 s blocks with 2 s gaps, 1 s of source on either side.
    for (int i = 0; i < blocks; ++i)
        timeline->addTrackBlockChunk(tracks[i % kTracks], 4 * kSecond, (i / kTracks) * 6 * kSecond, BlockMediaVideo,
                                     kSecond, kSecond);
    stack.clear();
    timeline->show();
    QApplication::processEvents();

    unsigned int press = 0;
    const std::vector<std::function<void(int)> > kinds{
        // A move of one block within its gap, as a press and one drag step record it.
        [&](int n) {
            QTrackItemChunk* track = tracks[n % kTracks];
            QMediaBlockChunk* block = pick(track, n / kTracks);
            if (!block)
                return;
            block->SetCheck(2);
            block->savePressUndoValue();
            block->savePressUndoRow(timeline->indexOf(track));
            const qint64 start = block->getBlockStartTime();
            block->setBlockStartTime(start + ((n / 5) % 2 ? -1 : 1) * kSecond / 10);
            stack.push(new RNTLMediaMoveCommands(timeline.get(), {block}, QTrackManager::BlockMoved, ++press));
            block->SetCheck(0);
        },
        // An edge trim, alternating sides.
        [&](int n) {
            QMediaBlockChunk* block = pick(tracks[n % kTracks], n / kTracks + 1);
            if (!block)
                return;
            const bool left = (n / 5) % 2 == 0;
            const qint64 start = block->getBlockStartTime();
            const qint64 end = start + block->getBlockDuration();
            view->trimBkChunk(block, left ? start + kSecond / 20 : end - kSecond / 20, left);
        },
        // A split of one selected block at its middle; every other time the selected block is
        // deleted instead, so that the timeline keeps about its size and the figures show the
        // history's length, not the timeline's.
        [&](int n) {
            QMediaBlockChunk* block = pick(tracks[n % kTracks], n / kTracks + 2);
            if (!block || block->getBlockDuration() < kSecond / 5)
                return;
            view->deSelectAllBlock();
            view->selectBlock(block, true);
            if ((n / 5) % 2)
                view->deleteAllSelectBlock();
            else
                view->cutApartSelectChunkForTime(block->getBlockStartTime() + block->getBlockDuration() / 2);
            view->deSelectAllBlock();
        },
        // A click's check, as the press records it.
        [&](int n) {
            QMediaBlockChunk* block = pick(tracks[n % kTracks], n / kTracks + 3);
            if (!block)
                return;
            const bool checked = block->GetCheck() != 2;
            QRNTLUndoBracket bracket(undo, QStringLiteral("check"), false);
            stack.push(new RNTLSetMediaCheckCommand(timeline.get(), block, checked));
            view->changeBkChunkCheck(block, checked ? 2 : 0);
        },
        // A track's lock or mute switched.
        [&](int n) {
            const int row = timeline->indexOf(tracks[n % kTracks]);
            bool on = false;
            if ((n / 5) % 2) {
                timeline->getRowTrackMuted(row, on);
                timeline->setRowTrackMuted(row, !on);
            } else {
                timeline->getRowTrackLocked(row, on);
                timeline->setRowTrackLocked(row, !on);
            }
        },
    };

    std::vector<double> editSteps, undoSteps, redoSteps;
    editSteps.reserve(edits);
    QElapsedTimer timer;
    // An edit that finds nothing to change records nothing; the run goes on to the count of
    // recorded ones.
    for (int n = 0; stack.count() < edits && n < 3 * edits; ++n) {
        const int before = stack.count();
        timer.start();
        kinds[n % kinds.size()](n);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (stack.count() > before)
            editSteps.push_back(ms);
    }
    const int entries = stack.count();
    for (int i = 0; i < entries; ++i) {
        timer.start();
        stack.undo();
        undoSteps.push_back(timer.nsecsElapsed() / 1e6);
    }
    for (int i = 0; i < entries; ++i) {
        timer.start();
        stack.redo();
        redoSteps.push_back(timer.nsecsElapsed() / 1e6);
    }

    std::printf("%d blocks on %d tracks, %d entries, %d blocks at the end\n", blocks, kTracks, entries,
                manager->getBlockChunkCount());
    print("edit", editSteps);
    print("undo", undoSteps);
    print("redo", redoSteps);
    timeline.reset();
    return 0;
}
