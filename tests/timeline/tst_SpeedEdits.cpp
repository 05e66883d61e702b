// Section edits of the speed editing filter against the table data/speed.py computed from
// the written rules: cut, freeze, restore, re-time, whole-block and single speed, with the
// refusals and the limits of the next block and the minimum duration.

#include "SpeedExpected.h"
#include "TimelineFixture.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <limits>
#include <memory>

// QMediaBlockChunk* is also registered at run time in initTestCase, which Qt needs before it can
// hold such a value as a signal argument, as QSignalSpy does.
Q_DECLARE_METATYPE(QList<QTLSpeedRateInfo>)
Q_DECLARE_METATYPE(QMediaBlockChunk*)

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;

// Total source time over all sections; edits checks that it equals the block's source duration
// after every edit, refused or not.
qint64 sourceSum(const QList<QTLSpeedRateInfo>& sections)
{
    qint64 sum = 0;
    for (const QTLSpeedRateInfo& section : sections)
        sum += section.sourceDuration;
    return sum;
}

// Total play time over all sections; edits checks that it equals left trim plus block duration
// plus right trim.
qint64 playSum(const QList<QTLSpeedRateInfo>& sections)
{
    qint64 sum = 0;
    for (const QTLSpeedRateInfo& section : sections)
        sum += section.playDuration;
    return sum;
}
}

class tst_SpeedEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void edits_data();
    void edits();
    void rateNotANumber();
    void menuRatios_data();
    void menuRatios();
    void trimKeepsSections();
    void freezeAtPlayheadInSelected();

private:
    // A block on track 0 shaped as the row describes, with its next block when it has one.
    QMediaBlockChunk* shape(const QJsonObject& block);
    QTLSpeedRateEventFilter* filter() { return m_fixture->view()->speedRateFilter(); }

    std::unique_ptr<TimelineFixture> m_fixture;
};

void tst_SpeedEdits::initTestCase() { qRegisterMetaType<QMediaBlockChunk*>(); }

void tst_SpeedEdits::init()
{
    m_fixture.reset(new TimelineFixture(false, false));
    // Undo is on, so a successful edit pushes a step and the stack count can tell a change from a
    // refusal.
    m_fixture->widget()->undoManager()->setUndoEnable(true);
}

void tst_SpeedEdits::cleanup() { m_fixture.reset(); }

// Every time in the row goes through speedTime. The block is added to track 0 at its start with
// its duration, then given its source, trims, an optional minimum and its sections. A next block,
// always 5 s long, is added only when next_start is present and not null; it is what limits growth
// in the rows that test that limit.
QMediaBlockChunk* tst_SpeedEdits::shape(const QJsonObject& row)
{
    QRNTimeLineWgt* timeline = m_fixture->widget();
    const qint64 start = speedTime(row.value("start"));
    QMediaBlockChunk* block = timeline->addTrackBlockChunk(m_fixture->track(0), speedTime(row.value("duration")),
                                                           start, BlockMediaVideo, 0, 0);
    block->setSourceDoration(speedTime(row.value("source")));
    block->setTrimLeftTimeLeng(speedTime(row.value("left")));
    block->setTrimRightTimeLeng(speedTime(row.value("right")));
    if (row.contains("minimum"))
        block->setMinimumDuration(speedTime(row.value("minimum")));
    QList<QTLSpeedRateInfo> sections = speedSections(row.value("sections"));
    QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections);
    if (row.contains("next_start") && !row.value("next_start").isNull())
        timeline->addTrackBlockChunk(m_fixture->track(0), 5 * kSecond, speedTime(row.value("next_start")),
                                     BlockMediaVideo, 0, 0);
    return block;
}

// One row per object of the table's edits array, named by its name field.
void tst_SpeedEdits::edits_data()
{
    QTest::addColumn<QJsonObject>("row");
    for (const QJsonValue& value : speedExpected("edits"))
        QTest::newRow(qPrintable(value.toObject().value("name").toString())) << value.toObject();
}

void tst_SpeedEdits::edits()
{
    QFETCH(QJsonObject, row);
    QMediaBlockChunk* block = shape(row.value("block").toObject());
    QTLSpeedRateController* speed = block->getSpeedRateController();
    QUndoStack* stack = m_fixture->widget()->undoManager()->undoStack();
    const int entries = stack->count();
    // The spy catches the track manager's speed change signal; a successful edit must emit it and
    // a refused one must not.
    QSignalSpy changes(m_fixture->manager(), &QTrackManager::emitSpeedMultiChange);

    // A row that names a warning both hides it and requires it, since QTest fails when an ignored
    // message never comes.
    if (row.contains("warning"))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(row.value("warning").toString()));
    const QString op = row.value("op").toString();
    const QJsonArray args = row.value("args").toArray();
    bool done = false;
    if (op == "cut" || op == "freeze") {
        done = filter()->addSpeedToMedia(block, speedTime(args.at(0)), op == "freeze");
    } else if (op == "restore") {
        done = filter()->deleteMediaSpeed(block, speedTime(args.at(0)));
    } else if (op == "retime") {
        done = filter()->setMediaSpeedDuration(block, speedTime(args.at(0)), speedTime(args.at(1)));
    } else if (op == "rate") {
        // The rate is passed as a variable; when the edit goes through, the value left in it must
        // equal the row's rate.
        double rate = args.at(0).toDouble();
        // A returned duration of 0 counts as a refusal, which is what rateNotANumber gets for NaN
        // and infinity.
        done = filter()->setMediaFileSpeedRate(block, rate) != 0;
        if (done)
            QCOMPARE(rate, row.value("rate").toDouble());
    } else if (op == "single") {
        // The time also goes in as a variable, and it must equal the row's speedTime afterwards
        // whether the edit was done or refused.
        qint64 time = speedTime(args.at(0));
        done = filter()->changeMediaSpeed(block, time);
        QCOMPARE(time, speedTime(row.value("speedTime")));
    } else {
        QFAIL("unknown edit");
    }

    QCOMPARE(done, row.value("ok").toBool());
    // Even a refused edit must leave sections, duration and trims exactly as the row expects, so a
    // refusal cannot be half applied.
    const QList<QTLSpeedRateInfo> sections = speed->getMultiSpeedRate();
    QCOMPARE(sections, speedSections(row.value("sections")));
    QCOMPARE(block->getBlockDuration(), speedTime(row.value("duration")));
    QCOMPARE(block->getTrimLeftTimeLeng(), speedTime(row.value("left")));
    QCOMPARE(block->getTrimRightTimeLeng(), speedTime(row.value("right")));
    // Together these sums mean the sections still cover the whole source and the whole played
    // span, trims included.
    QCOMPARE(sourceSum(sections), block->getSourceDuration());
    QCOMPARE(playSum(sections), block->getTrimLeftTimeLeng() + block->getBlockDuration() + block->getTrimRightTimeLeng());
    // A refusal leaves no trace; a change is one undo step and tells the player.
    QCOMPARE(stack->count(), entries + (done ? 1 : 0));
    QCOMPARE(changes.isEmpty(), !done);
}

// A speed that is not a number gives no duration and changes nothing.
void tst_SpeedEdits::rateNotANumber()
{
    // A 10 s block at 0 with no sections given; neither NaN nor infinity may change its duration
    // or push a step.
    QMediaBlockChunk* block = m_fixture->widget()->addTrackBlockChunk(m_fixture->track(0), 10 * kSecond, 0,
                                                                      BlockMediaVideo, 0, 0);
    QUndoStack* stack = m_fixture->widget()->undoManager()->undoStack();
    const int entries = stack->count();
    for (double rate : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        double asked = rate;
        QCOMPARE(filter()->setMediaFileSpeedRate(block, asked), qint64(0));
        QCOMPARE(block->getBlockDuration(), 10 * kSecond);
    }
    QCOMPARE(stack->count(), entries);
}

// play is the played duration asked for the one 10 s section; duration is the block duration
// expected after the edit.
void tst_SpeedEdits::menuRatios_data()
{
    QTest::addColumn<qint64>("play");
    QTest::addColumn<qint64>("duration");
    QTest::newRow("2x on a 10 s section") << 5 * kSecond << 5 * kSecond;
    QTest::newRow("back to Normal") << 10 * kSecond << 10 * kSecond;
}

// What the speed menu asks of the filter: a ratio, then "Normal", each one undo step.
void tst_SpeedEdits::menuRatios()
{
    QFETCH(qint64, play);
    QFETCH(qint64, duration);
    QMediaBlockChunk* block = m_fixture->widget()->addTrackBlockChunk(m_fixture->track(0), 10 * kSecond, 0,
                                                                      BlockMediaVideo, 0, 0);
    // For the Normal row the section is first made twice as fast (5 s), so that asking for 10 s is
    // a real change back.
    if (play == 10 * kSecond)
        QVERIFY(filter()->setMediaSpeedDuration(block, 0, 5 * kSecond));
    QVERIFY(filter()->setMediaSpeedDuration(block, 0, play));
    QCOMPARE(block->getBlockDuration(), duration);
    // Either way the block ends with one section over its full 10 s source.
    QCOMPARE(block->getSpeedRateController()->getMultiSpeedRate(),
             (QList<QTLSpeedRateInfo>{QTLSpeedRateInfo(10 * kSecond, play)}));
}

// An edge drag of a block with sections moves only the source trims.
void tst_SpeedEdits::trimKeepsSections()
{
    // A 20 s block over a 10 s source as one half-speed section: 10 s of source played over 20 s.
    QMediaBlockChunk* block = m_fixture->widget()->addTrackBlockChunk(m_fixture->track(0), 20 * kSecond, 0,
                                                                      BlockMediaVideo, 0, 0);
    block->setSourceDoration(10 * kSecond);
    QList<QTLSpeedRateInfo> sections{QTLSpeedRateInfo(10 * kSecond, 20 * kSecond)};
    QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections);
    // Play trims of 4 s, 10 s and 6 s add up to the 20 s played span.
    block->setTrimLeftTimeLeng(4 * kSecond);
    block->setBlockDuration(10 * kSecond);
    block->setTrimRightTimeLeng(6 * kSecond);

    // A plain move leaves the source trim start at 0.
    m_fixture->manager()->blockMoveOperated(block, QTrackManager::BlockMoved);
    QTLSpeedRateController* speed = block->getSpeedRateController();
    QCOMPARE(speed->getSrcTrimStartTime(), qint64(0));

    // A start-edge drag converts each play trim at half speed: 4 s gives 2 s of source, 10 s gives
    // 5 s and 6 s gives 3 s, while the sections stay as they were.
    m_fixture->manager()->blockMoveOperated(block, QTrackManager::BlockStartEdge);
    QCOMPARE(speed->getMultiSpeedRate(), sections);
    QCOMPARE(speed->getSrcTrimStartTime(), 2 * kSecond);
    QCOMPARE(speed->getSrcTrimDuration(), 5 * kSecond);
    QCOMPARE(speed->getSrcTrimRightTime(), 3 * kSecond);
}

// Freeze frames at the playhead go into the selected blocks only, as one undo step.
void tst_SpeedEdits::freezeAtPlayheadInSelected()
{
    QRNTimeLineWgt* timeline = m_fixture->widget();
    // Two 10 s blocks at 0 on different tracks, so both lie under the playhead at 4 s.
    QMediaBlockChunk* chosen = timeline->addTrackBlockChunk(m_fixture->track(0), 10 * kSecond, 0, BlockMediaVideo, 0, 0);
    QMediaBlockChunk* other = timeline->addTrackBlockChunk(m_fixture->track(1), 10 * kSecond, 0, BlockMediaVideo, 0, 0);
    // All checks are cleared first, so only chosen is selected.
    m_fixture->view()->resetAllMediaCheckState();
    m_fixture->view()->changeBkChunkCheck(chosen, 2);
    timeline->playControl()->setCurrentTime(4 * kSecond);
    QUndoStack* stack = timeline->undoManager()->undoStack();
    const int entries = stack->count();

    filter()->addSpeedInfoSelected();
    // The freeze adds 5 s to chosen only: 10 s becomes 15 s.
    QCOMPARE(chosen->getBlockDuration(), 15 * kSecond);
    QCOMPARE(other->getBlockDuration(), 10 * kSecond);
    QCOMPARE(stack->count(), entries + 1);
    QCOMPARE(stack->text(entries), QStringLiteral("add Speed Info Selected"));
    stack->undo();
    QCOMPARE(chosen->getBlockDuration(), 10 * kSecond);
    // Undo leaves chosen with a single section again.
    QCOMPARE(chosen->getSpeedRateController()->getMultiSpeedRate().size(), 1);
    stack->redo();
    QCOMPARE(chosen->getBlockDuration(), 15 * kSecond);
    // After redo, the second section has no source and 5 s of play: the freeze frame, placed after
    // the part before 4 s.
    QCOMPARE(chosen->getSpeedRateController()->getMultiSpeedRate().at(1), QTLSpeedRateInfo(0, 5 * kSecond));
}

QTEST_MAIN(tst_SpeedEdits)
#include "tst_SpeedEdits.moc"
