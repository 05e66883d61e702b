// Diamond transitions: the diamond against an ImageMagick drawing, the band rows of an odd
// width, the ends, the bytes past the pixels, multiplied masks and empty frames.
#include "PatternFixture.h"

#include <QtTest>

using namespace PatternFixture;

// Each slot starts from a Mask filled with 77, so any byte a transition does not write still reads
// 77 afterwards.
class tst_DiamondTransitions : public QObject
{
    Q_OBJECT

private slots:
    void shape_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        // The drawn half-diagonals are p × W and p × H around the centre (160, 90): at 0.3 they
        // are 96 and 54, giving tips at x 64 and 256 and at y 36 and 144.
        QTest::newRow("out, half size: tips on the edge midpoints") << "Diamond Out" << 0.5
                                                                     << "polygon 0,90 160,0 320,90 160,180";
        QTest::newRow("out, 0.3") << "Diamond Out" << 0.3 << "polygon 64,90 160,36 256,90 160,144";
        // Diamond In at 0.25 matches the diamond of 0.75, with half-diagonals 240 and 135, so its
        // tips fall outside the 320 × 180 frame.
        QTest::newRow("in, 0.25: the diamond of 0.75") << "Diamond In" << 0.25
                                                       << "polygon -80,90 160,-45 400,90 160,225";
    }

    // The shown region is the diamond for "Diamond Out" and its complement for "Diamond In".
    void shape()
    {
        QFETCH(QString, name);
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        const bool out = name == QLatin1String("Diamond Out");
        // Only Diamond Out is run entering; Diamond In is run exiting, and both are compared with
        // the filled polygon of their row.
        run(name.toLatin1().constData(), mask, out, p);
        const long differing = differingPixels(mask, draw);
        // A negative count means no drawing could be made, so the row is skipped instead of
        // failed.
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        // Up to 2 × (320 + 180) = 1000 pixels may differ, about two per column and per row along
        // the outline.
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }

    // 33 × 20 at a quarter: band rows 3 to 16, the middle column inner beyond the tips; with
    // 32 columns those rows are all outer.
    void bandRows_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // from and to bound the half-open run of 255 pixels, and from = to = 0 expects a row of
        // zeros. With 33 columns the rows 3 and 5 light only column 16 and the middle row spans
        // the 17 columns 8 to 24; with 32 columns row 3 lights none and the middle row spans 16.
        QTest::newRow("33: above the band") << 33 << 2 << 0 << 0;
        QTest::newRow("33: band row above the tip") << 33 << 3 << 16 << 17;
        QTest::newRow("33: tip row") << 33 << 5 << 16 << 17;
        QTest::newRow("33: inside") << 33 << 6 << 14 << 19;
        QTest::newRow("33: middle row") << 33 << 10 << 8 << 25;
        QTest::newRow("33: last band row") << 33 << 16 << 16 << 17;
        QTest::newRow("33: below the band") << 33 << 17 << 0 << 0;
        QTest::newRow("32: band row above the tip") << 32 << 3 << 0 << 0;
        QTest::newRow("32: inside") << 32 << 6 << 14 << 18;
        QTest::newRow("32: middle row") << 32 << 10 << 8 << 24;
    }

    void bandRows()
    {
        QFETCH(int, W);
        QFETCH(int, y);
        QFETCH(int, from);
        QFETCH(int, to);
        Mask mask(W, 20, 77);
        // The mask must be reported as used before its rows are checked.
        QVERIFY(run("Diamond Out", mask, true, 0.25).maskUsed);
        // Every column outside [from, to) must read 0, the entering value outside the diamond.
        QVector<int> expected(W, 0);
        for (int x = from; x < to; ++x)
            expected[x] = 255;
        QCOMPARE(mask.row(y), expected);
        QVERIFY(mask.canariesIntact());
    }

    void ends_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<double>("p");
        QTest::addColumn<int>("value");
        QTest::newRow("out, enter, start") << "Diamond Out" << true << 0.0 << 0;
        QTest::newRow("out, enter, end") << "Diamond Out" << true << 1.0 << 255;
        QTest::newRow("out, exit, end") << "Diamond Out" << false << 1.0 << 0;
        QTest::newRow("in, enter, start") << "Diamond In" << true << 0.0 << 0;
        QTest::newRow("in, enter, end") << "Diamond In" << true << 1.0 << 255;
        QTest::newRow("in, exit, end") << "Diamond In" << false << 1.0 << 0;
    }

    void ends()
    {
        QFETCH(QString, name);
        QFETCH(bool, enter);
        QFETCH(double, p);
        QFETCH(int, value);
        // Odd in both directions, so the middle column and the middle row are covered as well.
        Mask mask(33, 21, 77);
        run(name.toLatin1().constData(), mask, enter, p);
        QVERIFY(uniform(mask, value));
    }

    // Rows outside the band are set over the whole stride; band rows keep the bytes past the pixels.
    void bytesPastThePixels()
    {
        Mask mask(33, 20, 77);
        run("Diamond Out", mask, true, 0.25);
        const unsigned char* bytes = mask.data();
        // Row 2 lies above the band rows 3 to 16, so byte 40, past the 33 pixels, is overwritten
        // with 0, while band row 10 keeps its 77 there. Row 19 is outside the band again and byte
        // 63 is cleared, which needs the stride to be at least 64.
        QCOMPARE(int(bytes[2 * mask.stride() + 40]), 0);
        QCOMPARE(int(bytes[10 * mask.stride() + 40]), 77);
        QCOMPARE(int(bytes[19 * mask.stride() + 63]), 0);
        QVERIFY(mask.canariesIntact());
    }

    void multiplies()
    {
        // Multiplied into 255, the centre inside the diamond loses one step to 254, and column 0
        // of the same row, outside it, goes to 0.
        Mask mask(32, 20, 255);
        run("Diamond Out", mask, true, 0.25, false);
        QCOMPARE(int(mask.at(16, 10)), 254);
        QCOMPARE(int(mask.at(0, 10)), 0);
    }

    void emptyFramesStayUnchanged()
    {
        for (const char* name : {"Diamond Out", "Diamond In"})
            for (QSize size : {QSize(0, 20), QSize(20, 0), QSize(0, 0)}) {
                Mask mask(size.width(), size.height(), 77);
                // Zero width or zero height: the mask is reported as unused and its canaries are
                // checked.
                QVERIFY(!run(name, mask, true, 0.5).maskUsed);
                QVERIFY(mask.canariesIntact());
            }
    }
};

QTEST_GUILESS_MAIN(tst_DiamondTransitions)
#include "tst_DiamondTransitions.moc"
