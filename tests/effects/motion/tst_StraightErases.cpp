// Straight erases: the hard edges against drawings, the soft ramp's exact rows, the ends, the
// multiply rule, the following layer inside the ramp and the frames too small for a ramp.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

// The four hard-edged members; ends and nullAndNarrowMasksStayUnchanged walk this list together
// with kSoft.
const char* const kHard[] = {"Erase Left", "Erase Right", "Erase Up", "Erase Down"};
const char* const kSoft[] = {"Erase Left 1", "Erase Right 1", "Erase Up 1", "Erase Down 1"};

// Returns row y's values from column from up to, but not including, column to, so columns(plain,
// 20, 14, 16) gives columns 14 and 15.
QVector<int> columns(const Mask& mask, int y, int from, int to)
{
    return mask.row(y).mid(from, to - from);
}

} // namespace

class tst_StraightErases : public QObject
{
    Q_OBJECT

private slots:
    void softRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<double>("p");
        QTest::addColumn<QVector<int>>("expected"); // all 40 columns

        // Builds a 40-column row: before up to column from, then the ramp, then after from from +
        // ramp.size() on; row(255, falling, 15, 0) gives 255 in columns 0–14, the ramp in 15–24
        // and 0 in 25–39.
        auto row = [](int before, QVector<int> ramp, int from, int after) {
            QVector<int> out(40, before);
            for (int i = 0; i < ramp.size(); ++i)
                out[from + i] = ramp[i];
            for (int x = from + ramp.size(); x < 40; ++x)
                out[x] = after;
            return out;
        };
        // Ten steps of about 25.5 each; at p = 0.5 on 40 columns the ramp covers columns 15 to 24,
        // around the middle column 20.
        const QVector<int> falling{229, 204, 178, 153, 127, 102, 76, 51, 25, 0};
        const QVector<int> rising{25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
        QTest::newRow("left 1 entering at 0.5") << "Erase Left 1" << true << 0.5 << row(255, falling, 15, 0);
        QTest::newRow("left 1 exiting at 0.5") << "Erase Left 1" << false << 0.5 << row(0, rising, 15, 255);
        QTest::newRow("right 1 entering at 0.5") << "Erase Right 1" << true << 0.5 << row(0, rising, 15, 255);
        // At 0.1 the ramp would begin five columns before column 0, so only falling's last five
        // values, 102 down to 0, land in columns 0–4 and everything after is 0.
        QTest::newRow("left 1 entering at 0.1, steps before column 0")
            << "Erase Left 1" << true << 0.1 << row(0, {102, 76, 51, 25, 0}, 0, 0);
    }

    void softRows()
    {
        QFETCH(QString, name);
        QFETCH(bool, enter);
        QFETCH(double, p);
        QFETCH(QVector<int>, expected);
        // 77 appears in no expected row, so any column the motion leaves unwritten fails the
        // comparison.
        Mask mask(40, 3, 77);
        const auto result = run(name.toLatin1().constData(), mask, enter, p);
        QVERIFY(result.maskUsed);
        // A left or right edge is the same on every row, so all three rows must equal the one
        // expected row.
        for (int y = 0; y < 3; ++y)
            QCOMPARE(mask.row(y), expected);
        QVERIFY(mask.canariesIntact());
    }

    // The horizontal soft edges run the same ramp down the rows, each row one value.
    void softRampAlongRows()
    {
        // Five columns by 40 rows, so the ramp runs down the rows; row 20 is the sixth ramp row,
        // hence 102 across it.
        Mask mask(5, 40, 77);
        run("Erase Down 1", mask, true, 0.5);
        QVector<int> down;
        for (int y = 0; y < 40; ++y)
            down << mask.at(0, y);
        QCOMPARE(down.mid(15, 10), (QVector<int>{229, 204, 178, 153, 127, 102, 76, 51, 25, 0}));
        QCOMPARE(mask.row(20), QVector<int>(5, 102));

        // Erase Up 1 entering is 0 above the ramp, 25 at row 15 and 255 from row 24 on, checked
        // down to column 4 of the last row.
        Mask up(5, 40, 77);
        run("Erase Up 1", up, true, 0.5);
        QCOMPARE(up.at(0, 14), 0);
        QCOMPARE(up.at(0, 15), 25);
        QCOMPARE(up.at(0, 24), 255);
        QCOMPARE(up.at(4, 39), 255);
    }

    // Every member is B everywhere at the start and A at the end; multiplied into 255 the
    // values give 254 and 0.
    void ends_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : kHard)
            QTest::newRow(name) << QString::fromLatin1(name);
        for (const char* name : kSoft)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void ends()
    {
        QFETCH(QString, name);
        const QByteArray n = name.toLatin1();
        for (bool enter : {true, false}) {
            // A is the value at the window's end and B the value at its start: 255 and 0 entering,
            // 0 and 255 leaving.
            const int A = enter ? 255 : 0, B = 255 - A;
            for (double p : {0.0, 1.0}) {
                const int expected = p == 0 ? B : A;
                Mask written(23, 14, 77);
                run(n.constData(), written, enter, p);
                // The same run with false as the fifth argument, into a mask already at 255
                // instead of over 77.
                Mask multiplied(23, 14, 255);
                run(n.constData(), multiplied, enter, p, false);
                for (int y = 0; y < 14; ++y) {
                    QCOMPARE(written.row(y), QVector<int>(23, expected));
                    QCOMPARE(multiplied.row(y), QVector<int>(23, expected == 255 ? 254 : 0));
                }
                QVERIFY(written.canariesIntact());
            }
            // An empty window is complete at once; an acceleration past 1 holds e at 0 early.
            Mask empty(23, 14, 77);
            runEmptyWindow(n.constData(), empty, enter);
            QCOMPARE(empty.row(13), QVector<int>(23, A));
            Mask early(23, 14, 77);
            run(n.constData(), early, enter, 0.2, true, nullptr, 3.0);
            QCOMPARE(early.row(0), QVector<int>(23, B));
        }
    }

    void nullAndNarrowMasksStayUnchanged()
    {
        for (const char* name : kSoft) {
            // Left and right ramps run across columns, up and down ramps down rows; each mask gets
            // only 3 pixels along its ramp and 20 across, and every pixel must stay 77.
            const bool vertical = QByteArray(name).contains("Left") || QByteArray(name).contains("Right");
            Mask mask(vertical ? 3 : 20, vertical ? 20 : 3, 77);
            const auto result = run(name, mask, true, 0.5);
            QVERIFY2(!result.maskUsed, name);
            for (int y = 0; y < mask.height(); ++y)
                QCOMPARE(mask.row(y), QVector<int>(mask.width(), 77));
        }
        for (const char* name : kHard) {
            // The hard members with a layer that has no mask attached must report no mask use and
            // leave the result's mask null.
            MotionerPtr motioner = create(name);
            motioner->SetMotionVariable(window(TimeBase::Common));
            const auto result = runAt(motioner.get(), fullFrameLayer(), 0.5);
            QVERIFY(!result.maskUsed);
            QVERIFY(!result.mask);
        }
    }

    // The hard edges against ImageMagick drawings of the swept region: mirrored or transposed
    // members differ by whole areas.
    void hardShapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        const int W = 320, H = 180;
        for (double p : {0.3, 0.7}) {
            // kx and ky are the swept columns and rows; at p = 0.3 they are 96 and 54, so Erase
            // Left draws 0,0 95,179 and Erase Right 224,0 319,179, end coordinates being
            // inclusive.
            const int kx = int(W * p), ky = int(H * p);
            const QByteArray tag = QByteArray::number(p);
            QTest::newRow("left " + tag) << "Erase Left" << p << QString("rectangle 0,0 %1,%2").arg(kx - 1).arg(H - 1);
            QTest::newRow("right " + tag)
                << "Erase Right" << p << QString("rectangle %1,0 %2,%3").arg(W - kx).arg(W - 1).arg(H - 1);
            QTest::newRow("up " + tag)
                << "Erase Up" << p << QString("rectangle 0,%1 %2,%3").arg(H - ky).arg(W - 1).arg(H - 1);
            QTest::newRow("down " + tag) << "Erase Down" << p << QString("rectangle 0,0 %1,%2").arg(W - 1).arg(ky - 1);
        }
    }

    void hardShapes()
    {
        QFETCH(QString, name);
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        run(name.toLatin1().constData(), mask, true, p);
        const long differing = differingPixels(mask, draw);
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        // The limit of 1000 pixels allows rounding along the boundary, while confusing Left with
        // Right at p = 0.3 would differ on 2 × 96 × 180 = 34560 pixels.
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }

    // Leaving under a following layer: ramp pixels inside the overlap are 255,
    // pixels before and after the ramp keep their values.
    void followingLayerInsideRamp()
    {
        WM_MN::WMMotionChangeParam next = layerAt(0.25, 0.25, 0.5, 0.5); // 10 to 30 of a 40 × 40 frame
        Mask plain(40, 40, 77);
        run("Erase Left 1", plain, false, 0.5);
        Mask covered(40, 40, 77);
        run("Erase Left 1", covered, false, 0.5, true, &next);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                if (x == 10 || x == 30 || y == 10 || y == 30)
                    continue; // the overlap's outline, where rounding of its corners decides
                // The leaving ramp at 0.5 spans columns 15–24, as in softRows; only its pixels
                // inside the overlap may change.
                const bool ramp = x >= 15 && x < 25;
                const bool overlap = x > 10 && x < 30 && y > 10 && y < 30;
                const int expected = ramp && overlap ? 255 : plain.at(x, y);
                QVERIFY2(int(covered.at(x, y)) == expected,
                         qPrintable(QString("%1,%2: %3").arg(x).arg(y).arg(covered.at(x, y))));
            }
        }
        // Column 14 is still 0 and column 15 starts the ramp at 25, pinning the ramp bounds used
        // above.
        QCOMPARE(columns(plain, 20, 14, 16), (QVector<int>{0, 25}));
        // The overlap's top row counts as inside: its box is inclusive.
        QCOMPARE(columns(covered, 10, 14, 17), (QVector<int>{0, 255, 255}));
    }
};

QTEST_GUILESS_MAIN(tst_StraightErases)
#include "tst_StraightErases.moc"
