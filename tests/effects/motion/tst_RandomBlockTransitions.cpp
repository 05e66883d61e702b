// Random block transitions: the block grid, the slot schedule, the drawn order (pinned for our
// generator, and as a set), repeatability across frames and threads, the painters, the ends,
// long windows, and every long side from 1 to 50.
#include "PatternFixture.h"

#include "effects/motion/WMBlockGrid.h"

#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace PatternFixture;

namespace {

constexpr std::uint64_t kWindow = 2 * kSecond;

// The slot each block of the frame takes, read from "Block Random Appear" (no easing): half a
// step into slot j the block of that slot is the only one showing the value of that moment.
QVector<int> slotsOf(int W, int H, std::uint64_t window)
{
    const WMBlockGrid grid(W, H);
    const std::int64_t length = WMBlockGrid::SlotLength(double(window), grid.count());
    const std::int64_t step = WMBlockGrid::SlotStep(length);
    const int marker = int(double(step / 2) / double(length) * 255.0);
    QVector<int> taken(grid.count(), -1);
    for (int j = 0; j < grid.count(); ++j) {
        Mask mask(W, H, 77);
        runTimed("Block Random Appear", mask, true, window, std::uint64_t(j * step + step / 2), TimeBase::Full);
        for (int k = 0; k < grid.count(); ++k)
            if (mask.at(grid.left(k % grid.columns()), grid.top(k / grid.columns())) == marker)
                taken[k] = taken[k] == -1 ? j : -2;
    }
    return taken;
}

} // namespace

class tst_RandomBlockTransitions : public QObject
{
    Q_OBJECT

private slots:
    void grid_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("lastWidth");
        QTest::addColumn<int>("lastHeight");
        QTest::newRow("1920 × 1080") << QSize(1920, 1080) << 240 << 8 << 5 << 240 << 120;
        QTest::newRow("1280 × 720") << QSize(1280, 720) << 160 << 8 << 5 << 160 << 80;
        QTest::newRow("720 × 576") << QSize(720, 576) << 90 << 8 << 7 << 90 << 36;
        QTest::newRow("portrait") << QSize(1080, 1920) << 240 << 5 << 8 << 120 << 240;
        QTest::newRow("square: the height is the long side") << QSize(1080, 1080) << 135 << 8 << 8 << 135 << 135;
        QTest::newRow("long side under 8: one block") << QSize(7, 3) << 0 << 1 << 1 << 7 << 3;
        // 8 strips of 2 reach past 9 columns: the fifth is cut to one, the rest vanish.
        QTest::newRow("9 columns") << QSize(9, 4) << 2 << 8 << 2 << 0 << 2;
    }

    void grid()
    {
        QFETCH(QSize, size);
        QFETCH(int, block);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, lastWidth);
        QFETCH(int, lastHeight);
        const WMBlockGrid grid(size.width(), size.height());
        QCOMPARE(grid.blockSize(), block);
        QCOMPARE(grid.columns(), columns);
        QCOMPARE(grid.rows(), rows);
        QCOMPARE(grid.right(columns - 1) - grid.left(columns - 1), lastWidth);
        QCOMPARE(grid.bottom(rows - 1) - grid.top(rows - 1), lastHeight);
    }

    void schedule()
    {
        QCOMPARE(WMBlockGrid::SlotLength(2e6, 40), std::int64_t(157480));
        QCOMPARE(WMBlockGrid::SlotStep(157480), std::int64_t(47244));
        QCOMPARE(WMBlockGrid::SlotLength(0, 40), std::int64_t(0));
        QCOMPARE(WMBlockGrid::SlotLength(2e6, 1), std::int64_t(2000000));
    }

    // Blocks by index (row by row) and the slot each takes: our generator (the minimal standard
    // one) seeded with 214, drawn as the order rule asks, computed apart from this code.
    void order()
    {
        const QVector<int> expected{34, 18, 0,  37, 14, 3,  24, 33, 31, 5,  27, 17, 20, 32, 13, 38, 2,  21, 4,  36,
                                    12, 30, 16, 25, 11, 29, 19, 23, 9,  35, 7,  28, 15, 26, 22, 1,  39, 8,  6,  10};
        const QVector<int> taken = slotsOf(1920, 1080, kWindow);
        QCOMPARE(taken, expected);
        QVector<int> sorted = taken;
        std::sort(sorted.begin(), sorted.end());
        for (int j = 0; j < sorted.size(); ++j)
            QCOMPARE(sorted[j], j);
        // Windows beyond 2^31 µs keep the order and the slots.
        QCOMPARE(slotsOf(160, 90, (std::uint64_t(1) << 31) + kSecond), expected);
    }

    void sameFrameSameMask()
    {
        for (const char* name : {"Block Random Appear", "Block Random Zoom In", "Block Random Zoom Out"}) {
            Mask first(320, 180, 77), second(320, 180, 77);
            runTimed(name, first, true, kWindow, 812345, TimeBase::Full);
            runTimed(name, second, true, kWindow, 812345, TimeBase::Full);
            QCOMPARE(first.pgm(), second.pgm());
        }
    }

    // Eight threads rendering one frame at once each get the mask of a single thread, and the
    // process-wide generator keeps its sequence.
    void threadsShareNothing()
    {
        Mask single(1920, 1080, 77);
        runTimed("Block Random Zoom In", single, true, kWindow, 900000, TimeBase::Full);
        std::srand(5);
        const int next = std::rand();
        std::srand(5);
        std::vector<Mask> masks(8, Mask(1920, 1080, 77));
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (Mask& mask : masks)
            threads.emplace_back([&mask, &ready] {
                ++ready;
                while (ready < 8) {
                }
                for (int i = 0; i < 5; ++i)
                    runTimed("Block Random Zoom In", mask, true, kWindow, 900000, TimeBase::Full);
            });
        for (std::thread& thread : threads)
            thread.join();
        for (const Mask& mask : masks)
            QVERIFY(mask.pgm() == single.pgm());
        QCOMPARE(std::rand(), next);
    }

    void ends_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("appear") << "Block Random Appear";
        QTest::newRow("zoom in") << "Block Random Zoom In";
        QTest::newRow("zoom out") << "Block Random Zoom Out";
    }

    // Nothing has changed at the start and everything once the last slot is over; an empty
    // window leaves the mask alone.
    void ends()
    {
        QFETCH(QString, name);
        const QByteArray member = name.toLatin1();
        const std::uint64_t last = 39 * 47244 + 157480;
        for (bool enter : {true, false}) {
            const int N = enter ? 0 : 255;
            Mask start(1920, 1080, 77);
            QVERIFY(runTimed(member.constData(), start, enter, kWindow, 0, TimeBase::Full).maskUsed);
            QVERIFY(uniform(start, N));
            Mask end(1920, 1080, 77);
            runTimed(member.constData(), end, enter, kWindow, last, TimeBase::Full);
            QVERIFY(uniform(end, 255 - N));
            QVERIFY(start.canariesIntact() && end.canariesIntact());
        }
        Mask empty(64, 36, 77);
        QVERIFY(!runEmptyWindow(member.constData(), empty, true, true).maskUsed);
        QVERIFY(uniform(empty, 77));
    }

    // Block 2 (top row) takes slot 0, block 35 (bottom row, 120 high) slot 1: about half way
    // through their slots a centred square of half the block size, cut at the frame's bottom edge.
    void zoomSquares_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<int>("square");
        QTest::addColumn<int>("rest");
        QTest::addColumn<int>("offset"); // from the middle of the slot, away from a size step
        QTest::newRow("in, enter") << "Block Random Zoom In" << true << 255 << 0 << 100;
        QTest::newRow("in, exit") << "Block Random Zoom In" << false << 0 << 255 << 100;
        QTest::newRow("out, enter") << "Block Random Zoom Out" << true << 0 << 255 << -100;
    }

    void zoomSquares()
    {
        QFETCH(QString, name);
        QFETCH(bool, enter);
        QFETCH(int, square);
        QFETCH(int, rest);
        QFETCH(int, offset);
        const std::uint64_t halfSlot = 157480 / 2 + offset;
        Mask top(1920, 1080, 77);
        runTimed(name.toLatin1().constData(), top, enter, kWindow, halfSlot, TimeBase::Full);
        Mask block(240, 240, 0);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x)
                block.set(x, y, top.at(480 + x, y));
        QVERIFY(matches(block, {QRect(60, 60, 120, 120)}, square, rest));

        Mask bottom(1920, 1080, 77);
        runTimed(name.toLatin1().constData(), bottom, enter, kWindow, 47244 + halfSlot, TimeBase::Full);
        Mask cut(240, 120, 0);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 240; ++x)
                cut.set(x, y, bottom.at(720 + x, 960 + y));
        QVERIFY(matches(cut, {QRect(60, 60, 120, 60)}, square, rest));
    }

    // Long sides under 8 pixels make one block without a square.
    void singleBlock()
    {
        Mask in(7, 5, 77);
        runTimed("Block Random Zoom In", in, true, kWindow, kWindow - kWindow / 4, TimeBase::Full);
        QVERIFY(uniform(in, 0));
        Mask out(7, 5, 77);
        runTimed("Block Random Zoom Out", out, true, kWindow, 1, TimeBase::Full);
        QVERIFY(uniform(out, 255));
        Mask appear(5, 7, 77);
        runTimed("Block Random Appear", appear, true, kWindow, kWindow / 2, TimeBase::Full);
        QVERIFY(uniform(appear, 127));
    }

    void multiplies()
    {
        Mask mask(64, 36, 255);
        runTimed("Block Random Appear", mask, true, kWindow, kWindow, TimeBase::Full, false);
        QVERIFY(uniform(mask, 254));
    }

    // Every long side from 1 to 50, with short sides from none to the same: blocks cut at the
    // edges never write past the frame, not even into a row's bytes past its pixels, and once
    // all slots are over every pixel has changed.
    void everyLongSide()
    {
        for (const char* name : {"Block Random Appear", "Block Random Zoom In", "Block Random Zoom Out",
                                 "Block Slope Appear", "Block Slope Zoom In 1", "Block Slope Zoom Out"})
            for (int side = 1; side <= 50; ++side)
                for (int other : {0, 1, 3, side / 2, side})
                    for (bool wide : {true, false}) {
                        const int W = wide ? side : other, H = wide ? other : side;
                        for (std::uint64_t t : {std::uint64_t(0), kWindow / 3, kWindow}) {
                            Mask mask(W, H, 77);
                            runTimed(name, mask, true, kWindow, t, TimeBase::Full);
                            const QByteArray where = QByteArray(name) + ' ' + QByteArray::number(W) + 'x'
                                + QByteArray::number(H) + " at " + QByteArray::number(qulonglong(t));
                            QVERIFY2(mask.canariesIntact() && paddingIntact(mask, 77), where.constData());
                            if (t == kWindow)
                                QVERIFY2(uniform(mask, 255), where.constData());
                        }
                    }
    }
};

QTEST_GUILESS_MAIN(tst_RandomBlockTransitions)
#include "tst_RandomBlockTransitions.moc"
