// The speed undo commands: every speed edit undoes to the exact timeline it started from and
// redoes to the one it made, compared whole through the snapshot helper.

#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLMediaChangeMultiSpeedCommands.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {
// Times are in the fixture's unit, so "4 * kSecond" reads as four seconds wherever blocks are
// placed or edited.
constexpr qint64 kSecond = TimelineFixture::kSecond;

// Picks which call of the speed filter roundTrip makes; each value is used by one row of
// roundTrip_data.
enum Edit
{
    Cut,
    Freeze,
    Retime,
    Restore,
    RemoveFreeze,
    FileRate,
    SingleSpeed
};
}

// Lets Edit be a QTest column type, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Edit)

class tst_SpeedCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void blockChangedSince();
    void changeTextWithoutBlock();

private:
    // Both helpers go through the fixture on every call, so after init builds a new fixture they
    // reach its filter and its undo stack.
    QTLSpeedRateEventFilter* filter() { return m_fixture->view()->speedRateFilter(); }
    QUndoStack* stack() { return m_fixture->widget()->undoManager()->undoStack(); }

    std::unique_ptr<TimelineFixture> m_fixture;
};

void tst_SpeedCommands::init()
{
    // A new fixture for each test function, so no test starts from another's edits or undo
    // entries.
    m_fixture.reset(new TimelineFixture(true, false));
    // Without undo enabled the edits would push nothing and the stack counts below would not move.
    m_fixture->widget()->undoManager()->setUndoEnable(true);
}

void tst_SpeedCommands::cleanup() { m_fixture.reset(); }

// Each row gives the edit, the text of the undo step it must push, and the text of that step's
// first child, the speed command itself.
void tst_SpeedCommands::roundTrip_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("command");
    const QString add = QStringLiteral("RNTLMedia AddMultiSpeed Commands");
    const QString change = QStringLiteral("RNTLMedia change --->MultiSpeed Commands");
    QTest::newRow("cut") << Cut << "add Speed To Media" << add;
    QTest::newRow("freeze") << Freeze << "add Speed To Media" << add;
    QTest::newRow("re-time up to the next block") << Retime << "set Media Speed Duration" << change;
    QTest::newRow("restore normal speed") << Restore << "delete Media Speed" << change;
    QTest::newRow("remove a freeze frame") << RemoveFreeze << "delete Media Speed" << change;
    QTest::newRow("whole block twice as fast") << FileRate << "set Media File SpeedRate" << change;
    QTest::newRow("single speed") << SingleSpeed << "changeMediaSpeed:start" << "media speed change";
}

void tst_SpeedCommands::roundTrip()
{
    QFETCH(Edit, edit);
    QFETCH(QString, step);
    QFETCH(QString, command);
    // Track 1: a 10 s block at 5 s, the next block at 20 s.
    QMediaBlockChunk* block = m_fixture->video2;
    // Restore and RemoveFreeze need something to take away, so a slowed or frozen part is made
    // first; this happens before entries and before are taken, so it lies outside the step under
    // test.
    if (edit == Restore)
        QVERIFY(filter()->setMediaSpeedDuration(block, 0, 12 * kSecond));
    if (edit == RemoveFreeze)
        QVERIFY(filter()->addSpeedToMedia(block, 3 * kSecond, true));
    // The block is checked before the snapshot, so before holds check state 2.
    block->SetCheck(2);
    const int entries = stack()->count();
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());

    switch (edit) {
    case Cut:
        QVERIFY(filter()->addSpeedToMedia(block, 4 * kSecond, false));
        break;
    case Freeze:
        QVERIFY(filter()->addSpeedToMedia(block, 4 * kSecond, true));
        break;
    case Retime:
        // Asking for 20 s of play stops at the next block: the block starts at 5 s and the next
        // one at 20 s, so it may only grow to 15 s.
        QVERIFY(filter()->setMediaSpeedDuration(block, 0, 20 * kSecond));
        QCOMPARE(block->getBlockDuration(), 15 * kSecond);
        break;
    case Restore:
        QVERIFY(filter()->deleteMediaSpeed(block, kSecond));
        break;
    case RemoveFreeze:
        QVERIFY(filter()->deleteMediaSpeed(block, 4 * kSecond));
        break;
    case FileRate: {
        double rate = 2.0;
        // 10 s played twice as fast is 5 s, which is what the call returns.
        QCOMPARE(filter()->setMediaFileSpeedRate(block, rate), 5 * kSecond);
        break;
    }
    case SingleSpeed: {
        qint64 time = 12 * kSecond;
        QVERIFY(filter()->changeMediaSpeed(block, time));
        break;
    }
    }
    const QStringList after = TimelineSnapshot::take(m_fixture->widget());
    // Without a visible change, the undo and redo comparisons below would pass without proving
    // anything.
    QVERIFY(before != after);
    QCOMPARE(stack()->count(), entries + 1);
    // The step pushed by the edit sits at index entries, one past the count taken before it.
    const QUndoCommand* recorded = stack()->command(entries);
    QCOMPARE(recorded->text(), step);
    QVERIFY(recorded->childCount() >= 1);
    QCOMPARE(recorded->child(0)->text(), command);

    // Undo gives back the check state the block had when the edit was recorded.
    block->SetCheck(0);
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    // For a single-speed change the test sets the check back to 2 itself before comparing, since
    // after was taken with the block checked.
    if (edit == SingleSpeed)
        block->SetCheck(2);
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), after);
    // A second undo after the redo shows the step can be undone again, not just once.
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
}

// A block whose times changed after the edit is not found again: undo leaves it, redo says so.
void tst_SpeedCommands::blockChangedSince()
{
    // The block is re-timed and then moved by one second, so the times the command kept no longer
    // match it.
    QMediaBlockChunk* block = m_fixture->video2;
    QVERIFY(filter()->setMediaSpeedDuration(block, 0, 5 * kSecond));
    block->setBlockStartTime(block->getBlockStartTime() + kSecond);
    const QStringList moved = TimelineSnapshot::take(m_fixture->widget());
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), moved);
    // The debug line is both hidden and required: QTest fails the function if an ignored message
    // is never printed.
    QTest::ignoreMessage(QtDebugMsg, "------RNTLMediaAddMultiSpeedCommands::redo--no----");
    stack()->redo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), moved);
}

// A change command keeps its own text also when nothing of its block was recorded.
void tst_SpeedCommands::changeTextWithoutBlock()
{
    // Built with null pointers and empty speed data; undo once and redo twice must simply return,
    // and the text comes from the constructor alone.
    RNTLMediaChangeMultiSpeedCommands command(nullptr, nullptr, TLMediaMultiSpeed(), TLMediaMultiSpeed());
    QCOMPARE(command.text(), QStringLiteral("RNTLMedia change --->MultiSpeed Commands"));
    command.undo();
    command.redo();
    command.redo();
}

QTEST_MAIN(tst_SpeedCommands)
#include "tst_SpeedCommands.moc"
