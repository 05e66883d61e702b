/*
 * Tests for QRNGOGestureData, which carries the fields of a QRNGOGestureSetting (x, y, width and
 * height as fractions of the frame, plus an angle in degrees) together with editor state: move
 * state, rotate handle placement and resolution. Most tests build the item with middleItem on an
 * 800 x 600 frame, so fractions map to whole pixels: 0.25 of 800 is 200 and 0.25 of 600 is 150.
 * The tests check defaults and copying, then hit testing for upright, whole-turn and
 * quarter-turned items. They also check paint data, snap point lists and mouse rotation. One test
 * compares 2000 random hit tests with an external shapely script and is skipped when no suitable
 * python is found.
 */
#include "workbench/transform/QRNGOGestureData.h"

#include "workbench/transform/ShapelyOracle.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Needed so QRNGOMoveState can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QRNGOMoveState)

namespace {

// Only its address is used, as itemData; items whose setting lacks itemData test as null.
int owner;
// With this size every fraction used below gives an exact pixel, e.g. 0.5 of 600 is 300.
const QSize Frame(800, 600);

// The item covering the middle quarter of the frame: pixels (200, 150) to (600, 450).
QRNGOGestureData middleItem(int angle = 0)
{
    QRNGOGestureSetting s;
    s.itemData = &owner;
    s.x = 0.25;
    s.y = 0.25;
    s.width = 0.5;
    s.height = 0.5;
    s.angle = angle;
    return QRNGOGestureData(s, Frame);
}

// Turned positions go through sine and cosine, so exact comparison of QPointF would fail on
// rounding.
bool near(QPointF a, QPointF b, double tolerance = 1e-6)
{
    return qAbs(a.x() - b.x()) < tolerance && qAbs(a.y() - b.y()) < tolerance;
}

} // namespace

class tst_QRNGOGestureData : public QObject {
    Q_OBJECT

private slots:
    void defaultsAndCopies();
    void resetKeepsRotateHandlePlacement();
    void hitTest_data();
    void hitTest();
    void hitTestOfATurnedItem_data();
    void hitTestOfATurnedItem();
    void hitTestAgreesWithShapely();
    void paintDataOfACornerOnlyItem();
    void paintDataMarksTheActiveHandle();
    void nearPoints_data();
    void nearPoints();
    void pointListForAngle();
    void mouseRotationAddsTheSweptAngle_data();
    void mouseRotationAddsTheSweptAngle();
    void pixelQueries();
};

// Checks the defaults, then that the copy constructor and assignment carry the editor state (move
// state, rotate point type, resolution) along with the setting fields.
void tst_QRNGOGestureData::defaultsAndCopies()
{
    QRNGOGestureData item;
    QVERIFY(item.isNull());
    QCOMPARE(item.scaleX, 100.0);
    QCOMPARE(item.scaleY, 100.0);
    QVERIFY(item.bRotatable);
    QCOMPARE(item.handleSize(), 10);
    QCOMPARE(item.getResolution(), QSize(0, 0));
    QCOMPARE(item.getMoveState(), MoveNone);
    QCOMPARE(item.getRotatePtType(), QRNGOGestureData::RotatePtCenter);

    QRNGOGestureData turned = middleItem(30);
    turned.setMoveState(MoveRight);
    turned.setRotatePtType(QRNGOGestureData::RotatePtTop);
    const QRNGOGestureData copy(turned);
    QRNGOGestureData assigned;
    assigned = turned;
    // The static_cast gives both entries the same const pointer type, so the braced list can
    // deduce a single element type.
    for (const QRNGOGestureData *c : {&copy, static_cast<const QRNGOGestureData *>(&assigned)}) {
        QVERIFY(!c->isNull());
        QCOMPARE(c->angle, 30);
        QCOMPARE(c->getResolution(), Frame);
        QCOMPARE(c->getMoveState(), MoveRight);
        QCOMPARE(c->getRotatePtType(), QRNGOGestureData::RotatePtTop);
        QCOMPARE(c->handleSize(), 10);
    }

    // Replacing the setting part leaves the editor's own state alone.
    QRNGOGestureSetting other;
    other.x = 0.5;
    // other has no itemData, so the item turns null while its move state and resolution stay as
    // they were.
    assigned.setGestureSetting(other);
    QCOMPARE(assigned.x, 0.5);
    QVERIFY(assigned.isNull());
    QCOMPARE(assigned.getMoveState(), MoveRight);
    QCOMPARE(assigned.getResolution(), Frame);
    // The copy made earlier is independent of later changes to assigned.
    QCOMPARE(copy.gestureSetting().angle, 30);
}

// reset clears the setting fields, the resolution and the move state, but the rotate handle
// placement chosen before it survives.
void tst_QRNGOGestureData::resetKeepsRotateHandlePlacement()
{
    QRNGOGestureData item = middleItem(45);
    item.setMoveState(MoveAll);
    item.setRotatePtType(QRNGOGestureData::RotatePtBottom);
    item.reset();
    QVERIFY(item.isNull());
    QCOMPARE(item.angle, 0);
    QCOMPARE(item.width, 0.0);
    QCOMPARE(item.getResolution(), QSize(0, 0));
    QCOMPARE(item.getMoveState(), MoveNone);
    QCOMPARE(item.handleSize(), 10);
    QCOMPARE(item.getRotatePtType(), QRNGOGestureData::RotatePtBottom);
}

// The item spans (200, 150) to (600, 450) with its centre at (400, 300). centreOnly is the
// expected result when the third argument is true, so the body away from the centre handle gives
// MoveNone. whole is the result when it is false. The right handle at x = 600 accepts 604 and
// rejects 606, which fits a reach of half the 10-pixel handle size.
void tst_QRNGOGestureData::hitTest_data()
{
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<bool>("cornerOnly");
    QTest::addColumn<bool>("rotatable");
    QTest::addColumn<QRNGOMoveState>("centreOnly");
    QTest::addColumn<QRNGOMoveState>("whole");
    QTest::newRow("top-left corner") << QPoint(200, 150) << false << true << MoveLeftTop << MoveLeftTop;
    QTest::newRow("top edge") << QPoint(400, 150) << false << true << MoveTop << MoveTop;
    QTest::newRow("centre") << QPoint(400, 300) << false << true << MoveAll << MoveAll;
    QTest::newRow("body off centre") << QPoint(300, 250) << false << true << MoveNone << MoveAll;
    QTest::newRow("inside right handle") << QPoint(604, 300) << false << true << MoveRight << MoveRight;
    QTest::newRow("past right handle") << QPoint(606, 300) << false << true << MoveNone << MoveNone;
    // With the default centre placement, the rotate handle sits 15 pixels right of the centre.
    QTest::newRow("rotate handle") << QPoint(415, 300) << false << true << MoveRotate << MoveRotate;
    QTest::newRow("bottom-right corner") << QPoint(598, 452) << false << true << MoveRightBottom << MoveRightBottom;
    QTest::newRow("outside") << QPoint(100, 100) << false << true << MoveNone << MoveNone;
    // A corner-only item has no edge handles, so an edge midpoint falls through to the body.
    QTest::newRow("corner-only edge midpoint") << QPoint(400, 150) << true << true << MoveNone << MoveAll;
    QTest::newRow("corner-only corner") << QPoint(600, 150) << true << true << MoveRightTop << MoveRightTop;
    // Without a rotate handle, (415, 300) is plain body: a move for the whole item and nothing in
    // centre-only mode.
    QTest::newRow("no rotate handle") << QPoint(415, 300) << false << false << MoveNone << MoveAll;
}

void tst_QRNGOGestureData::hitTest()
{
    QFETCH(QPoint, mouse);
    QFETCH(bool, cornerOnly);
    QFETCH(bool, rotatable);
    QFETCH(QRNGOMoveState, centreOnly);
    QFETCH(QRNGOMoveState, whole);
    // A whole number of turns hits exactly as the upright item does.
    for (int angle : {0, 360, 720, -360}) {
        QRNGOGestureData item = middleItem(angle);
        item.bCornerOnly = cornerOnly;
        item.bRotatable = rotatable;
        QCOMPARE(item.getMoveStateFromMouseMovePoint(mouse, Frame, true), centreOnly);
        QCOMPARE(item.getMoveStateFromMouseMovePoint(mouse, Frame, false), whole);
    }
}

// Turned by a quarter clockwise about (400, 300), each handle answers where it was turned to.
void tst_QRNGOGestureData::hitTestOfATurnedItem_data()
{
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<QRNGOMoveState>("state");
    // Clockwise on screen, an offset (dx, dy) becomes (-dy, dx): the top-left offset (-200, -150)
    // becomes (150, -200), giving (550, 100).
    QTest::newRow("turned top-left") << QPoint(550, 100) << MoveLeftTop;
    QTest::newRow("turned top edge") << QPoint(550, 300) << MoveTop;
    QTest::newRow("turned bottom-right") << QPoint(250, 500) << MoveRightBottom;
    // The rotate handle offset (15, 0) turns to (0, 15), which lands at (400, 315).
    QTest::newRow("turned rotate handle") << QPoint(400, 315) << MoveRotate;
    QTest::newRow("upright corner now outside") << QPoint(200, 150) << MoveNone;
    // The turned item covers x 250 to 550 and y 100 to 500, so (500, 150) lies inside its body.
    QTest::newRow("turned body") << QPoint(500, 150) << MoveAll;
}

void tst_QRNGOGestureData::hitTestOfATurnedItem()
{
    QFETCH(QPoint, mouse);
    QFETCH(QRNGOMoveState, state);
    QCOMPARE(middleItem(90).getMoveStateFromMouseMovePoint(mouse, Frame, false), state);
}

// Random turned items and mouse points against shapely's polygons. The oracle turns with the
// full-precision pi, the editor with pi to ten decimals: on a boundary of an item turned by a
// whole number of quarters that can decide the answer, and those cases are listed.
void tst_QRNGOGestureData::hitTestAgreesWithShapely()
{
    const QString python = ShapelyOracle::python();
    if (python.isEmpty())
        QSKIP("no python3 with shapely");
    // Once python with shapely exists, a missing oracle script fails the test instead of skipping
    // it.
    const QString oracle = qEnvironmentVariable("SONAVEX_HIT_ORACLE");
    QVERIFY(QFileInfo::exists(oracle));

    struct Case {
        QRNGOGestureData item;
        QSize frame;
        bool centreOnly;
        QPoint mouse;
    };
    const QSize frames[] = {{800, 600}, {1920, 1080}, {640, 640}};
    // The fixed seed makes the case list repeatable, so the indices in expectedDifferences stay
    // valid. Any change to the number or order of rng calls moves them.
    QRandomGenerator rng(65065);
    QVector<Case> cases;
    QByteArray input;
    for (int i = 0; i < 2000; ++i) {
        Case c;
        c.frame = frames[rng.bounded(3)];
        c.item.itemData = &owner;
        c.item.width = 0.01 + rng.bounded(0.5);
        c.item.height = 0.01 + rng.bounded(0.5);
        // Bounding x by 1 - width keeps every item wholly inside the frame.
        c.item.x = rng.bounded(1.0 - c.item.width);
        c.item.y = rng.bounded(1.0 - c.item.height);
        // Every eighth item turned by whole quarters puts boundaries on the pixel grid.
        c.item.angle = i % 8 == 0 ? 90 * rng.bounded(-8, 9) : rng.bounded(-720, 721);
        c.item.bCornerOnly = rng.bounded(4) == 0;
        c.item.bRotatable = rng.bounded(4) != 0;
        // Picks any of the enum's values 0 to 4 for the rotate handle placement.
        c.item.setRotatePtType(QRNGOGestureData::RotatePtType(rng.bounded(5)));
        c.centreOnly = rng.bounded(4) == 0;
        const QRect r = c.item.getOrignalRect(c.frame);
        // Mouse points land around the centre, up to a third of the diagonal plus 15 pixels away.
        // For a 400 x 300 item the reach is 500 / 3 + 15 = 181.
        const int reach = int(std::hypot(r.width(), r.height()) / 3) + 15;
        c.mouse = r.center() + QPoint(rng.bounded(-reach, reach + 1), rng.bounded(-reach, reach + 1));
        // One line per case with 13 fields. Doubles are printed with 17 significant digits so the
        // script reads back the same values.
        input += QString("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13\n")
                     .arg(c.frame.width()).arg(c.frame.height())
                     .arg(c.item.x, 0, 'g', 17).arg(c.item.y, 0, 'g', 17)
                     .arg(c.item.width, 0, 'g', 17).arg(c.item.height, 0, 'g', 17)
                     .arg(c.item.angle).arg(int(c.item.bCornerOnly)).arg(int(c.item.bRotatable))
                     .arg(int(c.item.getRotatePtType())).arg(int(c.centreOnly))
                     .arg(c.mouse.x()).arg(c.mouse.y())
                     .toLatin1();
        cases << c;
    }

    // Expects one answer line per input line, in the same order, each holding the oracle's move
    // state as an integer.
    const QList<QByteArray> answers = ShapelyOracle::answers(python, oracle, input);
    QCOMPARE(answers.size(), cases.size());

    QList<int> differences;
    int hitCount = 0;
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const int got = c.item.getMoveStateFromMouseMovePoint(c.mouse, c.frame, c.centreOnly);
        hitCount += got != MoveNone;
        if (got != answers[i].toInt()) {
            differences << i;
            qInfo("case %d: angle %d mouse (%d, %d) editor %d oracle %d", i, c.item.angle, c.mouse.x(),
                  c.mouse.y(), got, answers[i].toInt());
        }
    }
    // The sample must exercise both answers, not just empty space.
    QVERIFY(hitCount > 400);
    QVERIFY(hitCount < 1600);
    // 344: on the right side of the turned top-left handle; 1136: on the bottom side of the
    // turned bottom-left handle.
    const QList<int> expectedDifferences = {344, 1136};
    // The exact list is compared, so any new disagreement, or any listed one that disappears,
    // fails the test.
    QCOMPARE(differences, expectedDifferences);
}

// A corner-only item that cannot rotate paints the four corners clockwise from the top-left, then
// the centre, and none of them is active.
void tst_QRNGOGestureData::paintDataOfACornerOnlyItem()
{
    QRNGOGestureData item = middleItem();
    item.bCornerOnly = true;
    item.bRotatable = false;
    const GesturePaintData paint = item.getGesturePaintData(Frame);

    const QList<QPair<QPointF, QRNGOMoveState>> handles = {
        {{200, 150}, MoveLeftTop}, {{600, 150}, MoveRightTop}, {{600, 450}, MoveRightBottom},
        {{200, 450}, MoveLeftBottom}, {{400, 300}, MoveAll}};
    QCOMPARE(paint.points.size(), handles.size());
    for (int i = 0; i < handles.size(); ++i) {
        QCOMPARE(paint.points[i].pos, handles[i].first);
        QCOMPARE(paint.points[i].state, handles[i].second);
        QVERIFY(!paint.points[i].active);
    }
    // The outline stops 5 pixels short of each handle's centre.
    const QList<QVector<QPointF>> lines = {
        {{205, 150}, {595, 150}}, {{600, 155}, {600, 445}}, {{595, 450}, {205, 450}}, {{200, 445}, {200, 155}}};
    // The sides come in order top, right, bottom, left, each running clockwise.
    QCOMPARE(paint.lines, lines);
}

// With the rotate handle on the left and MoveRotate set, the rotate handle is painted last and is
// the only active point.
void tst_QRNGOGestureData::paintDataMarksTheActiveHandle()
{
    QRNGOGestureData item = middleItem(90);
    item.setRotatePtType(QRNGOGestureData::RotatePtLeft);
    item.setMoveState(MoveRotate);
    const GesturePaintData paint = item.getGesturePaintData(Frame);
    // Eight edge and corner handles, the centre and the rotate handle.
    QCOMPARE(paint.points.size(), 10);
    // Nine lines: the outline pieces plus the connector to the rotate handle, which comes last.
    QCOMPARE(paint.lines.size(), 9);
    const GesturePaintPoint rotate = paint.points.last();
    QCOMPARE(rotate.state, MoveRotate);
    QVERIFY(rotate.active);
    // 15 pixels left of the left edge, at the centre's height, turned a quarter: above the item.
    QVERIFY(near(rotate.pos, QPointF(400, 300 - 215)));
    for (int i = 0; i + 1 < paint.points.size(); ++i)
        QVERIFY(!paint.points[i].active);
    // The connector runs from the (turned) left edge handle to the rotate handle.
    QVERIFY(near(paint.lines.last()[0], QPointF(400, 300 - 205)));
    // The left edge handle turns to (400, 100) and the rotate handle to (400, 85). The connector
    // keeps the same 5-pixel inset at both ends: 95 and 90.
    QVERIFY(near(paint.lines.last()[1], QPointF(400, 300 - 210)));
}

// Snap points are in fractions of the frame. A move offers the four corners (top-left, top-right,
// bottom-left, bottom-right) and then the centre. A handle drag offers only the dragged point, and
// rotating or idle offers none.
void tst_QRNGOGestureData::nearPoints_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QRNGOMoveState>("state");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::newRow("move") << 0 << MoveAll
                          << QList<QPointF>{{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.5, 0.5}};
    // The turned corners are the pixel positions from hitTestOfATurnedItem divided by 800 and 600.
    QTest::newRow("turned move") << 90 << MoveAll
                                 << QList<QPointF>{{550 / 800.0, 100 / 600.0}, {550 / 800.0, 500 / 600.0},
                                                   {250 / 800.0, 100 / 600.0}, {250 / 800.0, 500 / 600.0}, {0.5, 0.5}};
    QTest::newRow("left edge") << 0 << MoveLeft << QList<QPointF>{{0.25, 0.5}};
    QTest::newRow("bottom-right") << 0 << MoveRightBottom << QList<QPointF>{{0.75, 0.75}};
    QTest::newRow("rotating") << 0 << MoveRotate << QList<QPointF>{};
    QTest::newRow("nothing") << 0 << MoveNone << QList<QPointF>{};
}

void tst_QRNGOGestureData::nearPoints()
{
    QFETCH(int, angle);
    QFETCH(QRNGOMoveState, state);
    QFETCH(QList<QPointF>, points);
    const QRNGOGestureData item = middleItem(angle);
    const QList<QPointF> got = QRNGOGestureData::getNearPointList(&item, Frame, state);
    QCOMPARE(got.size(), points.size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(near(got[i], points[i]), qPrintable(QString("%1: %2, %3").arg(i).arg(got[i].x()).arg(got[i].y())));
    QList<double> xs;
    for (const QPointF &p : got)
        xs << p.x();
    // With true, getNearPointAxis returns the x coordinate of each point, in list order.
    QCOMPARE(QRNGOGestureData::getNearPointAxis(got, true), xs);

    const QRNGOGestureData null;
    // A null item has no snap points for any state.
    QVERIFY(QRNGOGestureData::getNearPointList(&null, Frame, MoveAll).isEmpty());
}

// Nine turned points come back, in pixels with true and in fractions with false. From these
// checks, index 0 is the top-left, 1 the top, 3 the right, 4 the bottom-right and 8 the centre.
void tst_QRNGOGestureData::pointListForAngle()
{
    const QRNGOGestureData item = middleItem(180);
    const QList<QPointF> pixels = QRNGOGestureData::getPointListForAngle(&item, Frame, true);
    const QList<QPointF> fractions = QRNGOGestureData::getPointListForAngle(&item, Frame, false);
    QCOMPARE(pixels.size(), 9);
    QCOMPARE(fractions.size(), 9);
    // Half a turn swaps opposite handles; the centre stays.
    QVERIFY(near(pixels[0], QPointF(600, 450)));
    QVERIFY(near(pixels[1], QPointF(400, 450)));
    QVERIFY(near(pixels[3], QPointF(200, 300)));
    QVERIFY(near(pixels[8], QPointF(400, 300)));
    // The bottom-right at (600, 450) turns half a turn to (200, 150), which is 0.25 and 0.25 of
    // the frame.
    QVERIFY(near(fractions[4], QPointF(0.25, 0.25)));

    const QRNGOGestureData null;
    QVERIFY(QRNGOGestureData::getPointListForAngle(&null, Frame, true).isEmpty());
}

// Sweeping about the centre (400, 300) from the right point (600, 300) to the point below, (400,
// 450), is a quarter turn clockwise, so it adds 90.
void tst_QRNGOGestureData::mouseRotationAddsTheSweptAngle_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("angle");
    QTest::newRow("clockwise") << 0 << QPoint(600, 300) << QPoint(400, 450) << 90;
    QTest::newRow("counter-clockwise") << 0 << QPoint(400, 450) << QPoint(600, 300) << -90;
    // The angle is not reduced to a turn.
    QTest::newRow("past a full turn") << 350 << QPoint(600, 300) << QPoint(400, 450) << 440;
}

void tst_QRNGOGestureData::mouseRotationAddsTheSweptAngle()
{
    QFETCH(int, start);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, angle);
    QRNGOGestureData item = middleItem(start);
    // Adds the angle swept about the item centre between the two mouse points to the stored angle.
    item.RotateGestureSettingAngle(from, to, Frame);
    QCOMPARE(item.angle, angle);
}

void tst_QRNGOGestureData::pixelQueries()
{
    QRNGOGestureSetting s;
    s.itemData = &owner;
    s.x = 0.1;
    s.y = 0.2;
    s.width = 0.3;
    s.height = 0.4;
    const QRNGOGestureData item(s, QSize(101, 51));
    // 10.1 -> 10, 10.2 -> 10, 30.3 -> 30, 20.4 -> 20.
    QCOMPARE(item.getOrignalRect(QSize(101, 51)), QRect(10, 10, 30, 20));
    // The pixel centre comes from the truncated rect, 10 + 30 / 2 and 10 + 20 / 2, not from 0.25 *
    // 101 = 25.25.
    QCOMPARE(item.getCenterPoint(QSize(101, 51)), QPoint(25, 20));
    QCOMPARE(item.getCenterPointF(QSize(101, 51)), QPointF(25, 20));
    QVERIFY(near(item.getCenterPointF(), QPointF(0.25, 0.4)));
    QCOMPARE(item.getOrignalRectF(), QRectF(0.1, 0.2, 0.3, 0.4));
    // The floating-point rect is not truncated: 0.4 * 101 = 40.4 and 0.6 * 51 = 30.6.
    QVERIFY(near(item.getOrignalRectF(QSize(101, 51)).bottomRight(), QPointF(40.4, 30.6)));
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(tst_QRNGOGestureData)
#include "tst_QRNGOGestureData.moc"
