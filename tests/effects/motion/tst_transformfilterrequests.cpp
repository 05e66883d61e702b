// Transitions handed to the playback's named filters: the names, the progress in
// ten-thousandths and when each is sent, the geometry around them, the jitter of "Warp",
// and the transcribed constants against python3's arithmetic.

#include "LayerPlacement.h"
#include "MotionFixture.h"

#include "effects/motion/MotionConstants.h"

#include <QProcess>
#include <QtTest>

#include <cmath>

using namespace MotionFixture;

namespace {

const LayerPlacement kLayer{0.2, 0.3, 0.4, 0.5, 255, 0};
const char* const kEarlier = "Earlier Filter";

// A layer record as an earlier motioner of the frame might have left it: a request already
// made, and the flag that goes with requests set.
WM_MN::WMMotionChangeParam requested(const LayerPlacement& layer = kLayer)
{
    WM_MN::WMMotionChangeParam param = layer.record();
    param.filterName = kEarlier;
    param.filterProgress = 77;
    param.filterFlag = true;
    return param;
}

struct Draws
{
    QList<int> left;
    int calls = 0;
    CWatermarkMotioner::JitterSource source()
    {
        return [this] {
            ++calls;
            return left.isEmpty() ? 10 : left.takeFirst();
        };
    }
};

} // namespace

class tst_TransformFilterRequests : public QObject
{
    Q_OBJECT

private slots:
    void flipRolls_data();
    void flipRolls();
    void requests_data();
    void requests();
    void warpJitter();
    void ripple_data();
    void ripple();
    void transcribedConstants();
};

void tst_TransformFilterRequests::flipRolls_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("filter");

    QTest::newRow("flip roll 1") << QByteArray("Flip Roll 1") << QByteArray("Flip Roll Up");
    QTest::newRow("flip roll 2") << QByteArray("Flip Roll 2") << QByteArray("Flip Roll Down");
    QTest::newRow("flip roll 3") << QByteArray("Flip Roll 3") << QByteArray("Flip Roll Left");
    QTest::newRow("flip roll 4") << QByteArray("Flip Roll 4") << QByteArray("Flip Roll Right");
    QTest::newRow("blurry roll 1") << QByteArray("Blurry Roll 1") << QByteArray("Blurry Roll Down");
    QTest::newRow("blurry roll 2") << QByteArray("Blurry Roll 2") << QByteArray("Blurry Roll Left");
    QTest::newRow("blurry cross 1") << QByteArray("Blurry Cross 1") << QByteArray("Blurry Cross Right Up");
    QTest::newRow("group") << QByteArray("Test Transform Filter Group") << QByteArray("Flip Roll Up");
}

void tst_TransformFilterRequests::flipRolls()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, filter);

    // One filter course spans the pair: the leaving layer sends 0 to 5000 in the first half,
    // the entering one 5000 to 10000 in the second; each is hidden in the other's half.
    struct Point { bool enter; double q; int progress; };
    const Point points[] = {
        {false, 0.0, 0}, {false, 0.25, 1453}, {false, 0.5, 5000}, {false, 0.75, -1},
        {true, 0.25, -1}, {true, 0.5, 5000}, {true, 0.75, 8546}, {true, 1.0, 10000},
    };
    for (const Point& point : points) {
        MotionerPtr motioner = create(name.constData());
        motioner->SetMotionVariable(window(TimeBase::Common, point.enter));
        const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), requested(), point.q);
        const QByteArray where = name + (point.enter ? " enter " : " exit ") + QByteArray::number(point.q);
        QVERIFY2(out.filterFlag, where);
        QVERIFY2(LayerPlacement::of(out).x == kLayer.x && out.width == kLayer.width, where);
        if (point.progress < 0) {
            QVERIFY2(out.alpha == 0, where);
            QVERIFY2(out.filterName == kEarlier && out.filterProgress == 77, where);
        } else {
            QVERIFY2(out.alpha == 255, where);
            QVERIFY2(out.filterName == filter.toStdString(), where + " " + QByteArray(out.filterName.c_str()));
            QVERIFY2(out.filterProgress == point.progress, where + " " + QByteArray::number(out.filterProgress));
        }
    }
}

void tst_TransformFilterRequests::requests_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<double>("q");
    QTest::addColumn<LayerPlacement>("out");
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<int>("progress");

    const QByteArray earlier(kEarlier);
    LayerPlacement hidden = kLayer;
    hidden.alpha = 0;

    // s(0.3) ≈ 0.1953: turned by trunc(11.72), grown 4s + 1 ≈ 1.78 times about the centre.
    QTest::newRow("warp exit") << QByteArray("Warp") << false << 0.3
                               << LayerPlacement{0.043776082247711956, 0.10472010280963995, 0.7124478355045761,
                                                 0.8905597943807201, 255, 11}
                               << QByteArray("Zoom Blur") << 3905;
    QTest::newRow("warp exit hidden") << QByteArray("Warp") << false << 0.5 << hidden << earlier << 77;
    QTest::newRow("warp enter hidden") << QByteArray("Warp") << true << 0.3 << hidden << earlier << 77;
    // s ≈ 0.68: past 0.67 the layer swells towards 1.4, k ≈ 1.133.
    QTest::newRow("warp enter swell") << QByteArray("Warp") << true << 0.605278
                                      << LayerPlacement{0.17333413488168006, 0.26666766860210006, 0.4533317302366399,
                                                        0.5666646627957999, 255, 0}
                                      << QByteArray("Tile Zoom Blur") << 6799;
    // s ≈ 0.957: settling back from 1.3, no request from 0.9 on.
    QTest::newRow("warp enter settles") << QByteArray("Warp") << true << 0.9
                                        << LayerPlacement{0.19142376224470184, 0.2892797028058773, 0.41715247551059637,
                                                          0.5214405943882454, 255, 0}
                                        << earlier << 77;
    // s just past 0.95: scaled by 1.05, no request, no jitter.
    QTest::newRow("warp enter still") << QByteArray("Warp") << true << 0.886315
                                      << LayerPlacement{0.19000002085324905, 0.2875000260665613, 0.41999995829350195,
                                                        0.5249999478668774, 255, 0}
                                      << earlier << 77;
    QTest::newRow("warp enter end") << QByteArray("Warp") << true << 1.0 << kLayer << earlier << 77;

    QTest::newRow("warp zoom exit") << QByteArray("Warp Zoom") << false << 0.25 << kLayer
                                    << QByteArray("Tile Zoom Blur 1") << 1453;
    QTest::newRow("warp zoom exit hidden") << QByteArray("Warp Zoom") << false << 0.75 << hidden << earlier << 77;
    QTest::newRow("warp zoom enter hidden") << QByteArray("Warp Zoom") << true << 0.25 << hidden << earlier << 77;
    // Twice the size, 0.56 of the width to the left, half the height up.
    QTest::newRow("warp zoom enter half") << QByteArray("Warp Zoom") << true << 0.5
                                          << LayerPlacement{0.2 - 0.56 * 0.4, 0.3 - 0.25, 0.8, 1.0, 255, 0}
                                          << QByteArray("Tile Zoom Blur 1") << 5000;
    QTest::newRow("warp zoom enter end") << QByteArray("Warp Zoom") << true << 1.0 << kLayer << earlier << 77;
}

void tst_TransformFilterRequests::requests()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, enter);
    QFETCH(double, q);
    QFETCH(LayerPlacement, out);
    QFETCH(QByteArray, filter);
    QFETCH(int, progress);

    MotionerPtr motioner = create(name.constData());
    Draws draws; // every draw in the middle: no offset
    static_cast<CWatermarkMotioner*>(motioner.get())->SetJitterSource(draws.source());
    motioner->SetMotionVariable(window(TimeBase::Common, enter));
    const WM_MN::WMMotionChangeParam result = runAt(motioner.get(), requested(), q);

    const LayerPlacement got = LayerPlacement::of(result);
    QVERIFY2(got.matches(out), qPrintable(got.toString() + " != " + out.toString()));
    QCOMPARE(QByteArray(result.filterName.c_str()), filter);
    QCOMPARE(result.filterProgress, progress);
    QVERIFY(result.filterFlag);
}

void tst_TransformFilterRequests::warpJitter()
{
    struct Case { bool enter; double q; QList<int> draws; double dx; double dy; int calls; };
    const Case cases[] = {
        // Leaving, half a hundredth of the frame per step; x draws first.
        {false, 0.3, {20, 0}, 0.005, -0.005, 2},
        {false, 0.3, {13, 6}, 0.0015, -0.002, 2},
        // Entering, a hundredth per step while 0.65 < s < 0.95.
        {true, 0.605278, {0, 17}, -0.01, 0.007, 2},
        // From s = 0.95 on it stays still and draws nothing.
        {true, 0.886315, {0, 0}, 0, 0, 0},
        {true, 0.9, {0, 0}, 0, 0, 0},
        // Just before, it still jitters.
        {true, 0.886314, {20, 20}, 0.01, 0.01, 2},
    };
    for (const Case& c : cases) {
        CWatermarkMotioner still(GetWKMotionerManager()->GetWKMotionerName(84)); // "Warp"
        Draws middle;
        still.SetJitterSource(middle.source());
        still.SetMotionVariable(window(TimeBase::Common, c.enter));
        const WM_MN::WMMotionChangeParam base = runAt(&still, kLayer.record(), c.q);

        CWatermarkMotioner motioner(GetWKMotionerManager()->GetWKMotionerName(84));
        Draws draws{c.draws};
        motioner.SetJitterSource(draws.source());
        motioner.SetMotionVariable(window(TimeBase::Common, c.enter));
        const WM_MN::WMMotionChangeParam out = runAt(&motioner, kLayer.record(), c.q);
        QCOMPARE(draws.calls, c.calls);
        QVERIFY2(std::fabs(out.x - base.x - c.dx) < 1e-15, qPrintable(QString::number(out.x - base.x)));
        QVERIFY2(std::fabs(out.y - base.y - c.dy) < 1e-15, qPrintable(QString::number(out.y - base.y)));
        QCOMPARE(out.width, base.width);
    }
}

void tst_TransformFilterRequests::ripple_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<std::uint64_t>("motionTime");
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("mask");

    // A one-second window without overlap: T = 1 000 000 − 40 040 = 959 960.
    for (const char* name : {"Ripple", "Test Transform Filter"}) {
        const QByteArray n(name);
        QTest::newRow(n + " exit half") << n << false << std::uint64_t(479980) << QByteArray("Ripple") << 5000 << 127;
        // The last frame of the window lies past T: its progress is held at the end of the
        // filter's course, 10000, not 10417.
        QTest::newRow(n + " exit last frame") << n << false << std::uint64_t(999999) << QByteArray("Ripple") << 10000 << 0;
        // Entering only fades in, and takes back a request an earlier motioner made.
        QTest::newRow(n + " enter clears") << n << true << std::uint64_t(479980) << QByteArray() << 0 << 127;
    }
}

void tst_TransformFilterRequests::ripple()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, enter);
    QFETCH(std::uint64_t, motionTime);
    QFETCH(QByteArray, filter);
    QFETCH(int, progress);
    QFETCH(int, mask);

    MotionerPtr motioner = create(name.constData());
    WM_MN::WMMotionVariable variable;
    variable.bTransition = true;
    variable.bEnter = enter;
    variable.duration = kSecond;
    motioner->SetMotionVariable(variable);
    Mask m(40, 3);
    WM_MN::WMMotionerParam block;
    block.result = requested();
    m.attach(block.result);
    block.motionTime = motionTime;
    block.frameDuration = kFrame;
    motioner->ChangeWatermarkParam(block);

    QCOMPARE(QByteArray(block.result.filterName.c_str()), filter);
    QCOMPARE(block.result.filterProgress, progress);
    QVERIFY(block.result.filterFlag);
    QVERIFY(block.result.maskUsed);
    QCOMPARE(m.row(2), QVector<int>(40, mask));
}

void tst_TransformFilterRequests::transcribedConstants()
{
    QProcess python;
    python.start("python3", {"-c", "import math\n"
                                   "for v in (0.7 - 0.67, 1 - 0.7, 0.94 - 0.5, 0.5 / math.tan(1.2),\n"
                                   "          1 / (2 * math.atan(2)), math.atan(2)):\n"
                                   "    print(repr(v))\n"});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        QSKIP("python3 is not available");
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0].toDouble(), MotionConstants::kWarpRiseSpan);
    QCOMPARE(lines[1].toDouble(), MotionConstants::kWarpFallSpan);
    QCOMPARE(lines[2].toDouble(), MotionConstants::kWarpZoomSpan);
    // The two curve factors are quotients of transcendental values: equal up to the rounding
    // of the last bit.
    const double tanScale = lines[3].toDouble();
    QVERIFY(std::fabs(tanScale - MotionConstants::kTanCurveScale) <= std::nextafter(tanScale, 1.0) - tanScale);
    // The S-curve reaches 0 and 1 through the factor 1 / (2·atan 2).
    const double factor = lines[4].toDouble();
    const double atan2 = lines[5].toDouble();
    for (double q : {0.0, 0.25, 0.75, 1.0}) {
        const double want = std::atan(4 * (q - 0.5)) * factor + 0.5;
        QVERIFY2(std::fabs(WMMotionProgress::SCurve(q) - want) <= 2.3e-16, qPrintable(QString::number(q)));
    }
    QVERIFY(std::fabs(WMMotionProgress::SCurve(1.0) - (atan2 * factor + 0.5)) <= 2.3e-16);
}

QTEST_APPLESS_MAIN(tst_TransformFilterRequests)
#include "tst_transformfilterrequests.moc"
