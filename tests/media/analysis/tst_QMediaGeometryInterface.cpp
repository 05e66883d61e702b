/*
 * Checks the static coordinate helpers of QMediaGeometryInterface, which move a rectangle between
 * fractions of a frame, pixel positions and scale percentages. Rows mostly use a 1920x1080 frame
 * and a 0.2x0.1 rectangle so results can be traced by hand, and several tests run a conversion and
 * its inverse to show they agree. Zero frame sizes are checked to give zeros or to leave values
 * unchanged.
 */
#include "media/analysis/QMediaGeometryInterface.h"

#include <QtTest>

class tst_QMediaGeometryInterface : public QObject
{
    Q_OBJECT

private slots:
    void centredAndLeftTopRoundTrip();
    void noFrameGivesZero();
    void pixelsAndFractions_data();
    void pixelsAndFractions();
    void mediaScale_data();
    void mediaScale();
    void changeScale_data();
    void changeScale();
};

void tst_QMediaGeometryInterface::centredAndLeftTopRoundTrip()
{
    double x = -1, y = -1;
    // Relative (0,0) is the centred place: x = 0.5 − 0.2/2 = 0.4 and y = 0.5 − 0.1/2 = 0.45 as
    // frame fractions.
    QMediaGeometryInterface::convertToSource(0, 0, 0.2, 0.1, 1920, 1080, x, y);
    QCOMPARE(x, 0.4);
    QCOMPARE(y, 0.45);
    double bx = -1, by = -1;
    QMediaGeometryInterface::convertToRelative(x, y, 0.2, 0.1, 1920, 1080, bx, by);
    // Converting back must give 0, but through floating point, hence a tolerance instead of
    // QCOMPARE.
    QVERIFY(qAbs(bx) < 1e-12 && qAbs(by) < 1e-12);

    // The same placement without a frame: 0.4 + 0.2/2 = 0.5 and 0.45 + 0.1/2 = 0.5.
    QMediaGeometryInterface::leftTopToCenter(0.4, 0.45, 0.2, 0.1, x, y);
    QCOMPARE(x, 0.5);
    QCOMPARE(y, 0.5);
    QMediaGeometryInterface::centerToLeftTop(0.5, 0.5, 0.2, 0.1, x, y);
    QCOMPARE(x, 0.4);
    QCOMPARE(y, 0.45);
}

void tst_QMediaGeometryInterface::noFrameGivesZero()
{
    double x = -1, y = -1;
    // A zero width here and a zero height below each write 0 to both outputs; the −1 seeds show
    // the outputs are actually written.
    QMediaGeometryInterface::convertToSource(0.3, 0.3, 0.2, 0.1, 0, 1080, x, y);
    QCOMPARE(x, 0.0);
    QCOMPARE(y, 0.0);
    x = y = -1;
    QMediaGeometryInterface::convertToRelative(0.3, 0.3, 0.2, 0.1, 1920, 0, x, y);
    QCOMPARE(x, 0.0);
    QCOMPARE(y, 0.0);
}

void tst_QMediaGeometryInterface::pixelsAndFractions_data()
{
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("px");
    QTest::addColumn<int>("py");
    // Pixels are fraction × size × multiplier, with 0 counted as 1: 0.5 × 1920 = 960, or 1920 at
    // multiplier 2. The truncated row shows rounding down: 0.6667 × 100 = 66.67 gives 66.
    QTest::newRow("multiplier 0 counts as 1") << 0.5 << 0.25 << 0 << 1920 << 1080 << 960 << 270;
    QTest::newRow("multiplier 2") << 0.5 << 0.25 << 2 << 1920 << 1080 << 1920 << 540;
    QTest::newRow("truncated") << 0.3333 << 0.6667 << 1 << 100 << 100 << 33 << 66;
    QTest::newRow("no size") << 0.5 << 0.5 << 1 << 0 << 1080 << 0 << 0;
}

void tst_QMediaGeometryInterface::pixelsAndFractions()
{
    QFETCH(double, fx);
    QFETCH(double, fy);
    QFETCH(int, multiplier);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, px);
    QFETCH(int, py);
    int x = -1, y = -1;
    QMediaGeometryInterface::getResolutionSourcePos(fx, fy, multiplier, width, height, x, y);
    QCOMPARE(x, px);
    QCOMPARE(y, py);
    // Only exact halves are checked backwards, since truncation loses the fraction: 33 px back is
    // 0.33, not 0.3333.
    if (width && height && fx == 0.5) {
        double rx = -1, ry = -1;
        QMediaGeometryInterface::getResolutionRelativePos(px, py, multiplier, width, height, rx, ry);
        QCOMPARE(rx, fx);
        QCOMPARE(ry, fy);
    }
}

void tst_QMediaGeometryInterface::mediaScale_data()
{
    QTest::addColumn<double>("rw");
    QTest::addColumn<double>("rh");
    QTest::addColumn<double>("mw");
    QTest::addColumn<double>("mh");
    QTest::addColumn<double>("scale");
    // The rows expect the larger of two ratios: a 0.5 region of 1920x1080 is 960x540 px, which is
    // 50% of a 1920x1080 medium but 100% of a 960 px width or a 540 px height. A near-zero width
    // gives 0, not the height's 50, and a medium without width gives 0.
    QTest::newRow("same size media") << 0.5 << 0.5 << 1920.0 << 1080.0 << 50.0;
    QTest::newRow("narrow media") << 0.5 << 0.5 << 960.0 << 1080.0 << 100.0;
    QTest::newRow("flat media, height wins") << 0.5 << 0.5 << 1920.0 << 540.0 << 100.0;
    QTest::newRow("zero width") << 0.0000001 << 0.5 << 1920.0 << 1080.0 << 0.0;
    QTest::newRow("no media") << 0.5 << 0.5 << 0.0 << 1080.0 << 0.0;
}

void tst_QMediaGeometryInterface::mediaScale()
{
    QFETCH(double, rw);
    QFETCH(double, rh);
    QFETCH(double, mw);
    QFETCH(double, mh);
    QFETCH(double, scale);
    QCOMPARE(QMediaGeometryInterface::getMediaScale(rw, rh, mw, mh, 1920, 1080), scale);
}

void tst_QMediaGeometryInterface::changeScale_data()
{
    QTest::addColumn<double>("rw");
    QTest::addColumn<double>("oldScale");
    QTest::addColumn<double>("newScale");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // Width and height scale by newScale/oldScale: 0.2 × 100/50 = 0.4 and 0.1 × 2 = 0.2, with an
    // old scale of 0 counted as 1. A zero width or zero frame width leaves both values as given,
    // height included.
    QTest::newRow("50 to 100 doubles") << 0.2 << 50.0 << 100.0 << 1920 << 0.4 << 0.2;
    QTest::newRow("zero width unchanged") << 0.0 << 50.0 << 100.0 << 1920 << 0.0 << 0.1;
    QTest::newRow("no frame unchanged") << 0.2 << 50.0 << 100.0 << 0 << 0.2 << 0.1;
    QTest::newRow("old 0 counts as 1") << 0.2 << 0.0 << 2.0 << 1920 << 0.4 << 0.2;
}

void tst_QMediaGeometryInterface::changeScale()
{
    QFETCH(double, rw);
    QFETCH(double, oldScale);
    QFETCH(double, newScale);
    QFETCH(int, frameWidth);
    QFETCH(double, width);
    QFETCH(double, height);
    double w = -1, h = -1;
    // The height is 0.1 in every row; only the width and the scales vary.
    QMediaGeometryInterface::changeMediaScale(rw, 0.1, oldScale, newScale, frameWidth, 1080, w, h);
    // The message prints the value actually produced when it falls outside the tolerance.
    QVERIFY2(qAbs(w - width) < 1e-12, qPrintable(QString::number(w)));
    QVERIFY2(qAbs(h - height) < 1e-12, qPrintable(QString::number(h)));
}

QTEST_APPLESS_MAIN(tst_QMediaGeometryInterface)
#include "tst_QMediaGeometryInterface.moc"
