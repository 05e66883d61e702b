// The radar sweep against a picture computed here: each pixel's direction about the frame's
// centre says whether it lies in the turning wedge (bright at the leading edge, 170 at the
// trailing one) or is dimmed by 170/256.

#include "MotionFixture.h"

#include <QtTest>

#include <cmath>

using namespace MotionFixture;

namespace {

// Runs the radar at progress p on a mask preset to fill.
void runRadar(Mask& mask, double p, bool used, std::uint64_t duration = kSecond + kFrame)
{
    MotionerPtr motioner = create("Radar");
    WM_MN::WMMotionVariable variable;
    variable.duration = duration;
    motioner->SetMotionVariable(variable);
    WM_MN::WMMotionChangeParam param;
    mask.attach(param);
    param.maskUsed = used;
    const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), param, p);
    QVERIFY(out.maskUsed);
}

QVector<QVector<int>> rows(const Mask& mask)
{
    QVector<QVector<int>> out;
    for (int y = 0; y < mask.height(); ++y)
        out << mask.row(y);
    return out;
}

} // namespace

class tst_RadarMotion : public QObject
{
    Q_OBJECT

private slots:
    void againstReference_data();
    void againstReference();
    void startEqualsEnd();
    void halfTurnDimsTheUpperHalf();
    void dimsWhatEarlierMotionersLeft();
    void singleRowIsDimmed();
    void shortPeriodIsComplete();
};

void tst_RadarMotion::againstReference_data()
{
    QTest::addColumn<int>("theta");
    QTest::addColumn<QSize>("size");

    // Every way the wedge can lie: the upper half (both ranges), the right, the lower and the
    // left half, and the edges between them.
    for (int theta : {0, 45, 89, 90, 110, 130, 131, 180, 200, 269, 270, 290, 310, 311, 330, 359})
        for (QSize size : {QSize(160, 90), QSize(121, 75)})
            QTest::newRow(qPrintable(QString("%1 deg %2x%3").arg(theta).arg(size.width()).arg(size.height())))
                << theta << size;
}

void tst_RadarMotion::againstReference()
{
    QFETCH(int, theta);
    QFETCH(QSize, size);

    const int W = size.width();
    const int H = size.height();
    Mask mask(W, H);
    runRadar(mask, (theta + 0.5) / 360.0, false);

    // Wedge from the trailing edge at θ + 230 clockwise to the leading one at θ + 270.
    const double trail = std::fmod(theta + 230, 360);
    const double cx = W >> 1;
    const double cy = H >> 1;
    const double rad = M_PI / 180;
    int wedge = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            if (dx == 0 || dy == 0)
                continue;
            // Within a pixel of either edge line the truncated crossings may fall either way.
            bool nearEdge = false;
            for (double edge : {trail, trail + 40})
                nearEdge |= std::fabs(dx * std::sin(edge * rad) - dy * std::cos(edge * rad)) <= 1.0 + 1e-9;
            if (nearEdge)
                continue;
            const double phi = std::fmod(std::atan2(dy, dx) / rad + 360, 360);
            const double d = std::fmod(phi - trail + 360, 360);
            const int got = mask.at(x, y);
            const QString where = QString("(%1, %2) at %3 deg: %4").arg(x).arg(y).arg(phi).arg(got);
            if (d <= 40) {
                ++wedge;
                const double want = 170 + 85 * d / 40;
                QVERIFY2(got >= 170 && std::fabs(got - want) <= 2.5, qPrintable(where));
            } else {
                QVERIFY2(got == 169, qPrintable(where));
            }
        }
    }
    QVERIFY(wedge > 50);
    QVERIFY(mask.canariesIntact());
}

void tst_RadarMotion::startEqualsEnd()
{
    Mask start(160, 90);
    runRadar(start, 0.0, false);
    Mask end(160, 90);
    runRadar(end, 1.0, false);
    QCOMPARE(rows(start), rows(end));
    // The centre column above the centre is the leading edge itself: dimmed.
    for (int y = 0; y < 45; ++y)
        QCOMPARE(int(start.at(80, y)), 169);
    // Just left of it, high up, the wedge is at its brightest.
    QVERIFY(start.at(79, 0) >= 250);
}

void tst_RadarMotion::halfTurnDimsTheUpperHalf()
{
    Mask mask(160, 90);
    runRadar(mask, 180.5 / 360, false);
    for (int y = 0; y < 45; ++y)
        QCOMPARE(mask.row(y), QVector<int>(160, 169));
    // The wedge lies below the centre, between 50 and 90 degrees.
    QVERIFY(mask.at(85, 80) > 169);
    QVERIFY(mask.at(90, 60) > 169);
    QCOMPARE(int(mask.at(60, 80)), 169);
}

void tst_RadarMotion::dimsWhatEarlierMotionersLeft()
{
    // The dimming always multiplies, the wedge is always written, whatever maskUsed says.
    for (bool used : {false, true}) {
        Mask mask(64, 32, 100);
        runRadar(mask, 0.0, used);
        QCOMPARE(int(mask.at(0, 31)), 66); // (17000 + 66) >> 8
        QVERIFY(mask.at(31, 0) > 200);
    }
}

void tst_RadarMotion::singleRowIsDimmed()
{
    Mask mask(50, 1);
    runRadar(mask, 0.0, false);
    QCOMPARE(mask.row(0), QVector<int>(50, 169));
    QVERIFY(mask.canariesIntact());
}

void tst_RadarMotion::shortPeriodIsComplete()
{
    // A period of one frame or less is at its end at once: the picture of a whole turn.
    Mask whole(64, 32);
    runRadar(whole, 1.0, false);
    for (std::uint64_t duration : {kFrame, std::uint64_t(1)}) {
        Mask mask(64, 32);
        runRadar(mask, 0.3, false, duration);
        QCOMPARE(rows(mask), rows(whole));
    }
}

QTEST_APPLESS_MAIN(tst_RadarMotion)
#include "tst_radarmotion.moc"
