// The busy ring: its uneven steps (reference values worked out apart from the program), the
// restart at 0 once full, and its two arcs.
#include "history/QSpeedChangeProgress.h"

#include <QtTest>

namespace {

// Exposes the protected progress value and timer, so tests can set the progress directly and
// inspect the timer's interval and state.
class Ring : public QSpeedChangeProgress
{
public:
    using QSpeedChangeProgress::m_nProgress;
    using QSpeedChangeProgress::m_timer;
};

// Close to the colour, antialiasing allowed for.
bool near(const QColor& got, const QColor& want)
{
    // Sums the absolute channel differences; under 60 tolerates antialiased blending at the
    // sampled points.
    return qAbs(got.red() - want.red()) + qAbs(got.green() - want.green()) + qAbs(got.blue() - want.blue()) < 60;
}

} // namespace

class tst_QSpeedChangeProgress : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void keepsTurning();
    void arcs_data();
    void arcs();
};

void tst_QSpeedChangeProgress::steps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("start") << 0 << 173;
    QTest::newRow("first half") << 306 << 358;
    QTest::newRow("second half") << 9586 << 9785;
    // 9971 is one step away from the end; the step does not pass the top but wraps to exactly 0.
    QTest::newRow("past full restarts at 0") << 9971 << 0;
}

void tst_QSpeedChangeProgress::steps()
{
    QFETCH(int, from);
    QFETCH(int, to);
    Ring ring;
    ring.m_nProgress = from;
    // One call advances exactly one step from the forced value.
    ring.onTimer();
    QCOMPARE(ring.progress(), to);
}

void tst_QSpeedChangeProgress::keepsTurning()
{
    Ring ring;
    // Until setColor is called, the colour is invalid.
    QVERIFY(!ring.color().isValid());
    ring.setColor(Qt::green);
    QCOMPARE(ring.color(), QColor(Qt::green));
    ring.setAnimationDelay(5);
    ring.startAnimation();
    QCOMPARE(ring.m_timer->interval(), 5);
    ring.stopAnimation();
    ring.setDisplayedWhenStopped(false);
    // Even after stopAnimation, the ring keeps advancing once setDisplayedWhenStopped(false) is
    // set; QTRY_VERIFY polls until progress passes 1000 or its timeout runs out.
    QTRY_VERIFY(ring.progress() > 1000);
    QVERIFY(ring.m_timer->isActive());
}

void tst_QSpeedChangeProgress::arcs_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<QColor>("topRight"); // on the ring at 45 degrees right of 12 o'clock
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottom");
    // The unfilled track colour and the white of the filled arc.
    const QColor rest(81, 81, 105), done(255, 255, 255);
    QTest::newRow("empty") << 0 << rest << rest << rest;
    QTest::newRow("quarter") << 2500 << done << rest << rest;
    QTest::newRow("three quarters") << 7500 << done << rest << done;
}

void tst_QSpeedChangeProgress::arcs()
{
    QFETCH(int, progress);
    QFETCH(QColor, topRight);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottom);
    Ring ring;
    ring.resize(100, 100);
    ring.m_nProgress = progress;
    const QImage shot = ring.grab().toImage();
    // round(27 / √2) = 19, so the first two samples sit at (69, 31) and (31, 31), 27 pixels from
    // the centre (50, 50) along the diagonals; (50, 77) is 27 pixels straight below.
    const int offset = qRound(27 / std::sqrt(2.0));
    QVERIFY(near(shot.pixelColor(50 + offset, 50 - offset), topRight));
    QVERIFY(near(shot.pixelColor(50 - offset, 50 - offset), topLeft));
    QVERIFY(near(shot.pixelColor(50, 77), bottom));
    // The centre pixel must be exactly red, with no tolerance.
    QCOMPARE(shot.pixelColor(50, 50), QColor(Qt::red));
    // At progress 0 no pixel anywhere may be pure white, so no filled arc is drawn at all.
    if (progress == 0) {
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x)
                QVERIFY(shot.pixelColor(x, y) != QColor(Qt::white));
        }
    }
}

QTEST_MAIN(tst_QSpeedChangeProgress)
#include "tst_QSpeedChangeProgress.moc"
