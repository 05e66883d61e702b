// Thumbnails of a real clip: each one matches the frame ffmpeg decodes at that time; the
// size the strip is laid out for follows the record's display aspect.

#include "codec/MediaFixture.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/refresh/QTLTrackMediaDataRefresh.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Output and errors are merged so the metric is read whichever channel compare prints it on;
// waitForFinished's result is not checked, so whatever output arrived is returned.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAll()).trimmed();
}

// An aspect of 0 by 0 means none is given, and the frame size is then reported as it stands.
QBaseMediaInfo imageValue(const QString& file, double width, double height, double aspectX = 0, double aspectY = 0)
{
    QImageWatermarkInfo record;
    record.filePath = file;
    record.frameWidth = width;
    record.frameHeight = height;
    record.aspectX = aspectX;
    record.aspectY = aspectY;
    QBaseMediaInfo value;
    value.setImageWatermarkInfo(record, false);
    return value;
}

} // namespace

class tst_QTLTrackMediaDataRefresh : public QObject
{
    Q_OBJECT

private slots:
    void thumbnailsMatchFfmpegFrames();
    void sizeFollowsDisplayAspect_data();
    void sizeFollowsDisplayAspect();

private:
    MediaFixture m_media;
};

void tst_QTLTrackMediaDataRefresh::thumbnailsMatchFfmpegFrames()
{
    for (const char* tool : {"ffmpeg", "compare"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(QString("%1 is not installed").arg(tool)));
    // A 5 s, 25 fps test pattern at 320 x 240, in yuv420p.
    const QString clip = m_media.make("clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=5",
                                                   "-pix_fmt", "yuv420p"});
    QVERIFY(!clip.isEmpty());

    QTLTrackMediaDataRefresh worker;
    QBaseMediaInfo value = imageValue(clip, 320, 240);
    worker.setDataMedia(value);
    // The worker reads the new media on its own thread; thumbnails are asked for only after that
    // run ends.
    QTRY_VERIFY(worker.isFinished());
    int width = 160, height = 120;
    worker.setImageRefreshWH(width, height);
    // 2520000 lies off the whole seconds yet on a frame boundary: 2.52 s x 25 fps is frame 63.
    QList<qint64> times{1000000, 2520000, 4000000};
    worker.addDataTimeList(times, 1500000);
    // Waits up to 60 s for one image per requested time.
    QTRY_COMPARE_WITH_TIMEOUT(worker.imageCount(), times.size(), 60000);

    for (qint64 time : times) {
        QImage image;
        QVERIFY(worker.getImageForTime(time, image));
        QCOMPARE(image.size(), QSize(width, height));
        const QString ours = m_media.path(QString("ours-%1.png").arg(time));
        QVERIFY(image.convertToFormat(QImage::Format_RGB32).save(ours));
        // The reference is ffmpeg's frame at the same time in seconds, scaled to the same 160 x
        // 120.
        const QString reference = m_media.make(QString("ffmpeg-%1.png").arg(time),
                                               {"-ss", QString::number(time / 1e6), "-i", clip, "-frames:v", "1", "-s",
                                                QString("%1x%2").arg(width).arg(height)});
        QVERIFY(!reference.isEmpty());
        const QString psnr = run("compare", {"-metric", "PSNR", ours, reference, m_media.path("diff.png")});
        // Identical images make compare print inf, taken as 1000 dB; otherwise the first
        // space-separated field is the PSNR, which must reach 35 dB.
        const double db = psnr == "inf" ? 1000 : psnr.section(' ', 0, 0).toDouble();
        QVERIFY2(db >= 35, qPrintable(QString("%1 s: %2 dB").arg(time / 1e6).arg(psnr)));
    }
}

void tst_QTLTrackMediaDataRefresh::sizeFollowsDisplayAspect_data()
{
    QTest::addColumn<QVector<double>>("record");
    QTest::addColumn<QSize>("size");
    // 480 x 16 / 9 is 853.33, kept as 853 wide; at 4:3 the height becomes 720 x 3 / 4 = 540.
    QTest::newRow("720 x 480 shown at 16:9 widens") << QVector<double>{720, 480, 16, 9} << QSize(853, 480);
    QTest::newRow("720 x 480 shown at 4:3 heightens") << QVector<double>{720, 480, 4, 3} << QSize(720, 540);
    QTest::newRow("no aspect keeps the frame") << QVector<double>{720, 480, 0, 0} << QSize(720, 480);
    // Zero or NaN dimensions make the worker report no size and leave both outputs at -1.
    QTest::newRow("0 x 0 reports none") << QVector<double>{0, 0, 16, 9} << QSize();
    QTest::newRow("not a number reports none") << QVector<double>{qQNaN(), 480, 0, 0} << QSize();
}

void tst_QTLTrackMediaDataRefresh::sizeFollowsDisplayAspect()
{
    QFETCH(QVector<double>, record);
    QFETCH(QSize, size);
    QTLTrackMediaDataRefresh worker;
    int width = -1, height = -1;
    // Before any media is set no size is reported.
    QVERIFY(!worker.getMediaVideoWH(width, height));
    // absent.mp4 does not exist: the size comes from the record alone, not from the file.
    QBaseMediaInfo value = imageValue(m_media.path("absent.mp4"), record[0], record[1], record[2], record[3]);
    worker.setDataMedia(value);
    QCOMPARE(worker.getMediaVideoWH(width, height), size.isValid());
    if (size.isValid())
        QCOMPARE(QSize(width, height), size);
    else
        QCOMPARE(QSize(width, height), QSize(-1, -1));
}

QTEST_GUILESS_MAIN(tst_QTLTrackMediaDataRefresh)
#include "tst_QTLTrackMediaDataRefresh.moc"
