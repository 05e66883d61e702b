// Date-time edit: drawn step buttons and their placement, press-and-hold repeat driven tick by
// tick, the one text signal for typing and stepping, and the wheel policy.
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNDateTimeEdit.h"

#include <QAbstractEventDispatcher>
#include <QtTest>
#include <QLineEdit>

// Lets QMargins be used as a QTest data column.
Q_DECLARE_METATYPE(QMargins)

namespace {

// A strip of four state pictures, each w x h logical pixels.
QString writeStrip(const QTemporaryDir& dir, const QString& name, int w, int h)
{
    // Four pictures side by side at twice their logical size, 4 x 2w = 8w wide, so 12 x 11 is
    // saved as 96 x 22 pixels.
    QImage strip(8 * w, 2 * h, QImage::Format_ARGB32);
    strip.fill(Qt::darkGray);
    const QString path = dir.filePath(name);
    strip.save(path);
    return path;
}

QList<QRNBaseButton*> stepButtons(QRNDateTimeEdit& edit)
{
    // Direct children only, so the step buttons are found without anything nested in the edit's
    // own parts; the tests take the first as up and the second as down.
    return edit.findChildren<QRNBaseButton*>(QString(), Qt::FindDirectChildrenOnly);
}

int repeatTimer(QObject& object)
{
    // Finds the repeat timer by its 100 ms interval and coarse type among the timers registered on
    // the object, returning 0 when none is running.
    for (const QAbstractEventDispatcher::TimerInfo& info :
         QAbstractEventDispatcher::instance()->registeredTimers(&object))
        if (info.interval == 100 && info.timerType == Qt::CoarseTimer)
            return info.timerId;
    return 0;
}

void makeTimeEdit(QRNDateTimeEdit& edit)
{
    // One section only, so that every step is a second whatever the cursor did.
    edit.setDisplayFormat("ss");
    // Every test starts at 0 seconds.
    edit.setTime(QTime(0, 0, 0));
}

} // namespace

class tst_QRNDateTimeEdit : public QObject
{
    Q_OBJECT
private slots:
    void missingStripKeepsToolkitArrows();
    void buttonPlacement_data();
    void buttonPlacement();
    void pressAndHoldRepeats();
    void textSignalForTypingAndSteps();
    void wheelOnlyWithFocus();
};

void tst_QRNDateTimeEdit::missingStripKeepsToolkitArrows()
{
    QTemporaryDir dir;
    QRNDateTimeEdit edit;
    // A missing up strip means no step buttons are made, even though the down strip exists.
    edit.setUpAndDownBtnImage(dir.filePath("missing_up.png"), writeStrip(dir, "down.png", 12, 11), true);
    QVERIFY(stepButtons(edit).isEmpty());
    // The toolkit's own arrows stay in place.
    QCOMPARE(edit.buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    QVERIFY(!edit.acceptDrops());
}

void tst_QRNDateTimeEdit::buttonPlacement_data()
{
    QTest::addColumn<bool>("natural");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QRect>("up");
    QTest::addColumn<QRect>("down");
    QTest::addColumn<QRect>("upAfterResize");

    // 120 x 22 with a 12 x 11 up button: x = 120 - 12 - 0 = 108, kept after widening to 150.
    QTest::newRow("natural, computed left") << true << QMargins(-1, 0, 0, 0) << QRect(108, 0, 12, 11)
                                            << QRect(108, 11, 12, 11) << QRect(108, 0, 12, 11);
    // Right margin 4 gives x = 120 - 12 - 4 = 104; the down button sits on the bottom margin, 22 -
    // 1 - 11 = 10.
    QTest::newRow("natural, margins") << true << QMargins(-1, 2, 4, 1) << QRect(104, 2, 12, 11)
                                      << QRect(104, 10, 12, 11) << QRect(104, 2, 12, 11);
    // Stretched over the column from the left margin to the right one; the up half is
    // (22 - 2 - 1) / 2 = 9 high, the down button starts 9 above the bottom margin.
    QTest::newRow("stretched") << false << QMargins(100, 2, 4, 1) << QRect(100, 2, 16, 9)
                               << QRect(100, 12, 16, 10) << QRect(100, 2, 46, 9);
}

void tst_QRNDateTimeEdit::buttonPlacement()
{
    QFETCH(bool, natural);
    QFETCH(QMargins, margins);
    QFETCH(QRect, up);
    QFETCH(QRect, down);
    QFETCH(QRect, upAfterResize);

    QTemporaryDir dir;
    QRNDateTimeEdit edit;
    edit.resize(120, 22);
    edit.setUpAndDownBtnImage(writeStrip(dir, "up.png", 12, 11), writeStrip(dir, "down.png", 12, 11), natural);
    edit.setBtnMargins(margins);
    const QList<QRNBaseButton*> buttons = stepButtons(edit);
    QCOMPARE(buttons.size(), 2);
    for (QRNBaseButton* button : buttons)
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(buttons.at(0)->geometry(), up);
    QCOMPARE(buttons.at(1)->geometry(), down);
    edit.resize(150, 22);
    QCOMPARE(buttons.at(0)->geometry(), upAfterResize);
}

void tst_QRNDateTimeEdit::pressAndHoldRepeats()
{
    QTemporaryDir dir;
    QRNDateTimeEdit edit;
    makeTimeEdit(edit);
    edit.resize(120, 22);
    edit.setUpAndDownBtnImage(writeStrip(dir, "up.png", 12, 11), writeStrip(dir, "down.png", 12, 11), true);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QRNBaseButton* up = stepButtons(edit).at(0);
    QRNBaseButton* down = stepButtons(edit).at(1);

    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The repeat timer exists as soon as the button is pressed.
    const int timer = repeatTimer(edit);
    QVERIFY(timer != 0);
    // Ten ticks of 100 ms, about one second: the first six only count.
    QList<int> seconds;
    for (int tick = 1; tick <= 10; ++tick) {
        QTimerEvent event(timer);
        // Timer events are sent by hand, so the test needs no real waiting and counts each tick
        // exactly.
        QCoreApplication::sendEvent(&edit, &event);
        seconds << edit.time().second();
    }
    QCOMPARE(seconds, (QList<int>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Releasing stops the repeat timer.
    QCOMPARE(repeatTimer(edit), 0);
    QCOMPARE(edit.time().second(), 5); // the click that ends the press steps once more

    // The down button repeats downwards.
    QTest::mousePress(down, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const int downTimer = repeatTimer(edit);
    // Eight ticks: the first six do nothing, the last two step from 5 down to 3.
    for (int tick = 1; tick <= 8; ++tick) {
        QTimerEvent event(downTimer);
        QCoreApplication::sendEvent(&edit, &event);
    }
    QTest::mouseRelease(down, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The release click takes one more step, from 3 to 2.
    QCOMPARE(edit.time().second(), 2);
}

void tst_QRNDateTimeEdit::textSignalForTypingAndSteps()
{
    QRNDateTimeEdit edit;
    makeTimeEdit(edit);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Each emission carries the edit's text as its first argument.
    QSignalSpy edited(&edit, &QRNDateTimeEdit::emitTimeEdited);

    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(edited.count(), 1);
    // With the "ss" format, one step up reads as "01".
    QCOMPARE(edited.last().first().toString(), QString("01"));

    auto* line = edit.findChild<QLineEdit*>();
    QVERIFY(line);
    // Selecting all makes the typed digit replace the whole text.
    line->selectAll();
    QTest::keyClick(&edit, Qt::Key_1);
    QCOMPARE(edited.count(), 2);
    // Only the first character is checked; the rest of the text is not.
    QVERIFY2(edited.last().first().toString().startsWith("1"), qPrintable(edited.last().first().toString()));

    edit.stepDown();
    QCOMPARE(edited.count(), 3);
    // A step made in code emits too, with the same text the edit shows.
    QCOMPARE(edited.last().first().toString(), edit.text());
}

void tst_QRNDateTimeEdit::wheelOnlyWithFocus()
{
    QWidget window;
    QRNDateTimeEdit edit(&window);
    QLineEdit other(&window);
    other.move(0, 40);
    makeTimeEdit(edit);
    edit.setWheelEnablePolicy(QRNBaseRectImageDraw::WheelOnFocus);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other.setFocus();
    QTRY_VERIFY(other.hasFocus());

    auto wheel = [&] {
        // One notch upward, 120 eighths of a degree, at a point inside the edit.
        QWheelEvent event(QPointF(5, 5), QPointF(edit.mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Starts unaccepted, so a true result shows the edit took the event.
        event.setAccepted(false);
        QCoreApplication::sendEvent(&edit, &event);
        return event.isAccepted();
    };
    QVERIFY(wheel()); // consumed without focus, so nothing around it scrolls
    QCOMPARE(edit.time(), QTime(0, 0, 0));

    edit.setFocus();
    QTRY_VERIFY(edit.hasFocus());
    wheel();
    // With focus, one notch steps one second.
    QCOMPARE(edit.time(), QTime(0, 0, 1));

    edit.setWheelEnablePolicy(QRNBaseRectImageDraw::WheelDisabled);
    // Disabled, the wheel is still consumed but changes nothing.
    QVERIFY(wheel());
    QCOMPARE(edit.time(), QTime(0, 0, 1));
}

QTEST_MAIN(tst_QRNDateTimeEdit)
#include "tst_QRNDateTimeEdit.moc"
