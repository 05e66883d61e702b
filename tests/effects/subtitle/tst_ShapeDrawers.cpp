/*
 * Checks the subtitle shape drawers by their geometry and their pixels. Each case builds a drawer
 * and asks calcRect for the picture rectangle around a text box. It then draws an opaque black
 * fill into a blank ARGB32 image from creatImage and probes alpha values or path bounds.
 * pathDrawer turns the registry's shape names into concrete QPathRectImageDraw subclasses, so one
 * data-driven case covers them all. The rectangle and flower cases also write PNGs and check them
 * with ImageMagick through the ImageOracle helpers, guarded by REQUIRE_TOOLS.
 */
#include "ImageOracle.h"

#include "effects/subtitle/QRectArrow2ImageDraw.h"
#include "effects/subtitle/QRectArrow3ImageDraw.h"
#include "effects/subtitle/QRectArrow4ImageDraw.h"
#include "effects/subtitle/QRectArrow5ImageDraw.h"
#include "effects/subtitle/QRectArrow6ImageDraw.h"
#include "effects/subtitle/QRectArrowImageDraw.h"
#include "effects/subtitle/QRectBubble1ImageDraw.h"
#include "effects/subtitle/QRectBubble2ImageDraw.h"
#include "effects/subtitle/QRectCloudImageDraw.h"
#include "effects/subtitle/QRectFlowerImageDraw.h"
#include "effects/subtitle/QRectImageDraw.h"
#include "effects/subtitle/QRoundedRectImageDraw.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Fills the effect rectangle by aggregate order: x, y, width, height. This is the order the cases
// read back as cb.x, cb.y, cb.width, cb.height.
V_EFFECT::vEffectRect box(double x, double y, double w, double h)
{
    return {x, y, w, h};
}

// A drawer made by name, for the tables below.
std::unique_ptr<QPathRectImageDraw, std::function<void(QPathRectImageDraw *)>>
pathDrawer(const QByteArray &shape)
{
    // The deleter captures the drawer at its concrete type and ignores the pointer it is handed.
    // Delete therefore runs on the object as it was created, with the concrete destructor,
    // whatever the base class declares.
    auto own = [](auto *drawer) {
        return std::unique_ptr<QPathRectImageDraw, std::function<void(QPathRectImageDraw *)>>(
            drawer, [drawer](QPathRectImageDraw *) { delete drawer; });
    };
    if (shape == "Arrow 1")
        return own(new QRectArrowImageDraw);
    if (shape == "Cloud")
        return own(new QRectCloudImageDraw);
    if (shape == "Flower")
        return own(new QRectFlowerImageDraw);
    if (shape == "Bubble 1")
        return own(new QRectBubble1ImageDraw);
    if (shape == "Bubble 2")
        return own(new QRectBubble2ImageDraw);
    if (shape == "Arrow 2")
        return own(new QRectArrow2ImageDraw);
    if (shape == "Arrow 3")
        return own(new QRectArrow3ImageDraw);
    if (shape == "Arrow 4")
        return own(new QRectArrow4ImageDraw);
    if (shape == "Arrow 5")
        return own(new QRectArrow5ImageDraw);
    if (shape == "Arrow 6")
        return own(new QRectArrow6ImageDraw);
    // Names outside this list, such as Rectangle and RoundedRect, give a null pointer. Callers
    // that dereference the result must use listed names only.
    return nullptr;
}

// The fill pass of a drawer: opaque black, no outline, on a picture the size calcRect gives.
QImage fillPicture(QBaseRectImageDraw &drawer, const V_EFFECT::vEffectRect &geometry, int a = 0)
{
    // The picture is sized from the rectangle computed with the same inset later passed to
    // drawImage. Fractional widths and heights are truncated by the int casts.
    const QRectF rect = drawer.calcRect(geometry, a);
    QImage picture = QBaseRectImageDraw::creatImage(int(rect.width()), int(rect.height()));
    // With no pen only the fill sets alpha, so an outline cannot shift the probed pixels.
    drawer.drawImage(&picture, a, QPen(Qt::NoPen), QBrush(Qt::black));
    return picture;
}

QString savePng(const QImage &picture, const QTemporaryDir &dir, const QString &name)
{
    // An empty string comes back when the save fails, so a caller never gets a path to a file that
    // was not written.
    const QString path = dir.filePath(name);
    return picture.save(path, "PNG") ? path : QString();
}
}

class tst_ShapeDrawers : public QObject
{
    Q_OBJECT

private slots:
    void blankImage();
    void rectangleCalcRect();
    void rectangleMatchesImageMagick_data();
    void rectangleMatchesImageMagick();
    void roundedEndsAreHalfCircles();
    void cloudBox_data();
    void cloudBox();
    void bubbleTrail();
    void flowerIsItsOwnMirror_data();
    void flowerIsItsOwnMirror();
    void imageRectAroundGeometry_data();
    void imageRectAroundGeometry();
    void roundPath();
};

void tst_ShapeDrawers::blankImage()
{
    // A new picture must start fully transparent, with every pixel 0, so that anything opaque
    // later comes from the drawer.
    const QImage picture = QBaseRectImageDraw::creatImage(7, 3);
    QCOMPARE(picture.size(), QSize(7, 3));
    QCOMPARE(picture.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            QCOMPARE(picture.pixel(x, y), QRgb(0));
    // A zero width yields a null image rather than an empty valid one.
    QVERIFY(QBaseRectImageDraw::creatImage(0, 5).isNull());
}

void tst_ShapeDrawers::rectangleCalcRect()
{
    QRectImageDraw rect;
    // Inset 4 grows each side by 4: x is 10 - 4 = 6, y is 20 - 4 = 16, width is 100 + 8 = 108 and
    // height is 50 + 8 = 58.
    QCOMPARE(rect.calcRect(box(10, 20, 100, 50), 4), QRectF(6, 16, 108, 58));
    QRoundedRectImageDraw rounded;
    // The rounded rectangle grows a further half the height, 25, on the left and the right, for
    // its half-circle ends: 6 - 25 = -19 and 108 + 50 = 158. The height stays 58.
    QCOMPARE(rounded.calcRect(box(10, 20, 100, 50), 4), QRectF(-19, 16, 158, 58));
}

void tst_ShapeDrawers::rectangleMatchesImageMagick_data()
{
    QTest::addColumn<int>("inset");
    QTest::addColumn<QString>("rectangle");
    // ImageMagick's rectangle corners are inclusive, so inset 2 in a 108 x 58 picture ends at 108
    // - 2 - 1 = 105 and 58 - 2 - 1 = 55.
    QTest::newRow("2") << 2 << "rectangle 2,2 105,55";
    QTest::newRow("4") << 4 << "rectangle 4,4 103,53";
}

void tst_ShapeDrawers::rectangleMatchesImageMagick()
{
    REQUIRE_TOOLS("convert", "compare");
    QFETCH(int, inset);
    QFETCH(QString, rectangle);
    // 108 x 58 is what calcRect gives for a 100 x 50 box with inset 4. The same picture size is
    // used for both insets.
    QImage picture = QBaseRectImageDraw::creatImage(108, 58);
    QRectImageDraw().drawImage(&picture, inset, QPen(Qt::NoPen), QBrush(Qt::black));
    QTemporaryDir dir;
    const QString ours = savePng(picture, dir, QStringLiteral("ours.png"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.png"));
    // xc:none gives a transparent canvas, and PNG32 forces an RGBA file, so alpha is compared on
    // both sides.
    const ToolRun drawn = runTool(QStringLiteral("convert"),
                                  {QStringLiteral("-size"), QStringLiteral("108x58"), QStringLiteral("xc:none"),
                                   QStringLiteral("-fill"), QStringLiteral("black"), QStringLiteral("-draw"),
                                   rectangle, QStringLiteral("PNG32:") + theirs});
    QVERIFY2(drawn.finished && drawn.exitCode == 0, drawn.err.constData());
    const double differing = alphaPixelsDiffering(ours, theirs);
    QVERIFY(differing >= 0);
    // Antialiasing may differ only along the edges, so at most one perimeter of pixels may
    // disagree. For inset 2 that is 2 x (104 + 54) = 316.
    const int perimeter = 2 * (108 - 2 * inset + 58 - 2 * inset);
    QVERIFY2(differing <= perimeter, qPrintable(QString::number(differing)));
    // Well inside the edges both agree exactly: opaque within, transparent without.
    QCOMPARE(qAlpha(picture.pixel(inset + 1, inset + 1)), 255);
    QCOMPARE(qAlpha(picture.pixel(108 - inset - 2, 58 - inset - 2)), 255);
    // The first probe is one pixel left of the filled area. The second is two pixels past its
    // right end, because the last filled column is 108 - inset - 1.
    QCOMPARE(qAlpha(picture.pixel(inset - 1, 29)), 0);
    QCOMPARE(qAlpha(picture.pixel(108 - inset + 1, 29)), 0);
}

void tst_ShapeDrawers::roundedEndsAreHalfCircles()
{
    QRoundedRectImageDraw rounded;
    // Only width and height affect the size, not the x of 60. The picture is 100 + 2 x 20 = 140 by
    // 40.
    const QImage picture = fillPicture(rounded, box(60, 0, 100, 40));
    QCOMPARE(picture.size(), QSize(140, 40));
    // The ends are half circles of radius 20: a corner is empty, the end's middle filled.
    QCOMPARE(qAlpha(picture.pixel(1, 1)), 0);
    QCOMPARE(qAlpha(picture.pixel(138, 38)), 0);
    // (1, 20) lies on the middle row of the left end, which the half circle reaches.
    QCOMPARE(qAlpha(picture.pixel(1, 20)), 255);
    QCOMPARE(qAlpha(picture.pixel(20, 1)), 255);
    QCOMPARE(qAlpha(picture.pixel(4, 4)), 0); // outside the radius-20 circle about (20, 20)
    QCOMPARE(qAlpha(picture.pixel(7, 7)), 255); // inside it
}

void tst_ShapeDrawers::cloudBox_data()
{
    QTest::addColumn<QRectF>("geometry");
    QTest::addColumn<QSizeF>("cloud");
    // In every row the cloud is centred on the box and twice as wide as it is high. 100 x 100
    // widens to 200 x 100, 300 x 40 heightens to 300 x 150, and even 4 x 1 gets 10 x 5.
    QTest::newRow("4 x 1") << QRectF(50, 60, 4, 1) << QSizeF(10, 5);
    QTest::newRow("200 x 100") << QRectF(0, 0, 200, 100) << QSizeF(200, 100);
    QTest::newRow("100 x 100") << QRectF(-30, 10, 100, 100) << QSizeF(200, 100);
    QTest::newRow("300 x 40") << QRectF(5, 5, 300, 40) << QSizeF(300, 150);
}

void tst_ShapeDrawers::cloudBox()
{
    QFETCH(QRectF, geometry);
    QFETCH(QSizeF, cloud);
    const auto g = box(geometry.x(), geometry.y(), geometry.width(), geometry.height());
    const V_EFFECT::vEffectRect cb = QRectCloudImageDraw::cloudBox(g);
    QCOMPARE(QSizeF(cb.width, cb.height), cloud);
    QCOMPARE(QRectF(cb.x, cb.y, cb.width, cb.height).center(), geometry.center());

    // The image keeps the path's bounds but its height reaches as far below the geometry
    // as the cloud rises above it; drawing works in the same box.
    QRectCloudImageDraw drawer;
    // After calcRect, imageRect reports the path's bounds, which the checks below compare with the
    // returned rectangle.
    const QRectF rect = drawer.calcRect(g, 3);
    const QRectF bounds = drawer.imageRect();
    QCOMPARE(rect.topLeft(), bounds.topLeft());
    QCOMPARE(rect.width(), bounds.width());
    // The gap from the image top to the geometry top must equal the gap from the geometry bottom
    // to the image bottom, within 1e-9.
    QVERIFY(qAbs((g.y - rect.y()) - (rect.bottom() - (g.y + g.height))) < 1e-9);
    const V_EFFECT::vEffectRect local = drawer.getCloudRect();
    // getCloudRect is in picture coordinates: the cloud box shifted by the image's top-left
    // corner.
    QCOMPARE(QPointF(local.x, local.y), QPointF(cb.x, cb.y) - bounds.topLeft());
}

void tst_ShapeDrawers::bubbleTrail()
{
    // Whatever the box, the trail's circles keep within 4 to 20 and 2 to 12 pixels.
    for (double w : {0.0, 1.0, 20.0, 57.0, 130.0, 333.0, 2000.0})
        for (double h : {0.0, 3.0, 40.0, 96.0, 250.0, 1500.0}) {
            // The sweep includes zero and very large widths and heights. The radii must stay
            // clamped for all of them.
            const auto parts = QRectBubble1ImageDraw::bubbleParts(box(10, 10, w, h), 3);
            QVERIFY(parts.nearRadius >= 4 && parts.nearRadius <= 20);
            QVERIFY(parts.farRadius >= 2 && parts.farRadius <= 12);
            QVERIFY(parts.nearRadius >= parts.farRadius);
        }
    // Bubble 2's trail is Bubble 1's mirrored about the main ellipse: lower left becomes
    // lower right.
    const auto g = box(100, 50, 200, 100);
    // Both paths split into three subpaths, the main ellipse first and then the two trail circles,
    // and the loop below relies on that order.
    const QList<QPolygonF> left = QRectBubble1ImageDraw().CreateRectBubble1Path(g, 2).toSubpathPolygons();
    const QList<QPolygonF> right = QRectBubble2ImageDraw().CreateRectBubble2Path(g, 2).toSubpathPolygons();
    QCOMPARE(left.size(), 3);
    QCOMPARE(right.size(), 3);
    QCOMPARE(left[0].boundingRect(), right[0].boundingRect());
    // The mirror axis is the vertical centre line of the shared ellipse.
    const double axis = left[0].boundingRect().center().x();
    for (int i = 1; i < 3; ++i) {
        const QRectF l = left[i].boundingRect(), r = right[i].boundingRect();
        QVERIFY(l.center().x() < axis && r.center().x() > axis);
        // The trail circles sit below the ellipse's centre.
        QVERIFY(l.top() > left[0].boundingRect().center().y());
        QCOMPARE(r.top(), l.top());
        QCOMPARE(r.size(), l.size());
        // The circles mirror each other within one pixel, which allows for rounding.
        QVERIFY(qAbs((axis - l.center().x()) - (r.center().x() - axis)) <= 1);
    }

    // Drawn with the same inset, Bubble 1 grows by half of it and Bubble 2 by all of it.
    auto leftmostFilled = [](QPathRectImageDraw &&drawer, int a) {
        // Room for a 30-pixel outline, so that the grown shape stays inside the picture.
        const QRectF rect = drawer.calcRect(box(100, 50, 200, 100), 30);
        QImage picture = QBaseRectImageDraw::creatImage(int(rect.width()), int(rect.height()));
        drawer.drawImage(&picture, a, QPen(Qt::NoPen), QBrush(Qt::black));
        // rect.y() is the picture's top in canvas units. Here 50 - rect.y() is the geometry's top
        // row in the picture, and adding 50, half of the 100 height, gives its middle row.
        const int row = int(50 - rect.y() + 50); // the geometry's middle row
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, row)) > 127)
                return x;
        return -1;
    };
    // The left edges with no inset are the baselines that the grown shapes are measured from.
    const int plain1 = leftmostFilled(QRectBubble1ImageDraw(), 0);
    const int plain2 = leftmostFilled(QRectBubble2ImageDraw(), 0);
    QCOMPARE(plain1 - leftmostFilled(QRectBubble1ImageDraw(), 20), 10);
    QCOMPARE(plain2 - leftmostFilled(QRectBubble2ImageDraw(), 20), 20);
}

void tst_ShapeDrawers::flowerIsItsOwnMirror_data()
{
    QTest::addColumn<QRectF>("geometry");
    QTest::addColumn<int>("inset");
    QTest::newRow("wide") << QRectF(20, 30, 180, 80) << 0;
    QTest::newRow("tall, inset 6") << QRectF(0, 0, 60, 150) << 6;
    QTest::newRow("square, inset 3") << QRectF(-40, 10, 100, 100) << 3;
}

void tst_ShapeDrawers::flowerIsItsOwnMirror()
{
    REQUIRE_TOOLS("convert", "compare");
    QFETCH(QRectF, geometry);
    QFETCH(int, inset);
    QRectFlowerImageDraw flower;
    const QImage picture =
        fillPicture(flower, box(geometry.x(), geometry.y(), geometry.width(), geometry.height()), inset);
    QTemporaryDir dir;
    const QString ours = savePng(picture, dir, QStringLiteral("flower.png"));
    const QString mirrored = dir.filePath(QStringLiteral("mirrored.png"));
    // -flop mirrors the picture left to right, so the pixels that differ measure how far the
    // flower is from symmetric.
    const ToolRun flop = runTool(QStringLiteral("convert"), {ours, QStringLiteral("-flop"),
                                                             QStringLiteral("PNG32:") + mirrored});
    QVERIFY2(flop.finished && flop.exitCode == 0, flop.err.constData());
    const double differing = alphaPixelsDiffering(ours, mirrored);
    QVERIFY(differing >= 0);
    // One perimeter's worth of pixels, 2 x (width + height), is allowed for edge antialiasing.
    QVERIFY2(differing <= 2 * (picture.width() + picture.height()),
             qPrintable(QString::number(differing)));

    // With no inset the petals are circles of diameter 2 x (D / 4).
    const QList<QPolygonF> parts = flower.CreateRectFlowerPath(box(0, 0, 100, 60), 0).toSubpathPolygons();
    QVERIFY(!parts.isEmpty());
    const QRectF all = flower.CreateRectFlowerPath(box(0, 0, 100, 60), 0).boundingRect();
    QCOMPARE(all.width(), 112.0 + 2 * 28); // disc 112 wide, a petal of radius 28 on each side
}

void tst_ShapeDrawers::imageRectAroundGeometry_data()
{
    QTest::addColumn<QByteArray>("shape");
    QTest::addColumn<QRectF>("geometry");
    QTest::addColumn<int>("w");
    for (const char *shape : {"Bubble 1", "Bubble 2", "Flower", "Arrow 2", "Arrow 3", "Arrow 4",
                              "Arrow 5", "Arrow 6", "Arrow 1"}) {
        // Three boxes per shape: a fractional origin with no outline, a tall box with outline 7
        // and a wide box with outline 35. w is handed to both calcRect and drawImage.
        QTest::addRow("%s 160x90", shape) << QByteArray(shape) << QRectF(30.5, 20, 160, 90) << 0;
        QTest::addRow("%s 40x200 w7", shape) << QByteArray(shape) << QRectF(-10, 5.25, 40, 200) << 7;
        QTest::addRow("%s 600x30 w35", shape) << QByteArray(shape) << QRectF(100, 100, 600, 30) << 35;
    }
}

void tst_ShapeDrawers::imageRectAroundGeometry()
{
    QFETCH(QByteArray, shape);
    QFETCH(QRectF, geometry);
    QFETCH(int, w);
    auto drawer = pathDrawer(shape);
    const auto g = box(geometry.x(), geometry.y(), geometry.width(), geometry.height());
    const QRectF rect = drawer->calcRect(g, w);
    // calcRect leaves behind the same rectangle that imageRect later reports.
    QCOMPARE(drawer->imageRect(), rect);
    QVERIFY(rect.contains(geometry));
    const double left = geometry.left() - rect.left();
    const double right = rect.right() - geometry.right();
    const double top = geometry.top() - rect.top();
    const double bottom = rect.bottom() - geometry.bottom();
    if (shape == "Arrow 1") {
        // Only widened to the left, as far as the head reaches right.
        QCOMPARE(left, right);
    } else {
        // Every other shape must be centred on the geometry within one pixel on both axes.
        QVERIFY2(qAbs(left - right) < 1 && qAbs(top - bottom) < 1,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(left).arg(right).arg(top).arg(bottom)));
    }
    // Drawn into an image of that size, the shape's fill reaches the geometry's centre.
    const QImage picture = fillPicture(*drawer, g, w);
    // The centre is moved into picture coordinates, and toPoint rounds it to the nearest pixel.
    const QPointF centre = geometry.center() - rect.topLeft();
    QCOMPARE(qAlpha(picture.pixel(centre.toPoint())), 255);
}

void tst_ShapeDrawers::roundPath()
{
    // For a 40 x 20 rectangle the path touches all four sides yet leaves (2, 2) outside, so its
    // corners are rounded, not square.
    const QPainterPath round = getRoundPath(QRectF(0, 0, 40, 20));
    QCOMPARE(round.boundingRect(), QRectF(0, 0, 40, 20));
    QVERIFY(round.contains(QPointF(20, 10)));
    QVERIFY(!round.contains(QPointF(2, 2)));
}

QTEST_GUILESS_MAIN(tst_ShapeDrawers)
#include "tst_ShapeDrawers.moc"
