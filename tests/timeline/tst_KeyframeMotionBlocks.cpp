/*
 * Checks that keyframes and motions travel with a video block through copy, paste, split and
 * delete, with each copy holding its own host data, and that undo and redo restore them. Carrying
 * builds the shared starting state and counts the motion manager's add, remove and copy-data
 * signals. Its constructor zeroes the add count and clears the undo stack, so each test sees only
 * its own steps. effects renders a block's keyframes and motions as text for comparison with
 * kCarried. cleanup requires all host data to be released after each test.
 */
#include "HostEffectData.h"
#include "TimelineFixture.h"
#include "TimelineSnapshot.h"

#include "timeline/effects/QKeyframeChunk.h"
#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLKeyframeController.h"
#include "timeline/effects/QTLKeyframeEventFilter.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"

#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {
constexpr qint64 kSecond = TimelineFixture::kSecond;

// A timeline whose first block carries two keyframes and two motions with host data; the
// host counts what it is told about motions.
struct Carrying
{
    // Adds two keyframes at 1 s and 6 s with values 1 and 2, then clears the keyframe selection so
    // no keyframe starts selected.
    Carrying()
    {
        QTLKeyframeEventFilter* keyframes = f.view()->keyframeFilter();
        for (int i = 0; i < 2; ++i) {
            HostEffectData data(i + 1);
            keyframes->addKeyframeInfo(f.video0, (1 + 5 * i) * kSecond, &data);
        }
        keyframes->resetKeyframeCheckState(false);
        QTLMotionManager* motions = f.view()->motionManager();
        QObject::connect(motions, &QTLMotionManager::emitAddMotion, motions, [this] { ++added; });
        QObject::connect(motions, &QTLMotionManager::emitRemoveMotion, motions, [this] { ++removed; });
        QObject::connect(motions, &QTLMotionManager::emitMotionCopyData, motions, [this] { ++copied; });
        for (int i = 0; i < 2; ++i) {
            QMotionBlockChunk* motion = motions->createMotionChunk();
            motion->setVariant(QStringLiteral("m%1").arg(i));
            auto* data = new HostEffectData(10 + i);
            motion->setMediaDataController(data);
            // Releases the creator's reference once the motion holds the data, which cleanup's
            // zero count depends on.
            data->release();
            motions->addMotionChunk(f.video0, motion);
        }
        // Zeroes only added. The undo stack is cleared so that the setup cannot be undone by a
        // test.
        added = 0;
        f.widget()->undoManager()->undoStack()->clear();
    }

    QUndoStack* stack() { return f.widget()->undoManager()->undoStack(); }
    // The blocks of a track by start.
    QMediaBlockChunk* blockAt(int track, qint64 start)
    {
        for (QTreeNode* child : f.track(track)->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(child);
            if (block && block->getBlockStartTime() == start)
                return block;
        }
        return nullptr;
    }
    // Keyframe times are divided down to whole seconds, and motions follow in controller order,
    // each with its host value. The setup yields kCarried.
    static QString effects(QMediaBlockChunk* block)
    {
        QStringList parts;
        QTLKeyframeController* keyframes = block->getKeyframeController();
        for (int i = 0; i < keyframes->count(); ++i)
            parts << QStringLiteral("k%1:%2").arg(keyframes->indexAt(i)->getKeyframeTime() / kSecond).arg(
                         HostEffectData::valueOf(keyframes->indexAt(i)->getMediaDataController()));
        QTLMotionController* motions = block->getMotionController();
        for (int i = 0; i < motions->count(); ++i)
            parts << QStringLiteral("%1:%2").arg(motions->indexAt(i)->getVariant().toString()).arg(
                         HostEffectData::valueOf(motions->indexAt(i)->getMediaDataController()));
        return parts.join(QLatin1Char(' '));
    }

    TimelineFixture f;
    int added = 0;
    int removed = 0;
    int copied = 0;
};

const QString kCarried = QStringLiteral("k1:1 k6:2 m0:10 m1:11");
}

class tst_KeyframeMotionBlocks : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QCOMPARE(HostEffectData::alive(), 0); }

    void copyAndPasteCarryBoth();
    void splitGivesBothPartsBoth();
    void deleteReleasesAndUndoBringsBack();
    void clipboardAndTimelineGoWithoutLeaks();
};

void tst_KeyframeMotionBlocks::copyAndPasteCarryBoth()
{
    Carrying c;
    c.f.view()->changeBkChunkCheck(c.f.video0, 2);
    c.f.view()->copyBlockChunk();
    // The clipboard copy: the host copied each motion's value, nothing was announced.
    QCOMPARE(c.copied, 2);
    QCOMPARE(c.added, 0);
    // The clipboard holds one block copy whose effects match the source.
    QCOMPARE(c.f.manager()->getClipboardList().size(), 1);
    QCOMPARE(Carrying::effects(c.f.manager()->getClipboardList().first()), kCarried);

    c.f.widget()->playControl()->setCurrentTime(30 * kSecond);
    const QStringList before = TimelineSnapshot::take(c.f.widget());
    // The paste goes to the playhead, so the new block starts at 30 s and announces both of its
    // motions.
    c.f.view()->pasteBlockChunk();
    QMediaBlockChunk* pasted = c.blockAt(0, 30 * kSecond);
    QVERIFY(pasted);
    QCOMPARE(Carrying::effects(pasted), kCarried);
    QCOMPARE(c.added, 2);
    // The paste's own values and data: never shared with the source.
    QVERIFY(pasted->getMotionController()->indexAt(0)->getMediaDataController() !=
            c.f.video0->getMotionController()->indexAt(0)->getMediaDataController());
    QVERIFY(pasted->getKeyframeController()->indexAt(0)->getMediaDataController() !=
            c.f.video0->getKeyframeController()->indexAt(0)->getMediaDataController());
    const QStringList after = TimelineSnapshot::take(c.f.widget());

    c.stack()->undo();
    QCOMPARE(c.blockAt(0, 30 * kSecond), nullptr);
    // Undoing the paste removes the block and announces the removal of its two motions.
    QCOMPARE(c.removed, 2);
    c.stack()->redo();
    QCOMPARE(Carrying::effects(c.blockAt(0, 30 * kSecond)), kCarried);
    QCOMPARE(TimelineSnapshot::take(c.f.widget()), after);
    c.stack()->undo();
    // Undo of a paste leaves no block selected.
    c.f.view()->changeBkChunkCheck(c.f.video0, 2);
    QCOMPARE(TimelineSnapshot::take(c.f.widget()), before);
}

void tst_KeyframeMotionBlocks::splitGivesBothPartsBoth()
{
    Carrying c;
    const QStringList before = TimelineSnapshot::take(c.f.widget());
    c.f.view()->changeBkChunkCheck(c.f.video0, 2);
    // Splitting at 4 s yields blocks starting at 0 and at 4 s.
    c.f.view()->cutApartSelectChunkForTime(4 * kSecond);
    QMediaBlockChunk* left = c.blockAt(0, 0);
    QMediaBlockChunk* right = c.blockAt(0, 4 * kSecond);
    QVERIFY(left && right);
    // Keyframes keep their source times in both parts; each part has its own motions.
    QCOMPARE(Carrying::effects(left), kCarried);
    QCOMPARE(Carrying::effects(right), kCarried);
    QCOMPARE(c.added, 2);
    // Once for each copy, once for each command recording the copy's addition.
    QCOMPARE(c.copied, 4);
    const QStringList after = TimelineSnapshot::take(c.f.widget());

    c.stack()->undo();
    c.f.view()->resetAllMediaCheckState();
    QCOMPARE(TimelineSnapshot::take(c.f.widget()), before);
    c.stack()->redo();
    QCOMPARE(Carrying::effects(c.blockAt(0, 4 * kSecond)), kCarried);
    QCOMPARE(Carrying::effects(c.blockAt(0, 0)), kCarried);
    Q_UNUSED(after);
}

void tst_KeyframeMotionBlocks::deleteReleasesAndUndoBringsBack()
{
    Carrying c;
    const QStringList before = TimelineSnapshot::take(c.f.widget());
    c.f.view()->changeBkChunkCheck(c.f.video0, 2);
    // Deleting announces both motions as removed, but their host data stays alive for the undo
    // step.
    c.f.view()->deleteAllSelectBlock();
    QCOMPARE(c.blockAt(0, 0), nullptr);
    QCOMPARE(c.removed, 2);
    QCOMPARE(HostEffectData::alive() > 0, true);

    c.stack()->undo();
    QMediaBlockChunk* back = c.blockAt(0, 0);
    QVERIFY(back);
    QCOMPARE(Carrying::effects(back), kCarried);
    c.f.view()->resetAllMediaCheckState();
    QCOMPARE(TimelineSnapshot::take(c.f.widget()), before);
    c.stack()->redo();
    QCOMPARE(c.blockAt(0, 0), nullptr);
    // Redo removes the two motions again, bringing the removal count to 4.
    QCOMPARE(c.removed, 4);
}

void tst_KeyframeMotionBlocks::clipboardAndTimelineGoWithoutLeaks()
{
    {
        Carrying c;
        c.f.view()->changeBkChunkCheck(c.f.video0, 2);
        c.f.view()->copyBlockChunk();
        // A second copy replaces the first clipboard copy and its motions.
        c.f.view()->copyBlockChunk();
        // The paste and the split add more block copies, all of which must be freed when the
        // fixture is destroyed at the end of this scope.
        c.f.view()->pasteBlockChunkForTime(30 * kSecond, -1);
        c.f.view()->cutApartSelectChunkForTime(35 * kSecond);
    }
    // cleanup() finds every keyframe's and motion's data released.
}

QTEST_MAIN(tst_KeyframeMotionBlocks)
#include "tst_KeyframeMotionBlocks.moc"
