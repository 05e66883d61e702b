/*
 * Drives QTLBlockDragEdit on a bare QTrackManager built from a compact span notation, checking
 * moves in time and across rows, edge trims, head and tail resizing, snapping, ghost drags and
 * their undo steps. Tracks builds the manager from strings like "0-10* 20-30", and spans() writes
 * it back the same way, so most tests are a table of input spans, an operation and expected spans.
 * Each block saves its press values when built, so every step offset counts from that state. Ghost
 * and undo tests wrap a local QUndoStack in a QRNTLUndoManager to count the recorded steps.
 */
#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLBlockDragEdit.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"

#include <QUndoStack>
#include <QtTest>

// The steps of a block drag run on a track manager alone: no timeline widget, no view.
namespace {

// Time units per second; spans in the notation are whole seconds.
const qint64 kSecond = 1000000;

// Tracks written as "start-end" spans in seconds, a '*' marking a selected block, e.g.
// "0-10* 20-30". Every block has 2 s of source on either side.
struct Tracks
{
    QTrackManager manager;

    explicit Tracks(const QStringList& tracks)
    {
        for (const QString& spans : tracks) {
            // Each string becomes one track, appended after those already made.
            QTrackItemChunk* track = manager.creatTrackItem();
            manager.insertTrack(track, manager.getTrackCount());
            for (QString span : spans.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const bool selected = span.endsWith(QLatin1Char('*'));
                span.remove(QLatin1Char('*'));
                const qint64 start = span.section(QLatin1Char('-'), 0, 0).toLongLong() * kSecond;
                const qint64 end = span.section(QLatin1Char('-'), 1, 1).toLongLong() * kSecond;
                // Each block is built with its duration, start and audio type, plus 2 s of trim on
                // either side, matching the 4 s of extra source set next.
                QMediaBlockChunk* block =
                    manager.creatAddBlockChunk(track, end - start, start, BlockMediaAudio, 2 * kSecond, 2 * kSecond);
                block->setSourceDoration(end - start + 4 * kSecond);
                block->SetCheck(selected ? 2 : 0);
                // Saves the block's current times as the press state that each step offset counts
                // from.
                block->savePressValue();
            }
        }
    }
    QTrackItemChunk* track(int row)
    {
        return static_cast<QTrackItemChunk*>(manager.trackChunks()->getChildren(unsigned(row)));
    }
    // i is the child position, which need not follow time order.
    QMediaBlockChunk* block(int row, int i) { return static_cast<QMediaBlockChunk*>(track(row)->getChildren(unsigned(i))); }
    // The tracks in the same notation, blocks by start; drag ghosts are marked 'g'.
    QStringList spans()
    {
        QStringList tracks;
        for (int row = 0; row < manager.getTrackCount(); ++row) {
            QList<QPair<qint64, QString>> list;
            for (QTreeNode* node : track(row)->getChildrenList()) {
                auto* block = static_cast<QMediaBlockChunk*>(node);
                const qint64 start = block->getBlockStartTime();
                QString text = QStringLiteral("%1-%2").arg(start / kSecond).arg((start + block->getBlockDuration()) / kSecond);
                if (block->GetCheck() == 2)
                    text += QLatin1Char('*');
                if (block->getRealBodyChunk())
                    text += QLatin1Char('g');
                list << qMakePair(start, text);
            }
            // Children need not be in time order, as pressEndsAndGapFreeTracks builds them, so
            // each track is sorted by start; the stable sort keeps child order for equal starts.
            std::stable_sort(list.begin(), list.end(),
                             [](const QPair<qint64, QString>& a, const QPair<qint64, QString>& b) { return a.first < b.first; });
            QStringList texts;
            for (const auto& item : list)
                texts << item.second;
            tracks << texts.join(QLatin1Char(' '));
        }
        return tracks;
    }
};

// A block's times as one value, so a failed compare prints all five.
struct Times
{
    qint64 start;
    qint64 duration;
    qint64 trimLeft;
    qint64 trimRight;
    qint64 append;
};

Times timesOf(QMediaBlockChunk* block)
{
    return {block->getBlockStartTime(), block->getBlockDuration(), block->getTrimLeftTimeLeng(),
            block->getTrimRightTimeLeng(), block->getBlockRightAppendLeng()};
}

bool operator==(const Times& a, const Times& b)
{
    return a.start == b.start && a.duration == b.duration && a.trimLeft == b.trimLeft && a.trimRight == b.trimRight
           && a.append == b.append;
}

// QTest prints this on a failed QCOMPARE of Times and frees the buffer with delete[], which
// matches qstrdup's allocation.
char* toString(const Times& t)
{
    return qstrdup(QString::asprintf("(%g s, %g s, trims %g/%g s, append %g s)", double(t.start) / kSecond,
                                     double(t.duration) / kSecond, double(t.trimLeft) / kSecond,
                                     double(t.trimRight) / kSecond, double(t.append) / kSecond)
                       .toLatin1()
                       .constData());
}

// Builds Times from seconds, truncating each to whole units; append defaults to 0.
Times secs(double start, double duration, double trimLeft, double trimRight, double append = 0)
{
    auto us = [](double s) { return qint64(s * kSecond); };
    return {us(start), us(duration), us(trimLeft), us(trimRight), us(append)};
}

} // namespace

// Needed for Times to serve as a test-data column.
Q_DECLARE_METATYPE(Times)

class tst_QTLBlockDragEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTreeNode::useCorrectVersion(true); }
    void move_data();
    void move();
    void rows_data();
    void rows();
    void trims_data();
    void trims();
    void headTailResize();
    void snapping_data();
    void snapping();
    void ghostReleaseMovesTheBlocks_data();
    void ghostReleaseMovesTheBlocks();
    void unmovedGhostsRecordNothing();
    void staleGhostsAreDropped();
    void stepsRecordUnderOneCommand();
    void pressEndsAndGapFreeTracks();
};

void tst_QTLBlockDragEdit::move_data()
{
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<qint64>("fixedLength");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<bool>("jumped");
    QTest::newRow("free") << QStringList{"0-10* 30-40"} << qint64(0) << 5 << QStringList{"5-15* 30-40"} << false;
    // A move of 8 s would take 0-10 to 8-18, into 15-25, so it stops at 5-15, touching the
    // obstacle.
    QTest::newRow("stops at an obstacle") << QStringList{"0-10* 15-25"} << qint64(0) << 8
                                          << QStringList{"5-15* 15-25"} << false;
    // At +20 s the block lands on 20-30, clear past 12-14, so it jumps and moveSelected returns
    // true.
    QTest::newRow("jumps over an obstacle") << QStringList{"0-10* 12-14"} << qint64(0) << 20
                                            << QStringList{"12-14 20-30*"} << true;
    // With a fixed length of 15 s, +10 s would end at 20 s, so the block is held at 5-15.
    QTest::newRow("held by the fixed length") << QStringList{"0-10*"} << qint64(15) << 10 << QStringList{"5-15*"}
                                              << false;
    // -8 s would start at -3 s, so the block is held at 0.
    QTest::newRow("held at time 0") << QStringList{"5-15*"} << qint64(0) << -8 << QStringList{"0-10*"} << false;
    // Row 0 can only move 2 s before 12-20, and row 1 moves by the same 2 s.
    QTest::newRow("rows limit each other") << QStringList{"0-10* 12-20", "0-5*"} << qint64(0) << 5
                                           << QStringList{"2-12* 12-20", "2-7*"} << false;
    QTest::newRow("unselected stay") << QStringList{"0-10 20-30"} << qint64(0) << 5 << QStringList{"0-10 20-30"}
                                     << false;
}

void tst_QTLBlockDragEdit::move()
{
    QFETCH(QStringList, tracks);
    QFETCH(qint64, fixedLength);
    QFETCH(int, offset);
    QFETCH(QStringList, result);
    QFETCH(bool, jumped);
    Tracks f(tracks);
    QTLBlockDragEdit edit(&f.manager);
    edit.setFixedLength(fixedLength * kSecond);
    // The return value tells whether the selection jumped over an obstacle rather than stopping at
    // it.
    QCOMPARE(edit.moveSelected(offset * kSecond), jumped);
    QCOMPARE(f.spans(), result);
}

void tst_QTLBlockDragEdit::rows_data()
{
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<int>("rowOffset");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("to a free row") << QStringList{"0-10*", "20-30"} << 1 << qint64(0) << true << true
                                   << QStringList{"", "0-10* 20-30"};
    QTest::newRow("up a row") << QStringList{"", "0-10*"} << -1 << qint64(0) << true << true
                              << QStringList{"0-10*", ""};
    QTest::newRow("onto a block") << QStringList{"0-10*", "5-8"} << 1 << qint64(0) << true << false
                                  << QStringList{"0-10*", "5-8"};
    // canMoveRows checks the target row at the given time offset, but moveSelectedRows shifts rows
    // only, so the block keeps 0-10 on its new row.
    QTest::newRow("clear of it at the offset") << QStringList{"0-10*", "5-8"} << 1 << qint64(10) << true << true
                                               << QStringList{"", "0-10* 5-8"};
    QTest::newRow("past the last row") << QStringList{"0-10*"} << 1 << qint64(0) << true << false
                                       << QStringList{"0-10*"};
    // The result's empty row is the locked one, whose marker was cleared before building.
    QTest::newRow("onto a locked row") << QStringList{"0-10*", "locked"} << 1 << qint64(0) << true << false
                                       << QStringList{"0-10*", ""};
    QTest::newRow("swapping off") << QStringList{"0-10*", ""} << 1 << qint64(0) << false << false
                                  << QStringList{"0-10*", ""};
}

void tst_QTLBlockDragEdit::rows()
{
    QFETCH(QStringList, tracks);
    QFETCH(int, rowOffset);
    QFETCH(qint64, offset);
    QFETCH(bool, swap);
    QFETCH(bool, allowed);
    QFETCH(QStringList, result);
    // The word "locked" marks a row that is built empty and then locked.
    const int locked = tracks.indexOf(QStringLiteral("locked"));
    if (locked >= 0)
        tracks[locked].clear();
    Tracks f(tracks);
    if (locked >= 0)
        f.track(locked)->setTrackLocked(true);
    QTLBlockDragEdit edit(&f.manager);
    QTLBlockDragEdit::Hooks hooks;
    // The hook lets the edit ask the caller whether a row takes blocks; here locked rows are
    // refused.
    hooks.trackEditable = [](QTrackItemChunk* track) { return !track->trackIsLocked(); };
    edit.setHooks(hooks);
    edit.setSwapTracks(swap);
    QCOMPARE(edit.canMoveRows(rowOffset, offset * kSecond), allowed);
    if (allowed)
        edit.moveSelectedRows(rowOffset);
    QCOMPARE(f.spans(), result);
}

void tst_QTLBlockDragEdit::trims_data()
{
    QTest::addColumn<bool>("leftEdge");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("neighbour");
    QTest::addColumn<bool>("abut");
    QTest::addColumn<bool>("rightAppend");
    QTest::addColumn<qint64>("fixedLength");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<Times>("result");
    // The block is (10 s, 10 s) with 2 s of source on either side.
    QTest::newRow("start out within the source") << true << -1.0 << QString() << false << false << qint64(0)
                                                 << qint64(0) << secs(9, 11, 1, 2);
    // -5 s asks for more than the 2 s of source before the block, so the start stops at 8 s with
    // no left trim left.
    QTest::newRow("start held by the source") << true << -5.0 << QString() << false << false << qint64(0) << qint64(0)
                                              << secs(8, 12, 0, 2);
    QTest::newRow("start held by a neighbour") << true << -5.0 << "0-9" << false << false << qint64(0) << qint64(0)
                                               << secs(9, 11, 1, 2);
    // +8 s would leave 2 s, under the 4 s minimum, so the start stops at 16 s and the left trim
    // grows to 8 s.
    QTest::newRow("start in, held by the minimum") << true << 8.0 << QString() << false << false << qint64(0)
                                                   << qint64(4) << secs(16, 4, 8, 2);
    QTest::newRow("end out held by the source") << false << 5.0 << QString() << false << false << qint64(0)
                                                << qint64(0) << secs(10, 12, 2, 0);
    // With right append the 3 s beyond the source are added as append, giving 15 s.
    QTest::newRow("end out past the source with right append")
        << false << 5.0 << QString() << false << true << qint64(0) << qint64(0) << secs(10, 15, 2, 0, 3);
    QTest::newRow("end held by a neighbour") << false << 2.0 << "21-30" << false << false << qint64(0) << qint64(0)
                                             << secs(10, 11, 2, 1);
    // With abut the neighbour gives way, so the end uses the whole 2 s of trim.
    QTest::newRow("neighbours abutted move away") << false << 2.0 << "21-30" << true << false << qint64(0)
                                                  << qint64(0) << secs(10, 12, 2, 0);
    QTest::newRow("end held by the fixed length") << false << 2.0 << QString() << false << false << qint64(21)
                                                  << qint64(0) << secs(10, 11, 2, 1);
    // -8 s would leave 2 s, under the 3 s minimum, so the end stops at 13 s and the right trim
    // grows to 9 s.
    QTest::newRow("end in, held by the minimum") << false << -8.0 << QString() << false << false << qint64(0)
                                                 << qint64(3) << secs(10, 3, 2, 9);
}

void tst_QTLBlockDragEdit::trims()
{
    QFETCH(bool, leftEdge);
    QFETCH(double, offset);
    QFETCH(QString, neighbour);
    QFETCH(bool, abut);
    QFETCH(bool, rightAppend);
    QFETCH(qint64, fixedLength);
    QFETCH(qint64, minimum);
    QFETCH(Times, result);
    // The neighbour, when given, shares the track with the 10-20 block.
    Tracks f({QStringLiteral("10-20* ") + neighbour});
    QMediaBlockChunk* block = f.block(0, 0);
    block->setMinimumDuration(minimum * kSecond);
    QTLBlockDragEdit edit(&f.manager);
    edit.setAbut(abut);
    edit.setRightAppend(rightAppend);
    edit.setFixedLength(fixedLength * kSecond);
    const qint64 dt = qint64(offset * kSecond);
    if (leftEdge)
        edit.trimLeftStep(dt);
    else
        edit.trimRightStep(dt);
    QCOMPARE(timesOf(block), result);
    // Each step counts from the press: going back to the press offset restores the block.
    if (leftEdge)
        edit.trimLeftStep(0);
    else
        edit.trimRightStep(0);
    QCOMPARE(timesOf(block), secs(10, 10, 2, 2));
}

void tst_QTLBlockDragEdit::headTailResize()
{
    Tracks f({QStringLiteral("0-10")});
    QMediaBlockChunk* block = f.block(0, 0);
    block->setMediaType(BlockMediaVideo); // audio blocks have no head or tail
    QEffectController* effects = block->getEffectController();
    QVERIFY(effects->isSupportHeadTail());
    QEffectHeadTailChunk* head = effects->addHeadTailHead(2 * kSecond);
    QEffectHeadTailChunk* tail = effects->addHeadTailLast(3 * kSecond);
    head->SetCheck(2);
    head->savePressValue();
    tail->savePressValue();
    QTLBlockDragEdit edit(&f.manager);

    // The head grows to the right, up to what the tail leaves of the block.
    edit.resizeHeadTailStep(kSecond, true);
    QCOMPARE(head->getBlockDuration(), 3 * kSecond);
    // 20 s would overshoot, so the head stops at 10 - 3 = 7 s, the room the tail leaves.
    edit.resizeHeadTailStep(20 * kSecond, true);
    QCOMPARE(head->getBlockDuration(), 7 * kSecond);
    QCOMPARE(tail->getBlockDuration(), 3 * kSecond);

    // A selected tail grows to the left: a negative offset lengthens it.
    head->SetCheck(0);
    // Resetting the head leaves the tail room up to 10 - 2 = 8 s, instead of the 3 s the 7 s head
    // left.
    head->setBlockDuration(2 * kSecond);
    tail->SetCheck(2);
    // -2 s lengthens the 3 s tail to 5 s.
    edit.resizeHeadTailStep(-2 * kSecond, false);
    QCOMPARE(tail->getBlockDuration(), 5 * kSecond);
    QCOMPARE(head->getBlockDuration(), 2 * kSecond);
}

void tst_QTLBlockDragEdit::snapping_data()
{
    QTest::addColumn<int>("operate");
    QTest::addColumn<QList<qint64>>("selectedTimes");
    QTest::addColumn<QList<qint64>>("otherTimes");
    QTest::addColumn<qint64>("candidate");
    QTest::addColumn<Times>("result");
    // The selected block is (10 s, 10 s), the other (25 s, 5 s); the snap candidate is one of
    // the other's times, as the view lists them.
    QTest::newRow("move") << int(QTLBlockDragEdit::OperateMove) << QList<qint64>{10, 20} << QList<qint64>{25, 30}
                          << qint64(25) << secs(15, 10, 2, 2);
    // The end, 20 s, snaps to 21 s, taking 1 s of right trim.
    QTest::newRow("end edge") << int(QTLBlockDragEdit::OperateRightEdge) << QList<qint64>{20}
                              << QList<qint64>{25, 30} << qint64(21) << secs(10, 11, 2, 1);
    // The start, 10 s, snaps to 9 s, taking 1 s of left trim.
    QTest::newRow("start edge") << int(QTLBlockDragEdit::OperateLeftEdge) << QList<qint64>{10}
                                << QList<qint64>{25, 30} << qint64(9) << secs(9, 11, 1, 2);
}

void tst_QTLBlockDragEdit::snapping()
{
    QFETCH(int, operate);
    QFETCH(QList<qint64>, selectedTimes);
    QFETCH(QList<qint64>, otherTimes);
    QFETCH(qint64, candidate);
    QFETCH(Times, result);
    Tracks f({QStringLiteral("10-20* 25-30")});
    QTLBlockDragEdit edit(&f.manager);
    const auto op = QTLBlockDragEdit::Operate(operate);
    auto seconds = [](const std::vector<qint64>& times) {
        QList<qint64> list;
        for (qint64 t : times)
            list << t / kSecond;
        return list;
    };
    std::vector<qint64> selected;
    // true lists the selected blocks' snap times for the operation, false the other blocks'.
    edit.snapTimes(selected, true, op);
    QCOMPARE(seconds(selected), selectedTimes);
    std::vector<qint64> others;
    edit.snapTimes(others, false, op);
    QCOMPARE(seconds(others), otherTimes);

    // The 100 s candidate lies far from every selected time and never wins.
    const qint64 offset = QTLBlockDragEdit::nearestOffset({candidate * kSecond, 100 * kSecond}, selected);
    edit.applySnap(offset, op);
    QCOMPARE(timesOf(f.block(0, 0)), result);
    // The unselected block keeps its times.
    QCOMPARE(timesOf(f.block(0, 1)), secs(25, 5, 2, 2));
}

void tst_QTLBlockDragEdit::ghostReleaseMovesTheBlocks_data()
{
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<bool>("abut");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QStringList>("during");
    QTest::addColumn<QStringList>("result");
    // A ghost dropped into a block cuts it; what lies under the ghosts moves right past them.
    QTest::newRow("into a block") << QStringList{"0-10* 20-30"} << false << qint64(22)
                                  << QStringList{"0-10 20-30 22-32*g"} << QStringList{"20-22 22-32* 32-40"};
    // Landing in a gap moves the block there and leaves 20-30 where it is.
    QTest::newRow("into a gap") << QStringList{"0-10* 20-30"} << false << qint64(10)
                                << QStringList{"0-10 10-20*g 20-30"} << QStringList{"10-20* 20-30"};
    // Abutted blocks are laid end to end again in their new order.
    QTest::newRow("abutted") << QStringList{"0-10* 10-15 15-20"} << true << qint64(16)
                             << QStringList{"0-10 10-15 15-20 16-26*g"} << QStringList{"0-5 5-10 10-20*"};
}

void tst_QTLBlockDragEdit::ghostReleaseMovesTheBlocks()
{
    QFETCH(QStringList, tracks);
    QFETCH(bool, abut);
    QFETCH(qint64, offset);
    QFETCH(QStringList, during);
    QFETCH(QStringList, result);
    Tracks f(tracks);
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockDragEdit edit(&f.manager, &undo);
    edit.setAbut(abut);
    edit.setGhostMode(true);
    // The press ends are saved before the ghosts are made.
    edit.savePressEnds();

    std::vector<qint64> snaps;
    QVERIFY(edit.createGhosts(snaps));
    // The snap times returned are the selected block's start and end.
    QCOMPARE(snaps, (std::vector<qint64>{0, 10 * kSecond}));
    QCOMPARE(edit.ghosts().size(), size_t(1));
    // Ghosts pass over other blocks.
    QVERIFY(!edit.moveSelected(offset * kSecond));
    QCOMPARE(f.spans(), during);
    QVERIFY(edit.ghostsChanged());

    edit.commitGhosts(false, QTrackManager::BlockMoved, 1);
    QCOMPARE(f.spans(), result);
    QVERIFY(edit.ghosts().empty());
    // The release is one step.
    QCOMPARE(stack.count(), 1);
    // The one step holds child commands for the changes the release made.
    QVERIFY(stack.command(0)->childCount() > 0);
}

void tst_QTLBlockDragEdit::unmovedGhostsRecordNothing()
{
    Tracks f({QStringLiteral("0-10* 20-30")});
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockDragEdit edit(&f.manager, &undo);
    edit.setGhostMode(true);
    std::vector<qint64> snaps;
    QVERIFY(edit.createGhosts(snaps));
    // A second call during the same gesture makes no second set.
    QVERIFY(!edit.createGhosts(snaps));
    QVERIFY(!edit.ghostsChanged());
    // Committing unchanged ghosts removes them, moves nothing and leaves no fake body on the
    // original.
    edit.commitGhosts(false, QTrackManager::BlockMoved, 1);
    QCOMPARE(f.spans(), (QStringList{"0-10* 20-30"}));
    QVERIFY(!f.block(0, 0)->getFakebodyChunk());
    QCOMPARE(stack.count(), 0);
}

void tst_QTLBlockDragEdit::staleGhostsAreDropped()
{
    Tracks f({QStringLiteral("0-10* 20-30")});
    QTLBlockDragEdit edit(&f.manager);
    edit.setGhostMode(true);
    std::vector<qint64> snaps;
    QVERIFY(edit.createGhosts(snaps));
    QVERIFY(edit.isGhostMoving());
    edit.moveSelected(5 * kSecond);
    // After dropping, the original stays at 0-10 but loses its selection mark, as the expected
    // spans show.
    edit.dropGhosts();
    QVERIFY(!edit.isGhostMoving());
    QCOMPARE(f.spans(), (QStringList{"0-10 20-30"}));
    QVERIFY(!f.block(0, 0)->getFakebodyChunk());
}

void tst_QTLBlockDragEdit::stepsRecordUnderOneCommand()
{
    Tracks f({QStringLiteral("0-10 20-30")});
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockDragEdit edit(&f.manager, &undo);

    // Nothing selected: nothing recorded.
    edit.recordStep(QTrackManager::BlockMoved, 1);
    QCOMPARE(stack.count(), 0);
    QVERIFY(!undo.currtCommand());

    f.block(0, 1)->SetCheck(2);
    // With a block selected the first step pushes one command.
    edit.recordStep(QTrackManager::BlockMoved, 1);
    QCOMPARE(stack.count(), 1);
    // The first step of a press stays the parent of what the release records.
    QUndoCommand* first = undo.currtCommand();
    QCOMPARE(first, stack.command(0));
    // A later step of the same press adds no top-level command.
    edit.recordStep(QTrackManager::BlockMoved, 1);
    QCOMPARE(undo.currtCommand(), first);
}

void tst_QTLBlockDragEdit::pressEndsAndGapFreeTracks()
{
    // The second track's children are out of time order.
    Tracks f({QStringLiteral("0-10* 3-5"), QStringLiteral("12-14 1-3 6-8")});
    QTLBlockDragEdit edit(&f.manager);
    edit.savePressEnds();
    // The latest end over all blocks: 14 s from 12-14.
    QCOMPARE(edit.pressMaxEnd(), 14 * kSecond);
    // A block deleted during the gesture no longer counts.
    edit.forgetBlock(f.block(1, 0));
    // Without 12-14 the latest end is 10 s, from 0-10.
    QCOMPARE(edit.pressMaxEnd(), 10 * kSecond);
    // A null block leaves nothing counted, so the max end reads 0.
    edit.forgetBlock(nullptr);
    QCOMPARE(edit.pressMaxEnd(), qint64(0));

    QSignalSpy moved(&f.manager, &QTrackManager::emitBlockOperatedChange);
    // Packs the track's three 2 s blocks from 0 without gaps, and each block moved emits one
    // change signal.
    edit.layGapFree(f.track(1), QTrackManager::BlockMoved);
    QCOMPARE(f.spans().at(1), QStringLiteral("0-2 2-4 4-6"));
    QCOMPARE(moved.count(), 3);
}

QTEST_GUILESS_MAIN(tst_QTLBlockDragEdit)
#include "tst_QTLBlockDragEdit.moc"
