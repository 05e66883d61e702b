/*
 * Drives the track view's block gestures end to end. GestureDriver turns times and tracks into
 * viewport pixels and sends press, move and release events. Each test then reads back block times,
 * parents, selection, cursor, tip text, the undo stack or the scroll bar. Many expected values
 * come from JSON tables loaded once from the source directory; initTestCase checks that their
 * pixels-per-second matches the timeline, so their pixel and time columns agree. Most tests build
 * a fresh TimelineFixture with false, add blocks to track 0 or 1, and mark them selected with
 * check state 2.
 */
#include "GestureDriver.h"
#include "TimelineFixture.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"
#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLMediaBlockEvent.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// The tests place 1 s at 100 px, so a block at 1-2 s spans x 100 to 200 and one pixel is kSecond /
// 100.
const qint64 kSecond = TimelineFixture::kSecond;

// Holds one report from the manager's block-operated signal: the block and the operation code it
// carried.
struct Report
{
    QMediaBlockChunk* block;
    int operation;
};

// Expected values of data/gestures.py, computed from the written rules.
QJsonObject gestureTables()
{
    // The tables are cached in a function-local static, so the file is read once per process. An
    // empty object is treated as not yet loaded.
    static QJsonObject tables;
    if (tables.isEmpty()) {
        QFile file(qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QStringLiteral("/tests/timeline/data/gestures.json"));
        // An unreadable file aborts the whole run, because every table-driven test depends on it.
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        tables = QJsonDocument::fromJson(file.readAll()).object();
    }
    return tables;
}

// JSON numbers arrive as doubles, and the cast truncates them back to integer times.
qint64 jsonTime(const QJsonValue& value) { return static_cast<qint64>(value.toDouble()); }

// One row a case of the named table, named by its "name".
void addNamedRows(const char* column, const char* table)
{
    QTest::addColumn<QJsonObject>(column);
    for (const QJsonValue& value : gestureTables().value(QLatin1String(table)).toArray())
        QTest::newRow(qPrintable(value.toObject().value("name").toString())) << value.toObject();
}

QMediaBlockChunk* addBlock(TimelineFixture& f, int track, qint64 start, qint64 duration, qint64 trimLeft = 0,
                           qint64 trimRight = 0)
{
    // addTrackBlockChunk takes the duration before the start, the reverse of this helper's
    // parameter order.
    return f.widget()->addTrackBlockChunk(f.track(track), duration, start, BlockMediaVideo, trimLeft, trimRight);
}

// Returns check states in the order of the list passed in, so expected lists line up by index.
QList<int> selection(const QList<QMediaBlockChunk*>& blocks)
{
    QList<int> states;
    for (QMediaBlockChunk* block : blocks)
        states << block->GetCheck();
    return states;
}

} // namespace

class tst_QTLMediaBlockEvent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hitZones_data();
    void hitZones();
    void selectionAtPressAndRelease_data();
    void selectionAtPressAndRelease();
    void noDragThreshold();
    void clicksWithoutGesture();
    void moves_data();
    void moves();
    void verticalMoves_data();
    void verticalMoves();
    void trims_data();
    void trims();
    void startTrimOnMainTrackStopsAtZero();
    void headTailResizeLimits();
    void snapSuspendedByControl();
    void onePressIsOneUndoStep();
    void operateTimerReports_data();
    void operateTimerReports();
    void blockDeletedDuringDrag();
    void widgetDestroyedDuringGesture();
    void hoverCursors_data();
    void hoverCursors();
    void trimTip();
    void trimTipTranslated();
    void tipPlacement();
    void autoScrollIntervals_data();
    void autoScrollIntervals();
    void autoScrollSteps();
};

void tst_QTLMediaBlockEvent::initTestCase()
{
    TimelineFixture f(false);
    // If the timeline's pixels per second differed from the tables' "pps", every pixel column in
    // the tables would map to other times.
    QCOMPARE(f.widget()->TimelineInfo()->getSecondPixelLen(), gestureTables().value("pps").toDouble());
}

void tst_QTLMediaBlockEvent::hitZones_data()
{
    QTest::addColumn<QJsonObject>("hit");
    for (const QJsonValue& value : gestureTables().value("hits").toArray()) {
        const QJsonObject hit = value.toObject();
        // Rows are named from start, length and x, so a failing row shows which pixel it hit.
        QTest::addRow("block %d+%d x %d", hit.value("start").toInt(), hit.value("length").toInt(),
                      hit.value("x").toInt())
            << hit;
    }
}

// The press classifies the pixel; the classifier names the effect under it.
void tst_QTLMediaBlockEvent::hitZones()
{
    QFETCH(QJsonObject, hit);
    TimelineFixture f(false);
    GestureDriver drive(f);
    // The table gives both the effect respond width set here and the resulting press respond width
    // read back.
    f.view()->setPressHTEffRespondW(hit.value("W").toInt());
    QCOMPARE(f.view()->getPressRespondWidth(), hit.value("w").toInt());
    // Table positions are in pixels; multiplying by kSecond / 100 turns them into times.
    const qint64 pixel = kSecond / 100;
    QMediaBlockChunk* block = addBlock(f, 0, hit.value("start").toInt() * pixel, hit.value("length").toInt() * pixel);
    QEffectController* effects = block->getEffectController();
    if (hit.contains("head"))
        effects->addHeadTailHead(hit.value("head").toInt() * pixel);
    if (hit.contains("tail"))
        effects->addHeadTailLast(hit.value("tail").toInt() * pixel);

    const QPoint pos(hit.value("x").toInt(), drive.rowY(f.track(0)));
    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* found = nullptr;
    QEffectHeadTailChunk* effect = nullptr;
    QTLMediaBlockEvent* gestures = f.view()->blockEvent();
    // mouseBlockDown classifies the point without pressing. Its result must equal the state a real
    // press sets a few lines below.
    QCOMPARE(gestures->mouseBlockDown(pos, &track, &found, &effect), hit.value("state").toInt());
    QCOMPARE(track, f.track(0));
    QCOMPARE(found, block);
    QCOMPARE(effect != nullptr, hit.value("effect").toBool());

    drive.press(pos);
    QCOMPARE(gestures->getBlockMoveState(), hit.value("state").toInt());
    drive.release(pos);
    // A release always returns the gesture to MoveNone.
    QCOMPARE(gestures->getBlockMoveState(), int(QTLMediaBlockEvent::MoveNone));
}

// Three blocks on track 0: 1-2 s, 3-4 s, 5-6 s; track 1 is locked. Columns: the selection
// before, where the press lands, button, modifiers, the selection after the press and after
// the release.
void tst_QTLMediaBlockEvent::selectionAtPressAndRelease_data()
{
    // With blocks at x 100-200, 300-400 and 500-600: x 150 is the first block's body, 350 the
    // second's, 550 the third's, 102 and 398 are near edges, and 250 is the gap.
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("onTrack");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<int>>("afterPress");
    QTest::addColumn<QList<int>>("afterRelease");
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    const int none = Qt::NoModifier;
    QTest::newRow("body of a selected block keeps the selection, the click leaves only it")
        << QList<int>{2, 2, 0} << 150 << true << left << none << QList<int>{2, 2, 0} << QList<int>{2, 0, 0};
    QTest::newRow("body of an unselected block selects only it")
        << QList<int>{2, 0, 0} << 350 << true << left << none << QList<int>{0, 2, 0} << QList<int>{0, 2, 0};
    QTest::newRow("Control-click adds") << QList<int>{2, 0, 0} << 350 << true << left << int(Qt::ControlModifier)
                                        << QList<int>{2, 2, 0} << QList<int>{2, 2, 0};
    QTest::newRow("Control-click removes") << QList<int>{2, 2, 0} << 350 << true << left
                                           << int(Qt::ControlModifier) << QList<int>{2, 2, 0}
                                           << QList<int>{2, 0, 0};
    QTest::newRow("edge of a selected block keeps the selection")
        << QList<int>{2, 2, 0} << 102 << true << left << none << QList<int>{2, 2, 0} << QList<int>{2, 2, 0};
    QTest::newRow("edge of an unselected block selects only it")
        << QList<int>{2, 0, 0} << 398 << true << left << none << QList<int>{0, 2, 0} << QList<int>{0, 2, 0};
    QTest::newRow("right button on a selected block keeps the selection")
        << QList<int>{2, 2, 0} << 150 << true << right << none << QList<int>{2, 2, 0} << QList<int>{2, 2, 0};
    QTest::newRow("right button on an unselected block selects only it")
        << QList<int>{2, 2, 0} << 550 << true << right << none << QList<int>{0, 0, 2} << QList<int>{0, 0, 2};
    QTest::newRow("empty track space clears") << QList<int>{2, 2, 0} << 250 << true << left << none
                                              << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
    QTest::newRow("a locked track clears") << QList<int>{2, 2, 0} << 250 << false << left << none
                                               << QList<int>{0, 0, 0} << QList<int>{0, 0, 0};
    QTest::newRow("Shift on a locked track keeps") << QList<int>{2, 2, 0} << 250 << false << left
                                                    << int(Qt::ShiftModifier) << QList<int>{2, 2, 0}
                                                    << QList<int>{2, 2, 0};
}

void tst_QTLMediaBlockEvent::selectionAtPressAndRelease()
{
    QFETCH(QList<int>, before);
    QFETCH(int, x);
    QFETCH(bool, onTrack);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QList<int>, afterPress);
    QFETCH(QList<int>, afterRelease);
    TimelineFixture f(false);
    GestureDriver drive(f);
    QList<QMediaBlockChunk*> blocks{addBlock(f, 0, kSecond, kSecond), addBlock(f, 0, 3 * kSecond, kSecond),
                                    addBlock(f, 0, 5 * kSecond, kSecond)};
    for (int i = 0; i < blocks.size(); ++i)
        blocks[i]->SetCheck(before[i]);

    // A locked track takes no gesture, as no track would.
    f.track(1)->setTrackLocked(true);
    // Rows with onTrack false press on track 1's row, which is locked.
    const int y = drive.rowY(f.track(onTrack ? 0 : 1));
    const QPoint pos(x, y);
    const auto mouse = Qt::MouseButton(button);
    const auto keys = Qt::KeyboardModifiers(modifiers);
    drive.press(pos, mouse, keys);
    QCOMPARE(selection(blocks), afterPress);
    drive.release(pos, mouse, keys);
    QCOMPARE(selection(blocks), afterRelease);
}

void tst_QTLMediaBlockEvent::noDragThreshold()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* a = addBlock(f, 0, kSecond, kSecond);
    QMediaBlockChunk* b = addBlock(f, 0, 3 * kSecond, kSecond);
    a->SetCheck(2);
    b->SetCheck(2);
    // The press lands at 1.5 s, the middle of block a.
    const QPoint pos = drive.at(1500000, f.track(0));
    drive.press(pos);
    // A single pixel already counts as a drag, with no threshold.
    drive.move(pos + QPoint(1, 0));
    QVERIFY(f.view()->blockEvent()->isMouseOperating());
    drive.release(pos + QPoint(1, 0));
    // Because the press became a drag, the release does not narrow the selection to the pressed
    // block.
    QCOMPARE(selection({a, b}), (QList<int>{2, 2}));
    // Both selected blocks moved by the one pixel, which is kSecond / 100.
    QCOMPARE(a->getBlockStartTime(), kSecond + kSecond / 100);
    QCOMPARE(b->getBlockStartTime(), 3 * kSecond + kSecond / 100);
}

// The host-driven click operations select as a click does, without starting a gesture.
void tst_QTLMediaBlockEvent::clicksWithoutGesture()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* a = addBlock(f, 0, kSecond, kSecond);
    QMediaBlockChunk* b = addBlock(f, 0, 3 * kSecond, kSecond);
    a->SetCheck(2);
    QTLMediaBlockEvent* gestures = f.view()->blockEvent();
    const QPoint onB = drive.at(3500000, f.track(0));
    auto mouse = [&](QEvent::Type type, QPoint pos, Qt::KeyboardModifiers keys) {
        // Buttons are held only on the press, as a real release reports none.
        return QMouseEvent(type, pos, drive.port()->mapToGlobal(pos), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, keys);
    };
    QMouseEvent press = mouse(QEvent::MouseButtonPress, onB, Qt::ControlModifier);
    // mousePressBlockEvent returns true when the point is on a block, and it selects without
    // entering a move state.
    QVERIFY(gestures->mousePressBlockEvent(&press));
    QCOMPARE(selection({a, b}), (QList<int>{2, 2}));
    QCOMPARE(gestures->getBlockMoveState(), int(QTLMediaBlockEvent::MoveNone));
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, onB, Qt::ControlModifier);
    QVERIFY(gestures->mouseReleaseBlockEvent(&release));
    QCOMPARE(selection({a, b}), (QList<int>{2, 2}));
    // A second Control-click takes it out again.
    QVERIFY(gestures->mousePressBlockEvent(&press));
    QVERIFY(gestures->mouseReleaseBlockEvent(&release));
    QCOMPARE(selection({a, b}), (QList<int>{2, 0}));

    QMouseEvent plain = mouse(QEvent::MouseButtonPress, onB, Qt::NoModifier);
    QVERIFY(gestures->mousePressBlockEvent(&plain));
    QCOMPARE(selection({a, b}), (QList<int>{0, 2}));
    QMouseEvent empty = mouse(QEvent::MouseButtonPress, drive.at(6 * kSecond, f.track(0)), Qt::NoModifier);
    // On empty track space it returns false and leaves the selection alone. mousePressBlockAccept
    // is what clears it.
    QVERIFY(!gestures->mousePressBlockEvent(&empty));
    QCOMPARE(selection({a, b}), (QList<int>{0, 2}));
    QVERIFY(gestures->mousePressBlockAccept(&empty, nullptr));
    QCOMPARE(selection({a, b}), (QList<int>{0, 0}));
}

void tst_QTLMediaBlockEvent::moves_data() { addNamedRows("move", "moves"); }

// Each step recomputes the selection's place from the press; a jump rebases the press.
void tst_QTLMediaBlockEvent::moves()
{
    QFETCH(QJsonObject, move);
    TimelineFixture f(false);
    GestureDriver drive(f);
    // The playhead is set per row, presumably with its notification suppressed, since the magnet
    // rows may snap to it.
    f.view()->setBlockMagnetEable(move.value("magnet").toBool());
    f.view()->playControl()->setCurrentTime(jsonTime(move.value("playhead")), false);
    QList<QMediaBlockChunk*> blocks;
    for (const QJsonValue& value : move.value("blocks").toArray()) {
        // Each block entry is [start, duration, selected].
        const QJsonArray b = value.toArray();
        blocks << addBlock(f, 0, jsonTime(b[0]), jsonTime(b[1]));
        blocks.last()->SetCheck(b[2].toBool() ? 2 : 0);
    }
    const int y = drive.rowY(f.track(0));
    drive.press(QPoint(move.value("press").toInt(), y));
    const QJsonArray steps = move.value("steps").toArray();
    const QJsonArray starts = move.value("starts").toArray();
    for (int step = 0; step < steps.size(); ++step) {
        drive.move(QPoint(steps[step].toInt(), y));
        // starts[step] lists every block's expected start after that step, in the order the blocks
        // were added.
        const QJsonArray expected = starts[step].toArray();
        for (int i = 0; i < blocks.size(); ++i)
            QCOMPARE(blocks[i]->getBlockStartTime(), jsonTime(expected[i]));
    }
    drive.release(QPoint(steps.last().toInt(), y));
    // After release, the manager's play duration must match the view's valid duration.
    QCOMPARE(f.manager()->getPlayDuration(), f.view()->playValidDuration());
}

// Track 0 holds the selected block at 1-2 s; the pointer goes to track 1's row.
void tst_QTLMediaBlockEvent::verticalMoves_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("moves");
    // A target row already holding a block away from the moving block's time still accepts the
    // move.
    QTest::newRow("free") << "free" << true;
    QTest::newRow("occupied elsewhere") << "elsewhere" << true;
    // A block overlapping 1-2 s on the target row blocks the move.
    QTest::newRow("occupied") << "occupied" << false;
    QTest::newRow("locked") << "locked" << false;
    QTest::newRow("hidden") << "hidden" << false;
    QTest::newRow("hidden, hidden tracks editable") << "hidden mode 1" << true;
    QTest::newRow("swapping switched off") << "no swap" << false;
    QTest::newRow("missing row for the other selected block") << "missing" << false;
}

void tst_QTLMediaBlockEvent::verticalMoves()
{
    QFETCH(QString, target);
    QFETCH(bool, moves);
    TimelineFixture f(false);
    GestureDriver drive(f);
    QTrackItemChunk* from = f.track(0);
    QTrackItemChunk* to = f.track(1);
    if (target == "missing") {
        // Track 0 is the lowest row: its selected block has no row below to go to.
        std::swap(from, to);
        addBlock(f, 0, 5 * kSecond, kSecond)->SetCheck(2);
    }
    // addTrackBlockChunk is called directly because from may be track 1 after the swap.
    QMediaBlockChunk* block = f.widget()->addTrackBlockChunk(from, kSecond, kSecond, BlockMediaVideo, 0, 0);
    block->SetCheck(2);
    if (target == "elsewhere")
        addBlock(f, 1, 3 * kSecond, kSecond);
    if (target == "occupied")
        addBlock(f, 1, 1500000, kSecond);
    if (target == "locked")
        f.track(1)->setTrackLocked(true);
    if (target.startsWith("hidden"))
        f.track(1)->setTrackVisible(false);
    if (target == "hidden mode 1")
        f.view()->setTrackOperateMode(QTrackView::TrackOperateHiddenToo);
    if (target == "no swap")
        f.view()->setMediaSwapTrackEnable(false);
    const QPoint pos(150, drive.rowY(from));
    drive.press(pos);
    // The pointer goes 10 px right while it changes rows.
    drive.move(QPoint(160, drive.rowY(to)));
    QCOMPARE(block->getParent() == to, moves);
    QCOMPARE(block->getParent() == from, !moves);
    QCOMPARE(block->GetCheck(), 2);
    // The horizontal step runs either way.
    QCOMPARE(block->getBlockStartTime(), kSecond + kSecond / 10);
    drive.release(QPoint(160, drive.rowY(to)));
}

void tst_QTLMediaBlockEvent::trims_data() { addNamedRows("trim", "trims"); }

void tst_QTLMediaBlockEvent::trims()
{
    QFETCH(QJsonObject, trim);
    TimelineFixture f(false);
    GestureDriver drive(f);
    const QJsonObject b = trim.value("block").toObject();
    QMediaBlockChunk* block = addBlock(f, 0, jsonTime(b.value("start")), jsonTime(b.value("duration")),
                                       jsonTime(b.value("trim_left")), jsonTime(b.value("trim_right")));
    // The table's minimum and maximum bound the trimmed duration.
    block->setMinimumDuration(jsonTime(b.value("minimum")));
    block->setMaximumDuration(jsonTime(b.value("maximum")));
    f.view()->setBlockMagnetEable(trim.value("magnet").toBool());
    const QJsonArray neighbour = trim.value("neighbour").toArray();
    if (!neighbour.isEmpty())
        addBlock(f, 0, jsonTime(neighbour[0]), jsonTime(neighbour[1]));
    const bool end = trim.value("edge").toString() == "end";
    const qint64 edge = end ? block->getBlockStartTime() + block->getBlockDuration() : block->getBlockStartTime();
    // The press lands 2 px inside the trimmed edge: right of a start edge, left of an end edge.
    const QPoint pos = drive.at(edge, f.track(0)) + QPoint(end ? -2 : 2, 0);
    drive.press(pos);
    QCOMPARE(f.view()->blockEvent()->getBlockMoveState(),
             int(end ? QTLMediaBlockEvent::MoveRightEdge : QTLMediaBlockEvent::MoveLeftEdge));
    drive.move(pos + QPoint(trim.value("pixels").toInt(), 0));
    const QJsonObject result = trim.value("result").toObject();
    QCOMPARE(block->getBlockStartTime(), jsonTime(result.value("start")));
    QCOMPARE(block->getBlockDuration(), jsonTime(result.value("duration")));
    QCOMPARE(block->getTrimLeftTimeLeng(), jsonTime(result.value("trim_left")));
    QCOMPARE(block->getTrimRightTimeLeng(), jsonTime(result.value("trim_right")));
    // A trim never uses the right append length.
    QCOMPARE(block->getBlockRightAppendLeng(), qint64(0));
    // Back at the press pixel the press values return.
    drive.move(pos);
    QCOMPARE(block->getBlockStartTime(), jsonTime(b.value("start")));
    QCOMPARE(block->getBlockDuration(), jsonTime(b.value("duration")));
    drive.release(pos);
}

// A main track without the fixed flag has no neighbour limit, but time 0 still holds.
void tst_QTLMediaBlockEvent::startTrimOnMainTrackStopsAtZero()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    f.track(0)->setIsMainTrack(true);
    // The block spans 1-2 s with 5 s trimmed off its start, so the start edge has room to extend
    // left.
    QMediaBlockChunk* block = addBlock(f, 0, kSecond, kSecond, 5 * kSecond, 0);
    const QPoint pos = drive.at(kSecond, f.track(0)) + QPoint(2, 0);
    drive.press(pos);
    // Pressed at x 102 and moved to -150, the edge would go 2.52 s left, to -1.52 s. It stops at 0
    // instead: the duration becomes 2 s and the left trim drops from 5 s to 4 s.
    drive.move(QPoint(-150, pos.y()));
    QCOMPARE(block->getBlockStartTime(), qint64(0));
    QCOMPARE(block->getBlockDuration(), 2 * kSecond);
    QCOMPARE(block->getTrimLeftTimeLeng(), 4 * kSecond);
    drive.release(QPoint(-150, pos.y()));
}

// A block 1-3 s with a 0.5 s head and a 0.5 s tail, both selected.
void tst_QTLMediaBlockEvent::headTailResizeLimits()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* block = addBlock(f, 0, kSecond, 2 * kSecond);
    QEffectHeadTailChunk* head = block->getEffectController()->addHeadTailHead(kSecond / 2);
    QEffectHeadTailChunk* tail = block->getEffectController()->addHeadTailLast(kSecond / 2);
    head->SetCheck(2);
    tail->SetCheck(2);
    head->setMinimumDuration(kSecond / 5);
    const int y = drive.rowY(f.track(0));
    // The head ends at 1.5 s, which is x 150, and the press is 2 px before that.
    const QPoint edge(drive.x(kSecond + kSecond / 2) - 2, y);
    drive.press(edge);
    QCOMPARE(f.view()->blockEvent()->getBlockMoveState(), int(QTLMediaBlockEvent::MoveHeadEdge));
    // Dragging the head's edge right lengthens head and tail alike.
    drive.move(edge + QPoint(20, 0));
    // +20 px is 0.2 s. Because both effects are selected, head and tail both go from 0.5 s to 0.7
    // s.
    QCOMPARE(head->getBlockDuration(), 700000);
    QCOMPARE(tail->getBlockDuration(), 700000);
    // The head cannot grow into the tail.
    drive.move(edge + QPoint(150, 0));
    // +150 px would make the head 2 s. It is capped where head plus tail fills the 2 s block: 2 s
    // - 0.7 s = 1.3 s.
    QCOMPARE(head->getBlockDuration(), 1300000);
    QCOMPARE(tail->getBlockDuration(), 700000);
    QCOMPARE(head->getBlockDuration() + tail->getBlockDuration(), 2 * kSecond);
    // Nor shrink below its minimum.
    drive.move(edge - QPoint(150, 0));
    // -150 px would give a negative length, so the head stops at its 0.2 s minimum.
    QCOMPARE(head->getBlockDuration(), kSecond / 5);
    drive.release(edge - QPoint(150, 0));
    // Resizing head and tail never moves or resizes the block itself.
    QCOMPARE(block->getBlockStartTime(), kSecond);
    QCOMPARE(block->getBlockDuration(), 2 * kSecond);
}

void tst_QTLMediaBlockEvent::snapSuspendedByControl()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    f.view()->setBlockMagnetEable(true);
    // The moving block is 1-1.5 s (x 100-150); its neighbour starts at 2 s (x 200).
    QMediaBlockChunk* moving = addBlock(f, 0, kSecond, kSecond / 2);
    addBlock(f, 0, 2 * kSecond, kSecond / 2);
    moving->SetCheck(2);
    const int y = drive.rowY(f.track(0));
    drive.press(QPoint(120, y));
    drive.move(QPoint(161, y), Qt::ControlModifier);
    // 41 px right gives 1.41 s, with the end at 1.91 s. Without Control held, this would snap.
    QCOMPARE(moving->getBlockStartTime(), 1410000);
    // Control stays held for the view until it sees the key's release.
    drive.move(QPoint(162, y));
    QCOMPARE(moving->getBlockStartTime(), 1420000);
    // As the window system sends it: the state before the release, which Qt turns around.
    QKeyEvent controlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(f.view(), &controlUp);
    drive.move(QPoint(161, y));
    // Once Control is released, the same x snaps the end onto the neighbour at 2 s, so the start
    // becomes 1.5 s.
    QCOMPARE(moving->getBlockStartTime(), 1500000);
    drive.release(QPoint(161, y));

    // With the magnet off nothing snaps.
    f.view()->setBlockMagnetEable(false);
    // The start is reset directly so the second press begins from 1 s.
    moving->setBlockStartTime(kSecond);
    drive.press(QPoint(120, y));
    drive.move(QPoint(161, y));
    QCOMPARE(moving->getBlockStartTime(), 1410000);
    drive.release(QPoint(161, y));
}

// All drag steps of a press merge into one step, keyed by the press number; undo puts every
// block back on its press row and times.
void tst_QTLMediaBlockEvent::onePressIsOneUndoStep()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* moving = addBlock(f, 0, kSecond, kSecond);
    QMediaBlockChunk* other = addBlock(f, 0, 3 * kSecond, kSecond);
    moving->SetCheck(2);
    other->SetCheck(2);
    QUndoStack* stack = f.widget()->undoManager()->undoStack();
    const int steps = stack->count();
    const int y = drive.rowY(f.track(0));
    drive.press(QPoint(150, y));
    drive.move(QPoint(160, y));
    // The total shift is 25 px, which is 0.25 s, and the drag ends on track 1's row.
    drive.move(QPoint(175, drive.rowY(f.track(1))));
    drive.release(QPoint(175, drive.rowY(f.track(1))));
    QCOMPARE(moving->getParent(), f.track(1));
    QCOMPARE(stack->count(), steps + 1);
    // The merged command's id is the press number, and this is the first press.
    QCOMPARE(stack->command(steps)->id(), 1);

    stack->undo();
    QCOMPARE(moving->getParent(), f.track(0));
    QCOMPARE(moving->getBlockStartTime(), kSecond);
    QCOMPARE(other->getBlockStartTime(), 3 * kSecond);
    stack->redo();
    QCOMPARE(moving->getParent(), f.track(1));
    QCOMPARE(moving->getBlockStartTime(), 1250000);
    // The other selected block also shifted by 0.25 s.
    QCOMPARE(other->getBlockStartTime(), 3250000);

    // The next press starts a step of its own.
    const QPoint end = drive.at(3250000 + kSecond, f.track(1)) - QPoint(2, 0);
    drive.press(end);
    drive.move(end - QPoint(20, 0));
    drive.release(end - QPoint(20, 0));
    QCOMPARE(stack->count(), steps + 2);
    QCOMPARE(stack->command(steps + 1)->id(), 2);
    // A 20 px trim to the left shortens the duration by the time PosConvertTime gives for -20 px.
    QCOMPARE(other->getBlockDuration(), kSecond + f.widget()->TimelineInfo()->PosConvertTime(-20));
}

void tst_QTLMediaBlockEvent::operateTimerReports_data()
{
    QTest::addColumn<int>("pressX");
    QTest::addColumn<int>("operation");
    // The operation code depends on where the press lands: body 3, start edge 1, end edge 2.
    QTest::newRow("body") << 150 << 3;
    QTest::newRow("start edge") << 102 << 1;
    QTest::newRow("end edge") << 198 << 2;
}

// The timer reports the selected blocks while the pointer moves, and only then.
void tst_QTLMediaBlockEvent::operateTimerReports()
{
    QFETCH(int, pressX);
    QFETCH(int, operation);
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* block = addBlock(f, 0, kSecond, kSecond);
    QList<Report> reports;
    connect(f.manager(), &QTrackManager::emitBlockOperatedChange,
            [&reports](QMediaBlockChunk* b, int operation) { reports.append({b, operation}); });
    QSignalSpy edits(f.manager(), &QTrackManager::emitTrackOpeateChange);
    const int y = drive.rowY(f.track(0));
    drive.press(QPoint(pressX, y));
    drive.move(QPoint(pressX + 5, y));
    // The first move produces one track-edit signal.
    QCOMPARE(edits.count(), 1);
    // Reports come from a timer, so QTRY_VERIFY polls for them.
    QTRY_VERIFY(reports.count() >= 1);
    QCOMPARE(reports.first().block, block);
    QCOMPARE(reports.first().operation, operation);
    // A pointer that stays put is not reported again.
    const int seen = reports.count();
    // Waiting 250 ms without moving must add no report.
    QTest::qWait(250);
    QCOMPARE(reports.count(), seen);
    drive.move(QPoint(pressX + 9, y));
    QTRY_VERIFY(reports.count() > seen);
    QCOMPARE(reports.last().operation, operation);
    drive.release(QPoint(pressX + 9, y));
}

// The host deletes the block with the latest end in the middle of a drag.
void tst_QTLMediaBlockEvent::blockDeletedDuringDrag()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* moving = addBlock(f, 0, kSecond, kSecond);
    QMediaBlockChunk* last = addBlock(f, 1, 6 * kSecond, kSecond);
    moving->SetCheck(2);
    const int y = drive.rowY(f.track(0));
    drive.press(QPoint(150, y));
    drive.move(QPoint(160, y));
    // The refresh call removes the block from track 1, and the test then deletes it itself.
    QVERIFY(f.widget()->removeBlockChunkRefresh(f.track(1), last, true));
    delete last;
    drive.move(QPoint(170, y));
    // The start continues from the press: 20 px is 0.2 s, giving 1.2 s.
    QCOMPARE(moving->getBlockStartTime(), 1200000);
    // With the 6-7 s block gone, the play duration follows the moving block's end: 1.2 s + 1 s =
    // 2.2 s.
    QCOMPARE(f.manager()->getPlayDuration(), 2200000);
    drive.release(QPoint(170, y));
    QCOMPARE(f.manager()->getBlockChunkCount(), 1);
}

void tst_QTLMediaBlockEvent::widgetDestroyedDuringGesture()
{
    auto f = std::make_unique<TimelineFixture>(false);
    GestureDriver drive(*f);
    QMediaBlockChunk* block = addBlock(*f, 0, kSecond, kSecond);
    block->SetCheck(2);
    const int y = drive.rowY(f->track(0));
    // The drag starts on the end edge and is then taken 20 px past the viewport's right side,
    // where auto-scroll applies.
    drive.press(QPoint(198, y));
    drive.move(QPoint(230, y));
    drive.move(QPoint(f->view()->viewport()->width() + 20, y));
    // The fixture is destroyed mid-gesture, and the wait gives any pending timer time to fire. The
    // test passes if nothing crashes.
    f.reset();
    QTest::qWait(150);
}

void tst_QTLMediaBlockEvent::hoverCursors_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("shape");
    // Block 100-300 px, w 8, head effect 50 px: its inner edge at 150, W 4.
    QTest::newRow("start edge") << 101 << int(Qt::SizeHorCursor);
    QTest::newRow("w inside the start") << 108 << int(Qt::ArrowCursor);
    QTest::newRow("w inside the end") << 292 << int(Qt::SizeHorCursor);
    QTest::newRow("body") << 200 << int(Qt::ArrowCursor);
    QTest::newRow("head edge zone first pixel") << 144 << int(Qt::SplitHCursor);
    QTest::newRow("head edge zone last pixel") << 149 << int(Qt::SplitHCursor);
    QTest::newRow("head edge itself") << 150 << int(Qt::ArrowCursor);
    QTest::newRow("before the zone") << 143 << int(Qt::ArrowCursor);
    QTest::newRow("empty track space") << 400 << int(Qt::ArrowCursor);
}

void tst_QTLMediaBlockEvent::hoverCursors()
{
    QFETCH(int, x);
    QFETCH(int, shape);
    TimelineFixture f(false);
    GestureDriver drive(f);
    QMediaBlockChunk* block = addBlock(f, 0, kSecond, 2 * kSecond);
    block->getEffectController()->addHeadTailHead(kSecond / 2);
    // A wait cursor is set first, so each row proves the hover itself set the shape, including
    // back to the arrow.
    f.view()->setCursor(Qt::WaitCursor);
    // A move with no button held is a hover.
    drive.move(QPoint(x, drive.rowY(f.track(0))), Qt::NoModifier, Qt::NoButton);
    QCOMPARE(int(f.view()->cursor().shape()), shape);
}

void tst_QTLMediaBlockEvent::trimTip()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    // The block is 1-1.4 s with 1 s trimmed from its end, so the end edge at x 140 can extend
    // right.
    addBlock(f, 0, kSecond, 4 * kSecond / 10, 0, kSecond);
    QBlockTipsWgt* tip = f.view()->blockResizeTipsWgt();
    // The press at x 138 is 2 px inside the end edge.
    const QPoint pos(138, drive.rowY(f.track(0)));
    drive.press(pos);
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->shownText(), QStringLiteral("Start Time: 00:00:01.000\nDuration: 00:00:00.400"));
    // 10 px more is 0.1 s, giving a 0.5 s duration. The tip then sits 2 px right of the new end at
    // x 150.
    drive.move(pos + QPoint(10, 0));
    QCOMPARE(tip->shownText(), QStringLiteral("Start Time: 00:00:01.000\nDuration: 00:00:00.500"));
    QCOMPARE(tip->x(), 150 + 2);
    drive.release(pos + QPoint(10, 0));
    QVERIFY(!tip->isVisible());

    // With the resize tip disabled, the tip stays hidden through a whole trim.
    f.view()->setResizeTipEnable(false);
    drive.press(QPoint(148, pos.y()));
    drive.move(QPoint(158, pos.y()));
    QVERIFY(!tip->isVisible());
    drive.release(QPoint(158, pos.y()));
}

// A trim at the viewport's right side on the lowest row keeps the tip inside.
// The labels are looked up in the shipped translation file, whose reader keeps no
// trailing blank: the blank belongs to the layout, not to the label.
void tst_QTLMediaBlockEvent::trimTipTranslated()
{
    QRNTranslator translator;
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    translator.setCurLanguage(RN_PRO::German);
    // The translator is installed before the fixture is built, so the view is created with the
    // German labels in place.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    TimelineFixture f(false);
    GestureDriver drive(f);
    addBlock(f, 0, kSecond, 4 * kSecond / 10, 0, kSecond);
    drive.press(QPoint(138, drive.rowY(f.track(0))));
    const QString shown = f.view()->blockResizeTipsWgt()->shownText();
    // The translator is removed before the comparison, so a failing QCOMPARE, which returns early,
    // cannot leave it installed.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(shown, QStringLiteral("Startzeit: 00:00:01.000\nDauer: 00:00:00.400"));
}

void tst_QTLMediaBlockEvent::tipPlacement()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    // Chooses whichever track's row is lower in the viewport.
    QTrackItemChunk* lowest = drive.rowY(f.track(0)) > drive.rowY(f.track(1)) ? f.track(0) : f.track(1);
    const int lowestIndex = lowest == f.track(0) ? 0 : 1;
    // The block ends 0.03 s before 8 s, near x 797, so the tip has to be clamped.
    QMediaBlockChunk* block = addBlock(f, lowestIndex, 6 * kSecond, 2 * kSecond - kSecond / 100 * 3);
    QBlockTipsWgt* tip = f.view()->blockResizeTipsWgt();
    const QPoint pos = drive.at(block->getBlockStartTime() + block->getBlockDuration(), lowest) - QPoint(2, 0);
    drive.press(pos);
    drive.move(pos + QPoint(1, 0));
    const int vw = drive.port()->width();
    const int vh = drive.port()->height();
    // The tip is pushed left until its right edge meets the viewport's.
    QCOMPARE(tip->x(), vw - tip->width());
    const int below = f.view()->visualRect(f.view()->model()->index(drive.rowOf(lowest), 0)).bottom() + 5;
    // The tip is placed 5 px below the row. If that would overflow the viewport, it sits 2 px
    // above the bottom instead.
    if (below + tip->height() > vh)
        QCOMPARE(tip->y(), vh - tip->height() - 2);
    else
        QCOMPARE(tip->y(), below);
    drive.release(pos + QPoint(1, 0));
}

void tst_QTLMediaBlockEvent::autoScrollIntervals_data()
{
    QTest::addColumn<int>("outside");
    QTest::addColumn<int>("interval");
    // outside is the number of pixels past the viewport edge. The interval stays at 100 up to 7 px
    // and falls to 0 beyond 70.
    QTest::newRow("0") << 0 << 100;
    QTest::newRow("7") << 7 << 100;
    QTest::newRow("8") << 8 << 76;
    QTest::newRow("10") << 10 << 49;
    QTest::newRow("70") << 70 << 1;
    QTest::newRow("71") << 71 << 0;
    QTest::newRow("400") << 400 << 0;
}

void tst_QTLMediaBlockEvent::autoScrollIntervals()
{
    QFETCH(int, outside);
    QFETCH(int, interval);
    QCOMPARE(QTLMediaBlockEvent::autoScrollInterval(outside), interval);
}

// Right of the viewport: on the first pixel beyond it the timer only re-arms, from the
// second the view scrolls by 20 px a tick.
void tst_QTLMediaBlockEvent::autoScrollSteps()
{
    TimelineFixture f(false);
    GestureDriver drive(f);
    addBlock(f, 0, kSecond, kSecond);
    // A block at 40 s widens the timeline, so the scroll bar has room to move.
    addBlock(f, 1, 40 * kSecond, kSecond);
    QAbstractSlider* bar = f.view()->viewHScrollBar();
    QVERIFY(bar->maximum() > 100);
    const int y = drive.rowY(f.track(0));
    const int width = drive.port()->width();
    drive.press(QPoint(150, y));
    // x == width is the first pixel beyond the viewport, since its columns run from 0 to width -
    // 1.
    drive.move(QPoint(width, y));
    QTest::qWait(250);
    QCOMPARE(bar->value(), 0);
    drive.move(QPoint(width + 1, y));
    QTRY_VERIFY(bar->value() >= 20);
    // Each tick scrolls by exactly 20 px.
    QCOMPARE(bar->value() % 20, 0);
    drive.release(QPoint(width + 1, y));
    const int stopped = bar->value();
    QTest::qWait(250);
    // After release no further tick scrolls.
    QCOMPARE(bar->value(), stopped);
}

QTEST_MAIN(tst_QTLMediaBlockEvent)
#include "tst_QTLMediaBlockEvent.moc"
