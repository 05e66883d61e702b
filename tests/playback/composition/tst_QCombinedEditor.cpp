// The combined editor on the codec library's recording double: it borrows the main player,
// shows the block's sub-tracks, hides the main tracks above the block, and leaves by keeping,
// cancelling or restoring the edits.
#include "CodravaDouble.h"
#include "TimelineFixture.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/composition/QCombinedEditor.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLCombinerController.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"

#include <QtTest>

namespace {

const qint64 kSecond = 1000000;

// The blocks on the combined block's sub-tracks, in track order.
QList<QMediaBlockChunk*> children(QMediaBlockChunk* combined)
{
    QList<QMediaBlockChunk*> blocks;
    QTrackItemChunk* root = combined->getCombinerController()->trackItemChunks();
    for (int i = 0; i < root->getChildrenCount(); ++i) {
        auto* track = static_cast<QTrackItemChunk*>(root->getChildren(unsigned(i)));
        for (int j = 0; j < track->getChildrenCount(); ++j)
            if (auto* block = dynamic_cast<QMediaBlockChunk*>(track->getChildren(unsigned(j))))
                blocks << block;
    }
    return blocks;
}

int childCount(QMediaBlockChunk* combined)
{
    return children(combined).size();
}

QMediaBlockChunk* firstChild(QMediaBlockChunk* combined)
{
    const QList<QMediaBlockChunk*> blocks = children(combined);
    return blocks.isEmpty() ? nullptr : blocks.first();
}

// A main timeline on a composition whose track 0 holds a combined block with one child,
// 2 s into a 10 s block.
struct MainTimeline
{
    MainTimeline()
        : fixture(false, false)
        , manager(fixture.widget())
    {
        manager.setPlayType(QTLPlayManager::CompositionPlay, false);
        combined = fixture.manager()->creatAddBlockChunk(fixture.track(0), 10 * kSecond, 0, BlockMediaCombined, 0, 0);
        QCombinerTrackManger tracks;
        tracks.setCombinerMediaChunk(combined);
        QMediaBlockChunk* child = tracks.addMediaChunk(BlockMediaVideo, 10 * kSecond, 20, 50, 0);
        for (QMediaBlockChunk* block : {combined, child})
            block->setWatermarkEnable(true);
        fixture.manager()->creatAddBlockChunk(fixture.track(1), 10 * kSecond, 0, BlockMediaVideo, 0, 0)
            ->setWatermarkEnable(true);
        manager.reloadWaterMarkOject();
    }

    TimelineFixture fixture;
    QTLPlayManager manager;
    QMediaBlockChunk* combined = nullptr;
};

} // namespace

class tst_QCombinedEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TimelineFixture::beforeConstruction(); }
    void init() { codrava_double::reset(); }
    void otherBlocksOnlyLendThePlayer();
    void finishKeepsTheEdits();
    void restoreBringsBackTheBackup();
};

void tst_QCombinedEditor::otherBlocksOnlyLendThePlayer()
{
    MainTimeline main;
    QCombinedEditor editor;
    // Without a timeline nothing happens at all.
    editor.setEditCombinerMedia(&main.manager, main.combined);
    QVERIFY(!editor.getCurrtPlayMgr()->playObject());

    TimelineFixture editing(false, false);
    editor.setTimeline(editing.widget());
    QMediaBlockChunk plain;
    plain.setMediaType(BlockMediaVideo);
    editor.setEditCombinerMedia(&main.manager, &plain);
    QCOMPARE(editor.getCurrtPlayMgr()->playObject(), main.manager.playObject());
    QCOMPARE(editor.getCurrtPlayMgr()->tristMainPlayManger(), &main.manager);
    QVERIFY(!editor.currentMediaChunk());
    QVERIFY(!editor.getCurrtPlayMgr()->combinedObjectIsToHide());
    QVERIFY(!editing.manager()->getCombinedMediaChunk());
}

void tst_QCombinedEditor::finishKeepsTheEdits()
{
    MainTimeline main;
    TimelineFixture editing(false, false);
    QCombinedEditor editor;
    editor.setTimeline(editing.widget());
    editor.setEditCombinerMedia(&main.manager, main.combined);
    QCOMPARE(editor.currentMediaChunk(), main.combined);
    QCOMPARE(editing.manager()->trackChunks(), main.combined->getCombinerController()->trackItemChunks());
    QVERIFY(editor.getCurrtPlayMgr()->combinedObjectIsToHide());
    QCOMPARE(editor.getCurrtPlayMgr()->combinedHidePolicy(), int(QTLPlayManager::HideTracksAbove));

    // A sub-block moved while editing is kept as a ratio of the block.
    QMediaBlockChunk* child = firstChild(main.combined);
    QVERIFY(child);
    child->setBlockStartTime(5 * kSecond);
    editor.finishEdit();
    QVERIFY(!editor.getCurrtPlayMgr()->combinedObjectIsToHide());
    QCOMPARE(child->getCombinerParent(), main.combined);
    QCOMPARE(child->getStartTimeRatio(), 50.0);
    QCOMPARE(childCount(main.combined), 1);
}

void tst_QCombinedEditor::restoreBringsBackTheBackup()
{
    MainTimeline main;
    TimelineFixture editing(false, false);
    QCombinedEditor editor;
    editor.setTimeline(editing.widget());
    editor.setEditCombinerMedia(&main.manager, main.combined);
    QMediaBlockChunk* original = firstChild(main.combined);
    QVERIFY(original && original->getWatermarkObject());

    // Cancelling keeps the backup: a restore afterwards still brings back the start.
    QCombinerTrackManger tracks;
    tracks.setCombinerMediaChunk(main.combined);
    tracks.addMediaChunk(BlockMediaVideo, 10 * kSecond, 0, 100, 0);
    QCOMPARE(childCount(main.combined), 2);
    editor.cancelEdit();
    QCOMPARE(childCount(main.combined), 2);
    QVERIFY(!editor.getCurrtPlayMgr()->combinedObjectIsToHide());

    editor.restoreEdit();
    QCOMPARE(childCount(main.combined), 1);
    QMediaBlockChunk* restored = firstChild(main.combined);
    QVERIFY(restored && restored != original);
    QCOMPARE(restored->getStartTimeRatio(), 20.0);
    // The main manager rebuilt the block: the restored child has its layer again.
    QVERIFY(restored->getWatermarkObject());
}

QTEST_MAIN(tst_QCombinedEditor)
#include "tst_QCombinedEditor.moc"
