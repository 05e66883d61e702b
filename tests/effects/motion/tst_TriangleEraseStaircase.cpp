// Triangle erase and staircase: the front column of every row, the ends, the kept last
// column of the staircase, and the shapes against drawings.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

// The first column of each row that is not 255 (the front), or W when the whole row is 255.
QVector<int> fronts(const Mask& mask)
{
    // Each row must be a run of 255 followed only by 0. Any other value after the front (a soft
    // edge, an untouched pixel, a second run) empties the whole result, so the comparison fails
    // instead of matching a partial list.
    QVector<int> out;
    for (int y = 0; y < mask.height(); ++y) {
        int x = 0;
        // A row that is 255 to its end leaves x at the width: a full 20-wide row gives 20.
        while (x < mask.width() && mask.at(x, y) == 255)
            ++x;
        for (int rest = x; rest < mask.width(); ++rest)
            if (mask.at(rest, y) != 0)
                return {}; // not a single front
        out << x;
    }
    return out;
}

} // namespace

class tst_TriangleEraseStaircase : public QObject
{
    Q_OBJECT

private slots:
    void frontsPerRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<double>("p");
        QTest::addColumn<QVector<int>>("expected");
        // The expected fronts are 10 − |y − 5|: 5 on row 0, rising to 10 on row 5, then back down
        // to 6 on row 9.
        QTest::newRow("arrow head at 0.4") << "Triangle Erase" << 20 << 10 << 0.4
                                           << QVector<int>{5, 6, 7, 8, 9, 10, 9, 8, 7, 6};
        // At the end every row is 255 across, so each front is the width, 20.
        QTest::newRow("arrow head at the end") << "Triangle Erase" << 20 << 10 << 1.0 << QVector<int>(10, 20);
        QTest::newRow("arrow head of one row") << "Triangle Erase" << 20 << 1 << 0.5 << QVector<int>{10};
        // Eleven bands of two rows have fronts 61 − 2s for band s, then one last row sits at 39.
        // This fits the staircase comment in shapes_data with q = H / 11 = 2 and D = p·(W + 11q) =
        // 0.5·122 = 61.
        QVector<int> steps;
        for (int band = 0; band < 11; ++band)
            steps << 61 - 2 * band << 61 - 2 * band;
        steps << 39;
        QTest::newRow("twelve steps at 0.5") << "Staircase" << 100 << 23 << 0.5 << steps;
        // At the end D = 122 is past the width, yet each front stops at 99 because the last column
        // stays 0.
        QTest::newRow("steps keep the last column") << "Staircase" << 100 << 23 << 1.0 << QVector<int>(23, 99);
        // Seven rows give q = 0, so there is no step and every row has the front 0.3·40 = 12.
        QTest::newRow("fewer rows than bands: one edge") << "Staircase" << 40 << 7 << 0.3 << QVector<int>(7, 12);
        steps.removeLast(); // 22 rows: q = 2 still, and the twelfth band is empty
        QTest::newRow("no twelfth band") << "Staircase" << 100 << 22 << 0.5 << steps;
    }

    void frontsPerRow()
    {
        QFETCH(QString, name);
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(double, p);
        QFETCH(QVector<int>, expected);
        Mask mask(W, H, 77);
        QVERIFY(run(name.toLatin1().constData(), mask, true, p).maskUsed);
        QCOMPARE(fronts(mask), expected);
        QVERIFY(mask.canariesIntact());
    }

    void ends_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("triangle") << "Triangle Erase";
        QTest::newRow("staircase") << "Staircase";
    }

    void ends()
    {
        QFETCH(QString, name);
        const QByteArray n = name.toLatin1();
        const bool staircase = name == "Staircase";
        for (bool enter : {true, false}) {
            // A is the value the finished effect leaves and B the untouched one, so entering ends
            // at 255 and exiting at 0.
            const int A = enter ? 255 : 0, B = 255 - A;
            Mask start(23, 14, 77);
            run(n.constData(), start, enter, 0.00005); // below the snap
            // Just after the start, a middle row is still all B.
            QCOMPARE(start.row(7), QVector<int>(23, B));
            Mask end(23, 14, 77);
            run(n.constData(), end, enter, 1.0);
            QVector<int> last(23, A);
            if (staircase)
                last[22] = B;
            QCOMPARE(end.row(13), last);
            Mask empty(23, 14, 77);
            runEmptyWindow(n.constData(), empty, enter);
            // An empty window goes straight to the end state.
            QCOMPARE(empty.row(0), last);
            Mask multiplied(23, 14, 255);
            run(n.constData(), multiplied, enter, 1.0, false);
            // On a mask of 255, the end value 255 comes out as 254, which matches 255·255/256
            // truncated; a 0 stays 0.
            QCOMPARE(int(multiplied.at(0, 0)), A == 255 ? 254 : 0);
            // For the staircase the bottom-right corner is in the kept last column, so it holds
            // B's product instead of A's.
            QCOMPARE(int(multiplied.at(22, 13)), staircase ? (B == 255 ? 254 : 0) : (A == 255 ? 254 : 0));
        }
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        // Triangle: c = 90, h = 410; A where x < e·h − |y − c|.
        QTest::newRow("triangle 0.3") << "Triangle Erase" << 0.3 << "polygon 0,0 32,0 122,90 33,179 0,179";
        // At 0.7, e·h = 287, so row 0 fills columns 0 to 196 and the apex reaches 286 on row 90.
        // At 0.3 the same reasoning gives 32 and 122. Polygon corners are the last filled pixels.
        QTest::newRow("triangle 0.7") << "Triangle Erase" << 0.7 << "polygon 0,0 196,0 286,90 196,179 0,179";
        // Staircase: q = 16, D = e·496, band s from row 16s, front D − 16s (band 11: rows 176 on).
        QString stairs3, stairs7;
        for (int s = 0; s < 12; ++s) {
            // Band 11 takes every row from 176 to the last row, 179: four rows instead of 16.
            const int top = 16 * s, bottom = s == 11 ? 179 : 16 * s + 15;
            // At 0.3 the fronts go negative from band 10 on (148.8 − 160) and clamp to 0. At 0.7,
            // band 0 would reach 347 but is held to 319, which leaves the last column unfilled.
            const int f3 = std::max(0, int(0.3 * 496 - 16 * s)), f7 = std::min(319, int(0.7 * 496 - 16 * s));
            // A band with no front draws no rectangle, since its right edge would be −1.
            if (f3 > 0)
                stairs3 += QString(" rectangle 0,%1 %2,%3").arg(top).arg(f3 - 1).arg(bottom);
            stairs7 += QString(" rectangle 0,%1 %2,%3").arg(top).arg(f7 - 1).arg(bottom);
        }
        QTest::newRow("staircase 0.3") << "Staircase" << 0.3 << stairs3.trimmed();
        QTest::newRow("staircase 0.7") << "Staircase" << 0.7 << stairs7.trimmed();
    }

    void shapes()
    {
        QFETCH(QString, name);
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        run(name.toLatin1().constData(), mask, true, p);
        const long differing = differingPixels(mask, draw);
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        // Up to 2·(320 + 180) = 1000 differing pixels still pass.
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }
};

QTEST_GUILESS_MAIN(tst_TriangleEraseStaircase)
#include "tst_TriangleEraseStaircase.moc"
