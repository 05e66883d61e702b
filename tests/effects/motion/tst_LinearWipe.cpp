// Linear wipe: the band's exact values at both ends, the hard front of small frames, the
// multiply rule on a band value and the following layer strictly inside its box.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

class tst_LinearWipe : public QObject
{
    Q_OBJECT

private slots:
    // Spot pixels; every pixel not listed takes `rest`.
    void pixels_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<double>("p");
        QTest::addColumn<QVector<QPoint>>("at");
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<int>("rest");
        const QVector<QPoint> corner{{0, 0}, {1, 0}, {0, 1}};
        QTest::newRow("band at the start, entering") << 16 << 8 << true << 0.0 << corner << QVector<int>{127, 63, 63} << 0;
        QTest::newRow("band at the start, exiting")
            << 16 << 8 << false << 0.0 << corner << QVector<int>{127, 191, 191} << 255;
        QTest::newRow("no band below 4 pixels at the end") << 3 << 3 << true << 1.0 << QVector<QPoint>{} << QVector<int>{}
                                                           << 255;
    }

    void pixels()
    {
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(bool, enter);
        QFETCH(double, p);
        QFETCH(QVector<QPoint>, at);
        QFETCH(QVector<int>, values);
        QFETCH(int, rest);
        Mask mask(W, H, 77);
        QVERIFY(run("Linear Wipe", mask, enter, p).maskUsed);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int i = at.indexOf(QPoint(x, y));
                QCOMPARE(int(mask.at(x, y)), i < 0 ? rest : values[i]);
            }
        QVERIFY(mask.canariesIntact());
    }

    // The band still reaches the bottom-right corner at the end; in between, a small frame has
    // a hard front on x + y = E.
    void cornerAndHardFront()
    {
        Mask big(400, 400, 77);
        run("Linear Wipe", big, true, 1.0);
        QCOMPARE(int(big.at(399, 399)), 130);
        QCOMPARE(int(big.at(0, 399)), 255);

        Mask small(3, 3, 77); // W + H = 6, E = 3 at 0.5
        run("Linear Wipe", small, true, 0.5);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(int(small.at(x, y)), x + y < 3 ? 255 : 0);
    }

    void multiplyAndEnds()
    {
        // Band value 127.5 at (0, 0) on 16 × 8 at the start, multiplied into 255, gives 127.
        Mask band(16, 8, 255);
        run("Linear Wipe", band, true, 0.0, false);
        QCOMPARE(int(band.at(0, 0)), 127);
        QCOMPARE(int(band.at(15, 7)), 0);
        Mask end(16, 8, 255);
        run("Linear Wipe", end, true, 1.0, false);
        QCOMPARE(int(end.at(0, 0)), 254);
        Mask empty(16, 8, 77);
        runEmptyWindow("Linear Wipe", empty, true);
        QCOMPARE(empty.row(0), QVector<int>(16, 255));
        Mask flat(16, 0, 77);
        QVERIFY(run("Linear Wipe", flat, true, 0.5).maskUsed);
        QVERIFY(flat.canariesIntact());
    }

    // Leaving under a following layer: band pixels strictly inside the overlap's box are 255,
    // those on its outline keep their band value, everything else is as without it.
    void followingLayerInsideBand()
    {
        WM_MN::WMMotionChangeParam next = layerAt(0.25, 0.25, 0.5, 0.5); // 10 to 30 of 40 × 40
        Mask plain(40, 40, 77);
        run("Linear Wipe", plain, false, 0.5);
        Mask covered(40, 40, 77);
        run("Linear Wipe", covered, false, 0.5, true, &next);
        const int E = 40, F = 10;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool band = x >= E - y - F && x < E - y + F;
                const bool strictlyInside = x > 10 && x < 30 && y > 10 && y < 30;
                const int expected = band && strictlyInside ? 255 : plain.at(x, y);
                QVERIFY2(int(covered.at(x, y)) == expected, qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
    }

    // The swept region (x + y below the band) against a drawing of the triangle or pentagon.
    void shapes_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        // E = trunc(e × 500), F = 45: the band starts at exactly A, so x + y ≤ E − 45 is A.
        QTest::newRow("0.3") << 0.3 << "polygon 0,0 105,0 0,105";
        QTest::newRow("0.7") << 0.7 << "polygon 0,0 305,0 126,179 0,179";
    }

    void shapes()
    {
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        run("Linear Wipe", mask, true, p);
        const long differing = differingPixels(mask, draw);
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }
};

QTEST_GUILESS_MAIN(tst_LinearWipe)
#include "tst_LinearWipe.moc"
