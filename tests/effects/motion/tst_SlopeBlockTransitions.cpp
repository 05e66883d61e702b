// Slope block transitions: the diagonal schedule from either top corner, its mirror, the
// narrow edge column staying at the right, the single block and the ends.
#include "PatternFixture.h"

#include "effects/motion/WMBlockGrid.h"

#include <QtTest>

using namespace PatternFixture;

namespace {

constexpr std::uint64_t kWindow = 2 * kSecond;

// The diagonal each block changes in, read from the appear member half a step into each slot,
// where only the blocks of that slot show the value of that moment.
QVector<int> diagonalsOf(const char* name, int W, int H)
{
    const WMBlockGrid grid(W, H);
    const int diagonals = grid.rows() + grid.columns() - 1;
    const std::int64_t length = WMBlockGrid::SlotLength(double(kWindow), diagonals);
    const std::int64_t step = WMBlockGrid::SlotStep(length);
    QVector<int> found(grid.count(), -1);
    for (int j = 0; j < diagonals; ++j) {
        Mask mask(W, H, 77);
        const std::uint64_t t = std::uint64_t(j * step + step / 2);
        runTimed(name, mask, true, kWindow, t, TimeBase::Full);
        // The eased time may fall a microsecond short of t.
        const int marker = int(double(step / 2) / double(length) * 255.0);
        const int markerShort = int(double(step / 2 - 1) / double(length) * 255.0);
        for (int k = 0; k < grid.count(); ++k) {
            const int v = mask.at(grid.left(k % grid.columns()), grid.top(k / grid.columns()));
            if (v == marker || v == markerShort)
                found[k] = found[k] == -1 ? j : -2;
        }
    }
    return found;
}

} // namespace

class tst_SlopeBlockTransitions : public QObject
{
    Q_OBJECT

private slots:
    void schedule()
    {
        const std::int64_t length = WMBlockGrid::SlotLength(2e6, 12);
        const std::int64_t step = WMBlockGrid::SlotStep(length);
        QCOMPARE(length, std::int64_t(465116));
        QCOMPARE(step, std::int64_t(139534));
        QCOMPARE(11 * step + length, std::int64_t(1999990));
    }

    void diagonals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fromRight");
        QTest::newRow("1920 × 1080 from the top left") << "Block Slope Appear" << QSize(1920, 1080) << false;
        QTest::newRow("1920 × 1080 from the top right") << "Block Slope Appear 1" << QSize(1920, 1080) << true;
        QTest::newRow("square, 15 slots") << "Block Slope Appear" << QSize(1080, 1080) << false;
        QTest::newRow("portrait from the top right") << "Block Slope Appear 1" << QSize(1080, 1920) << true;
    }

    void diagonals()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, fromRight);
        const WMBlockGrid grid(size.width(), size.height());
        const QVector<int> found = diagonalsOf(name.toLatin1().constData(), size.width(), size.height());
        for (int k = 0; k < grid.count(); ++k) {
            const int r = k / grid.columns(), c = k % grid.columns();
            QCOMPARE(found[k], r + (fromRight ? grid.columns() - 1 - c : c));
        }
    }

    // A "1" member shows the plain member's picture mirrored block by block, while the narrow
    // edge column stays at the right.
    void mirrored_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("mirror");
        QTest::newRow("appear") << "Block Slope Appear" << "Block Slope Appear 1";
        QTest::newRow("zoom in") << "Block Slope Zoom In" << "Block Slope Zoom In 1";
        QTest::newRow("zoom out") << "Block Slope Zoom Out" << "Block Slope Zoom Out 1";
    }

    void mirrored()
    {
        QFETCH(QString, plain);
        QFETCH(QString, mirror);
        const int W = 1080, H = 1920; // 5 columns, the last 120 wide
        const WMBlockGrid grid(W, H);
        for (std::uint64_t t : {std::uint64_t(300000), std::uint64_t(1100000)}) {
            Mask a(W, H, 77), b(W, H, 77);
            runTimed(plain.toLatin1().constData(), a, true, kWindow, t, TimeBase::Full);
            runTimed(mirror.toLatin1().constData(), b, true, kWindow, t, TimeBase::Full);
            for (int r = 0; r < grid.rows(); ++r)
                for (int c = 0; c < grid.columns() - 1; ++c) {
                    const int m = grid.columns() - 1 - c;
                    // Full blocks agree pixel by pixel with their mirror's block.
                    if (m == grid.columns() - 1)
                        continue;
                    for (int y = grid.top(r); y < grid.bottom(r); y += 7)
                        for (int x = 0; x < 240; x += 7)
                            QCOMPARE(b.at(grid.left(c) + x, y), a.at(grid.left(m) + x, y));
                }
            // The edge column of the mirror changes with the plain member's first column.
            for (int r = 0; r < grid.rows(); ++r)
                QCOMPARE(b.at(W - 1, grid.top(r)), a.at(239, grid.top(r)));
        }
    }

    void zoomOutSquare()
    {
        // Half way through the first slot the top-left block keeps a centred square of N.
        Mask mask(1920, 1080, 77);
        runTimed("Block Slope Zoom Out", mask, true, kWindow, 465116 / 2 - 200, TimeBase::Full);
        Mask block(240, 240, 0);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x)
                block.set(x, y, mask.at(x, y));
        QVERIFY(matches(block, {QRect(60, 60, 120, 120)}, 0, 255));
        QCOMPARE(int(mask.at(480, 0)), 0); // diagonal 2 has not begun
    }

    void ends_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Block Slope Appear", "Block Slope Zoom In", "Block Slope Zoom Out",
                                 "Block Slope Appear 1", "Block Slope Zoom In 1", "Block Slope Zoom Out 1"})
            QTest::newRow(name) << name;
    }

    void ends()
    {
        QFETCH(QString, name);
        const QByteArray member = name.toLatin1();
        for (bool enter : {true, false}) {
            const int N = enter ? 0 : 255;
            Mask start(1920, 1080, 77), end(1920, 1080, 77);
            QVERIFY(runTimed(member.constData(), start, enter, kWindow, 0, TimeBase::Full).maskUsed);
            QVERIFY(uniform(start, N));
            runTimed(member.constData(), end, enter, kWindow, kWindow, TimeBase::Full);
            QVERIFY(uniform(end, 255 - N));
        }
        Mask empty(64, 36, 77);
        QVERIFY(!runEmptyWindow(member.constData(), empty, true, true).maskUsed);
        QVERIFY(uniform(empty, 77));
    }

    // Long sides under 8 pixels: one block and one slot, the whole window long.
    void singleBlock()
    {
        Mask mask(6, 4, 77);
        runTimed("Block Slope Appear 1", mask, false, kWindow, kWindow / 2, TimeBase::Full);
        QVERIFY(uniform(mask, 127)); // 255 − 127.5, truncated
    }
};

QTEST_GUILESS_MAIN(tst_SlopeBlockTransitions)
#include "tst_SlopeBlockTransitions.moc"
