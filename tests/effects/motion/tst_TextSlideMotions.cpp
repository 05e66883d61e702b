// Text slides on the text time base: how far each row moves the layer and how it fades, at the
// progress values the slides are defined by.
#include "MotionFixture.h"

#include "effects/motion/WMMotionCombiner.h"

#include <QtTest>

using namespace MotionFixture;

namespace {

const char* const kSlides[] = {"Down Up 1 Enter",  "Down Up 1 Exit",  "Up Down 1 Enter", "Up Down 1 Exit",
                               "To Right 1 Enter", "To Right 1 Exit", "To Left 1 Enter", "To Left 1 Exit",
                               "Down Up 2 Enter",  "Down Up 2 Exit",  "Up Down 2 Enter", "Up Down 2 Exit",
                               "To Right 2 Enter", "To Right 2 Exit", "To Left 2 Enter", "To Left 2 Exit",
                               "Test Text Motion Enter"};

// Every slide row starts from this layer, so the dx and dy columns are offsets from x 0.5 and y
// 0.4, and the width 0.3 and height 0.1 must come back unchanged.
WM_MN::WMMotionChangeParam textLayer(int alpha)
{
    WM_MN::WMMotionChangeParam layer;
    layer.isText = true;
    layer.x = 0.5;
    layer.y = 0.4;
    layer.width = 0.3;
    layer.height = 0.1;
    layer.alpha = alpha;
    return layer;
}

} // namespace

class tst_TextSlideMotions : public QObject
{
    Q_OBJECT

private slots:
    void slide_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("acceleration");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<int>("alpha"); // from 255

        // The "1" enters on the plain progress: half a frame and 100 levels in the first tenth.
        QTest::newRow("Down Up 1 Enter, b 0") << "Down Up 1 Enter" << 0.0 << 0.0 << 0.0 << -0.5 << 155;
        // Halfway through the first tenth, both values are halfway along: -0.5 becomes -0.25, and
        // 155 plus half of the 100 levels gives 205.
        QTest::newRow("Down Up 1 Enter, b 0.05") << "Down Up 1 Enter" << 0.05 << 0.0 << 0.0 << -0.25 << 205;
        QTest::newRow("Down Up 1 Enter, b 0.1") << "Down Up 1 Enter" << 0.1 << 0.0 << 0.0 << 0.0 << 255;
        // Past the first tenth the layer is not exactly at rest: a small offset remains at
        // progress 0.5, so the 1e-12 tolerance catches any change to it.
        QTest::newRow("Down Up 1 Enter, wobble") << "Down Up 1 Enter" << 0.5 << 0.0 << 0.0 << 0.001821081325788963 << 255;
        // This row gives the same result as the 0.05 row with acceleration 0, so the acceleration
        // does not change this enter.
        QTest::newRow("Down Up 1 Enter, no easing") << "Down Up 1 Enter" << 0.05 << 1.0 << 0.0 << -0.25 << 205;
        QTest::newRow("Up Down 1 Enter, b 0") << "Up Down 1 Enter" << 0.0 << 0.0 << 0.0 << 0.5 << 155;
        QTest::newRow("Up Down 1 Enter, wobble") << "Up Down 1 Enter" << 0.3 << 0.0 << 0.0 << 0.0012769343874783046 << 255;
        QTest::newRow("To Right 1 Enter, b 0.05") << "To Right 1 Enter" << 0.05 << 0.0 << -0.25 << 0.0 << 205;
        QTest::newRow("To Left 1 Enter, b 0") << "To Left 1 Enter" << 0.0 << 0.0 << 0.5 << 0.0 << 155;
        QTest::newRow("To Left 1 Enter, done") << "To Left 1 Enter" << 1.0 << 0.0 << 0.0 << 0.0 << 255;
        // The test motion starts from the same place and opacity as Down Up 1 Enter.
        QTest::newRow("Test Text Motion Enter, b 0") << "Test Text Motion Enter" << 0.0 << 0.0 << 0.0 << -0.5 << 155;

        // The "1" exits on the eased progress: back off by 0.02, then leave by half a frame.
        QTest::newRow("Down Up 1 Exit, e 0.25") << "Down Up 1 Exit" << 0.25 << 0.0 << 0.0 << 0.01 << 255;
        // The vertical exits keep opacity 255 all the way to the end. In the rows below, the
        // horizontal exits fade, to 127 at 0.75 and to 0 at 1.
        QTest::newRow("Down Up 1 Exit, e 1") << "Down Up 1 Exit" << 1.0 << 0.0 << 0.0 << -0.5 << 255;
        QTest::newRow("Up Down 1 Exit, e 0.25") << "Up Down 1 Exit" << 0.25 << 0.0 << 0.0 << -0.01 << 255;
        QTest::newRow("Up Down 1 Exit, e 1") << "Up Down 1 Exit" << 1.0 << 0.0 << 0.0 << 0.5 << 255;
        QTest::newRow("To Right 1 Exit, e 0.25") << "To Right 1 Exit" << 0.25 << 0.0 << 0.01 << 0.0 << 255;
        // At 0.75 the exit has backed off 0.01 and then left by 0.25, for a net -0.24.
        QTest::newRow("To Right 1 Exit, e 0.75") << "To Right 1 Exit" << 0.75 << 0.0 << -0.24 << 0.0 << 127;
        QTest::newRow("To Left 1 Exit, e 0.75") << "To Left 1 Exit" << 0.75 << 0.0 << 0.24 << 0.0 << 127;
        QTest::newRow("To Left 1 Exit, e 1") << "To Left 1 Exit" << 1.0 << 0.0 << 0.5 << 0.0 << 0;
        // Acceleration -1 takes progress 0.5 to the result that 0.75 gives without acceleration.
        QTest::newRow("To Left 1 Exit, eased to 0.75") << "To Left 1 Exit" << 0.5 << -1.0 << 0.24 << 0.0 << 127;

        // The "2" slides: half a frame with a linear fade.
        QTest::newRow("Down Up 2 Enter") << "Down Up 2 Enter" << 0.5 << 0.0 << 0.0 << -0.25 << 127;
        QTest::newRow("Down Up 2 Exit") << "Down Up 2 Exit" << 0.5 << 0.0 << 0.0 << -0.25 << 127;
        // Acceleration 1 takes progress 0.5 to the 0.25 result: a quarter of -0.5 is -0.125, and
        // three quarters of 255 is 191.25, stored as 191.
        QTest::newRow("Down Up 2 Exit, eased to 0.25") << "Down Up 2 Exit" << 0.5 << 1.0 << 0.0 << -0.125 << 191;
        // The half level is dropped: 127.5 is stored as 127, for enters and for exits alike.
        QTest::newRow("Up Down 2 Enter") << "Up Down 2 Enter" << 0.5 << 0.0 << 0.0 << 0.25 << 127;
        // A progress within 0.00005 of 1 lands on the end state: no offset and full opacity. Row
        // 82 does the same near 0, with offset 0.5 and opacity 0.
        QTest::newRow("Up Down 2 Enter, snapped to 1") << "Up Down 2 Enter" << 0.99995 << 0.0 << 0.0 << 0.0 << 255;
        QTest::newRow("Up Down 2 Exit") << "Up Down 2 Exit" << 0.5 << 0.0 << 0.0 << 0.25 << 127;
        QTest::newRow("To Right 2 Enter") << "To Right 2 Enter" << 0.5 << 0.0 << -0.25 << 0.0 << 127;
        QTest::newRow("To Right 2 Exit") << "To Right 2 Exit" << 0.5 << 0.0 << -0.25 << 0.0 << 127;
        QTest::newRow("To Left 2 Enter") << "To Left 2 Enter" << 0.5 << 0.0 << 0.25 << 0.0 << 127;
        QTest::newRow("To Left 2 Enter, snapped to 0") << "To Left 2 Enter" << 0.00005 << 0.0 << 0.5 << 0.0 << 0;
        QTest::newRow("To Left 2 Exit, e 1") << "To Left 2 Exit" << 1.0 << 0.0 << 0.5 << 0.0 << 0;
    }

    void slide()
    {
        QFETCH(QString, name);
        QFETCH(double, progress);
        QFETCH(double, acceleration);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(int, alpha);

        // An unknown name gives an empty pointer, and the QVERIFY below stops the row there.
        MotionerPtr motioner = create(name.toLatin1().constData());
        QVERIFY(motioner);
        // A slide is an enter or an exit by itself: the direction flag is not read.
        for (const bool enter : {true, false}) {
            // Both passes use the same acceleration and differ only in the enter flag, so every
            // expected value must hold for both.
            motioner->SetMotionVariable(window(TimeBase::Text, enter, acceleration));
            const WM_MN::WMMotionChangeParam layer = textLayer(255);
            const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), layer, progress);
            // The failure message prints the actual offset, so a mismatch shows the value that
            // needs to go into the table.
            QVERIFY2(qAbs(out.x - layer.x - dx) < 1e-12, qPrintable(QString::number(out.x - layer.x)));
            QVERIFY2(qAbs(out.y - layer.y - dy) < 1e-12, qPrintable(QString::number(out.y - layer.y)));
            QCOMPARE(out.alpha, alpha);
            // Width and height are compared exactly, and no slide may turn on the mask.
            QCOMPARE(out.width, layer.width);
            QCOMPARE(out.height, layer.height);
            QVERIFY(!out.maskUsed);
        }
    }

    // The fade of the "1" enters is not bounded here: a faint layer passes below 0, which
    // only the combiner may bound.
    void faintLayerPassesBelowZero()
    {
        MotionerPtr motioner = create("Down Up 1 Enter");
        motioner->SetMotionVariable(window(TimeBase::Text));
        // Run alone, the motion gives -49 for a layer at 50 at progress 0. The combiner test below
        // checks the bounded value for the same case.
        QCOMPARE(runAt(motioner.get(), textLayer(50), 0.0).alpha, -49);
    }

    // Through the combiner, as the playback runs it, the layer's opacity never leaves one byte.
    void faintLayerStaysInvisibleThroughTheCombiner_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<qulonglong>("time");
        QTest::addColumn<int>("expected");
        // The faint layer comes out as 0 and not -49, and 60000 after the media start gives 10.
        // The opaque layer gives the same 155 as the plain slide rows.
        QTest::newRow("faint layer at the start") << 50 << 0ull << 0;
        QTest::newRow("faint layer fading up") << 50 << 60000ull << 10;
        QTest::newRow("opaque layer at the start") << 255 << 0ull << 155;
    }

    void faintLayerStaysInvisibleThroughTheCombiner()
    {
        QFETCH(int, alpha);
        QFETCH(qulonglong, time);
        QFETCH(int, expected);
        MotionerPtr motioner = create("Down Up 1 Enter");
        // Unlike the other tests, the variable is filled in by hand: a one-second entering
        // transition.
        WM_MN::WMMotionVariable variable;
        variable.bTransition = true;
        variable.bEnter = true;
        variable.duration = kSecond;
        motioner->SetMotionVariable(variable);
        WMMotionCombiner combiner;
        WM_MN::WMMediaParam media;
        // The time passed below is the media start plus the row's offset, so each row's time
        // counts from the start of the media.
        media.mediaStart = 2 * kSecond;
        media.mediaDuration = 10 * kSecond;
        combiner.SetWatermarkParam(media);
        QVERIFY(combiner.AddMotioner(motioner.get()));
        WM_MN::WMMotionChangeParam layer = textLayer(alpha);
        QVERIFY(combiner.ExecuteWatermarkParam(layer, nullptr, nullptr, media.mediaStart + time, kFrame));
        QCOMPARE(layer.alpha, expected);
    }

    void zeroDurationChangesNothing()
    {
        // Every listed name must create a motioner, and with duration 0 none of them may change
        // the layer.
        for (const char* name : kSlides) {
            MotionerPtr motioner = create(name);
            QVERIFY2(motioner, name);
            WM_MN::WMMotionVariable variable = window(TimeBase::Text);
            variable.duration = 0;
            motioner->SetMotionVariable(variable);
            const WM_MN::WMMotionChangeParam layer = textLayer(255);
            // The three progress values are the start, a point inside the first tenth where the
            // "1" enters move fastest, and the midpoint.
            for (const double p : {0.0, 0.05, 0.5}) {
                const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), layer, p);
                // Position and opacity are compared exactly here, not within a tolerance.
                QVERIFY2(out.x == layer.x && out.y == layer.y && out.alpha == layer.alpha, name);
            }
        }
    }
};

// QTEST_APPLESS_MAIN creates no application object, so the tests must not need an event loop.
QTEST_APPLESS_MAIN(tst_TextSlideMotions)
#include "tst_TextSlideMotions.moc"
