// Transitions that move, scale, turn and fade the whole layer: each row's values at chosen
// points of its window, the swing of "Rotate Switch" against a rotation of the layer's centre
// about its corner, and how the transitions compose in one combiner over a layer's life.

#include "LayerPlacement.h"
#include "MotionFixture.h"

#include "effects/motion/WMMotionCombiner.h"

#include <QTransform>
#include <QtTest>

#include <cmath>

using namespace MotionFixture;

// Registers TimeBase as a Qt metatype so that QTest::addColumn<TimeBase> and QFETCH can store and
// read it in the data rows below.
Q_DECLARE_METATYPE(MotionFixture::TimeBase)

namespace {

// The rows below read this as x 0.2, y 0.3, width 0.4, height 0.5, alpha 255 and angle 0, and each
// transition's expected values are worked from those numbers.
const LayerPlacement kLayer{0.2, 0.3, 0.4, 0.5, 255, 0};

// Takes the layer by value and overwrites all six placement fields, so kLayer is never changed and
// any other field keeps the value it had in the copy.
LayerPlacement with(LayerPlacement layer, double x, double y, double width, double height, int alpha, int angle)
{
    layer.x = x;
    layer.y = y;
    layer.width = width;
    layer.height = height;
    layer.alpha = alpha;
    layer.angle = angle;
    return layer;
}

// Changes only alpha: a transition that hides the layer is expected to leave its position, size
// and angle exactly as they were.
LayerPlacement hidden(LayerPlacement layer)
{
    layer.alpha = 0;
    return layer;
}

// Changes only the angle, so a row can start from a turned layer or expect an unreduced angle such
// as 1800.
LayerPlacement turned(LayerPlacement layer, int angle)
{
    layer.angle = angle;
    return layer;
}

} // namespace

// QTest runs each slot whose name ends in _data first and runs its partner once for every row the
// data slot adds.
class tst_GeometryTransitions : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void rotateSwitchSwingsAboutTheCorner_data();
    void rotateSwitchSwingsAboutTheCorner();
    void storageWithoutMaskChangesNothing();
    void readsWhatEarlierMotionersLeft();
    void combinedOverTheLayersLife();
};

// Each row gives a transition name, the three inputs that build its window, a progress p, the
// placement fed in, and the placement expected back.
void tst_GeometryTransitions::placement_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<TimeBase>("base");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<double>("acceleration");
    QTest::addColumn<double>("p");
    QTest::addColumn<LayerPlacement>("in");
    QTest::addColumn<LayerPlacement>("out");

    const LayerPlacement l = kLayer;
    const TimeBase C = TimeBase::Common;
    const TimeBase F = TimeBase::Full;

    // Neither transition moves the layer at any progress, not even "Test" while entering.
    QTest::newRow("normal") << QByteArray("Normal") << C << false << 0.0 << 0.5 << l << l;
    QTest::newRow("test") << QByteArray("Test") << C << true << 0.0 << 0.5 << l << l;

    // Leaving at 0.25 moves x from 0.2 to −0.05, a quarter of the frame to the left. Entering at
    // 0.25 gives 0.95 = 0.2 + 1 − 0.25, so the layer arrives from the right with three quarters of
    // the way still to go.
    QTest::newRow("push left exit") << QByteArray("Push Left") << C << false << 0.0 << 0.25 << l
                                    << with(l, -0.05, 0.3, 0.4, 0.5, 255, 0);
    QTest::newRow("push left enter") << QByteArray("Push Left") << C << true << 0.0 << 0.25 << l
                                     << with(l, 0.95, 0.3, 0.4, 0.5, 255, 0);
    // With acceleration 1, progress 0.5 lands where the plain 0.25 does, so the easing slows the
    // start.
    QTest::newRow("push left eased") << QByteArray("Push Left") << C << false << 1.0 << 0.5 << l
                                     << with(l, -0.05, 0.3, 0.4, 0.5, 255, 0);
    // 0.99995 lies within 0.0001 of 1 and is taken as 1, which puts the layer back at home.
    QTest::newRow("push left snaps home") << QByteArray("Push Left") << C << true << 0.0 << 0.99995 << l << l;
    // Half way across the window, x moves by 0.5: 0.2 + 0.5 = 0.7 when leaving and 0.2 − 0.5 =
    // −0.3 when entering.
    QTest::newRow("push right exit") << QByteArray("Push Right") << C << false << 0.0 << 0.5 << l
                                     << with(l, 0.7, 0.3, 0.4, 0.5, 255, 0);
    QTest::newRow("push right enter") << QByteArray("Push Right") << C << true << 0.0 << 0.5 << l
                                      << with(l, -0.3, 0.3, 0.4, 0.5, 255, 0);
    // The vertical pushes shift y by 0.5 in the same way: 0.3 − 0.5 = −0.2 and 0.3 + 0.5 = 0.8.
    QTest::newRow("push up exit") << QByteArray("Push Up") << C << false << 0.0 << 0.5 << l
                                  << with(l, 0.2, -0.2, 0.4, 0.5, 255, 0);
    QTest::newRow("push up enter") << QByteArray("Push Up") << C << true << 0.0 << 0.5 << l
                                   << with(l, 0.2, 0.8, 0.4, 0.5, 255, 0);
    QTest::newRow("push down exit") << QByteArray("Push Down") << C << false << 0.0 << 0.5 << l
                                    << with(l, 0.2, 0.8, 0.4, 0.5, 255, 0);
    // The height of 0.87 differs from kLayer's, so this row shows that the transition ends on
    // whatever placement it was given.
    QTest::newRow("push down enter ends in place") << QByteArray("Push Down") << C << true << 0.0 << 1.0
                                                   << with(l, 0.2, 0.3, 0.4, 0.87, 255, 0)
                                                   << with(l, 0.2, 0.3, 0.4, 0.87, 255, 0);

    // A bar a fifth as wide and 4 % as high, a fifth of the height below the old bottom.
    QTest::newRow("storage exit bar") << QByteArray("Storage") << F << false << 0.0 << 0.5 << l
                                      << with(l, 0.36, 0.9, 0.08, 0.02, 255, 0);
    // On the Full base the layer is hidden at 0.75 while leaving and at 0.25 while entering.
    QTest::newRow("storage exit hidden") << QByteArray("Storage") << F << false << 0.0 << 0.75 << l << hidden(l);
    QTest::newRow("storage enter hidden") << QByteArray("Storage") << F << true << 0.0 << 0.25 << l << hidden(l);
    // At 0.75 the layer sits half way from the bar back to its own box: width (0.08 + 0.4) / 2 =
    // 0.24, height (0.02 + 0.5) / 2 = 0.26, x (0.36 + 0.2) / 2 = 0.28 and y (0.9 + 0.3) / 2 = 0.6.
    QTest::newRow("storage enter grows") << QByteArray("Storage") << F << true << 0.0 << 0.75 << l
                                         << with(l, 0.28, 0.6, 0.24, 0.26, 255, 0);

    // The layer shrinks to 52 % about its centre: width 0.4 × 0.52 = 0.208 and x 0.2 + (0.4 −
    // 0.208) / 2 = 0.296. Likewise height 0.26 and y 0.3 + 0.12 = 0.42.
    QTest::newRow("zoom exit") << QByteArray("Zoom") << C << false << 0.0 << 0.25 << l
                               << with(l, 0.296, 0.42, 0.208, 0.26, 255, 0);
    QTest::newRow("zoom exit hidden") << QByteArray("Zoom") << C << false << 0.0 << 0.5 << l << hidden(l);
    QTest::newRow("zoom enter hidden") << QByteArray("Zoom") << C << true << 0.0 << 0.25 << l << hidden(l);
    QTest::newRow("zoom enter done") << QByteArray("Zoom") << C << true << 0.0 << 1.0 << l << l;

    // Leaving at 0.2 uses f = 1 − 2.5 × 0.2 = 0.5, and trunc(255 × 0.5) = 127. Entering at 0.8
    // mirrors this, and the middle of either direction is hidden.
    QTest::newRow("fade enter") << QByteArray("Fade") << C << true << 0.0 << 0.8 << l
                                << with(l, 0.2, 0.3, 0.4, 0.5, 127, 0);
    QTest::newRow("fade enter middle") << QByteArray("Fade") << C << true << 0.0 << 0.5 << l << hidden(l);
    QTest::newRow("fade exit middle") << QByteArray("Fade") << C << false << 0.0 << 0.5 << l << hidden(l);
    QTest::newRow("fade exit") << QByteArray("Fade") << C << false << 0.0 << 0.2 << l
                               << with(l, 0.2, 0.3, 0.4, 0.5, 127, 0);
    QTest::newRow("fade enter done") << QByteArray("Fade") << C << true << 0.0 << 1.0 << l << l;

    // The layer is scaled to three quarters about its centre, so x becomes 0.2 + 0.05 and y 0.3 +
    // 0.0625, at half alpha. The given angle of 30 becomes −45 while entering and 75 while
    // leaving.
    QTest::newRow("fade rotate enter") << QByteArray("Fade Rotate") << C << true << 0.0 << 0.5 << turned(l, 30)
                                       << with(l, 0.25, 0.3625, 0.3, 0.375, 127, -45);
    QTest::newRow("fade rotate exit") << QByteArray("Fade Rotate") << C << false << 0.0 << 0.5 << turned(l, 30)
                                      << with(l, 0.25, 0.3625, 0.3, 0.375, 127, 75);

    // At the end the layer is a line of zero height at y 1. At 0.5 it is half way there: y (0.3 +
    // 1) / 2 = 0.65 and height 0.5 / 2 = 0.25.
    QTest::newRow("press exit end") << QByteArray("Press") << C << false << 0.0 << 1.0 << l
                                    << with(l, 0.2, 1.0, 0.4, 0.0, 255, 0);
    QTest::newRow("press exit") << QByteArray("Press") << C << false << 0.0 << 0.5 << l
                                << with(l, 0.2, 0.65, 0.4, 0.25, 255, 0);
    // Entering keeps the full height and comes down from above: at 0.5 y is 0.3 − 0.5.
    QTest::newRow("press enter") << QByteArray("Press") << C << true << 0.0 << 0.5 << l
                                 << with(l, 0.2, -0.2, 0.4, 0.5, 255, 0);

    // f = s(0.25) ≈ 0.1453, c = (0.45 - f) / 0.45 ≈ 0.6771.
    QTest::newRow("flip h exit") << QByteArray("Flip Horizontally") << F << false << 0.0 << 0.25 << l
                                 << with(l, 0.29687062187324625, 0.3, 0.27083917083567166, 0.5, 255, 0);
    // Entering at 0.75 gives exactly the placement of leaving at 0.25, and the height stays
    // untouched while the width is scaled by c: 0.4 × 0.6771 ≈ 0.2708.
    QTest::newRow("flip h enter") << QByteArray("Flip Horizontally") << F << true << 0.0 << 0.75 << l
                                  << with(l, 0.29687062187324625, 0.3, 0.27083917083567166, 0.5, 255, 0);
    QTest::newRow("flip h middle exit") << QByteArray("Flip Horizontally") << F << false << 0.0 << 0.5 << l << hidden(l);
    QTest::newRow("flip h middle enter") << QByteArray("Flip Horizontally") << F << true << 0.0 << 0.5 << l << hidden(l);
    // Here the height is scaled by the same c instead: 0.5 × 0.6771 ≈ 0.3385.
    QTest::newRow("flip v exit") << QByteArray("Flip Vertically") << F << false << 0.0 << 0.25 << l
                                 << with(l, 0.2, 0.36458041458216417, 0.4, 0.3385489635445896, 255, 0);
    QTest::newRow("flip v middle") << QByteArray("Flip Vertically") << F << true << 0.0 << 0.5 << l << hidden(l);

    // The angle at the end of entry is 1800, five whole turns, and it is not reduced modulo 360.
    QTest::newRow("twirl middle exit") << QByteArray("Twirl") << C << false << 0.0 << 0.5 << l << hidden(l);
    QTest::newRow("twirl middle enter") << QByteArray("Twirl") << C << true << 0.0 << 0.5 << l << hidden(l);
    QTest::newRow("twirl enter end") << QByteArray("Twirl") << C << true << 0.0 << 1.0 << l << turned(l, 1800);
    // Starting from an angle of 40, leaving at 0.25 turns the layer to 262 and shrinks it to about
    // 0.724 of its size, still centred: x 0.2 + (0.4 − 0.2896) / 2 ≈ 0.2552.
    QTest::newRow("twirl exit") << QByteArray("Twirl") << C << false << 0.0 << 0.25 << turned(l, 40)
                                << with(l, 0.25521625446775037, 0.36902031808468794, 0.2895674910644993,
                                        0.3619593638306241, 255, 262);
}

void tst_GeometryTransitions::placement()
{
    QFETCH(QByteArray, name);
    QFETCH(TimeBase, base);
    QFETCH(bool, enter);
    QFETCH(double, acceleration);
    QFETCH(double, p);
    QFETCH(LayerPlacement, in);
    QFETCH(LayerPlacement, out);

    // An unknown name makes the QVERIFY below fail before any call is made on the pointer.
    MotionerPtr motioner = create(name.constData());
    QVERIFY(motioner);
    motioner->SetMotionVariable(window(base, enter, acceleration));
    // Every byte of the mask is preset to 200, so any write by a geometry transition would show up
    // in the row checks.
    Mask mask(64, 16, 200);
    WM_MN::WMMotionChangeParam param = in.record();
    mask.attach(param);

    const WM_MN::WMMotionChangeParam result = runAt(motioner.get(), param, p);
    const LayerPlacement got = LayerPlacement::of(result);
    QVERIFY2(got.matches(out), qPrintable(got.toString() + " != " + out.toString()));
    // None of them touches the mask.
    QVERIFY(!result.maskUsed);
    // Each row must still hold 200 in every column after the run.
    for (int y = 0; y < mask.height(); ++y)
        QCOMPARE(mask.row(y), QVector<int>(mask.width(), 200));
    // The canaries detect a write that falls outside the mask's own bytes.
    QVERIFY(mask.canariesIntact());
}

void tst_GeometryTransitions::rotateSwitchSwingsAboutTheCorner_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("frameHeight");
    QTest::addColumn<int>("turn");   // the swing the layer's centre takes about its corner
    QTest::addColumn<int>("angle");  // degrees added to the layer's angle
    QTest::addColumn<bool>("shown");

    // A 40 × 20 pixel layer in a 100 × 100 frame.
    QTest::newRow("exit quarter") << false << 0.25 << 0.4 << 0.2 << 100 << 50 << 50 << true;
    QTest::newRow("enter three quarters") << true << 0.75 << 0.4 << 0.2 << 100 << 50 << 50 << true;
    // At half way the layer is hidden, and neither its centre nor its angle is turned.
    QTest::newRow("exit half hidden") << false << 0.5 << 0.4 << 0.2 << 100 << 0 << 0 << false;
    QTest::newRow("enter quarter hidden") << true << 0.25 << 0.4 << 0.2 << 100 << 0 << 0 << false;
    // A square layer: its centre lies at 45 degrees, plus 45 makes straight down, which
    // takes 91 so that the tangent stays finite.
    QTest::newRow("straight down takes 91") << false << 0.225 << 0.3 << 0.3 << 100 << 46 << 45 << true;
    // Under two pixels wide, or in a frame without height: no centre to swing, only the turn.
    QTest::newRow("one pixel wide") << false << 0.25 << 0.01 << 0.2 << 100 << 0 << 50 << true;
    // With a frame height of 0 the position is kept, but the angle still gains 50.
    QTest::newRow("no frame height") << false << 0.25 << 0.4 << 0.2 << 0 << 0 << 50 << true;
}

void tst_GeometryTransitions::rotateSwitchSwingsAboutTheCorner()
{
    QFETCH(bool, enter);
    QFETCH(double, p);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, frameHeight);
    QFETCH(int, turn);
    QFETCH(int, angle);
    QFETCH(bool, shown);

    // The width stays at 100 in every row, and only the height of the frame varies.
    const int W = 100;
    const int H = frameHeight;
    WM_MN::WMMotionChangeParam param;
    param.x = 0.2;
    param.y = 0.3;
    param.width = width;
    param.height = height;
    // Starting from 10 degrees shows that the turn is added to the existing angle rather than
    // replacing it.
    param.angle = 10;
    param.maskWidth = W;
    // Only the frame's size in pixels is given and no mask bytes are attached; the motioner reads
    // this size as the frame it works in.
    param.maskHeight = H;

    MotionerPtr motioner = create("Rotate Switch");
    motioner->SetMotionVariable(window(TimeBase::Full, enter));
    const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), param, p);

    QCOMPARE(out.angle, 10 + angle);
    QCOMPARE(out.alpha, shown ? 255 : 0);
    QCOMPARE(out.width, width);
    QCOMPARE(out.height, height);
    // This mirrors the rows with no swing: int(0.01 × 100) = 1 is under 2 pixels wide, and H 0 has
    // no height.
    if (H == 0 || int(width * W) < 2) {
        QCOMPARE(out.x, param.x);
        QCOMPARE(out.y, param.y);
        return;
    }
    // The centre, in whole half-sizes, turned clockwise on the screen about the corner.
    const int hw = int(width * W) >> 1;
    const int hh = int(height * H) >> 1;
    // In the first row the corner is at pixel (20, 30).
    const QPointF corner(param.x * W, param.y * H);
    // With y pointing down, QTransform::rotate by a positive angle turns the offset clockwise on
    // the screen.
    const QPointF centre = QTransform().rotate(turn).map(QPointF(hw, hh)) + corner;
    // The expected x is the new left edge, the centre minus the half-width, converted back to a
    // fraction of W.
    QVERIFY2(std::fabs(out.x - (centre.x() - hw) / W) < 1e-9, qPrintable(QString::number(out.x, 'g', 17)));
    QVERIFY2(std::fabs(out.y - (centre.y() - hh) / H) < 1e-9, qPrintable(QString::number(out.y, 'g', 17)));
}

void tst_GeometryTransitions::storageWithoutMaskChangesNothing()
{
    MotionerPtr motioner = create("Storage");
    motioner->SetMotionVariable(window(TimeBase::Full, false));
    // No mask is attached here, so the placement must come back unchanged with a tolerance of 0.
    // The Storage rows above move and hide the layer only because a mask was attached.
    const WM_MN::WMMotionChangeParam param = kLayer.record();
    for (double p : {0.25, 0.5, 0.75})
        QVERIFY(LayerPlacement::of(runAt(motioner.get(), param, p)).matches(kLayer, 0));
}

void tst_GeometryTransitions::readsWhatEarlierMotionersLeft()
{
    // The block's result carries what came before; the layer's own values in source are
    // not where a transition starts from.
    MotionerPtr motioner = create("Push Right");
    motioner->SetMotionVariable(window(TimeBase::Common, false));
    WM_MN::WMMotionerParam block;
    block.source = kLayer.record();
    block.result = kLayer.record();
    // The result differs from the source, so the checks can tell which of the two the transition
    // read.
    block.result.x = 0.1;
    block.result.alpha = 99;
    block.motionTime = timeAt(0.5);
    block.frameDuration = kFrame;
    motioner->ChangeWatermarkParam(block);
    // Push Right moved from the result's 0.1: 0.1 + 0.5 = 0.6. Starting from the source's 0.2
    // would have given 0.7.
    QCOMPARE(block.result.x, 0.6);
    QCOMPARE(block.result.alpha, 99);
    // The source block is left untouched.
    QCOMPARE(block.source.x, kLayer.x);

    // The fade runs on the same block and multiplies the alpha the push left behind.
    MotionerPtr fade = create("Fade");
    fade->SetMotionVariable(window(TimeBase::Common, true));
    block.motionTime = timeAt(0.8);
    fade->ChangeWatermarkParam(block);
    QCOMPARE(block.result.alpha, 49); // trunc(99 × 0.5)
}

void tst_GeometryTransitions::combinedOverTheLayersLife()
{
    // One layer from 10 s to 15 s: enters by "Push Left" over its first second, turns once
    // every two seconds, leaves by "Fade" over its last second.
    const std::uint64_t S = 10 * kSecond;
    const std::uint64_t D = 5 * kSecond;
    MotionerPtr push = create("Push Left");
    WM_MN::WMMotionVariable enterVariable = window(TimeBase::Common, true);
    push->SetMotionVariable(enterVariable);
    MotionerPtr rotate = create("Rotate");
    WM_MN::WMMotionVariable rotateVariable;
    // Each period is one frame longer than the two seconds the progress divides by, so its last
    // frame clamps to 1 and shows the full turn.
    rotateVariable.duration = 2 * kSecond + kFrame;
    rotateVariable.bLoop = true;
    rotate->SetMotionVariable(rotateVariable);
    MotionerPtr fade = create("Fade");
    // The fade window ends with the media, so it starts at S + D minus its duration.
    WM_MN::WMMotionVariable exitVariable = window(TimeBase::Common, false);
    fade->SetMotionVariable(exitVariable);

    WMMotionCombiner combiner;
    WM_MN::WMMediaParam media;
    media.mediaStart = S;
    media.mediaDuration = D;
    // The combiner places the entering and leaving windows from this start and duration.
    combiner.SetWatermarkParam(media);
    combiner.AddMotioner(push.get());
    combiner.AddMotioner(rotate.get());
    combiner.AddMotioner(fade.get());

    // The expected frame: each member applied in list order to what the one before left,
    // by the members' own rules, at each window's own progress.
    auto expected = [&](std::uint64_t t) {
        LayerPlacement l = kLayer;
        // The push term applies from S until one second and one frame later, with p capped at 1 so
        // that its last frame puts the layer home.
        if (t >= S && t < S + kSecond + kFrame) {
            const double p = std::min(1.0, double(t - S) / double(kSecond));
            const double e = p < 0.0001 ? 0 : (p > 1 || std::fabs(p - 1) < 0.0001) ? 1 : p;
            l.x = l.x + 1 - e;
        }
        const std::uint64_t period = (t - S) % rotateVariable.duration;
        const double p = std::min(1.0, double(period) / double(2 * kSecond));
        const double e = p < 0.0001 ? 0 : (p > 1 || std::fabs(p - 1) < 0.0001) ? 1 : p;
        // The turn is reduced modulo 360 before it is added and again after: 360 × 1 gives 0, so a
        // full period adds no angle.
        l.angle = (int(360 * e) % 360 + l.angle) % 360;
        const std::uint64_t exitStart = S + D - exitVariable.duration;
        if (t >= exitStart) {
            const double q = std::min(1.0, double(t - exitStart) / double(kSecond));
            // For example q 0.2 gives f 0.5 and alpha 127, and from q 0.4 on the layer is hidden.
            const double f = std::clamp(1 - 2.5 * q, 0.0, 1.0);
            l.alpha = q < 0.4 ? int(l.alpha * f) : 0;
        }
        return l;
    };

    // The times cover the start, points inside the entry, the middle of a rotation period, the
    // start of the exit window and its very last tick.
    for (std::uint64_t t : {S, S + 250000, S + 500000, S + kSecond, S + 2 * kSecond + 500000,
                            S + D - kSecond, S + D - 900000, S + D - 1}) {
        // A fresh placement is made for each time, so no result carries over from one check to the
        // next.
        WM_MN::WMMotionChangeParam param = kLayer.record();
        combiner.ExecuteWatermarkParam(param, nullptr, nullptr, t, kFrame);
        const LayerPlacement got = LayerPlacement::of(param);
        const LayerPlacement want = expected(t);
        QVERIFY2(got.matches(want), qPrintable(QString::number(t) + ": " + got.toString() + " != " + want.toString()));
    }
}

QTEST_APPLESS_MAIN(tst_GeometryTransitions)
#include "tst_geometrytransitions.moc"
