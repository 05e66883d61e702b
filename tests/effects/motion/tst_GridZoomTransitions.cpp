// Grid zoom transitions: cell side, the centred square in steps of two, the cells of the last
// column and row cut from the pattern's top-left corner, the guards and multiplied masks.
#include "PatternFixture.h"

#include <QtTest>

using namespace PatternFixture;

class tst_GridZoomTransitions : public QObject
{
    Q_OBJECT

private slots:
    // cell: the cell side; square: the side of the centred square of each cell.
    void cells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("p");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("square");
        // The rows fit a cell side of W / 20, capped at the frame height: 1920 / 20 = 96 leaves
        // 1080 − 11 × 96 = 24 rows below the last full cell, and the square at 0.5 is 48.
        QTest::newRow("1920 × 1080, 20 × 11 cells and a 24-row strip") << "Grid Zoom In" << QSize(1920, 1080) << 0.5
                                                                     << 96 << 48;
        // 1280 / 20 = 64 and 64 × 0.3 = 19.2, whose odd whole part 19 is lowered to the even 18.
        QTest::newRow("1280 × 720, 16-row strip, odd side made even") << "Grid Zoom In" << QSize(1280, 720) << 0.3
                                                                      << 64 << 18;
        QTest::newRow("in, closed") << "Grid Zoom In" << QSize(400, 90) << 0.0 << 20 << 0;
        QTest::newRow("in, open") << "Grid Zoom In" << QSize(400, 90) << 1.0 << 20 << 20;
        QTest::newRow("odd side 55: lines at the end") << "Grid Zoom In" << QSize(1100, 130) << 1.0 << 55 << 54;
        QTest::newRow("out at the start: all unreached") << "Grid Zoom Out" << QSize(400, 90) << 0.0 << 20 << 20;
        // Zoom Out shrinks the square instead: 96 × (1 − 0.25) = 72.
        QTest::newRow("out, shrinking") << "Grid Zoom Out" << QSize(1920, 1080) << 0.25 << 96 << 72;
        QTest::newRow("out at the end: all reached") << "Grid Zoom Out" << QSize(400, 90) << 1.0 << 20 << 0;
        // 400 / 20 would be 20, but the 12-row frame caps the cell at 12, and half of that is 6.
        QTest::newRow("low frame: cells as high as the frame") << "Grid Zoom In" << QSize(400, 12) << 0.5 << 12 << 6;
    }

    void cells()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(double, p);
        QFETCH(int, cell);
        QFETCH(int, square);
        const bool zoomIn = name == QLatin1String("Grid Zoom In");
        for (bool enter : {true, false}) {
            Mask mask(size.width(), size.height(), 77);
            QVERIFY(run(name.toLatin1().constData(), mask, enter, p).maskUsed);
            // R is the reached value and U the unreached one; they swap when exiting.
            const int R = enter ? 255 : 0, U = 255 - R;
            // offset centres the square in its cell: for 96 and 48 it is 24, so the 24-row strip
            // at the bottom of 1920 × 1080, whose y % 96 runs 0 to 23, lies wholly outside the
            // square.
            const int offset = (cell - square) / 2;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const bool inSquare = x % cell >= offset && x % cell < offset + square && y % cell >= offset
                        && y % cell < offset + square;
                    // Zoom In reaches the squares, Zoom Out everything outside them.
                    const int expected = inSquare == zoomIn ? R : U;
                    // The first wrong pixel fails the row with its coordinates and value, instead
                    // of one failure per pixel.
                    if (mask.at(x, y) != expected)
                        QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(mask.at(x, y))));
                }
            QVERIFY(mask.canariesIntact());
        }
    }

    void oddCellsLeaveOnePixelLines()
    {
        Mask mask(1100, 130, 77);
        run("Grid Zoom In", mask, true, 1.0);
        // Cell 55 at the end gives the even square 54 with offset 0, so columns 0 to 53 are
        // reached, column 54 and row 54 stay a one-pixel line, and (55, 55) begins the next cell.
        QCOMPARE(int(mask.at(53, 0)), 255);
        QCOMPARE(int(mask.at(54, 0)), 0);
        QCOMPARE(int(mask.at(0, 54)), 0);
        QCOMPARE(int(mask.at(55, 55)), 255);
    }

    void smallFramesStayUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("39 columns") << "Grid Zoom In" << QSize(39, 100);
        QTest::newRow("no rows") << "Grid Zoom In" << QSize(100, 0);
        QTest::newRow("out, no rows") << "Grid Zoom Out" << QSize(1920, 0);
        QTest::newRow("out, 39 columns") << "Grid Zoom Out" << QSize(39, 39);
    }

    void smallFramesStayUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        Mask mask(size.width(), size.height(), 77);
        // Frames under 40 columns or with no rows are not used, and every pixel keeps 77.
        QVERIFY(!run(name.toLatin1().constData(), mask, true, 0.5).maskUsed);
        QVERIFY(uniform(mask, 77));
        QVERIFY(mask.canariesIntact());
    }

    void multiplies()
    {
        Mask mask(40, 2, 255);
        // Zoom Out at its end reaches every pixel, so 255 multiplies to 254; Zoom In at its start
        // reaches none, so the second run multiplies that 254 down to 0.
        run("Grid Zoom Out", mask, true, 1.0, false);
        QVERIFY(uniform(mask, 254));
        run("Grid Zoom In", mask, true, 0.0, false);
        QVERIFY(uniform(mask, 0));
    }
};

QTEST_GUILESS_MAIN(tst_GridZoomTransitions)
#include "tst_GridZoomTransitions.moc"
