// Transitions that act on the whole mask with one value, a split or a wave: exact bytes at
// chosen points, written or multiplied into an earlier motioner's mask, the following layer
// kept visible against a polygon drawn by Qt, and the shape picture of "Evaporate" and "Heart".

#include "MotionFixture.h"

#include "effects/motion/WMMaskRule.h"

#include <QPolygonF>
#include <QRandomGenerator>
#include <QTransform>
#include <QtTest>

#include <cmath>

using namespace MotionFixture;

namespace {

// Runs a member on a mask of W × H preset to fill, with maskUsed as given.
WM_MN::WMMotionChangeParam runOnMask(const char* name, bool enter, double p, Mask& mask, bool used,
                                     TimeBase base = TimeBase::Common, WM_MN::WMMotionChangeParam* next = nullptr)
{
    MotionerPtr motioner = create(name);
    motioner->SetMotionVariable(window(base, enter));
    WM_MN::WMMotionChangeParam param;
    param.width = 1;
    param.height = 1;
    mask.attach(param);
    param.maskUsed = used;
    return runAt(motioner.get(), param, p, next);
}

// A member no row binds, run on the block a frame hands a motioner: the motioner takes the
// block in through a row that changes nothing, then the spare works on it.
void runSpare(void (CWatermarkMotioner::*spare)(), bool enter, double p, Mask& mask, std::uint64_t duration = kSecond)
{
    CWatermarkMotioner motioner(GetWKMotionerManager()->GetWKMotionerName(0)); // "Normal"
    WM_MN::WMMotionVariable variable = window(TimeBase::Full, enter);
    variable.duration = duration;
    motioner.SetMotionVariable(variable);
    WM_MN::WMMotionChangeParam param;
    mask.attach(param);
    runAt(&motioner, param, p);
    (motioner.*spare)();
}

QVector<int> repeated(int value, int count) { return QVector<int>(count, value); }

QVector<int> split(int n, int first, int width, int rest)
{
    return repeated(first, n) + repeated(rest, width - n);
}

// Distance from a point to the outline of a polygon.
double distanceToOutline(const QPolygonF& polygon, const QPointF& point)
{
    double best = 1e300;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[(i + 1) % polygon.size()];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(point - a, ab) / len2, 0.0, 1.0) : 0.0;
        const QPointF d = point - (a + t * ab);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

} // namespace

class tst_MaskFadeTransitions : public QObject
{
    Q_OBJECT

private slots:
    void alpha_data();
    void alpha();
    void followingLayerStaysVisible_data();
    void followingLayerStaysVisible();
    void polygonPixelsByTheCrossingRule_data();
    void polygonPixelsByTheCrossingRule();
    void withoutMaskNothingChanges_data();
    void withoutMaskNothingChanges();
    void fadeGraySaturation_data();
    void fadeGraySaturation();
    void pullDown_data();
    void pullDown();
    void wipesFromTheLeft_data();
    void wipesFromTheLeft();
    void shapePicture_data();
    void shapePicture();
    void rippleColumns();
    void waveMovesUp();
    void sparesOnDegenerateFrames();
};

void tst_MaskFadeTransitions::alpha_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<double>("p");
    QTest::addColumn<bool>("used");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("value");

    QTest::newRow("enter half written") << true << 0.5 << false << 255 << 127;
    QTest::newRow("enter half multiplied") << true << 0.5 << true << 200 << 99;
    // trunc(255 × 127.5) = 32512 gives 127; the truncated 127 would give 126.
    QTest::newRow("multiplied by the real value") << true << 0.5 << true << 255 << 127;
    QTest::newRow("exit end") << false << 1.0 << false << 255 << 0;
    QTest::newRow("enter end") << true << 1.0 << false << 17 << 255;
    QTest::newRow("enter end multiplied") << true << 1.0 << true << 255 << 254;
    QTest::newRow("exit start") << false << 0.0 << false << 3 << 255;
}

void tst_MaskFadeTransitions::alpha()
{
    QFETCH(bool, enter);
    QFETCH(double, p);
    QFETCH(bool, used);
    QFETCH(int, preset);
    QFETCH(int, value);

    Mask mask(70, 9, static_cast<unsigned char>(preset));
    const WM_MN::WMMotionChangeParam out = runOnMask("Alpha", enter, p, mask, used);
    QVERIFY(out.maskUsed);
    for (int y = 0; y < mask.height(); ++y)
        QCOMPARE(mask.row(y), repeated(value, mask.width()));
    QVERIFY(mask.canariesIntact());
}

void tst_MaskFadeTransitions::followingLayerStaysVisible_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("outside");

    // Leaving at half way while the following layer, turned or not, lies over part of it.
    QTest::newRow("alpha square") << QByteArray("Alpha") << 0 << 127;
    QTest::newRow("alpha turned") << QByteArray("Alpha") << 30 << 127;
    QTest::newRow("fade gray turned") << QByteArray("Fade Gray") << 30 << 127;
    QTest::newRow("ripple turned") << QByteArray("Ripple") << 30 << 127;
}

void tst_MaskFadeTransitions::followingLayerStaysVisible()
{
    QFETCH(QByteArray, name);
    QFETCH(int, angle);
    QFETCH(int, outside);

    const int W = 96;
    const int H = 64;
    WM_MN::WMMotionChangeParam next;
    next.x = 0.3;
    next.y = 0.25;
    next.width = 0.4;
    next.height = 0.5;
    next.angle = angle;

    // The following layer's outline as Qt turns it about its centre, clipped to this layer.
    const QRectF rect(next.x * W, next.y * H, next.width * W, next.height * H);
    const QTransform turn = QTransform()
                                .translate(rect.center().x(), rect.center().y())
                                .rotate(angle)
                                .translate(-rect.center().x(), -rect.center().y());
    const QPolygonF outline = turn.map(QPolygonF(rect)).intersected(QPolygonF(QRectF(0, 0, W, H)));

    Mask mask(W, H);
    runOnMask(name.constData(), false, 0.5, mask, false, TimeBase::Common, &next);
    int inside = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QPointF point(x, y);
            // The engine turns its corners about a centre half a pixel off Qt's, and
            // truncates them: pixels near the outline may fall either way.
            if (distanceToOutline(outline, point) < 2.5)
                continue;
            const bool in = outline.containsPoint(point, Qt::OddEvenFill);
            inside += in;
            QVERIFY2(mask.at(x, y) == (in ? 255 : outside),
                     qPrintable(QString("(%1, %2) = %3").arg(x).arg(y).arg(mask.at(x, y))));
        }
    }
    QVERIFY(inside > 200);

    // Entering, there is no following layer to spare.
    Mask entering(W, H);
    runOnMask(name.constData(), true, 0.5, entering, false, TimeBase::Common, &next);
    for (int y = 0; y < H; ++y)
        QCOMPARE(entering.row(y), repeated(127, W));
}

void tst_MaskFadeTransitions::polygonPixelsByTheCrossingRule_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("real");
    QTest::newRow("alpha") << QByteArray("Alpha") << false;
    QTest::newRow("fade gray") << QByteArray("Fade Gray") << true;
}

void tst_MaskFadeTransitions::polygonPixelsByTheCrossingRule()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, real);

    // Random pairs of turned layers: every pixel is 255 exactly when the polygon of the
    // following layer has it inside its box and the even-odd rule puts it inside.
    QRandomGenerator random(53);
    const int W = 83;
    const int H = 47;
    int overlapping = 0;
    for (int round = 0; round < 150; ++round) {
        WM_MN::WMMotionChangeParam next;
        next.x = random.bounded(1.2) - 0.1;
        next.y = random.bounded(1.2) - 0.1;
        next.width = random.bounded(0.9) + 0.05;
        next.height = random.bounded(0.9) + 0.05;
        next.angle = random.bounded(360);
        WM_MN::WMMotionChangeParam param;
        param.x = random.bounded(0.5);
        param.y = random.bounded(0.5);
        param.width = random.bounded(0.8) + 0.2;
        param.height = random.bounded(0.8) + 0.2;
        param.angle = random.bounded(360);
        Mask mask(W, H);
        mask.attach(param);

        CWatermarkMotioner motioner(name == "Alpha" ? GetWKMotionerManager()->GetWKMotionerName(1)
                                                    : GetWKMotionerManager()->GetWKMotionerName(65));
        motioner.SetMotionVariable(window(TimeBase::Common, false));
        runAt(&motioner, param, 0.5, &next);

        // The motioner still holds the frame's block: its polygon is the one the motion used.
        int n = 0, minX = 0, maxX = W, minY = 0, maxY = H;
        int *ixs = nullptr, *iys = nullptr;
        double *dxs = nullptr, *dys = nullptr;
        if (real)
            motioner.GetIntersection(n, dxs, dys, minX, maxX, minY, maxY);
        else
            motioner.GetIntersection(n, ixs, iys, minX, maxX, minY, maxY);
        overlapping += n > 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const bool inBox = n > 0 && y >= minY && y <= maxY && x >= minX && x <= maxX;
                const bool inside = inBox
                    && (real ? WMMaskRule::IsInside(n, dxs, dys, double(x), double(y))
                             : WMMaskRule::IsInside(n, ixs, iys, x, y));
                if (mask.at(x, y) != (inside ? 255 : 127))
                    QFAIL(qPrintable(QString("round %1 (%2, %3): %4").arg(round).arg(x).arg(y).arg(mask.at(x, y))));
            }
        }
        delete[] ixs;
        delete[] iys;
        delete[] dxs;
        delete[] dys;
        QVERIFY(mask.canariesIntact());
    }
    QVERIFY(overlapping > 75);
}

void tst_MaskFadeTransitions::withoutMaskNothingChanges_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char* name : {"Alpha", "Fade Gray", "Pull Down", "Test1", "Test2", "Evaporate", "Heart", "Ripple",
                             "Test Transform Filter"})
        QTest::newRow(name) << QByteArray(name);
}

void tst_MaskFadeTransitions::withoutMaskNothingChanges()
{
    QFETCH(QByteArray, name);
    MotionerPtr motioner = create(name.constData());
    motioner->SetMotionVariable(window(TimeBase::Common, false));
    WM_MN::WMMotionChangeParam param;
    param.maskWidth = 64;
    param.maskHeight = 8;
    param.maskStride = 64;
    param.saturation = 80;
    param.filterName = "Earlier";
    const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), param, 0.5);
    QVERIFY(!out.maskUsed);
    QVERIFY(!out.picture);
    QCOMPARE(out.saturation, 80);
    QCOMPARE(QByteArray(out.filterName.c_str()), QByteArray("Earlier"));
}

void tst_MaskFadeTransitions::fadeGraySaturation_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("mask");

    QTest::newRow("exit half") << false << 0.5 << 25 << 127;
    QTest::newRow("enter half") << true << 0.5 << 25 << 127;
    QTest::newRow("enter start") << true << 0.0 << 0 << 0;
    QTest::newRow("exit start") << false << 0.0 << 100 << 255;
    QTest::newRow("enter quarter") << true << 0.25 << 6 << 63;
}

void tst_MaskFadeTransitions::fadeGraySaturation()
{
    QFETCH(bool, enter);
    QFETCH(double, p);
    QFETCH(int, saturation);
    QFETCH(int, mask);

    Mask m(20, 4);
    MotionerPtr motioner = create("Fade Gray");
    motioner->SetMotionVariable(window(TimeBase::Common, enter));
    WM_MN::WMMotionChangeParam param;
    m.attach(param);
    param.saturation = 100;
    const WM_MN::WMMotionChangeParam out = runAt(motioner.get(), param, p);
    QCOMPARE(out.saturation, saturation);
    QVERIFY(out.maskUsed);
    QCOMPARE(m.row(3), repeated(mask, 20));
}

void tst_MaskFadeTransitions::pullDown_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<double>("e");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QVector<int>>("rows"); // the value of each of the 8 rows

    // A dark band covers the top rows, l = trunc(8 × (1 − |1 − 2e|)) of them; below it the
    // leaving layer shows in the first half and the entering one in the second.
    QTest::newRow("exit quarter") << false << 0.25 << false << split(4, 0, 8, 255);
    QTest::newRow("enter quarter") << true << 0.25 << false << repeated(0, 8);
    QTest::newRow("middle") << true << 0.5 << false << repeated(0, 8);
    QTest::newRow("enter three quarters") << true << 0.75 << false << split(4, 0, 8, 255);
    QTest::newRow("exit three quarters") << false << 0.75 << false << repeated(0, 8);
    QTest::newRow("enter end") << true << 1.0 << false << repeated(255, 8);
    QTest::newRow("exit start multiplied") << false << 0.0 << true << repeated(254, 8);
    QTest::newRow("exit eighth multiplied") << false << 0.125 << true << split(2, 0, 8, 254);
}

void tst_MaskFadeTransitions::pullDown()
{
    QFETCH(bool, enter);
    QFETCH(double, e);
    QFETCH(bool, used);
    QFETCH(QVector<int>, rows);

    Mask mask(30, 8);
    const WM_MN::WMMotionChangeParam out = runOnMask("Pull Down", enter, e, mask, used, TimeBase::Full);
    QVERIFY(out.maskUsed);
    for (int y = 0; y < 8; ++y)
        QCOMPARE(mask.row(y), repeated(rows[y], 30));
    QVERIFY(mask.canariesIntact());
}

void tst_MaskFadeTransitions::wipesFromTheLeft_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<double>("q");
    QTest::addColumn<int>("columns"); // of 100 that take the reached value

    QTest::newRow("test1 half") << QByteArray("Test1") << true << 0.5 << 50;
    QTest::newRow("test1 half exit") << QByteArray("Test1") << false << 0.5 << 50;
    QTest::newRow("test1 quarter") << QByteArray("Test1") << true << 0.25 << 14;   // 0.5 − 0.5 cos(π/4)
    QTest::newRow("test1 start") << QByteArray("Test1") << true << 0.0 << 0;
    QTest::newRow("test1 end") << QByteArray("Test1") << true << 1.0 << 100;
    QTest::newRow("test2 half") << QByteArray("Test2") << true << 0.5 << 50;
    QTest::newRow("test2 quarter") << QByteArray("Test2") << true << 0.25 << 36; // tan(−0.6)·0.1944 + 0.5
    QTest::newRow("test2 start") << QByteArray("Test2") << false << 0.0 << 0;
    QTest::newRow("test2 end") << QByteArray("Test2") << false << 1.0 << 100;
}

void tst_MaskFadeTransitions::wipesFromTheLeft()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, enter);
    QFETCH(double, q);
    QFETCH(int, columns);

    Mask mask(100, 5, 99);
    const WM_MN::WMMotionChangeParam out = runOnMask(name.constData(), enter, q, mask, true);
    QVERIFY(out.maskUsed);
    const int reached = enter ? 255 : 0;
    for (int y = 0; y < mask.height(); ++y)
        QCOMPARE(mask.row(y), split(columns, reached, 100, 255 - reached));
}

void tst_MaskFadeTransitions::shapePicture_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("shapeWidth");
    QTest::addColumn<int>("shapeHeight");
    QTest::addColumn<int>("cropWidth");
    QTest::addColumn<int>("cropHeight");

    // A 200 × 100 frame: a wider picture keeps its middle columns, a taller one its middle rows.
    QTest::newRow("evaporate wide") << QByteArray("Evaporate") << 400 << 100 << 200 << 100;
    QTest::newRow("heart tall") << QByteArray("Heart") << 100 << 400 << 100 << 50;
    QTest::newRow("heart same shape") << QByteArray("Heart") << 60 << 30 << 60 << 30;
}

void tst_MaskFadeTransitions::shapePicture()
{
    QFETCH(QByteArray, name);
    QFETCH(int, shapeWidth);
    QFETCH(int, shapeHeight);
    QFETCH(int, cropWidth);
    QFETCH(int, cropHeight);

    // A radial grey picture: black in the middle, lighter outwards.
    const int stride = shapeWidth + 3;
    QVector<unsigned char> shape(stride * shapeHeight, 0);
    for (int i = 0; i < shapeHeight; ++i)
        for (int j = 0; j < shapeWidth; ++j)
            shape[i * stride + j] = static_cast<unsigned char>(
                std::min(255.0, std::hypot(j - shapeWidth / 2.0, i - shapeHeight / 2.0) * 255 / 120));
    const int left = (shapeWidth - cropWidth) / 2;
    const int top = (shapeHeight - cropHeight) / 2;

    for (double e : {0.0, 0.25, 0.5, 1.0}) {
        MotionerPtr motioner = create(name.constData());
        WM_MN::WMMotionVariable variable = window(TimeBase::Common, true);
        variable.shapeWidth = shapeWidth;
        variable.shapeHeight = shapeHeight;
        variable.shapeStride = stride;
        variable.shapePicture = shape.constData();
        motioner->SetMotionVariable(variable);
        Mask mask(200, 100, 77);
        WM_MN::WMMotionChangeParam param;
        mask.attach(param);
        WM_MN::WMMotionChangeParam out = runAt(motioner.get(), param, e);

        QVERIFY(out.maskUsed);
        QVERIFY(out.picture && out.pictureFree);
        QCOMPARE(out.pictureWidth, cropWidth);
        QCOMPARE(out.pictureHeight, cropHeight);
        QCOMPARE(out.pictureStride, stride);
        // D runs from −255 to 255; a grey level g shows trunc(√(V / 255) × 255) with
        // V = D + 255 − g held to 0..255: the darkest parts first.
        const int D = int(e * 510 - 255);
        for (int i = 0; i < cropHeight; ++i) {
            for (int j = 0; j < cropWidth; ++j) {
                const int g = shape[(top + i) * stride + left + j];
                const int V = std::clamp(D + 255 - g, 0, 255);
                const int want = int(std::sqrt(V / 255.0) * 255);
                const int got = out.picture[i * stride + j];
                if (got != want)
                    QFAIL(qPrintable(QString("e %1 (%2, %3): %4, not %5").arg(e).arg(j).arg(i).arg(got).arg(want)));
            }
        }
        if (e == 0.0)
            QCOMPARE(int(*std::max_element(out.picture, out.picture + cropWidth)), 0);
        if (e == 1.0)
            QCOMPARE(int(*std::min_element(out.picture, out.picture + cropWidth)), 255);
        QCOMPARE(mask.row(50), repeated(77, 200));
        out.pictureFree(out.picture);
    }
}

void tst_MaskFadeTransitions::rippleColumns()
{
    // From 0.9 on the whole mask holds the plain progress.
    Mask late(40, 6, 3);
    runSpare(&CWatermarkMotioner::RippleTrans, true, 0.95, late);
    for (int y = 0; y < late.height(); ++y)
        QCOMPARE(late.row(y), repeated(242, 40));
    Mask lateExit(40, 6, 3);
    runSpare(&CWatermarkMotioner::RippleTrans, false, 0.95, lateExit);
    QCOMPARE(lateExit.row(5), repeated(12, 40));

    // Before: bands of one value per column under a bell, the middle column shown on entry
    // and the picture mirrored about the middle.
    Mask early(100, 6, 3);
    runSpare(&CWatermarkMotioner::RippleTrans, true, 0.0, early);
    const QVector<int> row = early.row(0);
    for (int y = 1; y < early.height(); ++y)
        QCOMPARE(early.row(y), row);
    QCOMPARE(row[50], 255); // r = 0: the top of the bell
    for (int c = 1; c < 50; ++c)
        QVERIFY2(std::abs(row[50 - c] - row[50 + c]) <= 1, qPrintable(QString::number(c)));
    QVERIFY(*std::min_element(row.begin(), row.end()) == 0);
    QVERIFY(early.canariesIntact());
}

void tst_MaskFadeTransitions::waveMovesUp()
{
    // Under 20 rows, or under 10 columns, there is no wave: the mask stays as it was.
    for (QSize size : {QSize(100, 15), QSize(9, 60), QSize(0, 60)}) {
        Mask mask(size.width(), size.height(), 42);
        runSpare(&CWatermarkMotioner::WaveMovesUpTrans, true, 0.5, mask);
        for (int y = 0; y < mask.height(); ++y)
            QCOMPARE(mask.row(y), repeated(42, size.width()));
        QVERIFY(mask.canariesIntact());
    }

    // At the start only the last row is reached; at the end every row.
    Mask start(100, 60, 42);
    runSpare(&CWatermarkMotioner::WaveMovesUpTrans, true, 0.0, start);
    for (int y = 0; y < 59; ++y)
        QCOMPARE(start.row(y), repeated(0, 100));
    QCOMPARE(start.row(59), repeated(255, 100));
    Mask end(100, 60, 42);
    runSpare(&CWatermarkMotioner::WaveMovesUpTrans, false, 1.0, end);
    for (int y = 0; y < 60; ++y)
        QCOMPARE(end.row(y), repeated(0, 100));

    // Half way, H = 60: a band of b = 4 rows (60 / 20 = 3, made even) holds the wave front,
    // ten waves across the width; above it the unreached value, below it the reached one.
    Mask middle(100, 60, 42);
    runSpare(&CWatermarkMotioner::WaveMovesUpTrans, true, 0.5, middle);
    int firstMixed = -1;
    int lastMixed = -1;
    for (int y = 0; y < 60; ++y) {
        const QVector<int> row = middle.row(y);
        if (row != repeated(0, 100) && row != repeated(255, 100)) {
            firstMixed = firstMixed < 0 ? y : firstMixed;
            lastMixed = y;
        }
    }
    QVERIFY(firstMixed > 0 && lastMixed < 59);
    QVERIFY2(lastMixed - firstMixed + 1 <= 4, qPrintable(QString("%1..%2").arg(firstMixed).arg(lastMixed)));
    for (int y = 0; y < firstMixed; ++y)
        QCOMPARE(middle.row(y), repeated(0, 100));
    for (int y = lastMixed + 1; y < 60; ++y)
        QCOMPARE(middle.row(y), repeated(255, 100));
    // One edge per column; ten waves along the width, each ten columns long (up to the
    // truncation of a level that lies on a whole row).
    QVector<int> front;
    for (int c = 0; c < 100; ++c) {
        int edge = 60;
        for (int y = 59; y >= 0 && middle.at(c, y) == 255; --y)
            edge = y;
        for (int y = 0; y < edge; ++y)
            QCOMPARE(middle.at(c, y), static_cast<unsigned char>(0));
        front << edge;
    }
    for (int c = 0; c + 10 < 100; ++c)
        QVERIFY2(std::abs(front[c] - front[c + 10]) <= 1, qPrintable(QString::number(c)));
    QVERIFY(*std::max_element(front.begin(), front.end()) - *std::min_element(front.begin(), front.end()) >= 3);
    QVERIFY(middle.canariesIntact());
}

void tst_MaskFadeTransitions::sparesOnDegenerateFrames()
{
    // Tiny and empty frames, empty windows: the spares stay inside the mask (the sanitizer
    // build also catches a division by zero or a value that is no number reaching an int).
    for (int W : {0, 1, 2, 9, 10, 11})
        for (int H : {0, 1, 2, 9, 10, 20, 21})
            for (std::uint64_t duration : {std::uint64_t(0), kFrame, kSecond})
                for (double p : {0.0, 0.5, 1.0})
                    for (auto spare : {&CWatermarkMotioner::RippleTrans, &CWatermarkMotioner::WaveMovesUpTrans}) {
                        Mask mask(W, H);
                        runSpare(spare, p < 1, p, mask, duration);
                        QVERIFY(mask.canariesIntact());
                    }
}

QTEST_APPLESS_MAIN(tst_MaskFadeTransitions)
#include "tst_maskfadetransitions.moc"
