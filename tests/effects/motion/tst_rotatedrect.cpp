// The rotated rectangle: its corners, and the polygon of two rectangles' overlap checked
// against an independent geometry library.

#include "effects/motion/QRotatedRectF.h"

#include <QtTest>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>

using Points = QVector<QPointF>;

// Checks QRotatedRectF's stored angle, its four vertices and Intersection, both on hand-picked
// cases and on random pairs that a python3 shapely script checks.
class tst_RotatedRect : public QObject
{
    Q_OBJECT

private slots:
    void storedAngle_data();
    void storedAngle();
    void vertices_data();
    void vertices();
    void intersectionCases_data();
    void intersectionCases();
    void crossingsStopAfterSevenPoints();
    void intersectionAgainstShapely();
};

// Points are equal when both coordinates differ by strictly less than eps, an absolute bound per
// axis, so with the default 1e-9 two points exactly 1e-9 apart on x count as different.
static bool near(const QPointF& a, const QPointF& b, double eps = 1e-9)
{
    return std::fabs(a.x() - b.x()) < eps && std::fabs(a.y() - b.y()) < eps;
}

void tst_RotatedRect::storedAngle_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("stored");
    // Only exactly 360 is stored as 0, while 720 and -360 are kept as given, so Angle() is not
    // reduced into [0, 360). The vertices below still turn by the reduced angle.
    QTest::newRow("360") << 360 << 0;
    QTest::newRow("720") << 720 << 720;
    QTest::newRow("-360") << -360 << -360;
    QTest::newRow("-30") << -30 << -30;
    QTest::newRow("45") << 45 << 45;
}

void tst_RotatedRect::storedAngle()
{
    QFETCH(int, angle);
    QFETCH(int, stored);
    QRotatedRectF rect(0, 0, 10, 10, 0);
    rect.SetAngle(angle);
    QCOMPARE(rect.Angle(), stored);
    // Radians() must follow the stored angle rather than the requested one, so for 360 it is 0.
    QCOMPARE(rect.Radians(), stored * 3.141592653 / 180);
    // The QRectF constructor must store the angle the same way SetAngle does.
    QCOMPARE(QRotatedRectF(QRectF(0, 0, 10, 10), angle).Angle(), stored);
}

void tst_RotatedRect::vertices_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<Points>("expected");
    // The 100 by 50 rectangle at the origin, listed from the top left clockwise on the screen.
    const Points corners{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    const Points quarter{{75.5, -24.5}, {75.5, 75.5}, {25.5, 75.5}, {25.5, -24.5}};
    QTest::newRow("0") << 0 << corners;
    // A half turn must keep each corner at its index in the list, not merely give the same set of
    // points.
    QTest::newRow("180") << 180 << corners;
    QTest::newRow("360") << 360 << corners;
    QTest::newRow("-180") << -180 << corners;
    // About the centre (50, 25), a quarter turn gives a 50 by 100 box spanning x 25 to 75 and y
    // -25 to 75. The expected corners are each shifted by +0.5 on both axes from these.
    QTest::newRow("90") << 90 << quarter;
    // A negative angle turns like the equal angle in [0, 360).
    QTest::newRow("-270") << -270 << quarter;
    // 450 reduces to 90, as -270 does.
    QTest::newRow("450") << 450 << quarter;
}

void tst_RotatedRect::vertices()
{
    QFETCH(int, angle);
    QFETCH(Points, expected);
    const QRotatedRectF rect(0, 0, 100, 50, angle);
    // The 1e-6 tolerance leaves room for the sine and cosine of the turn, and the message prints
    // the vertex actually found.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(near(rect.GetVertex()[i], expected[i], 1e-6),
                 qPrintable(QString("vertex %1: %2, %3").arg(i).arg(rect.GetVertex()[i].x()).arg(rect.GetVertex()[i].y())));

    // −30 covers what 330 covers.
    const QRotatedRectF minus(10, 20, 80, 40, -30), plus(10, 20, 80, 40, 330);
    for (int i = 0; i < 4; ++i)
        QVERIFY(near(minus.GetVertex()[i], plus.GetVertex()[i], 1e-9));
}

void tst_RotatedRect::intersectionCases_data()
{
    QTest::addColumn<QRectF>("a");
    QTest::addColumn<QRectF>("b");
    QTest::addColumn<Points>("expected");
    // Disjoint rectangles give an empty point list.
    QTest::newRow("apart") << QRectF(0, 0, 10, 10) << QRectF(20, 20, 10, 10) << Points{};
    // Sorted clockwise on the screen: left of the centroid from the bottom up, then the right
    // from the top down.
    QTest::newRow("inside") << QRectF(0, 0, 100, 100) << QRectF(10, 20, 30, 40)
                            << Points{{10, 60}, {10, 20}, {40, 20}, {40, 60}};
    // The overlap is the square from (10, 10) to (20, 20), listed in the same order as in the row
    // before.
    QTest::newRow("corner overlap") << QRectF(0, 0, 20, 20) << QRectF(10, 10, 20, 20)
                                    << Points{{10, 20}, {10, 10}, {20, 10}, {20, 20}};
    // A corner of each inside the other, found again as an edge crossing: listed twice.
    QTest::newRow("shared corner") << QRectF(0, 0, 20, 20) << QRectF(20, 20, 10, 10)
                                   << Points{{20, 20}, {20, 20}, {20, 20}};
}

void tst_RotatedRect::intersectionCases()
{
    QFETCH(QRectF, a);
    QFETCH(QRectF, b);
    QFETCH(Points, expected);
    // Both rectangles are unturned, so only the clipping and the ordering are under test here, and
    // the list must match point by point and in order.
    const Points got = QRotatedRectF(a, 0).Intersection(QRotatedRectF(b, 0));
    QCOMPARE(got, expected);
}

void tst_RotatedRect::crossingsStopAfterSevenPoints()
{
    // Two equal rectangles: the eight corners lie in each other, so no edge crossing is looked
    // for (each shared corner would otherwise come twice more).
    for (int angle : {0, 30}) {
        const QRotatedRectF a(0, 0, 10, 10, angle), b(0, 0, 10, 10, angle);
        QCOMPARE(a.Intersection(b).size(), 8);
    }
    // No corner of either lies in the other: the eight points of the star are all crossings.
    const QRotatedRectF square(0, 0, 100, 100, 0), turned(0, 0, 100, 100, 45);
    // Both squares share the centre (50, 50). The turned square's corners lie about 70.7 from it,
    // beyond the other's half side of 50, and the same holds the other way round, so no corner is
    // inside.
    QCOMPARE(square.Intersection(turned).size(), 8);
}

// For each case: A's and B's corners and the polygon found, one line each, for the oracle.
static const char kOracle[] = R"(
import sys
from shapely.geometry import Polygon, Point
worst_area = 0.0
worst_boundary = 0.0
wrong_turn = 0
lines = open(sys.argv[1]).read().split('\n')
cases = 0
for i in range(0, len(lines) - 2, 3):
    a = [float(v) for v in lines[i].split()]
    b = [float(v) for v in lines[i + 1].split()]
    p = [float(v) for v in lines[i + 2].split()]
    A = Polygon(list(zip(a[0::2], a[1::2])))
    B = Polygon(list(zip(b[0::2], b[1::2])))
    oracle = A.intersection(B)
    pts = list(zip(p[0::2], p[1::2]))
    signed = 0.0
    for k in range(len(pts)):
        x0, y0 = pts[k]
        x1, y1 = pts[(k + 1) % len(pts)]
        signed += x0 * y1 - x1 * y0
    signed /= 2
    worst_area = max(worst_area, abs(abs(signed) - oracle.area))
    if oracle.area > 1e-6 and signed <= 0:
        wrong_turn += 1
    for x, y in pts:
        worst_boundary = max(worst_boundary, oracle.boundary.distance(Point(x, y)) if not oracle.is_empty else 0.0)
    cases += 1
print(cases, repr(worst_area), repr(worst_boundary), wrong_turn)
)";

// Draws 1000 random pairs and writes their corners and the polygon found to a file. A python3
// shapely script then compares area, distance to the boundary and turning direction.
void tst_RotatedRect::intersectionAgainstShapely()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    // QProcess::execute returns a nonzero code both when the import fails and when python3 cannot
    // start, so either case skips the test.
    if (QProcess::execute(python, {"-c", "import shapely"}) != 0)
        QSKIP("python3-shapely is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile cases(dir.filePath("cases.txt"));
    QVERIFY(cases.open(QIODevice::WriteOnly));
    // A fixed seed makes the same 1000 cases on every run, so a failure can be reproduced.
    QRandomGenerator random(20261213);
    // Each value is written with 17 significant digits, which is enough for a double to read back
    // exactly in Python.
    auto corners = [](const QRotatedRectF& r) {
        QByteArray line;
        for (int i = 0; i < 4; ++i)
            line += QByteArray::number(r.GetVertex()[i].x(), 'g', 17) + ' '
                + QByteArray::number(r.GetVertex()[i].y(), 'g', 17) + ' ';
        return line + '\n';
    };
    int overlapping = 0;
    for (int c = 0; c < 1000; ++c) {
        // Positions lie in [0, 400) by [0, 300), sizes are at least 20 so no rectangle is empty,
        // and angles run from 0 to 359.
        const QRotatedRectF a(random.bounded(400), random.bounded(300), 20 + random.bounded(300), 20 + random.bounded(200),
                              random.bounded(360));
        const QRotatedRectF b(random.bounded(400), random.bounded(300), 20 + random.bounded(300), 20 + random.bounded(200),
                              random.bounded(360));
        const Points found = a.Intersection(b);
        overlapping += found.isEmpty() ? 0 : 1;
        QByteArray line;
        for (const QPointF& p : found)
            line += QByteArray::number(p.x(), 'g', 17) + ' ' + QByteArray::number(p.y(), 'g', 17) + ' ';
        // Each case takes three lines, the third empty when nothing overlaps. With the final
        // newline, the file splits into 3001 parts, and the script's step of three reads exactly
        // 1000 cases.
        cases.write(corners(a) + corners(b) + line + '\n');
    }
    cases.close();
    // More than 300 overlaps keep the shapely checks from resting mainly on empty results.
    QVERIFY(overlapping > 300);

    QFile script(dir.filePath("oracle.py"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(kOracle);
    script.close();
    QProcess run;
    run.start(python, {script.fileName(), cases.fileName()});
    // The script gets two minutes, and a timeout fails the test rather than skipping it.
    QVERIFY(run.waitForFinished(120000));
    const QList<QByteArray> out = run.readAllStandardOutput().trimmed().split(' ');
    // The script prints four space-separated numbers. Anything else, such as empty output after a
    // Python error, shows its stderr.
    QVERIFY2(out.size() == 4, run.readAllStandardError().constData());
    QCOMPARE(out[0].toInt(), 1000);
    // The check compares the absolute shoelace area of the found points with shapely's area, so
    // points listed in a crossing order would usually change it too.
    QVERIFY2(out[1].toDouble() < 1e-6, out[1].constData()); // area
    QVERIFY2(out[2].toDouble() < 1e-6, out[2].constData()); // every point on the oracle's boundary
    // This counts overlaps of positive area whose shoelace sum, taken in y-down coordinates, is
    // not positive.
    QCOMPARE(out[3].toInt(), 0);                            // clockwise on the screen
}

QTEST_GUILESS_MAIN(tst_RotatedRect)
#include "tst_rotatedrect.moc"
