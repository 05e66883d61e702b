// The mask routines: the polygon of the following layer, the crossing test, the
// write-or-multiply rule, the rotated box, the rotation of a point and the shape pictures.

#include <limits>
#include "MotionFixture.h"

#include "effects/motion/QRotatedRectF.h"
#include "effects/motion/WMMaskRule.h"

#include <QtTest>

#include <QPolygonF>
#include <QRandomGenerator>
#include <QTransform>

#include <cmath>

using namespace MotionFixture;

namespace {

// Reaches the working block, as a motion of the class does.
class Probe : public CWatermarkMotioner
{
public:
    // Passes the name held in entry 1 of g_WMMotionerInfo to the base, so every test works on one
    // real motion and reaches its protected routines directly.
    Probe()
        : CWatermarkMotioner(g_WMMotionerInfo[1].name)
    {
    }
    // Returns a reference, so tests set result, nextParam and motionTime in place before calling a
    // routine and read result back afterwards.
    WM_MN::WMMotionerParam& block() { return m_param; }
    // Forwards to SetMotionVariable so a test can install a variable block, including the shape
    // picture, its size and stride, and the enter flag.
    void setVariable(const WM_MN::WMMotionVariable& v) { SetMotionVariable(v); }
};

// Fills only position, size and angle; every other field keeps what a default-constructed
// WMMotionChangeParam holds. Against a 100-pixel mask, x 0.5 with width 0.5 is expected to give
// the box 50..100, so the following-layer tests pass fractions of the mask.
WM_MN::WMMotionChangeParam layer(double x, double y, double w, double h, int angle = 0)
{
    WM_MN::WMMotionChangeParam p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.angle = angle;
    return p;
}

// Shortest distance from p to any edge of the closed polygon, the last vertex joining the first.
// Each edge projects p onto a–b with t clamped to [0, 1]; a zero-length edge uses a. Example: edge
// (0,0)–(10,0), p (13,4): t = 130 / 100 = 1.3, clamped to 1, q = (10,0), distance hypot(3, 4) = 5.
// An empty polygon returns 1e300.
double edgeDistance(const QPolygonF& polygon, const QPointF& p)
{
    double best = 1e300;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        const QPointF ab = b - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? qBound(0.0, QPointF::dotProduct(p - a, ab) / len2, 1.0) : 0.0;
        const QPointF q = a + t * ab;
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    }
    return best;
}

// Counts calls to countingFree; secondPictureReleasesTheFirst resets it before use.
int freedPictures = 0;
// Installed as pictureFree so a test can count releases. It frees with std::free, matching the
// std::malloc used for the preset picture.
void countingFree(unsigned char* picture)
{
    ++freedPictures;
    std::free(picture);
}

} // namespace

// Each private slot is one Qt test case; a slot ending in _data supplies the rows its partner runs
// once each.
class tst_MaskPolygon : public QObject
{
    Q_OBJECT

private slots:
    void crossingTestAgainstQt();
    void writeOrMultiply_data();
    void writeOrMultiply();
    void truncation_data();
    void truncation();
    void rotatedOutRect_data();
    void rotatedOutRect();
    void rotatedOutRectAgainstQt();
    void rotatedOutRectNearIntegerLimits();
    void rotatePoint();
    void polygonOfTheFollowingLayer_data();
    void polygonOfTheFollowingLayer();
    void shapeCrop_data();
    void shapeCrop();
    void shapeRamps_data();
    void shapeRamps();
    void shapeKeepsTheFollowingLayer();
    void shapeWithoutMaskOrShape();
    void secondPictureReleasesTheFirst();
};

// Intersects 200 pairs of random rotated rectangles, seeded so runs repeat. For each result with
// at least three corners, it checks IsInside at 100 random points against QPolygonF's odd-even
// test, first with double corners and then with every corner truncated to int.
void tst_MaskPolygon::crossingTestAgainstQt()
{
    QRandomGenerator random(52);
    int inside = 0, checked = 0;
    for (int c = 0; c < 200; ++c) {
        const QRotatedRectF a(random.bounded(100), random.bounded(100), 20 + random.bounded(150), 20 + random.bounded(150),
                              random.bounded(360));
        const QRotatedRectF b(random.bounded(100), random.bounded(100), 20 + random.bounded(150), 20 + random.bounded(150),
                              random.bounded(360));
        const QVector<QPointF> found = a.Intersection(b);
        // Fewer than three crossing points enclose no area, so the pair is skipped.
        if (found.size() < 3)
            continue;
        QPolygonF real(found);
        // IsInside takes separate x and y arrays, so double and int sets are built; truncated
        // mirrors the int set as a QPolygonF to give the reference answer.
        QVector<double> xs, ys;
        QVector<int> ixs, iys;
        QPolygonF truncated;
        for (const QPointF& p : found) {
            xs << p.x();
            ys << p.y();
            ixs << int(p.x());
            iys << int(p.y());
            truncated << QPointF(int(p.x()), int(p.y()));
        }
        for (int k = 0; k < 100; ++k) {
            const QPoint p(random.bounded(-10, 300), random.bounded(-10, 300));
            // On-edge points may legitimately go either way; the integer form also truncates
            // each crossing, so it is compared a pixel away from the edges.
            if (edgeDistance(real, p) > 1e-3) {
                const bool expected = real.containsPoint(p, Qt::OddEvenFill);
                QCOMPARE(WMMaskRule::IsInside(xs.size(), xs.constData(), ys.constData(), double(p.x()), double(p.y())),
                         expected);
                // Counts inside answers so the final checks can prove both outcomes occurred
                // often.
                inside += expected;
                ++checked;
            }
            // The margin is measured against the truncated polygon itself, the one both sides of
            // this comparison see.
            if (edgeDistance(truncated, p) > 1.5)
                QCOMPARE(WMMaskRule::IsInside(ixs.size(), ixs.constData(), iys.constData(), p.x(), p.y()),
                         truncated.containsPoint(p, Qt::OddEvenFill));
        }
    }
    // Rules out a run that skipped most samples: at least 1000 comparisons, and over 100 of them
    // inside.
    QVERIFY(checked > 1000);
    QVERIFY(inside > 100);
    // No vertices: nothing is inside.
    QVERIFY(!WMMaskRule::IsInside(0, static_cast<const int*>(nullptr), nullptr, 0, 0));
}

void tst_MaskPolygon::writeOrMultiply_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("real");
    QTest::addColumn<bool>("multiply");
    QTest::addColumn<int>("expected");
    QTest::newRow("write") << 255 << 128.0 << false << false << 128;
    QTest::newRow("write real, truncated") << 255 << 127.9 << true << false << 127;
    QTest::newRow("half of half") << 128 << 128.0 << false << true << 64;
    QTest::newRow("full of full") << 255 << 255.0 << false << true << 254;
    QTest::newRow("full of 170") << 170 << 255.0 << false << true << 169;
    QTest::newRow("real multiplied") << 200 << 127.5 << true << true << 99;
    QTest::newRow("real where truncating first differs") << 255 << 100.9 << true << true << 100;
    QTest::newRow("integer of the same") << 255 << 100.0 << false << true << 99;
    QTest::newRow("zero") << 0 << 255.0 << false << true << 0;
}

// The real column picks the Put overload: the double value itself, or the value truncated to int
// before the call.
void tst_MaskPolygon::writeOrMultiply()
{
    QFETCH(int, byte);
    QFETCH(double, value);
    QFETCH(bool, real);
    QFETCH(bool, multiply);
    QFETCH(int, expected);
    unsigned char b = static_cast<unsigned char>(byte);
    if (real)
        WMMaskRule::Put(b, value, multiply);
    else
        WMMaskRule::Put(b, int(value), multiply);
    QCOMPARE(int(b), expected);
}

// Truncation is toward zero (−24.5 → −24). NaN maps to 0, and values outside the int range
// saturate at INT_MAX or INT_MIN.
void tst_MaskPolygon::truncation_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("positive") << 2.9 << 2;
    QTest::newRow("negative") << -24.5 << -24;
    QTest::newRow("no number") << std::nan("") << 0;
    QTest::newRow("huge") << 1e300 << INT_MAX;
    QTest::newRow("minus infinity") << -HUGE_VAL << INT_MIN;
}

void tst_MaskPolygon::truncation()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(WMMaskRule::TruncToInt(value), expected);
}

// A 100×50 box at the origin turned 90 degrees about its centre (50, 25) spans x 25..75 and y
// −25..75. The expected top is −24, so the height is 75 − (−24) = 99. This matches the
// add-0.5-then-truncate-toward-zero rounding noted at rotatePoint.
void tst_MaskPolygon::rotatedOutRect_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("0") << 0 << QRect(0, 0, 100, 50);
    QTest::newRow("90") << 90 << QRect(25, -24, 50, 99);
}

void tst_MaskPolygon::rotatedOutRect()
{
    QFETCH(int, angle);
    QFETCH(QRect, expected);
    Probe probe;
    int x = 0, y = 0, w = 0, h = 0;
    probe.GetRotatedOutRect(0, 0, 100, 50, angle, x, y, w, h);
    QCOMPARE(QRect(x, y, w, h), expected);
}

// Checks 1000 random boxes against QTransform's bounding rectangle of the same box turned about
// its centre, allowing one pixel at each side.
void tst_MaskPolygon::rotatedOutRectAgainstQt()
{
    QRandomGenerator random(7);
    Probe probe;
    for (int c = 0; c < 1000; ++c) {
        // Kept in positive coordinates: the routine truncates toward zero, so below 0 its
        // corners may lie up to 1.5 px off (−24.5 becomes −24 by design).
        const int x = random.bounded(300, 800), y = random.bounded(300, 800);
        const int w = random.bounded(1, 400), h = random.bounded(1, 400), angle = random.bounded(-360, 720);
        int ox = 0, oy = 0, ow = 0, oh = 0;
        probe.GetRotatedOutRect(x, y, w, h, angle, ox, oy, ow, oh);
        // The centre uses integer division before conversion, so an odd size puts it on a whole
        // pixel: x 300, w 7 gives cx 303, not 303.5.
        const double cx = x + w / 2, cy = y + h / 2;
        // Translate, rotate, translate back turns the box about (cx, cy); mapRect then returns the
        // axis-aligned bounds of the turned corners.
        const QRectF box = QTransform().translate(cx, cy).rotate(angle).translate(-cx, -cy).mapRect(QRectF(x, y, w, h));
        const QString where = QString("%1 %2 %3 %4 at %5").arg(x).arg(y).arg(w).arg(h).arg(angle);
        QVERIFY2(std::fabs(ox - box.left()) <= 1 && std::fabs(oy - box.top()) <= 1, qPrintable(where));
        // QRectF::right() is left + width, so it is compared with ox + ow rather than with the
        // last covered pixel.
        QVERIFY2(std::fabs(ox + ow - box.right()) <= 1 && std::fabs(oy + oh - box.bottom()) <= 1, qPrintable(where));
    }
}

// Boxes whose corners or sizes lie within 10 of the int limits are turned by 0, 30 and 90 degrees.
// Only non-negative output sizes are required.
void tst_MaskPolygon::rotatedOutRectNearIntegerLimits()
{
    Probe probe;
    const int big = std::numeric_limits<int>::max() - 10, small = std::numeric_limits<int>::min() + 10;
    const int boxes[][4] = {{big, big, 100, 50}, {small, small, 100, 50}, {0, 0, big, big}, {small, 0, big, 10}};
    for (const auto& b : boxes) {
        for (int angle : {0, 30, 90}) {
            // Width and height start at −1, so the checks also fail if the routine leaves them
            // unset.
            int ox = 0, oy = 0, ow = -1, oh = -1;
            probe.GetRotatedOutRect(b[0], b[1], b[2], b[3], angle, ox, oy, ow, oh);
            QVERIFY(ow >= 0);
            QVERIFY(oh >= 0);
        }
    }
}

// Compares Rotate with QTransform for 1000 random points turned about random centres by 0 to 2π
// radians, allowing one pixel per axis.
void tst_MaskPolygon::rotatePoint()
{
    QRandomGenerator random(11);
    Probe probe;
    for (int c = 0; c < 1000; ++c) {
        const int px = random.bounded(400, 600), py = random.bounded(400, 600);
        const int cx = random.bounded(450, 550), cy = random.bounded(450, 550);
        const double radians = random.bounded(6.283185308);
        int ox = 0, oy = 0;
        // The turned point comes back through the first two arguments; the point to turn and then
        // the centre follow.
        probe.Rotate(ox, oy, px, py, cx, cy, radians);
        const QPointF q = QTransform().translate(cx, cy).rotateRadians(radians).translate(-cx, -cy).map(QPointF(px, py));
        // The routine adds 0.5 and truncates toward zero: within one pixel of the exact point.
        QVERIFY(std::fabs(ox - q.x()) <= 1 && std::fabs(oy - q.y()) <= 1);
    }
    int ox = 0, oy = 0;
    probe.Rotate(ox, oy, 10, 0, 0, 0, 3.141592654 / 2);
    QCOMPARE(QPoint(ox, oy), QPoint(0, 10)); // clockwise on the screen
}

// The current layer fills a 100×100 mask, and the next is half as wide and high at x = nextX. Only
// a leaving layer with an overlapping next layer gives a polygon. Entering, having no next layer,
// or a next layer at x 2.0 (past the current one) give none. The leaving row's next layer spans
// 50..100 × 0..50.
void tst_MaskPolygon::polygonOfTheFollowingLayer_data()
{
    QTest::addColumn<bool>("enter");
    QTest::addColumn<bool>("withNext");
    QTest::addColumn<double>("nextX");
    QTest::addColumn<bool>("overlap");
    QTest::addColumn<QRect>("box"); // minX, minY, maxX − minX, maxY − minY of the integer form
    QTest::newRow("leaving") << false << true << 0.5 << true << QRect(50, 0, 50, 50);
    QTest::newRow("leaving, next turned") << false << true << 0.25 << true << QRect(25, 0, 50, 50); // turned corners sit half a pixel on
    QTest::newRow("entering") << true << true << 0.5 << false << QRect();
    QTest::newRow("last layer") << false << false << 0.5 << false << QRect();
    QTest::newRow("apart") << false << true << 2.0 << false << QRect();
}

void tst_MaskPolygon::polygonOfTheFollowingLayer()
{
    QFETCH(bool, enter);
    QFETCH(bool, withNext);
    QFETCH(double, nextX);
    QFETCH(bool, overlap);
    QFETCH(QRect, box);

    Probe probe;
    WM_MN::WMMotionVariable v;
    v.bEnter = enter;
    probe.setVariable(v);
    // Only the turned row gives the next layer an angle; the data tag must match that row's name
    // exactly.
    WM_MN::WMMotionChangeParam next = layer(nextX, 0.0, 0.5, 0.5, QTest::currentDataTag() == QByteArray("leaving, next turned") ? 90 : 0);
    probe.block().result = layer(0.0, 0.0, 1.0, 1.0);
    probe.block().result.maskWidth = 100;
    probe.block().result.maskHeight = 100;
    // next lives on this stack frame, so the pointer stays valid through both GetIntersection
    // calls.
    probe.block().nextParam = withNext ? &next : nullptr;

    // The caller's preset survives an empty polygon.
    int count = -1, minX = 0, maxX = 100, minY = 0, maxY = 100;
    int* xs = nullptr;
    int* ys = nullptr;
    // The test frees xs and ys with delete[], so the int overload must return new[] arrays or
    // leave them null, as the empty case checks.
    probe.GetIntersection(count, xs, ys, minX, maxX, minY, maxY);
    // Corners found both as a corner and as a crossing come twice.
    QCOMPARE(count >= 3, overlap);
    if (!overlap) {
        QCOMPARE(count, 0);
        QVERIFY(!xs && !ys);
        QCOMPARE(QRect(minX, minY, maxX - minX, maxY - minY), QRect(0, 0, 100, 100));
    } else {
        QCOMPARE(QRect(minX, minY, maxX - minX, maxY - minY), box);
    }
    delete[] xs;
    delete[] ys;

    // The double overload must report the same corner count and the same integer bounds, so both
    // forms describe one polygon.
    double* rxs = nullptr;
    double* rys = nullptr;
    // rn starts at −1 so an untouched count fails the comparison.
    int rn = -1, rminX = 0, rmaxX = 100, rminY = 0, rmaxY = 100;
    probe.GetIntersection(rn, rxs, rys, rminX, rmaxX, rminY, rmaxY);
    QCOMPARE(rn, count);
    if (overlap)
        QCOMPARE(QRect(rminX, rminY, rmaxX - rminX, rmaxY - rminY), box);
    delete[] rxs;
    delete[] rys;
}

// The shape is cropped about its centre to the frame's aspect ratio. 400×100 against 2:1 keeps
// 200×100 from x (400 − 200) / 2 = 100. 100×400 keeps 100×50 from y (400 − 50) / 2 = 175. A 60×30
// picture is already 2:1 and stays whole.
void tst_MaskPolygon::shapeCrop_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("shape");
    QTest::addColumn<QRect>("crop");
    QTest::newRow("wider than the frame") << QSize(200, 100) << QSize(400, 100) << QRect(100, 0, 200, 100);
    QTest::newRow("taller than the frame") << QSize(200, 100) << QSize(100, 400) << QRect(0, 175, 100, 50);
    QTest::newRow("same aspect") << QSize(200, 100) << QSize(60, 30) << QRect(0, 0, 60, 30);
}

void tst_MaskPolygon::shapeCrop()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, shape);
    QFETCH(QRect, crop);
    // Each row is padded by 5 bytes so the stride differs from the width. The pattern (x + 3y) mod
    // 251 changes with position, so a wrong crop offset shows in the bytes.
    const int stride = shape.width() + 5;
    std::vector<unsigned char> grey(std::size_t(stride) * shape.height());
    for (int y = 0; y < shape.height(); ++y)
        for (int x = 0; x < shape.width(); ++x)
            grey[std::size_t(y) * stride + x] = static_cast<unsigned char>((x + 3 * y) % 251);

    Mask mask(frame.width(), frame.height());
    Probe probe;
    WM_MN::WMMotionVariable v = window(TimeBase::Common);
    v.shapePicture = grey.data();
    v.shapeWidth = shape.width();
    v.shapeHeight = shape.height();
    v.shapeStride = stride;
    probe.setVariable(v);
    mask.attach(probe.block().result);
    probe.block().motionTime = timeAt(0.5); // D = 0, so each byte is 255 − grey
    probe.InsideMaskAddEnter();

    const WM_MN::WMMotionChangeParam& r = probe.block().result;
    QCOMPARE(QSize(r.pictureWidth, r.pictureHeight), crop.size());
    // The picture keeps the source stride, so crop row i starts at i × stride, not i × width.
    QCOMPARE(r.pictureStride, stride);
    QVERIFY(r.maskUsed);
    for (int i = 0; i < crop.height(); ++i)
        for (int j = 0; j < crop.width(); ++j)
            QCOMPARE(int(r.picture[std::size_t(i) * stride + j]),
                     255 - (crop.x() + j + 3 * (crop.y() + i)) % 251);
    QCOMPARE(mask.row(0), QVector<int>(frame.width(), 255)); // the mask itself is left alone
    QVERIFY(mask.canariesIntact());
    // Released through the hook the routine stored in result.
    r.pictureFree(r.picture);
}

// Each row fills the shape with one grey level and expects one value everywhere. Halfway through,
// the enter routine gives 255 − grey in either direction and the exit routine gives grey. The
// reverse routine gives the exit value when entering and the enter value when leaving. At a
// quarter, black already reaches 128 while grey 200 is still 0.
void tst_MaskPolygon::shapeRamps_data()
{
    QTest::addColumn<int>("routine"); // 0 square root, 1 enter, 2 exit, 3 reverse
    QTest::addColumn<bool>("enter");
    QTest::addColumn<double>("p");
    QTest::addColumn<int>("grey");
    QTest::addColumn<int>("value");
    QTest::newRow("square root, entering, e 0") << 0 << true << 0.0 << 0 << 0;
    QTest::newRow("square root, entering, e 1") << 0 << true << 1.0 << 255 << 255;
    QTest::newRow("square root, entering, half") << 0 << true << 0.5 << 191 << int(std::sqrt(64 / 255.0) * 255);
    QTest::newRow("square root, leaving, half") << 0 << false << 0.5 << 191 << 255 - int(std::sqrt(64 / 255.0) * 255);
    QTest::newRow("linear entering") << 1 << true << 0.5 << 100 << 155;
    QTest::newRow("linear entering ignores direction") << 1 << false << 0.5 << 100 << 155;
    QTest::newRow("linear leaving") << 2 << true << 0.5 << 100 << 100;
    QTest::newRow("reverse entering") << 3 << true << 0.5 << 100 << 100;
    QTest::newRow("reverse leaving") << 3 << false << 0.5 << 100 << 155;
    QTest::newRow("dark parts first") << 1 << true << 0.25 << 0 << 128;
    QTest::newRow("light parts later") << 1 << true << 0.25 << 200 << 0;
}

void tst_MaskPolygon::shapeRamps()
{
    QFETCH(int, routine);
    QFETCH(bool, enter);
    QFETCH(double, p);
    QFETCH(int, grey);
    QFETCH(int, value);
    const std::vector<unsigned char> shape(64 * 32, static_cast<unsigned char>(grey));
    Mask mask(64, 32);
    Probe probe;
    WM_MN::WMMotionVariable v = window(TimeBase::Common, enter);
    v.shapePicture = shape.data();
    v.shapeWidth = 64;
    v.shapeHeight = 32;
    v.shapeStride = 64;
    probe.setVariable(v);
    mask.attach(probe.block().result);
    probe.block().motionTime = timeAt(p);
    // Each row runs exactly one routine on a fresh probe and mask.
    switch (routine) {
    case 0:
        probe.InsideMaskAdd();
        break;
    case 1:
        probe.InsideMaskAddEnter();
        break;
    case 2:
        probe.InsideMaskAddExit();
        break;
    default:
        probe.InsideMaskAddReverse();
        break;
    }
    const WM_MN::WMMotionChangeParam& r = probe.block().result;
    QCOMPARE(QSize(r.pictureWidth, r.pictureHeight), QSize(64, 32));
    // A uniform input lets all 64 × 32 bytes be compared with one expected value.
    for (int i = 0; i < 32 * 64; ++i)
        QCOMPARE(int(r.picture[i]), value);
    r.pictureFree(r.picture);
}

void tst_MaskPolygon::shapeKeepsTheFollowingLayer()
{
    // Leaving at e = 1 hides the whole picture except where the following layer covers this
    // one: its left half, less the one-pixel border the routine keeps off the polygon's box.
    const std::vector<unsigned char> shape(100 * 50, 0);
    Mask mask(100, 50);
    // Covers the left half of the current layer: x 0..50 and y 0..50 of the 100×50 mask.
    WM_MN::WMMotionChangeParam next = layer(0.0, 0.0, 0.5, 1.0);
    for (int routine : {0, 3}) {
        // Each pass gets a fresh Probe and a reassigned result, so the second routine does not see
        // the first one's state.
        Probe probe;
        WM_MN::WMMotionVariable v = window(TimeBase::Common, false);
        v.shapePicture = shape.data();
        v.shapeWidth = 100;
        v.shapeHeight = 50;
        v.shapeStride = 100;
        probe.setVariable(v);
        probe.block().result = layer(0.0, 0.0, 1.0, 1.0);
        mask.attach(probe.block().result);
        probe.block().nextParam = &next;
        // The square-root routine runs at e = 1 and the reverse routine at e = 0, both leaving,
        // and both must give the same hidden area.
        probe.block().motionTime = timeAt(routine == 0 ? 1.0 : 0.0);
        routine == 0 ? probe.InsideMaskAdd() : probe.InsideMaskAddReverse();
        const WM_MN::WMMotionChangeParam& r = probe.block().result;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool kept = x >= 1 && x <= 49 && y >= 1 && y <= 49;
                QVERIFY2(int(r.picture[y * 100 + x]) == (kept ? 255 : 0),
                         qPrintable(QString("routine %1 at %2, %3").arg(routine).arg(x).arg(y)));
            }
        }
        r.pictureFree(r.picture);
    }
}

// With no mask attached, InsideMaskAdd is expected to leave picture null and maskUsed false.
void tst_MaskPolygon::shapeWithoutMaskOrShape()
{
    Probe probe;
    probe.setVariable(window(TimeBase::Common));
    probe.block().result.maskWidth = 10;
    probe.block().result.maskHeight = 10;
    probe.InsideMaskAdd();
    QVERIFY(!probe.block().result.picture);
    QVERIFY(!probe.block().result.maskUsed);

    // With a mask but no shape picture the crop is empty, and the motion still counts.
    Mask mask(10, 10);
    mask.attach(probe.block().result);
    probe.InsideMaskAddExit();
    const WM_MN::WMMotionChangeParam& r = probe.block().result;
    QCOMPARE(r.pictureWidth + r.pictureHeight, 0);
    QVERIFY(r.maskUsed);
    // pictureFree must be set even for an empty crop, and the call with nullptr below must be
    // accepted.
    QVERIFY(r.pictureFree);
    r.pictureFree(r.picture);
    r.pictureFree(nullptr);
}

// Presets a malloc'd picture with the counting hook. The first routine must release it exactly
// once, through that hook, before storing its own.
void tst_MaskPolygon::secondPictureReleasesTheFirst()
{
    const std::vector<unsigned char> shape(16 * 8, 40);
    Mask mask(16, 8);
    Probe probe;
    WM_MN::WMMotionVariable v = window(TimeBase::Common);
    v.shapePicture = shape.data();
    v.shapeWidth = 16;
    v.shapeHeight = 8;
    v.shapeStride = 16;
    probe.setVariable(v);
    mask.attach(probe.block().result);
    WM_MN::WMMotionChangeParam& r = probe.block().result;
    r.picture = static_cast<unsigned char*>(std::malloc(32));
    r.pictureFree = countingFree;
    freedPictures = 0;
    probe.InsideMaskAddEnter();
    QCOMPARE(freedPictures, 1);
    unsigned char* first = r.picture;
    QVERIFY(first);
    probe.InsideMaskAddExit(); // releases the engine's own picture; sanitizers see any leak
    // The count stays at 1, so the second release did not go through countingFree; the last call
    // uses whichever hook result now holds.
    QCOMPARE(freedPictures, 1);
    r.pictureFree(r.picture);
}

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(tst_MaskPolygon)
#include "tst_maskpolygon.moc"
