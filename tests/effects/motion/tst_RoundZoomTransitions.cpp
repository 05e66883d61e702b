// Round zoom transitions: the worked sizes of full-HD and 720p frames, both ends, the feather
// of frames too small to have one, the following layer in the ring only, and the discs
// against ImageMagick's circles.
#include "PatternFixture.h"

#include <QtTest>

using namespace PatternFixture;

class tst_RoundZoomTransitions : public QObject
{
    Q_OBJECT

private slots:
    void ends_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<double>("e");
        QTest::addColumn<int>("value");
        // Growing at its end, r = 1263 and r0 = 1101 on full HD: the corner at 1101.45 lies in the
        // ring, where the feather reaches the inner value.
        QTest::newRow("in, entering, 0") << "Round Zoom In" << true << 0.0 << 0;
        QTest::newRow("in, entering, 1") << "Round Zoom In" << true << 1.0 << 255;
        QTest::newRow("in, leaving, 0") << "Round Zoom In" << false << 0.0 << 255;
        QTest::newRow("in, leaving, 1") << "Round Zoom In" << false << 1.0 << 0;
        QTest::newRow("out, entering, 1") << "Round Zoom Out" << true << 1.0 << 255;
        QTest::newRow("out, leaving, 1") << "Round Zoom Out" << false << 1.0 << 0;
    }

    void ends()
    {
        QFETCH(QString, name);
        QFETCH(bool, enter);
        QFETCH(double, e);
        QFETCH(int, value);
        Mask mask(1920, 1080, 77);
        QVERIFY(run(name.toLatin1().constData(), mask, enter, e).maskUsed);
        QVERIFY(uniform(mask, value));
        QVERIFY(mask.canariesIntact());
    }

    // Shrinking at its start the disc covers the frame but for corner pixels in its ring,
    // whose distance truncates to r0 and so take the inner value too.
    void outAtStart()
    {
        Mask mask(1920, 1080, 77);
        run("Round Zoom Out", mask, true, 0.0);
        QVERIFY(uniform(mask, 0));
    }

    // 1280 × 720: t = 108 and D = 842. At e = 0.75, r = 631 and r0 = 523 along the centre row.
    void featherOf720p()
    {
        Mask mask(1280, 720, 77);
        run("Round Zoom In", mask, true, 0.75);
        const int cx = 640, cy = 360;
        QCOMPARE(int(mask.at(cx + 522, cy)), 255);        // inner
        QCOMPARE(int(mask.at(cx + 523, cy)), 255);        // ring, at r0
        QCOMPARE(int(mask.at(cx + 524, cy)), 252);        // 255 · 107 / 108
        QCOMPARE(int(mask.at(cx + 600, cy)), 73);         // 255 · 31 / 108
        QCOMPARE(int(mask.at(cx + 631, cy)), 0);          // on the circle
        QCOMPARE(int(mask.at(cx, cy - 359)), 255);        // 359 < r0
        Mask multiplied(1280, 720, 128);
        run("Round Zoom In", multiplied, true, 0.75, false);
        // The feather value multiplied in as a real number.
        const int product = int(255.0f * (107.0f / 108.0f) * 128.0f);
        QCOMPARE(int(multiplied.at(cx + 524, cy)), (product + (product >> 8)) >> 8);
        QCOMPARE(int(multiplied.at(cx, cy)), 127); // 128 · 255 in the 8-bit product
        QCOMPARE(int(multiplied.at(0, 0)), 0);
    }

    // Below 7 pixels on the shorter side the feather is 0: the growing disc's ring is the
    // circle itself and takes the outer value; the shrinking one has none.
    void noFeather_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::newRow("in 6 × 6") << "Round Zoom In" << 6 << 6;
        QTest::newRow("in 20 × 1") << "Round Zoom In" << 20 << 1;
        QTest::newRow("out 6 × 6") << "Round Zoom Out" << 6 << 6;
        QTest::newRow("out 1 × 9") << "Round Zoom Out" << 1 << 9;
    }

    void noFeather()
    {
        QFETCH(QString, name);
        QFETCH(int, W);
        QFETCH(int, H);
        const bool growing = name == "Round Zoom In";
        for (double e : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            Mask mask(W, H, 77);
            QVERIFY(run(name.toLatin1().constData(), mask, true, e).maskUsed);
            // D = trunc(sqrt(cy² + cx²)): with t = 0 no pixel is between the two values.
            const int cx = W >> 1, cy = H >> 1;
            const int D = int(std::sqrt(float(cy * cy) + float(cx) * float(cx)));
            const int r = int(D * (growing ? e : 1 - e));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    const bool outer = d2 >= r * r;
                    QCOMPARE(int(mask.at(x, y)), (outer == growing) ? 0 : 255);
                }
            QVERIFY(mask.canariesIntact());
        }
    }

    // Leaving under a following layer that covers the frame: only ring pixels show it.
    void followingLayerInRingOnly()
    {
        WM_MN::WMMotionChangeParam next = fullFrameLayer();
        for (const char* name : {"Round Zoom In", "Round Zoom Out"}) {
            Mask plain(160, 90, 77), covered(160, 90, 77);
            run(name, plain, false, 0.4);
            run(name, covered, false, 0.4, true, &next);
            const int cx = 80, cy = 45, t = 13;
            const int D = int(std::sqrt(float(cy * cy) + float(cx) * float(cx)) + float(t));
            const bool growing = QByteArray(name) == "Round Zoom In";
            const int r = int(D * (growing ? 0.4 : 0.6)), r0 = std::max(r - t, 0);
            int ring = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 160; ++x) {
                    const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    const bool inRing = d2 >= r0 * r0 && (growing ? d2 <= r * r : d2 < r * r);
                    ring += inRing;
                    QCOMPARE(int(covered.at(x, y)), inRing ? 255 : int(plain.at(x, y)));
                }
            QVERIFY(ring > 0);
        }
    }

    // The 255 disc of the growing member at r0, and the part the shrinking one has not yet
    // hidden inside r, drawn by ImageMagick; only pixels along the circle may differ.
    void discs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("e");
        QTest::newRow("in 0.5") << "Round Zoom In" << 0.5;
        QTest::newRow("in 0.8") << "Round Zoom In" << 0.8;
        QTest::newRow("out 0.3") << "Round Zoom Out" << 0.3;
        QTest::newRow("out 0.6") << "Round Zoom Out" << 0.6;
    }

    void discs()
    {
        QFETCH(QString, name);
        QFETCH(double, e);
        const int W = 320, H = 180, cx = 160, cy = 90, t = 27;
        const bool growing = name == "Round Zoom In";
        Mask mask(W, H, 77);
        run(name.toLatin1().constData(), mask, true, e);
        const int D = int(std::sqrt(float(cy * cy) + float(cx) * float(cx)) + float(t));
        const int r = int(D * (growing ? e : 1 - e));
        int radius = growing ? std::max(r - t, 0) : r;
        if (!growing) {
            // Everything the shrinking disc still holds is below 255: turn it into the drawn disc.
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    mask.set(x, y, mask.at(x, y) == 255 ? 0 : 255);
        }
        const long differing = differingPixels(mask, QString("circle %1,%2 %3,%2").arg(cx).arg(cy).arg(cx + radius));
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        QVERIFY2(differing <= long(2 * 3.1416 * radius) + 1, qPrintable(QString::number(differing)));
    }

    void emptyWindow()
    {
        for (const char* name : {"Round Zoom In", "Round Zoom Out"})
            for (bool wholeWindow : {false, true}) {
                Mask mask(64, 36, 77);
                runEmptyWindow(name, mask, true, wholeWindow);
                QVERIFY2(uniform(mask, 255), name);
            }
    }
};

QTEST_GUILESS_MAIN(tst_RoundZoomTransitions)
#include "tst_RoundZoomTransitions.moc"
