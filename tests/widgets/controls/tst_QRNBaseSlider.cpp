// Slider: click-to-position and drag on the bar, the handle, arrow-key steps and the order of
// the signals its users follow.
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseSlider.h"

#include <QtTest>

namespace {

// Sends one synthetic left-button event at a widget-local point; the release carries no held
// buttons and a move carries no changing button, as real input would.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint local)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
    // Sent synchronously, so the slider has handled the event before this returns.
    QCoreApplication::sendEvent(&widget, &event);
}

// Every signal the slider's users follow, in the order they came.
QStringList* record(QRNBaseSlider& slider)
{
    // The log lives on the heap and is deleted when the slider is destroyed, so callers may keep
    // the pointer for the slider's life but must not delete it.
    auto* log = new QStringList;
    QObject::connect(&slider, &QObject::destroyed, [log] { delete log; });
    // Lambdas capture only the log pointer, so they stay valid until the slider itself goes.
    QObject::connect(&slider, &QRNBaseProgress::valueChanged, [log](double v) { *log << QString("value %1").arg(v); });
    QObject::connect(&slider, &QRNBaseSlider::sendProgressValue,
                     [log](double v) { *log << QString("progress %1").arg(v); });
    QObject::connect(&slider, &QRNBaseSlider::sendActiveValue, [log](double v) { *log << QString("active %1").arg(v); });
    QObject::connect(&slider, &QRNBaseSlider::sendPressEvent, [log](QMouseEvent*) { *log << "press"; });
    QObject::connect(&slider, &QRNBaseSlider::sendReleseEvent, [log](QMouseEvent*) { *log << "release"; });
    return log;
}

} // namespace

class tst_QRNBaseSlider : public QObject
{
    Q_OBJECT
private slots:
    void mouseOnBar_data();
    void mouseOnBar();
    void pullDisabled();
    void arrowKeys_data();
    void arrowKeys();
    void handleGeometryAndDrag_data();
    void handleGeometryAndDrag();
};

void tst_QRNBaseSlider::mouseOnBar_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QPoint>("offsets");
    QTest::addColumn<QList<QPoint>>("path"); // press, moves..., then release
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("reported");

    // A 110 x 10 bar with offsets 5 and 5: the valid length is 100.
    QTest::newRow("start of the valid range") << false << 100.0 << QPoint(5, 5) << QList<QPoint>{{5, 5}} << 0.0
                                              << QStringList{"press", "value 0", "progress 0", "active 0", "release"};
    QTest::newRow("jump to the middle") << false << 100.0 << QPoint(5, 5) << QList<QPoint>{{55, 5}} << 50.0
                                        << QStringList{"press", "value 50", "progress 0.5", "active 50", "release"};
    // 106 lies inside the far offset, past 5 + 100, so the press is ignored entirely: no signals,
    // not even press, and the value stays 40.
    QTest::newRow("inside the far offset") << false << 100.0 << QPoint(5, 5) << QList<QPoint>{{106, 5}} << 40.0
                                           << QStringList();
    // Moves past the end clamp to the maximum and report it, with the release last.
    QTest::newRow("drag past the end") << false << 100.0 << QPoint(5, 5) << QList<QPoint>{{55, 5}, {300, 5}}
                                       << 100.0
                                       << QStringList{"press", "value 50", "progress 0.5", "active 50", "value 100",
                                                      "progress 1", "active 100", "release"};
    // Offsets 5 and 10 make the bar 115 long; (30 - 5) / 100 = 0.25, and 0.25 x 1490 = 372.5.
    QTest::newRow("zoom range") << false << 1490.0 << QPoint(5, 10) << QList<QPoint>{{30, 5}} << 372.5
                                << QStringList{"press", "value 372.5", "progress 0.25", "active 372.5", "release"};
    // Vertical: the minimum at the bottom of the valid range, the maximum at its top.
    QTest::newRow("vertical bottom") << true << 100.0 << QPoint(5, 5) << QList<QPoint>{{5, 105}} << 0.0
                                     << QStringList{"press", "value 0", "progress 0", "active 0", "release"};
    QTest::newRow("vertical top") << true << 100.0 << QPoint(5, 5) << QList<QPoint>{{5, 5}} << 100.0
                                  << QStringList{"press", "value 100", "progress 1", "active 100", "release"};
    // 30 - 5 = 25 of 100 down from the top is 0.75 of the range.
    QTest::newRow("vertical quarter from top") << true << 100.0 << QPoint(5, 5) << QList<QPoint>{{5, 30}} << 75.0
                                               << QStringList{"press", "value 75", "progress 0.75", "active 75",
                                                              "release"};
    // (45 - 5) / 100 = 0.4 is the starting value, so only press and release are reported.
    QTest::newRow("same value is quiet") << false << 100.0 << QPoint(5, 5) << QList<QPoint>{{45, 5}} << 40.0
                                         << QStringList{"press", "release"};
}

void tst_QRNBaseSlider::mouseOnBar()
{
    QFETCH(bool, vertical);
    QFETCH(double, maximum);
    QFETCH(QPoint, offsets);
    QFETCH(QList<QPoint>, path);
    QFETCH(double, value);
    QFETCH(QStringList, reported);

    QRNBaseSlider slider;
    if (vertical)
        slider.setProgressPolicy(QRNBaseProgress::ProgressVertical);
    // The bar is made so that its valid length is always 100 whatever the offsets.
    const int length = 100 + offsets.x() + offsets.y();
    slider.resize(vertical ? QSize(10, length) : QSize(length, 10));
    slider.setRange(0, maximum);
    slider.setOffset(offsets.x(), offsets.y());
    // Every row starts at 40% of its range, the value that the quiet rows expect.
    slider.setValue(maximum * 0.4);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));

    QStringList* log = record(slider);
    sendMouse(slider, QEvent::MouseButtonPress, path.first());
    for (int i = 1; i < path.size(); ++i)
        sendMouse(slider, QEvent::MouseMove, path.at(i));
    sendMouse(slider, QEvent::MouseButtonRelease, path.last());
    QCOMPARE(slider.value(), value);
    QCOMPARE(*log, reported);

    // A programmatic change reports the value only.
    log->clear();
    slider.setValue(12.0);
    // Without the mouse, neither progress nor active is reported.
    QCOMPARE(*log, QStringList{"value 12"});
}

void tst_QRNBaseSlider::pullDisabled()
{
    QRNBaseSlider slider;
    slider.resize(110, 10);
    slider.setOffset(5, 5);
    slider.setValue(40.0);
    // With pulling off, press and release are still reported, but the value does not follow the
    // pointer.
    slider.setEnabledPull(false);
    QVERIFY(!slider.enablePull());
    slider.show();
    QStringList* log = record(slider);
    // Pressing at 80 would otherwise give 75, so an unchanged 40 shows the pull was refused.
    sendMouse(slider, QEvent::MouseButtonPress, {80, 5});
    sendMouse(slider, QEvent::MouseMove, {90, 5});
    sendMouse(slider, QEvent::MouseButtonRelease, {90, 5});
    QCOMPARE(slider.value(), 40.0);
    QCOMPARE(*log, (QStringList{"press", "release"}));

    // A ring takes no mouse input at all.
    slider.setProgressPolicy(QRNBaseProgress::ProgressRound);
    slider.setEnabledPull(true);
    log->clear();
    sendMouse(slider, QEvent::MouseButtonPress, {50, 5});
    sendMouse(slider, QEvent::MouseButtonRelease, {50, 5});
    QCOMPARE(*log, QStringList());
    // In round mode there is no valid length for the pointer to use.
    QCOMPARE(slider.getValidLenght(), 0.0);
}

void tst_QRNBaseSlider::arrowKeys_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("signalled");

    // Every row fits a step of one hundredth of the span: 1 for 0 to 100.
    QTest::newRow("left") << 100.0 << 50.0 << int(Qt::Key_Left) << 49.0 << true;
    QTest::newRow("down") << 100.0 << 50.0 << int(Qt::Key_Down) << 49.0 << true;
    QTest::newRow("right") << 100.0 << 50.0 << int(Qt::Key_Right) << 51.0 << true;
    // 1490 / 100 = 14.9, so 100 becomes 114.9.
    QTest::newRow("up on the zoom range") << 1490.0 << 100.0 << int(Qt::Key_Up) << 114.9 << true;
    // 1480 + 14.9 would pass 1490 and is clamped to it.
    QTest::newRow("up clamps at the maximum") << 1490.0 << 1480.0 << int(Qt::Key_Up) << 1490.0 << true;
    // The step target differs from the value, so the clamped value is reported again.
    QTest::newRow("down at the minimum") << 100.0 << 0.0 << int(Qt::Key_Down) << 0.0 << true;
    // Keys other than the arrows leave the value and signals untouched.
    QTest::newRow("return does nothing") << 100.0 << 50.0 << int(Qt::Key_Return) << 50.0 << false;
}

void tst_QRNBaseSlider::arrowKeys()
{
    QFETCH(double, maximum);
    QFETCH(double, start);
    QFETCH(int, key);
    QFETCH(double, value);
    QFETCH(bool, signalled);

    QRNBaseSlider slider;
    slider.resize(110, 10);
    slider.setRange(0, maximum);
    slider.setValue(start);
    QStringList* log = record(slider);
    // keyClick sends press and release straight to the slider, so no focus is needed.
    QTest::keyClick(&slider, Qt::Key(key));
    QCOMPARE(slider.value(), value);
    // Keys change the value without the send signals.
    const QStringList expected = signalled ? QStringList{QString("value %1").arg(value)} : QStringList();
    QCOMPARE(*log, expected);
}

void tst_QRNBaseSlider::handleGeometryAndDrag_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QSize>("handle");
    QTest::addColumn<QPoint>("offsets");
    QTest::addColumn<QPoint>("handleAt");

    // The missing picture gives a 10-pixel handle; offsets below half its height become half its width.
    // Horizontal 110 x 16: q.x = int(5 + 100 * 0.5) = 55, so x = 50; y = (16 - 16) / 2 + 2.
    QTest::newRow("horizontal") << false << QSize(10, 16) << QPoint(5, 5) << QPoint(50, 2);
    // Vertical 16 x 110: q.y = int(8 + 94 - 47) = 55, so y = 50; x = (16 - 16) / 2 + 2.
    QTest::newRow("vertical") << true << QSize(16, 10) << QPoint(8, 8) << QPoint(2, 50);
}

void tst_QRNBaseSlider::handleGeometryAndDrag()
{
    QFETCH(bool, vertical);
    QFETCH(QSize, handle);
    QFETCH(QPoint, offsets);
    QFETCH(QPoint, handleAt);

    QRNBaseSlider slider;
    if (vertical)
        slider.setProgressPolicy(QRNBaseProgress::ProgressVertical);
    slider.resize(vertical ? QSize(16, 110) : QSize(110, 16));
    if (vertical)
        slider.setOffset(8, 0); // the first offset stands; the second, below half the handle, is raised later
    // A missing picture is still accepted and gives a handle with the sizes in the data.
    QVERIFY(slider.setBtnImage(QStringLiteral("missing-handle.png")));
    QVERIFY(slider.getButton());
    QCOMPARE(slider.getButton()->size(), handle);
    // Read after the handle exists, since that is when offsets below half its size are raised: 5
    // and 5 horizontally, 8 and 8 vertically.
    QCOMPARE(QPoint(slider.getTLOffset(), slider.getRBOffset()), offsets);

    // The handle sits 2 pixels in from the bar's side, the 2 across the bar in the expected
    // positions.
    slider.setBtnOffset(2);
    slider.setValue(50.0);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    slider.grab(); // the handle follows the value when the slider paints
    QCOMPARE(slider.getButton()->pos(), handleAt);

    // Handle press and release report through the slider's own signals; the value stays.
    QStringList* log = record(slider);
    // A press 3 pixels into the handle, in handle coordinates with its own global point.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(3, 3), slider.getButton()->mapToGlobal(QPoint(3, 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The handle's handlers are called directly, without sending events to the handle itself.
    slider.btnMouseDown(&press, 3);
    QCOMPARE(*log, QStringList{"press"});

    if (!vertical) {
        // The grab point stays under the pointer: pointer 70, pressed 3 into the handle, half width 5.
        const QPoint pointer(70, 8);
        QMouseEvent move(QEvent::MouseMove, pointer, slider.mapToGlobal(pointer), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        slider.btnMouseMove(&move, 3);
        // The handle's centre lands at 70 - 3 + 5 = 72, and (72 - 5) / 100 = 0.67 of 0 to 100
        // gives 67.
        QCOMPARE(slider.value(), 67.0);
        slider.grab();
        // After the repaint the handle moves to int(5 + 67) - 5 = 67.
        QCOMPARE(slider.getButton()->x(), int(5 + 100 * 0.67) - 5);
    }
    // The press event is reused for release; only the last log entry matters.
    slider.btnMouseRelease(&press, 3);
    QCOMPARE(log->last(), QString("release"));
}

QTEST_MAIN(tst_QRNBaseSlider)
#include "tst_QRNBaseSlider.moc"
