// Sector transitions: the worked rows of a 16 × 8 frame for both members and both directions,
// the boundary that falls back to the far end, the multiply rule and the following layer.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

using Rows = QMap<int, QVector<int>>;

QVector<int> complement(QVector<int> row)
{
    for (int& v : row)
        v = 255 - v;
    return row;
}

} // namespace

class tst_SectorTransitions : public QObject
{
    Q_OBJECT

private slots:
    // Rows of "Sector Clockwise" entering at e; "Sector AntiClockwise" leaving at 1 − e turns
    // the same lines and gives the same rows; the two other combinations give 255 minus them,
    // except that a band value of exactly 127.5 rounds up either way (`halfway`).
    void workedRows_data()
    {
        QTest::addColumn<double>("e");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<Rows>("halfway");
        QVector<int> steps;
        for (int v = 255; v >= 0; v -= 17)
            steps << v;
        QTest::newRow("0.5") << 0.5
                             << Rows{{0, {255, 255, 255, 255, 227, 198, 170, 142, 113, 85, 57, 28, 0, 0, 0, 0}},
                                     {6, {255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                     {7, QVector<int>(16, 0)}}
                             << Rows{{6, {0, 128, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}}};
        QTest::newRow("0.75 (a line along the bottom edge)")
            << 0.75 << Rows{{0, QVector<int>(13, 255) << 170 << 85 << 0}, {7, steps}} << Rows{};
        Rows none, all;
        for (int y = 0; y < 8; ++y) {
            none[y] = QVector<int>(16, 0);
            all[y] = QVector<int>(16, 255);
        }
        QTest::newRow("0") << 0.0 << none << Rows{};
        QTest::newRow("1") << 1.0 << all << Rows{};
    }

    void workedRows()
    {
        QFETCH(double, e);
        QFETCH(Rows, rows);
        QFETCH(Rows, halfway);
        struct Case
        {
            const char* name;
            bool enter;
        };
        for (const Case& c : {Case{"Sector Clockwise", true}, Case{"Sector AntiClockwise", false},
                              Case{"Sector Clockwise", false}, Case{"Sector AntiClockwise", true}}) {
            const bool clockwise = QByteArray(c.name) == "Sector Clockwise";
            const bool same = c.enter == clockwise;
            Mask mask(16, 8, 77);
            QVERIFY(run(c.name, mask, c.enter, clockwise ? e : 1 - e).maskUsed);
            for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                const QVector<int> expected =
                    same ? it.value() : halfway.contains(it.key()) ? halfway[it.key()] : complement(it.value());
                QVERIFY2(mask.row(it.key()) == expected,
                         qPrintable(QString("%1 %2 row %3").arg(c.name).arg(c.enter).arg(it.key())));
            }
            QVERIFY(mask.canariesIntact());
        }
    }

    // Flat 255 multiplied into 200 gives 199 and flat 0 gives 0; band values are multiplied too.
    void multiplies()
    {
        Mask mask(16, 8, 200);
        run("Sector Clockwise", mask, true, 0.5, false);
        QCOMPARE(int(mask.at(0, 0)), 199);
        QCOMPARE(int(mask.at(15, 0)), 0);
        QCOMPARE(int(mask.at(6, 0)), (200 * 170 + ((200 * 170) >> 8)) >> 8);
    }

    // With a following layer over the whole frame only band pixels show it; flat pixels inside
    // keep their value. Leaving clockwise, no band pixel is 0, so every 0 is flat.
    void followingLayerInBandOnly()
    {
        WM_MN::WMMotionChangeParam next = fullFrameLayer();
        for (double e : {0.4, 0.5, 0.9}) {
            Mask plain(40, 24, 77), covered(40, 24, 77);
            run("Sector Clockwise", plain, false, e);
            run("Sector Clockwise", covered, false, e, true, &next);
            int band = 0, hidden = 0;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 40; ++x) {
                    const int v = plain.at(x, y);
                    QCOMPARE(int(covered.at(x, y)), v == 0 ? 0 : 255);
                    band += v != 0 && v != 255;
                    hidden += v == 0;
                }
            QVERIFY(band > 0);
            QVERIFY(hidden > 0);
        }
    }

    // An empty window is complete at once; no mask changes nothing.
    void emptyWindowAndNoMask()
    {
        for (const char* name : {"Sector Clockwise", "Sector AntiClockwise"})
            for (bool wholeWindow : {false, true}) {
                Mask mask(16, 8, 77);
                runEmptyWindow(name, mask, true, wholeWindow);
                for (int y = 0; y < 8; ++y)
                    QCOMPARE(mask.row(y), QVector<int>(16, 255));
                MotionerPtr motioner = create(name);
                motioner->SetMotionVariable(window(TimeBase::Common));
                WM_MN::WMMotionChangeParam layer = fullFrameLayer();
                layer.maskWidth = 16;
                layer.maskHeight = 8;
                const WM_MN::WMMotionChangeParam result = runAt(motioner.get(), layer, 0.5);
                QVERIFY(!result.maskUsed);
            }
    }
};

QTEST_GUILESS_MAIN(tst_SectorTransitions)
#include "tst_SectorTransitions.moc"
