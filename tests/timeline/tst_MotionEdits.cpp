/*
 * Tests motion editing on the timeline: inserting, removing, copying, pasting and splitting
 * motions on blocks, the undo commands those edits record, dropping a dragged motion onto a block,
 * and the motion button drawn and clicked on a block. Each test builds a TimelineFixture and then
 * a Host, which listens to the motion manager's and event filter's signals and writes each one
 * into heard as a short string. Host also answers the drag and copy signals the way a host
 * application would. Tests then compare heard, the motion controllers' contents, the undo stack's
 * entries and TimelineSnapshot text before and after undo and redo. Host must be built before any
 * motion is added, because its constructor registers kHostType as accepted on the fixture's
 * blocks.
 */
#include "GestureDriver.h"
#include "HostEffectData.h"
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QFileMotionBlockChunk.h"
#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLEffectAcceptTypeMgr.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLMotionDelegate.h"
#include "timeline/effects/QTLMotionEventFilter.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddMotionCommand.h"
#include "timeline/undo/RNTLRemoveMotionCommand.h"
#include "timeline/undo/RNTLResetSelectCommand.h"
#include "timeline/undo/RNTLSetMediaCheckCommand.h"
#include "timeline/view/QTrackOptionItem.h"
#include "timeline/view/QTrackView.h"
#include "widgets/views/QBaseDetailsModel.h"

#include <QMimeData>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QUndoStack>
#include <QtTest>

namespace {
// Times are given in fixture units; multiples of this pick points on a track, such as 6 * kSecond
// inside video2.
constexpr qint64 kSecond = TimelineFixture::kSecond;
// MIME format under which Host's mime carries a dragged motion's value; the drag handler reads the
// payload back under the same key.
const char kFormat[] = "image/x-timeLine-motion";
// Effect type given to motions made through Host and to the drag motion, and registered on each
// fixture block; snapshots print it as type=7.
constexpr int kHostType = 7;

// The host's side: it names every motion signal it receives with the motion's index and
// whether the motion still has its block and setting data, fills dragged motions, and gives
// each copied motion a value of its own.
struct Host
{
    explicit Host(TimelineFixture& fixture)
        : f(fixture)
        , filter(fixture.view()->motionFilter())
        , manager(filter->motionManager())
    {
        // Index is the motion's position in its parent block's controller, or -2 when the parent
        // is not a media block. A motion already taken out of the list prints -1, as the "removed
        // -1" entry shows. " live" is appended while the motion has setting data.
        auto name = [this](const char* what, QMotionBlockChunk* motion) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(motion->getParentMediaChunk());
            const int index = block ? block->getMotionController()->indexOf(motion) : -2;
            heard << QStringLiteral("%1 %2%3").arg(QLatin1String(what)).arg(index).arg(
                         motion->getMediaSettingData() ? QStringLiteral(" live") : QString());
        };
        // The motion is named before the host gives it setting data, so "add" entries never carry
        // " live" while the following "added" entries do.
        QObject::connect(manager, &QTLMotionManager::emitAddMotion, manager, [this, name](QMotionBlockChunk* m) {
            name("add", m);
            m->setMediaSettingData(this);
        });
        QObject::connect(manager, &QTLMotionManager::emitAddMotionFinish, manager,
                         [name](QMotionBlockChunk* m) { name("added", m); });
        // Named before the data is cleared, so "remove N live" is followed by a "removed" entry
        // without " live".
        QObject::connect(manager, &QTLMotionManager::emitRemoveMotion, manager, [name](QMotionBlockChunk* m) {
            name("remove", m);
            m->setMediaSettingData(nullptr);
        });
        QObject::connect(manager, &QTLMotionManager::emitRemoveMotionFinish, manager,
                         [name](QMotionBlockChunk* m) { name("removed", m); });
        // The value is changed in place through the reference: "b" becomes "b+". This lets tests
        // tell a host-made copy from the motion it was copied from.
        QObject::connect(manager, &QTLMotionManager::emitMotionCopyData, manager,
                         [this](QMotionBlockChunk*, QVariant& value) {
                             heard << QStringLiteral("copy");
                             value = value.toString() + QStringLiteral("+");
                         });
        // Fills the filter's single drag motion with the host type and the MIME payload. allowDrag
        // decides whether the drag may start, which is how a test makes the host refuse.
        QObject::connect(filter, &QTLMotionEventFilter::emitDragAddMotion, filter, [this](QMimeData* data) {
            QMotionBlockChunk* drag = filter->dragMotionChunk();
            drag->setEffectMediaType(kHostType);
            drag->setVariant(QString::fromLatin1(data->data(QString::fromLatin1(kFormat))));
            drag->setStartDrag(allowDrag);
        });
        // Registered on the audio block as well, so none of these blocks refuses a host motion
        // because of its type list unless a test resets it.
        for (QMediaBlockChunk* block : {f.video0, f.video1, f.video2, f.audio})
            block->getMotionController()->effectAccepteTypeMgr()->addType(kHostType);
        // Every drag in these tests carries the value "zoom".
        mime.setData(QString::fromLatin1(kFormat), QByteArray("zoom"));
    }

    // With the default data of -1 no data controller is attached. Otherwise a HostEffectData
    // holding that number is handed to the motion, and this function's own reference is released
    // right after.
    QMotionBlockChunk* motion(const QString& value, int data = -1)
    {
        QMotionBlockChunk* made = manager->createMotionChunk();
        made->setEffectMediaType(kHostType);
        made->setVariant(value);
        if (data >= 0) {
            auto* holder = new HostEffectData(data);
            made->setMediaDataController(holder);
            holder->release();
        }
        return made;
    }
    QUndoStack* stack() { return f.widget()->undoManager()->undoStack(); }
    QRNTLUndoManager* undo() { return f.widget()->undoManager(); }

    // The viewport point of a time on a block's track, and of the block's motion button.
    QPoint at(QMediaBlockChunk* block, qint64 time)
    {
        GestureDriver driver(f);
        return driver.at(time, dynamic_cast<QTrackItemChunk*>(block->getParent()));
    }
    // Follows the same geometry the filter and delegate use: the track's row rect, then the
    // block's rect inside it, then the button rect within that block rect.
    QRect buttonOf(QMediaBlockChunk* block)
    {
        GestureDriver driver(f);
        auto* track = dynamic_cast<QTrackItemChunk*>(block->getParent());
        const QRect row = filter->drawTrackRect(f.view()->model()->index(driver.rowOf(track), 0));
        return filter->motionDelegate()->motionBtnDrawRect(filter->drawMediaRect(row, block));
    }

    // enter, move and drop build copy-action Qt drag events carrying mime and call the filter's
    // handlers directly. Each returns whether the filter consumed the event.
    bool enter(QPoint pos)
    {
        QDragEnterEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dragEnterEvent(&event);
    }
    bool move(QPoint pos)
    {
        QDragMoveEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dragMoveEvent(&event);
    }
    bool drop(QPoint pos)
    {
        QDropEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dropEvent(&event);
    }

    TimelineFixture& f;
    QTLMotionEventFilter* filter;
    QTLMotionManager* manager;
    QStringList heard;
    // Read by the drag-add handler each time a drag enters; set it before calling enter.
    bool allowDrag = true;
    QMimeData mime;
};

// Checks a recorded undo command's concrete class; null or any other class gives false.
template <typename T>
bool isA(const QUndoCommand* command)
{
    return dynamic_cast<const T*>(command) != nullptr;
}
}

class tst_MotionEdits : public QObject
{
    Q_OBJECT

private slots:
    void insertAndRemoveAnnounceAndRecord();
    void blocksThatTakeNoMotionsRefuse();
    void releaseRemovesLastFirst();
    void copyPasteAndSplitSignals();
    void commandsRoundTrip();
    void addedBlocksRecordEveryMotion();
    void fileMotionsAndUiRemovalAreOneStepEach();
    void dropRecordsSelectionThenMotion();
    void dropsTheHostRefusesPassThrough_data();
    void dropsTheHostRefusesPassThrough();
    void buttonIsDrawnWithItsCount();
    void buttonClickSelectsTheBlock();
};

void tst_MotionEdits::insertAndRemoveAnnounceAndRecord()
{
    TimelineFixture f;
    Host host(f);
    QMotionBlockChunk* first = host.motion(QStringLiteral("a"));
    QMotionBlockChunk* second = host.motion(QStringLiteral("b"));
    // Remembers the stack size, so the macro the bracket leaves behind can be found at this index.
    const int entries = host.stack()->count();
    {
        // The bracket closes at the brace, which is when its edits land on the stack as one macro.
        QRNTLUndoBracket bracket(host.undo(), QStringLiteral("test"));
        // Index -1 appends at the end of the block's list.
        host.manager->insertMotion(f.video0, first, -1);
        // Under a current parent the addition is its child, done once already.
        RNTLResetSelectCommand parent(f.widget());
        host.undo()->setCurrtCommand(&parent);
        // Index 0 puts second ahead of first, so second is at index 0 when it is removed below.
        host.manager->insertMotion(f.video0, second, 0);
        QCOMPARE(parent.childCount(), 1);
        QVERIFY(isA<RNTLAddMotionCommand>(parent.child(0)));
        QCOMPARE(parent.child(0)->text(), QStringLiteral("RNTLAddMotionCommand"));
        // A removal always goes on the stack itself.
        host.manager->removeMotionChunk(second);
        QCOMPARE(parent.childCount(), 1);
        // parent is a local that dies at the brace, so it is unset before the bracket closes.
        host.undo()->setCurrtCommand(nullptr);
    }
    // Each insertion gives add, added and a copy for the recorded command. The removal gives a
    // copy and then "remove 0 live" for second; "removed -1" follows once second has left the list
    // and lost its data.
    QCOMPARE(host.heard, (QStringList{QStringLiteral("add 0"), QStringLiteral("added 0 live"), QStringLiteral("copy"),
                                      QStringLiteral("add 0"), QStringLiteral("added 0 live"), QStringLiteral("copy"),
                                      QStringLiteral("copy"), QStringLiteral("remove 0 live"),
                                      QStringLiteral("removed -1")}));
    QCOMPARE(f.video0->getMotionController()->count(), 1);
    QCOMPARE(f.video0->getMotionController()->indexAt(0), first);
    const QUndoCommand* macro = host.stack()->command(entries);
    // Two children, not three: second's addition went under parent and never reached the macro.
    QCOMPARE(macro->childCount(), 2);
    QVERIFY(isA<RNTLAddMotionCommand>(macro->child(0)));
    QVERIFY(isA<RNTLRemoveMotionCommand>(macro->child(1)));
}

void tst_MotionEdits::blocksThatTakeNoMotionsRefuse()
{
    TimelineFixture f;
    Host host(f);
    QMotionBlockChunk* motion = host.motion(QStringLiteral("a"));
    const int entries = host.stack()->count();
    {
        QRNTLUndoBracket bracket(host.undo(), QStringLiteral("test"));
        // The audio block takes no motions, and the null block is refused in the same way; neither
        // call emits anything.
        host.manager->insertMotion(f.audio, motion, -1);
        host.manager->insertMotion(nullptr, motion, -1);
    }
    QVERIFY(host.heard.isEmpty());
    // The bracket still pushes a macro, only an empty one.
    QCOMPARE(host.stack()->count(), entries + 1);
    QCOMPARE(host.stack()->command(entries)->childCount(), 0);
    QCOMPARE(f.audio->getMotionController()->count(), 0);
    QCOMPARE(motion->getParentMediaChunk(), nullptr);
    // The motion was never given a parent, so the test deletes it itself.
    delete motion;
}

void tst_MotionEdits::releaseRemovesLastFirst()
{
    TimelineFixture f;
    Host host(f);
    for (const char* value : {"a", "b", "c"})
        host.manager->addMotionChunk(f.video0, host.motion(QLatin1String(value)));
    host.heard.clear();
    // Removal runs from the last index down, so each motion is still at its own index when it is
    // named.
    host.manager->releaseMediaMotion(f.video0);
    // Only "remove " entries are compared; the "removed" and copy entries in between are filtered
    // out.
    QCOMPARE(host.heard.filter(QStringLiteral("remove ")),
             (QStringList{QStringLiteral("remove 2 live"), QStringLiteral("remove 1 live"),
                          QStringLiteral("remove 0 live")}));
    QCOMPARE(f.video0->getMotionController()->count(), 0);
}

void tst_MotionEdits::copyPasteAndSplitSignals()
{
    TimelineFixture f;
    Host host(f);
    host.manager->addMotionChunk(f.video0, host.motion(QStringLiteral("a"), 1));
    host.manager->addMotionChunk(f.video0, host.motion(QStringLiteral("b"), 2));
    host.heard.clear();

    // Into a clipboard copy: the host copies its values, nothing is announced.
    QMediaBlockChunk clipboard;
    // The clipboard block first takes video0's block data, then its motions through the manager.
    clipboard.copyBlockData(*f.video0);
    host.manager->copySelectBlockChunkMotion(&clipboard, f.video0);
    QCOMPARE(host.heard, (QStringList{QStringLiteral("copy"), QStringLiteral("copy")}));
    QTLMotionController* copies = clipboard.getMotionController();
    QCOMPARE(copies->count(), 2);
    // The copy carries the host's changed value, while its data controller still reports the
    // original 2.
    QCOMPARE(copies->indexAt(1)->getVariant().toString(), QStringLiteral("b+"));
    QCOMPARE(HostEffectData::valueOf(copies->indexAt(1)->getMediaDataController()), 2);

    // From the clipboard: announced, the values kept as they are.
    host.heard.clear();
    // Pasting announces each motion but sends no copy signal, so the clipboard's "a+" arrives
    // unchanged.
    host.manager->pasteBlockChunkAddMotion(f.video2, &clipboard);
    QCOMPARE(host.heard, (QStringList{QStringLiteral("add 0"), QStringLiteral("added 0 live"),
                                      QStringLiteral("add 1"), QStringLiteral("added 1 live")}));
    QCOMPARE(f.video2->getMotionController()->indexAt(0)->getVariant().toString(), QStringLiteral("a+"));

    // A split part: copied by the host and announced.
    host.heard.clear();
    // Splitting copies each of video0's motions into video1 and announces it: "b" arrives as "b+".
    host.manager->apartMediaChunkMotion(f.video1, f.video0);
    QCOMPARE(host.heard, (QStringList{QStringLiteral("copy"), QStringLiteral("add 0"), QStringLiteral("added 0 live"),
                                      QStringLiteral("copy"), QStringLiteral("add 1"), QStringLiteral("added 1 live")}));
    QCOMPARE(f.video1->getMotionController()->indexAt(1)->getVariant().toString(), QStringLiteral("b+"));

    // Nothing goes to or from a block that takes no motions.
    host.heard.clear();
    // The audio block is refused whether it is the target or the source, so heard stays empty and
    // the clipboard keeps its two copies.
    host.manager->apartMediaChunkMotion(f.audio, f.video0);
    host.manager->copySelectBlockChunkMotion(&clipboard, f.audio);
    QVERIFY(host.heard.isEmpty());
    QCOMPARE(copies->count(), 2);
    // Static call that empties the clipboard's motion list without going through a manager
    // instance.
    QTLMotionManager::releaseMediaAllMotion(&clipboard);
    QCOMPARE(copies->count(), 0);
}

void tst_MotionEdits::commandsRoundTrip()
{
    TimelineFixture f;
    Host host(f);
    host.manager->addMotionChunk(f.video0, host.motion(QStringLiteral("a"), 1));
    host.manager->addMotionChunk(f.video0, host.motion(QStringLiteral("c"), 3));
    const QStringList before = TimelineSnapshot::take(f.widget());
    {
        QRNTLUndoBracket bracket(host.undo(), QStringLiteral("insert"));
        // Index 1 places "b" between "a" and "c".
        host.manager->insertMotion(f.video0, host.motion(QStringLiteral("b"), 2), 1);
    }
    const QStringList inserted = TimelineSnapshot::take(f.widget());
    // Snapshot line for the inserted motion: its index in the block, type, times, built-in flag,
    // value and data.
    const QString line = QStringLiteral("    motion 1 type=7 start=0 duration=0 builtIn=0 value=b data=2");
    QVERIFY(inserted.contains(line));
    // Undo gives back exactly the first snapshot.
    host.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
    host.stack()->redo();
    // The motion put back carries the value the host gave the command's copy.
    QStringList expected = inserted;
    expected.replace(expected.indexOf(line), QStringLiteral("    motion 1 type=7 start=0 duration=0 builtIn=0 value=b+ data=2"));
    QCOMPARE(TimelineSnapshot::take(f.widget()), expected);

    // Removes "a" at index 0 as one undoable step, leaving "b+" and "c".
    host.filter->removeMotionSynchr(f.video0->getMotionController()->indexAt(0));
    const QStringList removed = TimelineSnapshot::take(f.widget());
    QCOMPARE(f.video0->getMotionController()->count(), 2);
    host.stack()->undo();
    // The restored motion is the host's copy of "a", with its data of 1 kept.
    QCOMPARE(f.video0->getMotionController()->indexAt(0)->getVariant().toString(), QStringLiteral("a+"));
    QCOMPARE(HostEffectData::valueOf(f.video0->getMotionController()->indexAt(0)->getMediaDataController()), 1);
    host.stack()->redo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), removed);

    // A block moved after the command was made is not found: nothing happens.
    f.video2->setBlockStartTime(30 * kSecond);
    const QStringList moved = TimelineSnapshot::take(f.widget());
    host.stack()->undo();
    host.stack()->undo();
    // Neither undo puts a motion back on video0; the count stays at the two left by the redone
    // removal.
    QCOMPARE(f.video0->getMotionController()->count(), 2);
    // Something still changes, so the timeline no longer matches the snapshot taken after the
    // move.
    QVERIFY(TimelineSnapshot::take(f.widget()) != moved);
}

void tst_MotionEdits::addedBlocksRecordEveryMotion()
{
    TimelineFixture f;
    Host host(f);
    for (const char* value : {"a", "b", "c"})
        host.manager->addMotionChunk(f.video0, host.motion(QLatin1String(value)));
    const int entries = host.stack()->count();
    {
        QRNTLUndoBracket bracket(host.undo(), QStringLiteral("added"));
        // Records an addition for each motion already on video0, without adding any again.
        host.manager->synchrAddMotionUndoCommand(f.video0);
    }
    const QUndoCommand* macro = host.stack()->command(entries);
    QCOMPARE(macro->childCount(), 3);
    // Undo takes them out last first, so every index still holds its motion; redo puts them
    // back in their order.
    host.heard.clear();
    host.stack()->undo();
    QCOMPARE(host.heard.filter(QStringLiteral("remove ")),
             (QStringList{QStringLiteral("remove 2 live"), QStringLiteral("remove 1 live"),
                          QStringLiteral("remove 0 live")}));
    QCOMPARE(f.video0->getMotionController()->count(), 0);
    host.stack()->redo();
    QTLMotionController* motions = f.video0->getMotionController();
    QCOMPARE(motions->count(), 3);
    // Redo puts back the copies the commands made, so each value gains a "+".
    QCOMPARE(motions->indexAt(0)->getVariant().toString(), QStringLiteral("a+"));
    QCOMPARE(motions->indexAt(2)->getVariant().toString(), QStringLiteral("c+"));
}

void tst_MotionEdits::fileMotionsAndUiRemovalAreOneStepEach()
{
    TimelineFixture f;
    Host host(f);
    // The audio block gets no file motion.
    QCOMPARE(host.filter->createFileMotionChunk(f.audio), nullptr);
    QFileMotionBlockChunk* file = host.filter->createFileMotionChunk(f.video1);
    QVERIFY(file);
    QCOMPARE(file->getParentMediaChunk(), f.video1);
    // The file motion points at video1 as its parent but is not yet in video1's list.
    QCOMPARE(f.video1->getMotionController()->count(), 0);
    file->setEffectMediaType(kHostType);
    file->setVariant(QStringLiteral("file"));
    const QStringList before = TimelineSnapshot::take(f.widget());
    const int entries = host.stack()->count();
    // Adding the file motion is one stack step; the file motion is then released, and the test
    // goes on with the returned motion only.
    QMotionBlockChunk* added = host.filter->addFileMotionChunk(file);
    host.filter->releaseFileMotionChunk(file);
    QVERIFY(added);
    QCOMPARE(host.stack()->count(), entries + 1);
    QCOMPARE(host.stack()->text(entries), QStringLiteral("file->code add Motion medias"));
    // Removal through the UI path is a second, separate step, and after it the timeline is back to
    // its starting state.
    host.filter->removeMotionSynchr(added);
    QCOMPARE(host.stack()->count(), entries + 2);
    QCOMPARE(host.stack()->text(entries + 1), QStringLiteral("Ui remove Motion medias"));
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
    host.stack()->undo();
    // Undoing the removal brings back the host's copy, "file+".
    QCOMPARE(f.video1->getMotionController()->indexAt(0)->getVariant().toString(), QStringLiteral("file+"));
    host.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
}

void tst_MotionEdits::dropRecordsSelectionThenMotion()
{
    TimelineFixture f(true, true, 2400, 300);
    Host host(f);
    const QStringList before = TimelineSnapshot::take(f.widget());
    const int entries = host.stack()->count();
    // Point at 6 seconds on video2's track, used for every drag event below.
    const QPoint pos = host.at(f.video2, 6 * kSecond);
    QVERIFY(host.enter(pos));
    QVERIFY(host.move(pos));
    // During a move the drag motion is parented to the block under the cursor.
    QCOMPARE(host.filter->dragMotionChunk()->getParentMediaChunk(), f.video2);
    QVERIFY(host.drop(pos));

    QCOMPARE(host.stack()->count(), entries + 1);
    QCOMPARE(host.stack()->text(entries), QStringLiteral("drag add Motion medias"));
    const QUndoCommand* macro = host.stack()->command(entries);
    // The macro resets the selection, checks the target block and adds the motion, in that order.
    QCOMPARE(macro->childCount(), 3);
    QVERIFY(isA<RNTLResetSelectCommand>(macro->child(0)));
    QVERIFY(isA<RNTLSetMediaCheckCommand>(macro->child(1)));
    QVERIFY(isA<RNTLAddMotionCommand>(macro->child(2)));
    QCOMPARE(f.video2->getMotionController()->count(), 1);
    QCOMPARE(f.video2->getMotionController()->indexAt(0)->getVariant().toString(), QStringLiteral("zoom"));
    // Check value 2 is the same one the click test expects on a pressed block.
    QCOMPARE(f.video2->GetCheck(), 2);
    // The drag motion is ready for the next drag.
    QVERIFY(!host.filter->dragMotionChunk()->getStartDrag());
    QCOMPARE(host.filter->dragMotionChunk()->getParentMediaChunk(), nullptr);
    const QStringList after = TimelineSnapshot::take(f.widget());

    // Undo also takes back the selection change, so the whole first snapshot returns.
    host.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
    host.stack()->redo();
    // Put back from the command's copy, which the host gave a value of its own.
    QCOMPARE(TimelineSnapshot::take(f.widget()).replaceInStrings(QStringLiteral("value=zoom+"), QStringLiteral("value=zoom")),
             after);
}

void tst_MotionEdits::dropsTheHostRefusesPassThrough_data()
{
    QTest::addColumn<bool>("allow");
    QTest::addColumn<bool>("onAudio");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("consumed");

    // Columns: whether the host allows the drag, whether the point is over the audio-only part at
    // 22 seconds, whether video2 accepts kHostType, and whether move and drop are consumed. Only
    // the host's refusal lets the events pass through; the other two refusals are consumed, yet
    // nothing changes.
    QTest::newRow("host does not allow the drag") << false << false << true << false;
    QTest::newRow("audio-only block") << true << true << true << true;
    QTest::newRow("block does not accept the type") << true << false << false << true;
}

void tst_MotionEdits::dropsTheHostRefusesPassThrough()
{
    QFETCH(bool, allow);
    QFETCH(bool, onAudio);
    QFETCH(bool, accepted);
    QFETCH(bool, consumed);
    TimelineFixture f(true, true, 2400, 300);
    Host host(f);
    host.allowDrag = allow;
    if (!accepted)
        f.video2->getMotionController()->effectAccepteTypeMgr()->reset();
    const QStringList before = TimelineSnapshot::take(f.widget());
    const int entries = host.stack()->count();
    const QPoint pos = host.at(f.video2, onAudio ? 22 * kSecond : 6 * kSecond);
    // Entering is consumed in every row; the refusal shows only from the move on.
    QVERIFY(host.enter(pos));
    QCOMPARE(host.move(pos), consumed);
    // The drag motion is never parented to the block in any row.
    QCOMPARE(host.filter->dragMotionChunk()->getParentMediaChunk(), nullptr);
    QCOMPARE(host.drop(pos), consumed);
    QCOMPARE(host.stack()->count(), entries);
    QCOMPARE(TimelineSnapshot::take(f.widget()), before);
    QVERIFY(host.heard.isEmpty());
}

void tst_MotionEdits::buttonIsDrawnWithItsCount()
{
    TimelineFixture f;
    Host host(f);
    QTLMotionDelegate* painter = host.filter->motionDelegate();
    QMediaBlockChunk* block = f.video0;
    QTLMotionController* motions = block->getMotionController();
    QStyleOptionViewItem option;
    // A block 200 px wide and 30 px high, starting at y = 100.
    option.rect = QRect(QPoint(0, 100), QPoint(199, 129));
    QTrackOptionItem item;
    // Paints onto black, so any pixel the delegate touches differs from pure black.
    auto draw = [&] {
        QImage image(220, 140, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        painter->paint(&p, option, item, block);
        return image;
    };
    // Built-in motions only: no button.
    QMotionBlockChunk* builtIn = host.motion(QStringLiteral("own"));
    builtIn->setIsBuiltIn(true);
    host.manager->addMotionChunk(block, builtIn);
    QImage image = draw();
    // With only a built-in motion, the centre of where the button would be stays black.
    QCOMPARE(image.pixel(15, 115), qRgb(0, 0, 0));

    for (int i = 0; i < 2; ++i)
        host.manager->addMotionChunk(block, host.motion(QStringLiteral("user")));
    QCOMPARE(motions->count(), 3);
    // The count is off for this drawing, so plain shows the bare button.
    painter->setShowMotionCount(false);
    image = draw();
    // Centred in the 30 px block: rows 105 to 124, columns 5 to 24.
    QCOMPARE(painter->motionBtnDrawRect(option.rect), QRect(QPoint(5, 105), QPoint(24, 124)));
    // Pixels just inside the top and bottom edges are painted; those two pixels outside each edge
    // below stay black.
    QVERIFY(QColor(image.pixel(15, 106)).red() > 40);
    QVERIFY(QColor(image.pixel(15, 123)).red() > 40);
    QCOMPARE(image.pixel(15, 103), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(15, 126), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(3, 115), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(26, 115), qRgb(0, 0, 0));
    const QImage plain = draw();

    // The count is written in the palette's text colour and follows the number of motions.
    QFont font;
    // A 6 px font keeps the count text inside the 20 px button.
    font.setPixelSize(6);
    painter->setFont(font);
    painter->setShowMotionCount(true);
    const QImage three = draw();
    // Counts button pixels whose green exceeds red by more than 40; the bare button has none, so
    // any such pixel comes from the count text.
    auto greenPixels = [](const QImage& picture) {
        int count = 0;
        for (int y = 105; y <= 124; ++y)
            for (int x = 5; x <= 24; ++x) {
                const QColor c(picture.pixel(x, y));
                count += c.green() > c.red() + 40 ? 1 : 0;
            }
        return count;
    };
    QCOMPARE(greenPixels(plain), 0);
    QVERIFY(greenPixels(three) > 0);
    // A fourth motion changes the drawn count, so the picture no longer matches the one for three.
    host.manager->addMotionChunk(block, host.motion(QStringLiteral("user")));
    QVERIFY(draw() != three);

    // A block narrower than the button shows its left part; the hit area is a column less.
    option.rect = QRect(QPoint(0, 100), QPoint(14, 129));
    // The block spans columns 0 to 14, 15 columns, so the button rect keeps 9 columns from x = 5.
    QCOMPARE(painter->motionBtnDrawRect(option.rect).width(), 9);
    image = draw();
    // Column 14 is still painted while column 15, outside the block, stays black: the drawing is
    // clipped at the block's right edge.
    QVERIFY(QColor(image.pixel(14, 115)).red() > 40);
    QCOMPARE(image.pixel(15, 115), qRgb(0, 0, 0));
}

void tst_MotionEdits::buttonClickSelectsTheBlock()
{
    TimelineFixture f;
    Host host(f);
    host.manager->addMotionChunk(f.video2, host.motion(QStringLiteral("user")));
    QList<QMediaBlockChunk*> pressed;
    // Records each block the filter reports as pressed through its motion button.
    QObject::connect(host.filter, &QTLMotionEventFilter::emitPressMotionCtrl, host.filter,
                     [&pressed](QMediaBlockChunk* block) { pressed << block; });
    GestureDriver driver(f);
    const QRect button = host.buttonOf(f.video2);
    QVERIFY(!button.isEmpty());
    // The button's centre finds video2, while the point one button height lower finds no block.
    QCOMPARE(host.filter->fineOpearteMediaChunk(button.center()), f.video2);
    QCOMPARE(host.filter->fineOpearteMediaChunk(button.center() + QPoint(0, button.height())), nullptr);

    // Released elsewhere: nothing selected, nothing emitted.
    f.video0->SetCheck(2);
    driver.press(button.center());
    // Pressing the button sets state 2 before anything is released.
    QCOMPARE(f.video2->getMotionController()->getBtnState(), 2);
    // Releasing away from the button emits nothing, resets the state to 0 and leaves video2
    // unchecked.
    driver.release(host.at(f.video2, 12 * kSecond));
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(f.video2->getMotionController()->getBtnState(), 0);
    QCOMPARE(f.video2->GetCheck(), 0);

    // A full click on the button emits once, checks video2, unchecks video0 and leaves the button
    // in state 1.
    driver.click(button.center());
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0), f.video2);
    QCOMPARE(f.video2->GetCheck(), 2);
    QCOMPARE(f.video0->GetCheck(), 0);
    QCOMPARE(f.video2->getMotionController()->getBtnState(), 1);
}

// Expands to a main() that creates the application object and runs each private slot as a test.
QTEST_MAIN(tst_MotionEdits)
#include "tst_MotionEdits.moc"
