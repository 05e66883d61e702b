// The marker strip on the fixture timeline: its list operations as undo steps, markers that
// share a time, drags with snapping and the Control switch, the playhead on release, the hit
// test, the tip, the menu actions and the default pin image.

#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"

#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "widgets/controls/QRNMenu.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QToolTip>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// The time unit for one second. The drag data's literals 5050000 and 5040000 stand for 5.05 s and
// 5.04 s, so they assume this is one million.
constexpr qint64 kSecond = TimelineFixture::kSecond;

} // namespace

// This lets QVariant carry the marker pointer, so that the emitEditSign spy's argument can be read
// back with value<QTimeSignInfo*>() in menuActions.
Q_DECLARE_METATYPE(QTimeSignInfo*)

class tst_QTimeSignView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test. It registers the pointer type so that QSignalSpy can store
    // arguments of that type.
    void initTestCase();
    // Builds a fresh fixture before every test function, and before every data row. No marker,
    // scroll or playhead state leaks between cases.
    void init();
    void cleanup();

    void listEditsAreUndoSteps_data();
    void listEditsAreUndoSteps();
    void clearIsOneStep();
    void addOnPlayTime();
    void markersSharingTimeUndoApart_data();
    void markersSharingTimeUndoApart();
    void changeUndoSkipsMovedMarker();
    void dragSnapsWithinFourPixels_data();
    void dragSnapsWithinFourPixels();
    void dragStopsAtZero();
    void clickPutsPlayheadWithoutStep();
    void hitTestLastDrawnWins_data();
    void hitTestLastDrawnWins();
    void tipShowsNameTimeAndNote();
    void menuActions();
    void menuTranslated();
    void snapCandidatesOnlyWhileShown();
    void defaultPinImage();

private:
    // The helpers below reach the strip, the undo stack and the timeline model through the
    // fixture's widget, so they are valid only between init and cleanup.
    QTimeSignView* strip() const { return m_fixture->widget()->timeSignView(); }
    QUndoStack* stack() const { return m_fixture->widget()->undoManager()->undoStack(); }
    QTimelinePrivate* info() const { return m_fixture->widget()->TimelineInfo(); }
    // Converts a time to a viewport x by taking the scroll offset from the content position. At
    // the 100 px/s that the drag data assumes and with no scroll, 3 s gives x = 300.
    int x(qint64 time) const { return info()->timeConvertVisiblePos(time) - info()->scrollValue(); }
    // A point on the marker's time at the strip's vertical middle, used as the press, move and
    // hover position.
    QPoint at(qint64 time) const { return QPoint(x(time), strip()->height() / 2); }
    // Sends a raw move event because QTest::mouseMove carries no held buttons or modifiers. By
    // default the left button counts as held, so the move is part of a drag; the tip test passes
    // NoButton to hover instead.
    void move(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons held = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseMove, pos, strip()->mapToGlobal(pos), Qt::NoButton, held, modifiers);
        QApplication::sendEvent(strip(), &event);
    }
    // Drags the marker at the time by dx pixels and releases it there.
    void drag(qint64 time, int dx, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The press carries no modifiers, so only the moves carry them, and the snap rows show
        // that the strip reads them from the move events. The release is left to the caller so the
        // state in the middle of the drag can be checked.
        QTest::mousePress(strip(), Qt::LeftButton, Qt::NoModifier, at(time));
        move(at(time) + QPoint(dx / 2, 0), modifiers);
        move(at(time) + QPoint(dx, 0), modifiers);
    }
    // Whether the overlay shows a snap line at the viewport x, above where marker lines begin.
    bool snapLineAt(int viewX) const
    {
        // Grabs the overlay and samples one pixel near its top. Pure yellow there counts as a snap
        // line being shown at that column.
        QAuxiliaryLineDelegate* overlay = m_fixture->widget()->auxiliaryLineDelegate();
        const QImage image = overlay->grab().toImage();
        return image.pixelColor(viewX, 5) == QColor(255, 255, 0);
    }

    // Owned here and replaced in init, so each test drives a new timeline widget.
    std::unique_ptr<TimelineFixture> m_fixture;
};

void tst_QTimeSignView::initTestCase() { qRegisterMetaType<QTimeSignInfo*>(); }

void tst_QTimeSignView::init()
{
    m_fixture = std::make_unique<TimelineFixture>();
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture->widget()));
    QVERIFY(strip()->isVisible());
    // Drops any steps the fixture made while being set up, so each test counts only its own steps.
    stack()->clear();
}

void tst_QTimeSignView::cleanup() { m_fixture.reset(); }

void tst_QTimeSignView::listEditsAreUndoSteps_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::newRow("add") << QStringLiteral("add") << QStringLiteral("QTimeSignView::addSign");
    QTest::newRow("remove") << QStringLiteral("remove") << QStringLiteral("QTimeSignView::removeSign");
    QTest::newRow("change") << QStringLiteral("change") << QStringLiteral("QTimeSignView::changeSingInfo");
}

void tst_QTimeSignView::listEditsAreUndoSteps()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QUndoStack* undo = stack();
    // The marker is created before recording starts. Its name and note are set directly, which
    // records nothing, and the clear below drops the add step.
    QTimeSignInfo* existing = strip()->addSign(4 * kSecond);
    existing->name = QStringLiteral("Verse");
    existing->note = QStringLiteral("second take");
    undo->clear();
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    // Every row's edit must report itself through emitUpdateSign at least once.
    QSignalSpy updated(strip(), &QTimeSignView::emitUpdateSign);

    if (edit == QLatin1String("add")) {
        // A negative time is refused: null is returned and no step is recorded.
        QVERIFY(!strip()->addSign(-1));
        QTimeSignInfo* added = strip()->addSign(7 * kSecond);
        QVERIFY(added);
        // Selected after the add step was recorded. The redo check below shows this flag is not
        // part of what the step puts back.
        added->selected = true;
    } else if (edit == QLatin1String("remove")) {
        QVERIFY(strip()->removeSign(4 * kSecond));
        // The second remove finds no marker at that time, so it fails and records nothing.
        QVERIFY(!strip()->removeSign(4 * kSecond));
    } else {
        QTimeSignInfo record = *existing;
        record.time = 6 * kSecond;
        record.name = QStringLiteral("Outro");
        strip()->changeSingInfo(existing, record);
        // Applying the same record a second time changes nothing, so the stack must still hold one
        // step.
        strip()->changeSingInfo(existing, record);
    }
    QVERIFY(updated.count() >= 1);
    QCOMPARE(undo->count(), 1);
    // Each step's text is the name of the method that recorded it.
    QCOMPARE(undo->text(0), text);
    const QStringList after = TimelineSnapshot::take(m_fixture->widget());
    QVERIFY(after != before);

    undo->undo();
    // Undo must restore the whole widget snapshot exactly, not only the marker list.
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    undo->redo();
    // Put back unselected, with its texts.
    QStringList expected = after;
    expected.replaceInStrings(QStringLiteral("selected=1"), QStringLiteral("selected=0"));
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), expected);
}

void tst_QTimeSignView::clearIsOneStep()
{
    for (qint64 t : {1, 2, 3})
        strip()->addSign(t * kSecond)->name = QStringLiteral("m%1").arg(t);
    stack()->clear();
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());

    // Removes all three markers as one step. Per the check below, that step has one child per
    // removed marker.
    strip()->clear();
    QCOMPARE(strip()->count(), 0);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("QTimeSignView::clear"));
    QCOMPARE(stack()->command(0)->childCount(), 3);
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    QCOMPARE(strip()->count(), 0);
}

void tst_QTimeSignView::addOnPlayTime()
{
    m_fixture->widget()->playControl()->setCurrentTime(9 * kSecond, false);
    QTimeSignInfo* out = nullptr;
    // Returns 1 when a marker is added at the playhead's time. The new marker is passed out
    // through the pointer.
    QCOMPARE(strip()->addSignOnPlayTime(&out), 1);
    QVERIFY(out);
    QCOMPARE(out->time, 9 * kSecond);
    QTimeSignInfo* again = nullptr;
    // A marker already stands at 9 s, so 0 is returned and the existing marker is passed out. No
    // second marker or step is made.
    QCOMPARE(strip()->addSignOnPlayTime(&again), 0);
    QCOMPARE(again, out);
    QCOMPARE(strip()->count(), 1);
    QCOMPARE(stack()->count(), 1);
    // Without a playhead nothing is added.
    QTimeSignView lone;
    // A view built on its own, outside a timeline widget, returns -1 and leaves the pointer's
    // target unset in effect.
    QCOMPARE(lone.addSignOnPlayTime(&again), -1);
    QCOMPARE(lone.count(), 0);
}

void tst_QTimeSignView::markersSharingTimeUndoApart_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("undo of the later add") << QStringLiteral("add");
    QTest::newRow("redo of a remove") << QStringLiteral("remove");
    QTest::newRow("undo and redo of a change") << QStringLiteral("change");
}

// Two markers at one time with different names: each edit acts on its own marker only.
void tst_QTimeSignView::markersSharingTimeUndoApart()
{
    QFETCH(QString, edit);
    // The setup records four steps: add, rename to "Intro", add, and rename to "Drop". The undos
    // in each row peel these off from the end.
    QTimeSignInfo* first = strip()->addSign(3 * kSecond);
    QTimeSignInfo named = *first;
    named.name = QStringLiteral("Intro");
    strip()->changeSingInfo(first, named);
    QTimeSignInfo* second = strip()->addSign(3 * kSecond);
    QTimeSignInfo record = *second;
    record.name = QStringLiteral("Drop");
    strip()->changeSingInfo(second, record);
    // Sorted, so the checks do not depend on the order the markers are kept in.
    auto names = [this] {
        QStringList list;
        // The loop ends when at returns null past the last index.
        for (int i = 0; QTimeSignInfo* sign = strip()->at(i); ++i)
            list << sign->name;
        list.sort();
        return list;
    };

    if (edit == QLatin1String("add")) {
        // Undo the rename and the add of "Drop": "Intro", first in the list, stays.
        stack()->undo();
        stack()->undo();
        QCOMPARE(names(), QStringList{QStringLiteral("Intro")});
        stack()->redo();
        stack()->redo();
        QCOMPARE(names(), (QStringList{QStringLiteral("Drop"), QStringLiteral("Intro")}));
    } else if (edit == QLatin1String("remove")) {
        // Removes by pointer. at(1) is "Drop", because the first marker added at a time stays at
        // index 0, as the hit test shows.
        QVERIFY(strip()->removeSign(strip()->at(1)));
        stack()->undo();
        // "Drop" came back last; removing it again must not take "Intro".
        stack()->redo();
        // The redo cannot tell the two markers apart by time, since both sit at 3 s. Only "Drop"
        // may go.
        QCOMPARE(names(), QStringList{QStringLiteral("Intro")});
    } else {
        // Only the note changes here. The time stays at 3 s, so this change step again shares its
        // time with "Intro".
        QTimeSignInfo moved = *strip()->at(1);
        moved.note = QStringLiteral("loud");
        strip()->changeSingInfo(strip()->at(1), moved);
        stack()->undo();
        QCOMPARE(strip()->at(0)->name, QStringLiteral("Intro"));
        QCOMPARE(strip()->at(0)->note, QString());
        // The undo clears the note on "Drop" only. "Intro" at index 0 is untouched.
        QCOMPARE(strip()->at(1)->note, QString());
        stack()->redo();
        QCOMPARE(strip()->at(0)->note, QString());
        QCOMPARE(strip()->at(1)->note, QStringLiteral("loud"));
    }
}

void tst_QTimeSignView::changeUndoSkipsMovedMarker()
{
    QTimeSignInfo* sign = strip()->addSign(2 * kSecond);
    QTimeSignInfo record = *sign;
    record.time = 5 * kSecond;
    // The only step recorded here moves the marker from 2 s to 5 s.
    strip()->changeSingInfo(sign, record);
    // Moved again while nothing records: the recorded change no longer applies.
    m_fixture->widget()->undoManager()->setUndoEnable(false);
    QTimeSignInfo elsewhere = *sign;
    elsewhere.time = 8 * kSecond;
    strip()->changeSingInfo(sign, elsewhere);
    m_fixture->widget()->undoManager()->setUndoEnable(true);
    // The recorded change expects the marker at 5 s but finds it at 8 s. The undo leaves it at 8 s
    // instead of putting it back to 2 s.
    stack()->undo();
    QCOMPARE(sign->time, 8 * kSecond);
}

void tst_QTimeSignView::dragSnapsWithinFourPixels_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("line");
    // From 3 s at 100 px/s; the block edge at 5 s is the nearest target.
    QTest::newRow("4 px away snaps") << 204 << int(Qt::NoModifier) << 5 * kSecond << true;
    // 205 px gives 5.05 s, which is 5 px off. That is beyond the snap distance, so the raw time is
    // kept.
    QTest::newRow("5 px away does not") << 205 << int(Qt::NoModifier) << 5050000LL << false;
    // 200 px lands on 5 s by itself. No snap happens, so no line is drawn.
    QTest::newRow("exactly on it, not marked snapped") << 200 << int(Qt::NoModifier) << 5 * kSecond << false;
    // Control alone turns snapping off, so the raw 5.04 s stays. Adding Shift, as the next row
    // does, keeps snapping on.
    QTest::newRow("Control alone stops snapping") << 204 << int(Qt::ControlModifier) << 5040000LL << false;
    QTest::newRow("Control with Shift does not") << 204 << int(Qt::ControlModifier | Qt::ShiftModifier) << 5 * kSecond
                                                 << true;
}

void tst_QTimeSignView::dragSnapsWithinFourPixels()
{
    QFETCH(int, dx);
    QFETCH(int, modifiers);
    QFETCH(qint64, expected);
    QFETCH(bool, line);
    // Turns on the block magnet, so that block edges such as the one at 5 s become snap targets.
    m_fixture->view()->setBlockMagnetEable(true);
    QTimeSignInfo* sign = strip()->addSign(3 * kSecond);
    stack()->clear();
    QSignalSpy edits(m_fixture->widget()->playControl(), &QTLPlayControl::emitPlayTimeEdit);

    drag(3 * kSecond, dx, Qt::KeyboardModifiers(modifiers));
    // During the drag, before the release, the marker has already moved and is shown as selected.
    QCOMPARE(sign->time, expected);
    QVERIFY(sign->selected);
    QCOMPARE(snapLineAt(x(expected)), line);
    // Only the release ends the drag. Everything checked after it belongs to the release.
    QTest::mouseRelease(strip(), Qt::LeftButton, Qt::NoModifier, at(3 * kSecond) + QPoint(dx, 0));

    QVERIFY(!sign->selected);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("QTimeSignView::mouseReleaseEvent"));
    // The release also moves the playhead to the marker's new time, and emits one play-time edit
    // carrying that time.
    QCOMPARE(m_fixture->widget()->playControl()->playTime(), expected);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).toLongLong(), expected);
    QVERIFY(!snapLineAt(x(expected)));
    // The whole drag is one step, so a single undo returns the marker to where the press found it.
    stack()->undo();
    QCOMPARE(sign->time, 3 * kSecond);
    stack()->redo();
    QCOMPARE(sign->time, expected);
}

void tst_QTimeSignView::dragStopsAtZero()
{
    QTimeSignInfo* sign = strip()->addSign(1 * kSecond);
    // At 100 px/s, -300 px from 1 s would be -2 s. The time is held at zero while dragging and
    // still after the release.
    drag(1 * kSecond, -300);
    QCOMPARE(sign->time, qint64(0));
    QTest::mouseRelease(strip(), Qt::LeftButton, Qt::NoModifier, at(1 * kSecond) + QPoint(-300, 0));
    QCOMPARE(sign->time, qint64(0));
}

void tst_QTimeSignView::clickPutsPlayheadWithoutStep()
{
    strip()->addSign(6 * kSecond);
    stack()->clear();
    QSignalSpy edits(m_fixture->widget()->playControl(), &QTLPlayControl::emitPlayTimeEdit);
    // The click lands 3 px right of the marker, inside its hit range. The playhead goes to the
    // marker's own 6 s, not to the clicked spot.
    QTest::mouseClick(strip(), Qt::LeftButton, Qt::NoModifier, at(6 * kSecond) + QPoint(3, 0));
    QCOMPARE(m_fixture->widget()->playControl()->playTime(), 6 * kSecond);
    QCOMPARE(edits.count(), 1);
    // A drag back to where it started records nothing either.
    drag(6 * kSecond, 40);
    // Returns the marker to its start before the release, so the time is unchanged and no step is
    // recorded.
    move(at(6 * kSecond));
    QTest::mouseRelease(strip(), Qt::LeftButton, Qt::NoModifier, at(6 * kSecond));
    QCOMPARE(stack()->count(), 0);
}

void tst_QTimeSignView::hitTestLastDrawnWins_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("hit");
    // A marker is hit from 5 px left to 6 px right of its line. The 6 px left and 7 px right rows
    // fall just outside that range.
    QTest::newRow("5 px left") << -5 << 1;
    QTest::newRow("6 px left") << -6 << -1;
    QTest::newRow("6 px right") << 6 << 1;
    QTest::newRow("7 px right") << 7 << -1;
}

void tst_QTimeSignView::hitTestLastDrawnWins()
{
    QFETCH(int, offset);
    QFETCH(int, hit);
    QTimeSignInfo* first = strip()->addSign(2 * kSecond);
    QTimeSignInfo* second = strip()->addSign(2 * kSecond);
    // With two markers at one time, lookup by time and index 0 both give the one added first.
    QCOMPARE(strip()->indexOf(2 * kSecond), 0);
    QCOMPARE(strip()->at(0), first);
    QTimeSignInfo* found = strip()->findSignForPosx(x(2 * kSecond) + offset);
    // The hit test instead returns the one added last, which the test name calls the last drawn.
    QCOMPARE(found, hit < 0 ? nullptr : second);
    // Removing by time takes the first of the two, so the other moves up to index 0.
    QVERIFY(strip()->removeSign(2 * kSecond));
    QCOMPARE(strip()->at(0), second);
}

void tst_QTimeSignView::tipShowsNameTimeAndNote()
{
    QTimeSignInfo* sign = strip()->addSign(3 * kSecond);
    sign->name = QString(80, QLatin1Char('N'));
    sign->note = QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
                                "fifteen sixteen seventeen eighteen nineteen twenty twenty-one twenty-two");
    QFont font = strip()->font();
    // The note is wrapped to the strip's font, and the tip shows at most four of its lines.
    const QString note = info()->splitStringline(sign->note, font);
    // At least five wrapped lines, so the cut to four lines really drops text.
    QVERIFY(note.count(QLatin1Char('\n')) >= 4);
    // The tip has three parts: the name elided to 300 px, the time written as hours, minutes,
    // seconds and milliseconds, and the cut note, each on its own line.
    const QString expected = QFontMetrics(font).elidedText(sign->name, Qt::ElideRight, 300) + QLatin1Char('\n')
                             + QStringLiteral("00:00:03.000\n") + info()->cutStringLine(note, 4);
    // The ellipsis character must appear, which shows that shortening took place.
    QVERIFY(expected.contains(QChar(0x2026)));

    move(at(3 * kSecond), Qt::NoModifier, Qt::NoButton);
    // QTRY_COMPARE waits because the tip appears only after the hover event is handled.
    QTRY_COMPARE(QToolTip::text(), expected);
    QVERIFY(QToolTip::isVisible());
}

void tst_QTimeSignView::menuActions()
{
    QSignalSpy edit(strip(), &QTimeSignView::emitEditSign);
    QTimeSignInfo* sign = strip()->addSign(2 * kSecond);
    QVERIFY(strip()->addSign(4 * kSecond));
    const QList<QAction*> actions = strip()->mainMenu()->actions();
    // Three commands with one separator between the first and the rest.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Modify Marker"));
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Delete"));
    QCOMPARE(actions.at(3)->text(), QStringLiteral("Delete All Markers"));

    // A double click asks the host to edit the marker.
    QTest::mouseDClick(strip(), Qt::LeftButton, Qt::NoModifier, at(2 * kSecond));
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.at(0).at(0).value<QTimeSignInfo*>(), sign);

    // Actions work on the marker under the last press.
    QTest::mousePress(strip(), Qt::LeftButton, Qt::NoModifier, at(2 * kSecond));
    strip()->actEditMarker();
    QCOMPARE(edit.count(), 2);
    strip()->actDelete();
    // actDelete removes only the pressed marker. The one at 4 s remains.
    QCOMPARE(strip()->count(), 1);
    QTest::mouseRelease(strip(), Qt::LeftButton, Qt::NoModifier, at(2 * kSecond));

    // Drops the delete step, so that the count below holds only the step from deleting all
    // markers.
    stack()->clear();
    strip()->actDeleteAll();
    QCOMPARE(strip()->count(), 0);
    QCOMPARE(stack()->count(), 1);
    // The step is named after a menu manager method, not after this view.
    QCOMPARE(stack()->text(0), QStringLiteral("QTLMenuManager::actClearAllSign"));
    stack()->undo();
    QCOMPARE(strip()->count(), 1);
    QCOMPARE(strip()->at(0)->time, 4 * kSecond);
}

void tst_QTimeSignView::menuTranslated()
{
    QRNTranslator translator;
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    translator.setCurLanguage(RN_PRO::German);
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The menu texts are rebuilt here, so the German texts appear only after this call.
    strip()->retranslateUi();
    QStringList texts;
    for (QAction* action : strip()->mainMenu()->actions())
        texts << action->text();
    // Removed before the comparison, so that a failing QCOMPARE, which returns at once, does not
    // leave German installed for later tests.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(texts, (QStringList{QStringLiteral("Markierung bearbeiten"), QString(), QStringLiteral("Löschen"),
                                 QStringLiteral("Alle Markierungen löschen")}));
}

void tst_QTimeSignView::snapCandidatesOnlyWhileShown()
{
    strip()->addSign(7 * kSecond);
    strip()->addSign(1 * kSecond);
    std::vector<qint64> times;
    strip()->getAllNearSignPos(times);
    // The times come back in the order the markers were added, 7 s then 1 s, not sorted.
    QCOMPARE(times, (std::vector<qint64>{7 * kSecond, 1 * kSecond}));
    strip()->hide();
    times.clear();
    strip()->getAllNearSignPos(times);
    // A hidden strip offers no snap targets.
    QVERIFY(times.empty());
}

void tst_QTimeSignView::defaultPinImage()
{
    const QImage image = QTimeSignInfo::signBtnImage();
    QCOMPARE(image.size(), QSize(96, 28));
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    // The bottom-left corner is fully transparent.
    QCOMPARE(image.pixelColor(0, 27).alpha(), 0);
    // Inside the first pin: the blue fill; the second pin's edge: cyan.
    QCOMPARE(image.pixelColor(12, 10), QColor(0, 127, 227));
    // This pixel and the next check sit 24 px right of the first pin's samples, which the comment
    // above places in the second pin.
    QColor edge = image.pixelColor(24 + 23, 8);
    QVERIFY2(edge.green() > 200 && edge.red() < 60, qPrintable(edge.name()));
    QCOMPARE(image.pixelColor(24 + 12, 10), QColor(0, 127, 227));
}

// Supplies main with an application object, so the widgets can be created and exposed.
QTEST_MAIN(tst_QTimeSignView)
#include "tst_QTimeSignView.moc"
