// Reversible copies made by the real codec library, checked with ffprobe.
#include "codec/MediaFixture.h"
#include "common/ThreadSignalSpy.h"
#include "media/player/QRNMediaInvertedConverter.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QtTest>

namespace {

// The key-frame flags of every video frame, as ffprobe decodes them.
QStringList keyFrameFlags(const QString& file)
{
    // ffprobe prints one csv line per decoded video frame of the first video stream. Skipping
    // empty parts drops the last newline, so there is one entry per frame.
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=key_frame", "-of", "csv=p=0",
                        file});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Gets the MD5 digest of the bytes from the md5sum tool, as a reference independent of the
// converter.
QByteArray md5sumOf(const QByteArray& text)
{
    QProcess p;
    p.start("md5sum", QStringList());
    p.write(text);
    p.closeWriteChannel();
    p.waitForFinished();
    // md5sum prints the 32 hex digits first, followed by a marker for the input; only the digits
    // are kept.
    return p.readAllStandardOutput().left(32);
}

} // namespace

// Makes real reversible copies and checks their container, codecs, sizes and key frames with
// ffprobe.
class tst_QRNMediaInvertedConverter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framedumpCopies_data();
    void framedumpCopies();
    void cacheName();
    void stopLeavesNoTarget();
    void failingSourceLeavesNoTarget_data();
    void failingSourceLeavesNoTarget();

private:
    MediaFixture m_media;
    QString m_source;
};

void tst_QRNMediaInvertedConverter::initTestCase()
{
    QVERIFY(m_media.isValid());
    // Two seconds at 10 fps gives 20 frames. A GOP of 50 exceeds that, so only the first frame of
    // the source is a key frame.
    m_source = m_media.make("source.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=2", "-f",
                                           "lavfi", "-i", "sine=duration=2", "-c:v", "mpeg4", "-g", "50", "-c:a",
                                           "aac", "-shortest"});
    QVERIFY(!m_source.isEmpty());
}

void tst_QRNMediaInvertedConverter::framedumpCopies_data()
{
    QTest::addColumn<QSize>("request");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QSize>("size");
    // The longer side is limited to 1280 and the aspect ratio is kept: 1920x1080 becomes 1280x720.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << "h264" << QSize(1280, 720);
    // The height 1921 is limited to 1280, and the width becomes 1000 × 1280 / 1921 ≈ 666.3, giving
    // 666.
    QTest::newRow("1000x1921") << QSize(1000, 1921) << "h264" << QSize(666, 1280);
    // Both sides are under the limit, so the odd size is kept, with a different video codec.
    QTest::newRow("645x481 odd") << QSize(645, 481) << "mjpeg" << QSize(645, 481);
    // A 0x0 request keeps the source's 320x240.
    QTest::newRow("library's choice") << QSize(0, 0) << "h264" << QSize(320, 240);
}

void tst_QRNMediaInvertedConverter::framedumpCopies()
{
    QFETCH(QSize, request);
    QFETCH(QString, codec);
    QFETCH(QSize, size);
    // Each row gets its own target name, so rows never read one another's output.
    const QString target = m_media.path(QString("copy-%1x%2").arg(request.width()).arg(request.height()));
    QRNMediaInvertedConverter converter;
    ThreadSignalSpy progress(&converter, &QRNMediaInvertedConverter::emitProgress);
    ThreadSignalSpy finished(&converter, &QRNMediaInvertedConverter::emitFinish);
    QVERIFY(converter.startInvertConverter(m_source, target, request.width(), request.height()));
    QVERIFY(finished.wait(120000));
    QVERIFY(converter.wait(10000));
    QVERIFY(converter.getIsSuccessed());
    QVERIFY(!converter.getIsProgressing());
    int last = 0;
    for (const QList<QVariant>& p : progress) {
        // Progress rises strictly, except that 100 may repeat.
        QVERIFY(p.at(0).toInt() > last || p.at(0).toInt() == 100);
        last = p.at(0).toInt();
    }
    QCOMPARE(last, 100);

    const QJsonObject probe = MediaFixture::probe(target);
    QVERIFY(probe["format"].toObject()["format_name"].toString().startsWith("matroska"));
    const QJsonObject video = MediaFixture::firstStream(probe, "video");
    QCOMPARE(video["codec_name"].toString(), codec);
    QCOMPARE(QSize(video["width"].toInt(), video["height"].toInt()), size);
    QCOMPARE(MediaFixture::firstStream(probe, "audio")["codec_name"].toString(), QString("pcm_s16le"));
    const QStringList flags = keyFrameFlags(target);
    // 2 s at 10 fps gives 20 frames, and each one must be a key frame, unlike the source.
    QCOMPARE(flags.size(), 20);
    for (const QString& flag : flags)
        QCOMPARE(flag.left(1), QString("1"));
}

void tst_QRNMediaInvertedConverter::cacheName()
{
    const QString name = QString::fromUtf8("/music/caf\xc3\xa9.mp3");
    // The cache name is the MD5 of the path's UTF-8 bytes followed by "Inverted".
    QCOMPARE(QRNMediaInvertedConverter::getTempFileName(name), QString(md5sumOf(name.toUtf8() + "Inverted")));
    const QString path = QRNMediaInvertedConverter::getTempFileFullPath(name);
    QCOMPARE(QFileInfo(path).fileName(), QRNMediaInvertedConverter::getTempFileName(name));
    // The full path lies in a directory named Reverse, which already exists when the path is
    // returned.
    QCOMPARE(QFileInfo(path).dir().dirName(), QString("Reverse"));
    QVERIFY(QFileInfo(path).dir().exists());
    // Repeated calls give the same path.
    QCOMPARE(QRNMediaInvertedConverter::getTempFileFullPath(name), path);
}

void tst_QRNMediaInvertedConverter::stopLeavesNoTarget()
{
    // Sixty seconds at 25 fps keeps the conversion running long enough to be stopped part-way.
    const QString longer = m_media.make("long.mkv", {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=60",
                                                     "-c:v", "mpeg4", "-q:v", "10"});
    QVERIFY(!longer.isEmpty());
    const QString target = m_media.path("stopped");
    QRNMediaInvertedConverter converter;
    ThreadSignalSpy progress(&converter, &QRNMediaInvertedConverter::emitProgress);
    ThreadSignalSpy finished(&converter, &QRNMediaInvertedConverter::emitFinish);
    QVERIFY(converter.startInvertConverter(longer, target, 1920, 1080));
    // Waits until output has started, so the stop interrupts a conversion that is writing.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(target), 60000);
    converter.stopInvertConverter();
    QVERIFY(!converter.getIsProgressing());
    QVERIFY(!converter.getIsSuccessed());
    // The partial target is already deleted when stopInvertConverter returns.
    QVERIFY(!QFileInfo::exists(target));
    QTRY_COMPARE(finished.count(), 1);
    // A stopped conversion still finishes its progress at 100 and emits finish once.
    QCOMPARE(progress.last().at(0).toInt(), 100);
}

void tst_QRNMediaInvertedConverter::failingSourceLeavesNoTarget_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not media") << QByteArray(4096, 'x');
}

void tst_QRNMediaInvertedConverter::failingSourceLeavesNoTarget()
{
    QFETCH(QByteArray, bytes);
    const QString source = m_media.path("bad-source");
    // Clears any file left from the other row, so the missing row really has no source.
    QFile::remove(source);
    if (!bytes.isEmpty()) {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString target = m_media.path("bad-target");
    QRNMediaInvertedConverter converter;
    ThreadSignalSpy finished(&converter, &QRNMediaInvertedConverter::emitFinish);
    // Start accepts a bad source; the failure shows up only after finish, through getIsSuccessed.
    QVERIFY(converter.startInvertConverter(source, target, 640, 480));
    QVERIFY(finished.wait(60000));
    QVERIFY(!converter.getIsSuccessed());
    QVERIFY(!QFileInfo::exists(target));
}

QTEST_GUILESS_MAIN(tst_QRNMediaInvertedConverter)
#include "tst_QRNMediaInvertedConverter.moc"
