/*
 * Drives the timeline's keyframe event filter through direct calls and synthetic mouse, key and
 * drag events, then checks the keyframes, selection, playhead, host notifications and undo stack
 * that result. Host connects the track manager's and filter's signals to recorded lists, so each
 * test can assert what the host heard. Host also answers the filter's drag-add requests with its
 * queued offset and value pairs. Most tests take a TimelineSnapshot before an edit and compare it
 * again after undo and redo, so the command must restore the whole visible state. cleanup then
 * requires every HostEffectData to be released.
 */
#include "GestureDriver.h"
#include "HostEffectData.h"
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLKeyframeDelegate.h"
#include "timeline/effects/QTLKeyframeEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackOptionItem.h"
#include "timeline/view/QTrackView.h"

#include <QMimeData>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// The expected text "3000000" for a keyframe at 3 s shows that a second is a million units here,
// so kMs is one millisecond in those units.
constexpr qint64 kMs = 1000;
constexpr qint64 kSecond = TimelineFixture::kSecond;
// The drag payload is stored under this MIME format, and dropAt hands that same data to all three
// drag events.
const char kFormat[] = "image/x-timeLine-keyframe";

// The host's side: what it hears of keyframes, and the keyframes its drags carry as pairs
// of offset and value.
struct Host
{
    // The lambdas capture this and use the filter as context object. The records therefore hold
    // only what happened while the filter and this Host were both alive.
    explicit Host(TimelineFixture& fixture)
        : f(fixture)
        , filter(fixture.view()->keyframeFilter())
    {
        QObject::connect(f.manager(), &QTrackManager::emitKeyframeChange, filter,
                         [this](QMediaBlockChunk* block) { changed << block; });
        QObject::connect(filter, &QTLKeyframeEventFilter::emitAddedKeyframe, filter,
                         [this](QMediaBlockChunk* block, QKeyframeChunk* keyframe) {
                             // A keyframe that is reported but not held by the block's controller
                             // is recorded with " outside", which the drop tests expect never to
                             // see.
                             const bool inBlock = block->getKeyframeController()->indexOf(keyframe) >= 0;
                             added << QStringLiteral("%1%2").arg(keyframe->getKeyframeTime()).arg(
                                          inBlock ? QString() : QStringLiteral(" outside"));
                         });
        // Each queued pair goes back as an offset plus a HostEffectData that lives only for the
        // duration of the addDragKeyframeChunk call.
        QObject::connect(filter, &QTLKeyframeEventFilter::emitDragAddKeyframe, filter, [this](QMimeData*) {
            for (const auto& carried : dragged) {
                HostEffectData data(carried.second);
                filter->addDragKeyframeChunk(carried.first, &data);
            }
        });
        // This QMimeData is filled once and reused for every drag enter, move and drop.
        mime.setData(QString::fromLatin1(kFormat), QByteArray("keyframes"));
    }

    // Adds a keyframe at a source time of the block through the filter's undoable path. It returns
    // null when the filter refuses, as the tests show within 1 ms of an existing keyframe and on
    // audio blocks.
    QKeyframeChunk* add(QMediaBlockChunk* block, qint64 time, int value)
    {
        HostEffectData data(value);
        return filter->addKeyframeInfo(block, time, &data);
    }
    QUndoStack* stack() { return f.widget()->undoManager()->undoStack(); }
    QTLPlayControl* playhead() { return f.widget()->playControl(); }

    // Builds the strip rectangle the same way painting does: the track row's rect from the view
    // model, narrowed to the block's media rect, then to the delegate's keyframe area.
    QRect strip(QMediaBlockChunk* block)
    {
        GestureDriver driver(f);
        auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
        const QRect row = filter->drawTrackRect(f.view()->model()->index(driver.rowOf(track), 0));
        return filter->keyframeDelegate()->keyframeDrawRect(filter->drawMediaRect(row, block), block);
    }
    // The middle of the strip at a source time of the block.
    QPoint mark(QMediaBlockChunk* block, qint64 time)
    {
        GestureDriver driver(f);
        // Source time minus the trim start plus the play start gives the timeline time, which the
        // driver turns into an x coordinate.
        return QPoint(driver.x(time - block->getPlayTrimStartTime() + block->getPlayStartTime()), strip(block).center().y());
    }
    // Unlike mark, this takes a timeline time and gives a point on the block's track, which is
    // used as a drop position.
    QPoint at(QMediaBlockChunk* block, qint64 time)
    {
        GestureDriver driver(f);
        return driver.at(time, dynamic_cast<QTrackItemChunk*>(block->getParent()));
    }

    // Returns false without moving or dropping if enter is refused. All three events share the
    // same position and MIME data, so the drop lands where enter was accepted.
    bool dropAt(QPoint pos)
    {
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        if (!filter->dragEnterEvent(&enter))
            return false;
        QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        filter->dragMoveEvent(&move);
        QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dropEvent(&drop);
    }

    // Lists the keyframe times in the controller's index order, which the tests compare against
    // ascending lists.
    static std::vector<qint64> times(QMediaBlockChunk* block)
    {
        std::vector<qint64> result;
        QTLKeyframeController* keyframes = block->getKeyframeController();
        for (int i = 0; i < keyframes->count(); ++i)
            result.push_back(keyframes->indexAt(i)->getKeyframeTime());
        return result;
    }

    TimelineFixture& f;
    QTLKeyframeEventFilter* filter;
    // Holds one entry per keyframe-change signal, so a repeated report of the same block shows up
    // as a second entry.
    QList<QMediaBlockChunk*> changed;
    QStringList added;
    // Each pair is an offset from the drop point and a host value. The filter decides how an
    // offset that falls outside the block is placed.
    QList<QPair<qint64, int> > dragged;
    QMimeData mime;
};
}

class tst_KeyframeEdits : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after each test function and after each data row. Any HostEffectData left
    // alive by the filter, the undo commands or the clipboard fails the test.
    void cleanup() { QCOMPARE(HostEffectData::alive(), 0); }

    void addRefusesNearKeyframes_data();
    void addRefusesNearKeyframes();
    void addRecordsSelectsAndSeeks();
    void addAtThePlayheadClampsIntoTheBlock();
    void dragStaysBetweenNeighbours_data();
    void dragStaysBetweenNeighbours();
    void pressWithoutMoveRecordsNothing();
    void deleteTakesOneKeyframePerBlockFirst();
    void dropsPlaceOffsetsInsideTheBlock_data();
    void dropsPlaceOffsetsInsideTheBlock();
    void dropOverAKeyframeIsUndoneWithIt();
    void removeLeavesOtherBlocksKeyframes();
    void selectionFollowsPlayheadAndBlocks();
    void audioBlocksTakeNoKeyframes();
    void stripSitsAboveTheWaveform();
    void marksAndLinks_data();
    void marksAndLinks();
};

void tst_KeyframeEdits::addRefusesNearKeyframes_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("added");

    // One keyframe sits at 5 s, and the rows probe 1000 units around it. A time 1000 before or 999
    // after is refused. A time 1001 before or 1000 after is accepted.
    const qint64 k = 5 * kSecond;
    QTest::newRow("1 ms before") << k - 1000 << false;
    QTest::newRow("just under 1 ms after") << k + 999 << false;
    QTest::newRow("just over 1 ms before") << k - 1001 << true;
    QTest::newRow("1 ms after") << k + 1000 << true;
}

void tst_KeyframeEdits::addRefusesNearKeyframes()
{
    QFETCH(qint64, time);
    QFETCH(bool, added);
    TimelineFixture f;
    Host host(f);
    QVERIFY(host.add(f.video0, 5 * kSecond, 1));
    // Records the stack depth before the second add, so the last check sees only what that add
    // pushed.
    const int entries = host.stack()->count();
    QCOMPARE(host.add(f.video0, time, 2) != nullptr, added);
    QCOMPARE(f.video0->getKeyframeController()->count(), added ? 2 : 1);
    // A refused add opens no undo step.
    QCOMPARE(host.stack()->count(), entries + (added ? 1 : 0));
}

void tst_KeyframeEdits::addRecordsSelectsAndSeeks()
{
    TimelineFixture f;
    Host host(f);
    // Selects video1 first, so the new keyframe is expected to take the same check state, 2.
    f.view()->changeBkChunkCheck(f.video1, 2);
    const QStringList before = TimelineSnapshot::take(f.widget());
    const int entries = host.stack()->count();
    // Source time 3 s of the block starting at 10 s.
    QKeyframeChunk* keyframe = host.add(f.video1, 3 * kSecond, 7);
    QVERIFY(keyframe);
    QCOMPARE(host.stack()->count(), entries + 1);
    QCOMPARE(host.stack()->text(entries), QStringLiteral("QTLKeyframeEventFilter::addKeyframeInfo"));
    QCOMPARE(keyframe->GetCheck(), 2);
    QCOMPARE(HostEffectData::valueOf(keyframe->getMediaDataController()), 7);
    // Adding a keyframe seeks the playhead to it: the block's start at 10 s plus the source time
    // of 3 s gives 13 s.
    QCOMPARE(host.playhead()->playTime(), 13 * kSecond);
    QCOMPARE(host.changed, QList<QMediaBlockChunk*>{f.video1});
    QCOMPARE(host.added, QStringList{QStringLiteral("3000000")});
    // Clears the keyframe selection before the after snapshot, so the state restored by redo must
    // also have no keyframe selected.
    f.view()->keyframeFilter()->resetKeyframeCheckState(false);
    const QStringList after = TimelineSnapshot::take(f.widget());

    host.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
    host.stack()->redo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), after);
}

void tst_KeyframeEdits::addAtThePlayheadClampsIntoTheBlock()
{
    TimelineFixture f;
    Host host(f);
    f.view()->changeBkChunkCheck(f.video1, 2);
    // The playhead at 4 s lies before the selected video1, which starts at 10 s.
    // addKeyframeSelected clamps the keyframe to the block's start at source time 0, and video0
    // gets nothing.
    host.playhead()->setCurrentTime(4 * kSecond);
    HostEffectData data(3);
    host.filter->addKeyframeSelected(&data);
    // Before the selected block: the keyframe goes to its start and the playhead follows.
    QCOMPARE(Host::times(f.video1), std::vector<qint64>{0});
    QCOMPARE(host.playhead()->playTime(), 10 * kSecond);
    QCOMPARE(Host::times(f.video0), std::vector<qint64>{});
}

void tst_KeyframeEdits::dragStaysBetweenNeighbours_data()
{
    QTest::addColumn<qint64>("to");
    QTest::addColumn<qint64>("expected");

    // The dragged keyframe at 2 s has neighbours at 1 s and 4 s. A drag to 7 s stops 1 ms before
    // the next one, at 3999000. A drag to 0 stops 1 ms after the previous one, at 1001000. A drag
    // to 2.5 s is unhindered.
    QTest::newRow("far right: 1 ms before the next") << 7 * kSecond << qint64(3999000);
    QTest::newRow("far left: 1 ms after the previous") << qint64(0) << qint64(1001000);
    QTest::newRow("in between") << qint64(2500000) << qint64(2500000);
}

void tst_KeyframeEdits::dragStaysBetweenNeighbours()
{
    QFETCH(qint64, to);
    QFETCH(qint64, expected);
    TimelineFixture f;
    Host host(f);
    // Creates keyframes at 1, 2 and 4 s with values 1, 2 and 4, and drags the middle one.
    for (qint64 t : {1 * kSecond, 2 * kSecond, 4 * kSecond})
        host.add(f.video0, t, int(t / kSecond));
    host.filter->resetKeyframeCheckState(false);
    const QStringList before = TimelineSnapshot::take(f.widget());
    const int entries = host.stack()->count();
    host.changed.clear();
    GestureDriver driver(f);
    // The press selects the keyframe at index 1 and its block, which is why both report check
    // state 2.
    const QPoint start = host.mark(f.video0, 2 * kSecond);
    driver.press(start);
    QCOMPARE(f.video0->getKeyframeController()->indexAt(1)->GetCheck(), 2);
    QCOMPARE(f.video0->GetCheck(), 2);
    // driver.x takes a timeline time. The playhead check equating it with the keyframe's source
    // time shows that the two coincide for video0.
    driver.move(QPoint(driver.x(to), start.y()));
    driver.release(QPoint(driver.x(to), start.y()));
    QCOMPARE(Host::times(f.video0), (std::vector<qint64>{1 * kSecond, expected, 4 * kSecond}));
    QCOMPARE(host.changed, QList<QMediaBlockChunk*>{f.video0});
    QCOMPARE(host.playhead()->playTime(), expected);
    QCOMPARE(host.stack()->count(), entries + 1);
    // The drag is recorded as a single undo step, named after the method that ends it.
    QCOMPARE(host.stack()->text(entries), QStringLiteral("QTLKeyframeEventFilter::mouseReleaseEvent"));

    host.stack()->undo();
    QCOMPARE(Host::times(f.video0), (std::vector<qint64>{1 * kSecond, 2 * kSecond, 4 * kSecond}));
    host.stack()->redo();
    QCOMPARE(Host::times(f.video0), (std::vector<qint64>{1 * kSecond, expected, 4 * kSecond}));
    // Undoes again after the redo, so the final snapshot comparison sees the state from before the
    // drag.
    host.stack()->undo();
    // Pressing selected the block; undo leaves the selection alone.
    f.view()->keyframeFilter()->resetKeyframeCheckState(false);
    f.view()->resetAllMediaCheckState();
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
}

void tst_KeyframeEdits::pressWithoutMoveRecordsNothing()
{
    TimelineFixture f;
    Host host(f);
    host.add(f.video0, 2 * kSecond, 1);
    const int entries = host.stack()->count();
    host.changed.clear();
    GestureDriver driver(f);
    const QPoint mark = host.mark(f.video0, 2 * kSecond);
    // A click that never moves pushes no undo entry and sends no change signal.
    driver.click(mark);
    QCOMPARE(host.stack()->count(), entries);
    QVERIFY(host.changed.isEmpty());
    // A drag that comes back to where it started tells the host but records nothing.
    driver.press(mark);
    driver.move(mark + QPoint(30, 0));
    driver.move(mark);
    driver.release(mark);
    QCOMPARE(host.stack()->count(), entries);
    // The round trip emits one change signal but pushes no undo entry, because the keyframe ends
    // at its original time.
    QCOMPARE(host.changed.size(), 1);
    // A press beside the marks unselects every keyframe.
    QCOMPARE(f.video0->getKeyframeController()->indexAt(0)->GetCheck(), 2);
    // A point one strip height above the mark lies outside the strip, so this press hits no mark.
    driver.click(mark + QPoint(0, -host.strip(f.video0).height()));
    QCOMPARE(f.video0->getKeyframeController()->indexAt(0)->GetCheck(), 0);
}

void tst_KeyframeEdits::deleteTakesOneKeyframePerBlockFirst()
{
    TimelineFixture f;
    Host host(f);
    // Shortcuts must be enabled for the Delete key to reach the view's removal handling.
    f.widget()->setTLShortcutEnabled(true);
    QKeyframeChunk* first = host.add(f.video0, 6 * kSecond, 1);
    QKeyframeChunk* second = host.add(f.video0, 2 * kSecond, 2);
    f.view()->changeBkChunkCheck(f.video0, 2);
    // Both keyframes are selected, the first at 6 s and the second at 2 s. The first Delete
    // removes only the 6 s keyframe, the second removes the 2 s keyframe, and only the third
    // removes the block.
    host.filter->changeKeyframeCheck(first, 2);
    host.filter->changeKeyframeCheck(second, 2);
    const int entries = host.stack()->count();
    QTest::keyClick(f.view(), Qt::Key_Delete);
    QCOMPARE(Host::times(f.video0), std::vector<qint64>{2 * kSecond});
    QCOMPARE(host.stack()->text(entries), QStringLiteral("QTLKeyframeEventFilter::removeKeyframeChunk"));
    QTest::keyClick(f.view(), Qt::Key_Delete);
    QCOMPARE(Host::times(f.video0), std::vector<qint64>{});
    // Track 0 still holds both of its blocks until the next Delete removes the selected block
    // itself.
    QCOMPARE(f.track(0)->getChildrenCount(), 2);
    QTest::keyClick(f.view(), Qt::Key_Delete);
    QCOMPARE(f.track(0)->getChildrenCount(), 1);

    // The removals undo with their values, on the block the first undo brings back.
    host.stack()->undo();
    // After the block and the last keyframe removal are undone, the block is found again by its
    // start time at 0 rather than through f.video0.
    host.stack()->undo();
    QMediaBlockChunk* back = nullptr;
    for (QTreeNode* child : f.track(0)->getChildrenList()) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(child);
        if (block && block->getBlockStartTime() == 0)
            back = block;
    }
    QVERIFY(back);
    QCOMPARE(Host::times(back), std::vector<qint64>{2 * kSecond});
    QCOMPARE(HostEffectData::valueOf(back->getKeyframeController()->indexAt(0)->getMediaDataController()), 2);
}

void tst_KeyframeEdits::dropsPlaceOffsetsInsideTheBlock_data()
{
    QTest::addColumn<qint64>("at");
    QTest::addColumn<QList<qint64> >("offsets");
    QTest::addColumn<QList<qint64> >("expected");

    // The expectations show video0 spanning source times 0 to 10 s. Dropping at 9.8 s with offsets
    // 0 and 0.5 s would put the second keyframe at 10.3 s, so it is cut to 10 s. Dropping at 0.5 s
    // with offsets of -1 s and 0 would put the first at -0.5 s, so it is raised to 0.
    QTest::newRow("the second is cut to the block's end") << qint64(9800000) << QList<qint64>{0, 500 * kMs}
                                                          << QList<qint64>{9800000, 10 * kSecond};
    QTest::newRow("an offset before the start is raised to it") << qint64(500000) << QList<qint64>{-kSecond, 0}
                                                                << QList<qint64>{0, 500000};
}

void tst_KeyframeEdits::dropsPlaceOffsetsInsideTheBlock()
{
    QFETCH(qint64, at);
    QFETCH(QList<qint64>, offsets);
    QFETCH(QList<qint64>, expected);
    TimelineFixture f(true, true, 2400, 300);
    Host host(f);
    int value = 1;
    // Values count up from 1, so the second dropped keyframe carries value 2, which is checked
    // below.
    for (qint64 offset : offsets)
        host.dragged << qMakePair(offset, value++);
    // Putting a keyframe back selects its block: it is selected all along here.
    f.view()->changeBkChunkCheck(f.video0, 2);
    const QStringList before = TimelineSnapshot::take(f.widget());
    const int entries = host.stack()->count();
    // The drop point comes from a timeline time, but the expectations use it directly as a source
    // time.
    QVERIFY(host.dropAt(host.at(f.video0, at)));
    QList<qint64> times;
    for (qint64 t : Host::times(f.video0))
        times << t;
    QCOMPARE(times, expected);
    QCOMPARE(HostEffectData::valueOf(f.video0->getKeyframeController()->indexAt(1)->getMediaDataController()), 2);
    QCOMPARE(host.added.size(), 2);
    QVERIFY(!host.added.join(QLatin1Char(' ')).contains(QStringLiteral("outside")));
    QCOMPARE(host.stack()->count(), entries + 1);
    // The whole drop becomes one undo step, and afterwards no drag keyframe is left pending on the
    // controller.
    QCOMPARE(host.stack()->text(entries), QStringLiteral("QTLKeyframeEventFilter::dropFinishRefresh"));
    QCOMPARE(f.video0->getKeyframeController()->getDragKeyframe(), nullptr);
    const QStringList after = TimelineSnapshot::take(f.widget());

    host.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
    host.stack()->redo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), after);
}

void tst_KeyframeEdits::dropOverAKeyframeIsUndoneWithIt()
{
    TimelineFixture f(true, true, 2400, 300);
    Host host(f);
    host.add(f.video0, 5 * kSecond, 1);
    host.filter->resetKeyframeCheckState(false);
    f.view()->changeBkChunkCheck(f.video0, 2);
    const QStringList before = TimelineSnapshot::take(f.widget());
    // Half a millisecond after the keyframe: it takes the dropped time and value.
    host.dragged << qMakePair(qint64(500), 2);
    QVERIFY(host.dropAt(host.at(f.video0, 5 * kSecond)));
    QTLKeyframeController* keyframes = f.video0->getKeyframeController();
    QCOMPARE(keyframes->count(), 1);
    QCOMPARE(keyframes->indexAt(0)->getKeyframeTime(), qint64(5000500));
    QCOMPARE(HostEffectData::valueOf(keyframes->indexAt(0)->getMediaDataController()), 2);
    QCOMPARE(host.added.last(), QStringLiteral("5000500"));

    host.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
    host.stack()->redo();
    QCOMPARE(keyframes->count(), 1);
    QCOMPARE(keyframes->indexAt(0)->getKeyframeTime(), qint64(5000500));
    QCOMPARE(HostEffectData::valueOf(keyframes->indexAt(0)->getMediaDataController()), 2);
}

void tst_KeyframeEdits::removeLeavesOtherBlocksKeyframes()
{
    TimelineFixture f;
    Host host(f);
    QKeyframeChunk* keyframe = host.add(f.video0, 2 * kSecond, 1);
    const int entries = host.stack()->count();
    // Removing through the wrong block fails and leaves the keyframe in video0 at its original
    // time.
    QVERIFY(!host.filter->removeKeyframeChunk(f.video1, keyframe));
    QCOMPARE(f.video0->getKeyframeController()->indexOf(keyframe), 0);
    QCOMPARE(keyframe->getKeyframeTime(), 2 * kSecond);
    // A keyframe of no block stays with its caller.
    auto loose = std::make_unique<QKeyframeChunk>();
    QVERIFY(!host.filter->removeKeyframeChunk(f.video0, loose.get()));
    QCOMPARE(host.stack()->count(), entries);
    // Removal by time succeeds only where a keyframe exists: 3 s has none, while 2 s has one.
    QVERIFY(!host.filter->removeKeyframeInfo(f.video0, 3 * kSecond));
    QVERIFY(host.filter->removeKeyframeInfo(f.video0, 2 * kSecond));
    QCOMPARE(f.video0->getKeyframeController()->count(), 0);
}

void tst_KeyframeEdits::selectionFollowsPlayheadAndBlocks()
{
    TimelineFixture f;
    Host host(f);
    QKeyframeChunk* first = host.add(f.video0, 2 * kSecond, 1);
    QKeyframeChunk* second = host.add(f.video0, 4 * kSecond, 2);
    // Each add selects its new keyframe and unselects the previous one, so only the second
    // keyframe is checked.
    QCOMPARE(first->GetCheck(), 0);
    QCOMPARE(second->GetCheck(), 2);
    first->SetCheck(2);
    // The playhead leaves the current keyframe: only that one is unselected.
    host.playhead()->setCurrentTime(5 * kSecond);
    QCOMPARE(second->GetCheck(), 0);
    QCOMPARE(first->GetCheck(), 2);
    // Two blocks selected: every keyframe is unselected.
    f.view()->changeBkChunkCheck(f.video0, 2);
    QCOMPARE(first->GetCheck(), 2);
    f.view()->changeBkChunkCheck(f.video1, 2);
    QCOMPARE(first->GetCheck(), 0);
    QCOMPARE(f.video0->getKeyframeController()->keyframeNotes()->getCheckCount(), 0);
}

void tst_KeyframeEdits::audioBlocksTakeNoKeyframes()
{
    TimelineFixture f(true, true, 2400, 300);
    Host host(f);
    const QStringList before = TimelineSnapshot::take(f.widget());
    const int entries = host.stack()->count();
    // Audio blocks refuse keyframes on all three paths: a direct add, an add at the playhead with
    // the audio block selected, and a drop. None of these pushes an undo entry or produces an
    // added signal.
    QCOMPARE(host.add(f.audio, kSecond, 1), nullptr);
    f.view()->changeBkChunkCheck(f.audio, 2);
    host.playhead()->setCurrentTime(22 * kSecond);
    HostEffectData data(1);
    host.filter->addKeyframeSelected(&data);
    host.dragged << qMakePair(qint64(0), 1);
    host.dropAt(host.at(f.audio, 22 * kSecond));
    QCOMPARE(f.audio->getKeyframeController()->count(), 0);
    QCOMPARE(host.stack()->count(), entries);
    QVERIFY(host.added.isEmpty());
    f.view()->resetAllMediaCheckState();
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
    // The delegate gives audio blocks an empty strip rect.
    QCOMPARE(host.filter->keyframeDelegate()->keyframeDrawRect(QRect(0, 0, 100, 100), f.audio), QRect());
}

void tst_KeyframeEdits::stripSitsAboveTheWaveform()
{
    TimelineFixture f;
    QTLKeyframeDelegate* painter = f.view()->keyframeFilter()->keyframeDelegate();
    // Mark width, which marksAndLinks relies on as 15 px, or 7 px on each side of a centre.
    QCOMPARE(painter->buttonWidth(), 15);
    // A 100 px block with audio: its waveform starts at row 60.
    const QRect block(QPoint(0, 0), QPoint(199, 99));
    // For a block 100 px tall, the strip covers rows 42 to 60 inclusive.
    QCOMPARE(painter->keyframeDrawRect(block, f.video0), QRect(QPoint(0, 42), QPoint(199, 60)));

    // No keyframes, no strip; with one, the strip's colour from row 42 to 60.
    QStyleOptionViewItem option;
    option.rect = block;
    QTrackOptionItem item;
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        painter->paint(&p, option, item, f.video0);
    }
    // With no keyframes nothing is painted, so a pixel inside the strip stays white.
    QCOMPARE(image.pixel(150, 50), qRgb(255, 255, 255));
    Host host(f);
    host.add(f.video0, 1 * kSecond, 1);
    {
        QPainter p(&image);
        painter->paint(&p, option, item, f.video0);
    }
    // With a keyframe, the strip's colour reaches rows 42 and 60 but not rows 41 or 61.
    QVERIFY(QColor(image.pixel(150, 42)).red() < 100);
    QVERIFY(QColor(image.pixel(150, 60)).red() < 100);
    QCOMPARE(image.pixel(150, 41), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(150, 61), qRgb(255, 255, 255));
}

void tst_KeyframeEdits::marksAndLinks_data()
{
    QTest::addColumn<qint64>("second");
    QTest::addColumn<int>("secondValue");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("arrow");

    // At 100 px/s: 1 s is 100 px, marks are 15 px wide.
    QTest::newRow("far apart, values differ: arrow") << 2 * kSecond << 2 << false << true;
    QTest::newRow("far apart, same values: nothing") << 2 * kSecond << 1 << false << false;
    QTest::newRow("closer than a mark and 2 px: nothing") << qint64(1160000) << 2 << false << false;
    QTest::newRow("selected second mark") << 2 * kSecond << 1 << true << false;
}

void tst_KeyframeEdits::marksAndLinks()
{
    QFETCH(qint64, second);
    QFETCH(int, secondValue);
    QFETCH(bool, selected);
    QFETCH(bool, arrow);
    TimelineFixture f;
    Host host(f);
    host.add(f.video0, kSecond, 1);
    QKeyframeChunk* later = host.add(f.video0, second, secondValue);
    host.filter->resetKeyframeCheckState(false);
    if (selected)
        later->SetCheck(2);
    QTLKeyframeDelegate* painter = host.filter->keyframeDelegate();
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), QPoint(399, 99));
    QTrackOptionItem item;
    QImage image(400, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        painter->paint(&p, option, item, f.video0);
    }
    const QRect strip = painter->keyframeDrawRect(option.rect, f.video0);
    // The middle row is 2 px below the strip top plus half of the 15 px mark, rounded down to 7.
    const int middle = strip.top() + 2 + 7;
    // The first mark is centred at 100 px in its unselected look.
    const QColor centre(image.pixel(100, middle));
    QVERIFY(centre.blue() > 180 && centre.green() < 160);
    // Checks that the pixel beside the centre matches it, so the centre lies inside a filled mark
    // rather than on an edge.
    QVERIFY(QColor(image.pixel(100, middle)).rgb() == QColor(image.pixel(101, middle)).rgb());
    // At 100 px per second, x equals the time divided by 10000, so 2 s gives 200 and 1.16 s gives
    // 116.
    const int secondX = int(second / 10000);
    // A selected mark is drawn with the green outline of the third look.
    bool rim = false;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = secondX - 7; x <= secondX + 7; ++x) {
            const QColor c(image.pixel(x, y));
            rim = rim || (c.green() > 200 && c.red() < 100 && c.blue() < 100);
        }
    QCOMPARE(rim, selected);
    // The arrow's tip lies just left of the later mark, on the middle row; the dotted line
    // runs from the earlier mark towards it.
    int green = 0;
    // Scans the middle row from past the first mark up to the second mark's left edge. For the
    // 1.16 s row the range runs from 110 to before 108, so no pixel is scanned and green stays 0.
    for (int x = 110; x < secondX - 8; ++x) {
        const QColor c(image.pixel(x, middle));
        green += c.green() > 200 && c.red() < 100 && c.blue() < 100 ? 1 : 0;
    }
    QCOMPARE(green > 0, arrow);
}

QTEST_MAIN(tst_KeyframeEdits)
#include "tst_KeyframeEdits.moc"
