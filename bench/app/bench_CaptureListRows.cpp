// Adds recordings to the capture list one at a time, as the capture engine hands them over
// (one addition per turn of the event loop), and prints the cost of one addition when the list
// holds about 1,000 and about 100,000 rows, side by side: the addition itself, and the turn of
// the event loop after it (the view's deferred layout and the repaint of the visible rows).
// Goal: flat, each ratio at most 1.5. Medians of 500 additions at each size.
// The addition was 39 us at 1,000 rows and 194 us at 100,000 (ratio 4.95) while the list's sort
// proxy was the toolkit's, which rebuilds its whole row mapping at every insertion; the list's
// own flat sort model places a new row by a binary search.
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then
// `QT_QPA_PLATFORM=offscreen bench_CaptureListRows [small] [large]`.
#include "app/QCaptureListWgt.h"
#include "capture/records/QCaptureMediaChunk.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMeasured = 500;

QCaptureMediaChunk* finishedRecording(int i)
{
    auto* chunk = new QCaptureMediaChunk;
    chunk->SetTitle(QStringLiteral("Recording %1").arg(i).toStdString());
    chunk->setDuration(180000000 + i);
    chunk->setCreateTime(1700000000000000LL + qint64(i) * 60000000LL);
    chunk->setState(QCaptureMediaChunk::Captured);
    return chunk;
}

struct Cost {
    double add = 0;  // microseconds in addCaptureChunk
    double turn = 0; // microseconds in the event-loop turn that follows
};

// The median: other programs on the machine lengthen a few samples, not the middle one.
double median(std::vector<double> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Per addition, for the `kMeasured` rows added after the list holds `rows`.
Cost perRowAt(int rows)
{
    QCaptureListWgt list;
    list.resize(900, 450);
    list.show();
    QApplication::processEvents();
    for (int i = 0; i < rows; ++i) {
        list.addCaptureChunk(finishedRecording(i));
        if (i % 1000 == 0)
            QApplication::processEvents();
    }
    QApplication::processEvents();
    std::vector<double> adds, turns;
    QElapsedTimer clock;
    for (int i = 0; i < kMeasured; ++i) {
        QCaptureMediaChunk* chunk = finishedRecording(rows + i);
        clock.start();
        list.addCaptureChunk(chunk);
        adds.push_back(clock.nsecsElapsed() / 1e3);
        clock.start();
        QApplication::processEvents();
        turns.push_back(clock.nsecsElapsed() / 1e3);
    }
    return Cost{median(adds), median(turns)};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int small = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int large = argc > 2 ? std::max(small, atoi(argv[2])) : 100000;
    const Cost atSmall = perRowAt(small);
    const Cost atLarge = perRowAt(large);
    std::printf("one added row:          %8.1f us at %d rows, %8.1f us at %d rows; ratio %.2f (goal: at most 1.5)\n",
                atSmall.add, small, atLarge.add, large, atLarge.add / atSmall.add);
    std::printf("(before the flat sort model:  39.3 us at 1000 rows,    194.3 us at 100000 rows; ratio 4.95)\n");
    std::printf("event-loop turn after:  %8.1f us at %d rows, %8.1f us at %d rows; ratio %.2f (goal: at most 1.5)\n",
                atSmall.turn, small, atLarge.turn, large, atLarge.turn / atSmall.turn);
    return 0;
}
