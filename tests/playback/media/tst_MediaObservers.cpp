// Subjects and observers of one block's settings, and the observer between the timeline's
// audio editing and the block's audio record.
#include "TimelineFixture.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/effects/QBaseMediaSettings.h"
#include "playback/media/QMediaAudioObserver.h"
#include "playback/media/QMediaAudioSubject.h"
#include "playback/media/QMediaSettingObserver.h"
#include "playback/media/QMediaSettingsSubject.h"
#include "playback/media/QTLAudioDataObserver.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLAudioController.h"

#include <QtTest>

namespace {

// Writes what it was asked to do into a shared journal.
class Recorder : public QMediaAudioObserver, public QMediaSettingObserver
{
public:
    // The journal is held by pointer, so it has to outlive the recorder.
    Recorder(const QString& name, QStringList* journal) : m_name(name), m_journal(journal) {}
    void updateToUi() override { note("ui"); }
    void updataVolume() override { note("volume"); }
    void updataFadeIn() override { note("fadeIn"); }
    void updataAudioMute() override { note("mute"); }
    void updataMediaGeometry() override { note("geometry"); }
    void updataTextContent() override { note("text"); }

private:
    // Each entry is "name:what", e.g. "a:volume", so one journal shows both who heard and what
    // they heard, in order.
    void note(const char* what) { *m_journal << m_name + ':' + what; }
    QString m_name;
    QStringList* m_journal;
};

// Every block in these tests is given this audio value with background audio enabled.
QBaseMediaInfo audioValue()
{
    QBaseMediaInfo value;
    value.mMediaType = 2;
    value.mBAudioBgEnable = true;
    return value;
}

} // namespace

class tst_MediaObservers : public QObject
{
    Q_OBJECT

private slots:
    void dispatch_data();
    void dispatch();
    void settingsOfTheSubject();
    void timelineEditsReachTheRecord_data();
    void timelineEditsReachTheRecord();
    void recordReachesTheTimeline();
};

// Each row names a case that `dispatch` sets up, together with the exact journal it expects, order
// included.
void tst_MediaObservers::dispatch_data()
{
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QStringList>("journal");
    QTest::newRow("sender skipped, others in attach order")
        << "volume from b" << QStringList({"a:volume", "c:volume"});
    QTest::newRow("null sender reaches all") << "fade in from none" << QStringList({"a:fadeIn", "b:fadeIn", "c:fadeIn"});
    // Attaching `a` a second time appends a second entry, so `a` hears at the end again.
    QTest::newRow("attached twice, called twice") << "mute with a twice" << QStringList({"a:mute", "b:mute", "c:mute", "a:mute"});
    // After the second attach the list reads a,b,c,a. One detach leaves b,c,a, which shows that
    // only the first matching entry goes.
    QTest::newRow("detach removes one entry") << "detach a once" << QStringList({"b:mute", "c:mute", "a:mute"});
    QTest::newRow("same block notifies again") << "same block" << QStringList({"a:ui", "b:ui", "c:ui", "a:ui", "b:ui", "c:ui"});
    QTest::newRow("settings family") << "geometry from c" << QStringList({"a:geometry", "b:geometry"});
    // Attaching and detaching null change nothing, so the text update reaches the three recorders
    // once each.
    QTest::newRow("null observer ignored") << "attach null" << QStringList({"a:text", "b:text", "c:text"});
}

void tst_MediaObservers::dispatch()
{
    QFETCH(QString, edge);
    QFETCH(QStringList, journal);
    QStringList seen;
    Recorder a("a", &seen);
    Recorder b("b", &seen);
    Recorder c("c", &seen);
    QMediaAudioSubject audio;
    QMediaSettingsSubject settings;
    // Both subjects start out with all three recorders, attached as audio observers in the order
    // a, b, c.
    for (QBaseObserverSubject* subject : {static_cast<QBaseObserverSubject*>(&audio),
                                          static_cast<QBaseObserverSubject*>(&settings)})
        for (Recorder* r : {&a, &b, &c})
            subject->attach(static_cast<QMediaAudioObserver*>(r));
    // The settings subject knows the recorders as settings observers.
    for (Recorder* r : {&a, &b, &c})
        settings.detach(static_cast<QMediaAudioObserver*>(r));
    // They are re-attached as settings observers in the same order, which the expected journals
    // rely on.
    for (Recorder* r : {&a, &b, &c})
        settings.attach(static_cast<QMediaSettingObserver*>(r));

    if (edge == "volume from b") {
        // Here `b` is the sender, so it hears nothing of its own change.
        audio.updateAudioVolumeSubject(static_cast<QMediaAudioObserver*>(&b));
    } else if (edge == "fade in from none") {
        audio.updateAudioFadeInSubject(nullptr);
    } else if (edge == "mute with a twice") {
        audio.attach(static_cast<QMediaAudioObserver*>(&a));
        audio.updateAudioMuteSubject(nullptr);
    } else if (edge == "detach a once") {
        audio.attach(static_cast<QMediaAudioObserver*>(&a));
        audio.detach(static_cast<QMediaAudioObserver*>(&a));
        audio.updateAudioMuteSubject(nullptr);
    } else if (edge == "same block") {
        QMediaBlockChunk block;
        audio.setMediaChunk(&block);
        // Giving the subject the same block a second time notifies every observer again, instead
        // of being skipped as no change.
        audio.setMediaChunk(&block);
    } else if (edge == "geometry from c") {
        settings.updateGeometrySubject(static_cast<QMediaSettingObserver*>(&c));
    } else {
        settings.attach(nullptr);
        settings.detach(nullptr);
        settings.updataTextContentSubject(nullptr);
    }
    // The comparison is exact, so a change in order or count fails just as a missing entry does.
    QCOMPARE(seen, journal);
}

void tst_MediaObservers::settingsOfTheSubject()
{
    QMediaBlockChunk block;
    block.setVariant(QVariant::fromValue(audioValue()));
    QTrackMediaDelegate delegate;
    QVERIFY(delegate.addMediaSettings(&block));
    QMediaAudioSubject subject;
    // A subject with neither chunk nor delegate has no settings.
    QVERIFY(!subject.getMediaSettings());
    subject.setMediaChunk(&block);
    // A chunk alone is still not enough to find them.
    QVERIFY(!subject.getMediaSettings());
    subject.setMediaDelegate(&delegate);
    // Once it has both, the subject finds the settings through the delegate's lookup for its
    // chunk.
    QCOMPARE(subject.getMediaSettings(), delegate.findSettingsForChunk(&block));
    subject.setKeyframeEditState(true);
    QVERIFY(subject.getKeyframeEditState());
    QMediaSettingObserver observer;
    QMediaSettingsSubject settingsSubject;
    observer.setSettingsSubject(&settingsSubject);
    QCOMPARE(observer.settingsSubject(), &settingsSubject);
    // Removal succeeds only because the settings were still registered, which confirms the
    // subject's calls kept them there.
    QVERIFY(delegate.removeMediaSettings(&block));
}

void tst_MediaObservers::timelineEditsReachTheRecord_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("changeTimeline");
    // `changeTimeline` says whether the timeline's value is changed before the signal. `written`
    // says whether the record is expected to be rewritten and the block refreshed.
    QTest::addColumn<bool>("written");
    // A volume drag writes even when the percent stays the same.
    QTest::newRow("volume drag, same percent") << "volume" << false << true;
    QTest::newRow("volume drag") << "volume" << true << true;
    QTest::newRow("fade in unchanged") << "fadeIn" << false << false;
    QTest::newRow("fade in") << "fadeIn" << true << true;
    QTest::newRow("fade out") << "fadeOut" << true << true;
    QTest::newRow("mute unchanged") << "mute" << false << false;
    QTest::newRow("mute") << "mute" << true << true;
    QTest::newRow("audio switch") << "enable" << true << true;
}

// A mouse edit on the timeline is written into the block's audio record, the host is asked to
// refresh the block, and the other observers of the block hear of it; an edit that changed
// nothing does nothing, except a volume drag, which always rewrites.
void tst_MediaObservers::timelineEditsReachTheRecord()
{
    QFETCH(QString, signal);
    QFETCH(bool, changeTimeline);
    QFETCH(bool, written);
    TimelineFixture timeline(true, false);
    QMediaBlockChunk* block = timeline.audio;
    block->setVariant(QVariant::fromValue(audioValue()));
    QTrackMediaDelegate delegate;
    QVERIFY(delegate.addMediaSettings(block));
    QBaseMediaSettings* settings = delegate.findSettingsForChunk(block);
    QTLAudioController* audio = block->getAudioController();
    // A timeline volume of 0.5 matches a record volume of 100. The record volume is the timeline
    // volume times 200, so 0.75 gives 150.
    audio->setAudioVolume(0.5);

    QStringList seen;
    Recorder other("other", &seen);
    QMediaAudioSubject subject;
    subject.setMediaDelegate(&delegate);
    QTLAudioDataObserver observer;
    observer.setTimeLineWgt(timeline.widget());
    QVERIFY(observer.audioFilter());
    observer.setSubject(&subject);
    subject.attach(&observer);
    subject.attach(static_cast<QMediaAudioObserver*>(&other));
    // Setting the chunk notifies every observer, so the journal is cleared afterwards to keep only
    // what the edit causes.
    subject.setMediaChunk(block);
    seen.clear();
    QList<QMediaBlockChunk*> refresh;
    // The list gathers each block the observer asks the host to refresh.
    connect(&observer, &QTLAudioDataObserver::emitRefreshMedia, this,
            [&refresh](QMediaBlockChunk* b) { refresh << b; });

    QTLAudioEventFilter* filter = observer.audioFilter();
    QAudioBackgroundInfo* record = settings->audioBackgroundInfo(false);
    if (signal == "volume") {
        if (changeTimeline)
            audio->setAudioVolume(0.75);
        // The 7 is overwritten on both rows: the unchanged row rewrites it to 100 from 0.5, and
        // the changed row to 150 from 0.75.
        record->volume = 7;
        emit filter->emitVolumeEdited(block);
        QCOMPARE(record->volume, changeTimeline ? 150u : 100u);
    } else if (signal == "fadeIn") {
        if (changeTimeline)
            audio->setFadeInTime(1500000);
        emit filter->emitFadeInEdited(block);
        // 1500000 is copied as it stands. An unchanged fade in leaves the record at 0.
        QCOMPARE(record->fadeIn, changeTimeline ? 1500000 : 0);
    } else if (signal == "fadeOut") {
        audio->setFadeOutTime(2000000);
        emit filter->emitFadeOutEdited(block);
        QCOMPARE(record->fadeOut, qint64(2000000));
    } else if (signal == "mute") {
        if (changeTimeline)
            audio->setAudioMute(true);
        emit filter->emitAudioMuteEdited(block);
        QCOMPARE(record->bMute, changeTimeline);
    } else {
        // The block's audio is switched off, and the record's enable flag must follow it.
        block->setHaveAudioEnable(false);
        emit filter->emitAudioEnableChange(block);
        QCOMPARE(record->bIsEnable, false);
    }
    // A written edit refreshes exactly this block once. An edit that changed nothing refreshes
    // nothing.
    QCOMPARE(refresh.count(), written ? 1 : 0);
    if (written)
        QCOMPARE(refresh.first(), block);
    // The other observer hears of a volume drag on both rows. The journals for fade out and the
    // audio switch are not checked.
    const QStringList heard = {"other:volume"};
    if (signal == "volume")
        QCOMPARE(seen, heard);
    else if (signal == "fadeIn")
        QCOMPARE(seen, written ? QStringList({"other:fadeIn"}) : QStringList());
    else if (signal == "mute")
        QCOMPARE(seen, written ? QStringList({"other:mute"}) : QStringList());
    // The observer is detached before the settings go, so it no longer refers to them.
    subject.detach(&observer);
    QVERIFY(delegate.removeMediaSettings(block));
}

// A change announced by another view reaches the timeline: the record's 100 is the timeline's
// 0.5; enable and mute stay as the timeline has them.
void tst_MediaObservers::recordReachesTheTimeline()
{
    TimelineFixture timeline(true, false);
    QMediaBlockChunk* block = timeline.audio;
    block->setAudioBgEnable(true);
    block->setVariant(QVariant::fromValue(audioValue()));
    QTrackMediaDelegate delegate;
    QVERIFY(delegate.addMediaSettings(block));
    QAudioBackgroundInfo* record = delegate.findSettingsForChunk(block)->audioBackgroundInfo(false);
    QTLAudioController* audio = block->getAudioController();
    // The timeline starts at 0.2, so reaching 0.5 can only come from the record's 100.
    audio->setAudioVolume(0.2);

    QMediaAudioSubject subject;
    subject.setMediaDelegate(&delegate);
    subject.setMediaChunk(block);
    QTLAudioDataObserver observer;
    observer.setTimeLineWgt(timeline.widget());
    observer.setSubject(&subject);
    subject.attach(&observer);

    record->volume = 100;
    record->fadeIn = 400000;
    record->fadeOut = 600000;
    record->bMute = true;
    // A null sender means every observer, the timeline one included, applies each change.
    subject.updateAudioVolumeSubject(nullptr);
    subject.updateAudioFadeInSubject(nullptr);
    subject.updateAudioFadeOutSubject(nullptr);
    subject.updateAudioMuteSubject(nullptr);
    // 100 divided by 200 gives 0.5.
    QCOMPARE(audio->getAudioVolume(false), 0.5);
    QCOMPARE(audio->getFadeInTime(false), qint64(400000));
    QCOMPARE(audio->getFadeOutTime(false), qint64(600000));
    // The record says muted, but the timeline keeps its own mute state.
    QVERIFY(!audio->getAudioMute());

    QTLAudioDataObserver withoutTimeline;
    withoutTimeline.setSubject(&subject);
    // Without a timeline widget the observer has no event filter.
    QVERIFY(!withoutTimeline.audioFilter());
    record->volume = 40;
    // Applying 40 would give 0.2. The volume staying at 0.5 shows that an observer without a
    // timeline leaves the block alone.
    withoutTimeline.updataVolume();
    QCOMPARE(audio->getAudioVolume(false), 0.5);
    subject.detach(&observer);
    QVERIFY(delegate.removeMediaSettings(block));
}

// The full main is used here because the timeline widget needs an application that can hold
// widgets, unlike the memory-source test.
QTEST_MAIN(tst_MediaObservers)
#include "tst_MediaObservers.moc"
