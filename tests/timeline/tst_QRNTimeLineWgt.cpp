#include "TimelineFixture.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"

#include <QUndoStack>
#include <QtTest>

namespace {

// The kinds of the tracks as shown from the top: R reverse, E empty, e reverse-empty,
// T ordinary.
QString shownKinds(QRNTimeLineWgt* timeline)
{
    QString kinds;
    for (int row = 0; row < timeline->trackItemCount(); ++row) {
        QTrackItemChunk* track = timeline->trackItemChunkAt(row);
        if (track->getIsReverseTrack())
            kinds += QLatin1Char('R');
        else if (track->getIsReverseEmptyTrack())
            kinds += QLatin1Char('e');
        else if (track->getIsEmptyTrack())
            kinds += QLatin1Char('E');
        else
            kinds += QLatin1Char('T');
    }
    return kinds;
}

} // namespace

class tst_QRNTimeLineWgt : public QObject
{
    Q_OBJECT

private slots:
    void freshWidgetHasStructuralTracks();
    void fixtureContent();
};

void tst_QRNTimeLineWgt::freshWidgetHasStructuralTracks()
{
    QRNTimeLineWgt timeline(0);
    QTrackManager* manager = timeline.trackManager(false);
    QCOMPARE(manager->getTrackCount(), 3);
    QCOMPARE(shownKinds(&timeline), QStringLiteral("RET"));
    QVERIFY(timeline.getIsReverse());
    QVERIFY(timeline.undoManager()->getUndoEable());
    QCOMPARE(timeline.undoManager()->undoStack()->count(), 0);

    timeline.setEmptyTrackHide(true);
    QCOMPARE(manager->getTrackCount(), 2);
    QCOMPARE(shownKinds(&timeline), QStringLiteral("RT"));
}

void tst_QRNTimeLineWgt::fixtureContent()
{
    TimelineFixture fixture;
    QCOMPARE(fixture.widget()->TimelineInfo()->getSecondPixelLen(), TimelineFixture::kPixelsPerSecond);
    QCOMPARE(shownKinds(fixture.widget()), QStringLiteral("RTT"));
    QCOMPARE(fixture.widget()->indexOf(fixture.track(1)), 1);
    QCOMPARE(fixture.widget()->indexOf(fixture.track(0)), 2);
    QCOMPARE(fixture.track(0)->getChildrenCount(), 2);
    QCOMPARE(fixture.track(1)->getChildrenCount(), 2);
    QCOMPARE(fixture.video1->getBlockStartTime(), 10 * TimelineFixture::kSecond);
    QCOMPARE(fixture.video2->getBlockStartTime(), 5 * TimelineFixture::kSecond);
    QVERIFY(fixture.audio->getHaveAudioEnable());
    QVERIFY(!fixture.audio->getHaveVideoEnable());
    QCOMPARE(fixture.manager()->getPlayDuration(), 25 * TimelineFixture::kSecond);
    QCOMPARE(fixture.view()->getBackgroundColor(), QColor(32, 32, 34));
    QVERIFY(!fixture.widget()->getTLShortcutEnabled());
}

QTEST_MAIN(tst_QRNTimeLineWgt)
#include "tst_QRNTimeLineWgt.moc"
