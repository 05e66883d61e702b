/*
 * Exercises QTrackManager with QtTest. Each private slot builds a manager through makeManager,
 * drives one area of its API, and checks the results: track insertion and deletion, block
 * creation, deleting the selection, track moves, visibility, the reverse track, fixed play time,
 * copying and combined media. It checks track order and IDs, block start times, play duration, the
 * undo stack and the signals emitted. SignalLog records the names of the manager's own signals in
 * emission order, so a test can compare an exact sequence. QSignalSpy is used where a signal's
 * argument matters. The data comments treat 1000000 time units as one second.
 */
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLCombinerController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"

#include <QMetaMethod>
#include <QUndoStack>
#include <QtTest>

namespace {

// Logs the name of every manager signal, in emission order.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    // Connects each signal declared from the manager class's methodOffset onward to the one hit
    // slot. Signals of base classes, such as QObject's destroyed, are not logged. The slot is
    // looked up as a QMetaMethod because this connect overload needs both ends in that form.
    explicit SignalLog(QTrackManager* manager)
    {
        const QMetaObject* meta = manager->metaObject();
        const QMetaMethod hit = metaObject()->method(metaObject()->indexOfSlot("hit()"));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                connect(manager, meta->method(i), this, hit);
        }
    }
    // Filled by hit in emission order. A signal emitted twice appears twice, which the tests rely
    // on when comparing whole lists.
    QStringList names;

public slots:
    // senderSignalIndex and sender describe the signal being delivered right now. The sender's
    // meta-object turns that index back into the signal's name.
    void hit() { names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()); }
};

// One block for makeManager to create. start and duration go to creatAddBlockChunk, and checked
// selects the block through SetCheck(2). The visibility test shows that getBlockChunkSelectCount
// counts blocks set this way.
struct Block
{
    qint64 start;
    qint64 duration;
    bool checked;
};

// A manager with one track per list; each track holds the given blocks.
QTrackManager* makeManager(const QVector<QVector<Block>>& tracks)
{
    // The caller owns the returned manager; every test wraps it in a QScopedPointer. Tracks are
    // inserted at getTrackCount(), so entry i of the argument becomes row i. Blocks are added in
    // list order.
    auto* manager = new QTrackManager;
    for (const QVector<Block>& blocks : tracks) {
        QTrackItemChunk* track = manager->creatTrackItem();
        manager->insertTrack(track, manager->getTrackCount());
        for (const Block& b : blocks) {
            QMediaBlockChunk* block = manager->creatAddBlockChunk(track, b.duration, b.start, BlockMediaAudio, 0, 0);
            if (b.checked)
                block->SetCheck(2);
        }
    }
    return manager;
}

// Returns the child at this row of the manager's track root. The static_cast assumes every child
// there is a QTrackItemChunk.
QTrackItemChunk* trackAt(QTrackManager* manager, int row)
{
    return static_cast<QTrackItemChunk*>(manager->trackChunks()->getChildren(unsigned(row)));
}

// Start times of the track's blocks in child order. Tests use this to see which blocks a delete
// removed or moved.
QList<qint64> starts(QTrackItemChunk* track)
{
    QList<qint64> list;
    for (QTreeNode* node : track->getChildrenList())
        list << static_cast<QMediaBlockChunk*>(node)->getBlockStartTime();
    return list;
}

// Track IDs by row. After every insert, delete or move, the tests expect them renumbered 0..n-1 to
// match the rows.
QList<int> ids(QTrackManager* manager)
{
    QList<int> list;
    for (int row = 0; row < manager->getTrackCount(); ++row)
        list << trackAt(manager, row)->GetID();
    return list;
}

} // namespace

class tst_QTrackManager : public QObject
{
    Q_OBJECT

private slots:
    // Set once before the first test function, so every tree built in this file has it switched
    // on.
    void initTestCase() { QTreeNode::useCorrectVersion(true); }
    void newManager();
    void insertTrack();
    void deleteTrack();
    void creatAddBlockChunk();
    void mediaIds();
    void deleteSelection_data();
    void deleteSelection();
    void trackMoves_data();
    void trackMoves();
    void visibility_data();
    void visibility();
    void reverseTrack();
    void fixedPlayTime();
    void copySelection();
    void combinedSwitch();
};

// An empty manager reports zero tracks, zero duration, -1 for the copy minimum and the copy row,
// and no block for a zero duration. The counted manager survives one addRef followed by one
// release, and the next release deletes it, which QPointer sees as null. So a new manager starts
// with one reference.
void tst_QTrackManager::newManager()
{
    QTrackManager manager;
    QCOMPARE(manager.getTrackCount(), 0);
    QCOMPARE(manager.getPlayDuration(), qint64(0));
    QCOMPARE(manager.getCopyMinimum(), qint64(-1));
    QCOMPARE(manager.getCopyMinRow(), -1);
    QCOMPARE(manager.creatBlockChunk(0, BlockMediaAudio), nullptr);
    QPointer<QTrackManager> counted(new QTrackManager);
    counted->addRef();
    counted->release();
    QVERIFY(!counted.isNull());
    counted->release();
    QVERIFY(counted.isNull());
}

void tst_QTrackManager::insertTrack()
{
    QScopedPointer<QTrackManager> manager(makeManager({{}, {}, {}}));
    QCOMPARE(ids(manager.data()), (QList<int>{0, 1, 2}));
    QRNTLUndoManager undo;
    manager->setUndoManager(&undo);
    SignalLog log(manager.data());
    QTrackItemChunk* added = manager->creatTrackItem();
    manager->insertTrack(added, 1); // outside an undo event: nothing recorded
    QCOMPARE(ids(manager.data()), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(trackAt(manager.data(), 1), added);
    // Only emitAddedTrack fires, even though inserting at row 1 renumbered the tracks after it.
    QCOMPARE(log.names, QStringList{"emitAddedTrack"});
    QCOMPARE(undo.undoStack()->count(), 0);

    // Inside an undo event with no current command, the insert goes onto the stack as a command of
    // its own.
    undo.beginUndoEvents(QStringLiteral("Insert Track"));
    manager->insertTrack(manager->creatTrackItem(), 0);
    QCOMPARE(undo.undoStack()->count(), 1);
    // Once a current command is set, the next insert is added as its child, so the stack count
    // stays at 1.
    QUndoCommand parent;
    undo.setCurrtCommand(&parent);
    manager->insertTrack(manager->creatTrackItem(), 0);
    QCOMPARE(undo.undoStack()->count(), 1);
    QCOMPARE(parent.childCount(), 1);
    undo.endUndoEvents();
    // Cleared so that undo, which outlives the local parent, keeps no pointer to it.
    undo.setCurrtCommand(nullptr);
}

void tst_QTrackManager::deleteTrack()
{
    // Track 1 holds a block from 0 to 1 s and a selected block from 1 to 3 s, which ends the play
    // at 3 s. Track 2's only block ends at 0.5 s.
    QScopedPointer<QTrackManager> manager(
        makeManager({{}, {{0, 1000000, false}, {1000000, 2000000, true}}, {{0, 500000, false}}, {}}));
    QCOMPARE(manager->getPlayDuration(), qint64(3000000));
    QRNTLUndoManager undo;
    manager->setUndoManager(&undo);
    undo.beginUndoEvents(QStringLiteral("delect this Track"));
    SignalLog log(manager.data());
    QSignalSpy durations(manager.data(), &QTrackManager::emitPlayDurationChange);
    manager->deleteTrack(trackAt(manager.data(), 1));
    undo.endUndoEvents();
    // The blocks are reported first. Then the duration is recomputed from what remains (0.5 s).
    // Only after that is the track itself reported deleted.
    QCOMPARE(log.names, (QStringList{"emitDeletedBlock", "emitDeletedBlock", "emitPlayDurationChange",
                                     "emitDeletedTrack"}));
    QCOMPARE(durations.at(0).at(0).toLongLong(), 500000LL);
    QCOMPARE(ids(manager.data()), (QList<int>{0, 1, 2}));
    // The selected block went with its track, so nothing stays selected.
    QCOMPARE(manager->getBlockChunkSelectCount(), 0);
    QCOMPARE(undo.undoStack()->count(), 3); // two blocks, then the track
}

void tst_QTrackManager::creatAddBlockChunk()
{
    QScopedPointer<QTrackManager> manager(makeManager({{{2000000, 5000000, false}}}));
    QTrackItemChunk* track = trackAt(manager.data(), 0);
    // A zero duration or a null track gives no block.
    QCOMPARE(manager->creatAddBlockChunk(track, 0, 0, BlockMediaAudio, 0, 0), nullptr);
    QCOMPARE(manager->creatAddBlockChunk(nullptr, 10, 0, BlockMediaAudio, 0, 0), nullptr);
    // A start of -1 appends after the track's last block: 2 s + 5 s = 7 s. The last two arguments
    // are the left and right trim. The source duration is the block plus both trims: 1000000 + 300
    // + 200 = 1000500.
    QMediaBlockChunk* appended = manager->creatAddBlockChunk(track, 1000000, -1, BlockMediaAudio, 300, 200);
    QCOMPARE(appended->getBlockStartTime(), qint64(7000000));
    QCOMPARE(appended->getSourceDuration(), qint64(1000500));
    QCOMPARE(appended->getTrimLeftTimeLeng(), qint64(300));
    // The play duration follows the new end: 7 s + 1 s = 8 s.
    QCOMPARE(manager->getPlayDuration(), qint64(8000000));
    // A track that was created but never inserted still accepts a block. On an empty track, -1
    // resolves to 0.
    QMediaBlockChunk* first = manager->creatAddBlockChunk(manager->creatTrackItem(), 10, -1, BlockMediaAudio, 0, 0);
    QCOMPARE(first->getBlockStartTime(), qint64(0));
    // Neither this track nor its block is in the manager, so the test deletes both itself.
    delete first->getParent();
    delete first;
}

void tst_QTrackManager::mediaIds()
{
    QScopedPointer<QTrackManager> manager(makeManager({{}}));
    QTrackItemChunk* track = trackAt(manager.data(), 0);
    SignalLog log(manager.data());
    // Media IDs are handed out when a block is added to a track. A zero ID is numbered from 1 in
    // add order. A preset ID such as 77 is kept. The ghost with a real body stays at 0. Neither of
    // those two uses up a number, so second gets 2. The four adds give only three emitAddedBlock
    // signals.
    QMediaBlockChunk* first = manager->creatBlockChunk(10, BlockMediaAudio);
    QMediaBlockChunk* kept = manager->creatBlockChunk(10, BlockMediaAudio);
    kept->setMediaUniqueID(77);
    QMediaBlockChunk* ghost = manager->creatBlockChunk(10, BlockMediaAudio);
    ghost->setRealBodyChunk(first);
    QMediaBlockChunk* second = manager->creatBlockChunk(10, BlockMediaAudio);
    for (QMediaBlockChunk* block : {first, kept, ghost, second})
        manager->addTrackBlockChunk(track, block);
    QCOMPARE(first->getMediaUniqueID(), 1);
    QCOMPARE(kept->getMediaUniqueID(), 77);
    QCOMPARE(ghost->getMediaUniqueID(), 0);
    QCOMPARE(second->getMediaUniqueID(), 2);
    QCOMPARE(log.names.count(QStringLiteral("emitAddedBlock")), 3);
    manager->removeBlockChunk(track, kept, true);
    QCOMPARE(track->getChildrenCount(), 3);
    delete kept; // the caller keeps a removed block
}

void tst_QTrackManager::deleteSelection_data()
{
    // Track 0: blocks at 0, 1 s (2 s long), 5 s, 9 s (ending the play at 10 s); track 1: a block at 5 s.
    QTest::addColumn<bool>("ripple");
    // Value passed to setMainTrackAttribute on track 0. With 1, neither kind of delete removes
    // anything.
    QTest::addColumn<int>("mainAttribute");
    QTest::addColumn<int>("selected"); // of track 0
    // Start times expected on track 0 afterwards.
    QTest::addColumn<QList<qint64>>("track0");
    QTest::addColumn<QStringList>("signalNames");
    QTest::addColumn<qint64>("playDuration");
    // A plain delete of the block at 1 s leaves the other starts alone. The play still ends at 10
    // s.
    QTest::newRow("delete") << false << 0 << 1 << QList<qint64>{0, 5000000, 9000000}
                            << QStringList{"emitDeletedBlock", "emitBlockSelectChange"} << qint64(10000000);
    // The block at 9 s ends the play. Removing it moves the end back to 6 s, where both track 0's
    // and track 1's blocks at 5 s end, so emitPlayDurationChange fires.
    QTest::newRow("delete the block ending the play")
        << false << 0 << 3 << QList<qint64>{0, 1000000, 5000000}
        << QStringList{"emitDeletedBlock", "emitBlockSelectChange", "emitPlayDurationChange"} << qint64(6000000);
    // A ripple delete of the 2 s block at 1 s shifts each later block on track 0 left by 2 s: 5 to
    // 3 s and 9 to 7 s. Each shift is reported with emitBlockOperatedChange, and the play now ends
    // at 8 s.
    QTest::newRow("ripple delete")
        << true << 0 << 1 << QList<qint64>{0, 3000000, 7000000}
        << QStringList{"emitBlockOperatedChange", "emitBlockOperatedChange", "emitDeletedBlock",
                       "emitBlockSelectChange", "emitPlayDurationChange"}
        << qint64(8000000);
    // With the main-track attribute set, nothing is removed and no signal fires.
    QTest::newRow("fixed main track") << false << 1 << 1 << QList<qint64>{0, 1000000, 5000000, 9000000}
                                      << QStringList{} << qint64(10000000);
    // The ripple variant still emits emitPlayDurationChange, though the duration stays at 10 s.
    QTest::newRow("fixed main track, ripple")
        << true << 1 << 1 << QList<qint64>{0, 1000000, 5000000, 9000000} << QStringList{"emitPlayDurationChange"}
        << qint64(10000000);
}

void tst_QTrackManager::deleteSelection()
{
    QFETCH(bool, ripple);
    QFETCH(int, mainAttribute);
    QFETCH(int, selected);
    QFETCH(QList<qint64>, track0);
    QFETCH(QStringList, signalNames);
    QFETCH(qint64, playDuration);
    // selected picks which of track 0's four blocks is checked. Track 1's block at 5 s is never
    // selected and must not move, even in a ripple delete.
    QScopedPointer<QTrackManager> manager(makeManager(
        {{{0, 1000000, selected == 0}, {1000000, 2000000, selected == 1}, {5000000, 1000000, selected == 2},
          {9000000, 1000000, selected == 3}},
         {{5000000, 1000000, false}}}));
    trackAt(manager.data(), 0)->setMainTrackAttribute(mainAttribute);
    QRNTLUndoManager undo;
    manager->setUndoManager(&undo);
    undo.beginUndoEvents(QStringLiteral("delete"));
    SignalLog log(manager.data());
    if (ripple)
        manager->rippleDeleteSelectBlockChunk();
    else
        manager->deleteSelectBlockChunk();
    undo.endUndoEvents();
    QCOMPARE(starts(trackAt(manager.data(), 0)), track0);
    QCOMPARE(starts(trackAt(manager.data(), 1)), QList<qint64>{5000000});
    QCOMPARE(log.names, signalNames);
    // One removal, plus one time command per block moved left.
    QCOMPARE(undo.undoStack()->count(), mainAttribute ? 0 : (ripple ? 3 : 1));
    QCOMPARE(manager->getPlayDuration(), playDuration);
}

void tst_QTrackManager::trackMoves_data()
{
    // swap selects swapTrackItem, otherwise trackMoveInstallToTrack. from and to are rows among
    // four tracks.
    QTest::addColumn<bool>("swap");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("order"); // old rows in their new order
    // Moving row 0 to row 2 puts it in row 2's place and shifts rows 1 and 2 up: 1, 2, 0, 3.
    QTest::newRow("move down") << false << 0 << 2 << QList<int>{1, 2, 0, 3};
    // Moving row 3 up to row 1 puts it before the old row 1 and pushes rows 1 and 2 down: 0, 3, 1,
    // 2.
    QTest::newRow("move up") << false << 3 << 1 << QList<int>{0, 3, 1, 2};
    // A swap exchanges only the two tracks named.
    QTest::newRow("swap") << true << 0 << 2 << QList<int>{2, 1, 0, 3};
}

void tst_QTrackManager::trackMoves()
{
    QFETCH(bool, swap);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, order);
    QScopedPointer<QTrackManager> manager(makeManager({{}, {}, {}, {}}));
    QList<QTrackItemChunk*> old;
    for (int row = 0; row < 4; ++row)
        old << trackAt(manager.data(), row);
    SignalLog log(manager.data());
    if (swap)
        QVERIFY(manager->swapTrackItem(old[from], old[to]));
    else
        QVERIFY(manager->trackMoveInstallToTrack(old[from], old[to]));
    // The tracks follow the expected order and are renumbered so each ID equals its new row.
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(trackAt(manager.data(), row), old[order[row]]);
        QCOMPARE(trackAt(manager.data(), row)->GetID(), row);
    }
    // Only a move emits emitRefreshTrack. A swap emits no manager signal at all.
    QCOMPARE(log.names, swap ? QStringList{} : QStringList{"emitRefreshTrack"});
    // A track outside the manager makes both calls return false, and so does a null track for
    // swapTrackItem.
    QTrackItemChunk stranger;
    QVERIFY(!manager->swapTrackItem(old[0], &stranger));
    QVERIFY(!manager->trackMoveInstallToTrack(&stranger, old[0]));
    QVERIFY(!manager->swapTrackItem(nullptr, old[0]));
}

void tst_QTrackManager::visibility_data()
{
    // change picks hide, lock or mute on the only track. selected is the select count expected
    // afterwards, starting from three selected blocks.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("hiddenEditable");
    QTest::addColumn<QStringList>("signalNames");
    QTest::addColumn<int>("selected");
    // Hiding drops the track's selection unless hidden tracks are editable.
    QTest::newRow("hide") << "hide" << false << QStringList{"emitTrackVisible", "emitBlockSelectChange"} << 0;
    // No view is needed for the operate mode: the manager is told it.
    QTest::newRow("hide, hidden tracks editable") << "hide" << true << QStringList{"emitTrackVisible"} << 3;
    // Locking drops the selection whether or not hidden tracks are editable.
    QTest::newRow("lock") << "lock" << false << QStringList{"emitTrackLocked", "emitBlockSelectChange"} << 0;
    QTest::newRow("lock, hidden tracks editable")
        << "lock" << true << QStringList{"emitTrackLocked", "emitBlockSelectChange"} << 0;
    // Muting never touches the selection.
    QTest::newRow("mute") << "mute" << false << QStringList{"emitTrackMuted"} << 3;
}

void tst_QTrackManager::visibility()
{
    QFETCH(QString, change);
    QFETCH(bool, hiddenEditable);
    QFETCH(QStringList, signalNames);
    QFETCH(int, selected);
    QScopedPointer<QTrackManager> manager(
        makeManager({{{0, 10, true}, {10, 10, true}, {20, 10, true}, {30, 10, false}}}));
    manager->setHiddenTrackEditable(hiddenEditable);
    QTrackItemChunk* track = trackAt(manager.data(), 0);
    QCOMPARE(manager->getBlockChunkSelectCount(), 3);
    SignalLog log(manager.data());
    if (change == QLatin1String("hide"))
        manager->setTrackVisible(track, false);
    else if (change == QLatin1String("lock"))
        manager->setTrackLocked(track, true);
    else
        manager->setTrackMuted(track, true);
    QCOMPARE(log.names, signalNames);
    QCOMPARE(manager->getBlockChunkSelectCount(), selected);
    // A null track is ignored and adds no signal to the log.
    manager->setTrackVisible(nullptr, false);
    QCOMPARE(log.names, signalNames);
}

void tst_QTrackManager::reverseTrack()
{
    QScopedPointer<QTrackManager> manager(makeManager({{}}));
    // Removing fails while there is no reverse track.
    QVERIFY(!manager->removeReverseTrack());
    SignalLog log(manager.data());
    QVERIFY(manager->addReverseTrack());
    // A second add fails, so there is at most one reverse track. It goes to row 0 and is named
    // ReverseTrack.
    QVERIFY(!manager->addReverseTrack());
    QCOMPARE(manager->getTrackCount(), 2);
    QTrackItemChunk* reverse = trackAt(manager.data(), 0);
    QVERIFY(reverse->getIsReverseTrack());
    QCOMPARE(QString::fromStdString(reverse->getTrackName()), QStringLiteral("ReverseTrack"));
    // The track below the reverse track has no previous track, so the reverse track is not counted
    // as one.
    QCOMPARE(manager->getPreviousForTrack(trackAt(manager.data(), 1)), nullptr);
    QVERIFY(manager->removeReverseTrack());
    QCOMPARE(manager->getTrackCount(), 1);
    // Adding and removing the reverse track emit no manager signal.
    QVERIFY(log.names.isEmpty());
}

void tst_QTrackManager::fixedPlayTime()
{
    QScopedPointer<QTrackManager> manager(makeManager({{{0, 3000000, false}}}));
    QSignalSpy durations(manager.data(), &QTrackManager::emitPlayDurationChange);
    // A fixed time of 10 s replaces the 3 s content end as the play duration. updateMaxTime with
    // 20 s does not override it.
    manager->setFixedPlayTime(10000000);
    QCOMPARE(manager->getPlayDuration(), qint64(10000000));
    manager->updateMaxTime(20000000);
    QCOMPARE(manager->getPlayDuration(), qint64(10000000));
    // Setting the same fixed time again emits nothing.
    manager->setFixedPlayTime(10000000);
    QCOMPARE(durations.count(), 1);
    // A fixed time of 0 turns it off. The signal carries 0, yet getPlayDuration falls back to the
    // content end, 3 s.
    manager->setFixedPlayTime(0);
    QCOMPARE(durations.count(), 2);
    QCOMPARE(durations.last().at(0).toLongLong(), 0LL);
    QCOMPARE(manager->getPlayDuration(), qint64(3000000));
    // Compares a time with the 3 s end: -1 before it, 1 after it and 0 when equal.
    QCOMPARE(manager->blockChunkCompareMaxTime(0), -1);
    QCOMPARE(manager->blockChunkCompareMaxTime(4000000), 1);
    QCOMPARE(manager->blockChunkCompareMaxTime(3000000), 0);
}

void tst_QTrackManager::copySelection()
{
    // The selected blocks are at 6 s on track 1 and at 4 s on track 2. The unselected block at 0
    // is not copied.
    QScopedPointer<QTrackManager> manager(
        makeManager({{}, {{6000000, 1000000, true}}, {{4000000, 1000000, true}, {0, 10, false}}}));
    // Puts track 1's block, the one at 6 s, in group 5.
    static_cast<QMediaBlockChunk*>(trackAt(manager.data(), 1)->getChildren(0u))->setGroupIndex(5);
    // The host fills each copied block's variant through this signal's reference argument.
    connect(manager.data(), &QTrackManager::emitBlockChunkCopyData,
            [](QMediaBlockChunk*, QVariant& value) { value = QStringLiteral("host copy"); });
    QVERIFY(manager->copySelectBlockChunk());
    // The copy keeps the earliest selected start, 4 s, and the lowest row holding a selected
    // block, 1.
    QCOMPARE(manager->getCopyMinimum(), qint64(4000000));
    QCOMPARE(manager->getCopyMinRow(), 1);
    const QList<QMediaBlockChunk*> clipboard = manager->getClipboardList();
    QCOMPARE(clipboard.size(), 2);
    // Track 1's block comes first. The copy has no group but keeps the old index 5 as its
    // temporary one.
    QCOMPARE(clipboard[0]->getBlockStartTime(), qint64(6000000));
    QCOMPARE(clipboard[0]->getGroupIndex(), -1);
    QCOMPARE(clipboard[0]->getGroupTempIndex(), 5);
    QCOMPARE(clipboard[0]->getVariant().toString(), QStringLiteral("host copy"));

    // With every block unchecked, copying fails and the previous clipboard is kept.
    manager->trackChunks()->setCheckAllItem(false);
    QVERIFY(!manager->copySelectBlockChunk());
    QCOMPARE(manager->getClipboardList(), clipboard);
}

void tst_QTrackManager::combinedSwitch()
{
    QScopedPointer<QTrackManager> manager(makeManager({{{0, 10, false}}}));
    QMediaBlockChunk* audio = manager->creatBlockChunk(10, BlockMediaAudio);
    // Neither an audio block nor null is accepted as combined media.
    QVERIFY(!manager->setCombinedMediaData(audio));
    QVERIFY(!manager->setCombinedMediaData(nullptr));
    delete audio;
    QMediaBlockChunk combined;
    // A block with media type 256 is accepted. It lives on the stack, so the manager only uses its
    // controller's tracks.
    combined.setMediaType(blockMediaType(256));
    SignalLog log(manager.data());
    QVERIFY(manager->setCombinedMediaData(&combined));
    // Switching first reports that all tracks are gone, then reports the change of combined media.
    QCOMPARE(log.names, (QStringList{"emitDeleteAllTrack", "emitCombinedMediaChanged"}));
    QCOMPARE(manager->getCombinedMediaChunk(), &combined);
    // The manager's track root is now the combined block's controller tree.
    QCOMPARE(manager->trackChunks(), combined.getCombinerController()->trackItemChunks());
    manager->releaseDatas(); // borrowed root: nothing released
    QCOMPARE(log.names.size(), 2);
    // combined was declared after the manager, so without this reset it would be destroyed first.
    // Resetting here destroys the manager while combined is still alive.
    manager.reset();
}

QTEST_MAIN(tst_QTrackManager)
#include "tst_QTrackManager.moc"
