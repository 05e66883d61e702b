// Sweep: both ends, the picture at 110 degrees of turn, the reached value just behind the
// trailing line when leaving, the following layer in the soft edge only, and multiplying.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

WM_MN::WMMotionChangeParam sweep(Mask& mask, bool enter, double e, bool fresh = true,
                                 WM_MN::WMMotionChangeParam* next = nullptr)
{
    return run("Sweep", mask, enter, e, fresh, next, 0, TimeBase::Full);
}

} // namespace

class tst_SweepTransition : public QObject
{
    Q_OBJECT

private slots:
    void ends_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::addColumn<double>("e");
        QTest::addColumn<int>("value");
        QTest::newRow("entering at 0") << true << 0.0 << 0;
        QTest::newRow("entering at 1") << true << 1.0 << 255;
        QTest::newRow("leaving at 0") << false << 0.0 << 255;
        QTest::newRow("leaving at 1") << false << 1.0 << 0;
    }

    void ends()
    {
        QFETCH(bool, enter);
        QFETCH(double, e);
        QFETCH(int, value);
        for (const QSize& size : {QSize(100, 100), QSize(321, 181), QSize(1, 7)}) {
            Mask mask(size.width(), size.height(), 77);
            QVERIFY(sweep(mask, enter, e).maskUsed);
            for (int y = 0; y < size.height(); ++y)
                QCOMPARE(mask.row(y), QVector<int>(size.width(), value));
            QVERIFY(mask.canariesIntact());
        }
        // Multiplied into 200: 255 gives 199.
        Mask multiplied(40, 30, 200);
        sweep(multiplied, enter, e, false);
        QCOMPARE(int(multiplied.at(7, 3)), value ? 199 : 0);
    }

    // At θ = 110 entering: the upper-right and lower-left quarters are shown, a band behind
    // the leading line at 200 and 20 degrees fades from 255 to 0, the rest is hidden.
    void pictureAt110_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<int>("value");
        QTest::newRow("upper right") << QPoint(75, 25) << 255;
        QTest::newRow("lower left") << QPoint(25, 75) << 255;
        QTest::newRow("centre row") << QPoint(10, 50) << 255;
        QTest::newRow("band, upper left, 194°") << QPoint(10, 40) << 76;
        QTest::newRow("band, lower right, 7°") << QPoint(90, 55) << 164;
        QTest::newRow("upper left, 217°") << QPoint(10, 20) << 0;
        QTest::newRow("lower right, 76°") << QPoint(60, 90) << 0;
        QTest::newRow("lower centre column") << QPoint(50, 90) << 255;
        QTest::newRow("upper centre column") << QPoint(50, 10) << 255;
    }

    void pictureAt110()
    {
        QFETCH(QPoint, pixel);
        QFETCH(int, value);
        Mask mask(100, 100, 77);
        sweep(mask, true, 0.55);
        QCOMPARE(int(mask.at(pixel.x(), pixel.y())), value);
    }

    // Leaving at θ = 65 the trailing line lies at 45° past the vertical; a pixel 0.1° behind it
    // is reached (0), one 0.1° ahead of it is at the start of the soft edge.
    void reachedJustBehindTrailingLine()
    {
        Mask mask(600, 600, 77);
        sweep(mask, false, 0.325);
        QCOMPARE(int(mask.at(300 + 285, 300 - 286)), 0);
        QCOMPARE(int(mask.at(300 + 286, 300 - 285)), 1);
        Mask covered(600, 600, 77);
        WM_MN::WMMotionChangeParam next = fullFrameLayer();
        sweep(covered, false, 0.325, true, &next);
        QCOMPARE(int(covered.at(300 + 285, 300 - 286)), 0);
        QCOMPARE(int(covered.at(300 + 286, 300 - 285)), 255);
    }

    // Under a following layer over the frame only soft-edge pixels show it.
    void followingLayerInSoftEdgeOnly()
    {
        WM_MN::WMMotionChangeParam next = fullFrameLayer();
        for (double e : {0.2, 0.5, 0.55, 0.8}) {
            Mask plain(120, 80, 77), covered(120, 80, 77);
            sweep(plain, false, e);
            sweep(covered, false, e, true, &next);
            int soft = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 120; ++x) {
                    const int v = plain.at(x, y);
                    if (v != 0 && v != 255) {
                        ++soft;
                        QCOMPARE(int(covered.at(x, y)), 255);
                    } else if (covered.at(x, y) != v) {
                        // A soft-edge pixel whose own value is one of the two ends.
                        QCOMPARE(int(covered.at(x, y)), 255);
                    }
                }
            QVERIFY(soft > 0);
            int shown = 0;
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 120; ++x)
                    shown += covered.at(x, y) == 255 && plain.at(x, y) == 0;
            QVERIFY2(shown <= 2 * 80, qPrintable(QString::number(shown))); // ends of the soft rows only
        }
    }

    void emptyWindowAndNoMask()
    {
        Mask mask(40, 30, 77);
        runEmptyWindow("Sweep", mask, true, true);
        QCOMPARE(mask.row(15), QVector<int>(40, 255));
        MotionerPtr motioner = create("Sweep");
        motioner->SetMotionVariable(window(TimeBase::Full));
        WM_MN::WMMotionChangeParam layer = fullFrameLayer();
        layer.maskWidth = 40;
        layer.maskHeight = 30;
        QVERIFY(!runAt(motioner.get(), layer, 0.5).maskUsed);
    }
};

QTEST_GUILESS_MAIN(tst_SweepTransition)
#include "tst_SweepTransition.moc"
