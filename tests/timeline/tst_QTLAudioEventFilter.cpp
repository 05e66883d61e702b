// The audio filter on the fixture timeline: the cutter's pass-through, drags of the volume
// line and fade handles at the audio painter's geometry, the fade repair, the code setters
// with their undo steps, and audio detaching.

#include "GestureDriver.h"
#include "TimelineSnapshot.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNTranslator.h"

#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLChangeFadeInCommand.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QTLAudioDelegate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"

#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Each test builds a fresh fixture timeline and a gesture driver in init, gives the fixture's
// blocks audio and clears the undo stack, so step counts start from zero. Gestures go through the
// driver to the view's viewport, and geometry() recomputes the volume line and handle positions
// from the painter, so presses land where the filter hit-tests. Results are read back from the
// block's audio controller, the resize tip's text and the undo stack. TimelineSnapshot lists taken
// before and after an edit must match again after undo and redo. Editing tests call editingOn
// first, because the fixture's cutter set-up draws no audio.
constexpr qint64 kSecond = TimelineFixture::kSecond;

// The geometry the filter hit-tests with, read from the painter as the filter reads it.
struct AudioGeometry
{
    QRect area;   // the block's audio area
    QRect volume; // its volume area
    // Pixels the line can move: the volume area's height less the line's width, so 0 when the line
    // is as thick as the area.
    int travel = 0;
    // Top of the volume line: at volume 0 it sits travel pixels below the area's top, at volume 1
    // on the top itself; e.g. travel 40 and volume 0.5 give volume.top() + 40 - 20 = volume.top()
    // + 20.
    int lineTop = 0;
};

} // namespace

class tst_QTLAudioEventFilter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cutterSetUpPassesEveryEvent();
    void volumeDragClampsAndIsOneStep_data();
    void volumeDragClampsAndIsOneStep();
    void volumeDragWithoutRoomKeepsVolume();
    void fadeInDragShowsTipAndUndoes();
    void pressTipTranslated_data();
    void pressTipTranslated();
    void equalDistanceTakesFadeOut();
    void hoveredBlockDeleted();
    void correctMediaFadeTime_data();
    void correctMediaFadeTime();
    void codeSettersRoundTrip_data();
    void codeSettersRoundTrip();
    void fadeCommandFindsBlockByTime();
    void detachMovesAudioToFreeTrack();
    void detachWithoutCopyChangesNothing();

private:
    // The helpers read through m_fixture on every call, so they always reach the current test's
    // fixture, which init rebuilds each time.
    QTLAudioEventFilter* filter() const { return m_fixture->view()->audioFilter(); }
    QTLAudioDelegate* delegate() const
    {
        return m_fixture->view()->trackDelegate()->trackBlockDelegate()->audioDelegate();
    }
    QUndoStack* stack() const { return m_fixture->widget()->undoManager()->undoStack(); }
    // Visual rect of the track's model row, found through the driver, with its bottom pixel row
    // dropped; geometry() passes this cell to the filter to get the audio rect.
    QRect cell(QTrackItemChunk* track) const
    {
        QRect rect = m_fixture->view()->visualRect(m_fixture->view()->model()->index(m_driver->rowOf(track), 0));
        rect.setBottom(rect.bottom() - 1);
        return rect;
    }
    // Reads the areas in the order the filter does: audio rect from the cell, volume rect from the
    // audio rect, then the line from the block's current volume. Call it again after changing the
    // volume or the line width, as volumeDragWithoutRoomKeepsVolume does.
    AudioGeometry geometry(QMediaBlockChunk* block) const
    {
        AudioGeometry g;
        g.area = filter()->getAudioRect(cell(static_cast<QTrackItemChunk*>(block->getParent())), block);
        g.volume = delegate()->audioVolumeRect(g.area);
        g.travel = g.volume.bottom() - g.volume.top() - delegate()->audioDrawAttribute().volumeLineWidth;
        g.lineTop = g.volume.top() + g.travel
                    - static_cast<int>(std::trunc(block->getAudioController()->getAudioVolume(false) * g.travel));
        return g;
    }
    // Both flags are needed: drawing alone still lets every event through, as
    // cutterSetUpPassesEveryEvent checks.
    void editingOn()
    {
        delegate()->setAudioDrawEnable(true);
        delegate()->setAuidoEditEnable(true);
    }

    std::unique_ptr<TimelineFixture> m_fixture;
    std::unique_ptr<GestureDriver> m_driver;
};

void tst_QTLAudioEventFilter::init()
{
    m_fixture = std::make_unique<TimelineFixture>();
    m_driver = std::make_unique<GestureDriver>(*m_fixture);
    QVERIFY(QTest::qWaitForWindowExposed(m_fixture->widget()));
    // Each fixture block gets audio and a drawn audio background, so every one has an audio area
    // the filter can hit.
    for (QMediaBlockChunk* block : {m_fixture->video0, m_fixture->video1, m_fixture->video2, m_fixture->audio}) {
        block->setHaveAudioEnable(true);
        block->setAudioBgEnable(true);
    }
    // Turns on the resize tip, whose shown text the drag and press tests compare.
    m_fixture->view()->setResizeTipEnable(true);
    // Cleared so each test's count() and text(0) refer only to the steps it records itself.
    stack()->clear();
}

void tst_QTLAudioEventFilter::cleanup()
{
    // The driver was built on the fixture, so it is released first.
    m_driver.reset();
    m_fixture.reset();
}

void tst_QTLAudioEventFilter::cutterSetUpPassesEveryEvent()
{
    // The cutter draws no audio: a press right on the volume line reaches the view.
    QMediaBlockChunk* block = m_fixture->video0;
    const AudioGeometry g = geometry(block);
    // One pixel below the line's top, at the x the other volume tests press on.
    const QPoint on(100, g.lineTop + 1);
    QWidget* port = m_driver->port();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, on, port->mapToGlobal(on), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // A false return from eventFilter means the filter did not take the event, so the viewport
        // gets it.
        QVERIFY(!filter()->eventFilter(port, &event));
    }
    // Drawing without editing passes them on too.
    delegate()->setAudioDrawEnable(true);
    delegate()->setAuidoEditEnable(false);
    QMouseEvent press(QEvent::MouseButtonPress, on, port->mapToGlobal(on), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QVERIFY(!filter()->eventFilter(port, &press));
}

void tst_QTLAudioEventFilter::volumeDragClampsAndIsOneStep_data()
{
    QTest::addColumn<int>("dy");
    QTest::addColumn<double>("expected");
    // Dragging 400 px either way overshoots the volume area, so the volume clamps to 1.0 above it
    // and 0.0 below it.
    QTest::newRow("above the area") << -400 << 1.0;
    QTest::newRow("below the area") << 400 << 0.0;
}

void tst_QTLAudioEventFilter::volumeDragClampsAndIsOneStep()
{
    QFETCH(int, dy);
    QFETCH(double, expected);
    editingOn();
    QMediaBlockChunk* block = m_fixture->video0;
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    const AudioGeometry g = geometry(block);
    QVERIFY(g.travel > 0);
    QSignalSpy edited(filter(), &QTLAudioEventFilter::emitVolumeEdited);

    const QPoint start(100, g.lineTop + 1);
    m_driver->press(start);
    // Two moves before the release must still add up to a single undo step.
    m_driver->move(start + QPoint(0, dy / 2));
    m_driver->move(start + QPoint(0, dy));
    // The tip shows the volume times 200 as a percentage, so 1.0 reads 200% and 0.0 reads 0%.
    QCOMPARE(m_fixture->view()->blockResizeTipsWgt()->shownText(),
             QStringLiteral("Volume: %1%").arg(static_cast<int>(expected * 200)));
    m_driver->release(start + QPoint(0, dy));

    QCOMPARE(block->getAudioController()->getAudioVolume(false), expected);
    // Only checked for at least one emission, since the signal may fire on each move.
    QVERIFY(edited.count() >= 1);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("change volume mouse release"));
    const QStringList after = TimelineSnapshot::take(m_fixture->widget());
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), after);
}

void tst_QTLAudioEventFilter::volumeDragWithoutRoomKeepsVolume()
{
    editingOn();
    QMediaBlockChunk* block = m_fixture->video0;
    // A line as thick as the volume area leaves it no travel.
    const AudioGeometry g = geometry(block);
    // The assignment reaches the painter's own attribute, as the second geometry() read shows
    // travel 0.
    delegate()->audioDrawAttribute().volumeLineWidth = g.volume.bottom() - g.volume.top();
    const AudioGeometry flat = geometry(block);
    QCOMPARE(flat.travel, 0);

    // With no travel the line fills the volume area, so its top is pressed.
    const QPoint start(100, flat.lineTop);
    m_driver->press(start);
    m_driver->move(start + QPoint(0, -30));
    m_driver->release(start + QPoint(0, -30));
    // 0.5 is the fixture's volume, untouched, and a drag that changes nothing records no step.
    QCOMPARE(block->getAudioController()->getAudioVolume(false), 0.5);
    QCOMPARE(stack()->count(), 0);
}

void tst_QTLAudioEventFilter::fadeInDragShowsTipAndUndoes()
{
    editingOn();
    QMediaBlockChunk* block = m_fixture->video0;
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    const AudioGeometry g = geometry(block);
    QSignalSpy edited(filter(), &QTLAudioEventFilter::emitFadeInEdited);

    // Two pixels in from the audio area's top-left corner, where the fade-in handle stands while
    // the fade is 0.
    const QPoint handle(g.area.left() + 2, g.area.top() + 2);
    m_driver->press(handle);
    // 150 px right gives 1.5 s of fade-in (1500000), at the fixture's scale of 100 px a second
    // that equalDistanceTakesFadeOut also relies on.
    m_driver->move(handle + QPoint(150, 0));
    QCOMPARE(block->getAudioController()->getFadeInTime(false), 1500000);
    QCOMPARE(m_fixture->view()->blockResizeTipsWgt()->shownText(), QStringLiteral("Fade In: 00:00:01.500"));
    m_driver->release(handle + QPoint(150, 0));

    QVERIFY(edited.count() >= 1);
    // A fade-in drag leaves the fade-out untouched.
    QCOMPARE(block->getAudioController()->getFadeOutTime(false), 0);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("change InTime mouse release"));
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    // Redo is checked by value: the fade-in is back at 1.5 s.
    QCOMPARE(block->getAudioController()->getFadeInTime(false), 1500000);
}

void tst_QTLAudioEventFilter::pressTipTranslated_data()
{
    QTest::addColumn<bool>("onFade");
    QTest::addColumn<QString>("expected");
    // The press alone shows the tip; at the fixture's volume of 0.5 the line reads 100%.
    QTest::newRow("volume line") << false << QStringLiteral("Lautstärke: 100%");
    QTest::newRow("fade-in handle") << true << QStringLiteral("Einblenden: 00:00:00.000");
}

void tst_QTLAudioEventFilter::pressTipTranslated()
{
    QFETCH(bool, onFade);
    QFETCH(QString, expected);
    QRNTranslator translator;
    // The translator is loaded from the project's resource file and switched to German before the
    // press builds the tip text.
    QVERIFY(translator.loadFile(QRNProjectPath::getResourcePath("/Language/Translate.xml")));
    translator.setCurLanguage(RN_PRO::German);
    QVERIFY(QCoreApplication::installTranslator(&translator));
    editingOn();
    const AudioGeometry g = geometry(m_fixture->video0);
    m_driver->press(onFade ? QPoint(g.area.left() + 2, g.area.top() + 2) : QPoint(100, g.lineTop + 1));
    const QString shown = m_fixture->view()->blockResizeTipsWgt()->shownText();
    // Removed before the compare, since a failing QCOMPARE returns at once and would leave German
    // installed for the next row.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(shown, expected);
}

void tst_QTLAudioEventFilter::equalDistanceTakesFadeOut()
{
    editingOn();
    // 10 s block, fades of 5 s each: both handles stand on the block's middle.
    QMediaBlockChunk* block = m_fixture->video0;
    block->getAudioController()->setFadeInTime(5 * kSecond);
    block->getAudioController()->setFadeOutTime(5 * kSecond);
    const AudioGeometry g = geometry(block);
    // 500 px right of the block's left edge is 5 s in, where both 5 s fades meet.
    const QPoint middle(g.area.left() + 500, g.area.top() + 2);

    QMediaBlockChunk* volumeBlock = nullptr;
    QMediaBlockChunk* fadeBlock = nullptr;
    bool fadeIn = true;
    QRect rect;
    // fineOpearteChunk fills the out-parameters for the point: which block's fade is hit, which
    // handle, and that block's audio rect.
    QVERIFY(filter()->fineOpearteChunk(middle, &volumeBlock, &fadeBlock, fadeIn, rect));
    QCOMPARE(fadeBlock, block);
    QVERIFY(!fadeIn);
    QCOMPARE(rect, g.area);
    // A hit on a fade handle leaves the volume block unset.
    QCOMPARE(volumeBlock, nullptr);
}

void tst_QTLAudioEventFilter::hoveredBlockDeleted()
{
    editingOn();
    QMediaBlockChunk* block = m_fixture->video0;
    const AudioGeometry g = geometry(block);
    // Hovering the line highlights it and shows the block's fade handles.
    m_driver->move(QPoint(100, g.lineTop + 1), Qt::NoModifier, Qt::NoButton);
    QVERIFY(block->getAudioController()->getActiveVolume());
    QVERIFY(block->getAudioController()->getFadeShow());
    // Check state 2 marks the block selected, so deleteAllSelectBlock removes it.
    block->SetCheck(2);
    m_fixture->view()->deleteAllSelectBlock();
    QVERIFY(m_fixture->track(0)->indexOf(block) < 0);
    // The filter forgot the deleted block: moving away touches nothing freed.
    m_driver->move(QPoint(100, 2), Qt::NoModifier, Qt::NoButton);
    m_driver->move(QPoint(600, g.lineTop + 1), Qt::NoModifier, Qt::NoButton);
}

void tst_QTLAudioEventFilter::correctMediaFadeTime_data()
{
    QTest::addColumn<bool>("fadeOutFirst");
    QTest::addColumn<qint64>("fadeIn");
    QTest::addColumn<qint64>("fadeOut");
    // The fades of 0.8 s and 0.5 s add up to 1.3 s and both rows expect 1 s in total afterwards:
    // the winning fade keeps its length and the other gets the rest. That is 1.0 - 0.5 = 0.5 s of
    // fade-in in this row, and 1.0 - 0.8 = 0.2 s of fade-out in the next.
    QTest::newRow("fade-out wins") << true << qint64(500000) << qint64(500000);
    QTest::newRow("fade-in wins") << false << qint64(800000) << qint64(200000);
}

void tst_QTLAudioEventFilter::correctMediaFadeTime()
{
    QFETCH(bool, fadeOutFirst);
    QFETCH(qint64, fadeIn);
    QFETCH(qint64, fadeOut);
    // A separate audio block on track 1, so the fixture's own blocks keep their fades.
    QMediaBlockChunk* block =
        m_fixture->widget()->addTrackBlockChunk(m_fixture->track(1), kSecond, 30 * kSecond, BlockMediaAudio, 0, 0);
    QVERIFY(block);
    block->setHaveAudioEnable(true);
    block->setAudioBgEnable(true);
    block->getAudioController()->setFadeInTime(800000);
    block->getAudioController()->setFadeOutTime(500000);

    // Off while the cutter's set-up draws no audio.
    filter()->correctMediaFadeTime(block, fadeOutFirst);
    QCOMPARE(block->getAudioController()->getFadeInTime(false), 800000);

    editingOn();
    {
        // The bracket gathers what the correction records into the single step counted below; it
        // closes at the end of the scope.
        QRNTLUndoBracket bracket(m_fixture->widget()->undoManager(), QStringLiteral("trim"));
        filter()->correctMediaFadeTime(block, fadeOutFirst);
    }
    QCOMPARE(block->getAudioController()->getFadeInTime(false), fadeIn);
    QCOMPARE(block->getAudioController()->getFadeOutTime(false), fadeOut);
    QCOMPARE(stack()->count(), 1);
    stack()->undo();
    QCOMPARE(block->getAudioController()->getFadeInTime(false), 800000);
    QCOMPARE(block->getAudioController()->getFadeOutTime(false), 500000);
}

void tst_QTLAudioEventFilter::codeSettersRoundTrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("audio switch") << QStringLiteral("enable") << QStringLiteral("change Media AudioEnable code set");
    QTest::newRow("mute") << QStringLiteral("mute") << QStringLiteral("change Audio Mute set");
}

void tst_QTLAudioEventFilter::codeSettersRoundTrip()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QMediaBlockChunk* block = m_fixture->video1;
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    if (kind == QLatin1String("enable"))
        filter()->changeMediaAudioEnable(block, false, true);
    else
        filter()->changeAudioMute(block, true, true, true);
    const QStringList after = TimelineSnapshot::take(m_fixture->widget());
    // The edit must change the snapshot, or the round trip below would prove nothing.
    QVERIFY(after != before);
    QCOMPARE(stack()->count(), 1);
    // Each setter records its step under its own text.
    QCOMPARE(stack()->text(0), text);
    stack()->undo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), after);
    // Replays record nothing.
    QCOMPARE(stack()->count(), 1);
}

void tst_QTLAudioEventFilter::fadeCommandFindsBlockByTime()
{
    QMediaBlockChunk* first = m_fixture->video0;
    QMediaBlockChunk* second = m_fixture->video1;
    first->getAudioController()->setFadeInTime(kSecond);
    second->getAudioController()->setFadeInTime(kSecond);
    // Built while the first block is still the track's first child; undoing it sets that block's
    // fade-in to 0, as checked below.
    RNTLChangeFadeInCommand command(m_fixture->widget(), first, 0, kSecond);
    // The first block moves to the end of its track's children, as a block put back by undo does.
    QTrackItemChunk* track = m_fixture->track(0);
    track->removeChildNote(first, false);
    track->addChildren(first);

    // Undo still reaches the first block at its new child position, and the second block, now
    // where the first used to be, keeps its fade-in, so the block is found by its time.
    command.undo();
    QCOMPARE(first->getAudioController()->getFadeInTime(false), 0);
    QCOMPARE(second->getAudioController()->getFadeInTime(false), kSecond);

    // Gone: nothing changes.
    track->removeChildNote(first, false);
    // With the block out of the track no block matches, so redoing, even twice, leaves the second
    // block's fade-in as it was.
    command.redo();
    command.redo();
    QCOMPARE(second->getAudioController()->getFadeInTime(false), kSecond);
    // The block goes back into the track before cleanup tears the fixture down.
    track->addChildren(first);
}

void tst_QTLAudioEventFilter::detachMovesAudioToFreeTrack()
{
    QMediaBlockChunk* block = m_fixture->video0;
    // Detaching selects the block and its copy; undo keeps the selection.
    block->SetCheck(2);
    // The audio part takes no keyframes, even from a block that carries them always.
    block->getKeyframeController()->setSupportKeyframe(TL::PolicySupportAlways);
    block->getKeyframeController()->addKeyframe(new QKeyframeChunk);
    const int tracks = m_fixture->manager()->getTrackCount();
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    // Returns true when an audio copy was made; the block then reports no audio of its own.
    QVERIFY(filter()->detachVideoMediaAudio(block));
    QVERIFY(!block->getHaveAudioEnable());
    // Track 1 holds a block over 0-10 s, so a new track takes the copy.
    QCOMPARE(m_fixture->manager()->getTrackCount(), tracks + 1);
    QRNTimeLineWgt* wgt = m_fixture->widget();
    // The copy's track is the one sorted right after track 0's source index.
    QTrackItemChunk* target =
        wgt->trackItemChunkAt(wgt->sourceToSortIndex(m_fixture->manager()->indexOf(m_fixture->track(0)) + 1));
    QVERIFY(target);
    QCOMPARE(target->getChildrenCount(), 1);
    auto* copy = dynamic_cast<QMediaBlockChunk*>(target->getChildren(0));
    QVERIFY(copy);
    QCOMPARE(copy->getMediaType(), BlockMediaAudio);
    QCOMPARE(copy->getPlayStartTime(), block->getPlayStartTime());
    QCOMPARE(copy->getPlayDuration(), block->getPlayDuration());
    QCOMPARE(copy->getKeyframeController()->count(), 0);
    // The copy falls back to the default keyframe policy instead of the source's always.
    QCOMPARE(copy->getKeyframeController()->getSupportKeyframe(), TL::PolicySupportDefault);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("detach MediaAudio code set"));
    const QStringList after = TimelineSnapshot::take(m_fixture->widget());
    stack()->undo();
    QVERIFY(block->getHaveAudioEnable());
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
    stack()->redo();
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), after);
}

void tst_QTLAudioEventFilter::detachWithoutCopyChangesNothing()
{
    // A block the track manager cannot copy (no duration) keeps its audio.
    QMediaBlockChunk* block = m_fixture->video0;
    // With no duration there is nothing to copy.
    block->setBlockDuration(0);
    const QStringList before = TimelineSnapshot::take(m_fixture->widget());
    // A failed detach returns false, records no step and leaves the snapshot as it was.
    QVERIFY(!filter()->detachVideoMediaAudio(block));
    QVERIFY(block->getHaveAudioEnable());
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(TimelineSnapshot::take(m_fixture->widget()), before);
}

QTEST_MAIN(tst_QTLAudioEventFilter)
#include "tst_QTLAudioEventFilter.moc"
