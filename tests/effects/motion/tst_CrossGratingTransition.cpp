// Cross grating: stripe height, full bars and the leftover strip for common frames, the
// picture at a half-way point, the ends, always writing, and frames too low for a stripe.
#include "PatternFixture.h"

#include <QtTest>

using namespace PatternFixture;

namespace {

// The grating of stripe height h with `bars` full bars, pixel by pixel: the stripes, then
// the bars from the top, the leftover strip and the bars from the bottom laid over them.
int expected(int x, int y, int W, int H, int h, int bars, double e, bool enter)
{
    const int R = enter ? 255 : 0, U = 255 - R;
    const int n = int(W * e), w = int(H * e);
    const int bar = x / h;
    if (bar < bars) {
        if (bar % 2 == 0 && y < w)
            return R;
        if (bar % 2 == 1 && y >= H - w)
            return R;
    } else {
        const bool up = bars % 2 == 1;
        if (up ? y >= H - w : y >= w)
            return up ? R : U;
        if (!enter)
            return up ? U : R;
    }
    const bool fromRight = y < 40 * h && (y / h) % 2 == 1;
    return fromRight ? (x >= W - n ? R : U) : (x < n ? R : U);
}

} // namespace

class tst_CrossGratingTransition : public QObject
{
    Q_OBJECT

private slots:
    void grating_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("leftover");
        QTest::addColumn<double>("p");
        QTest::newRow("1920 × 1080") << QSize(1920, 1080) << 27 << 71 << 3 << 0.5;
        QTest::newRow("1280 × 720") << QSize(1280, 720) << 18 << 71 << 2 << 0.3;
        QTest::newRow("1366 × 768, 8 rows left") << QSize(1366, 768) << 19 << 71 << 17 << 0.5;
        QTest::newRow("720 × 576, 16 rows left") << QSize(720, 576) << 14 << 51 << 6 << 0.7;
        QTest::newRow("640 × 480") << QSize(640, 480) << 12 << 53 << 4 << 0.5;
        QTest::newRow("one-row stripes") << QSize(100, 40) << 1 << 100 << 0 << 0.5;
        QTest::newRow("even bar count: leftover from the top") << QSize(630, 480) << 12 << 52 << 6 << 0.4;
        QTest::newRow("start") << QSize(1366, 768) << 19 << 71 << 17 << 0.0;
        QTest::newRow("end") << QSize(720, 576) << 14 << 51 << 6 << 1.0;
    }

    void grating()
    {
        QFETCH(QSize, size);
        QFETCH(int, h);
        QFETCH(int, bars);
        QFETCH(int, leftover);
        QFETCH(double, p);
        const int W = size.width(), H = size.height();
        QCOMPARE(bars * h + leftover, W);
        for (bool enter : {true, false}) {
            Mask mask(W, H, 77);
            QVERIFY(run("Cross Grating", mask, enter, p).maskUsed);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (mask.at(x, y) != expected(x, y, W, H, h, bars, p, enter))
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(mask.at(x, y))));
            QVERIFY(mask.canariesIntact());
        }
    }

    void halfWayOnFullHd()
    {
        Mask mask(1920, 1080, 77);
        run("Cross Grating", mask, true, 0.5);
        QCOMPARE(int(mask.at(959, 26)), 255); // stripe 0 from the left
        QCOMPARE(int(mask.at(960, 26)), 0);
        QCOMPARE(int(mask.at(960, 27)), 255); // stripe 1 from the right
        QCOMPARE(int(mask.at(959, 27)), 0);
        QCOMPARE(int(mask.at(26, 539)), 255); // bar 0 down from the top
        QCOMPARE(int(mask.at(26, 567)), 0);
        QCOMPARE(int(mask.at(27, 540)), 255); // bar 1 up from the bottom
        QCOMPARE(int(mask.at(27, 539)), 0);
        QCOMPARE(int(mask.at(1917, 540)), 255); // leftover strip: bar 71, from the bottom
        QCOMPARE(int(mask.at(1917, 26)), 0);    // above it the stripes stay
        QCOMPARE(int(mask.at(1917, 27)), 255);
    }

    void alwaysWrites()
    {
        Mask fresh(640, 480, 77);
        run("Cross Grating", fresh, false, 0.4);
        Mask used(640, 480, 200);
        QVERIFY(run("Cross Grating", used, false, 0.4, false).maskUsed);
        QCOMPARE(used.pgm(), fresh.pgm());
    }

    void lowFramesStayUnchanged()
    {
        for (int H = 0; H < 40; ++H) {
            Mask mask(1920, H, 77);
            QVERIFY(!run("Cross Grating", mask, true, 0.5).maskUsed);
            QVERIFY(uniform(mask, 77));
            QVERIFY(mask.canariesIntact());
        }
    }
};

QTEST_GUILESS_MAIN(tst_CrossGratingTransition)
#include "tst_CrossGratingTransition.moc"
