/*
 * Tests the background loaders behind timeline waveforms and thumbnails, and the QMediaDataRefresh
 * coordinator that attaches them to blocks and to the view. Small subclasses expose their
 * internals to the tests. EndlessWave counts its runs and spins until stopped, so restart rules
 * can be seen. PageRecorder notes startRefresh calls without starting a thread. PaintingLoader's
 * run turns pending records into solid-colour images and hands them back through deliverRecord.
 * Images are filled with red equal to 40 per second of their time, modulo 256, so reading one
 * pixel shows which time's image came back. CountingCreator reports how many loaders it made and
 * whether it was deleted, which exposes the coordinator's ownership.
 */
#include "common/ThreadSignalSpy.h"
#include "timeline/model/QBaseAudioRefreshObject.h"
#include "timeline/model/QBaseTrackDataRefreshObject.h"
#include "timeline/model/QBaseVideoRefreshObject.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QMediaDataRefresh.h"
#include "timeline/model/QMediaRefreshObjectCreator.h"
#include "timeline/model/QTLAudioController.h"
#include "timeline/model/QTLVideImageDataInfo.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"

#include <QtTest>

#include <atomic>

namespace {

// A waveform loader whose run counts itself and works until it is stopped.
class EndlessWave : public QBaseAudioRefreshObject
{
public:
    // The default null block lets tests build a loader without any timeline.
    explicit EndlessWave(QMediaBlockChunk* block = nullptr)
        : QBaseAudioRefreshObject(block, nullptr)
    {
    }
    // run loops until isStoped, so stopping here ends the thread before the object is destroyed.
    ~EndlessWave() override { stopRefresh(); }
    // The counter is atomic because run increments it on the loader's thread while the test reads
    // it on the GUI thread.
    std::atomic<int> runs{0};

protected:
    // The count rises on entry, so each started run adds one however long it lasts.
    void run() override
    {
        ++runs;
        while (!isStoped())
            QThread::yieldCurrentThread();
    }
};

// A waveform loader that only notes the pages it is asked for.
class PageRecorder : public QBaseAudioRefreshObject
{
public:
    PageRecorder()
        : QBaseAudioRefreshObject(nullptr, nullptr)
    {
    }
    // This override replaces startRefresh entirely, so no thread starts; only the call count and
    // the last timePerPixel are kept.
    void startRefresh(qint64, qint64, int, qint64 timePerPixel) override
    {
        ++pages;
        lastTimePerPixel = timePerPixel;
    }
    int pages = 0;
    qint64 lastTimePerPixel = 0;
};

// A thumbnail loader whose run makes each pending record's image at the record's size.
class PaintingLoader : public QBaseTrackDataRefreshObject
{
public:
    // While hold is true, run spins without taking any record, so everything requested stays
    // pending.
    std::atomic<bool> hold{false};
    // Records the thread on which each oneInfoParsed call ran.
    QList<QThread*> deliveredOn;
    QList<qint64> delivered;
    // When false, run returns at once, so requests pile up and the pending cap can be observed.
    std::atomic<bool> working{true};

    // Notes the calling thread and the time before the base class decides whether to cache the
    // result.
    void oneInfoParsed(QTLVideImageDataInfo* info) override
    {
        deliveredOn << QThread::currentThread();
        if (info)
            delivered << info->time;
        QBaseTrackDataRefreshObject::oneInfoParsed(info);
    }

protected:
    // The loop ends on interruption or when no record is left. The finish signals go out only from
    // a run that was not interrupted.
    void run() override
    {
        if (!working)
            return;
        while (!isInterruptionRequested()) {
            if (hold) {
                QThread::yieldCurrentThread();
                continue;
            }
            QTLVideImageDataInfo* record = takePendingRecord();
            if (!record)
                break;
            // The height is clamped to at least 1, so a record with zero height still gets a
            // usable image.
            record->image = new QImage(record->width, qMax(record->height, 1), QImage::Format_RGB32);
            // For example, 1 s gives red 40 and 3 s gives red 120.
            record->image->fill(QColor::fromRgb(int(record->time / 1000000) * 40 % 256, 0, 0));
            deliverRecord(record);
        }
        if (!isInterruptionRequested()) {
            emit emitSynchrImageData();
            emit emitParseFinish();
        }
    }
};

// Both ends are included: seconds(1, 3) gives 1000000, 2000000 and 3000000.
QList<qint64> seconds(int from, int to)
{
    QList<qint64> times;
    for (int s = from; s <= to; ++s)
        times << qint64(s) * 1000000;
    return times;
}

// Builds a finished record with a 10-pixel-high image in the same colour scheme that run uses, so
// hand-made results can be compared with loader output.
QTLVideImageDataInfo* result(qint64 time, int width, int mediaId)
{
    auto* info = new QTLVideImageDataInfo;
    info->time = time;
    info->mediaId = mediaId;
    info->image = new QImage(width, 10, QImage::Format_RGB32);
    info->image->fill(QColor::fromRgb(int(time / 1000000) * 40 % 256, 0, 0));
    return info;
}

// Returns -1 for a null image, which tells an untouched image apart from one whose pixel has a red
// of 0.
int redOf(const QImage& image) { return image.isNull() ? -1 : qRed(image.pixel(0, 0)); }

// Makes loaders for every block and says how many it made.
class CountingCreator : public QMediaRefreshObjectCreator
{
public:
    // The flag lives outside the creator, so the test can still read it after the coordinator
    // deletes the creator.
    explicit CountingCreator(bool* deleted)
        : m_deleted(deleted)
    {
    }
    ~CountingCreator() override { *m_deleted = true; }
    // Both factories count into made, so a single video block that receives both loaders counts 2.
    QBaseAudioRefreshObject* createMediaRefreshObject(QMediaBlockChunk* block) override
    {
        ++made;
        return new EndlessWave(block);
    }
    QBaseVideoRefreshObject* createMediaVideoRefreshObject(QMediaBlockChunk* block) override
    {
        ++made;
        return new QBaseVideoRefreshObject(block, nullptr);
    }
    int made = 0;

private:
    bool* m_deleted;
};

} // namespace

class tst_RefreshObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTreeNode::useCorrectVersion(true); }
    void restartRule();
    void stopWhileRunning();
    void keys_data();
    void keys();
    void eviction_data();
    void eviction();
    void staleResults();
    void resultsOnGuiThread();
    void lookup_data();
    void lookup();
    void photoIcon();
    void mediaIds();
    void recordCopies();
    void coordinator();
    void coordinatorWithoutView();
};

// A restart depends on how far the width is from the running request's width, which is 100. Widths
// 101 and 99 differ by one pixel and keep the run going, while 102 differs by two and starts a new
// run. Changing the start from 0 to 5 also restarts.
void tst_RefreshObjects::restartRule()
{
    EndlessWave wave;
    QCOMPARE(wave.runs.load(), 0);
    wave.startRefresh(0, 10000000, 100, 100000);
    // QTRY_COMPARE is used because the run begins on the loader's own thread a little later.
    QTRY_COMPARE(wave.runs.load(), 1);
    wave.startRefresh(0, 10000000, 101, 100000); // one pixel wider: the run goes on
    wave.startRefresh(0, 10000000, 99, 100000);
    QVERIFY(wave.isRunning());
    QCOMPARE(wave.runs.load(), 1);
    wave.startRefresh(0, 10000000, 102, 100000); // two pixels: a new run
    QTRY_COMPARE(wave.runs.load(), 2);
    wave.startRefresh(5, 10000000, 102, 100000);
    QTRY_COMPARE(wave.runs.load(), 3);
    wave.setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
    QCOMPARE(wave.audioWavePolicy(), QBaseAudioRefreshObject::WaveLowHigh);
}

void tst_RefreshObjects::stopWhileRunning()
{
    EndlessWave wave;
    wave.startRefresh(0, 1000, 10, 100);
    QTRY_COMPARE(wave.runs.load(), 1);
    // stopRefresh returns true for a running loader and leaves it stopped. A later startRefresh
    // with the same range does not resume it, but restartRefreh does.
    QVERIFY(wave.stopRefresh());
    QVERIFY(!wave.isRunning());
    QVERIFY(wave.isStoped());
    wave.startRefresh(0, 1000, 10, 100); // the same range does not resume it
    QVERIFY(!wave.isRunning());
    wave.restartRefreh();
    QTRY_COMPARE(wave.runs.load(), 2);
    QVERIFY(!wave.isStoped());

    // With hold set, addDataTimeList starts the thread but nothing is taken, so all three records
    // are still pending after the stop.
    PaintingLoader loader;
    loader.hold = true;
    QList<qint64> times = seconds(1, 3);
    loader.addDataTimeList(times, 1000000);
    QVERIFY(loader.isRunning());
    QVERIFY(loader.stopRefresh());
    QVERIFY(!loader.isRunning());
    QCOMPARE(loader.pendingCount(), 3);
}

void tst_RefreshObjects::keys_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<qint64>("key");
    // The rows show times of 1000 or more floored to a multiple of 1000: 1500 becomes 1000 and
    // 2500700 becomes 2500000. Smaller times such as 999 are kept as they are.
    QTest::newRow("1500") << qint64(1500) << qint64(1000);
    QTest::newRow("2,500,700") << qint64(2500700) << qint64(2500000);
    QTest::newRow("999") << qint64(999) << qint64(999);
    QTest::newRow("1000") << qint64(1000) << qint64(1000);
}

void tst_RefreshObjects::keys()
{
    QFETCH(qint64, time);
    QFETCH(qint64, key);
    QCOMPARE(QBaseImageDataRefreshObject::timeKey(time), key);
}

void tst_RefreshObjects::eviction_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<qint64>("gone");
    // 21 current requests: the latest goes.
    QTest::newRow("all current") << false << qint64(21000000);
    // The view moved on by a second: the time no longer requested goes.
    QTest::newRow("one left the view") << true << qint64(1000000);
}

// Pending requests are capped at 20. With 21 new times, the latest, 21 s, is dropped. When 1-20 s
// is pending and then 2-21 s is requested, 1 s leaves and 21 s enters, so the count is still 20.
void tst_RefreshObjects::eviction()
{
    QFETCH(bool, moved);
    QFETCH(qint64, gone);
    PaintingLoader loader;
    // run returns immediately, so all requests stay pending and can be counted.
    loader.working = false;
    QList<qint64> times = moved ? seconds(1, 20) : seconds(1, 21);
    loader.addDataTimeList(times, 1000000);
    if (moved) {
        QCOMPARE(loader.pendingCount(), 20);
        times = seconds(2, 21);
        loader.addDataTimeList(times, 1000000);
    }
    QCOMPARE(loader.pendingCount(), 20);
    // The idle run must end before start is called again with working switched back on.
    loader.wait();
    // The record left is taken last; the evicted time is not among them.
    loader.working = true;
    loader.start();
    QTRY_COMPARE(loader.delivered.size(), 20);
    QVERIFY(!loader.delivered.contains(gone));
    QCOMPARE(loader.imageCount(), 20);
}

void tst_RefreshObjects::staleResults()
{
    PaintingLoader loader;
    int width = 200, height = 10;
    // setImageRefreshWH returns true only when the size actually changes, so repeating 200x10
    // returns false.
    QVERIFY(loader.setImageRefreshWH(width, height));
    QVERIFY(!loader.setImageRefreshWH(width, height));
    loader.oneInfoParsed(nullptr);
    auto* empty = new QTLVideImageDataInfo;
    loader.oneInfoParsed(empty); // no image: freed
    // A result with width 160 does not match the refresh width of 200, so it is not cached.
    loader.oneInfoParsed(result(1000000, 160, 1)); // the old size
    QCOMPARE(loader.imageCount(), 0);
    // The call itself moves the id from 1 to 2 (mediaIds shows that a fresh loader's first call
    // returns 2), so results tagged with 1 are stale from here on.
    QCOMPARE(loader.refreshMediaId(), 2);
    loader.oneInfoParsed(result(1000000, 200, 1)); // the old media
    QCOMPARE(loader.imageCount(), 0);
    loader.oneInfoParsed(result(1000000, 200, 2));
    // A second result for the same time and media leaves the count at 1.
    loader.oneInfoParsed(result(1000000, 200, 2)); // already cached
    QCOMPARE(loader.imageCount(), 1);
    // A new size drops the cache.
    width = 300;
    QVERIFY(loader.setImageRefreshWH(width, height));
    QCOMPARE(loader.imageCount(), 0);
}

void tst_RefreshObjects::resultsOnGuiThread()
{
    PaintingLoader loader;
    int width = 40, height = 10;
    loader.setImageRefreshWH(width, height);
    // A ThreadSignalSpy is needed because emitParseFinish is emitted on the loader's thread.
    ThreadSignalSpy finished(&loader, &QBaseImageDataRefreshObject::emitParseFinish);
    // The times are given out of order, and 2000500 is keyed to 2000000, which is the time that
    // comes back in delivered.
    QList<qint64> times{3000000, 1000000, 2000500};
    loader.addDataTimeList(times, 1000000);
    QVERIFY(finished.wait());
    QTRY_COMPARE(loader.delivered.size(), 3);
    for (QThread* thread : loader.deliveredOn)
        QCOMPARE(thread, QThread::currentThread());
    // The earliest pending time is produced first.
    QCOMPARE(loader.delivered, (QList<qint64>{1000000, 2000000, 3000000}));
    QCOMPARE(loader.imageCount(), 3);
    // The same request again changes nothing. The finish is announced from inside the run,
    // so the thread is let end first.
    QVERIFY(loader.wait(5000));
    // All three times are already cached, so nothing becomes pending and no thread starts.
    loader.addDataTimeList(times, 1000000);
    QVERIFY(!loader.isRunning());
    QCOMPARE(loader.pendingCount(), 0);

    // Results still queued when the loader goes are freed with it.
    auto* gone = new PaintingLoader;
    gone->setImageRefreshWH(width, height);
    QList<qint64> more = seconds(1, 5);
    gone->addDataTimeList(more, 1000000);
    gone->wait();
    delete gone;
}

void tst_RefreshObjects::lookup_data()
{
    QTest::addColumn<bool>("images");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<int>("red"); // 40 per second of the image's time; -1 untouched
    // Cached images exist at 1 s (red 40) and 3 s (red 120). 2.5 s and 4 s return the 3 s image,
    // while 0.5 s and 1000400 return the 1 s image. With an empty cache the call still returns
    // true but leaves the image null.
    QTest::newRow("between") << true << qint64(2500000) << 120;
    QTest::newRow("exact") << true << qint64(1000400) << 40;
    QTest::newRow("before the first") << true << qint64(500000) << 40;
    QTest::newRow("after the last") << true << qint64(4000000) << 120;
    QTest::newRow("no images") << false << qint64(2500000) << -1;
}

void tst_RefreshObjects::lookup()
{
    QFETCH(bool, images);
    QFETCH(qint64, time);
    QFETCH(int, red);
    PaintingLoader loader;
    int width = 20, height = 10;
    loader.setImageRefreshWH(width, height);
    if (images) {
        loader.oneInfoParsed(result(1000000, 20, 1));
        loader.oneInfoParsed(result(3000000, 20, 1));
    }
    QImage image;
    QVERIFY(loader.getImageForTime(time, image));
    QCOMPARE(redOf(image), red);
}

// For a photo block, the loader returns the block's icon scaled to the 30x20 refresh size, not the
// cached red result. A loader with no block returns false.
void tst_RefreshObjects::photoIcon()
{
    QMediaBlockChunk photo;
    photo.setMediaType(BlockMediaPhoto);
    photo.getBlockIcon() = QImage(8, 8, QImage::Format_RGB32);
    photo.getBlockIcon().fill(Qt::blue);
    QBaseVideoRefreshObject loader(&photo, nullptr);
    int width = 30, height = 20;
    loader.setImageRefreshWH(width, height);
    loader.oneInfoParsed(result(1000000, 30, 1));
    QImage image;
    QVERIFY(loader.getImageForTime(1000000, image));
    QCOMPARE(image.size(), QSize(30, 20));
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::blue));
    QBaseVideoRefreshObject orphan(nullptr, nullptr);
    QVERIFY(!orphan.getImageForTime(0, image));
}

// Each call advances the id and returns it. A fresh loader returns 2 first, the 2000th call
// returns 2001, and the next call goes back to 2.
void tst_RefreshObjects::mediaIds()
{
    PaintingLoader loader;
    int last = 0;
    for (int i = 0; i < 2000; ++i)
        last = loader.refreshMediaId();
    QCOMPARE(last, 2001);
    QCOMPARE(loader.refreshMediaId(), 2);
}

// The copy owns a distinct QImage with equal pixels. The assigned record still reads its time, id
// and image width after the original is deleted.
void tst_RefreshObjects::recordCopies()
{
    QTLVideImageDataInfo* original = result(5000000, 4, 3);
    QTLVideImageDataInfo copy(*original);
    QVERIFY(copy.image != original->image);
    QCOMPARE(*copy.image, *original->image);
    QTLVideImageDataInfo assigned;
    assigned = *original;
    delete original;
    QCOMPARE(assigned.time, qint64(5000000));
    QCOMPARE(assigned.mediaId, 3);
    QCOMPARE(assigned.image->width(), 4);
}

void tst_RefreshObjects::coordinator()
{
    bool deleted = false;
    {
        QTrackManager manager;
        QMediaDataRefresh* refresh = manager.mediaDataRefreshObject();
        QVERIFY(refresh);
        auto* creator = new CountingCreator(&deleted);
        // Passing true hands the creator to the coordinator, which deletes it together with the
        // manager at the end of this scope.
        refresh->setRefreshObjectCreator(creator, true);
        refresh->setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
        QTrackItemChunk* track = manager.creatTrackItem();
        manager.insertTrack(track, 0);
        QMediaBlockChunk* block = manager.creatAddBlockChunk(track, 1000, 0, BlockMediaVideo, 0, 0);
        // A video block gets both an audio loader and a video loader, and the wave policy set
        // earlier on the coordinator is applied to the new wave loader.
        QCOMPARE(creator->made, 2);
        QBaseAudioRefreshObject* wave = block->getAudioController()->getMediaRefreshObject();
        QVERIFY(wave);
        QCOMPARE(wave->audioWavePolicy(), QBaseAudioRefreshObject::WaveLowHigh);
        QVERIFY(block->getVideoRefreshObject());
        manager.refreshBKChunk(block); // loaders exist: none made again
        QCOMPARE(creator->made, 2);
        QVERIFY(!deleted);
    }
    QVERIFY(deleted);
}

// The coordinator reaches the view only through the hooks the timeline widget gives it.
void tst_RefreshObjects::coordinatorWithoutView()
{
    QTrackManager manager;
    QMediaDataRefresh* refresh = manager.mediaDataRefreshObject();
    PageRecorder loader;
    refresh->setFixedTrackAudioRefreshObject(&loader, false);
    QCOMPARE(refresh->getFixedTrackAudioRefreshObject(), nullptr); // no painter to hold it

    QBaseAudioRefreshObject* held = nullptr;
    bool heldOwned = true;
    int repaints = 0;
    bool drawsWave = false;
    QTimelinePrivate info;
    // Ten pixels per second makes one pixel 1000000 / 10 = 100000, the timePerPixel that is
    // checked below.
    info.setSecondPixelLen(10);
    // Every hook captures this function's locals by reference, which lets the test watch what the
    // coordinator asks of the view.
    QMediaDataRefresh::ViewHooks hooks;
    hooks.repaint = [&] { ++repaints; };
    hooks.hasBlockPainter = [] { return true; };
    hooks.setTrackAudioLoader = [&](QBaseAudioRefreshObject* given, bool owned) {
        held = given;
        heldOwned = owned;
    };
    hooks.trackAudioLoader = [&] { return held; };
    hooks.refreshTrackAudio = [&] { return drawsWave; };
    hooks.timeInfo = [&] { return &info; };
    refresh->setViewHooks(hooks);
    refresh->setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);

    // With hooks set, the loader reaches the view through setTrackAudioLoader, not owned, and
    // receives the coordinator's wave policy.
    refresh->setFixedTrackAudioRefreshObject(&loader, false);
    QCOMPARE(held, &loader);
    QVERIFY(!heldOwned);
    QCOMPARE(refresh->getFixedTrackAudioRefreshObject(), &loader);
    QCOMPARE(loader.audioWavePolicy(), QBaseAudioRefreshObject::WaveLowHigh);
    // One finished page leads to exactly one repaint through the hook.
    emit loader.emitAudioDataFinish(nullptr);
    QCOMPARE(repaints, 1);

    // The page is asked for only while the painter draws the whole-track wave.
    refresh->refreshTrackData();
    QCOMPARE(loader.pages, 0);
    drawsWave = true;
    refresh->refreshTrackData();
    QCOMPARE(loader.pages, 1);
    QCOMPARE(loader.lastTimePerPixel, qint64(100000));

    // Unlinked from its timeline, the coordinator no longer reaches the view.
    refresh->setTimelineWgt(nullptr);
    QCOMPARE(refresh->getFixedTrackAudioRefreshObject(), nullptr);
    emit loader.emitAudioDataFinish(nullptr);
    QCOMPARE(repaints, 1);
}

QTEST_MAIN(tst_RefreshObjects)
#include "tst_RefreshObjects.moc"
