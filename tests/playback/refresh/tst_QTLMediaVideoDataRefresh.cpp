// A block's thumbnail worker on the recording double: it opens the block's picture for each
// run, hands over one item per requested time, and interrupts a decode before it stops.

#include "CallLog.h"
#include "common/ThreadSignalSpy.h"
#include "playback/media/QTLVideoSetting.h"
#include "playback/refresh/QTLMediaVideoDataRefresh.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTLVideImageDataInfo.h"

#include <QSemaphore>
#include <QtTest>

class tst_QTLMediaVideoDataRefresh : public QObject
{
    Q_OBJECT

private slots:
    void init() { codrava_double::reset(); }
    void runOpensDecodesAndReleases();
    void stopInterruptsTheDecode();
};

namespace {

// Gives the block a 320 x 240 picture record for file; the caller keeps settings alive and clears
// the block's pointer before settings is destroyed.
void giveSettings(QMediaBlockChunk& block, QTLVideoSetting& settings, const QString& file)
{
    QImageWatermarkInfo record;
    record.filePath = file;
    record.frameWidth = 320;
    record.frameHeight = 240;
    settings.setImageWatermarkInfo(record, false);
    block.setMediaSettingData(&settings);
}

} // namespace

void tst_QTLMediaVideoDataRefresh::runOpensDecodesAndReleases()
{
    QMediaBlockChunk block;
    QTLVideoSetting settings;
    QTLMediaVideoDataRefresh worker(&block, nullptr);
    QList<qint64> times{1000000, 2000000};
    // Without settings nothing is asked for.
    worker.addDataTimeList(times, 1000000);
    // Without settings no thread starts and no time is queued.
    QVERIFY(!worker.isRunning());
    QCOMPARE(worker.pendingCount(), 0);

    giveSettings(block, settings, "clip.mp4");
    // The spies are made before the second request so they catch every signal of its run.
    ThreadSignalSpy finished(&worker, &QBaseImageDataRefreshObject::emitParseFinish);
    ThreadSignalSpy items(&worker, &QBaseImageDataRefreshObject::emitParseOneInfo);
    worker.addDataTimeList(times, 1000000);
    QVERIFY(finished.wait(60000));
    // One item per requested time: two times, two items.
    QCOMPARE(items.count(), 2);
    QCOMPARE(CallLog::textsFrom().mid(0, 3), (QStringList{"Info_Create(5)", "Stream_OpenFile(\"clip.mp4\", 0)",
                                                          "Stream_Read(Stream#1, ptr, 24)"}));
    QVERIFY(CallLog::textsFrom().contains("Info_OpenStream(Info#1, Stream#1)"));
    // The run gives its handle back at its end.
    QCOMPARE(CallLog::textsFrom().filter("Info_Free").size(), 1);
    int width = 0, height = 0;
    QVERIFY(worker.getMediaVideoWH(width, height));
    // The size reported comes from the record's frame width and height.
    QCOMPARE(QSize(width, height), QSize(320, 240));
    block.setMediaSettingData(nullptr);
}

void tst_QTLMediaVideoDataRefresh::stopInterruptsTheDecode()
{
    QMediaBlockChunk block;
    QTLVideoSetting settings;
    giveSettings(block, settings, "clip.mp4");
    QTLMediaVideoDataRefresh worker(&block, nullptr);
    // The open holds until the stop has interrupted the handle and asked the thread to end.
    QSemaphore opening;
    std::atomic<bool> interrupted{false};
    // Runs on the worker thread inside Info_OpenStream: it releases the semaphore to tell the test
    // the open began, then spins until the stop has both interrupted the handle and requested the
    // thread's interruption.
    codrava_double::onCall("Info_OpenStream", [&] {
        opening.release();
        while (!interrupted || !worker.isInterruptionRequested())
            QThread::yieldCurrentThread();
    });
    codrava_double::onCall("Object_Interrupt", [&] { interrupted = true; });
    ThreadSignalSpy finished(&worker, &QBaseImageDataRefreshObject::emitParseFinish);
    QList<qint64> times{1000000};
    worker.addDataTimeList(times, 1000000);
    QVERIFY(opening.tryAcquire(1, 60000));
    worker.stopRefresh();
    // The hooks are dropped only after stopRefresh returns, which is after the thread has ended,
    // as the next check shows, so the lambdas' captures are no longer in use.
    codrava_double::onCall("Info_OpenStream", {});
    codrava_double::onCall("Object_Interrupt", {});
    QVERIFY(worker.isFinished());
    // Exactly one interrupt, on the open handle Info#1 with argument 1.
    QCOMPARE(CallLog::textsFrom().filter("Object_Interrupt"), QStringList{"Object_Interrupt(Info#1, 1)"});
    // Any queued signal is delivered here; a count of zero shows a stopped run announces no
    // finish.
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    block.setMediaSettingData(nullptr);
}

QTEST_GUILESS_MAIN(tst_QTLMediaVideoDataRefresh)
#include "tst_QTLMediaVideoDataRefresh.moc"
