// The progress rule on its four time bases, the easing and the bounds the motions put on it,
// through the helpers and through a motioner's own window.

#include "MotionFixture.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace MotionFixture;

class tst_MotionProgress : public QObject
{
    Q_OBJECT

private slots:
    void frameLength_data();
    void frameLength();
    void commonWindow_data();
    void commonWindow();
    void easing_data();
    void easing();
    void bounds_data();
    void bounds();
    void sCurve_data();
    void sCurve();
    void timeBases_data();
    void timeBases();
    void windowsOfOneFrameOrLess_data();
    void windowsOfOneFrameOrLess();
};

void tst_MotionProgress::frameLength_data()
{
    QTest::addColumn<float>("rate");
    QTest::addColumn<quint64>("length");
    // Both lengths equal 1 001 000 divided by the rate, cut to a whole number: 40040 at 25, and
    // 33366.67 → 33366 at 30.
    QTest::newRow("25 fps") << 25.0f << quint64(40040);
    QTest::newRow("30 fps") << 30.0f << quint64(33366);
    QTest::newRow("no rate") << 0.0f << quint64(0);
    // A positive rate this small gives 0 rather than a huge length, just as zero, negative and NaN
    // rates do.
    QTest::newRow("below the floor") << 0.00005f << quint64(0);
    QTest::newRow("negative") << -25.0f << quint64(0);
    QTest::newRow("no number") << std::numeric_limits<float>::quiet_NaN() << quint64(0);
}

void tst_MotionProgress::frameLength()
{
    QFETCH(float, rate);
    QFETCH(quint64, length);
    QCOMPARE(quint64(WMMotionProgress::FrameLength(rate)), length);
}

void tst_MotionProgress::commonWindow_data()
{
    QTest::addColumn<quint64>("overlap");
    QTest::addColumn<quint64>("duration");
    QTest::addColumn<quint64>("motionTime");
    QTest::addColumn<double>("p");
    // At 25 fps the window is the duration less one frame, 1 000 000 − 40040 = 959960. So 479980
    // is the half, and 959960 already gives 1.
    QTest::newRow("start") << quint64(0) << quint64(1000000) << quint64(0) << 0.0;
    QTest::newRow("half") << quint64(0) << quint64(1000000) << quint64(479980) << 0.5;
    QTest::newRow("last frame") << quint64(0) << quint64(1000000) << quint64(959960) << 1.0;
    // Times past the window stay at 1.
    QTest::newRow("beyond") << quint64(0) << quint64(1000000) << quint64(999999) << 1.0;
    // Overlap and duration add up to the same 1 000 000 window, so the same time gives the same
    // half.
    QTest::newRow("overlap counts") << quint64(500000) << quint64(500000) << quint64(479980) << 0.5;
}

void tst_MotionProgress::commonWindow()
{
    QFETCH(quint64, overlap);
    QFETCH(quint64, duration);
    QFETCH(quint64, motionTime);
    QFETCH(double, p);
    WM_MN::WMMotionVariable v;
    v.overlap = overlap;
    v.duration = duration;
    QCOMPARE(WMMotionProgress::Linear(motionTime, WMMotionProgress::CommonWindow(v, 25.0f)), p);
}

void tst_MotionProgress::easing_data()
{
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("e");
    // The rows pin the curve at p = 0.5: a = 0 keeps it, a = 1 brings it to 0.25 and a = −1 to
    // 0.75. At p = 1 the result stays 1, and a non-finite a acts as 0.
    QTest::newRow("linear") << 0.5 << 0.0 << 0.5;
    QTest::newRow("slow start") << 0.5 << 1.0 << 0.25;
    QTest::newRow("fast start") << 0.5 << -1.0 << 0.75;
    QTest::newRow("ends stay") << 1.0 << 0.7 << 1.0;
    QTest::newRow("no number counts as 0") << 0.5 << std::numeric_limits<double>::quiet_NaN() << 0.5;
    QTest::newRow("infinite counts as 0") << 0.5 << std::numeric_limits<double>::infinity() << 0.5;
}

void tst_MotionProgress::easing()
{
    QFETCH(double, p);
    QFETCH(double, a);
    QFETCH(double, e);
    QCOMPARE(WMMotionProgress::Ease(p, a), e);
}

void tst_MotionProgress::bounds_data()
{
    QTest::addColumn<double>("e");
    QTest::addColumn<double>("common");
    QTest::addColumn<double>("negative");
    QTest::addColumn<double>("plain");
    // Each rule clamps to [0, 1]. SnapCommon also sends 0.00005 to 0 and 0.99995 to 1, while
    // 0.0001 and 0.9998 stay as they are. ClampNegative snaps only near 1, and ClampPlain only
    // clamps.
    QTest::newRow("below 0") << -0.2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("tiny") << 0.00005 << 0.0 << 0.00005 << 0.00005;
    QTest::newRow("snap floor") << 0.0001 << 0.0001 << 0.0001 << 0.0001;
    QTest::newRow("inside") << 0.4 << 0.4 << 0.4 << 0.4;
    QTest::newRow("near 1") << 0.99995 << 1.0 << 1.0 << 0.99995;
    QTest::newRow("under the ceiling") << 0.9998 << 0.9998 << 0.9998 << 0.9998;
    QTest::newRow("above 1") << 1.3 << 1.0 << 1.0 << 1.0;
}

void tst_MotionProgress::bounds()
{
    QFETCH(double, e);
    QFETCH(double, common);
    QFETCH(double, negative);
    QFETCH(double, plain);
    QCOMPARE(WMMotionProgress::SnapCommon(e), common);
    QCOMPARE(WMMotionProgress::ClampNegative(e), negative);
    QCOMPARE(WMMotionProgress::ClampPlain(e), plain);
}

void tst_MotionProgress::sCurve_data()
{
    QTest::addColumn<double>("q");
    QTest::addColumn<double>("s");
    QTest::newRow("start") << 0.0 << 0.0;
    QTest::newRow("middle") << 0.5 << 0.5;
    QTest::newRow("end") << 1.0 << 1.0;
    // The quarter value is atan(−1) scaled by the factor checked below, plus 0.5; the curve passes
    // through 0, 0.5 and 1 at q = 0, 0.5 and 1.
    QTest::newRow("quarter") << 0.25 << std::atan(-1.0) / (2 * std::atan(2.0)) + 0.5;
}

void tst_MotionProgress::sCurve()
{
    QFETCH(double, q);
    QFETCH(double, s);
    // A tolerance of 1e-15 absorbs rounding in the arctangent.
    QVERIFY(std::fabs(WMMotionProgress::SCurve(q) - s) < 1e-15);
    // The factor is 1 / (2·atan 2), written out.
    QVERIFY(std::fabs(0.45161051262942514 - 1 / (2 * std::atan(2.0))) < 1e-16);
}

void tst_MotionProgress::timeBases_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<double>("p");
    // Sixteen rows: four progress values on each of four time bases, named like "text 0.25".
    for (double p : {0.0, 0.25, 0.5, 1.0}) {
        const QByteArray at = QByteArray::number(p);
        QTest::newRow("common " + at) << int(TimeBase::Common) << p;
        QTest::newRow("full " + at) << int(TimeBase::Full) << p;
        QTest::newRow("continuous " + at) << int(TimeBase::Continuous) << p;
        QTest::newRow("text " + at) << int(TimeBase::Text) << p;
    }
}

void tst_MotionProgress::timeBases()
{
    QFETCH(int, base);
    QFETCH(double, p);
    // Built with row 0's own string, so it binds to the Normal row.
    CWatermarkMotioner motioner(g_WMMotionerInfo[0].name);
    motioner.SetMotionVariable(window(TimeBase(base)));
    WM_MN::WMMotionerParam block;
    block.motionTime = timeAt(p);
    block.frameDuration = kFrame;
    // The progress getters take no arguments, so this call must come first to store the time and
    // frame duration they read.
    motioner.ChangeWatermarkParam(block);
    double got = 0;
    switch (TimeBase(base)) {
    case TimeBase::Common:
        got = motioner.CommonWindowProgress();
        break;
    case TimeBase::Full:
        got = motioner.FullWindowProgress();
        break;
    case TimeBase::Continuous:
        got = motioner.ContinuousProgress();
        break;
    case TimeBase::Text:
        got = motioner.TextProgress();
        break;
    }
    QCOMPARE(got, p);
    // The fixture's windows make each time base's progress the same number.
    QCOMPARE(motioner.Eased(got), p);
}

void tst_MotionProgress::windowsOfOneFrameOrLess_data()
{
    QTest::addColumn<quint64>("duration");
    QTest::addColumn<quint64>("motionTime");
    // 40040 is one frame at 25 fps.
    QTest::newRow("one frame, at 0") << quint64(40040) << quint64(0);
    QTest::newRow("one frame, inside") << quint64(40040) << quint64(20000);
    QTest::newRow("under a frame") << quint64(100) << quint64(50);
    QTest::newRow("empty") << quint64(0) << quint64(0);
}

void tst_MotionProgress::windowsOfOneFrameOrLess()
{
    QFETCH(quint64, duration);
    QFETCH(quint64, motionTime);
    // Nothing to move through: the motion is complete at once, never wrapped or undefined.
    WM_MN::WMMotionVariable v;
    v.duration = duration;
    // At 25 fps a window of one frame or less leaves nothing once the frame is subtracted, and
    // progress is 1.
    const double p = WMMotionProgress::Linear(motionTime, WMMotionProgress::CommonWindow(v, 25.0f));
    QCOMPARE(p, 1.0);
    // Continuous windows also give 1, whether the frame is 40040 or the duration itself.
    QCOMPARE(WMMotionProgress::Linear(motionTime, WMMotionProgress::ContinuousWindow(duration, 40040)), 1.0);
    QCOMPARE(WMMotionProgress::Linear(motionTime, WMMotionProgress::ContinuousWindow(duration, duration)), 1.0);
    // The text window is checked only when empty.
    if (duration == 0)
        QCOMPARE(WMMotionProgress::Linear(motionTime, WMMotionProgress::TextWindow(duration)), 1.0);
    // Without a frame rate there is no frame to measure the window by.
    v.duration = 1000000;
    QCOMPARE(WMMotionProgress::Linear(0, WMMotionProgress::CommonWindow(v, 0.0f)), 1.0);
    // The full window subtracts no frame.
    v.duration = 40040;
    // With a full window of 40040, time 20020 is exactly halfway.
    QCOMPARE(WMMotionProgress::Linear(20020, WMMotionProgress::FullWindow(v)), 0.5);
}

QTEST_GUILESS_MAIN(tst_MotionProgress)
#include "tst_motionprogress.moc"
