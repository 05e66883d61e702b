/*
 * Exercises head and tail effects on timeline blocks: the conversion between an effect's ratio and
 * its length, placement and drawn size, replacing the effect on a side, drag-and-drop through the
 * view's head/tail event filter, deletion, edge drags, the move command, trims, and the painted
 * accept bands. Host builds a shown fixture, answers the filter's drag-add signal by filling in
 * the preview effect, and feeds hand-made drag events straight to the filter. Edits that go
 * through the undo stack are checked by counting its entries and by comparing TimelineSnapshot
 * text before and after, through checkUndoRedo.
 */
#include "GestureDriver.h"
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/effects/QTLHeadTailDelegate.h"
#include "timeline/effects/QTLHeadTailEventFilter.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/model/QEffectController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLHeadTailMoveCommand.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackOptionItem.h"
#include "timeline/view/QTrackView.h"

#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QEffectHeadTailChunk*)

namespace {
// Microseconds per second, taken from the fixture so that times here match its block layout.
constexpr qint64 kSecond = TimelineFixture::kSecond;
// The MIME format the filter takes; dragRefusals shows another format being refused.
const char kFormat[] = "media/x-timeLine-headTail";

// A block outside any timeline, of a kind and length.
std::unique_ptr<QMediaBlockChunk> looseBlock(qint64 duration, blockMediaType kind = BlockMediaVideo)
{
    // The block belongs to no track or manager, so a test can size it freely, and the unique_ptr
    // frees it.
    auto block = std::make_unique<QMediaBlockChunk>();
    block->setMediaType(kind);
    block->setBlockDuration(duration);
    return block;
}

QEffectHeadTailChunk* effectOf(qint64 duration, bool head)
{
    // The caller owns the returned effect until a manager takes it.
    auto* effect = new QEffectHeadTailChunk;
    effect->setIsHeadHeadTail(head);
    effect->setEffectDuration(duration);
    return effect;
}

// A host that answers every head/tail drag with an effect of a length for some kinds.
struct Host
{
    // 2400 px wide, which at the fixture's 100 px/s spans 24 s of timeline.
    explicit Host(qint64 length, int kinds = BlockMediaVideo)
        : f(true, true, 2400, 300)
    {
        filter = f.view()->headTailFilter();
        // Runs on every drag-add signal and writes the length, the accepted kinds and the host
        // data "intro" into the filter's preview effect. A length of 0 makes the filter refuse the
        // drag, as dragRefusals shows.
        QObject::connect(filter, &QTLHeadTailEventFilter::emitDragAddHeadTail, filter, [this, length, kinds] {
            QEffectHeadTailChunk* preview = filter->dragHeadTailChunk();
            preview->setEffectDuration(length);
            preview->setMediaType(static_cast<blockMediaType>(kinds));
            preview->setVariant(QStringLiteral("intro"));
        });
        mime.setData(QString::fromLatin1(kFormat), QByteArray("intro"));
    }

    QPoint at(int trackIndex, qint64 time) { return f.pointAt(trackIndex, time); }

    bool enter(QPoint pos)
    {
        QDragEnterEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dragEnterEvent(&event);
    }
    bool move(QPoint pos)
    {
        QDragMoveEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The return of dragMoveEvent is not used; whether the event was accepted tells if a track
        // took the drag.
        filter->dragMoveEvent(&event);
        return event.isAccepted();
    }
    bool drop(QPoint pos)
    {
        QDropEvent event(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        return filter->dropEvent(&event);
    }
    static qint64 preview(QMediaBlockChunk* block, bool head)
    {
        // 0 stands for no preview on that side, so tests can compare lengths directly.
        QEffectHeadTailChunk* shown = block->getEffectController()->getDragHeadTailChunk(head);
        return shown ? shown->getEffectDuration() : 0;
    }
    // An effect put on a block outside any undo step.
    QEffectHeadTailChunk* put(QMediaBlockChunk* block, qint64 duration, bool head)
    {
        QEffectHeadTailChunk* effect = effectOf(duration, head);
        // Goes straight to the manager with no beginUndoEvents around it, so tests use it to set
        // up state before taking a snapshot.
        manager()->addHeadTail(block, effect);
        return effect;
    }
    QUndoStack* stack() { return f.widget()->undoManager()->undoStack(); }
    QTLHeadTailManager* manager() { return filter->headTailManager(); }

    TimelineFixture f;
    QTLHeadTailEventFilter* filter = nullptr;
    QMimeData mime;
};

// Expects the edit under test to be the top undo entry: undo must bring back exactly the before
// snapshot, and redo exactly the state taken on entry.
void checkUndoRedo(Host& h, const QStringList& before)
{
    const QStringList after = TimelineSnapshot::take(h.f.widget());
    h.stack()->undo();
    QCOMPARE(TimelineSnapshot::take(h.f.widget()), before);
    h.stack()->redo();
    QCOMPARE(TimelineSnapshot::take(h.f.widget()), after);
}
}

class tst_HeadTailEffects : public QObject
{
    Q_OBJECT

private slots:
    // Registered so that QSignalSpy can hold signal arguments of this pointer type.
    void initTestCase() { qRegisterMetaType<QEffectHeadTailChunk*>(); }
    void ratioAndTime_data();
    void ratioAndTime();
    void placementInTheBlock();
    void addingReplacesTheSide();
    void audioBlocksTakeNone();
    void currentManagerNeverDangles();
    void copyAsksTheBlocksOwnHost();
    void dragPreview_data();
    void dragPreview();
    void dragRefusals();
    void dropIsOneStep();
    void dropReplacingAnEffect();
    void dropWithRecordingOffLeavesTheStackAlone();
    void deleteSelected();
    void edgeDragIsOneStep();
    void moveCommandSkipsOnlyLostEffects();
    void trimKeepsLengthsOrFollowsRatio();
    void acceptBands_data();
    void acceptBands();
};

void tst_HeadTailEffects::ratioAndTime_data()
{
    QTest::addColumn<qint64>("parent");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<double>("ratioAfter");

    // 1 s of 4 s is 25 percent, and the ratio survives the round trip unchanged.
    QTest::newRow("a quarter of 4 s") << 4 * kSecond << 25.0 << kSecond << 25.0;
    // Ratio 0 would give 0 s, but the length expected here is 1, with the ratio recomputed from
    // it: 1 / 4000000 * 100 = 0.000025.
    QTest::newRow("ratio 0: the 1 us minimum") << 4 * kSecond << 0.0 << qint64(1) << 0.000025;
    QTest::newRow("whole block") << 3 * kSecond << 100.0 << 3 * kSecond << 100.0;
}

void tst_HeadTailEffects::ratioAndTime()
{
    QFETCH(qint64, parent);
    QFETCH(double, ratio);
    QFETCH(qint64, duration);
    QFETCH(double, ratioAfter);

    auto block = looseBlock(parent);
    QEffectHeadTailChunk effect;
    // The parent is set by hand; syncHeadTailRatioToTime derives the length from the parent's
    // duration and the ratio, and the ratio is then checked again against that length.
    effect.setParentMediaChunk(block.get());
    effect.setDurationRatio(ratio);
    effect.syncHeadTailRatioToTime();
    QCOMPARE(effect.getEffectDuration(), duration);
    QVERIFY(qAbs(effect.getDurationRatio() - ratioAfter) < 1e-9);

    // Adding a 2 s effect to an 8 s block gives it its ratio of the block.
    QTLHeadTailManager manager;
    auto eight = looseBlock(8 * kSecond);
    QEffectHeadTailChunk* added = effectOf(2 * kSecond, true);
    QVERIFY(manager.addHeadTail(eight.get(), added));
    // 2 s / 8 s * 100 = 25.
    QCOMPARE(added->getDurationRatio(), 25.0);
}

void tst_HeadTailEffects::placementInTheBlock()
{
    Host h(kSecond);
    QEffectHeadTailChunk* tail = h.put(h.f.video0, 3 * kSecond, false);
    QEffectHeadTailChunk* head = h.put(h.f.video0, 2 * kSecond, true);
    // A 3 s tail on the 0-10 s block starts at 10 - 3 = 7 s, and a head starts at the block's
    // start.
    QCOMPARE(tail->getBlockStartTime(), 7 * kSecond);
    QCOMPARE(head->getBlockStartTime(), qint64(0));
    QTimelinePrivate* info = h.f.view()->TimelineInfo();
    // At 100 px/s, the 7 s start is 700 px and the 3 s length is 300 px.
    QCOMPARE(tail->getVisibleStartX(info, false), 700);
    QCOMPARE(tail->getVisibleLength(info, false), 300);

    // On a 1 px block a tail keeps 2 px from the end and at least 4 px of width.
    h.f.video1->setBlockDuration(10000);
    // 10000 us at 100 px/s is 1 px, so this 5000 us tail is too small to draw at scale.
    QEffectHeadTailChunk* tiny = h.put(h.f.video1, 5000, false);
    // 1 - 2 puts the start at most 2 px left of the block's 1 px end.
    QVERIFY(tiny->getVisibleStartX(info, false) <= 1 - 2);
    QCOMPARE(tiny->getVisibleLength(info, false), 4);
}

void tst_HeadTailEffects::addingReplacesTheSide()
{
    Host h(kSecond);
    h.put(h.f.video0, kSecond, true);
    QStringList order;
    // The recorded order shows the manager emits delete before add when the side already holds an
    // effect.
    QObject::connect(h.manager(), &QTLHeadTailManager::emitDeleteHeadTail, h.manager(),
                     [&order] { order << QStringLiteral("delete"); });
    QObject::connect(h.manager(), &QTLHeadTailManager::emitAddedHeadTail, h.manager(),
                     [&order] { order << QStringLiteral("add"); });
    const int entries = h.stack()->count();
    QRNTLUndoManager* undo = h.f.widget()->undoManager();
    undo->beginUndoEvents(QStringLiteral("second head"));
    QEffectHeadTailChunk* second = effectOf(2 * kSecond, true);
    QVERIFY(h.manager()->addHeadTail(h.f.video0, second));
    undo->endUndoEvents();
    QCOMPARE(order, QStringList({QStringLiteral("delete"), QStringLiteral("add")}));
    QCOMPARE(h.f.video0->getEffectController()->getHeadTail(true), second);
    // Replacing records two separate entries inside the undo events: the removal first, then the
    // add.
    QCOMPARE(h.stack()->count(), entries + 2);
    QCOMPARE(h.stack()->command(entries)->text(), QStringLiteral("remove HeadTail"));
    QCOMPARE(h.stack()->command(entries + 1)->text(), QStringLiteral("add HeadTail"));
}

void tst_HeadTailEffects::audioBlocksTakeNone()
{
    QTLHeadTailManager manager;
    QSignalSpy added(&manager, &QTLHeadTailManager::emitAddedHeadTail);
    auto audio = looseBlock(5 * kSecond, BlockMediaAudio);
    std::unique_ptr<QEffectHeadTailChunk> effect(effectOf(kSecond, true));
    // An audio-only block refuses the effect: no signal is sent, and the effect stays owned by the
    // unique_ptr.
    QVERIFY(!manager.addHeadTail(audio.get(), effect.get()));
    QCOMPARE(added.count(), 0);
    QVERIFY(!audio->getEffectController()->getHeadTail(true));
}

void tst_HeadTailEffects::currentManagerNeverDangles()
{
    // No timeline of an earlier test lives on.
    QCOMPARE(QTLHeadTailManager::getHeadTailManger(), nullptr);
    // The first manager made becomes current, and a second one does not displace it.
    auto first = std::make_unique<QTLHeadTailManager>();
    QCOMPARE(QTLHeadTailManager::getHeadTailManger(), first.get());
    auto second = std::make_unique<QTLHeadTailManager>();
    QCOMPARE(QTLHeadTailManager::getHeadTailManger(), first.get());
    // The current one goes while another lives: that one takes its place.
    first.reset();
    QCOMPARE(QTLHeadTailManager::getHeadTailManger(), second.get());
    second.reset();
    QCOMPARE(QTLHeadTailManager::getHeadTailManger(), nullptr);
}

void tst_HeadTailEffects::copyAsksTheBlocksOwnHost()
{
    auto first = std::make_unique<Host>(kSecond);
    Host second(kSecond);
    auto answer = [](Host& host, const QString& text) {
        QObject::connect(host.manager(), &QTLHeadTailManager::emitHeadTailCopyData, host.manager(),
                         [text](QEffectHeadTailChunk*, QVariant& value) { value = text; });
    };
    answer(*first, QStringLiteral("first host"));
    answer(second, QStringLiteral("second host"));
    second.put(second.f.video0, kSecond, true);
    // With first gone, only second's handler can answer, so the copied data must come from the
    // host of the block it was copied from.
    first.reset();

    auto copy = looseBlock(10 * kSecond);
    copy->getEffectController()->copyEffectCtrlData(*second.f.video0->getEffectController());
    QEffectHeadTailChunk* copied = copy->getEffectController()->getHeadTail(true);
    QVERIFY(copied);
    QCOMPARE(copied->getVariant().toString(), QStringLiteral("second host"));
    QCOMPARE(copied->getEffectDuration(), kSecond);
}

void tst_HeadTailEffects::dragPreview_data()
{
    QTest::addColumn<qint64>("hostLength");
    QTest::addColumn<qint64>("existingTail");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("head");
    QTest::addColumn<qint64>("tail");

    // Over the 0-10 s block of track 0: the left half takes a head, the right half a tail.
    QTest::newRow("left half: head") << 3 * kSecond << qint64(0) << 2 * kSecond << 3 * kSecond << qint64(0);
    QTest::newRow("right half: tail") << 3 * kSecond << qint64(0) << 8 * kSecond << qint64(0) << 3 * kSecond;
    // The 10 s block minus a 4 s tail leaves 6 s, so the 8 s host length is cut to 6 s.
    QTest::newRow("8 s beside a 4 s tail: 6 s head") << 8 * kSecond << 4 * kSecond << 2 * kSecond << 6 * kSecond
                                                     << qint64(0);
    // Over a side that already has an effect, the preview takes that effect's 4 s, not the host's
    // 2 s.
    QTest::newRow("over an existing tail: its length") << 2 * kSecond << 4 * kSecond << 8 * kSecond << qint64(0)
                                                       << 4 * kSecond;
    // A 10 s tail fills the 10 s block, so no head preview shows.
    QTest::newRow("tail covers the block: no room") << 2 * kSecond << 10 * kSecond << 2 * kSecond << qint64(0)
                                                    << qint64(0);
}

void tst_HeadTailEffects::dragPreview()
{
    QFETCH(qint64, hostLength);
    QFETCH(qint64, existingTail);
    QFETCH(qint64, time);
    QFETCH(qint64, head);
    QFETCH(qint64, tail);

    Host h(hostLength);
    if (existingTail > 0)
        h.put(h.f.video0, existingTail, false);
    const QPoint pos = h.at(0, time);
    QVERIFY(h.enter(pos));
    QVERIFY(h.move(pos));
    QCOMPARE(Host::preview(h.f.video0, true), head);
    QCOMPARE(Host::preview(h.f.video0, false), tail);
    // The delegate marks accept bands for the kinds the host answered with.
    QCOMPARE(h.filter->headTailDelegate()->getShowAcceptDraw(), QFlags<blockMediaType>(BlockMediaVideo));

    // Leaving takes the preview away; a later drag over another block shows none here.
    QDragLeaveEvent leave;
    QVERIFY(h.filter->dragLeaveEvent(&leave));
    QCOMPARE(Host::preview(h.f.video0, true), qint64(0));
    QCOMPARE(Host::preview(h.f.video0, false), qint64(0));
    QVERIFY(!h.filter->headTailDelegate()->getShowAcceptDraw());
    // 12 s lies over the 10-20 s block, so its head preview is the host length capped at that
    // block's 10 s.
    const QPoint other = h.at(0, 12 * kSecond);
    QVERIFY(h.enter(other));
    QVERIFY(h.move(other));
    QCOMPARE(Host::preview(h.f.video0, true), qint64(0));
    QCOMPARE(Host::preview(h.f.video0, false), qint64(0));
    QCOMPARE(Host::preview(h.f.video1, true), std::min(hostLength, 10 * kSecond));
}

void tst_HeadTailEffects::dragRefusals()
{
    // The host leaves the length at 0: the drag is not taken.
    Host refused(0);
    QVERIFY(!refused.enter(refused.at(0, 2 * kSecond)));

    // Another format.
    Host h(kSecond);
    QMimeData text;
    text.setText(QStringLiteral("intro"));
    QDragEnterEvent other(h.at(0, 2 * kSecond), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Plain text lacks kFormat, so the same filter refuses it.
    QVERIFY(!h.filter->dragEnterEvent(&other));

    // Over the audio-only block no preview shows; the video block above it still accepts.
    QVERIFY(h.enter(h.at(1, 22 * kSecond)));
    h.move(h.at(1, 22 * kSecond));
    // The sum is 0 only when neither side of the audio-only block shows a preview.
    QCOMPARE(Host::preview(h.f.audio, true) + Host::preview(h.f.audio, false), qint64(0));

    // Kinds no block has: no track accepts and the move is ignored.
    Host photos(kSecond, BlockMediaPhoto);
    // The enter is taken because the host answered with a length; only the move finds no block of
    // that kind.
    QVERIFY(photos.enter(photos.at(0, 2 * kSecond)));
    QVERIFY(!photos.move(photos.at(0, 2 * kSecond)));
    QCOMPARE(Host::preview(photos.f.video0, true), qint64(0));
}

void tst_HeadTailEffects::dropIsOneStep()
{
    // A 3 s host length dropped at 8 s lands in the right half of the 0-10 s block, so it becomes
    // a tail.
    Host h(3 * kSecond);
    const QStringList before = TimelineSnapshot::take(h.f.widget());
    const int entries = h.stack()->count();
    QSignalSpy added(h.manager(), &QTLHeadTailManager::emitAddedHeadTail);
    const QPoint pos = h.at(0, 8 * kSecond);
    QVERIFY(h.enter(pos));
    QVERIFY(h.move(pos));
    QVERIFY(h.drop(pos));
    QEffectHeadTailChunk* tail = h.f.video0->getEffectController()->getHeadTail(false);
    QVERIFY(tail);
    QCOMPARE(tail->getEffectDuration(), 3 * kSecond);
    // The dropped tail has check 2, the value deleteSelected sets to make getHeadTailSelectCount
    // count an effect.
    QCOMPARE(tail->GetCheck(), 2);
    QCOMPARE(tail->getVariant().toString(), QStringLiteral("intro"));
    QCOMPARE(added.count(), 1);
    QCOMPARE(Host::preview(h.f.video0, false), qint64(0));
    // The whole drop is one stack entry, and the preview is cleared once it lands.
    QCOMPARE(h.stack()->count(), entries + 1);
    QCOMPARE(h.stack()->command(entries)->text(), QStringLiteral("drag add HeadTail medias"));
    checkUndoRedo(h, before);
}

void tst_HeadTailEffects::dropReplacingAnEffect()
{
    Host h(3 * kSecond);
    // An existing 1 s head makes the drop at 2 s replace it; the preview shows that 1 s length
    // rather than the host's 3 s.
    h.put(h.f.video0, kSecond, true);
    const QStringList before = TimelineSnapshot::take(h.f.widget());
    const int entries = h.stack()->count();
    const QPoint pos = h.at(0, 2 * kSecond);
    QVERIFY(h.enter(pos));
    QVERIFY(h.move(pos));
    QCOMPARE(Host::preview(h.f.video0, true), kSecond);
    QVERIFY(h.drop(pos));
    QCOMPARE(h.stack()->count(), entries + 1);
    // The drop is one macro whose children start with the removal, contain the add after it, and
    // end with the check-state change.
    const QUndoCommand* macro = h.stack()->command(entries);
    QStringList texts;
    for (int i = 0; i < macro->childCount(); ++i)
        texts << macro->child(i)->text();
    QCOMPARE(texts.first(), QStringLiteral("remove HeadTail"));
    QVERIFY(texts.indexOf(QStringLiteral("add HeadTail")) > 0);
    QCOMPARE(texts.last(), QStringLiteral("Set HeadTail CheckState"));
    checkUndoRedo(h, before);
}

void tst_HeadTailEffects::dropWithRecordingOffLeavesTheStackAlone()
{
    Host h(3 * kSecond);
    // With recording off, the effect is still added, but no entry is pushed.
    h.f.widget()->undoManager()->setUndoEnable(false);
    const int entries = h.stack()->count();
    const QPoint pos = h.at(0, 2 * kSecond);
    QVERIFY(h.enter(pos));
    QVERIFY(h.move(pos));
    QVERIFY(h.drop(pos));
    QVERIFY(h.f.video0->getEffectController()->getHeadTail(true));
    QCOMPARE(h.stack()->count(), entries);
}

void tst_HeadTailEffects::deleteSelected()
{
    Host h(kSecond);
    const int empty = h.stack()->count();
    // With nothing selected, deleting pushes nothing.
    h.filter->deleteSelectHeadTailChunk();
    QCOMPARE(h.stack()->count(), empty);

    QEffectHeadTailChunk* head = h.put(h.f.video0, kSecond, true);
    QEffectHeadTailChunk* tail = h.put(h.f.video2, kSecond, false);
    head->SetCheck(2);
    tail->SetCheck(2);
    QCOMPARE(h.manager()->getHeadTailSelectCount(), 2);
    const QStringList before = TimelineSnapshot::take(h.f.widget());
    QSignalSpy selection(h.manager(), &QTLHeadTailManager::emitHeadTailSelectChange);
    // The cutter switches the timeline's keys off; an editor has them.
    h.f.widget()->setTLShortcutEnabled(true);
    // The Delete key goes to the view, which removes both selected effects as a single stack
    // entry.
    QTest::keyClick(h.f.view(), Qt::Key_Delete);
    QVERIFY(!h.f.video0->getEffectController()->getHeadTail(true));
    QVERIFY(!h.f.video2->getEffectController()->getHeadTail(false));
    // At least one selection-change signal is required; the exact number is not fixed here.
    QVERIFY(selection.count() >= 1);
    QCOMPARE(h.stack()->count(), empty + 1);
    checkUndoRedo(h, before);
}

void tst_HeadTailEffects::edgeDragIsOneStep()
{
    Host h(kSecond);
    GestureDriver drive(h.f);
    QEffectHeadTailChunk* head = h.put(h.f.video0, 2 * kSecond, true);
    const int entries = h.stack()->count();
    // The head's inner edge at 2 s, dragged one second to the right in steps.
    const QPoint edge = drive.at(2 * kSecond, h.f.track(0)) - QPoint(1, 0);
    // Pressing on the edge selects the head (check 2) before any move.
    drive.press(edge);
    QCOMPARE(head->GetCheck(), 2);
    // Four steps of 25 px; at 100 px/s, each step is 0.25 s.
    for (int step = 1; step <= 4; ++step)
        drive.move(edge + QPoint(25 * step, 0));
    // The release lands 100 px, that is 1 s, right of the press, so the head grows to 3 s; the
    // moves and the release together make one entry.
    drive.release(edge + QPoint(100, 0));
    QCOMPARE(head->getEffectDuration(), 3 * kSecond);
    QCOMPARE(h.stack()->count(), entries + 1);
    QCOMPARE(h.stack()->command(entries)->text(), QStringLiteral("operate HeadTail MoveCommands "));
    h.stack()->undo();
    QCOMPARE(head->getEffectDuration(), 2 * kSecond);
    // Undo restores the ratio too: 2 s of the 10 s block is 20.
    QCOMPARE(head->getDurationRatio(), 20.0);
    h.stack()->redo();
    QCOMPARE(head->getEffectDuration(), 3 * kSecond);
}

void tst_HeadTailEffects::moveCommandSkipsOnlyLostEffects()
{
    Host h(kSecond);
    QEffectHeadTailChunk* lost = h.put(h.f.video0, 2 * kSecond, true);
    QEffectHeadTailChunk* kept = h.put(h.f.video2, 2 * kSecond, true);
    for (QEffectHeadTailChunk* effect : {lost, kept}) {
        // savePressValue records the 2 s length that undo returns to; the 3 s set after it is what
        // redo applies.
        effect->savePressValue();
        effect->setEffectDuration(3 * kSecond);
    }
    std::vector<QEffectHeadTailChunk*> effects{lost, kept};
    // Both commands use the same effects and the same 7; the stack merges the second push below
    // instead of adding an entry.
    auto* command = new RNTLHeadTailMoveCommand(h.f.widget(), effects, 7);
    QVERIFY(command->text().endsWith(QLatin1Char(' ')));
    h.stack()->push(command);
    // A second step of the same drag merges into it.
    kept->setEffectDuration(4 * kSecond);
    const int entries = h.stack()->count();
    h.stack()->push(new RNTLHeadTailMoveCommand(h.f.widget(), effects, 7));
    QCOMPARE(h.stack()->count(), entries);

    // The first block moves behind the stack's back: its effect is lost to the command.
    h.f.video0->setBlockStartTime(30 * kSecond);
    // Undo returns kept to its pressed 2 s but leaves lost at 3 s, because its block moved after
    // the command was made.
    h.stack()->undo();
    QCOMPARE(kept->getEffectDuration(), 2 * kSecond);
    QCOMPARE(lost->getEffectDuration(), 3 * kSecond);
    h.stack()->redo();
    // Redo applies kept's 4 s from the merged second step.
    QCOMPARE(kept->getEffectDuration(), 4 * kSecond);
}

void tst_HeadTailEffects::trimKeepsLengthsOrFollowsRatio()
{
    Host h(kSecond);
    QEffectHeadTailChunk* head = h.put(h.f.video0, 2 * kSecond, true);
    QCOMPARE(head->getDurationRatio(), 20.0);
    // Trimming the block to 8 s with the ratio mode off keeps the 2 s length and recomputes the
    // ratio: 2 / 8 * 100 = 25.
    h.f.video0->setBlockDuration(8 * kSecond);
    // The 2 passed here, like the 1 and 3 below, is the operation value given to the filter; only
    // the outcomes are checked.
    h.filter->mediaOperatedTrimChange(h.f.video0, 2);
    QCOMPARE(head->getEffectDuration(), 2 * kSecond);
    QCOMPARE(head->getDurationRatio(), 25.0);

    // With the ratio mode on, the effect follows the block instead.
    h.filter->setMediaOperateChangeRatio(true);
    QVERIFY(h.filter->getIsChangeRatioFollowParent(h.f.video0));
    QSignalSpy changed(h.manager(), &QTLHeadTailManager::emitHeadTailDurtionChange);
    h.f.video0->setBlockDuration(4 * kSecond);
    // With the ratio mode on, 25 percent of the new 4 s gives 1 s, and exactly one duration-change
    // signal is sent.
    h.filter->mediaOperatedTrimChange(h.f.video0, 1);
    QCOMPARE(head->getEffectDuration(), kSecond);
    QCOMPARE(changed.count(), 1);
    // Other operations leave the effects alone.
    h.f.video0->setBlockDuration(8 * kSecond);
    // With the value 3, the 1 s length stays even though the block grew to 8 s.
    h.filter->mediaOperatedTrimChange(h.f.video0, 3);
    QCOMPARE(head->getEffectDuration(), kSecond);
}

void tst_HeadTailEffects::acceptBands_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("band");

    // 100 px gives a band of a fifth of the width: 20 px.
    QTest::newRow("100 px: a fifth") << 100 << 20;
    // A fifth of 1000 px would be 200 px, but the band is capped at 50.
    QTest::newRow("1000 px: at most 50") << 1000 << 50;
}

void tst_HeadTailEffects::acceptBands()
{
    QFETCH(int, width);
    QFETCH(int, band);

    Host h(kSecond);
    QTLHeadTailDelegate* painter = h.filter->headTailDelegate();
    QVERIFY(painter);
    QImage image(width, 10, QImage::Format_ARGB32);
    auto paint = [&] {
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter->drawAcceptBackground(&p, QRect(0, 0, width, 10), QTrackOptionItem(), h.f.video0);
    };
    // With no accepted kinds set, nothing is painted, so the middle stays transparent.
    paint();
    QCOMPARE(qAlpha(image.pixel(width / 2, 5)), 0);

    painter->setShowAcceptDraw(QFlags<blockMediaType>(BlockMediaVideo));
    paint();
    // The left edge takes the palette's highlight colour, checked on the red channel within 3.
    const QColor edge = painter->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(qAbs(qRed(image.pixel(0, 5)) - edge.red()) <= 3);
    // Just inside each band the image is painted, just past the left band it falls to almost
    // nothing, and the middle stays clear.
    QVERIFY(qAlpha(image.pixel(band - 5, 5)) > 8);
    QVERIFY(qAlpha(image.pixel(band + 2, 5)) <= 3);
    QVERIFY(qAlpha(image.pixel(width - band + 5, 5)) > 8);
    QVERIFY(qAlpha(image.pixel(width / 2, 5)) <= 3);

    // A block of another kind, or an audio-only one, gets no mark.
    painter->setShowAcceptDraw(QFlags<blockMediaType>(BlockMediaPhoto));
    paint();
    // Photo is not video0's kind, so not even the edge is painted.
    QCOMPARE(qAlpha(image.pixel(0, 5)), 0);
}

QTEST_MAIN(tst_HeadTailEffects)
#include "tst_HeadTailEffects.moc"
