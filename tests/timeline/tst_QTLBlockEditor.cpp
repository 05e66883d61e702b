/*
 * Tests a block editor that cuts, trims, resizes, reorders, deletes, seeks, snapshots, adds and
 * pastes blocks on a standalone track manager. OneBlock gives one track with a 0–10 s block
 * trimmed 1 s on the left and 2 s on the right. Rows builds tracks from (start, duration) lists,
 * where a negative start locks the track. Edge bundles a block's start, duration and trims, with
 * equality and toString, so QCOMPARE can compare and print it. Undo cases give the editor a
 * QRNTLUndoManager on a QUndoStack, and QRNTLUndoBracket scopes group the pushes into one step.
 * Hooks record the calls the editor makes and the order it makes them in.
 */
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLBlockEditor.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLMediaMoveRelaseCommands.h"

#include <QUndoStack>
#include <QtTest>

// The block edits run on a track manager alone: no timeline widget, no view.
namespace {

// One second in the model's time units; test data is written in seconds and multiplied by this.
const qint64 kSecond = 1000000;

// In these tests, duration plus both trims equals the source length, for example 10 + 1 + 2 = 13 s
// for OneBlock's block.
struct Edge
{
    qint64 start;
    qint64 duration;
    qint64 trimLeft;
    qint64 trimRight;
};

Edge edgeOf(QMediaBlockChunk* block)
{
    return {block->getBlockStartTime(), block->getBlockDuration(), block->getTrimLeftTimeLeng(),
            block->getTrimRightTimeLeng()};
}

// All four fields must match; QCOMPARE uses this, and so does trimEdge's check that the block was
// left unchanged.
bool operator==(const Edge& a, const Edge& b)
{
    return a.start == b.start && a.duration == b.duration && a.trimLeft == b.trimLeft && a.trimRight == b.trimRight;
}

// QTest calls this to print an Edge when a comparison fails; qstrdup returns a new[] copy that
// QTest frees.
char* toString(const Edge& e)
{
    return qstrdup(QString::asprintf("(%lld, %lld, trims %lld/%lld)", e.start, e.duration, e.trimLeft, e.trimRight)
                       .toLatin1()
                       .constData());
}

// One track holding one block (0 s, 10 s) with trims of 1 s and 2 s.
struct OneBlock
{
    QTrackManager manager;
    QTrackItemChunk* track = nullptr;
    QMediaBlockChunk* block = nullptr;

    // Arguments go to the block as duration 10 s, start 0, left trim 1 s and right trim 2 s.
    // Selection is stored as check state 2, and 0 otherwise.
    explicit OneBlock(bool stretch = false, bool selected = true, qint64 minimum = 0)
    {
        track = manager.creatTrackItem();
        manager.insertTrack(track, 0);
        block = manager.creatAddBlockChunk(track, 10 * kSecond, 0, BlockMediaAudio, kSecond, 2 * kSecond);
        block->setStretchEnable(stretch);
        // A minimum of 0 sets no limit; the candidates and trimTrackToTime cases raise it to stop
        // cuts and trims.
        block->setMinimumDuration(minimum);
        // A stretchable block has its trims set back to zero after creation, so its cut pieces
        // expect zero trims.
        if (stretch) {
            block->setTrimLeftTimeLeng(0);
            block->setTrimRightTimeLeng(0);
        }
        block->SetCheck(selected ? 2 : 0);
    }
};

// Tracks given as lists of (start, duration) in seconds; a track whose list starts with a
// negative start is locked.
struct Rows
{
    QTrackManager manager;

    // A negative start locks the track and adds no block: {{-1, 0}, {0, 10}} is a locked track
    // holding one 0–10 s block.
    explicit Rows(const QVector<QVector<QPair<qint64, qint64>>>& tracks)
    {
        for (const auto& blocks : tracks) {
            QTrackItemChunk* track = manager.creatTrackItem();
            manager.insertTrack(track, manager.getTrackCount());
            for (const auto& b : blocks) {
                if (b.first < 0)
                    track->setTrackLocked(true);
                else
                    manager.creatAddBlockChunk(track, b.second * kSecond, b.first * kSecond, BlockMediaAudio, 0, 0);
            }
        }
    }
    QTrackItemChunk* track(int row)
    {
        return static_cast<QTrackItemChunk*>(manager.trackChunks()->getChildren(unsigned(row)));
    }
    // "row:start-end" of every selected block, in seconds, by row and start.
    QStringList selected()
    {
        QStringList list;
        for (int row = 0; row < manager.getTrackCount(); ++row) {
            QList<QPair<qint64, qint64>> spans;
            for (QTreeNode* node : track(row)->getChildrenList()) {
                auto* block = static_cast<QMediaBlockChunk*>(node);
                if (block->GetCheck() == 2)
                    spans << qMakePair(block->getBlockStartTime(), block->getBlockStartTime() + block->getBlockDuration());
            }
            // The pairs are sorted numerically by start time, so 4–5 comes before 12–15, which a
            // string sort would reverse.
            std::sort(spans.begin(), spans.end());
            for (const auto& span : spans)
                list << QStringLiteral("%1:%2-%3").arg(row).arg(double(span.first) / kSecond).arg(double(span.second) / kSecond);
        }
        return list;
    }
};

using TrackList = QVector<QVector<QPair<qint64, qint64>>>;

} // namespace

Q_DECLARE_METATYPE(Edge)
Q_DECLARE_METATYPE(TrackList)
Q_DECLARE_METATYPE(QMediaBlockChunk*)
Q_DECLARE_METATYPE(QTrackItemChunk*)

class tst_QTLBlockEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QTreeNode::useCorrectVersion(true);
        qRegisterMetaType<QMediaBlockChunk*>();
        qRegisterMetaType<QTrackItemChunk*>();
    }
    void candidates_data();
    void candidates();
    void cut_data();
    void cut();
    void cutHooks();
    void cutRecordsOneStep();
    void splitEnabledAtTime_data();
    void splitEnabledAtTime();
    void apartCandidatesPerTrack_data();
    void apartCandidatesPerTrack();
    void cutListGroups_data();
    void cutListGroups();
    void trimTrackToTime_data();
    void trimTrackToTime();
    void trimEdge_data();
    void trimEdge();
    void changeDurationMovesLaterBlocks();
    void layEndToEnd();
    void sortListIsOneStep();
    void deleteSelected_data();
    void deleteSelected();
    void seekTargets_data();
    void seekTargets();
    void pressState_data();
    void pressState();
    void addAtTime_data();
    void addAtTime();
    void pasteKeepsRowsAndOffsets_data();
    void pasteKeepsRowsAndOffsets();
};

// The block spans 0–10 s. candidate is whether the block may be cut at time, both on its own and
// as the track's pick.
void tst_QTLBlockEditor::candidates_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<bool>("ghost");
    QTest::addColumn<bool>("candidate");
    QTest::newRow("inside") << 4 * kSecond << qint64(0) << true << true << false << true;
    // A cut exactly at the start or the end would leave a piece of zero length, so it is refused.
    QTest::newRow("on the start") << qint64(0) << qint64(0) << true << true << false << false;
    QTest::newRow("on the end") << 10 * kSecond << qint64(0) << true << true << false << false;
    // A cut at 8 s leaves a 2 s right piece, below the 3 s minimum.
    QTest::newRow("right part below the minimum") << 8 * kSecond << 3 * kSecond << true << true << false << false;
    // Both pieces are 5 s, equal to the minimum; equality is enough.
    QTest::newRow("both parts at the minimum") << 5 * kSecond << 5 * kSecond << true << true << false << true;
    QTest::newRow("unselected, selected only") << 4 * kSecond << qint64(0) << false << true << false << false;
    QTest::newRow("unselected, any block") << 4 * kSecond << qint64(0) << false << false << false << true;
    // A block with a drag ghost is refused even when any block may be cut.
    QTest::newRow("block with a drag ghost") << 4 * kSecond << qint64(0) << true << false << true << false;
}

void tst_QTLBlockEditor::candidates()
{
    QFETCH(qint64, time);
    QFETCH(qint64, minimum);
    QFETCH(bool, selected);
    QFETCH(bool, selectedOnly);
    QFETCH(bool, ghost);
    QFETCH(bool, candidate);
    OneBlock f(false, selected, minimum);
    QMediaBlockChunk* fake = nullptr;
    // The ghost is linked both ways, and it is unlinked before it is deleted, so the block never
    // points at a freed ghost.
    if (ghost) {
        fake = f.manager.creatBlockChunk(10 * kSecond, BlockMediaAudio);
        fake->setRealBodyChunk(f.block);
        f.block->setFakeBodyChunk(fake);
    }
    QCOMPARE(QTLBlockEditor::isApartCandidate(f.block, time, selectedOnly), candidate);
    // The track-level pick must agree with the per-block test: the block when it qualifies,
    // otherwise null.
    QCOMPARE(QTLBlockEditor::apartCandidate(f.track, time, selectedOnly), candidate ? f.block : nullptr);
    if (fake) {
        f.block->setFakeBodyChunk(nullptr);
        delete fake;
    }
}

void tst_QTLBlockEditor::cut_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<Edge>("left");
    QTest::addColumn<Edge>("right");
    // Each piece's duration plus trims stays the block's: 10 s + 1 s + 2 s.
    QTest::newRow("trimmed block") << false << true << Edge{0, 4 * kSecond, kSecond, 8 * kSecond}
                                   << Edge{4 * kSecond, 6 * kSecond, 5 * kSecond, 2 * kSecond};
    QTest::newRow("stretchable block") << true << true << Edge{0, 4 * kSecond, 0, 0}
                                       << Edge{4 * kSecond, 6 * kSecond, 0, 0};
    QTest::newRow("any block") << false << false << Edge{0, 4 * kSecond, kSecond, 8 * kSecond}
                               << Edge{4 * kSecond, 6 * kSecond, 5 * kSecond, 2 * kSecond};
}

void tst_QTLBlockEditor::cut()
{
    QFETCH(bool, stretch);
    QFETCH(bool, selectedOnly);
    QFETCH(Edge, left);
    QFETCH(Edge, right);
    OneBlock f(stretch);
    // Group 3 is set so the test can check that the new piece inherits it.
    f.block->setGroupIndex(3);
    QSignalSpy added(&f.manager, &QTrackManager::emitAddedBlock);
    QSignalSpy edges(&f.manager, &QTrackManager::emitBlockOperatedChange);

    QTLBlockEditor editor(&f.manager);
    QMediaBlockChunk* piece = editor.cutApartBlock(f.block, 4 * kSecond, selectedOnly, nullptr, false);

    QVERIFY(piece);
    QCOMPARE(piece->getParent(), f.track);
    QCOMPARE(f.track->getChildrenCount(), 2);
    QCOMPARE(edgeOf(f.block), left);
    QCOMPARE(edgeOf(piece), right);
    QCOMPARE(piece->getGroupIndex(), 3);
    // Selected-only moves the selection to the right piece; otherwise nothing changes hands.
    QCOMPARE(f.block->GetCheck(), selectedOnly ? 0 : 2);
    QCOMPARE(piece->GetCheck(), selectedOnly ? 2 : 0);
    QCOMPARE(added.count(), 1);
    QCOMPARE(edges.count(), 2);
    // Argument 1 of the signal is the edge that changed: the left piece's end edge is reported
    // first, then the right piece's start edge.
    QCOMPARE(edges.at(0).at(1).toInt(), int(QTrackManager::BlockEndEdge));
    QCOMPARE(edges.at(1).at(1).toInt(), int(QTrackManager::BlockStartEdge));
}

void tst_QTLBlockEditor::cutHooks()
{
    OneBlock f;
    QStringList calls;
    QTLBlockEditor::Hooks hooks;
    hooks.unselectKeyframes = [&](QMediaBlockChunk* block) {
        calls << QStringLiteral("keyframes %1").arg(block == f.block ? "block" : "piece");
    };
    hooks.correctFades = [&](QMediaBlockChunk* block, bool fadeOutFirst) {
        calls << QStringLiteral("fades %1 %2 %3")
                     .arg(block == f.block ? "block" : "piece")
                     .arg(fadeOutFirst ? "out first" : "in first")
                     .arg(block->getBlockDuration() / kSecond);
    };
    QTLBlockEditor editor(&f.manager);
    editor.setHooks(hooks);
    // The cut at 3 s leaves a 3 s block and a 7 s piece; keyframes are unselected on the original
    // only, and each piece's fades are corrected after it has its length.
    editor.cutApartBlock(f.block, 3 * kSecond, true, nullptr, false);
    // Fades are kept inside each piece once it has its new length.
    QCOMPARE(calls, (QStringList{"keyframes block", "fades block in first 3", "fades piece out first 7"}));
}

void tst_QTLBlockEditor::cutRecordsOneStep()
{
    OneBlock f;
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockEditor editor(&f.manager, &undo);

    // Outside an undo event nothing is recorded.
    editor.cutApartBlock(f.block, 8 * kSecond, true, nullptr, false);
    QCOMPARE(stack.count(), 0);

    f.block->SetCheck(2);
    {
        QRNTLUndoBracket bracket(&undo, QStringLiteral("split"));
        // The second cut is at 4 s, inside the block that now spans 0–8 s.
        editor.cutApartBlock(f.block, 4 * kSecond, true, nullptr, false);
    }
    QCOMPARE(stack.count(), 1);
    const QUndoCommand* step = stack.command(0);
    QCOMPARE(step->text(), QStringLiteral("split"));
    // The selection, the left piece's times, the right piece and its times.
    QCOMPARE(step->childCount(), 4);
    QCOMPARE(step->child(0)->text(), QStringLiteral("MediaCheckState Command"));
}

void tst_QTLBlockEditor::splitEnabledAtTime_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<bool>("enabled");
    // Track 0: (0 s, 10 s) unselected; track 1: (20 s, 5 s) selected.
    QTest::newRow("inside, any block") << 5 * kSecond << false << true;
    QTest::newRow("inside an unselected block") << 5 * kSecond << true << false;
    QTest::newRow("inside a selected block") << 22 * kSecond << true << true;
    // 10 s is the end of row 0's block, and 15 s falls in the gap, so neither is inside a block.
    QTest::newRow("on an edge") << 10 * kSecond << false << false;
    QTest::newRow("on the start of the selected") << 20 * kSecond << true << false;
    QTest::newRow("in the gap") << 15 * kSecond << false << false;
}

void tst_QTLBlockEditor::splitEnabledAtTime()
{
    QFETCH(qint64, time);
    QFETCH(bool, selectedOnly);
    QFETCH(bool, enabled);
    Rows f({{{0, 10}}, {{20, 5}}});
    static_cast<QMediaBlockChunk*>(f.track(1)->getChildren(0))->SetCheck(2);
    // The check is static and scans the given tracks; selectedOnly limits it to selected blocks.
    QCOMPARE(QTLBlockEditor::hasBlockAroundTime({f.track(0), f.track(1)}, time, selectedOnly), enabled);
}

void tst_QTLBlockEditor::apartCandidatesPerTrack_data()
{
    QTest::addColumn<bool>("hiddenEditable");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QStringList>("candidates");
    QTest::newRow("hidden tracks not editable") << false << false << QStringList{"0:0-10", "2:5-15"};
    QTest::newRow("hidden tracks editable") << true << false << QStringList{"0:0-10", "2:5-15", "3:0-10"};
    QTest::newRow("in the order given") << true << true << QStringList{"3:0-10", "2:5-15", "0:0-10"};
}

void tst_QTLBlockEditor::apartCandidatesPerTrack()
{
    QFETCH(bool, hiddenEditable);
    QFETCH(bool, reversed);
    QFETCH(QStringList, candidates);
    // Track 1 is locked, track 3 hidden; on track 2 only the second block is around 7 s.
    Rows f({{{0, 10}}, {{-1, 0}, {0, 10}}, {{0, 4}, {5, 10}}, {{0, 10}}});
    f.track(3)->setTrackVisible(false);
    f.manager.setHiddenTrackEditable(hiddenEditable);
    QList<QTrackItemChunk*> tracks{f.track(0), f.track(1), f.track(2), f.track(3)};
    // Reversing the input reverses the output, which shows that candidates follow the list order
    // rather than the row order.
    if (reversed)
        std::reverse(tracks.begin(), tracks.end());
    QTLBlockEditor editor(&f.manager);
    QStringList found;
    for (QMediaBlockChunk* block : editor.apartCandidates(tracks, 7 * kSecond, false)) {
        // The row is looked up from the block's parent, so the output names rows and not list
        // positions.
        const int row = f.manager.trackChunks()->indexOf(block->getParent());
        found << QStringLiteral("%1:%2-%3")
                     .arg(row)
                     .arg(block->getBlockStartTime() / kSecond)
                     .arg((block->getBlockStartTime() + block->getBlockDuration()) / kSecond);
    }
    QCOMPARE(found, candidates);
}

// ungrouped is the list size passed to the ungroupSplit hook, and grouped is the number of pieces
// given to groupPieces; -1 means the hook was not called. cut is how many blocks are split at 4 s,
// and pieceGroup is the group index the pieces end with.
void tst_QTLBlockEditor::cutListGroups_data()
{
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<bool>("selectedPolicy");
    QTest::addColumn<bool>("keepGroups");
    QTest::addColumn<int>("ungrouped");
    QTest::addColumn<int>("grouped");
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("pieceGroup");
    // Two grouped blocks (group 3), the first selected; -1 for a hook never called.
    QTest::newRow("selected, groups dissolved") << true << true << false << 2 << -1 << 1 << 3;
    QTest::newRow("selected, groups kept") << true << true << true << -1 << 1 << 1 << 3;
    // With the policy off, both blocks are cut even though selectedOnly is set, and both pieces
    // are passed to groupPieces.
    QTest::newRow("policy splits all, groups kept") << true << false << true << -1 << 2 << 2 << 3;
    // Without selectedOnly, both blocks are cut, neither hook runs, and the pieces end with group
    // -1.
    QTest::newRow("not selected only") << false << true << false << -1 << -1 << 2 << -1;
}

void tst_QTLBlockEditor::cutListGroups()
{
    QFETCH(bool, selectedOnly);
    QFETCH(bool, selectedPolicy);
    QFETCH(bool, keepGroups);
    QFETCH(int, ungrouped);
    QFETCH(int, grouped);
    QFETCH(int, cut);
    QFETCH(int, pieceGroup);
    Rows f({{{0, 10}}, {{0, 10}}});
    QList<QMediaBlockChunk*> list;
    for (int row : {0, 1}) {
        auto* block = static_cast<QMediaBlockChunk*>(f.track(row)->getChildren(0));
        block->setGroupIndex(3);
        list << block;
    }
    list.first()->SetCheck(2);
    int ungroupCalls = -1;
    QList<QMediaBlockChunk*> groupedPieces;
    bool groupHookCalled = false;
    QTLBlockEditor::Hooks hooks;
    hooks.ungroupSplit = [&](QList<QMediaBlockChunk*>& blocks) { ungroupCalls = blocks.size(); };
    hooks.groupPieces = [&](QList<QMediaBlockChunk*>& pieces) {
        groupHookCalled = true;
        groupedPieces = pieces;
    };
    QTLBlockEditor editor(&f.manager);
    editor.setHooks(hooks);
    QCOMPARE(editor.cutApartList(list, 4 * kSecond, selectedOnly, selectedPolicy, nullptr, keepGroups), true);
    QCOMPARE(ungroupCalls, ungrouped);
    QCOMPARE(groupHookCalled ? groupedPieces.size() : -1, grouped);
    QList<QMediaBlockChunk*> pieces;
    for (int row : {0, 1}) {
        // Cuts come in row order, so with cut 1 only row 0, the selected block, is shortened to 4
        // s.
        QCOMPARE(list[row]->getBlockDuration(), row < cut ? 4 * kSecond : 10 * kSecond);
        // A cut track holds two children, and the piece is read as child 1.
        if (f.track(row)->getChildrenCount() == 2)
            pieces << static_cast<QMediaBlockChunk*>(f.track(row)->getChildren(1));
    }
    QCOMPARE(pieces.size(), cut);
    for (QMediaBlockChunk* piece : pieces) {
        QCOMPARE(piece->getBlockStartTime(), 4 * kSecond);
        QCOMPARE(piece->getGroupIndex(), pieceGroup);
    }
    if (groupHookCalled)
        QCOMPARE(groupedPieces, pieces);
    // The blocks keep their group: only the hook may dissolve it.
    QCOMPARE(list.last()->getGroupIndex(), 3);
}

void tst_QTLBlockEditor::trimTrackToTime_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("trimmed");
    QTest::addColumn<Edge>("result");
    const Edge untouched{0, 10 * kSecond, kSecond, 2 * kSecond};
    // From the start at 4 s: the block moves to 4 s, keeps 6 s, and its left trim grows from 1 s
    // to 5 s.
    QTest::newRow("from start") << true << qint64(0) << true << 4 * kSecond << true
                                << Edge{4 * kSecond, 6 * kSecond, 5 * kSecond, 2 * kSecond};
    // From the end at 4 s: 4 s remain and the right trim grows from 2 s to 8 s.
    QTest::newRow("from end") << true << qint64(0) << false << 4 * kSecond << true
                              << Edge{0, 4 * kSecond, kSecond, 8 * kSecond};
    // The 8 s minimum stops the start at 2 s, so the duration stays 8 s and the left trim becomes
    // 1 + 2 = 3 s.
    QTest::newRow("from start, held at the minimum")
        << true << 8 * kSecond << true << 4 * kSecond << true << Edge{2 * kSecond, 8 * kSecond, 3 * kSecond, 2 * kSecond};
    QTest::newRow("unselected") << false << qint64(0) << true << 4 * kSecond << false << untouched;
    QTest::newRow("time on the edge") << true << qint64(0) << false << 10 * kSecond << false << untouched;
}

void tst_QTLBlockEditor::trimTrackToTime()
{
    QFETCH(bool, selected);
    QFETCH(qint64, minimum);
    QFETCH(bool, fromStart);
    QFETCH(qint64, time);
    QFETCH(bool, trimmed);
    QFETCH(Edge, result);
    OneBlock f(false, selected, minimum);
    QTLBlockEditor editor(&f.manager);
    QCOMPARE(editor.trimTrackToTime(f.track, fromStart, time), trimmed);
    QCOMPARE(edgeOf(f.block), result);
}

// The block spans 0–10 s; neighbour is the start of a 5 s block after it, or -1 for none. edge is
// both the value returned and where the moved edge lands.
void tst_QTLBlockEditor::trimEdge_data()
{
    QTest::addColumn<bool>("leftEdge");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("neighbour");
    QTest::addColumn<qint64>("fixedLength");
    QTest::addColumn<bool>("rightAppend");
    QTest::addColumn<qint64>("edge");
    // The block is (0 s, 10 s) with 1 s of source before it and 2 s after it.
    QTest::newRow("end within the source") << false << 11 * kSecond << qint64(-1) << qint64(0) << false << 11 * kSecond;
    // Only the 2 s of right trim is left, so the end stops at 10 + 2 = 12 s.
    QTest::newRow("end held by the source") << false << 20 * kSecond << qint64(-1) << qint64(0) << false << 12 * kSecond;
    QTest::newRow("end held by the next block") << false << 20 * kSecond << 11 * kSecond << qint64(0) << false
                                                << 11 * kSecond;
    QTest::newRow("end held by the fixed length") << false << 20 * kSecond << qint64(-1) << 11 * kSecond << false
                                                  << 11 * kSecond;
    // Right append lets the end run past the source, so the source-sum check is skipped for this
    // row.
    QTest::newRow("end past the source with right append")
        << false << 20 * kSecond << qint64(-1) << qint64(0) << true << 20 * kSecond;
    // The block has 1 s of source before it, but the start still stops at the timeline's start, so
    // the block is left as built.
    QTest::newRow("start held by the timeline's start") << true << -5 * kSecond << qint64(-1) << qint64(0) << false
                                                        << qint64(0);
    // Moving the start to 3 s raises the left trim to 1 + 3 = 4 s and cuts the duration to 7 s.
    QTest::newRow("start inside") << true << 3 * kSecond << qint64(-1) << qint64(0) << false << 3 * kSecond;
}

void tst_QTLBlockEditor::trimEdge()
{
    QFETCH(bool, leftEdge);
    QFETCH(qint64, time);
    QFETCH(qint64, neighbour);
    QFETCH(qint64, fixedLength);
    QFETCH(bool, rightAppend);
    QFETCH(qint64, edge);
    OneBlock f;
    // Sets the source to 10 + 1 + 2 = 13 s, the total that the trims and duration must keep.
    f.block->setSourceDoration(13 * kSecond);
    if (neighbour >= 0)
        f.manager.creatAddBlockChunk(f.track, 5 * kSecond, neighbour, BlockMediaAudio, 0, 0);
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockEditor editor(&f.manager, &undo);
    // A fixed length of 0 leaves the end free, as in every row except the fixed-length one.
    editor.setFixedLength(fixedLength);
    editor.setRightAppend(rightAppend);

    QCOMPARE(editor.trimBkChunk(f.block, time, leftEdge), edge);
    // The block's source stays where it was: duration plus trims is unchanged.
    const Edge after = edgeOf(f.block);
    if (!rightAppend)
        QCOMPARE(after.duration + after.trimLeft + after.trimRight, 13 * kSecond);
    QCOMPARE(leftEdge ? after.start : after.start + after.duration, edge);
    // An edge that cannot move records nothing.
    if (edgeOf(f.block) == Edge{0, 10 * kSecond, kSecond, 2 * kSecond}) {
        QCOMPARE(stack.count(), 0);
    } else {
        QCOMPARE(stack.count(), 1);
        QCOMPARE(stack.text(0), QStringLiteral("trimBkChunk"));
    }
}

void tst_QTLBlockEditor::changeDurationMovesLaterBlocks()
{
    OneBlock f;
    // The later block sits at 12–17 s, after a 2 s gap.
    QMediaBlockChunk* later = f.manager.creatAddBlockChunk(f.track, 5 * kSecond, 12 * kSecond, BlockMediaAudio, 0, 0);
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockEditor editor(&f.manager, &undo);

    // Going from 10 s to 11 s uses 1 s of the right trim and pushes the later block 1 s on, to 13
    // s.
    editor.changeBkChunkDuration(f.block, 11 * kSecond);
    QCOMPARE(edgeOf(f.block), (Edge{0, 11 * kSecond, kSecond, kSecond}));
    QCOMPARE(later->getBlockStartTime(), 13 * kSecond);
    // Past the source's end the block stops where its source does.
    editor.changeBkChunkDuration(f.block, 20 * kSecond);
    QCOMPARE(edgeOf(f.block), (Edge{0, 12 * kSecond, kSecond, 0}));
    QCOMPARE(later->getBlockStartTime(), 14 * kSecond);

    // Each call makes a step of its own; the first holds two children, one for the resize and one
    // for the move.
    QCOMPARE(stack.count(), 2);
    QCOMPARE(stack.command(0)->childCount(), 2);
}

void tst_QTLBlockEditor::layEndToEnd()
{
    // Blocks at 5 s (2 s long), 0 s (3 s), 10 s (1 s) and 20 s (4 s), read back by child index.
    Rows f(TrackList{{{5, 2}, {0, 3}, {10, 1}, {20, 4}}});
    QTrackItemChunk* track = f.track(0);
    auto blockAt = [&](int i) { return static_cast<QMediaBlockChunk*>(track->getChildren(unsigned(i))); };
    // The last block stands in for a dragged one: it keeps its place and takes no room.
    blockAt(3)->setRealBodyChunk(blockAt(0));
    // Laid in this order: block 1 stays at 0 s, the ghost is passed over, block 0 moves to 3 s,
    // and block 2 moves to 3 + 2 = 5 s.
    std::vector<IBaseChunk*> order{blockAt(1), blockAt(3), blockAt(0), blockAt(2)};
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockEditor editor(&f.manager, &undo);

    QTrackItemChunk* laid = nullptr;
    {
        QRNTLUndoBracket bracket(&undo, QStringLiteral("sort"));
        laid = editor.layEndToEnd(order);
    }
    QCOMPARE(laid, track);
    QCOMPARE(blockAt(1)->getBlockStartTime(), qint64(0));
    QCOMPARE(blockAt(0)->getBlockStartTime(), 3 * kSecond);
    QCOMPARE(blockAt(2)->getBlockStartTime(), 5 * kSecond);
    QCOMPARE(blockAt(3)->getBlockStartTime(), 20 * kSecond);
    // The first block was in place already: two moves recorded.
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.command(0)->childCount(), 2);
    // The ghost link is cleared before the fixture is destroyed.
    blockAt(3)->setRealBodyChunk(nullptr);
}

void tst_QTLBlockEditor::sortListIsOneStep()
{
    Rows f(TrackList{{{5, 2}, {0, 3}}});
    QTrackItemChunk* track = f.track(0);
    auto blockAt = [&](int i) { return static_cast<QMediaBlockChunk*>(track->getChildren(unsigned(i))); };
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockEditor editor(&f.manager, &undo);
    QSignalSpy sorted(&f.manager, &QTrackManager::emitTrackMediaSortChange);

    // Outside a gesture the sort is a step of its own holding both moves, and no parent
    // command stays open after it.
    editor.changeMediaSortList({blockAt(0), blockAt(1)});
    QCOMPARE(blockAt(0)->getBlockStartTime(), qint64(0));
    QCOMPARE(blockAt(1)->getBlockStartTime(), 2 * kSecond);
    QCOMPARE(stack.count(), 1);
    QVERIFY(dynamic_cast<const RNTLMediaMoveRelaseCommands*>(stack.command(0)));
    QCOMPARE(stack.command(0)->childCount(), 2);
    QVERIFY(!undo.currtCommand());
    QCOMPARE(sorted.count(), 1);

    // Inside a gesture the moves go under the gesture's parent, which stays open.
    QUndoCommand gesture;
    // The gesture is a local command owned by the test; it is set as current here and cleared at
    // the end, so the undo manager is not left holding a pointer to it.
    undo.setCurrtCommand(&gesture);
    // In the reverse order, block 1 (3 s) starts at 0 s and block 0 follows at 3 s.
    editor.changeMediaSortList({blockAt(1), blockAt(0)});
    QCOMPARE(blockAt(1)->getBlockStartTime(), qint64(0));
    QCOMPARE(blockAt(0)->getBlockStartTime(), 3 * kSecond);
    QCOMPARE(gesture.childCount(), 2);
    QCOMPARE(undo.currtCommand(), &gesture);
    undo.setCurrtCommand(nullptr);
}

void tst_QTLBlockEditor::deleteSelected_data()
{
    QTest::addColumn<bool>("abut");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("moveSteps");
    // Track 0: (0, 2) (2, 3) (5, 4), track 1: (0, 1) (1, 1); (2, 3) and (0, 1) are selected.
    QTest::newRow("gaps stay") << false << QStringList{"0:0-2", "0:5-9", "1:1-2"} << 0;
    // With abutting, each track is laid end to end again: 5–9 s becomes 2–6 s and 1–2 s becomes
    // 0–1 s, so the content ends at 6 s.
    QTest::newRow("abutted tracks close the gaps") << true << QStringList{"0:0-2", "0:2-6", "1:0-1"} << 1;
}

void tst_QTLBlockEditor::deleteSelected()
{
    QFETCH(bool, abut);
    QFETCH(QStringList, left);
    QFETCH(int, moveSteps);
    Rows f({{{0, 2}, {2, 3}, {5, 4}}, {{0, 1}, {1, 1}}});
    static_cast<QMediaBlockChunk*>(f.track(0)->getChildren(1))->SetCheck(2);
    static_cast<QMediaBlockChunk*>(f.track(1)->getChildren(0))->SetCheck(2);
    f.manager.updateMaxTime(-1);
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockEditor editor(&f.manager, &undo);
    int selectedAtGroups = -1;
    QList<QTrackItemChunk*> resorted;
    QTLBlockEditor::Hooks hooks;
    // The count is read when the hook runs; 2 shows that the selected blocks still exist at that
    // point.
    hooks.deleteSelectedGroups = [&] { selectedAtGroups = f.manager.getBlockChunkSelectCount(); };
    // Lays the track out again using the editor itself; it is expected once per track, and only
    // with abutting.
    hooks.resortTrack = [&](QTrackItemChunk* track) {
        resorted << track;
        std::vector<IBaseChunk*> list;
        track->getLocationSortList(list, true, false);
        editor.layEndToEnd(list);
        return true;
    };
    editor.setHooks(hooks);
    {
        QRNTLUndoBracket bracket(&undo, QStringLiteral("delete"));
        // The tracks are handed over as a callable, not as a list.
        editor.deleteSelected(abut, [&] { return QList<QTrackItemChunk*>{f.track(0), f.track(1)}; });
    }
    // The groups are dropped while the blocks are still there.
    QCOMPARE(selectedAtGroups, 2);
    QStringList found;
    for (int row : {0, 1}) {
        for (QTreeNode* node : f.track(row)->getChildrenList()) {
            auto* block = static_cast<QMediaBlockChunk*>(node);
            found << QStringLiteral("%1:%2-%3")
                         .arg(row)
                         .arg(block->getBlockStartTime() / kSecond)
                         .arg((block->getBlockStartTime() + block->getBlockDuration()) / kSecond);
        }
    }
    found.sort();
    QCOMPARE(found, left);
    QCOMPARE(resorted.size(), abut ? 2 : 0);
    QCOMPARE(f.manager.getPlayDuration(), abut ? 6 * kSecond : 9 * kSecond);
    QCOMPARE(stack.count(), 1);
    int moves = 0;
    // Counts only the step's children of the move type; other children are ignored.
    for (int i = 0; i < stack.command(0)->childCount(); ++i)
        moves += dynamic_cast<const RNTLMediaMoveRelaseCommands*>(stack.command(0)->child(i)) ? 1 : 0;
    QCOMPARE(moves, moveSteps);
}

void tst_QTLBlockEditor::seekTargets_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("target");
    // Starts at 2 s and 8 s on one track, 5 s on a second; a hidden track's 6 s is passed.
    // The content ends at 30 s.
    QTest::newRow("forward to the nearest start") << 3 << true << 5;
    // Starting exactly on 5 s moves on to the next start, 8 s, not the same one.
    QTest::newRow("forward from a start") << 5 << true << 8;
    // After the last start at 8 s, the forward seek goes to the content's end of 30 s, passed as
    // the last argument.
    QTest::newRow("forward past the last start") << 9 << true << 30;
    QTest::newRow("back to the nearest start") << 7 << false << 5;
    QTest::newRow("back from a start") << 8 << false << 5;
    // With no start before 1 s, the backward seek goes to 0.
    QTest::newRow("back before the first start") << 1 << false << 0;
}

void tst_QTLBlockEditor::seekTargets()
{
    QFETCH(int, time);
    QFETCH(bool, forward);
    QFETCH(int, target);
    Rows f({{{2, 1}, {8, 1}}, {{5, 1}}, {{6, 1}}, {}});
    f.track(2)->setTrackVisible(false);
    const QList<QTrackItemChunk*> tracks{f.track(0), f.track(1), f.track(2), f.track(3)};
    // Times are whole seconds scaled to model units on both sides.
    QCOMPARE(QTLBlockEditor::neighbourBlockStart(tracks, time * kSecond, forward, 30 * kSecond), target * kSecond);
    QVERIFY(QTLBlockEditor::hasVisibleBlocks(tracks));
    // Hidden or empty tracks give nothing to seek to.
    QVERIFY(!QTLBlockEditor::hasVisibleBlocks({f.track(2), f.track(3)}));
}

void tst_QTLBlockEditor::pressState_data()
{
    QTest::addColumn<bool>("saveUndo");
    QTest::addColumn<bool>("hiddenListed");
    QTest::addColumn<QVector<qint64>>("snap");
    // Shown rows: the hidden track (20 s, 5 s) above the track of the selected (0 s, 10 s) and
    // the unselected (12 s, 3 s); each unselected block adds a mark 1 s after its start.
    QTest::newRow("visible tracks listed") << false << false << QVector<qint64>{0, 21, 12, 15, 13};
    QTest::newRow("hidden tracks listed") << true << true << QVector<qint64>{0, 20, 25, 21, 12, 15, 13};
}

void tst_QTLBlockEditor::pressState()
{
    QFETCH(bool, saveUndo);
    QFETCH(bool, hiddenListed);
    QFETCH(QVector<qint64>, snap);
    Rows f({{{0, 10}, {12, 3}}, {{20, 5}}});
    f.track(1)->setTrackVisible(false);
    auto* selected = static_cast<QMediaBlockChunk*>(f.track(0)->getChildren(0));
    auto* other = static_cast<QMediaBlockChunk*>(f.track(0)->getChildren(1));
    selected->SetCheck(2);
    const int untouchedRow = selected->getPressUndoRow();
    auto marks = [](QMediaBlockChunk* block, std::vector<qint64>& out) {
        out.push_back(block->getBlockStartTime() + kSecond);
    };
    // The hidden track is passed first, so it is shown as row 0 and the selected block's track as
    // row 1.
    std::vector<qint64> found =
        QTLBlockEditor::savePressState({f.track(1), f.track(0)}, saveUndo, false, hiddenListed, marks);
    // Every expected mark is a whole second, so the division is exact.
    for (qint64& t : found)
        t /= kSecond;
    QCOMPARE(QVector<qint64>(found.begin(), found.end()), snap);
    // What the gesture then changes leaves the snapshot as it was at the press.
    selected->setBlockStartTime(4 * kSecond);
    other->setBlockStartTime(30 * kSecond);
    QCOMPARE(selected->getPressStartTime(), qint64(0));
    QCOMPARE(selected->getPressDurationTime(), 10 * kSecond);
    QCOMPARE(selected->getPressSortTime(), qint64(0));
    QCOMPARE(other->getPressSortTime(), 12 * kSecond);
    // Undo rows are the rows as shown.
    QCOMPARE(selected->getPressUndoRow(), saveUndo ? 1 : untouchedRow);
}

void tst_QTLBlockEditor::addAtTime_data()
{
    QTest::addColumn<TrackList>("tracks");
    QTest::addColumn<qint64>("fixedLength");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<bool>("searchBelow");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("selected");
    // Two blocks of 3 s and 2 s added at 10 s.
    QTest::newRow("a block ending at the time leaves the row free")
        << TrackList{{{0, 10}}, {{12, 5}}} << qint64(0) << 0 << false << 0 << QStringList{"0:10-13", "0:13-15"};
    QTest::newRow("occupied rows give a new track")
        << TrackList{{{8, 5}}, {{14, 5}}} << qint64(0) << 0 << false << 2 << QStringList{"2:10-13", "2:13-15"};
    QTest::newRow("a locked row is passed over")
        << TrackList{{{-1, 0}}, {}} << qint64(0) << 0 << false << 1 << QStringList{"1:10-13", "1:13-15"};
    QTest::newRow("searching below starts at the last row under the time")
        << TrackList{{}, {{9, 2}}, {}, {{0, 1}}} << qint64(0) << 0 << true << 2 << QStringList{"2:10-13", "2:13-15"};
    QTest::newRow("too near the fixed end starts at 0")
        << TrackList{{}} << 10 * kSecond + kSecond / 2 << 0 << false << 0 << QStringList{"0:0-3", "0:3-5"};
}

void tst_QTLBlockEditor::addAtTime()
{
    QFETCH(TrackList, tracks);
    QFETCH(qint64, fixedLength);
    QFETCH(int, startRow);
    QFETCH(bool, searchBelow);
    QFETCH(int, row);
    QFETCH(QStringList, selected);
    Rows f(tracks);
    QRNTLUndoManager undo;
    QUndoStack stack;
    undo.setUndoStack(&stack);
    QTLBlockEditor editor(&f.manager, &undo);
    editor.setFixedLength(fixedLength);
    // The blocks are made without a track; the 1 s minimum applies to each.
    QList<QMediaBlockChunk*> blocks{f.manager.creatBlockChunk(3 * kSecond, BlockMediaAudio),
                                    f.manager.creatBlockChunk(2 * kSecond, BlockMediaAudio)};
    for (QMediaBlockChunk* block : blocks)
        block->setMinimumDuration(kSecond);
    // Anything selected before is not any more.
    for (int r = 0; r < f.manager.getTrackCount(); ++r)
        f.track(r)->setCheckAllItem(true);

    // Starts at -7, a row no case expects, so an out-value that is never written cannot pass.
    int placed = -7;
    {
        QRNTLUndoBracket bracket(&undo, QStringLiteral("add"));
        QVERIFY(editor.addBlockChunkForTime(10 * kSecond, blocks, searchBelow, startRow, placed));
    }
    QCOMPARE(placed, row);
    QCOMPARE(f.selected(), selected);
    QCOMPARE(stack.count(), 1);
    // At least the two additions are recorded; any further children are not fixed by the test.
    QVERIFY(stack.command(0)->childCount() >= 2);
}

void tst_QTLBlockEditor::pasteKeepsRowsAndOffsets_data()
{
    QTest::addColumn<TrackList>("tracks");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("base");
    QTest::addColumn<QStringList>("selected");
    // Copies of the blocks on rows 1 (4-5 s) and 3 (6-7 s), pasted at 20 s.
    QTest::newRow("rows kept relative to the base row")
        << TrackList{{}, {{4, 1}}, {}, {{6, 1}}} << 0 << 0 << QStringList{"0:20-21", "2:22-23"};
    QTest::newRow("a locked row moves the whole paste down")
        << TrackList{{{-1, 0}}, {{4, 1}}, {}, {{6, 1}}} << 0 << 1 << QStringList{"1:20-21", "3:22-23"};
    QTest::newRow("past the last row new tracks are made")
        << TrackList{{}, {{4, 1}}, {}, {{6, 1}}} << 3 << 3 << QStringList{"3:20-21", "4:22-23"};
}

void tst_QTLBlockEditor::pasteKeepsRowsAndOffsets()
{
    QFETCH(TrackList, tracks);
    QFETCH(int, startRow);
    QFETCH(int, base);
    QFETCH(QStringList, selected);
    Rows f(tracks);
    for (int r = 0; r < f.manager.getTrackCount(); ++r) {
        for (QTreeNode* node : f.track(r)->getChildrenList()) {
            static_cast<QMediaBlockChunk*>(node)->SetCheck(2);
            // Each block is selected and given its own row as temp row before the copy.
            static_cast<QMediaBlockChunk*>(node)->setTempRow(r);
        }
    }
    QVERIFY(f.manager.copySelectBlockChunk());
    QTLBlockEditor editor(&f.manager);

    // Starts at -7 so that a paste which never writes the base row fails the comparison.
    int placed = -7;
    QVERIFY(editor.pasteBlockChunkForTime(20 * kSecond, startRow, true, placed));
    QCOMPARE(placed, base);
    QCOMPARE(f.selected(), selected);
    // The clipboard stays for another paste.
    QCOMPARE(f.manager.getClipboardList().size(), 2);
}

QTEST_MAIN(tst_QTLBlockEditor)
#include "tst_QTLBlockEditor.moc"
