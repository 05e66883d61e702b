// Oblique row split: the tilted band and its two ramps on the worked rows, the partial ramps
// at the left edge, the ends and the multiply rule.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

QVector<int> row(int W, int fill, QVector<QPair<int, QVector<int>>> runs)
{
    QVector<int> out(W, fill);
    for (const auto& run : runs)
        for (int i = 0; i < run.second.size(); ++i)
            out[run.first + i] = run.second[i];
    return out;
}

QVector<int> repeat(int count, int value)
{
    return QVector<int>(count, value);
}

} // namespace

class tst_ObliqueRowSplitTransition : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::addColumn<double>("p");
        QTest::addColumn<int>("y");
        QTest::addColumn<QVector<int>>("expected"); // a 100 × 50 frame
        const QVector<int> up{51, 102, 153, 204, 255}, down{211, 167, 123, 79, 35};
        QTest::newRow("centre line at the start") << true << 0.0 << 25 << row(100, 0, {{45, up}, {50, down}});
        QTest::newRow("cut at the start, exiting")
            << false << 0.0 << 25 << row(100, 255, {{45, {204, 153, 102, 51, 0}}, {50, {44, 88, 132, 176, 220}}});
        QTest::newRow("row 0 at 0.5") << true << 0.5 << 0 << row(100, 0, {{91, {51, 102, 153, 204}}, {95, repeat(5, 255)}});
        QTest::newRow("row 10 at 0.5") << true << 0.5 << 10 << row(100, 0, {{34, up}, {39, repeat(61, 255)}});
        QTest::newRow("row 20 at 0.5") << true << 0.5 << 20 << repeat(100, 255);
        QTest::newRow("row 30 at 0.5") << true << 0.5 << 30 << repeat(100, 255);
        QTest::newRow("row 49 at 0.5") << true << 0.5 << 49 << row(100, 0, {{0, repeat(10, 255)}, {10, down}});
    }

    void rows()
    {
        QFETCH(bool, enter);
        QFETCH(double, p);
        QFETCH(int, y);
        QFETCH(QVector<int>, expected);
        Mask mask(100, 50, 77);
        QVERIFY(run("Oblique Row Split", mask, enter, p).maskUsed);
        QCOMPARE(mask.row(y), expected);
        QVERIFY(mask.canariesIntact());
    }

    // Near the left edge the upper ramp starts part way and the lower ramp starts closer to B.
    void partialRamps()
    {
        // Over the window the band starts at column 4 in some row (ramp cut to 10, 61, 112, 163)
        // and ends at column 1 in another (lower ramp from 218); no partial ramp has other steps.
        bool upper = false, lower = false;
        for (int step = 0; step <= 100; ++step) {
            Mask mask(100, 50, 77);
            run("Oblique Row Split", mask, true, step / 100.0);
            for (int y = 0; y < 50; ++y) {
                const QVector<int> r = mask.row(y);
                upper = upper || r.mid(0, 5) == QVector<int>{10, 61, 112, 163, 255};
                lower = lower || r.mid(0, 6) == QVector<int>{255, 218, 174, 130, 86, 42};
            }
        }
        QVERIFY(upper);
        QVERIFY(lower);
    }

    void ends()
    {
        for (bool enter : {true, false}) {
            const int A = enter ? 255 : 0;
            Mask even(100, 50, 77);
            run("Oblique Row Split", even, enter, 1.0);
            for (int y = 0; y < 50; ++y)
                QCOMPARE(even.row(y), QVector<int>(100, A));
            Mask odd(101, 51, 77);
            run("Oblique Row Split", odd, enter, 1.0);
            QCOMPARE(int(odd.at(100, 50)), enter ? 211 : 44);
            QCOMPARE(int(odd.at(99, 50)), A);
            Mask flat(10, 0, 77);
            QVERIFY(run("Oblique Row Split", flat, enter, 0.5).maskUsed);
            QVERIFY(flat.canariesIntact());
        }
        Mask multiplied(100, 50, 255);
        run("Oblique Row Split", multiplied, true, 0.0, false);
        // Ramp pixels are multiplied by their ramp value alone.
        QCOMPARE(multiplied.row(25).mid(44, 12), (QVector<int>{0, 50, 101, 152, 203, 254, 210, 166, 122, 78, 34, 0}));
    }
};

QTEST_GUILESS_MAIN(tst_ObliqueRowSplitTransition)
#include "tst_ObliqueRowSplitTransition.moc"
