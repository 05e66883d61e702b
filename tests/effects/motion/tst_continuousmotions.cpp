// Motions during a layer's life, on the progress through the current period: each row's
// values at chosen points of the period, periods of one frame or less, the continuous
// "Fade" reached only through its own row, and the jitter of "Test Motion".

#include "LayerPlacement.h"
#include "MotionFixture.h"

#include <QtTest>

#include <memory>
#include <thread>

using namespace MotionFixture;

namespace {

// The base layer for most rows has x 0.2, y 0.3, width 0.4, height 0.5, full alpha and 40 degrees.
// Its centre is at 0.4, 0.55.
const LayerPlacement kLayer{0.2, 0.3, 0.4, 0.5, 255, 40};

// Takes the six fields in order (x, y, width, height, alpha, angle) so that data rows stay on one
// line.
LayerPlacement with(double x, double y, double width, double height, int alpha, int angle)
{
    return {x, y, width, height, alpha, angle};
}

// Makes one ChangeWatermarkParam call at a raw motion time instead of a progress, with source and
// result both starting as the layer. The frame length defaults to kFrame.
WM_MN::WMMotionChangeParam runBlock(IWatermarkMotioner* motioner, const LayerPlacement& layer,
                                    std::uint64_t motionTime, std::uint64_t frameDuration = kFrame)
{
    WM_MN::WMMotionerParam block;
    block.source = layer.record();
    block.result = layer.record();
    block.motionTime = motionTime;
    block.frameDuration = frameDuration;
    motioner->ChangeWatermarkParam(block);
    // The motioner's output is read back from the block's result.
    return block.result;
}

} // namespace

class tst_ContinuousMotions : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void enlargedWrapsItsOwnPeriod();
    void noDurationNoRotation();
    void shortPeriodsAreComplete_data();
    void shortPeriodsAreComplete();
    void continuousFadeByItsOwnRow();
    void testMotionJitter_data();
    void testMotionJitter();
    void motionersDrawIndependently();
};

void tst_ContinuousMotions::placement_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<double>("acceleration");
    QTest::addColumn<double>("p");
    QTest::addColumn<LayerPlacement>("in");
    QTest::addColumn<LayerPlacement>("out");

    const LayerPlacement l = kLayer;
    const LayerPlacement full{0, 0, 1, 1, 255, 0};

    // Without acceleration, half a period adds 180 degrees, and 350 + 180 = 530 wraps to 170.
    QTest::newRow("rotate") << QByteArray("Rotate") << 0.0 << 0.5 << with(0.2, 0.3, 0.4, 0.5, 255, 350)
                            << with(0.2, 0.3, 0.4, 0.5, 255, 170);
    // With acceleration 1, the same half period turns only 90 degrees: 350 + 90 = 440, which wraps
    // to 80.
    QTest::newRow("rotate eased") << QByteArray("Rotate") << 1.0 << 0.5 << with(0.2, 0.3, 0.4, 0.5, 255, 350)
                                  << with(0.2, 0.3, 0.4, 0.5, 255, 80);
    // A quarter period adds 90 to −100 and gives −10, so a negative angle is not moved into 0 to
    // 360.
    QTest::newRow("rotate negative") << QByteArray("Rotate") << 0.0 << 0.25 << with(0.2, 0.3, 0.4, 0.5, 255, -100)
                                     << with(0.2, 0.3, 0.4, 0.5, 255, -10);

    // The zoom starts at half size about the layer's centre: 0.2 × 0.25 with its corner at 0.3,
    // 0.425 keeps the centre at 0.4, 0.55.
    QTest::newRow("rotate zoom start") << QByteArray("Clockwise Rotate Zoom In") << 0.0 << 0.0 << l
                                       << with(0.3, 0.425, 0.2, 0.25, 255, 40);
    // At half way the layer is at three quarters of its size and 180 degrees past the start angle.
    QTest::newRow("rotate zoom half") << QByteArray("Clockwise Rotate Zoom In") << 0.0 << 0.5 << l
                                      << with(0.25, 0.3625, 0.3, 0.375, 255, 220);

    // Down 1 starts at the top edge and has already landed by 0.1.
    QTest::newRow("down 1 start") << QByteArray("Down 1") << 0.0 << 0.0 << l << with(0.2, 0.0, 0.4, 0.5, 255, 40);
    QTest::newRow("down 1 landed") << QByteArray("Down 1") << 0.0 << 0.1 << l << l;
    QTest::newRow("down 1 bounce") << QByteArray("Down 1") << 0.0 << 0.5 << l
                                   << with(0.2, 0.15344050020749314, 0.4, 0.5, 255, 40);

    // At half way, Down 2 is half way down from 0 to 0.3 and at half alpha. Acceleration 1 gives
    // the same values on the next row.
    QTest::newRow("down 2") << QByteArray("Down 2") << 0.0 << 0.5 << l << with(0.2, 0.15, 0.4, 0.5, 127, 40);
    QTest::newRow("down 2 not eased") << QByteArray("Down 2") << 1.0 << 0.5 << l << with(0.2, 0.15, 0.4, 0.5, 127, 40);

    // At 0.1, Expansion is a strip a tenth high, centred on y 0.55, with alpha 255·0.1 = 25.5
    // truncated to 25.
    QTest::newRow("expansion strip") << QByteArray("Expansion") << 0.0 << 0.1 << l << with(0.16, 0.5, 0.4, 0.1, 25, 40);
    // At 0.6 the height is 0.3, still centred on 0.55, and the alpha is 255·0.6 = 153.
    QTest::newRow("expansion opens") << QByteArray("Expansion") << 0.0 << 0.6 << l << with(0.2, 0.4, 0.4, 0.3, 153, 40);
    QTest::newRow("expansion done") << QByteArray("Expansion") << 0.0 << 1.0 << l << l;

    // Swing moves the layer 0.05 left at a quarter and 0.05 right at three quarters, then brings
    // it back by the end.
    QTest::newRow("swing left") << QByteArray("Swing") << 0.0 << 0.25 << l << with(0.15, 0.3, 0.4, 0.5, 255, 40);
    QTest::newRow("swing right") << QByteArray("Swing") << 0.0 << 0.75 << l << with(0.25, 0.3, 0.4, 0.5, 255, 40);
    QTest::newRow("swing back") << QByteArray("Swing") << 0.0 << 1.0 << l << l;

    // Breath adds 0.1 to both sides about the centre at a quarter and takes 0.1 away at three
    // quarters.
    QTest::newRow("breath in") << QByteArray("Breath") << 0.0 << 0.25 << l << with(0.15, 0.25, 0.5, 0.6, 255, 40);
    QTest::newRow("breath out") << QByteArray("Breath") << 0.0 << 0.75 << l << with(0.25, 0.35, 0.3, 0.4, 255, 40);
    // A width of 0.05 shrunk by 0.1 stops at 0, while x still moves by 0.05.
    QTest::newRow("breath never negative") << QByteArray("Breath") << 0.0 << 0.75 << with(0.2, 0.3, 0.05, 0.5, 255, 0)
                                           << with(0.25, 0.35, 0.0, 0.4, 255, 0);

    // Flicker halves the alpha at half way and leaves it full at the start.
    QTest::newRow("flicker half") << QByteArray("Flicker") << 0.0 << 0.5 << l << with(0.2, 0.3, 0.4, 0.5, 127, 40);
    QTest::newRow("flicker start") << QByteArray("Flicker") << 0.0 << 0.0 << l << l;

    // The first jump peaks just above the top edge, and the layer is back down by half way.
    QTest::newRow("jump first peak") << QByteArray("Jump") << 0.0 << 0.25 << l
                                     << with(0.2, -0.006250000000000033, 0.4, 0.5, 255, 40);
    QTest::newRow("jump lands") << QByteArray("Jump") << 0.0 << 0.5 << l << l;
    // The second peak, at 0.65, rises only to 0.18975, well short of the first.
    QTest::newRow("jump second peak") << QByteArray("Jump") << 0.0 << 0.65 << l << with(0.2, 0.18975, 0.4, 0.5, 255, 40);
    QTest::newRow("jump end") << QByteArray("Jump") << 0.0 << 1.0 << l << l;

    // A roll covers 1 + 0.2 = 1.2 per period: 0.3 − 0.75·1.2 = −0.6, which wraps to 0.6.
    QTest::newRow("roll left wraps") << QByteArray("Roll Left") << 0.0 << 0.75 << with(0.3, 0.3, 0.2, 0.5, 255, 0)
                                     << with(0.6, 0.3, 0.2, 0.5, 255, 0);
    QTest::newRow("roll left round") << QByteArray("Roll Left") << 0.0 << 1.0 << with(0.3, 0.3, 0.2, 0.5, 255, 0)
                                     << with(0.3, 0.3, 0.2, 0.5, 255, 0);
    // Rolling right from 0.7 gives 0.7 + 0.9 = 1.6, which wraps by 1.2 to 0.4.
    QTest::newRow("roll right wraps") << QByteArray("Roll Right") << 0.0 << 0.75 << with(0.7, 0.3, 0.2, 0.5, 255, 0)
                                      << with(0.4, 0.3, 0.2, 0.5, 255, 0);
    QTest::newRow("roll right") << QByteArray("Roll Right") << 0.0 << 0.25 << with(0.3, 0.3, 0.2, 0.5, 255, 0)
                                << with(0.6, 0.3, 0.2, 0.5, 255, 0);
    // Vertical rolls wrap the same way using the height: 0.3 − 0.9 + 1.2 = 0.6.
    QTest::newRow("roll up wraps") << QByteArray("Roll Up") << 0.0 << 0.75 << with(0.2, 0.3, 0.4, 0.2, 255, 0)
                                   << with(0.2, 0.6, 0.4, 0.2, 255, 0);
    // Rolling down from 0.7 gives 0.7 + 0.9 − 1.2 = 0.4.
    QTest::newRow("roll down wraps") << QByteArray("Roll Down") << 0.0 << 0.75 << with(0.2, 0.7, 0.4, 0.2, 255, 0)
                                     << with(0.2, 0.4, 0.4, 0.2, 255, 0);

    // Bounce squashes the full frame to 0.8 high and 1/0.8 = 1.25 wide. It stays centred across
    // with x −0.125, and its bottom stays at 1.
    QTest::newRow("bounce squash") << QByteArray("Bounce") << 0.0 << 0.25 << full << with(-0.125, 0.2, 1.25, 0.8, 255, 0);
    // Stretched to 1.1 high, the width is 1/1.1, and x centres it: (1 − 0.909…)/2 = 0.04545…
    QTest::newRow("bounce stretch") << QByteArray("Bounce") << 0.0 << 0.75 << full
                                    << with(0.04545454545454547, -0.2, 0.9090909090909091, 1.1, 255, 0);
    // Squashed to no height, the layer has no reciprocal width: it keeps its width and place.
    QTest::newRow("bounce flat") << QByteArray("Bounce") << 0.0 << 0.25 << with(0.2, 0.3, 0.4, 0.2, 255, 0)
                                 << with(0.2, 0.5, 0.4, 0.0, 255, 0);
}

void tst_ContinuousMotions::placement()
{
    QFETCH(QByteArray, name);
    QFETCH(double, acceleration);
    QFETCH(double, p);
    QFETCH(LayerPlacement, in);
    QFETCH(LayerPlacement, out);

    MotionerPtr motioner = create(name.constData());
    QVERIFY(motioner);
    motioner->SetMotionVariable(window(TimeBase::Continuous, true, acceleration));
    const LayerPlacement got = LayerPlacement::of(runAt(motioner.get(), in.record(), p));
    QVERIFY2(got.matches(out), qPrintable(got.toString() + " != " + out.toString()));
}

void tst_ContinuousMotions::enlargedWrapsItsOwnPeriod()
{
    // Its progress is the time modulo the period, no frame subtracted: 1.5 s into a one-second
    // period is half way, from 80 % to 112 % of the size about the centre.
    MotionerPtr motioner = create("Enlarged");
    WM_MN::WMMotionVariable variable;
    variable.duration = kSecond;
    motioner->SetMotionVariable(variable);
    // The size is 80 % + 0.5·32 % = 96 %, so the layer is 0.4·0.96 = 0.384 wide, and x = 0.4 −
    // 0.192 = 0.208 keeps the centre.
    const LayerPlacement got = LayerPlacement::of(runBlock(motioner.get(), kLayer, 3 * kSecond / 2));
    const LayerPlacement want = with(0.20800000000000002, 0.31, 0.384, 0.48, 255, 40);
    QVERIFY2(got.matches(want), qPrintable(got.toString()));
}

void tst_ContinuousMotions::noDurationNoRotation()
{
    for (const char* name : {"Rotate", "Enlarged"}) {
        MotionerPtr motioner = create(name);
        WM_MN::WMMotionVariable variable;
        variable.duration = 0;
        motioner->SetMotionVariable(variable);
        // With a zero duration, neither motion changes the layer, however far the time has run.
        QVERIFY(LayerPlacement::of(runBlock(motioner.get(), kLayer, 500000)).matches(kLayer, 0));
    }
}

void tst_ContinuousMotions::shortPeriodsAreComplete_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<std::uint64_t>("duration");
    QTest::addColumn<LayerPlacement>("out");

    // A period no longer than one frame has no room to move: it is at its end at once.
    for (std::uint64_t duration : {kFrame, kFrame - 1, std::uint64_t(1)}) {
        const QByteArray d = QByteArray::number(qulonglong(duration));
        QTest::newRow("down 2 " + d) << QByteArray("Down 2") << duration << kLayer;
        QTest::newRow("flicker " + d) << QByteArray("Flicker") << duration << kLayer;
        QTest::newRow("rotate " + d) << QByteArray("Rotate") << duration << kLayer;
        QTest::newRow("roll left " + d) << QByteArray("Roll Left") << duration << kLayer;
        QTest::newRow("expansion " + d) << QByteArray("Expansion") << duration << kLayer;
    }
}

void tst_ContinuousMotions::shortPeriodsAreComplete()
{
    QFETCH(QByteArray, name);
    QFETCH(std::uint64_t, duration);
    QFETCH(LayerPlacement, out);

    MotionerPtr motioner = create(name.constData());
    WM_MN::WMMotionVariable variable;
    variable.duration = duration;
    motioner->SetMotionVariable(variable);
    // Both the period's start and its middle must already give the end placement, which is the
    // unchanged layer.
    for (std::uint64_t t : {std::uint64_t(0), duration / 2}) {
        const LayerPlacement got = LayerPlacement::of(runBlock(motioner.get(), kLayer, t));
        QVERIFY2(got.matches(out), qPrintable(got.toString()));
    }
}

void tst_ContinuousMotions::continuousFadeByItsOwnRow()
{
    // The name finds the transition of row 29; the motion of row 94 binds through its own
    // name string and fades in over each period.
    const char* ownName = GetWKMotionerManager()->GetWKMotionerName(94);
    // Row 94's own name must read Fade, the same text that create() gets below.
    QCOMPARE(QByteArray(ownName), QByteArray("Fade"));
    CWatermarkMotioner motion(ownName);
    motion.SetMotionVariable(window(TimeBase::Continuous));
    // Fading in, half a period gives 255·0.5 = 127.5, truncated to 127, and a fifth of a period
    // gives 51.
    QCOMPARE(runAt(&motion, kLayer.record(), 0.5).alpha, 127);
    QCOMPARE(runAt(&motion, kLayer.record(), 0.2).alpha, 51);

    MotionerPtr byName = create("Fade");
    byName->SetMotionVariable(window(TimeBase::Continuous));
    // The same text passed to create() gives the transition instead, which is at alpha 0 at half
    // way.
    QCOMPARE(runAt(byName.get(), kLayer.record(), 0.5).alpha, 0);
}

void tst_ContinuousMotions::testMotionJitter_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // Draws of 0 to 20 are steps of -1.0 to 1.0; x takes the first, y the second.
    QTest::newRow("least") << 0 << 0 << 0.19 << 0.29;
    QTest::newRow("middle") << 10 << 10 << 0.2 << 0.3;
    QTest::newRow("most and least") << 20 << 0 << 0.21 << 0.29;
    // Each draw d moves the position by (d − 10)/1000: a draw of 13 adds 0.003 to x, and a draw of
    // 6 takes 0.004 from y.
    QTest::newRow("tenths") << 13 << 6 << 0.203 << 0.296;
}

void tst_ContinuousMotions::testMotionJitter()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(double, x);
    QFETCH(double, y);

    CWatermarkMotioner motioner(GetWKMotionerManager()->GetWKMotionerName(105));
    QList<int> draws{first, second};
    // Draws come from this list in order, with x's draw first.
    motioner.SetJitterSource([&draws] { return draws.takeFirst(); });
    const WM_MN::WMMotionChangeParam out = runAt(&motioner, kLayer.record(), 0.5);
    // The one frame must use both listed draws.
    QVERIFY(draws.isEmpty());
    QVERIFY(std::fabs(out.x - x) < 1e-15);
    QVERIFY(std::fabs(out.y - y) < 1e-15);
    // Jitter moves only the position, so width and alpha stay as they were.
    QCOMPARE(out.width, kLayer.width);
    QCOMPARE(out.alpha, kLayer.alpha);
}

void tst_ContinuousMotions::motionersDrawIndependently()
{
    // Two motioners on two threads: each draws only from its own source, in its own order,
    // and the C library's sequence is left alone.
    const int frames = 2000;
    // Records each frame's x and y offsets from the layer in thousandths, the jitter's step, so
    // each draw shows as a whole number from −10 to 10.
    auto offsets = [](IWatermarkMotioner* motioner, int frames) {
        QVector<int> out;
        for (int i = 0; i < frames; ++i) {
            const WM_MN::WMMotionChangeParam r = runAt(motioner, kLayer.record(), 0.5);
            out << int(std::lround((r.x - kLayer.x) * 1000)) << int(std::lround((r.y - kLayer.y) * 1000));
        }
        return out;
    };
    auto makeMotioner = [] {
        auto motioner = std::make_unique<CWatermarkMotioner>(GetWKMotionerManager()->GetWKMotionerName(105));
        motioner->SetMotionVariable(window(TimeBase::Continuous));
        return motioner;
    };

    // Seeds the C library, notes its next value and reseeds. The check after the threads then sees
    // that value only if nothing called rand in between.
    std::srand(7);
    const int libcNext = std::rand();
    std::srand(7);

    // Counting sources: motioner a sees 0, 1, 2 ... and motioner b 20, 19, 18 ... whatever
    // the other thread does meanwhile.
    auto a = makeMotioner();
    auto b = makeMotioner();
    int nextA = 0;
    int nextB = 0;
    // a's draws go from 0 to 20 and start again, while b's go from 20 down to 0.
    a->SetJitterSource([&nextA] { return nextA++ % 21; });
    b->SetJitterSource([&nextB] { return 20 - nextB++ % 21; });
    // c and d keep their own generators.
    auto c = makeMotioner();
    auto d = makeMotioner();
    QVector<int> fromA, fromB, fromC, fromD;
    // Each thread runs its counting motioner first and then one with its own generator, while the
    // other thread does the same.
    std::thread first([&] {
        fromA = offsets(a.get(), frames);
        fromC = offsets(c.get(), frames);
    });
    std::thread second([&] {
        fromB = offsets(b.get(), frames);
        fromD = offsets(d.get(), frames);
    });
    first.join();
    second.join();
    QCOMPARE(std::rand(), libcNext);

    for (int i = 0; i < 2 * frames; ++i) {
        // fromA holds x and y in turn, one draw each, so entry i comes from draw i and its offset
        // is i % 21 − 10.
        QCOMPARE(fromA[i], i % 21 - 10);
        QCOMPARE(fromB[i], 10 - i % 21);
    }
    // The motioners' own generators give whole tenths of a step, each of the 21 in turn.
    for (const QVector<int>& own : {fromC, fromD}) {
        QSet<int> seen;
        for (int v : own) {
            QVERIFY(v >= -10 && v <= 10);
            seen.insert(v);
        }
        // 4000 draws from each own generator must cover all 21 offsets.
        QCOMPARE(seen.size(), 21);
    }
}

QTEST_APPLESS_MAIN(tst_ContinuousMotions)
#include "tst_continuousmotions.moc"
