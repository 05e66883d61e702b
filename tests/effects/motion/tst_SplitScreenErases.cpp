// Split-screen erases: the three phases of the named member with its slide, the two spares
// no row names, their ends on the whole window and their shapes against drawings.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

// Rows of column x that are 255.
QVector<int> litRows(const Mask& mask, int x)
{
    // Returns ascending row indices, so the result can be compared directly with range().
    QVector<int> out;
    for (int y = 0; y < mask.height(); ++y)
        if (mask.at(x, y) == 255)
            out << y;
    return out;
}

QVector<int> range(int from, int to)
{
    QVector<int> out;
    for (int i = from; i < to; ++i)
        out << i;
    return out;
}

// The name is passed to run() to select the member under test.
const char* const kName = "LInsertUpREraseRight";

} // namespace

// kName is driven with the full time base, and run() returns the result parameters so the slide
// value y can be checked alongside the mask.
class tst_SplitScreenErases : public QObject
{
    Q_OBJECT

private slots:
    void insertUpThenEraseRight()
    {
        Mask mask(20, 100, 77);
        auto result = run(kName, mask, true, 0.2, true, nullptr, 0, TimeBase::Full);
        // 0.25 / 0.45 is (0.45 − 0.2) / 0.45, which fits with y falling linearly from 1.0 at p 0
        // (checked below) to 0.0 at 0.45.
        QVERIFY(qAbs(result.y - 0.25 / 0.45) < 1e-12);
        QCOMPARE(litRows(mask, 0), range(60, 100));
        QCOMPARE(litRows(mask, 9), range(60, 100));
        // Column 10 begins the right half, which is still dark during this first phase.
        QCOMPARE(litRows(mask, 10), QVector<int>{});

        Mask at45(20, 100, 77);
        result = run(kName, at45, true, 0.45, true, nullptr, 0, TimeBase::Full);
        QCOMPARE(result.y, 0.0);
        QCOMPARE(litRows(at45, 0), range(9, 100));

        Mask exiting(20, 100, 77);
        // Leaving at p 0 starts fully shown, so row 0 is all 255.
        result = run(kName, exiting, false, 0.0, true, nullptr, 0, TimeBase::Full);
        QCOMPARE(result.y, 0.0);
        QCOMPARE(exiting.row(0), QVector<int>(20, 255));

        Mask start(20, 10, 77);
        result = run(kName, start, true, 0.0, true, nullptr, 0, TimeBase::Full);
        QCOMPARE(result.y, 1.0);
        QCOMPARE(start.row(9), QVector<int>(20, 0));
    }

    // Phase 2 holds the left half; phase 3 moves the edge to the right, one column short at
    // the end for some widths.
    void edgeColumn_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<double>("p");
        QTest::addColumn<int>("edge");
        // The edge follows trunc((p − 0.55) × c / 0.45 + c) with c = W / 2 once past the hold. For
        // example, at W 20 and p 0.6, 0.05 × 10 / 0.45 + 10 = 11.1 gives 11.
        QTest::newRow("hold") << 20 << 0.5 << 10;
        QTest::newRow("0.6") << 20 << 0.6 << 11;
        QTest::newRow("0.8") << 20 << 0.8 << 15;
        QTest::newRow("end 20") << 20 << 1.0 << 20;
        // For these widths the final edge stops at W − 1, while 1280 and 1920 reach W.
        for (int W : {13, 14, 27, 28})
            QTest::newRow(qPrintable(QString("end %1").arg(W))) << W << 1.0 << W - 1;
        for (int W : {1280, 1920})
            QTest::newRow(qPrintable(QString("end %1").arg(W))) << W << 1.0 << W;
    }

    void edgeColumn()
    {
        QFETCH(int, W);
        QFETCH(double, p);
        QFETCH(int, edge);
        Mask mask(W, 3, 77);
        run(kName, mask, true, p, true, nullptr, 0, TimeBase::Full);
        // Columns before the edge are 255 and the rest stay 0.
        QVector<int> expected(W, 0);
        for (int x = 0; x < edge; ++x)
            expected[x] = 255;
        QCOMPARE(mask.row(2), expected);
    }

    void spares()
    {
        // spare.run calls the given CWatermarkMotioner member directly, which covers members that
        // no name selects.
        Spare spare;
        Mask mask(16, 10, 77);
        const struct {
            double p;
            int down, up;
        } halves[] = {{0.3, 3, 7}, {0.25, 2, 7}, {0.6, 6, 4}};
        for (const auto& c : halves) {
            spare.run(&CWatermarkMotioner::LEraseDownREraseUpTrans, mask, true, c.p);
            QCOMPARE(litRows(mask, 7), range(0, c.down));
            QCOMPARE(litRows(mask, 8), range(c.up, 10));
        }
        Mask wide(16, 10, 77);
        // At 0.25 on a width of 16, the upper half (row 4) is lit over columns 0–3 and the lower
        // half (row 5) over columns 12–15.
        spare.run(&CWatermarkMotioner::UEraseRightDEraseLeftTrans, wide, true, 0.25);
        QVector<int> upper(16, 0), lower(16, 0);
        for (int x = 0; x < 4; ++x)
            upper[x] = 255;
        for (int x = 12; x < 16; ++x)
            lower[x] = 255;
        QCOMPARE(wide.row(4), upper);
        QCOMPARE(wide.row(5), lower);
    }

    void ends()
    {
        Spare spare;
        void (CWatermarkMotioner::*members[])() = {&CWatermarkMotioner::LInsertUpREraseRightTrans,
                                                    &CWatermarkMotioner::LEraseDownREraseUpTrans,
                                                    &CWatermarkMotioner::UEraseRightDEraseLeftTrans};
        for (auto member : members)
            for (bool enter : {true, false}) {
                // A is each member's final value and B its starting value, and the two swap
                // between entering and leaving.
                const int A = enter ? 255 : 0, B = 255 - A;
                Mask start(1920, 7, 77), end(1920, 7, 77);
                spare.run(member, start, enter, 0);
                spare.run(member, end, enter, 1);
                for (int y = 0; y < 7; ++y) {
                    QCOMPARE(start.row(y), QVector<int>(1920, B));
                    QCOMPARE(end.row(y), QVector<int>(1920, A));
                }
            }
        // A window of no time at all is complete at once, and multiplying keeps 254 and 0.
        Mask empty(20, 10, 77);
        runEmptyWindow(kName, empty, true, true);
        QCOMPARE(empty.row(5), QVector<int>(20, 255));
        Mask multiplied(20, 10, 255);
        run(kName, multiplied, true, 0.5, false, nullptr, 0, TimeBase::Full);
        // At 0.5 the edge is held at column 10, so columns 8 and 9 multiply 255 into 254 while 10
        // and 11 are 0.
        QCOMPARE(multiplied.row(5).mid(8, 4), (QVector<int>{254, 254, 0, 0}));
    }

    void shapes_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        // W = 320, H = 180, c = 160: M = trunc((0.5 − 0.3) × 360) = 72 at 0.3.
        QTest::newRow("0.3") << 0.3 << "rectangle 0,72 159,179";
        // c' = trunc(0.15 × 160 / 0.45 + 160) = 213 at 0.7.
        QTest::newRow("0.7") << 0.7 << "rectangle 0,0 212,179";
    }

    void shapes()
    {
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        // Run as exiting, so the region already swept reads 0.
        run(kName, mask, false, p, true, nullptr, 0, TimeBase::Full);
        // Exiting: the swept region is 0; compare its complement's drawing by inverting.
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                mask.set(x, y, 255 - mask.at(x, y));
        const long differing = differingPixels(mask, draw);
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        // The tolerance of 2 × (W + H) allows about a one-pixel disagreement along the rectangle's
        // outline.
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }
};

QTEST_GUILESS_MAIN(tst_SplitScreenErases)
#include "tst_SplitScreenErases.moc"
