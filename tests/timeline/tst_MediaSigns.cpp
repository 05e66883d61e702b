// Markers inside blocks on the fixture timeline: the block's marker list, the painter's
// clipped buttons, drags through the viewport with clamping, snapping and the Control switch,
// the add, remove, change and clear operations with their undo commands, and the playhead
// entry points.

#include "GestureDriver.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QTLMediaSignController.h"
#include "timeline/effects/QTLMediaSignDelegate.h"
#include "timeline/effects/QTLMediaSignEventFilter.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTrackOptionItem.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// At the fixture's 100 px per second, one pixel is 10,000 µs, so 4 px is 40,000.
constexpr qint64 kSecond = TimelineFixture::kSecond;

} // namespace

// These types are declared here and registered in initTestCase, so QSignalSpy can store these
// pointer arguments and value<T>() can read them back.
Q_DECLARE_METATYPE(QTimeSignInfo*)
Q_DECLARE_METATYPE(QMediaBlockChunk*)

class tst_MediaSigns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controllerKeepsOwnCopies();
    void buttonsClippedToBlock_data();
    void buttonsClippedToBlock();
    void hitTestInsideBlockOnly();
    void dragClampsAndSnaps_data();
    void dragClampsAndSnaps();
    void controlReleaseRestoresSnapping();
    void dragTipShowsTexts();
    void addRemoveChangeAreUndoSteps_data();
    void addRemoveChangeAreUndoSteps();
    void foreignMarkerIsNotRemoved();
    void markersSharingTimeUndoApart();
    void commandsSkipMovedBlock();
    void clearIsOneStep();
    void addOnPlayTime_data();
    void addOnPlayTime();
    void doubleClickAndRightPress();
    void pressedBlockDeleted();

private:
    // The helpers read through the fixture on every call, because init builds a new fixture for
    // each test.
    QTLMediaSignEventFilter* filter() const { return m_fixture->view()->mediaSignFilter(); }
    QUndoStack* stack() const { return m_fixture->widget()->undoManager()->undoStack(); }
    QTimelinePrivate* info() const { return m_fixture->widget()->TimelineInfo(); }
    QTrackItemChunk* trackOf(QMediaBlockChunk* block) const
    {
        // A block's parent is its track item; the cast relies on that.
        return static_cast<QTrackItemChunk*>(block->getParent());
    }
    // The block's rectangle on the viewport, as the filter computes it.
    QRect blockRect(QMediaBlockChunk* block) const
    {
        // Uses the same track and block rectangles the filter uses for hit testing, so test points
        // match what the filter sees.
        const QModelIndex index = m_fixture->view()->model()->index(m_driver->rowOf(trackOf(block)), 0);
        return filter()->drawMediaRect(filter()->drawTrackRect(index), block);
    }
    // A point on the button of a marker at the block marker time.
    QPoint onButton(QMediaBlockChunk* block, qint64 time) const
    {
        // x comes from the marker's timeline time. Six pixels below the block top falls within the
        // 14 px high button checked in buttonsClippedToBlock.
        return QPoint(m_driver->x(filter()->convertMediaTime(block, time)), blockRect(block).top() + 6);
    }
    // Adds a marker without a stack entry.
    QTimeSignInfo* quietAdd(QMediaBlockChunk* block, qint64 time, const QString& name = QString())
    {
        QTimeSignInfo* sign = filter()->addMediaSign(block, time);
        sign->name = name;
        // addMediaSign pushes an undo command. Clearing the stack keeps the marker but drops that
        // entry, so each test counts and undoes only its own steps.
        stack()->clear();
        return sign;
    }
    bool snapLineAt(int viewX) const
    {
        // Grabs the auxiliary line overlay and tests the pixel in row 5 at the given x for the
        // yellow the snap line is drawn in.
        const QImage image = m_fixture->widget()->auxiliaryLineDelegate()->grab().toImage();
        return image.pixelColor(viewX, 5) == QColor(255, 255, 0);
    }

    std::unique_ptr<TimelineFixture> m_fixture;
    std::unique_ptr<GestureDriver> m_driver;
};

void tst_MediaSigns::initTestCase()
{
    qRegisterMetaType<QTimeSignInfo*>();
    qRegisterMetaType<QMediaBlockChunk*>();
}

void tst_MediaSigns::init()
{
    // Wide enough to show the whole 25 s at 100 px/s.
    m_fixture = std::make_unique<TimelineFixture>(true, true, 2700, 300);
    m_driver = std::make_unique<GestureDriver>(*m_fixture);
    // Geometry, hit tests and image grabs all need the window to be shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture->widget()));
    // Drops any undo entries left over from building the fixture.
    stack()->clear();
}

void tst_MediaSigns::cleanup()
{
    // The driver was built from the fixture, so it is released first.
    m_driver.reset();
    m_fixture.reset();
}

void tst_MediaSigns::controllerKeepsOwnCopies()
{
    QTLMediaSignController* source = m_fixture->video0->getSignController();
    QTLMediaSignController* target = m_fixture->video1->getSignController();
    QTimeSignInfo* sign = quietAdd(m_fixture->video0, kSecond, QStringLiteral("Hook"));
    quietAdd(m_fixture->video1, 2 * kSecond);

    // A null list is ignored, and the target keeps its one marker.
    target->setSignList(nullptr);
    QCOMPARE(target->signList()->size(), size_t(1));
    // copySignData replaces rather than merges: the 2 s marker is gone, and the single entry is a
    // separate record equal to the source's.
    target->copySignData(source);
    QCOMPARE(target->signList()->size(), size_t(1));
    QTimeSignInfo* copy = target->signList()->front();
    QVERIFY(copy != sign);
    QVERIFY(*copy == *sign);

    // eraseSign fails for a record owned by another controller and for null.
    QVERIFY(!target->eraseSign(sign));
    QVERIFY(!target->eraseSign(nullptr));
    QVERIFY(source->eraseSign(sign));
    QVERIFY(source->signList()->empty());
    // Erasing hands the record over undeleted.
    QCOMPARE(sign->name, QStringLiteral("Hook"));
    // The erased record now belongs to the caller.
    delete sign;
}

void tst_MediaSigns::buttonsClippedToBlock_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("columns");
    // The plain pin's outline is transparent: one column less than the outlined one.
    QTest::newRow("inside the block") << 3 * kSecond << false << 11;
    QTest::newRow("at the block's left edge: left half clipped") << qint64(0) << false << 6;
    QTest::newRow("selected") << 3 * kSecond << true << 12;
}

void tst_MediaSigns::buttonsClippedToBlock()
{
    QFETCH(qint64, time);
    QFETCH(bool, selected);
    QFETCH(int, columns);
    QTLMediaSignDelegate* painter = filter()->signDeleagte();
    QVERIFY(painter);
    QCOMPARE(painter->signButtonWidth(), 12);
    QCOMPARE(painter->signButtonHeight(), 14);
    QMediaBlockChunk* block = m_fixture->video2;
    QTimeSignInfo* sign = quietAdd(block, time);
    sign->selected = selected;

    // Paints only the delegate into a transparent, viewport-sized image with the option rect set
    // to the block, so every opaque pixel comes from the marker buttons.
    auto render = [&](bool select) {
        sign->selected = select;
        QImage image(m_fixture->view()->viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = blockRect(block);
        painter->paint(&p, option, QTrackOptionItem(), block);
        return image;
    };
    const QImage image = render(selected);
    const QRect area = blockRect(block);
    int painted = 0;
    // Counts the columns holding any opaque pixel and requires each one to lie inside the block
    // rectangle, which proves the clipping.
    for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height(); ++y)
            any = any || image.pixelColor(x, y).alpha() > 0;
        if (any) {
            ++painted;
            QVERIFY(x >= area.left() && x <= area.right());
        }
    }
    QCOMPARE(painted, columns);
    // The selected frame differs from the plain one.
    QVERIFY(render(true) != render(false));
    // A file that does not load keeps the image.
    painter->setSignBtnImage(QStringLiteral("/nonexistent/marker.png"));
    QCOMPARE(painter->signButtonWidth(), 12);
}

void tst_MediaSigns::hitTestInsideBlockOnly()
{
    QMediaBlockChunk* block = m_fixture->video2;
    // At media 0 the marker's button straddles the block's left edge.
    QTimeSignInfo* sign = quietAdd(block, 0);
    QMediaBlockChunk* found = nullptr;
    const QPoint centre = onButton(block, 0);
    // found reports the block whose marker was hit.
    QCOMPARE(filter()->fineOpearteSign(centre + QPoint(2, 0), &found), sign);
    QCOMPARE(found, block);
    // The button's left half lies outside the block and does not hit.
    QCOMPARE(filter()->fineOpearteSign(centre + QPoint(-3, 0), &found), nullptr);
    // A miss resets found to null.
    QCOMPARE(found, nullptr);
    // Below the button: nothing, and the press goes on.
    const QPoint below(centre.x() + 2, blockRect(block).top() + 20);
    QCOMPARE(filter()->fineOpearteSign(below, &found), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, below, m_driver->port()->mapToGlobal(below), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // eventFilter returns false, so the press is not consumed and reaches the view.
    QVERIFY(!filter()->eventFilter(m_driver->port(), &press));
}

void tst_MediaSigns::dragClampsAndSnaps_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("line");
    // The marker starts at media 3 s on the block at 5-15 s: timeline 8 s, at 100 px/s.
    QTest::newRow("block edge 4 px away") << 204 << int(Qt::NoModifier) << 5 * kSecond << true;
    QTest::newRow("block edge 5 px away") << 205 << int(Qt::NoModifier) << 5050000LL << false;
    // Landing exactly on the edge gives 5 s with no snap line drawn.
    QTest::newRow("exactly on the edge") << 200 << int(Qt::NoModifier) << 5 * kSecond << false;
    // 396 px reaches 11.96 s and snaps to the ruler marker at 12 s, which is media 7 s.
    QTest::newRow("ruler marker") << 396 << int(Qt::NoModifier) << 7 * kSecond << true;
    // -146 px reaches 6.54 s and snaps to video0's marker at 6.5 s, which is media 1.5 s on this
    // block.
    QTest::newRow("other block's marker") << -146 << int(Qt::NoModifier) << 1500000LL << true;
    // Control alone turns snapping off, so 10.04 s stays and gives media 5,040,000. With Shift
    // held as well from the start, the marker snaps again.
    QTest::newRow("Control alone") << 204 << int(Qt::ControlModifier) << 5040000LL << false;
    QTest::newRow("Control with Shift") << 204 << int(Qt::ControlModifier | Qt::ShiftModifier) << 5 * kSecond << true;
    // 900 px would reach 17 s and is clamped to the block's media end of 10 s. -500 px would reach
    // 3 s and is clamped to media 0.
    QTest::newRow("past the end") << 900 << int(Qt::NoModifier) << 10 * kSecond << false;
    QTest::newRow("past the start") << -500 << int(Qt::NoModifier) << qint64(0) << false;
}

void tst_MediaSigns::dragClampsAndSnaps()
{
    QFETCH(int, dx);
    QFETCH(int, modifiers);
    QFETCH(qint64, expected);
    QFETCH(bool, line);
    // Turns snapping on. The ruler marker at 12 s and video0's marker at 6.5 s give it targets
    // besides the block edges.
    m_fixture->view()->setBlockMagnetEable(true);
    QMediaBlockChunk* block = m_fixture->video2;
    m_fixture->widget()->timeSignView()->addSign(12 * kSecond);
    quietAdd(m_fixture->video0, 6500000);
    QTimeSignInfo* sign = quietAdd(block, 3 * kSecond);
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    QSignalSpy edits(m_fixture->widget()->playControl(), &QTLPlayControl::emitPlayTimeEdit);

    const QPoint start = onButton(block, 3 * kSecond);
    const auto held = Qt::KeyboardModifiers(modifiers);
    // The press selects the marker; the two moves then pass a midpoint before reaching the final
    // x, with the modifiers held throughout.
    m_driver->press(start);
    QVERIFY(sign->selected);
    m_driver->move(start + QPoint(dx / 2, 0), held);
    m_driver->move(start + QPoint(dx, 0), held);
    QCOMPARE(sign->time, expected);
    // Paints the snap lines so snapLineAt can look for one at the marker's final x.
    m_fixture->view()->drawBlockNearLine();
    QCOMPARE(snapLineAt(m_driver->x(filter()->convertMediaTime(block, expected))), line);
    m_driver->release(start + QPoint(dx, 0));

    // Release deselects the marker, pushes a single undo step and moves the playhead to the
    // marker's timeline time, announcing it once through emitPlayTimeEdit.
    QVERIFY(!sign->selected);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("QTLMediaSignEventFilter::mouseReleaseEvent"));
    const qint64 timeline = filter()->convertMediaTime(block, expected);
    QCOMPARE(m_fixture->widget()->playControl()->playTime(), timeline);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits.at(0).at(0).toLongLong(), timeline);
    const QStringList after = TimelineSnapshot::take(m_fixture->widget());
    // Undo and redo must restore the snapshots taken before and after the drag.
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), after);
}

void tst_MediaSigns::controlReleaseRestoresSnapping()
{
    m_fixture->view()->setBlockMagnetEable(true);
    QMediaBlockChunk* block = m_fixture->video2;
    QTimeSignInfo* sign = quietAdd(block, 3 * kSecond);
    const QPoint start = onButton(block, 3 * kSecond);
    m_driver->press(start);
    m_driver->move(start + QPoint(204, 0), Qt::ControlModifier);
    // 204 px with Control held gives no snap: timeline 10.04 s is media 5,040,000.
    QCOMPARE(sign->time, 5040000);
    // Another modifier added afterwards keeps snapping off.
    m_driver->move(start + QPoint(203, 0), Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(sign->time, 5030000);
    // As the window system sends them: the state before the key, which the event flips for
    // a modifier key.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    // The filter returns false, leaving the key to others, but turns snapping back on: the next
    // move without modifiers snaps to 5 s.
    QVERIFY(!filter()->keyRelease(&up));
    m_driver->move(start + QPoint(204, 0));
    QCOMPARE(sign->time, 5 * kSecond);
    m_driver->release(start + QPoint(204, 0));
    // Control pressed before a drag keeps the whole drag from snapping (-4 px is -39,999 µs).
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    // Pressing Control outside a drag is not consumed either.
    QVERIFY(!filter()->keyPress(&down));
    const QPoint again = onButton(block, 5 * kSecond);
    m_driver->press(again);
    m_driver->move(again + QPoint(-4, 0));
    // Without Control, a move 4 px from the 10 s edge would snap back to media 5 s.
    QCOMPARE(sign->time, 4960001);
    m_driver->release(again + QPoint(-4, 0));
}

void tst_MediaSigns::dragTipShowsTexts()
{
    m_fixture->view()->setResizeTipEnable(true);
    QMediaBlockChunk* block = m_fixture->video2;
    // A name of 90 W characters is wider than 300 px in the view font, so the tip elides it.
    QTimeSignInfo* sign = quietAdd(block, 3 * kSecond, QString(90, QLatin1Char('W')));
    sign->note = QStringLiteral("short note");
    const QPoint start = onButton(block, 3 * kSecond);
    m_driver->press(start);
    m_driver->move(start + QPoint(50, 0));
    // The tip's first line is the name elided on the right to 300 px. The second is the marker's
    // media time after a 50 px move: 3 s + 0.5 s = 00:00:03.500. The third is the note.
    const QString name = QFontMetrics(m_fixture->view()->font()).elidedText(sign->name, Qt::ElideRight, 300);
    QVERIFY(name.size() < sign->name.size());
    QCOMPARE(m_fixture->view()->blockResizeTipsWgt()->shownText(),
             name + QStringLiteral("\n00:00:03.500\nshort note"));
    m_driver->release(start + QPoint(50, 0));
}

void tst_MediaSigns::addRemoveChangeAreUndoSteps_data()
{
    // Each edit must land as exactly one undo step whose text names the filter method.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::newRow("add") << QStringLiteral("add") << QStringLiteral("QTLMediaSignEventFilter::addMediaSign");
    QTest::newRow("remove") << QStringLiteral("remove") << QStringLiteral("QTLMediaSignEventFilter::removeMediaSign");
    QTest::newRow("change") << QStringLiteral("change") << QStringLiteral("QTLMediaSignEventFilter::changeSingInfo");
}

void tst_MediaSigns::addRemoveChangeAreUndoSteps()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QMediaBlockChunk* block = m_fixture->video1;
    QTimeSignInfo* existing = quietAdd(block, 4 * kSecond, QStringLiteral("Verse"));
    existing->note = QStringLiteral("take two");
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());

    if (edit == QLatin1String("add")) {
        // A negative time is refused: the call returns null and pushes no stack entry.
        QCOMPARE(filter()->addMediaSign(block, -1), nullptr);
        QCOMPARE(stack()->count(), 0);
        QTimeSignInfo* added = filter()->addMediaSign(block, 0);
        QVERIFY(added);
        // Media time 0 maps to the block's play start on the timeline.
        QCOMPARE(filter()->convertMediaTime(block, added->time), block->getPlayStartTime());
    } else if (edit == QLatin1String("remove")) {
        QVERIFY(filter()->removeMediaSign(block, 4 * kSecond));
        // Nothing is left at 4 s, so the second removal fails without adding a second step.
        QVERIFY(!filter()->removeMediaSign(block, 4 * kSecond));
    } else {
        QTimeSignInfo record;
        record.time = 6 * kSecond;
        record.name = QStringLiteral("Bridge");
        filter()->changeMediaSignInfo(block, existing, record);
        QCOMPARE(existing->name, QStringLiteral("Bridge"));
        // Repeating the same change adds no second step, so the count below stays 1.
        filter()->changeMediaSignInfo(block, existing, record);
    }
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), text);
    const QStringList after = TimelineSnapshot::take(m_fixture->widget());
    QVERIFY(after != before);
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), after);
}

void tst_MediaSigns::foreignMarkerIsNotRemoved()
{
    QTimeSignInfo* other = quietAdd(m_fixture->video0, 2 * kSecond, QStringLiteral("Kept"));
    // A marker held by another block, or null, is not removed and pushes no step. The marker keeps
    // its place and name in video0.
    QVERIFY(!filter()->removeMediaSign(m_fixture->video2, other));
    QVERIFY(!filter()->removeMediaSign(m_fixture->video2, static_cast<QTimeSignInfo*>(nullptr)));
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(filter()->at(m_fixture->video0, 0), other);
    QCOMPARE(other->name, QStringLiteral("Kept"));
}

void tst_MediaSigns::markersSharingTimeUndoApart()
{
    QMediaBlockChunk* block = m_fixture->video0;
    quietAdd(block, 2 * kSecond, QStringLiteral("Intro"));
    // Added through the filter, this marker and its rename make two undo steps, on top of the
    // quietly added marker at the same time.
    QTimeSignInfo* second = filter()->addMediaSign(block, 2 * kSecond);
    QTimeSignInfo named = *second;
    named.name = QStringLiteral("Drop");
    filter()->changeMediaSignInfo(block, second, named);
    const QStringList both = TimelineSnapshot::take(m_fixture->widget());

    // Undoing the rename and the add of the second leaves "Intro" alone.
    stack()->undo();
    stack()->undo();
    QCOMPARE(block->getSignController()->signList()->size(), size_t(1));
    QCOMPARE(filter()->at(block, 0)->name, QStringLiteral("Intro"));
    stack()->redo();
    stack()->redo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), both);

    // Removing "Drop" and redoing that after its undo takes "Drop" again, not the first.
    QTimeSignInfo* drop = filter()->at(block, 1);
    QCOMPARE(drop->name, QStringLiteral("Drop"));
    QVERIFY(filter()->removeMediaSign(block, drop));
    stack()->undo();
    stack()->redo();
    QCOMPARE(block->getSignController()->signList()->size(), size_t(1));
    QCOMPARE(filter()->at(block, 0)->name, QStringLiteral("Intro"));
}

void tst_MediaSigns::commandsSkipMovedBlock()
{
    QMediaBlockChunk* block = m_fixture->video2;
    filter()->addMediaSign(block, kSecond);
    QCOMPARE(stack()->count(), 1);
    // With the block moved to 6 s, the add command's undo and redo leave the list unchanged, and
    // the marker count stays 1.
    block->setBlockStartTime(6 * kSecond);
    stack()->undo();
    QCOMPARE(block->getSignController()->signList()->size(), size_t(1));
    stack()->redo();
    QCOMPARE(block->getSignController()->signList()->size(), size_t(1));
    // Back in place, a redo of a marker that is still there adds no second one.
    block->setBlockStartTime(5 * kSecond);
    stack()->redo();
    QCOMPARE(block->getSignController()->signList()->size(), size_t(1));
}

void tst_MediaSigns::clearIsOneStep()
{
    quietAdd(m_fixture->video0, kSecond, QStringLiteral("a"));
    quietAdd(m_fixture->video0, 2 * kSecond, QStringLiteral("b"));
    quietAdd(m_fixture->audio, kSecond, QStringLiteral("c"));
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    // clear empties the markers of every block as one undo command with one child per removed
    // marker: two on video0 plus one on audio gives three.
    filter()->clear();
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("QTLMediaSignEventFilter::clear"));
    QCOMPARE(stack()->command(0)->childCount(), 3);
    QVERIFY(m_fixture->video0->getSignController()->signList()->empty());
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    // Redo clears audio as well, not only video0.
    QVERIFY(m_fixture->audio->getSignController()->signList()->empty());
}

void tst_MediaSigns::addOnPlayTime_data()
{
    QTest::addColumn<bool>("bothSelected");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("result");
    // The playhead at 7 s stands over the blocks at 0-10 s and 5-15 s.
    QTest::newRow("two selected blocks") << true << false << -1;
    QTest::newRow("marker already there") << false << true << 0;
    QTest::newRow("otherwise") << false << false << 1;
}

void tst_MediaSigns::addOnPlayTime()
{
    QFETCH(bool, bothSelected);
    QFETCH(bool, existing);
    QFETCH(int, result);
    m_fixture->widget()->playControl()->setCurrentTime(7 * kSecond, false);
    m_fixture->video2->SetCheck(2);
    if (bothSelected)
        m_fixture->video0->SetCheck(2);
    // Media 2 s on video2, which starts at 5 s, lies exactly under the playhead at 7 s.
    QTimeSignInfo* there = existing ? quietAdd(m_fixture->video2, 2 * kSecond) : nullptr;

    QTimeSignInfo* out = nullptr;
    QCOMPARE(filter()->addMediaSignOnPlayTime(&out), result);
    if (result < 0)
        QCOMPARE(out, nullptr);
    else if (result == 0)
        QCOMPARE(out, there);
    else
        QCOMPARE(out->time, 2 * kSecond);
    QCOMPARE(stack()->count(), result == 1 ? 1 : 0);
}

void tst_MediaSigns::doubleClickAndRightPress()
{
    QMediaBlockChunk* block = m_fixture->video2;
    QTimeSignInfo* sign = quietAdd(block, 3 * kSecond);
    QSignalSpy edit(filter(), &QTLMediaSignEventFilter::emitEditSign);
    const QPoint on = onButton(block, 3 * kSecond);
    // A double click on the button emits emitEditSign with the block and the marker.
    QTest::mouseDClick(m_driver->port(), Qt::LeftButton, Qt::NoModifier, on);
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.at(0).at(0).value<QMediaBlockChunk*>(), block);
    QCOMPARE(edit.at(0).at(1).value<QTimeSignInfo*>(), sign);

    // A right press does not drag; its release still puts the playhead on the marker.
    m_driver->press(on, Qt::RightButton);
    m_driver->move(on + QPoint(100, 0), Qt::NoModifier, Qt::RightButton);
    QCOMPARE(sign->time, 3 * kSecond);
    m_driver->release(on + QPoint(100, 0), Qt::RightButton);
    // Media 3 s plus the block start of 5 s puts the playhead at 8 s.
    QCOMPARE(m_fixture->widget()->playControl()->playTime(), 8 * kSecond);
    QCOMPARE(stack()->count(), 0);
}

void tst_MediaSigns::pressedBlockDeleted()
{
    QMediaBlockChunk* block = m_fixture->video2;
    quietAdd(block, 3 * kSecond);
    const QPoint on = onButton(block, 3 * kSecond);
    // The press starts a marker gesture before the block goes away.
    m_driver->press(on);
    block->SetCheck(2);
    // Deleting the checked block mid-gesture removes it from track 1.
    m_fixture->view()->deleteAllSelectBlock();
    QVERIFY(m_fixture->track(1)->indexOf(block) < 0);
    // The filter forgot the block and its marker: the rest of the gesture touches nothing freed.
    m_driver->move(on + QPoint(30, 0));
    m_driver->release(on + QPoint(30, 0));
}

// QTEST_MAIN creates a GUI application, which the fixture's widgets need.
QTEST_MAIN(tst_MediaSigns)
#include "tst_MediaSigns.moc"
