// The media interface on the real codec library: enciphered containers, covers and
// frames checked against the engine's own tools and ImageMagick, real durations
// against ffprobe's packet list.
#include "codec/MediaFixture.h"
#include "media/analysis/QRNMediaInterface.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Returns standard output followed by standard error, trimmed, so a tool reporting on either
// stream can be read. A run over 60 s or a crash yields an empty string, while a non-zero exit
// code still returns the output.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, which the comparisons then fail on.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only if the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Reads a whole stream from its current position.
QByteArray drain(CodecStream stream)
{
    QByteArray out;
    char buffer[65536];
    // A zero or negative count ends the loop, so a read error shows up as short output, not as a
    // failure.
    for (int64_t n; (n = Stream_Read(stream, buffer, sizeof buffer)) > 0;)
        out.append(buffer, int(n));
    return out;
}

// Writes `plain` through a container stream.
bool writeContainer(const QString& path, const QByteArray& plain, quint32 key)
{
    // true asks for the 24-byte header ahead of the enciphered bytes; the stream is released even
    // after a short write.
    CodecStream out = QRNMediaInterface::createCryptStream(path, key, true);
    if (!out)
        return false;
    const bool ok = Stream_Write(out, plain.constData(), plain.size(), 0) == plain.size();
    Stream_Release(out);
    return ok;
}

QSize sizeOf(const std::unique_ptr<QImage>& image)
{
    // A null image becomes an invalid size, so a failed decode fails the comparison instead of
    // being dereferenced.
    return image ? image->size() : QSize();
}

} // namespace

class tst_QRNMediaInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void containerRoundTrip();
    void containerHeaderVariants_data();
    void containerHeaderVariants();
    void plainFileWithKeySelector();
    void fittedFrames_data();
    void fittedFrames();
    void embeddedCoverAtItsOwnSize();
    void reorientedCoverWithoutReferenceSize();
    void frameAtFractionMatchesEngine();
    void realDuration();

private:
    MediaFixture m_media;
    QString m_m4a;
};

void tst_QRNMediaInterface::initTestCase()
{
    // Every test shares the 1.5 s, 48 kHz stereo m4a made here.
    QVERIFY(m_media.isValid());
    m_m4a = m_media.tone("plain.m4a", 1.5, 48000, 2);
    QVERIFY(!m_m4a.isEmpty());
}

void tst_QRNMediaInterface::containerRoundTrip()
{
    const QByteArray plain = readAll(m_m4a);
    const QString path = m_media.path("hidden.bin");
    QVERIFY(writeContainer(path, plain, 0x1234ABCD));

    // The header as od sees it, then a payload of the same length that is not the plain file.
    const QStringList header = run("od", {"-A", "n", "-t", "x1", "-N", "24", path}).split(QRegularExpression("\\s+"));
    // The last four header bytes hold the key selector little-endian, at the same offset 20 the
    // final check reads.
    QCOMPARE(header.join(' '),
             QString("45 4e 43 50 46 49 4c 45 01 00 00 00 53 4e 56 58 45 4e 43 31 cd ab 34 12"));
    const QByteArray file = readAll(path);
    QCOMPARE(file.size(), plain.size() + 24);
    // The payload is as long as the plain file but differs from it, so the bytes were transformed,
    // not copied.
    QVERIFY(file.mid(24) != plain);

    // Read back: the plain bytes, and the plain file's parameters as ffprobe gives them.
    CodecStream in = QRNMediaInterface::createDecryptStream(path, 0);
    QVERIFY(in);
    QCOMPARE(drain(in), plain);
    Stream_Release(in);

    const QJsonObject probe = MediaFixture::probe(m_m4a);
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    in = QRNMediaInterface::createDecryptStream(path, 0);
    // The codec library must open the decrypting stream directly: the duration is compared in
    // microseconds within 1 of ffprobe's seconds, and sample rate and channels exactly.
    CodecInfo info = Info_Create(-1);
    QVERIFY(Info_OpenStream(info, in));
    QVERIFY(qAbs(Info_GetDuration(info) - qRound64(probe["format"].toObject()["duration"].toString().toDouble() * 1e6)) <= 1);
    QCOMPARE(Info_GetAudioSampleRate(info), audio["sample_rate"].toString().toInt());
    QCOMPARE(Info_GetAudioChannels(info), audio["channels"].toInt());
    Info_Free(info);
    Stream_Release(in);

    // Without a key selector one is drawn; it is never 0.
    QVERIFY(writeContainer(path, plain, 0));
    // The selector drawn for key 0 is read back from offset 20.
    QVERIFY(qFromLittleEndian<quint32>(readAll(path).constData() + 20) != 0);
}

void tst_QRNMediaInterface::containerHeaderVariants_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("readBack"); // what an ordinary file reads as
    // 31 bytes: the 24-byte header with version 1 at offset 8, the check value from 12, selector 5
    // at 20, then a 7-byte payload; each row changes one thing.
    QByteArray header("ENCPFILE\x01\x00\x00\x00SNVXENC1\x05\x00\x00\x00payload", 31);
    QByteArray version2 = header;
    version2[8] = 2;
    QByteArray otherCheck = header;
    otherCheck[12] = 'X';
    // An unknown version refuses to open, while a wrong check value or a file shorter than a
    // header opens as an ordinary file.
    QTest::newRow("version 2") << version2 << false << QByteArray();
    QTest::newRow("another check value") << otherCheck << true << otherCheck;
    QTest::newRow("under 24 bytes") << header.left(20) << true << header.left(20);
}

void tst_QRNMediaInterface::containerHeaderVariants()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(QByteArray, readBack);
    const QString path = m_media.path("variant.bin");
    QVERIFY(writeAll(path, bytes));
    CodecStream in = QRNMediaInterface::createDecryptStream(path, 0);
    QCOMPARE(in != nullptr, opens);
    if (!in)
        return;
    // An ordinary file keeps its first bytes: its whole size, and after the header
    // that was read, the rest as it is. (Media readers read a stream from its start.)
    QCOMPARE(Stream_GetSize(in), int64_t(readBack.size()));
    // For the 20-byte file mid(24) is empty, so the stream must already be at its end.
    QCOMPARE(drain(in), readBack.mid(24));
    Stream_Release(in);
}

void tst_QRNMediaInterface::plainFileWithKeySelector()
{
    // Enciphered without header: only the caller's key selector reads it back.
    const QByteArray plain = readAll(m_m4a);
    const QString path = m_media.path("keyed.bin");
    // false writes no header, so the file keeps the plain size and only selector 77 decodes it.
    CodecStream out = QRNMediaInterface::createCryptStream(path, 77, false);
    QVERIFY(out);
    QCOMPARE(Stream_Write(out, plain.constData(), plain.size(), 0), int64_t(plain.size()));
    Stream_Release(out);
    QCOMPARE(readAll(path).size(), plain.size());
    QVERIFY(readAll(path) != plain);
    CodecStream in = QRNMediaInterface::createDecryptStream(path, 77);
    QVERIFY(in);
    // The stream is left after the 24 bytes read while looking for a header, so draining gives all
    // but those; the info reader still opens the whole file.
    QCOMPARE(drain(in), plain.mid(24));
    CodecInfo info = Info_Create(-1);
    QVERIFY(Info_OpenStream(info, in));
    QCOMPARE(Info_GetAudioSampleRate(info), 48000);
    Info_Free(info);
    Stream_Release(in);
}

void tst_QRNMediaInterface::fittedFrames_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("frameOnly");
    QTest::addColumn<QSize>("expected");
    // Frames fit inside the box keeping display aspect: 1920x1080 into 160x160 gives 160x90, and a
    // 3/4 sample aspect displays as 1440x1080, so 160x120. A 400x90 box is limited by its height;
    // a 0x0 box or a frame-only request keeps 1920x1080.
    QTest::newRow("16:9 into a square") << "null" << QSize(160, 160) << false << QSize(160, 90);
    QTest::newRow("display 1440x1080") << "setsar=3/4" << QSize(160, 160) << false << QSize(160, 120);
    QTest::newRow("wide box") << "null" << QSize(400, 90) << false << QSize(160, 90);
    QTest::newRow("box 0x0: own size") << "null" << QSize(0, 0) << false << QSize(1920, 1080);
    QTest::newRow("frame only: own size") << "null" << QSize(160, 160) << true << QSize(1920, 1080);
}

void tst_QRNMediaInterface::fittedFrames()
{
    QFETCH(QString, filter);
    QFETCH(QSize, box);
    QFETCH(bool, frameOnly);
    QFETCH(QSize, expected);
    // Each source is made on its first row and reused by later rows with the same filter.
    const QString name = QString("hd-%1.mkv").arg(filter == "null" ? "square" : "wide");
    const QString video = QFile::exists(m_media.path(name)) ? m_media.path(name) : m_media.make(name, {"-f", "lavfi", "-i", "testsrc=size=1920x1080:rate=5:duration=1", "-vf",
                                        filter, "-c:v", "mpeg4"});
    QVERIFY(!video.isEmpty());
    // 0.3 is the position in the media, which the frame test checks as second 3 of a 10 s clip.
    std::unique_ptr<QImage> image(QRNMediaInterface::getMediaImage(video.toUtf8().constData(), frameOnly,
                                                                   box.width(), box.height(), 0.3, 0));
    QCOMPARE(sizeOf(image), expected);
    // The image comes back as ARGB32 whatever the source.
    QCOMPARE(image->format(), QImage::Format_ARGB32);
}

void tst_QRNMediaInterface::embeddedCoverAtItsOwnSize()
{
    if (QStandardPaths::findExecutable("identify").isEmpty())
        QSKIP("ImageMagick is not installed");
    const QString cover = m_media.make("cover.png", {"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1"});
    const QString mp3 = m_media.make("covered.mp3", {"-f", "lavfi", "-i", "sine=duration=1", "-i", cover, "-map", "0",
                                                     "-map", "1", "-c:a", "libmp3lame", "-c:v", "png",
                                                     "-disposition:v", "attached_pic", "-id3v2_version", "3"});
    QVERIFY(!mp3.isEmpty());
    // identify prints width and height separated by a blank; the cover is expected at that size,
    // not scaled into the 160x160 box.
    const QStringList own = run("identify", {"-format", "%w %h", cover}).split(' ');
    std::unique_ptr<QImage> image(QRNMediaInterface::getMediaImage(mp3.toUtf8().constData(), false, 160, 160, 0.3, 0));
    QCOMPARE(sizeOf(image), QSize(own.value(0).toInt(), own.value(1).toInt()));
    // The cover is no video: asking for a frame only gives nothing.
    std::unique_ptr<QImage> frame(QRNMediaInterface::getMediaImage(mp3.toUtf8().constData(), true, 160, 160, 0.3, 0));
    QVERIFY(!frame);
    // A null path also gives null.
    QVERIFY(!QRNMediaInterface::getMediaImage(nullptr, false, 160, 160, 0.3, 0));
}

void tst_QRNMediaInterface::reorientedCoverWithoutReferenceSize()
{
    // A turned source without video: its cover is decoded on a handle of its own, and
    // comes upright at the picture's own size instead of dividing by a zero size.
    const QString cover = m_media.make("cover2.png", {"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1"});
    const QString mp3 = m_media.make("turned.mp3", {"-f", "lavfi", "-i", "sine=duration=1", "-i", cover, "-map", "0",
                                                    "-map", "1", "-c:a", "libmp3lame", "-c:v", "png",
                                                    "-disposition:v", "attached_pic"});
    CodecInfo info = Info_Create(-1);
    QVERIFY(Info_OpenFile(info, mp3.toUtf8().constData()));
    // Width 0 confirms there is no video stream to take a reference size from.
    QCOMPARE(Info_GetVideoWidth(info), 0);
    Info_SetRotation(info, 90);
    std::unique_ptr<QImage> image(QRNMediaInterface::getInfoImage(info, false, 160, 160, 0.3));
    // Rotation 90 swaps the 64x48 cover to 48x64.
    QCOMPARE(sizeOf(image), QSize(48, 64));
    Info_Free(info);
}

void tst_QRNMediaInterface::frameAtFractionMatchesEngine()
{
    if (QStandardPaths::findExecutable("compare").isEmpty())
        QSKIP("ImageMagick is not installed");
    const QString video = m_media.make("clip.mkv", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10:duration=10",
                                                    "-c:v", "mpeg4", "-q:v", "2"});
    const QString reference = m_media.make("reference.png", {"-ss", "3", "-i", video, "-frames:v", "1"});
    QVERIFY(!reference.isEmpty());
    // At 0.3 of a 10 s clip the frame is second 3, the one ffmpeg's -ss 3 wrote as reference; a
    // 0x0 box keeps 320x240.
    std::unique_ptr<QImage> image(QRNMediaInterface::getMediaImage(video.toUtf8().constData(), true, 0, 0, 0.3, 0));
    QVERIFY(image);
    const QString ours = m_media.path("ours.png");
    QVERIFY(image->convertToFormat(QImage::Format_RGB32).save(ours));
    const QString psnr = run("compare", {"-metric", "PSNR", ours, reference, m_media.path("diff.png")});
    // Identical images report inf, mapped to 1000 so they pass; above 30 dB counts as the same
    // frame.
    const double db = psnr == "inf" ? 1000 : psnr.section(' ', 0, 0).toDouble();
    QVERIFY2(db > 30, qPrintable(psnr));

    // The same frame through an open handle at a time of its own.
    CodecInfo info = Info_Create(-1);
    QVERIFY(Info_OpenFile(info, video.toUtf8().constData()));
    // The time is in microseconds, 3000000 = 3 s, and 160x120 is met exactly because it has the
    // clip's 4:3 shape.
    std::unique_ptr<QImage> sized(QRNMediaInterface::getVideoInfoImage(info, 160, 120, 3000000));
    QCOMPARE(sizeOf(sized), QSize(160, 120));
    Info_Free(info);
    info = Info_Create(-1);
    QVERIFY(Info_OpenFile(info, m_m4a.toUtf8().constData()));
    // An audio-only file has no video frame, so null comes back.
    QVERIFY(!QRNMediaInterface::getVideoInfoImage(info, 160, 120, 0));
    Info_Free(info);
}

void tst_QRNMediaInterface::realDuration()
{
    // For a mono mp3 and the stereo m4a, the expected end is the largest pts plus duration over
    // all packets of the first audio stream, compared in microseconds within 2.
    const QString mp3 = m_media.tone("packets.mp3", 2.3, 44100, 1);
    for (const QString& file : {mp3, m_m4a}) {
        const QStringList lines = run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                  "packet=pts_time,duration_time", "-of", "csv=p=0", file})
                                      .split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        double end = 0;
        for (const QString& line : lines)
            end = qMax(end, line.section(',', 0, 0).toDouble() + line.section(',', 1, 1).toDouble());
        const qint64 got = QRNMediaInterface::getMediaRealDuration(file.toUtf8().constData(), 0);
        QVERIFY2(qAbs(got - qRound64(end * 1e6)) <= 2, qPrintable(QString("%1 vs %2").arg(got).arg(end, 0, 'f', 6)));
    }
    const QString png = m_media.make("still.png", {"-f", "lavfi", "-i", "testsrc=size=32x32", "-frames:v", "1"});
    // A still picture and a null path both give 0.
    QCOMPARE(QRNMediaInterface::getMediaRealDuration(png.toUtf8().constData(), 0), qint64(0));
    QCOMPARE(QRNMediaInterface::getMediaRealDuration(nullptr, 0), qint64(0));
}

QTEST_GUILESS_MAIN(tst_QRNMediaInterface)
#include "tst_QRNMediaInterface.moc"
