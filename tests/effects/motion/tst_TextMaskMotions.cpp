// Text mask motions: what each draws inside the text's box, and that nothing outside the box
// (nor past the mask) is ever touched.
#include "MotionFixture.h"
#include "WipeFixture.h"

#include "effects/motion/WMMotionCombiner.h"

#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using namespace MotionFixture;

namespace {

const char* const kBoxMotions[] = {"Roll Clockwise Enter", "Roll Clockwise Exit", "Pinwheel Enter",
                                   "Pinwheel Exit",        "Skew Split Enter",    "Skew Split Exit",
                                   "Drop Enter",           "Drop Exit",           "Round Zoom In Enter",
                                   "Round Zoom In Exit",   "Test Text Motion Exit"};

const unsigned char kUntouched = 77; // neither value a motion writes at its ends

struct Box
{
    int left, top, width, height;
};

// A text layer whose box on a W × H frame is exactly the given pixels (x, y is the centre).
WM_MN::WMMotionChangeParam layerFor(int W, int H, const Box& box, int angle = 0)
{
    WM_MN::WMMotionChangeParam layer;
    layer.isText = true;
    layer.x = (box.left + box.width / 2.0) / W;
    layer.y = (box.top + box.height / 2.0) / H;
    layer.width = double(box.width) / W;
    layer.height = double(box.height) / H;
    layer.angle = angle;
    return layer;
}

CWatermarkMotioner* motionerOf(const MotionerPtr& p)
{
    return static_cast<CWatermarkMotioner*>(p.get());
}

// The box a motion may draw in: the layer's own rectangle, or the turned layer's bounding box.
Box drawableBox(CWatermarkMotioner* motioner, const WM_MN::WMMotionChangeParam& layer, int W, int H)
{
    Box box{int((layer.x - layer.width / 2) * W + 0.5), int((layer.y - layer.height / 2) * H + 0.5),
            int(layer.width * W + 0.5), int(layer.height * H + 0.5)};
    if (layer.angle % 360 != 0)
        motioner->GetRotatedOutRect(box.left, box.top, box.width, box.height, layer.angle, box.left, box.top, box.width,
                                    box.height);
    return box;
}

bool inside(const Box& box, int x, int y)
{
    return x >= box.left && x < box.left + box.width && y >= box.top && y < box.top + box.height;
}

WM_MN::WMMotionChangeParam run(const char* name, Mask& mask, WM_MN::WMMotionChangeParam layer, double p)
{
    MotionerPtr motioner = create(name);
    motioner->SetMotionVariable(window(TimeBase::Continuous));
    mask.attach(layer);
    return runAt(motioner.get(), layer, p);
}

// Values of the box's pixels, row by row.
QVector<int> boxValues(const Mask& mask, const Box& box)
{
    QVector<int> out;
    for (int y = box.top; y < box.top + box.height; ++y)
        for (int x = box.left; x < box.left + box.width; ++x)
            out << mask.at(x, y);
    return out;
}

bool allEqual(const QVector<int>& values, int v)
{
    return std::all_of(values.begin(), values.end(), [v](int x) { return x == v; });
}

} // namespace

class tst_TextMaskMotions : public QObject
{
    Q_OBJECT

private slots:
    // Boxes inside, across each edge and wholly outside the frame, straight and turned: every
    // byte outside the clipped box keeps its value, padding and canaries included.
    void drawsOnlyInsideItsBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("progress");
        for (const char* name : kBoxMotions)
            for (const double p : {0.0, 0.35, 0.7, 1.0})
                QTest::addRow("%s at %.2f", name, p) << QString(name) << p;
    }

    void drawsOnlyInsideItsBox()
    {
        QFETCH(QString, name);
        QFETCH(double, progress);
        const int W = 97, H = 61;
        const QVector<Box> boxes{{20, 10, 40, 30},  {-15, 5, 40, 30}, {70, 20, 40, 30}, {30, -12, 30, 30},
                                 {30, 45, 30, 30},  {-20, -20, 140, 100}, {150, 10, 20, 20}, {10, -90, 20, 20},
                                 {40, 20, 1, 1}};
        for (const Box& b : boxes) {
            for (const int angle : {0, 30, -45, 360}) {
                MotionerPtr motioner = create(name.toLatin1().constData());
                motioner->SetMotionVariable(window(TimeBase::Continuous));
                Mask mask(W, H, kUntouched);
                WM_MN::WMMotionChangeParam layer = layerFor(W, H, b, angle);
                mask.attach(layer);
                const Box box = drawableBox(motionerOf(motioner), layer, W, H);
                const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), layer, progress);
                QVERIFY(out.maskUsed);
                QVERIFY(mask.canariesIntact());
                QPoint touched(-1, -1);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < mask.stride(); ++x)
                        if ((x >= W || !inside(box, x, y)) && mask.at(x, y) != kUntouched)
                            touched = QPoint(x, y);
                QVERIFY2(touched == QPoint(-1, -1), qPrintable(QString("box %1,%2 angle %3: pixel %4,%5")
                                                                   .arg(b.left).arg(b.top).arg(angle)
                                                                   .arg(touched.x()).arg(touched.y())));
                QCOMPARE(out.picture, nullptr);
                QCOMPARE(out.x, layer.x);
                QCOMPARE(out.alpha, layer.alpha);
            }
        }
    }

    // Degenerate frames, layers and periods: no byte past the mask, no undefined arithmetic (the
    // sanitizer build halts on any).
    void degenerateSizes()
    {
        const char* const names[] = {"Roll Clockwise Enter", "Pinwheel Exit",      "Skew Split Enter", "Skew Split Exit",
                                     "Drop Enter",           "Drop Exit",          "Round Zoom In Enter",
                                     "Round Zoom In Exit",   "Evaporate Enter",    "Evaporate Exit"};
        const int sizes[] = {0, 1, 2, 3, 7, 13, 24};
        const std::uint64_t durations[] = {0, kFrame, kFrame + 1, kSecond};
        const double layers[][4] = {{0.5, 0.5, 1, 1}, {0.5, 0.5, 0, 0}, {0.5, 0.5, -0.4, 2}, {1e300, -1e300, 1e300, 1}};
        for (const char* name : names)
            for (const int W : sizes)
                for (const int H : sizes)
                    for (const std::uint64_t duration : durations)
                        for (const auto& geometry : layers) {
                            MotionerPtr motioner = create(name);
                            WM_MN::WMMotionVariable variable = window(TimeBase::Continuous);
                            variable.duration = duration;
                            motioner->SetMotionVariable(variable);
                            Mask mask(W, H, kUntouched);
                            WM_MN::WMMotionChangeParam layer;
                            layer.x = geometry[0];
                            layer.y = geometry[1];
                            layer.width = geometry[2];
                            layer.height = geometry[3];
                            layer.angle = 45;
                            mask.attach(layer);
                            const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), layer, 0.5);
                            QVERIFY(mask.canariesIntact());
                            if (out.picture)
                                out.pictureFree(out.picture);
                        }
    }

    void nothingWithoutMask()
    {
        for (const char* name : {"Roll Clockwise Enter", "Pinwheel Exit", "Skew Split Enter", "Drop Exit",
                                 "Round Zoom In Enter", "Evaporate Enter", "Evaporate Exit", "Test Text Motion Exit"}) {
            MotionerPtr motioner = create(name);
            motioner->SetMotionVariable(window(TimeBase::Continuous));
            const WM_MN::WMMotionChangeParam layer = layerFor(100, 100, {10, 10, 50, 50});
            const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), layer, 0.5);
            QVERIFY2(!out.maskUsed, name);
            QVERIFY2(!out.picture, name);
            QCOMPARE(out.maskOffsetX, layer.maskOffsetX);
            QCOMPARE(out.maskScaleX, layer.maskScaleX);
        }
    }

    // Inside the box every pixel is written, whatever an earlier motioner left there.
    void boxEnds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("value");
        QTest::newRow("Roll Clockwise Enter at 1") << "Roll Clockwise Enter" << 1.0 << 255;
        QTest::newRow("Roll Clockwise Exit at 1") << "Roll Clockwise Exit" << 1.0 << 0;
        QTest::newRow("Test Text Motion Exit at 1") << "Test Text Motion Exit" << 1.0 << 0;
        QTest::newRow("Pinwheel Enter at 0") << "Pinwheel Enter" << 0.0 << 0;
        QTest::newRow("Pinwheel Enter at 1") << "Pinwheel Enter" << 1.0 << 255;
        QTest::newRow("Pinwheel Exit at 0") << "Pinwheel Exit" << 0.0 << 255;
        QTest::newRow("Pinwheel Exit at 1") << "Pinwheel Exit" << 1.0 << 0;
        QTest::newRow("Skew Split Enter closed at 0") << "Skew Split Enter" << 0.0 << 0;
        QTest::newRow("Skew Split Exit closed at 0") << "Skew Split Exit" << 0.0 << 255;
        QTest::newRow("Drop Enter at 0") << "Drop Enter" << 0.0 << 0;
        QTest::newRow("Round Zoom In Enter at 0") << "Round Zoom In Enter" << 0.0 << 0;
        QTest::newRow("Round Zoom In Enter at 1") << "Round Zoom In Enter" << 1.0 << 255;
        QTest::newRow("Round Zoom In Exit at 0") << "Round Zoom In Exit" << 0.0 << 255;
        QTest::newRow("Round Zoom In Exit at 1") << "Round Zoom In Exit" << 1.0 << 0;
    }

    void boxEnds()
    {
        QFETCH(QString, name);
        QFETCH(double, progress);
        QFETCH(int, value);
        const Box box{10, 10, 40, 40};
        Mask mask(64, 64, kUntouched);
        WM_MN::WMMotionChangeParam layer = layerFor(64, 64, box);
        layer.maskUsed = true; // an earlier motioner drew: these motions still write, not multiply
        MotionerPtr motioner = create(name.toLatin1().constData());
        motioner->SetMotionVariable(window(TimeBase::Continuous));
        mask.attach(layer);
        layer.maskUsed = true;
        runAt(motioner.get(), layer, progress);
        QVERIFY(allEqual(boxValues(mask, box), value));
    }

    // "Drop Enter" at the last share's end finds p beyond the six shares and leaves the box.
    void dropEnterDrawsNothingAtTheEnd()
    {
        Mask mask(64, 64, kUntouched);
        const WM_MN::WMMotionChangeParam out = run("Drop Enter", mask, layerFor(64, 64, {4, 2, 50, 60}), 1.0);
        QVERIFY(out.maskUsed);
        QVERIFY(allEqual(boxValues(mask, {0, 0, 64, 64}), kUntouched));
    }

    // A clock hand at 45 degrees pivoting 4 columns left of a 40 × 40 box at (10, 10).
    void rollSpots_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVector<int>>("values"); // at (10, 49), (49, 10), (10, 10), (30, 30)
        QTest::newRow("enter") << "Roll Clockwise Enter" << QVector<int>{0, 228, 255, 188};
        QTest::newRow("exit") << "Roll Clockwise Exit" << QVector<int>{255, 26, 0, 66};
    }

    void rollSpots()
    {
        QFETCH(QString, name);
        QFETCH(QVector<int>, values);
        Mask mask(64, 64, kUntouched);
        run(name.toLatin1().constData(), mask, layerFor(64, 64, {10, 10, 40, 40}), 0.5);
        QCOMPARE((QVector<int>{mask.at(10, 49), mask.at(49, 10), mask.at(10, 10), mask.at(30, 30)}), values);
    }

    // At the start only a ramp next to the vertical through the pivot shows, falling from the
    // vertical outwards; the rest of the box is 0.
    void rollStartsWithARamp()
    {
        Mask mask(64, 128, kUntouched);
        const Box box{10, 4, 20, 100}; // the pivot is 2 columns left of the box
        run("Roll Clockwise Enter", mask, layerFor(64, 128, box), 0.0);
        QVERIFY(mask.at(10, 4) > 200);
        QCOMPARE(mask.at(29, 103), 0);
        for (int y = box.top; y < box.top + box.height; ++y)
            for (int x = box.left + 1; x < box.left + box.width; ++x)
                QVERIFY(mask.at(x, y) <= mask.at(x - 1, y));
    }

    void pinwheelExitIsTheComplement_data()
    {
        QTest::addColumn<double>("progress");
        QTest::newRow("0.2") << 0.2;
        QTest::newRow("0.5") << 0.5;
        QTest::newRow("0.83") << 0.83;
    }

    void pinwheelExitIsTheComplement()
    {
        QFETCH(double, progress);
        const Box box{7, 5, 51, 37};
        Mask enter(64, 48, kUntouched), exit(64, 48, kUntouched);
        run("Pinwheel Enter", enter, layerFor(64, 48, box), progress);
        run("Pinwheel Exit", exit, layerFor(64, 48, box), progress);
        const QVector<int> a = boxValues(enter, box), b = boxValues(exit, box);
        for (int i = 0; i < a.size(); ++i) {
            QVERIFY(a[i] == 0 || a[i] == 255);
            QCOMPARE(a[i] + b[i], 255);
        }
    }

    // At 0.5 both lines run at 45 degrees through the centre (30, 25) of a 41 × 41 box.
    void pinwheelBladesAtHalf()
    {
        const Box box{10, 5, 41, 41};
        const int cx = 30, cy = 25;
        Mask mask(64, 64, kUntouched);
        run("Pinwheel Enter", mask, layerFor(64, 64, box), 0.5);
        // Blade edges may fall one column either way of the exact diagonal.
        const auto shown = [&](int x, int y) { return mask.at(x, y) == 255; };
        for (const int dy : {4, 10, 17}) {
            const int above = cy - dy, below = cy + dy;
            for (int x = box.left; x < box.left + box.width; ++x) {
                if (x < cx - dy - 1 || (x > cx + 1 && x < cx + dy - 1))
                    QVERIFY2(!shown(x, above), qPrintable(QString("above %1 at %2").arg(dy).arg(x)));
                if ((x > cx - dy + 1 && x < cx) || x > cx + dy + 1)
                    QVERIFY2(shown(x, above), qPrintable(QString("above %1 at %2").arg(dy).arg(x)));
                if (x < cx - dy - 1 || (x >= cx && x < cx + dy - 1))
                    QVERIFY2(shown(x, below), qPrintable(QString("below %1 at %2").arg(dy).arg(x)));
                if ((x > cx - dy + 1 && x < cx) || x > cx + dy + 1)
                    QVERIFY2(!shown(x, below), qPrintable(QString("below %1 at %2").arg(dy).arg(x)));
            }
        }
    }

    // The slit's upper edge ramps over F = 4 rows on a 100 × 100 frame; the centre column's
    // centre line is at row 50 of the full box.
    void skewSplitEdge_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVector<int>>("ramp"); // rows T0 − 1 … T0 + 4 of the centre column
        QTest::newRow("enter") << "Skew Split Enter" << QVector<int>{0, 0, 63, 127, 191, 255};
        QTest::newRow("exit") << "Skew Split Exit" << QVector<int>{255, 255, 191, 127, 63, 0};
    }

    void skewSplitEdge()
    {
        QFETCH(QString, name);
        QFETCH(QVector<int>, ramp);
        Mask mask(100, 100, kUntouched);
        run(name.toLatin1().constData(), mask, layerFor(100, 100, {0, 0, 100, 100}), 0.25);
        // E = trunc((50 + trunc(50 × 0.58)) × 0.25) = 19, so T0 = 31 and B0 = 69.
        QVector<int> column;
        for (int y = 30; y <= 35; ++y)
            column << mask.at(50, y);
        QCOMPARE(column, ramp);
        QCOMPARE(int(mask.at(50, 50)), ramp.last());
        QCOMPARE(int(mask.at(50, 69)), ramp.first());
        QCOMPARE(int(mask.at(50, 68)), ramp[2]);
    }

    // Frames too small for a soft edge get a hard one: only 0 and 255, and no division by 0.
    void smallFramesHaveHardEdges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        for (const char* name : {"Skew Split Enter", "Skew Split Exit", "Round Zoom In Enter", "Round Zoom In Exit"})
            for (const int size : {12, 24})
                QTest::addRow("%s, %d px", name, size) << QString(name) << size;
    }

    void smallFramesHaveHardEdges()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        const bool skew = name.startsWith("Skew");
        if (!skew && size > 12)
            return; // 24 px already gives the disc a soft rim of one pixel
        for (const double p : {0.3, 0.6}) {
            Mask mask(size, size, kUntouched);
            run(name.toLatin1().constData(), mask, layerFor(size, size, {0, 0, size, size}), p);
            const QVector<int> values = boxValues(mask, {0, 0, size, size});
            QVERIFY(std::all_of(values.begin(), values.end(), [](int v) { return v == 0 || v == 255; }));
            QVERIFY(values.contains(0));
            QVERIFY(values.contains(255));
        }
    }

    // Six strips of 10 rows in a 60-row box at row 2: the first falls during 6/21 of the window,
    // the second during 5/21, and so on.
    void dropStrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QVector<int>>("rows"); // the first column's value on each row of the box
        const auto rows = [](std::initializer_list<std::pair<int, int>> runs) {
            QVector<int> out;
            for (const auto& run : runs)
                out += QVector<int>(run.first, run.second);
            return out;
        };
        QTest::newRow("enter, one strip landed")
            << "Drop Enter" << 6.0 / 21 + 0.001 << rows({{50, 0}, {10, 255}});
        QTest::newRow("enter, second strip halfway")
            << "Drop Enter" << 6.0 / 21 + 5.0 / 42 << rows({{15, 0}, {10, 255}, {25, 0}, {10, 255}});
        QTest::newRow("exit, all in place") << "Drop Exit" << 0.0 << rows({{60, 255}});
        QTest::newRow("exit, lowest strip halfway out")
            << "Drop Exit" << 1.0 / 42 << rows({{50, 255}, {5, 0}, {5, 255}});
        QTest::newRow("exit, two gone, third starting")
            << "Drop Exit" << 3.0 / 21 + 0.0001 << rows({{40, 255}, {20, 0}});
        // The six shares subtracted in double leave the last one a hair short at p = 1, so the
        // first strip has not quite left: its top row is still at the box's bottom.
        QTest::newRow("exit, at the end") << "Drop Exit" << 1.0 << rows({{59, 0}, {1, 255}});
    }

    void dropStrips()
    {
        QFETCH(QString, name);
        QFETCH(double, progress);
        QFETCH(QVector<int>, rows);
        const Box box{4, 2, 50, 60};
        Mask mask(64, 64, kUntouched);
        run(name.toLatin1().constData(), mask, layerFor(64, 64, box), progress);
        QVector<int> column;
        for (int y = box.top; y < box.top + box.height; ++y) {
            column << mask.at(box.left, y);
            for (int x = box.left; x < box.left + box.width; ++x)
                QCOMPARE(mask.at(x, y), mask.at(box.left, y));
        }
        QCOMPARE(column, rows);
    }

    // The disc of "Round Zoom In Enter" against ImageMagick's circle of the same radius: they
    // may differ on the rim only.
    void roundZoomMatchesACircle()
    {
        const QString convert = QStandardPaths::findExecutable("convert");
        const QString compare = QStandardPaths::findExecutable("compare");
        if (convert.isEmpty() || compare.isEmpty())
            QSKIP("ImageMagick is not installed");
        const int W = 200, H = 150;
        Mask mask(W, H, kUntouched);
        // F = 12, half diagonal 75 of the 120 × 90 box, so R = trunc(0.5 × 87) = 43 at (100, 75).
        run("Round Zoom In Enter", mask, layerFor(W, H, {40, 30, 120, 90}), 0.5);
        const int radius = 43;
        Mask disc(W, H, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                disc.set(x, y, mask.at(x, y) != kUntouched && mask.at(x, y) > 0 ? 255 : 0);
        QCOMPARE(int(disc.at(100, 75)), 255);
        QCOMPARE(int(mask.at(100, 75)), 255);
        QCOMPARE(int(mask.at(40, 30)), 0);

        const long differing = WipeFixture::differingPixels(disc, QString("circle 100,75 %1,75").arg(100 + radius));
        QVERIFY(differing >= 0);
        QVERIFY2(differing <= 2 * M_PI * radius, qPrintable(QString::number(differing)));
        // The rim ramps inwards over F pixels.
        QVERIFY(mask.at(100 + radius - 6, 75) > 0 && mask.at(100 + radius - 6, 75) < 255);
        QCOMPARE(int(mask.at(100 + radius - 20, 75)), 255);
    }

    // The shape picture is placed over the layer's box, or over the turned layer's bounding box.
    void evaporatePlacement_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("angle");
        QTest::newRow("enter") << "Evaporate Enter" << 0;
        QTest::newRow("exit") << "Evaporate Exit" << 0;
        QTest::newRow("enter, whole turn") << "Evaporate Enter" << 360;
        QTest::newRow("enter, turned") << "Evaporate Enter" << 90;
        QTest::newRow("exit, turned back") << "Evaporate Exit" << -30;
    }

    void evaporatePlacement()
    {
        QFETCH(QString, name);
        QFETCH(int, angle);
        const int W = 200, H = 100;
        QByteArray shape(40 * 20, char(128));
        MotionerPtr motioner = create(name.toLatin1().constData());
        WM_MN::WMMotionVariable variable = window(TimeBase::Common);
        variable.shapeWidth = 40;
        variable.shapeHeight = 20;
        variable.shapeStride = 40;
        variable.shapePicture = reinterpret_cast<const unsigned char*>(shape.constData());
        motioner->SetMotionVariable(variable);
        Mask mask(W, H, kUntouched);
        WM_MN::WMMotionChangeParam layer = layerFor(W, H, {60, 40, 80, 20}, angle);
        mask.attach(layer);
        const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), layer, 0.5);
        QVERIFY(out.maskUsed);
        QVERIFY(out.picture);
        QVERIFY(allEqual(boxValues(mask, {0, 0, W, H}), kUntouched));
        if (angle % 360 == 0) {
            QCOMPARE(out.maskOffsetX, layer.x - layer.width / 2);
            QCOMPARE(out.maskOffsetY, layer.y - layer.height / 2);
            QCOMPARE(out.maskScaleX, layer.width);
            QCOMPARE(out.maskScaleY, layer.height);
        } else {
            const Box box = drawableBox(motionerOf(motioner), layer, W, H);
            QCOMPARE(out.maskScaleX, double(box.width) / W);
            QCOMPARE(out.maskScaleY, double(box.height) / H);
            QCOMPARE(out.maskOffsetX, layer.x - out.maskScaleX / 2);
            QCOMPARE(out.maskOffsetY, layer.y - out.maskScaleY / 2);
            if (angle == 90) {
                // Turned a quarter, the 80 × 20 box stands 20 wide and about 80 high.
                QCOMPARE(box.width, 20);
                QVERIFY(qAbs(box.height - 80) <= 1);
            }
        }
        out.pictureFree(out.picture);
    }

    // A period no longer than one frame leaves no room to move: the motion is complete at once.
    void periodOfOneFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::newRow("Round Zoom In Enter") << "Round Zoom In Enter" << 255;
        QTest::newRow("Pinwheel Exit") << "Pinwheel Exit" << 0;
        QTest::newRow("Drop Enter") << "Drop Enter" << int(kUntouched);
        QTest::newRow("Roll Clockwise Enter") << "Roll Clockwise Enter" << 255;
    }

    void periodOfOneFrame()
    {
        QFETCH(QString, name);
        QFETCH(int, value);
        const Box box{10, 10, 40, 30};
        for (const std::uint64_t duration : {kFrame, kFrame - 1, std::uint64_t(1)}) {
            MotionerPtr motioner = create(name.toLatin1().constData());
            WM_MN::WMMotionVariable variable = window(TimeBase::Continuous);
            variable.duration = duration;
            motioner->SetMotionVariable(variable);
            Mask mask(64, 64, kUntouched);
            WM_MN::WMMotionChangeParam layer = layerFor(64, 64, box);
            mask.attach(layer);
            runAt(motioner.get(), layer, 0.0);
            QVERIFY(allEqual(boxValues(mask, box), value));
        }
    }

    // Through the combiner, as the playback runs it: a one-frame period at the layer's start.
    void periodOfOneFrameThroughTheCombiner()
    {
        MotionerPtr motioner = create("Round Zoom In Enter");
        WM_MN::WMMotionVariable variable;
        variable.bTransition = false;
        variable.duration = kFrame;
        motioner->SetMotionVariable(variable);
        WMMotionCombiner combiner;
        WM_MN::WMMediaParam media;
        media.mediaDuration = 10 * kSecond;
        combiner.SetWatermarkParam(media);
        QVERIFY(combiner.AddMotioner(motioner.get()));
        QVERIFY(combiner.IsUseMask());
        Mask mask(64, 64, kUntouched);
        const Box box{10, 10, 40, 30};
        WM_MN::WMMotionChangeParam layer = layerFor(64, 64, box);
        mask.attach(layer);
        QVERIFY(combiner.ExecuteWatermarkParam(layer, nullptr, nullptr, 0, kFrame));
        QVERIFY(layer.maskUsed);
        QVERIFY(allEqual(boxValues(mask, box), 255));
    }
};

QTEST_APPLESS_MAIN(tst_TextMaskMotions)
#include "tst_TextMaskMotions.moc"
