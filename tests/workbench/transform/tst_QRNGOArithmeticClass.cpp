/*
 * Tests the geometry helpers against fixed rows. It checks the signed angle between two points
 * about a centre, a point turned by a whole number of degrees in both integer variants, and
 * whether a point lies in a square given with fractional or whole corners.
 */
#include "workbench/transform/QRNGOArithmeticClass.h"

#include <QtTest>

class tst_QRNGOArithmeticClass : public QObject {
    Q_OBJECT

private slots:
    void rotateAngle_data();
    void rotateAngle();
    void rotatedPointsRoundOrTruncate_data();
    void rotatedPointsRoundOrTruncate();
    void pointInQuadBoundary_data();
    void pointInQuadBoundary();
};

void tst_QRNGOArithmeticClass::rotateAngle_data()
{
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<double>("degrees");
    // With y growing downward, (1, 0) to (0, 1) is a clockwise turn and comes out positive.
    QTest::newRow("clockwise quarter") << QPoint(1, 0) << QPoint(0, 1) << QPoint(0, 0) << 90.0;
    QTest::newRow("counter-clockwise quarter") << QPoint(0, 1) << QPoint(1, 0) << QPoint(0, 0) << -90.0;
    // Crossing the upward axis takes the short way round.
    QTest::newRow("across the upward axis") << QPoint(-1, -10) << QPoint(1, -10) << QPoint(0, 0) << 11.421186;
    QTest::newRow("off-origin centre") << QPoint(110, 50) << QPoint(100, 60) << QPoint(100, 50) << 90.0;
}

void tst_QRNGOArithmeticClass::rotateAngle()
{
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(QPoint, centre);
    QFETCH(double, degrees);
    QVERIFY2(qAbs(QRNGOArithmeticClass::RotateAngle(a, b, centre) - degrees) < 1e-5,
             qPrintable(QString::number(QRNGOArithmeticClass::RotateAngle(a, b, centre), 'g', 12)));
    QVERIFY(qAbs(QRNGOArithmeticClass::RotateAngleF(a, b, centre) - degrees) < 1e-5);
}

// The integer turn by radians rounds, the integer turn by degrees truncates; with pi taken
// to ten decimals a result a hair under a whole pixel shows the difference.
void tst_QRNGOArithmeticClass::rotatedPointsRoundOrTruncate_data()
{
    QTest::addColumn<QPoint>("p");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QPoint>("rounded");
    QTest::addColumn<QPoint>("truncated");
    QTest::newRow("30 degrees") << QPoint(10, 0) << 30 << QPoint(9, 5) << QPoint(8, 4);
    // (3, 4) turned by 45 degrees is about (−0.707, 4.950). The rounded row expects (0, 5), as if
    // a half were added and the result truncated toward zero.
    QTest::newRow("45 degrees") << QPoint(3, 4) << 45 << QPoint(0, 5) << QPoint(0, 4);
    // (−10, 0) turned by 30 degrees gives about (−8.660, −5.000). Adding a half and truncating
    // toward zero yields (−8, −4), the same as plain truncation.
    QTest::newRow("negative result") << QPoint(-10, 0) << 30 << QPoint(-8, -4) << QPoint(-8, -4);
}

void tst_QRNGOArithmeticClass::rotatedPointsRoundOrTruncate()
{
    QFETCH(QPoint, p);
    QFETCH(int, degrees);
    QFETCH(QPoint, rounded);
    QFETCH(QPoint, truncated);
    QPoint out;
    QRNGOArithmeticClass::RotateFromDegree(&out, p, QPoint(0, 0), QRNGOArithmeticClass::radiansFromDegrees(degrees));
    QCOMPARE(out, rounded);
    QRNGOArithmeticClass::RotateFromAngle(out, p, QPoint(0, 0), degrees);
    QCOMPARE(out, truncated);
}

void tst_QRNGOArithmeticClass::pointInQuadBoundary_data()
{
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<bool>("inside");
    QTest::newRow("interior") << QPointF(5, 5) << true;
    QTest::newRow("left side") << QPointF(0, 5) << true;
    QTest::newRow("top side") << QPointF(5, 0) << true;
    QTest::newRow("bottom side") << QPointF(5, 10) << true;
    // Points on the left, top and bottom sides count as inside, but those on the right side do
    // not.
    QTest::newRow("right side") << QPointF(10, 5) << false;
    QTest::newRow("left of it") << QPointF(-0.001, 5) << false;
    QTest::newRow("below it") << QPointF(5, 10.001) << false;
}

void tst_QRNGOArithmeticClass::pointInQuadBoundary()
{
    QFETCH(QPointF, p);
    QFETCH(bool, inside);
    const QPointF quad[4] = {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10)};
    QCOMPARE(QRNGOArithmeticClass::pointIsIntoRect(p, quad), inside);
    const QPoint whole[4] = {QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)};
    // The integer overload is checked only on rows whose coordinates are whole.
    if (p == QPointF(p.toPoint()))
        QCOMPARE(QRNGOArithmeticClass::pointIsIntoRect(p.toPoint(), whole), inside);
}

// The tests are arithmetic only, so no application object is created.
QTEST_APPLESS_MAIN(tst_QRNGOArithmeticClass)
#include "tst_QRNGOArithmeticClass.moc"
