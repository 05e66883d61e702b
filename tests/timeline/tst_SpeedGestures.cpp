// The speed strip's gestures driven with QTest events and the global cursor: hit testing of
// sections and edges, selection, edge drags against data/speed.py, the tip, the hover cursor,
// the auto-scroll period and the one undo step per drag.

#include "GestureDriver.h"
#include "SpeedExpected.h"
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateDelegate.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QTLMenuManager.h"
#include "timeline/view/QTLMenuManagerDelegate.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QAbstractSlider>
#include <QJsonObject>
#include <QMenu>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;

// A host that answers every speed menu with its own and keeps what it was asked about.
class SpeedMenuHost : public QTLMenuManagerDelegate
{
public:
    // Records the section start, source duration and play duration in that order, keeps the block,
    // and hands back its own menu for the timeline to show.
    QMenu* showSpeedMenuState(const QPoint&, QMediaBlockChunk* block, qint64 sectionStart, qint64 sourceDuration,
                              qint64 playDuration, void*) override
    {
        asked << QList<qint64>{sectionStart, sourceDuration, playDuration};
        this->block = block;
        return &menu;
    }

    QMenu menu;
    // One entry per call to showSpeedMenuState; an empty list means no menu was asked for.
    QList<QList<qint64>> asked;
    QMediaBlockChunk* block = nullptr;
};
}

class tst_SpeedGestures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hits_data();
    void hits();
    void stripLookup();
    void pressSelectsSection();
    void rightPressLeftToView();
    void drags_data();
    void drags();
    void dragInPlaceRecordsNothing();
    void hoverCursor();
    void autoScrollPeriod_data();
    void autoScrollPeriod();
    void autoScrollFollowsPointer();
    void deletedBlockForgotten();
    void labelClickOpensMenu();

private:
    QTLSpeedRateEventFilter* filter() { return m_fixture->view()->speedRateFilter(); }
    QUndoStack* stack() { return m_fixture->widget()->undoManager()->undoStack(); }
    // video0 (track 0, 0-10 s) as 2 s and 8 s plain sections, so that its strip shows.
    void shapeVideo0(const QList<QTLSpeedRateInfo>& sections);
    // A point on a block's strip of track 0 at a viewport x.
    QPoint onStrip(int x, QTrackItemChunk* track = nullptr);

    // The driver is made from the fixture in init and reset before it in cleanup, because it works
    // on that fixture.
    std::unique_ptr<TimelineFixture> m_fixture;
    std::unique_ptr<GestureDriver> m_driver;
};

void tst_SpeedGestures::init()
{
    // A real 900 by 300 window; waiting until it is exposed gives the view its geometry before any
    // pixel is computed.
    m_fixture.reset(new TimelineFixture(true, true, 900, 300));
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture->widget()));
    m_driver.reset(new GestureDriver(*m_fixture));
    m_fixture->widget()->undoManager()->setUndoEnable(true);
    // 2 s at normal speed, then 8 s of source over 12 s: video0 plays for 14 s and its first
    // section's right edge lies at 2 s.
    shapeVideo0({QTLSpeedRateInfo(2 * kSecond, 2 * kSecond), QTLSpeedRateInfo(8 * kSecond, 12 * kSecond)});
}

void tst_SpeedGestures::cleanup()
{
    m_driver.reset();
    m_fixture.reset();
}

// The play and source totals become the block's duration and source, with both trims 0, so the
// sections cover the block exactly; the default sections give 14 s of play over 10 s of source and
// move video1 to 19 s.
void tst_SpeedGestures::shapeVideo0(const QList<QTLSpeedRateInfo>& given)
{
    QMediaBlockChunk* block = m_fixture->video0;
    qint64 play = 0, source = 0;
    for (const QTLSpeedRateInfo& section : given) {
        play += section.playDuration;
        source += section.sourceDuration;
    }
    // The next block makes room first.
    m_fixture->video1->setBlockStartTime(play + 5 * kSecond);
    block->setSourceDoration(source);
    block->setTrimLeftTimeLeng(0);
    block->setTrimRightTimeLeng(0);
    block->setBlockDuration(play);
    QList<QTLSpeedRateInfo> sections = given;
    QVERIFY(QTLSpeedRateEventFilter::initMediaMultiSpeedData(block, sections));
    // The maximum play time is refreshed and the viewport repainted, so the strip's pixels match
    // the new shape before any hit test.
    m_fixture->view()->refreshMaxPlayTime();
    m_fixture->view()->viewport()->update();
}

// The strip lies along the top of the track row, so a point 5 px below the row's top is on it;
// stripLookup shows that 25 px below is not.
QPoint tst_SpeedGestures::onStrip(int x, QTrackItemChunk* track)
{
    QTrackView* view = m_fixture->view();
    const QRect row = view->visualRect(view->model()->index(m_driver->rowOf(track ? track : m_fixture->track(0)), 0));
    return QPoint(x, row.top() + 5);
}

// Offsets are pixels from the edge pixel of the first section: 1 or 2 px left count as near its
// end, 3 px left is inside it but not near, and the edge pixel itself already belongs to the
// section starting at 2 s.
void tst_SpeedGestures::hits_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<qint64>("section");
    QTest::addColumn<bool>("nearEnd");
    QTest::newRow("3 px left of the edge") << -3 << qint64(0) << false;
    QTest::newRow("2 px left of the edge") << -2 << qint64(0) << true;
    QTest::newRow("1 px left of the edge") << -1 << qint64(0) << true;
    QTest::newRow("on the edge pixel") << 0 << 2 * kSecond << false;
}

// The first section's right edge lies at 2 s, pixel 200.
void tst_SpeedGestures::hits()
{
    QFETCH(int, offset);
    QFETCH(qint64, section);
    QFETCH(bool, nearEnd);
    // start and near begin as values the call must overwrite, so each row proves both were
    // written.
    qint64 start = -1, source = 0, play = 0;
    bool near = !nearEnd;
    QVERIFY(filter()->getOpearteMediaSection(m_fixture->video0, onStrip(m_driver->x(2 * kSecond) + offset), start,
                                             source, play, near));
    QCOMPARE(start, section);
    QCOMPARE(near, nearEnd);
}

void tst_SpeedGestures::stripLookup()
{
    QTrackView* view = m_fixture->view();
    const QRect row = view->visualRect(view->model()->index(m_driver->rowOf(m_fixture->track(0)), 0));
    // A point on video0's strip finds video0.
    QCOMPARE(filter()->fineOpearteMediaChunk(onStrip(100)), m_fixture->video0);
    // Below the strip, and on a block at normal speed, there is none.
    QVERIFY(!filter()->fineOpearteMediaChunk(QPoint(100, row.top() + 25)));
    QVERIFY(!filter()->fineOpearteMediaChunk(onStrip(m_driver->x(6 * kSecond), m_fixture->track(1))));

    QMediaBlockChunk* block = nullptr;
    qint64 start = 0, source = 0, play = 0;
    // 5 s falls in the second section, which starts at 2 s of play and holds 8 s of source over 12
    // s.
    QVERIFY(filter()->getMediaSpeedForPos(onStrip(m_driver->x(5 * kSecond)), &block, start, source, play));
    QCOMPARE(block, m_fixture->video0);
    QCOMPARE(start, 2 * kSecond);
    QCOMPARE(source, 8 * kSecond);
    QCOMPARE(play, 12 * kSecond);
}

// The click selects the section under it, checks video0 only (unchecking video1) and pushes no
// undo step.
void tst_SpeedGestures::pressSelectsSection()
{
    m_fixture->video1->SetCheck(2);
    const int entries = stack()->count();
    m_driver->click(onStrip(m_driver->x(5 * kSecond)));
    QTLSpeedRateController* speed = m_fixture->video0->getSpeedRateController();
    QCOMPARE(speed->getSelectSection(), 2 * kSecond);
    QCOMPARE(m_fixture->video0->GetCheck(), 2);
    QCOMPARE(m_fixture->video1->GetCheck(), 0);
    QCOMPARE(stack()->count(), entries);
    // A press outside every strip clears the section.
    m_driver->click(QPoint(m_driver->x(5 * kSecond), m_driver->rowY(m_fixture->track(1)) + 10));
    QCOMPARE(speed->getSelectSection(), qint64(-1));
}

void tst_SpeedGestures::rightPressLeftToView()
{
    // The right press is built by hand and given straight to the filter.
    QMouseEvent press(QEvent::MouseButtonPress, onStrip(100), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // false means the filter hands the event on to the view, and no section gets selected.
    QVERIFY(!filter()->eventFilter(m_fixture->view()->viewport(), &press));
    QCOMPARE(m_fixture->video0->getSpeedRateController()->getSelectSection(), qint64(-1));
}

// One row per object of the table's drags array.
void tst_SpeedGestures::drags_data()
{
    QTest::addColumn<QJsonObject>("row");
    for (const QJsonValue& value : speedExpected("drags"))
        QTest::newRow(qPrintable(value.toObject().value("name").toString())) << value.toObject();
}

// A drag from 1 px left of a section's right edge: its visible part follows the pointer,
// the tip shows its speed, and the release records one undo step.
void tst_SpeedGestures::drags()
{
    QFETCH(QJsonObject, row);
    const QJsonObject shape = row.value("block").toObject();
    shapeVideo0(speedSections(shape.value("sections")));
    QMediaBlockChunk* block = m_fixture->video0;
    // The press selects the block; that is not part of the recorded step.
    m_fixture->view()->changeBkChunkCheck(block, 2);
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    const int entries = stack()->count();

    const QJsonArray args = row.value("args").toArray();
    const qint64 start = speedTime(args.at(0));
    const QList<QTLSpeedRateInfo> given = speedSections(shape.value("sections"));
    // Walks the play durations to the section holding start, then adds that section's length to
    // reach its right edge; with the default sections and start 5 s, 0 + 2 s is not past 5 s so
    // index becomes 1 and edge 2 s, then 2 + 12 s is past it, so the loop stops and edge becomes
    // 14 s.
    int index = 0;
    qint64 edge = 0;
    while (edge + given.at(index).playDuration <= start)
        edge += given.at(index++).playDuration;
    edge += given.at(index).playDuration;
    // 1 px left of the edge counts as near the section's end, so the press grabs that edge.
    const QPoint from = onStrip(m_driver->x(edge) - 1);
    const int dx = args.at(1).toInt();
    m_driver->press(from);
    m_driver->move(from + QPoint(dx, 0));
    QBlockTipsWgt* tip = m_fixture->view()->blockResizeTipsWgt();
    QVERIFY(tip->isVisible());
    // The section is read while the button is still down, so the tip is checked against its shape
    // mid-drag.
    const QTLSpeedRateInfo dragged = block->getSpeedRateController()->getMultiSpeedRate().at(index);
    // A section with no source is a freeze frame and shows its length; any other section shows the
    // speed text the delegate makes from source and play.
    const QString tipText = dragged.sourceDuration == 0
        ? QStringLiteral("Duration: ") + m_fixture->widget()->TimelineInfo()->timeConvertSting(dragged.playDuration)
        : filter()->speedRateDelegate()->getSpeedText(dragged.sourceDuration, dragged.playDuration);
    QCOMPARE(tip->shownText(), tipText);
    m_driver->release(from + QPoint(dx, 0));
    // The tip is hidden once the drag ends.
    QVERIFY(!tip->isVisible());

    QCOMPARE(block->getSpeedRateController()->getMultiSpeedRate(), speedSections(row.value("sections")));
    QCOMPARE(block->getBlockDuration(), speedTime(row.value("duration")));
    QCOMPARE(stack()->count(), entries + 1);
    // The whole drag is one step with this text, and it undoes and redoes between the two
    // snapshots.
    QCOMPARE(stack()->text(entries), QStringLiteral("mouse Operate Relase Undo"));
    const QStringList after = TimelineSnapshot::take(m_fixture->widget());
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), after);
}

// Going out 30 px and back to the press point before release leaves video0 at its 14 s (2 s + 12
// s), and a drag that changes nothing pushes no step.
void tst_SpeedGestures::dragInPlaceRecordsNothing()
{
    const int entries = stack()->count();
    const QPoint from = onStrip(m_driver->x(2 * kSecond) - 1);
    m_driver->press(from);
    m_driver->move(from + QPoint(30, 0));
    m_driver->move(from);
    m_driver->release(from);
    QCOMPARE(m_fixture->video0->getBlockDuration(), 14 * kSecond);
    QCOMPARE(stack()->count(), entries);
}

void tst_SpeedGestures::hoverCursor()
{
    QWidget* port = m_driver->port();
    // 2 px left of the edge is near the end, so hovering shows the split cursor; at 1 s, inside
    // the first section, the viewport no longer has a cursor of its own set.
    m_driver->move(onStrip(m_driver->x(2 * kSecond) - 2), Qt::NoModifier, Qt::NoButton);
    QCOMPARE(port->cursor().shape(), Qt::SplitHCursor);
    m_driver->move(onStrip(m_driver->x(1 * kSecond)), Qt::NoModifier, Qt::NoButton);
    QVERIFY(!port->testAttribute(Qt::WA_SetCursor));
}

// beyond counts pixels past the last column or row of an 800 by 200 viewport: inside the answer is
// -1, 3 and 8 px out give 100, 10 px gives 60 and 72 px gives 0.
void tst_SpeedGestures::autoScrollPeriod_data()
{
    QTest::addColumn<int>("beyond");
    QTest::addColumn<int>("period");
    QTest::newRow("inside") << -5 << -1;
    QTest::newRow("3 px out") << 3 << 100;
    QTest::newRow("8 px out") << 8 << 100;
    QTest::newRow("10 px out") << 10 << 60;
    QTest::newRow("72 px out") << 72 << 0;
}

// The period follows the pointer's distance beyond any edge, right or bottom alike.
void tst_SpeedGestures::autoScrollPeriod()
{
    QFETCH(int, beyond);
    QFETCH(int, period);
    const QSize port(800, 200);
    // For example, 10 px out on the right is x = 800 - 1 + 10 = 809; the same distance below is y
    // = 209, and both must give the same period.
    QCOMPARE(QTLSpeedRateEventFilter::autoScrollInterval(QPoint(port.width() - 1 + beyond, 50), port), period);
    QCOMPARE(QTLSpeedRateEventFilter::autoScrollInterval(QPoint(50, port.height() - 1 + beyond), port), period);
}

// Dragging an edge past the viewport's right side scrolls the view until the release.
void tst_SpeedGestures::autoScrollFollowsPointer()
{
    // The scroll bar starts at 0, so any later value shows that the view scrolled.
    QAbstractSlider* bar = m_fixture->view()->viewHScrollBar();
    QCOMPARE(bar->value(), 0);
    const QPoint from = onStrip(m_driver->x(2 * kSecond) - 1);
    m_driver->press(from);
    // The pointer's own move to the press point arrives first.
    QCoreApplication::processEvents();
    // The pointer goes 20 px past the viewport's right side with the button still down.
    m_driver->move(QPoint(m_driver->port()->width() + 20, from.y()));
    // QTRY_VERIFY keeps checking until the bar moves or its timeout runs out.
    QTRY_VERIFY(bar->value() > 0);
    m_driver->release(QPoint(m_driver->port()->width() + 20, from.y()));
    // After release the value must hold for 250 ms, which shows that the scrolling stopped with
    // the drag.
    const int stopped = bar->value();
    QTest::qWait(250);
    QCOMPARE(bar->value(), stopped);
}

// A block deleted after its section was selected is forgotten: the next press does not
// reach it.
void tst_SpeedGestures::deletedBlockForgotten()
{
    // The click selects the second section, which starts at 2 s.
    m_driver->click(onStrip(m_driver->x(5 * kSecond)));
    QCOMPARE(m_fixture->video0->getSpeedRateController()->getSelectSection(), 2 * kSecond);
    // Only video0 is left checked, so deleting the selected blocks removes it alone.
    m_fixture->view()->resetAllMediaCheckState();
    m_fixture->view()->changeBkChunkCheck(m_fixture->video0, 2);
    m_fixture->view()->deleteAllSelectBlock();
    // The fixture's pointer is cleared, so nothing later uses the deleted block.
    m_fixture->video0 = nullptr;
    // No check follows this press: the function passes when the press returns.
    m_driver->click(QPoint(50, m_driver->rowY(m_fixture->track(1))));
}

// A left click on a section's label opens the speed menu for that section; elsewhere on the
// strip it only selects.
void tst_SpeedGestures::labelClickOpensMenu()
{
    // host is a local; it is installed as the menu delegate and removed again before the function
    // ends, so the timeline keeps no pointer to it once it is gone.
    SpeedMenuHost host;
    host.menu.addAction(QStringLiteral("host"));
    m_fixture->widget()->menuManager()->setMenuDelegate(&host);
    QTLSpeedRateDelegate* painter = filter()->speedRateDelegate();
    QTrackView* view = m_fixture->view();
    QMediaBlockChunk* block = m_fixture->video0;
    const QRect row = view->visualRect(view->model()->index(m_driver->rowOf(m_fixture->track(0)), 0));
    // The label's place is worked out the way the painter does it: row, media rect, speed strip,
    // then the cell of the section starting at 2 s and the label for 8 s over 12 s.
    const QRect strip = painter->speedDrawRect(filter()->drawMediaRect(row, block));
    const QRect cell = painter->speedSectionRect(block, strip, 2 * kSecond);
    const QRect label = painter->getResponseRect(cell, 8 * kSecond, 12 * kSecond);
    // The label must be wide enough and inside the viewport for the clicks below to land on it.
    QVERIFY(label.width() > 20 && label.right() < view->viewport()->width());

    // 5 px into the cell at the label's height is on the strip but off the label, so no menu is
    // asked for.
    m_driver->click(QPoint(cell.left() + 5, label.center().y()));
    QVERIFY(host.asked.isEmpty());
    m_driver->click(label.center());
    QCOMPARE(host.asked.size(), 1);
    // The host is asked once, with the start, source and play of the clicked section.
    QCOMPARE(host.asked.first(), (QList<qint64>{2 * kSecond, 8 * kSecond, 12 * kSecond}));
    QCOMPARE(host.block, block);
    // The menu may show only after events are processed, so the test waits for it.
    QTRY_VERIFY(host.menu.isVisible());
    host.menu.close();
    m_fixture->widget()->menuManager()->setMenuDelegate(nullptr);
}

QTEST_MAIN(tst_SpeedGestures)
#include "tst_SpeedGestures.moc"
