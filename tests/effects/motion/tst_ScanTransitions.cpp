// Scan and Scan Clockwise: every worked row of the 12 × 7 frame in each phase, both ends, the
// following layer in the band only, and the multiply rule.
#include "WipeFixture.h"

#include "effects/motion/WMBandRamp.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

using Rows = QMap<int, QVector<int>>;
using Region = WMScanLine::Region;
using Shape = WMBandRamp::Shape;

// Builds a run of `count` copies of `value`; the argument order is value first, the reverse of the
// QVector constructor it wraps, so a worked row reads as value runs joined with +.
QVector<int> repeat(int value, int count)
{
    return QVector<int>(count, value);
}

} // namespace

// Checks Scan and Scan Clockwise row by row on a 12 × 7 frame, the following-layer rule on a 64 ×
// 36 frame, and the band ramp's step table against its direct arctangent over full-HD offsets.
class tst_ScanTransitions : public QObject
{
    Q_OBJECT

private slots:
    // Entering, write mode, no following layer; rows not listed are checked by `rest`.
    void workedRows_data()
    {
        // Each data row names a transition, a progress e in [0, 1], and a map from row index to
        // the twelve values that row must hold.
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("e");
        QTest::addColumn<Rows>("rows");
        const QVector<int> black = repeat(0, 12), white = repeat(255, 12);
        // leftHalf is 255 on columns 0 to 5 and 0 on 6 to 11, rightHalf the reverse; at e = 0.5
        // the two transitions fill opposite halves of rows 0 to 5.
        const QVector<int> leftHalf = repeat(255, 6) + repeat(0, 6), rightHalf = repeat(0, 6) + repeat(255, 6);

        // The tag after the progress matches the region cases in stepTableMatchesArctangent_data:
        // A for upper rows, B for lower rows, C for left columns, D for right columns. Values
        // between 0 and 255 are the band's ramp, and the listed flat rows pin what it has not yet
        // reached (black) or has fully passed (white).
        QTest::newRow("Scan 0.15, A1") << "Scan" << 0.15
                                       << Rows{{0, QVector<int>{0, 6, 44, 96, 255, 255} + repeat(0, 6)},
                                               {2, repeat(0, 5) + QVector<int>{255} + repeat(0, 6)},
                                               {3, black}, {4, black}, {5, black}, {6, black}};
        QTest::newRow("Scan 0.3, C") << "Scan" << 0.3
                                     << Rows{{2, QVector<int>{251} + repeat(255, 5) + repeat(0, 6)},
                                             {3, repeat(191, 5) + repeat(0, 7)},
                                             {4, QVector<int>{130, 119, 101} + repeat(0, 9)},
                                             {5, QVector<int>{73} + repeat(0, 11)}};
        QTest::newRow("Scan 0.5, B") << "Scan" << 0.5
                                     << Rows{{0, leftHalf}, {1, leftHalf}, {2, leftHalf}, {3, leftHalf},
                                             {4, leftHalf}, {5, leftHalf},
                                             {6, repeat(255, 5) + QVector<int>{245, 127} + repeat(0, 5)}};
        // At 0.8 Scan is back in the upper rows, now ramping across their right half while the
        // left half is already white.
        QTest::newRow("Scan 0.8, A2") << "Scan" << 0.8
                                      << Rows{{0, repeat(255, 6) + QVector<int>{0, 0, 0, 32, 84, 121}},
                                              {2, repeat(255, 6) + QVector<int>{32, 32, 149, 201, 229, 255}},
                                              {3, white}, {4, white}, {5, white}, {6, white}};
        // Clockwise mirrors Scan: at 0.15 its ramp sits in the right half of the upper rows, where
        // Scan's lay in the left.
        QTest::newRow("Scan Clockwise 0.15, A1")
            << "Scan Clockwise" << 0.15
            << Rows{{0, repeat(0, 6) + QVector<int>{255, 255, 168, 96, 44, 0}},
                    {1, repeat(0, 6) + QVector<int>{213, 213, 96, 0, 0, 0}},
                    {2, repeat(0, 6) + QVector<int>{96} + repeat(0, 5)},
                    {3, black}, {4, black}, {5, black}, {6, black}};
        QTest::newRow("Scan Clockwise 0.3, D")
            << "Scan Clockwise" << 0.3
            << Rows{{0, rightHalf}, {1, rightHalf}, {2, rightHalf},
                    {3, repeat(0, 8) + repeat(191, 4)},
                    {4, repeat(0, 10) + QVector<int>{102, 119}},
                    {5, black}, {6, black}};
        QTest::newRow("Scan Clockwise 0.5, B")
            << "Scan Clockwise" << 0.5
            << Rows{{0, rightHalf}, {1, rightHalf}, {2, rightHalf}, {3, rightHalf}, {4, rightHalf}, {5, rightHalf},
                    {6, repeat(0, 5) + QVector<int>{10, 245} + repeat(255, 5)}};
        QTest::newRow("Scan Clockwise 0.725, C")
            << "Scan Clockwise" << 0.725
            << Rows{{1, QVector<int>{10} + repeat(0, 5) + repeat(255, 6)},
                    {2, QVector<int>{67, 55, 38, 10, 0, 0} + repeat(255, 6)},
                    {3, repeat(128, 4) + repeat(255, 8)},
                    {4, QVector<int>{188} + repeat(255, 11)}};
        QTest::newRow("Scan Clockwise 0.8, A2")
            << "Scan Clockwise" << 0.8
            << Rows{{0, QVector<int>{149, 121, 84, 0, 0, 0} + repeat(255, 6)},
                    {2, QVector<int>{255, 247, 229, 201, 149, 0} + repeat(255, 6)},
                    {3, white}, {4, white}, {5, white}, {6, white}};
        // Both ends of both transitions: entering, e = 0 leaves every row at 0 and e = 1 sets
        // every row to 255, so the 77 fill must be overwritten everywhere.
        for (const char* name : {"Scan", "Scan Clockwise"}) {
            Rows none, all;
            for (int y = 0; y < 7; ++y) {
                none[y] = black;
                all[y] = white;
            }
            QTest::newRow(qPrintable(QString("%1 at 0").arg(name))) << name << 0.0 << none;
            QTest::newRow(qPrintable(QString("%1 at 1").arg(name))) << name << 1.0 << all;
        }
    }

    // Only the rows the map lists are compared; a listed pixel the transition skipped still holds
    // the 77 fill and fails. maskUsed must be true, since entering writes the mask.
    void workedRows()
    {
        QFETCH(QString, name);
        QFETCH(double, e);
        QFETCH(Rows, rows);
        Mask mask(12, 7, 77);
        QVERIFY(run(name.toLatin1().constData(), mask, true, e).maskUsed);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            QCOMPARE(mask.row(it.key()), it.value());
        QVERIFY(mask.canariesIntact());
    }

    // Leaving under a following layer: band pixels inside its polygon show it, in row bands and
    // column bands alike; flat runs ignore it. A band pixel at either end of the ramp may hold
    // a flat value, so a flat pixel that changes must touch the band or lie on one of its lines.
    void followingLayerInBandOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("e");
        for (double e : {0.15, 0.3, 0.5, 0.72, 0.8})
            QTest::newRow(qPrintable(QString("Scan %1").arg(e))) << "Scan" << e;
        for (double e : {0.15, 0.3, 0.5, 0.725, 0.8})
            QTest::newRow(qPrintable(QString("Scan Clockwise %1").arg(e))) << "Scan Clockwise" << e;
    }

    void followingLayerInBandOnly()
    {
        QFETCH(QString, name);
        QFETCH(double, e);
        const int W = 64, H = 36;
        // 0.125 · 64 = 8 and 8 + 0.625 · 64 = 48; 0.25 · 36 = 9 and 9 + 0.5 · 36 = 27.
        WM_MN::WMMotionChangeParam next = layerAt(0.125, 0.25, 0.625, 0.5); // columns 8 to 48, rows 9 to 27
        Mask plain(W, H, 77), covered(W, H, 77);
        run(name.toLatin1().constData(), plain, false, e);
        run(name.toLatin1().constData(), covered, false, e, true, &next);
        // The leading edge turns 400 degrees per unit of e from 270, downward for Scan and upward
        // for Scan Clockwise, and the trailing edge sits 40 degrees behind it. For example, Scan
        // at e = 0.5 has its ray at 70 and its trail at 110.
        const double s = 400 * e, ray = name == "Scan" ? 270 - s : 270 + s;
        const double trail = name == "Scan" ? ray + 40 : ray - 40;
        auto onLine = [&](int x, int y) {
            for (double degrees : {ray, trail}) {
                const double a = degrees * M_PI / 180;
                // This is the distance from (x, y) to the infinite line through the centre (32,
                // 18) at that angle. Within 1.5 pixels counts as on it, so both directions of each
                // line are accepted.
                if (std::fabs((x - W / 2) * std::sin(a) - (y - H / 2) * std::cos(a)) <= 1.5)
                    return true;
            }
            return false;
        };
        // A band pixel is one inside the frame whose plain value is neither flat value; the bounds
        // check lets the neighbour scan below step past the edges.
        auto between = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < W && y < H && plain.at(x, y) != 0 && plain.at(x, y) != 255;
        };
        int shown = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int before = plain.at(x, y), after = covered.at(x, y);
                // Pixels on the layer's border lines (column 8 or 48, row 9 or 27) are neither
                // inside nor outside: they may change, but do not count toward shown.
                const bool inside = x > 8 && x < 48 && y > 9 && y < 27, outside = x < 8 || x > 48 || y < 9 || y > 27;
                const QByteArray where = QByteArray::number(x) + ", " + QByteArray::number(y);
                // Outside the layer nothing may differ; an unchanged pixel anywhere needs no
                // further check.
                if (outside || after == before) {
                    QVERIFY2(after == before, where.constData());
                    continue;
                }
                // A changed pixel must take the layer's 255 and lie on or next to the band: it is
                // a band pixel, lies on either edge line, or has a band pixel among its eight
                // neighbours.
                QVERIFY2(after == 255, where.constData());
                bool touchesBand = between(x, y) || onLine(x, y);
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        touchesBand = touchesBand || between(x + i, y + j);
                QVERIFY2(touchesBand, where.constData());
                shown += inside;
            }
        // Conversely, every band pixel strictly inside the layer must show the layer.
        for (int y = 10; y < 27; ++y)
            for (int x = 9; x < 48; ++x)
                if (between(x, y))
                    QVERIFY(covered.at(x, y) == 255);
        // Without this, a case where the band misses the layer would pass the checks above without
        // testing anything.
        QVERIFY(shown > 0);
    }

    // A window without room to move is complete at once.
    void emptyWindow()
    {
        // Both window variants of runEmptyWindow must report the mask used and end at full 255, as
        // at e = 1.
        for (const char* name : {"Scan", "Scan Clockwise"})
            for (bool wholeWindow : {false, true}) {
                Mask mask(12, 7, 77);
                QVERIFY(runEmptyWindow(name, mask, true, wholeWindow).maskUsed);
                for (int y = 0; y < 7; ++y)
                    QCOMPARE(mask.row(y), repeat(255, 12));
            }
    }

    // A large band looks its values up in the ratios where they step; every pixel of a
    // full-HD frame's region gets what the arctangent gives, in each region and form the two
    // transitions use, entering and leaving.
    void stepTableMatchesArctangent_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<double>("from");
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<bool>("towardFirst"); // the ramp runs from the second value to the first
        // Regions and shapes travel through the data as ints and are cast back in the test.
        const int upper = int(Region::UpperRows), lower = int(Region::LowerRows);
        const int left = int(Region::LeftColumns), right = int(Region::RightColumns);
        const int linear = int(Shape::Linear), complement = int(Shape::Complement);
        // Scan rounds only in its upper-row regions and never reverses the ramp; Scan Clockwise
        // rounds and runs its ramp toward the first value in every region.
        QTest::newRow("Scan A1") << upper << 210.0 << linear << true << false;
        QTest::newRow("Scan A2") << upper << 301.7 << linear << true << false;
        QTest::newRow("Scan B") << lower << 70.0 << complement << false << false;
        QTest::newRow("Scan B, ray near the centre row") << lower << 3.3 << complement << false << false;
        QTest::newRow("Scan C") << left << 150.0 << complement << false << false;
        QTest::newRow("Scan D") << right << 331.25 << linear << false << false;
        QTest::newRow("Scan Clockwise A1") << upper << 290.0 << linear << true << true;
        QTest::newRow("Scan Clockwise A2") << upper << 197.3 << complement << true << true;
        QTest::newRow("Scan Clockwise B") << lower << 70.0 << complement << true << true;
        QTest::newRow("Scan Clockwise C") << left << 160.0 << complement << true << true;
        QTest::newRow("Scan Clockwise D") << right << 350.0 << linear << true << true;
    }

    void stepTableMatchesArctangent()
    {
        QFETCH(int, region);
        QFETCH(double, from);
        QFETCH(int, shape);
        QFETCH(bool, rounded);
        QFETCH(bool, towardFirst);
        const Region where = Region(region);
        const bool rows = where == Region::UpperRows || where == Region::LowerRows;
        // Offsets are from the centre of a 1920 × 1080 frame. Row regions cover the upper half (dy
        // −540 to −1) or the lower half (0 to 539) across the full width; column regions cover the
        // left half (dx −960 to −1) or the right half (0 to 959) across the full height.
        const int dyFrom = where == Region::LowerRows ? 0 : -540, dyTo = where == Region::UpperRows ? 0 : 540;
        const int dxFrom = where == Region::RightColumns ? 0 : -960, dxTo = where == Region::LeftColumns ? 0 : 960;
        for (bool enter : {true, false}) {
            // Entering gives V = 255 and S = 0; towardFirst swaps which of the two the constructor
            // receives first.
            const int V = enter ? 255 : 0, S = 255 - V;
            WMBandRamp ramp(where, from, towardFirst ? V : S, towardFirst ? S : V, Shape(shape), rounded);
            int mismatches = 0;
            QString first;
            auto check = [&](int dx, int dy) {
                // ramp(dx, dy) is the step-table lookup and Direct the arctangent value; every
                // mismatch is counted, but only the first is kept for the message.
                const int table = ramp(dx, dy), direct = ramp.Direct(dx, dy);
                if (table != direct && mismatches++ == 0)
                    first = QString("(%1, %2): %3 instead of %4").arg(dx).arg(dy).arg(table).arg(direct);
            };
            // Row regions are walked row by row and column regions column by column, so the
            // mismatch reported first is the first one along that order.
            if (rows) {
                for (int dy = dyFrom; dy < dyTo; ++dy)
                    for (int dx = dxFrom; dx < dxTo; ++dx)
                        check(dx, dy);
            } else {
                for (int dx = dxFrom; dx < dxTo; ++dx)
                    for (int dy = dyFrom; dy < dyTo; ++dy)
                        check(dx, dy);
            }
            QVERIFY2(mismatches == 0, qPrintable(QString::number(mismatches) + " pixels, first " + first));
        }
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_ScanTransitions)
#include "tst_ScanTransitions.moc"
