// The whole-frame wipes over degenerate and wide frames and empty windows: each stays inside
// its mask, the canaries after it intact, and the masks without room for a shape unchanged.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

// Each of the 28 names becomes one data row of staysInItsMask.
const char* const kNamed[] = {"Erase Left",   "Erase Right",   "Erase Up",        "Erase Down",
                              "Erase Left 1", "Erase Right 1", "Erase Up 1",      "Erase Down 1",
                              "Linear Wipe",  "Triangle Erase", "Staircase",      "LInsertUpREraseRight",
                              "Insert",       "Insert Left",   "Insert Right",    "Insert Up",
                              "Insert Down",  "Insert Center", "Insert Center 1", "Col Split",
                              "Col Merge",    "Row Split",     "Row Merge",       "Oblique Row Split",
                              "Row Through",  "Col Through",   "Cross Split",     "Cross Merge"};

// Either side small, or both the same up to 100, or a thin full-HD strip.
bool worthSweeping(int W, int H)
{
    // For example, 1920×7 and 0×1920 pass by the thin-side rule and 64×64 passes by the square
    // rule. 1920×13, 100×64 and 1920×1920 are skipped.
    return std::min(W, H) < 64 ? std::max(W, H) <= 100 || std::min(W, H) <= 7 : W == H && W <= 100;
}

} // namespace

class tst_WipeSweep : public QObject
{
    Q_OBJECT

private slots:
    void staysInItsMask_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : kNamed)
            QTest::newRow(name) << QString::fromLatin1(name);
        // An empty name runs the two spare transitions instead of a named motioner.
        QTest::newRow("spares") << QString();
    }

    void staysInItsMask()
    {
        QFETCH(QString, name);
        const QVector<int> sides{0, 1, 2, 3, 7, 13, 14, 23, 64, 100, 1920};
        // Windows of no length, of exactly one frame and of a second plus a frame are each tried
        // at the start, inside and at the end.
        const QVector<std::uint64_t> windows{0, kFrame, kSecond + kFrame};
        for (int W : sides)
            for (int H : sides) {
                if (!worthSweeping(W, H))
                    continue;
                for (std::uint64_t duration : windows)
                    for (bool enter : {true, false})
                        for (double p : {0.0, 0.37, 1.0}) {
                            // Each case gets a fresh mask, so its checks see only its own writes.
                            Mask mask(W, H, 77);
                            WM_MN::WMMotionChangeParam next = layerAt(0.2, 0.1, 0.5, 0.6);
                            WM_MN::WMMotionChangeParam result;
                            if (name.isEmpty()) {
                                Spare spare;
                                spare.run(&CWatermarkMotioner::LEraseDownREraseUpTrans, mask, enter, p);
                                // Both spares write into the same mask, one after the other.
                                spare.run(&CWatermarkMotioner::UEraseRightDEraseLeftTrans, mask, enter, p);
                                result.maskUsed = true;
                            } else {
                                MotionerPtr motioner = create(name.toLatin1().constData());
                                // Exits get 0.5 as the window's third argument and entries get 0.
                                // The swept duration then replaces the window's own.
                                WM_MN::WMMotionVariable v = window(TimeBase::Common, enter, enter ? 0 : 0.5);
                                v.duration = duration;
                                motioner->SetMotionVariable(v);
                                WM_MN::WMMotionChangeParam layer = fullFrameLayer();
                                mask.attach(layer);
                                result = runAt(motioner.get(), layer, p, &next);
                            }
                            // The failure label carries the name, the size and the window
                            // duration.
                            const QByteArray where = name.toLatin1() + ' ' + QByteArray::number(W) + 'x'
                                + QByteArray::number(H) + " window " + QByteArray::number(qulonglong(duration));
                            // The Col Through rule below applies, for example, to 1×7 and 2×13,
                            // where 6·W falls below H.
                            QVERIFY2(mask.canariesIntact(), where.constData());
                            // Without rows the column through has nothing to count its strips against.
                            if (name == "Col Through" && (H == 0 || 6 * W < H))
                                QVERIFY2(!result.maskUsed, where.constData());
                            // Insert Center and Insert Center 1 with a side under 2 must report no
                            // mask use and leave every pixel at its starting 77.
                            if (name.startsWith("Insert Center") && (W < 2 || H < 2)) {
                                QVERIFY2(!result.maskUsed, where.constData());
                                for (int y = 0; y < H; ++y)
                                    QVERIFY2(mask.row(y) == QVector<int>(W, 77), where.constData());
                            }
                        }
            }
    }
};

QTEST_GUILESS_MAIN(tst_WipeSweep)
#include "tst_WipeSweep.moc"
