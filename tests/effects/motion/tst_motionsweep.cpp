// Every row of the table over degenerate frames and windows: whatever a motion computes, it
// stays inside the mask buffer, hands back a one-byte alpha and a filter progress in range,
// and leaves a mask it may not use alone. Run under the sanitizers this also catches
// divisions by zero and values that are no number reaching an integer.

#include "MotionFixture.h"

#include "effects/motion/WMMotionCombiner.h"

#include <QtTest>

using namespace MotionFixture;

class tst_MotionSweep : public QObject
{
    Q_OBJECT

private slots:
    void everyRowStaysInItsBuffer_data();
    void everyRowStaysInItsBuffer();
};

void tst_MotionSweep::everyRowStaysInItsBuffer_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < GetWKMotionerManager()->GetWKMotionerCount(); ++row)
        QTest::newRow(GetWKMotionerManager()->GetWKMotionerName(row)) << row;
}

// Each call sweeps one motioner over every frame size, time window, direction and sample time, so
// a failure message must carry the size, window, direction and time, as built below.
void tst_MotionSweep::everyRowStaysInItsBuffer()
{
    QFETCH(int, row);
    // Sizes run from an empty frame and a single pixel up to 100, with neighbouring values on both
    // sides of several sizes.
    const QVector<int> sides{0, 1, 2, 3, 7, 9, 10, 13, 23, 24, 39, 40, 41, 47, 100};
    // Windows are zero, one tick on either side of one frame, exactly one frame, and a second.
    const QVector<std::uint64_t> windows{0, kFrame - 1, kFrame, kFrame + 1, kSecond};
    // A 37 by 23 shape with stride equal to its width; i * 7 wraps past 255, so the bytes cover
    // many values.
    std::vector<unsigned char> shape(37 * 23);
    for (std::size_t i = 0; i < shape.size(); ++i)
        shape[i] = static_cast<unsigned char>(i * 7);

    CWatermarkMotioner motioner(g_WMMotionerInfo[row].name);
    WMMotionCombiner combiner;
    combiner.AddMotioner(&motioner);
    WM_MN::WMMediaParam life;
    life.mediaStart = 0;
    // The media lasts three seconds, so an exit window of up to one second fits inside it.
    life.mediaDuration = 3 * kSecond;
    combiner.SetWatermarkParam(life);
    const bool transition = g_WMMotionerInfo[row].type == WMMotionerInfo::kTransition;

    for (int W : sides) {
        for (int H : sides) {
            // Keeps square frames and any pair with a side of 9 or 100: 3x7 is skipped, 3x9 and
            // 100x1 are kept.
            if (W != H && W != 100 && H != 100 && W != 9 && H != 9)
                continue; // square frames and thin strips are enough
            for (std::uint64_t duration : windows) {
                for (bool enter : {true, false}) {
                    WM_MN::WMMotionVariable v;
                    v.bTransition = transition;
                    v.bEnter = enter;
                    v.duration = duration;
                    v.nLoopCount = 1;
                    v.acceleration = enter ? 0.0 : 0.5;
                    v.shapePicture = shape.data();
                    v.shapeWidth = 37;
                    v.shapeHeight = 23;
                    v.shapeStride = 37;
                    motioner.SetMotionVariable(v);
                    WM_MN::WMMotionChangeParam next;
                    next.x = 0.25;
                    next.y = 0.1;
                    next.width = 0.5;
                    next.height = 0.7;
                    next.angle = 30;
                    // Exit transitions are sampled in the last window of the media: with a
                    // one-second window, start is 2 seconds; a zero window starts at 3 seconds.
                    const std::uint64_t start = transition && !enter ? life.mediaDuration - duration : 0;
                    // Samples the first, middle and last tick of the window; with a zero window
                    // all three are start.
                    for (std::uint64_t t : {start, start + duration / 2, start + (duration ? duration - 1 : 0)}) {
                        // A fresh mask per sample, so a stray write is caught at the time that
                        // made it.
                        Mask mask(W, H);
                        WM_MN::WMMotionChangeParam param;
                        param.x = 0.1;
                        param.y = 0.2;
                        param.width = 0.6;
                        param.height = 0.5;
                        param.angle = -30;
                        param.alpha = 50;
                        param.isText = true;
                        param.text = "Ab{c}\\N";
                        param.assType = 2 + 16 * 1 + 1;
                        mask.attach(param);
                        combiner.ExecuteWatermarkParam(param, nullptr, &next, t, kFrame);
                        const QByteArray where = QByteArray::number(W) + 'x' + QByteArray::number(H) + " window "
                            + QByteArray::number(qulonglong(duration)) + (enter ? " enter" : " exit") + " t "
                            + QByteArray::number(qulonglong(t));
                        QVERIFY2(mask.canariesIntact(), where.constData());
                        QVERIFY2(param.alpha >= 0 && param.alpha <= 255, where.constData());
                        QVERIFY2(param.filterProgress >= 0 && param.filterProgress <= 10000, where.constData());
                        // The motioner may change the mask's contents but must leave param.mask
                        // pointing at the attached buffer.
                        QCOMPARE(param.mask, mask.data());
                        // A returned picture is released through its own free function, which must
                        // then be set.
                        if (param.picture) {
                            QVERIFY(param.pictureFree);
                            param.pictureFree(param.picture);
                        }
                    }
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_MotionSweep)
#include "tst_motionsweep.moc"
