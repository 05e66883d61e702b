// Arround Zoom In: the bars, the closed ring and the centre rectangle at the worked points, the
// phase edges, the full-HD rectangle, ImageMagick drawings, exit, multiplied masks, small
// frames and an empty window.
#include "PatternFixture.h"

#include <QtTest>

using namespace PatternFixture;

namespace {

// The ring of thickness q around a W × H frame, as four rectangles.
QVector<QRect> ring(int W, int H, int q)
{
    // The four pieces overlap at the corners, which matches() accepts because it tests the union;
    // on 32 × 16 with q = 4 they are rows 0–3 and 12–15 across the width and columns 0–3 and 28–31
    // down the height.
    return {QRect(0, 0, W, q), QRect(0, H - q, W, q), QRect(0, 0, q, H), QRect(W - q, 0, q, H)};
}

} // namespace

// Every slot runs the member on the Full time base, so progress p falls at motionTime p × 10^6
// with no frame taken off.
class tst_ArroundZoomIn : public QObject
{
    Q_OBJECT

private slots:
    // On 32 × 16 the ring is 4 thick around a 24 × 8 interior.
    void pieces_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("p");
        QTest::addColumn<QVector<QRect>>("shown");
        // `shown` holds the rectangles at the reached value: 255 when entering and 0 when leaving,
        // with the rest of the frame at the opposite value.
        QTest::newRow("start: nothing") << QSize(32, 16) << 0.0 << QVector<QRect>{};
        // Side bars 7 rows (12 × 0.3 / 0.45 falls just below 8), top and bottom bars 18 columns.
        QTest::newRow("bars at 0.3") << QSize(32, 16) << 0.3
                                     << QVector<QRect>{QRect(0, 0, 4, 7), QRect(14, 0, 18, 4), QRect(0, 12, 18, 4),
                                                       QRect(28, 9, 4, 7)};
        // From 0.45 to 0.56 only the ring is shown, which pins both edges of the phase between the
        // bars and the centre rectangle.
        QTest::newRow("ring closes at 0.45") << QSize(32, 16) << 0.45 << ring(32, 16, 4);
        QTest::newRow("ring at 0.5") << QSize(32, 16) << 0.5 << ring(32, 16, 4);
        QTest::newRow("ring still at 0.55") << QSize(32, 16) << 0.55 << ring(32, 16, 4);
        QTest::newRow("no rectangle just after") << QSize(32, 16) << 0.56 << ring(32, 16, 4);
        // The rectangle grows inside the 24 × 8 interior around its centre.
        QTest::newRow("rectangle at 0.9") << QSize(32, 16) << 0.9
                                          << ring(32, 16, 4) + QVector<QRect>{QRect(7, 5, 18, 6)};
        // At the end the rectangle covers columns 4–26 and rows 4–10, so the interior's last
        // column and row stay unshown.
        QTest::newRow("end: one line short") << QSize(32, 16) << 1.0
                                             << ring(32, 16, 4) + QVector<QRect>{QRect(4, 4, 23, 7)};
        // Here q = 1080 / 4 = 270, and the 1380 × 540 interior is again one column and one row
        // short.
        QTest::newRow("full HD end") << QSize(1920, 1080) << 1.0
                                     << ring(1920, 1080, 270) + QVector<QRect>{QRect(270, 270, 1379, 539)};
        // With q = 3 / 4 = 0, nothing is shown at 0.5; at the end only a rectangle one pixel short
        // of the frame in each direction remains.
        QTest::newRow("shorter side under 4: no ring") << QSize(32, 3) << 0.5 << QVector<QRect>{};
        QTest::newRow("shorter side under 4: the rectangle alone") << QSize(32, 3) << 1.0
                                                                  << QVector<QRect>{QRect(0, 0, 31, 2)};
    }

    void pieces()
    {
        QFETCH(QSize, size);
        QFETCH(double, p);
        QFETCH(QVector<QRect>, shown);
        for (bool enter : {true, false}) {
            Mask mask(size.width(), size.height(), 77);
            QVERIFY(run("Arround Zoom In", mask, enter, p, true, nullptr, 0, TimeBase::Full).maskUsed);
            QString where;
            QVERIFY2(matches(mask, shown, enter ? 255 : 0, enter ? 0 : 255, &where), qPrintable(where));
            QVERIFY(mask.canariesIntact());
        }
    }

    void shapes_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        // 320 × 180: q = 45, interior 230 × 90.
        QTest::newRow("bars") << 0.2
                              << "rectangle 0,0 44,59 rectangle 198,0 319,44 rectangle 0,135 121,179 "
                                 "rectangle 275,120 319,179";
        QTest::newRow("ring") << 0.5 << "rectangle 0,0 319,44 rectangle 0,135 319,179 rectangle 0,0 44,179 "
                                        "rectangle 275,0 319,179";
        QTest::newRow("ring and centre") << 0.8
                                         << "rectangle 0,0 319,44 rectangle 0,135 319,179 rectangle 0,0 44,179 "
                                            "rectangle 275,0 319,179 rectangle 96,65 222,114";
    }

    void shapes()
    {
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        run("Arround Zoom In", mask, true, p, true, nullptr, 0, TimeBase::Full);
        const long differing = differingPixels(mask, draw);
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        // ImageMagick rectangles include both corners, and the tolerance of one perimeter's length
        // per side absorbs edges that are off by a pixel.
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }

    void multiplies()
    {
        Mask mask(32, 16, 255);
        // Leaving with maskUsed set makes the motion multiply into the existing 255s rather than
        // overwrite them.
        run("Arround Zoom In", mask, false, 0.5, false, nullptr, 0, TimeBase::Full);
        QCOMPARE(int(mask.at(0, 0)), 0);
        // The interior pixel lies outside the ring, and its exact 254 fixes the rounding of the
        // multiplied value.
        QCOMPARE(int(mask.at(10, 8)), 254);
    }

    // A window of no length is over at once: the last picture, ring and rectangle.
    void emptyWindow()
    {
        Mask mask(32, 16, 77);
        // With wholeWindow the duration is 0, and the result must equal the p = 1 picture from
        // pieces.
        QVERIFY(runEmptyWindow("Arround Zoom In", mask, true, true).maskUsed);
        QVERIFY(matches(mask, ring(32, 16, 4) + QVector<QRect>{QRect(4, 4, 23, 7)}, 255, 0));
    }

    void emptyFrames()
    {
        // A zero side leaves the buffer with nothing but canaries, so any write would show up in
        // canariesIntact.
        for (QSize size : {QSize(0, 16), QSize(16, 0)}) {
            Mask mask(size.width(), size.height(), 77);
            run("Arround Zoom In", mask, true, 0.7, true, nullptr, 0, TimeBase::Full);
            QVERIFY(mask.canariesIntact());
        }
    }
};

QTEST_GUILESS_MAIN(tst_ArroundZoomIn)
#include "tst_ArroundZoomIn.moc"
