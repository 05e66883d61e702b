// Busy spinner: stopped and running states, the step sequences of each look, element geometry.
#include "widgets/controls/QProgressIndicator.h"

#include "RecordingPaintDevice.h"

#include <QtTest>

namespace {

void tick(QProgressIndicator& spinner)
{
    QTimerEvent event(0);
    QCoreApplication::sendEvent(&spinner, &event);
}

QVector<PaintCall> paintCalls(QProgressIndicator& spinner)
{
    RecordingPaintDevice device(spinner.size());
    spinner.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QVector<PaintCall> out;
    for (const PaintCall& c : device.calls())
        if (c.kind == PaintCall::Path || c.kind == PaintCall::Ellipse || c.kind == PaintCall::Rects)
            out.append(c);
    return out;
}

// The angle of the brightest element: the first one drawn.
int leadingAngle(QProgressIndicator& spinner)
{
    const QVector<PaintCall> calls = paintCalls(spinner);
    if (calls.isEmpty())
        return -1;
    return (qRound(calls.first().rotation()) + 360) % 360;
}

// The annular arc starts at 90 degrees minus the angle, measured counter-clockwise from three o'clock.
int annularAngle(QProgressIndicator& spinner)
{
    const QVector<PaintCall> calls = paintCalls(spinner);
    if (calls.size() != 2)
        return -1;
    const QPainterPath& arc = calls.at(1).path;
    const QPointF centre = arc.boundingRect().isEmpty() ? QPointF() : QRectF(calls.at(0).target).center();
    const QPointF start = arc.elementAt(0);
    const double degrees = std::atan2(-(start.y() - centre.y()), start.x() - centre.x()) * 180.0 / M_PI;
    return (qRound(90.0 - degrees) + 360) % 360;
}

} // namespace

class tst_QProgressIndicator : public QObject
{
    Q_OBJECT
private slots:
    // Runs first: the annular counter is shared by every spinner of the process and starts at 0.
    void annularEasedSequence();
    void stoppedSpinnerDrawsNothing();
    void capsuleStepsAndRestart();
    void delayChangeKeepsState();
    void elementGeometry_data();
    void elementGeometry();
};

void tst_QProgressIndicator::annularEasedSequence()
{
    QProgressIndicator spinner;
    spinner.resize(40, 40);
    spinner.setIndicatorPolicy(QProgressIndicator::IndicatorAnnular);
    spinner.setColor(QColor(220, 49, 99));
    spinner.setBgColor(QColor(67, 67, 92));
    spinner.startAnimation();

    // n = 297, 530, 872, 1054, 1173, 1273 with the sine of the plain numbers k + 270 and k + 90.
    const QList<int> expected{10, 19, 31, 37, 42, 45};
    QList<int> angles;
    for (int i = 0; i < expected.size(); ++i) {
        tick(spinner);
        angles << annularAngle(spinner);
    }
    QCOMPARE(angles, expected);

    const QVector<PaintCall> calls = paintCalls(spinner);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).pen.color(), QColor(67, 67, 92));
    QCOMPARE(calls.at(1).pen.color(), QColor(220, 49, 99));
    QCOMPARE(calls.at(1).pen.widthF(), 4.0);
    QCOMPARE(calls.at(1).pen.capStyle(), Qt::RoundCap);
    // r = 19: the track is a 34 x 34 circle centred on (20, 20).
    QCOMPARE(calls.at(0).target, QRectF(3, 3, 34, 34));

    // Every step adds between 50 and 650 until the counter passes 10000 and falls back to 0.
    int previous = expected.last();
    bool wrapped = false;
    for (int i = 0; i < 200 && !wrapped; ++i) {
        tick(spinner);
        const int angle = annularAngle(spinner);
        if (angle < previous) {
            wrapped = true;
            QVERIFY2(angle <= 650 * 360 / 10000, qPrintable(QString::number(angle)));
        } else {
            QVERIFY(angle - previous <= 650 * 360 / 10000 + 1);
        }
        previous = angle;
    }
    QVERIFY(wrapped);
}

void tst_QProgressIndicator::stoppedSpinnerDrawsNothing()
{
    QProgressIndicator spinner;
    spinner.resize(20, 20);
    QVERIFY(!spinner.isAnimated());
    QCOMPARE(spinner.sizeHint(), QSize(20, 20));
    QCOMPARE(spinner.heightForWidth(37), 37);
    QCOMPARE(spinner.animationDelay(), 40);
    QVERIFY(paintCalls(spinner).isEmpty());

    spinner.setDisplayedWhenStopped(true);
    QCOMPARE(paintCalls(spinner).size(), 12);

    spinner.setDisplayedWhenStopped(false);
    spinner.startAnimation();
    QVERIFY(spinner.isAnimated());
    QCOMPARE(paintCalls(spinner).size(), 12);
    spinner.stopAnimation();
    QVERIFY(!spinner.isAnimated());
    QVERIFY(paintCalls(spinner).isEmpty());
}

void tst_QProgressIndicator::capsuleStepsAndRestart()
{
    QProgressIndicator spinner;
    spinner.resize(20, 20);
    spinner.setDisplayedWhenStopped(true);
    spinner.startAnimation();
    QCOMPARE(leadingAngle(spinner), 0);

    QList<int> angles;
    for (int i = 0; i < 13; ++i) {
        tick(spinner);
        angles << leadingAngle(spinner);
    }
    QCOMPARE(angles, (QList<int>{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 0, 30}));

    // The trailing elements sit 30 degrees behind each other.
    const QVector<PaintCall> calls = paintCalls(spinner);
    QCOMPARE((qRound(calls.at(1).rotation()) + 360) % 360, 0);
    QCOMPARE((qRound(calls.at(2).rotation()) + 360) % 360, 330);

    tick(spinner);
    spinner.startAnimation(); // running: the angle restarts, no second timer
    QCOMPARE(leadingAngle(spinner), 0);
    spinner.stopAnimation();
    QVERIFY(!spinner.isAnimated());
    QTest::qWait(120); // a second timer left running would still step the angle
    QCOMPARE(leadingAngle(spinner), 0);
}

void tst_QProgressIndicator::delayChangeKeepsState()
{
    QProgressIndicator stopped;
    stopped.setAnimationDelay(100);
    QCOMPARE(stopped.animationDelay(), 100);
    QVERIFY(!stopped.isAnimated());

    QProgressIndicator running;
    running.startAnimation();
    running.setAnimationDelay(100);
    QCOMPARE(running.property("delay").toInt(), 100);
    QVERIFY(running.isAnimated());
    running.stopAnimation();
}

void tst_QProgressIndicator::elementGeometry_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QRectF>("first");
    QTest::addColumn<QRectF>("last");

    // s = 33: outer 16, capsule height 8, width int(0.23 * 8) = 1; translation (16, 16).
    QTest::newRow("33 capsules") << 33 << int(QProgressIndicator::IndicatorCapsule) << QRectF(0, -16, 1, 8)
                                 << QRectF(0, -16, 1, 8);
    // s = 32: outer 15, capsule height 8, width int(0.35 * 8) = 2, x0 = -1.
    QTest::newRow("32 capsules") << 32 << int(QProgressIndicator::IndicatorCapsule) << QRectF(-1, -15, 2, 8)
                                 << QRectF(-1, -15, 2, 8);
    // Dots: dot size int(0.6 * 8) = 4; the last (i = 11) is int(4 / 12) = 0 wide.
    QTest::newRow("32 dots") << 32 << int(QProgressIndicator::IndicatorDot) << QRectF(-1, -15, 4, 4)
                             << QRectF(-1, -15, 0, 0);
    QTest::newRow("other policy draws dots") << 32 << 7 << QRectF(-1, -15, 4, 4) << QRectF(-1, -15, 0, 0);
}

void tst_QProgressIndicator::elementGeometry()
{
    QFETCH(int, side);
    QFETCH(int, policy);
    QFETCH(QRectF, first);
    QFETCH(QRectF, last);

    QProgressIndicator spinner;
    spinner.resize(side, side);
    spinner.setIndicatorPolicy(QProgressIndicator::IndicatorPolicy(policy));
    spinner.setColor(QColor(10, 20, 30));
    spinner.setDisplayedWhenStopped(true);

    const QVector<PaintCall> calls = paintCalls(spinner);
    // Capsules whose corner radius comes to 0 are plain rectangles. The zero-sized last dot may be left out by the painter; the first eleven are always there.
    QVERIFY(calls.size() >= 11);

    const int centre = (side - 1) / 2;
    for (int i = 0; i < calls.size(); ++i) {
        const PaintCall& c = calls.at(i);
        QCOMPARE(c.transform.dx(), qreal(centre));
        QCOMPARE(c.transform.dy(), qreal(centre));
        QCOMPARE(c.brush.color().rgb(), QColor(10, 20, 30).rgb());
        QVERIFY(qAbs(c.brush.color().alphaF() - (1.0 - i / 12.0)) < 1e-4);
        QCOMPARE(c.pen.style(), Qt::NoPen);
    }
    QCOMPARE(calls.first().target, first);
    if (calls.size() == 12)
        QCOMPARE(calls.last().target, last);
}

QTEST_MAIN(tst_QProgressIndicator)
#include "tst_QProgressIndicator.moc"
