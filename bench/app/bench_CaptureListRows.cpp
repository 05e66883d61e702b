// Adds recordings to the capture list one at a time, as the capture engine hands them over
// (one addition per turn of the event loop), and prints the cost of one addition when the list
// holds about 1,000 and about 100,000 rows, side by side: the addition itself, and the turn of
// the event loop after it (the view's deferred layout and the repaint of the visible rows).
// Goal: flat, each ratio at most 1.5. Medians of 500 additions at each size.
// The list's flat sort model places a new row by a binary search; the figures printed last
// are those of the toolkit's sort proxy it replaced.
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then
// `QT_QPA_PLATFORM=offscreen bench_CaptureListRows [small] [large]`.
#include "app/QCaptureListWgt.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "widgets/views/QRNTableView.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMeasured = 500;

// The same run with the toolkit's sort proxy, which rebuilt its whole row mapping at every
// insertion, on the machine that measured the figures after it. With the newest row on top
// the addition still grows after the change: the table's row header moves its record of
// every row below a new one (a copy of 8 bytes a row), which no model can spare it.
const char* const kBefore = "before the flat sort model (the toolkit's sort proxy):\n"
                            "  in order of arrival, one added row:  39.3 us at 1000 rows, 194.3 us at 100000 rows; ratio 4.95\n"
                            "  newest first, one added row:         60.2 us at 1000 rows, 273.6 us at 100000 rows; ratio 4.55\n";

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

// Per addition, for the `kMeasured` rows added after the list holds `rows`; `newestFirst` sorts
// the list by date added, newest on top, so that every addition lands on the first row.
Cost perRowAt(int rows, bool newestFirst)
{
    QCaptureListWgt list;
    list.resize(900, 450);
    list.show();
    if (newestFirst)
        list.tableView()->sortByColumn(5, Qt::DescendingOrder);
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
    for (bool newestFirst : {false, true}) {
        const Cost atSmall = perRowAt(small, newestFirst);
        const Cost atLarge = perRowAt(large, newestFirst);
        std::printf("%s\n", newestFirst ? "sorted by date added, newest first:" : "in order of arrival:");
        std::printf("  one added row:          %8.1f us at %d rows, %8.1f us at %d rows; ratio %.2f (goal: at most 1.5)\n",
                    atSmall.add, small, atLarge.add, large, atLarge.add / atSmall.add);
        std::printf("  event-loop turn after:  %8.1f us at %d rows, %8.1f us at %d rows; ratio %.2f (goal: at most 1.5)\n",
                    atSmall.turn, small, atLarge.turn, large, atLarge.turn / atSmall.turn);
    }
    std::printf("%s", kBefore);
    return 0;
}
