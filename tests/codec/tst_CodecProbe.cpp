// Media information and streams of the codec library, checked against ffprobe.
#include "platform/codec/Codrava.h"
#include "CodecChecks.h"
#include "MediaFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <thread>

class tst_CodecProbe : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void probeMatchesFfprobe_data();
    void probeMatchesFfprobe();
    void tagsAndCover();
    void tagsOfEachContainer_data();
    void tagsOfEachContainer();
    void decodePicture_data();
    void decodePicture();
    void packetsCoverTheDuration();
    void memoryAndSubStreams();
    void encipheredContainerRoundTrip();
    void badInputIsRefused();
    void pipeOpenEndsOnItsOwnInterrupt();
    void mp3LengthIsWhatItDecodesTo_data();
    void mp3LengthIsWhatItDecodesTo();
    void pipedMp3LastsWhatTheEngineCounts();
    void bareFramesLastWhatTheyDecodeTo_data();
    void bareFramesLastWhatTheyDecodeTo();

private:
    MediaFixture m_files;
    QString m_wav;
};

void tst_CodecProbe::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_wav = m_files.tone("tone.wav", 2.0);
    QVERIFY(!m_wav.isEmpty());
}

void tst_CodecProbe::probeMatchesFfprobe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("formatName");
    QTest::addColumn<int>("audioCodecId");
    QTest::addColumn<int>("videoCodecId");

    const QStringList sine{"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=48000:duration=1.5"};
    const QStringList picture{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1"};
    QTest::newRow("wav") << "a.wav" << sine << "WAV" << 65536 << 0;
    QTest::newRow("wav 24-bit") << "b.wav" << (sine + QStringList{"-c:a", "pcm_s24le"}) << "WAV" << 65548 << 0;
    QTest::newRow("mp3") << "a.mp3" << (sine + QStringList{"-b:a", "192k"}) << "MP3" << 86017 << 0;
    QTest::newRow("m4a") << "a.m4a" << (sine + QStringList{"-c:a", "aac", "-b:a", "96k"}) << "MP4" << 86018 << 0;
    QTest::newRow("flac") << "a.flac" << sine << "FLAC" << 86028 << 0;
    QTest::newRow("ogg") << "a.ogg" << (sine + QStringList{"-c:a", "libvorbis"}) << "OGG" << 86021 << 0;
    QTest::newRow("mp4 h264") << "v.mp4" << (picture + sine + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-shortest"})
                              << "MP4" << 86018 << 28;
    QTest::newRow("mkv mpeg4") << "v.mkv" << (picture + QStringList{"-c:v", "mpeg4"}) << "MKV" << 0 << 13;
    QTest::newRow("avi mjpeg") << "v.avi" << (picture + QStringList{"-c:v", "mjpeg"}) << "AVI" << 0 << 8;
}

void tst_CodecProbe::probeMatchesFfprobe()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QString, formatName);
    QFETCH(int, audioCodecId);
    QFETCH(int, videoCodecId);

    const QString file = m_files.make(name, arguments);
    QVERIFY(!file.isEmpty());
    const QJsonObject probe = MediaFixture::probe(file);
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    const QJsonObject video = MediaFixture::firstStream(probe, "video");

    CodecInfo info = Info_Create(-1);
    QVERIFY(info);
    QCOMPARE(Info_OpenFile(info, file.toUtf8().constData()), 1);
    QCOMPARE(QString(Info_GetFormatName(info)), formatName);
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "ffmpeg_format"))),
             probe.value("format").toObject().value("format_name").toString());
    // Sound alone lasts what it plays, which for an MP3 is less than its frames.
    const double duration = video.isEmpty() ? MediaFixture::playedSeconds(file)
                                            : probe.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY2(qAbs(Info_GetDuration(info) - qRound64(duration * 1e6)) <= (video.isEmpty() ? 23 : 0),
             qPrintable(QString("%1 us, ffprobe %2 s").arg(Info_GetDuration(info)).arg(duration)));
    QCOMPARE(Info_GetProgramCount(info), 1);
    QCOMPARE(Info_IsSeekable(info), 1);

    QCOMPARE(Info_HasAudio(info), audio.isEmpty() ? 0 : 1);
    QCOMPARE(Info_GetStreamCodecId(info), audioCodecId);
    if (!audio.isEmpty()) {
        QCOMPARE(Info_GetAudioStreamCount(info), 1);
        QCOMPARE(Info_GetAudioSampleRate(info), audio.value("sample_rate").toString().toInt());
        QCOMPARE(Info_GetAudioChannels(info), audio.value("channels").toInt());
        QCOMPARE(Info_GetAudioBitrate(info), audio.value("bit_rate").toString().toInt());
        QCOMPARE(QString(Info_GetStreamCodecName(info)), audio.value("codec_name").toString());
        int depth = audio.value("bits_per_raw_sample").toString().toInt();
        if (depth == 0)
            depth = audio.value("bits_per_sample").toInt();
        QCOMPARE(Info_GetAudioBitDepth(info), depth);
    }
    QCOMPARE(Info_HasVideo(info), video.isEmpty() ? 0 : 1);
    QCOMPARE(Info_GetVideoCodecId(info), videoCodecId);
    if (!video.isEmpty()) {
        QCOMPARE(Info_GetVideoStreamCount(info), 1);
        QCOMPARE(Info_GetVideoWidth(info), video.value("width").toInt());
        QCOMPARE(Info_GetVideoHeight(info), video.value("height").toInt());
        const QStringList rate = video.value("avg_frame_rate").toString().split('/');
        QCOMPARE(double(Info_GetFrameRateNum(info)) / Info_GetFrameRateDen(info), rate[0].toDouble() / rate[1].toDouble());
    }
    Info_Close(info);
    Info_Free(info);
}

void tst_CodecProbe::tagsAndCover()
{
    const QString file = m_files.make("tagged.mp3", {
        "-f", "lavfi", "-i", "sine=duration=1", "-f", "lavfi", "-i", "color=c=blue:size=32x32:duration=1",
        "-map", "0:a", "-map", "1:v", "-frames:v", "1", "-c:v", "png", "-disposition:v:0", "attached_pic",
        "-id3v2_version", "3", "-metadata", "title=Night Drive", "-metadata", "artist=Ana Ruiz",
        "-metadata", "date=2021-05-04"});
    QVERIFY(!file.isEmpty());
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenFile(info, file.toUtf8().constData()), 1);
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "title"))), QString("Night Drive"));
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "ARTIST"))), QString("Ana Ruiz"));
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "year"))), QString("2021"));
    QVERIFY(!Info_GetMetadata(info, "composer"));
    QVERIFY(!Info_GetMetadata(info, "dvd_scramble"));
    // A cover is no moving picture.
    QCOMPARE(Info_HasVideo(info), 0);
    QCOMPARE(Info_GetVideoStreamCount(info), 0);
    auto cover = static_cast<CodecTagValue>(const_cast<void*>(Info_GetMetadata(info, "cover_image")));
    QVERIFY(cover);
    QVERIFY(TagValue_GetSize(cover) > 8);
    QVERIFY(std::memcmp(TagValue_GetData(cover), "\x89PNG", 4) == 0);
    // The system reads the value as { data, 32-bit size }.
    struct View { const uint8_t* data; int32_t size; };
    const View* view = reinterpret_cast<const View*>(cover);
    QCOMPARE(view->size, TagValue_GetSize(cover));
    QCOMPARE(static_cast<const void*>(view->data), TagValue_GetData(cover));
    // Only values made by the system are freed by it.
    TagValue_Free(cover);
    QCOMPARE(TagValue_GetSize(cover), view->size);
    Info_Free(info);
}

void tst_CodecProbe::tagsOfEachContainer_data()
{
    // Ogg keeps its comments with the stream, the others with the container.
    QTest::addColumn<QString>("name");
    QTest::newRow("ogg vorbis") << "tagged.ogg";
    QTest::newRow("ogg opus") << "tagged.opus";
    QTest::newRow("flac") << "tagged.flac";
    QTest::newRow("m4a") << "tagged.m4a";
}

void tst_CodecProbe::tagsOfEachContainer()
{
    QFETCH(QString, name);
    const QString file = m_files.make(name, {"-f", "lavfi", "-i", "sine=duration=1", "-metadata", "title=Night Drive",
                                             "-metadata", "artist=Ana Ruiz", "-metadata", "date=2021-05-04"});
    QVERIFY(!file.isEmpty());
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenFile(info, file.toUtf8().constData()), 1);
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "title"))), QString("Night Drive"));
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "artist"))), QString("Ana Ruiz"));
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "year"))), QString("2021"));
    QVERIFY(!Info_GetMetadata(info, "album"));
    Info_Close(info);
    Info_Free(info);
}

void tst_CodecProbe::decodePicture_data()
{
    QTest::addColumn<int>("rotateTag");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");
    QTest::newRow("own size") << 0 << 0 << 0 << 0 << 64 << 48;
    QTest::newRow("scaled") << 0 << 32 << 24 << 0 << 32 << 24;
    // The tag turns the picture a quarter counter-clockwise for display.
    QTest::newRow("turned upright") << 90 << 0 << 0 << 270 << 48 << 64;
}

void tst_CodecProbe::decodePicture()
{
    QFETCH(int, rotateTag);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, rotation);
    QFETCH(int, expectedWidth);
    QFETCH(int, expectedHeight);

    // Left half red, right half green: the orientation shows in the pixels.
    static QString plain;
    if (plain.isEmpty()) {
        plain = m_files.make("halves.mp4", {
            "-f", "lavfi", "-i", "color=c=red:size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
            "color=c=lime:size=32x48:rate=10:duration=1", "-filter_complex", "[0][1]overlay=x=32", "-c:v", "libx264",
            "-pix_fmt", "yuv444p"});
    }
    QString file = plain;
    if (rotateTag)
        file = m_files.make("turned.mp4", {"-i", plain, "-c", "copy", "-metadata:s:v:0", QString("rotate=%1").arg(rotateTag)});
    QVERIFY(!file.isEmpty());
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenFile(info, file.toUtf8().constData()), 1);
    QCOMPARE(Info_GetRotation(info), rotation);
    CodecPicture picture = Info_DecodePicture(info, 500000, 1, width, height, 32);
    QVERIFY(picture);
    QCOMPARE(Picture_GetWidth(picture), expectedWidth);
    QCOMPARE(Picture_GetHeight(picture), expectedHeight);
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture);
    QCOMPARE(bytes[0], uint8_t('B'));
    QCOMPARE(bytes[1], uint8_t('M'));
    const int offset = Picture_GetDataOffset(picture);
    // Rows run bottom-up; take the top row's first and last pixel.
    const uint8_t* top = bytes + offset + size_t(expectedHeight - 1) * expectedWidth * 4;
    const uint8_t* first = top;
    const uint8_t* last = top + (expectedWidth - 1) * 4;
    if (rotation == 0) {
        QVERIFY2(first[2] > 200 && first[1] < 60, "left is red");
        QVERIFY2(last[1] > 200 && last[2] < 60, "right is green");
    } else {
        // Turned a quarter counter-clockwise: the right half on top, the left one below.
        QVERIFY2(first[1] > 200 && last[1] > 200 && first[2] < 60, "top is green");
        const uint8_t* bottom = bytes + offset;
        QVERIFY2(bottom[2] > 200 && bottom[1] < 60, "bottom is red");
    }
    QCOMPARE(first[3], uint8_t(255));
    Info_ReleasePicture(info, picture);
    QCOMPARE(Picture_GetWidth(picture), 0);
    Info_Free(info);
}

void tst_CodecProbe::packetsCoverTheDuration()
{
    CodecInfo info = Info_Create(-1);
    CodecStream stream = Stream_OpenFile(m_wav.toUtf8().constData(), 0);
    QVERIFY(stream);
    QCOMPARE(Info_OpenStream(info, stream), 1);
    Stream_Release(stream);
    qint64 end = 0;
    int count = 0;
    while (CodecPacket packet = Info_ReadPacket(info)) {
        qint64 t = Packet_GetPts(packet);
        if (t == INT64_MIN)
            t = Packet_GetDts(packet);
        QVERIFY(t != INT64_MIN);
        end = qMax(end, t + qint64(Packet_GetDuration(packet)));
        Packet_Release(packet);
        ++count;
    }
    QVERIFY(count > 1);
    QVERIFY(qAbs(end - qRound64(MediaFixture::durationOf(m_wav) * 1e6)) <= 1);
    Info_Free(info);
}

void tst_CodecProbe::memoryAndSubStreams()
{
    QFile f(m_wav);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    CodecStream memory = Stream_CreateMemory(bytes.constData(), bytes.size(), 1);
    QVERIFY(memory);
    QCOMPARE(Stream_GetSize(memory), qint64(bytes.size()));
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenStream(info, memory), 1);
    QCOMPARE(Info_GetAudioSampleRate(info), 44100);

    // The stream's own cursor is the caller's: opening did not move it.
    char head[12];
    QCOMPARE(Stream_Read(memory, head, 12), qint64(12));
    QCOMPARE(QByteArray(head, 4), QByteArray("RIFF"));
    QCOMPARE(Stream_Tell(memory, 0), qint64(12));

    // A window outlives its released parent and reads exactly its bytes.
    CodecStream window = Stream_CreateSub(memory, 8, 4);
    Stream_Release(memory);
    char wave[8] = {};
    QCOMPARE(Stream_Read(window, wave, 8), qint64(4));
    QCOMPARE(QByteArray(wave, 4), QByteArray("WAVE"));
    QCOMPARE(Stream_Read(window, wave, 8), qint64(0));
    QCOMPARE(Stream_GetSize(window), qint64(4));
    Stream_Release(window);
    Info_Free(info);
}

void tst_CodecProbe::encipheredContainerRoundTrip()
{
    QFile f(m_wav);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray plain = f.readAll();
    const QByteArray container = m_files.path("sealed.enc").toUtf8();
    const uint32_t key = 0x5EC2E7u;

    // Written the way the media interface writes: header, then the payload through a keyed window.
    CodecStream out = Stream_OpenFile(container.constData(), 1);
    QVERIFY(out);
    QByteArray header(24, '\0');
    std::memcpy(header.data(), "ENCPFILE", 8);
    header[8] = 1;
    std::memcpy(header.data() + 20, &key, 4);
    QCOMPARE(Stream_Write(out, header.constData(), 24, Stream_Tell(out, 0)), qint64(24));
    CodecStream payload = Stream_CreateSub(out, 24, 0);
    Stream_Release(out);
    Stream_SetKeySelector(payload, key);
    // Out of order, as muxers patch headers.
    QCOMPARE(Stream_Write(payload, plain.constData() + 1000, plain.size() - 1000, 1000), qint64(plain.size() - 1000));
    QCOMPARE(Stream_Write(payload, plain.constData(), 1000, 0), qint64(1000));
    Stream_Release(payload);

    QFile sealed(QString::fromUtf8(container));
    QVERIFY(sealed.open(QIODevice::ReadOnly));
    const QByteArray onDisk = sealed.readAll();
    QCOMPARE(onDisk.size(), plain.size() + 24);
    QVERIFY(onDisk.mid(24, 64) != plain.left(64));

    CodecStream in = Stream_OpenFile(container.constData(), 0);
    char read[24];
    QCOMPARE(Stream_Read(in, read, 24), qint64(24));
    CodecStream opened = Stream_CreateSub(in, 24, 0);
    Stream_Release(in);
    Stream_SetKeySelector(opened, key);
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenStream(info, opened), 1);
    QCOMPARE(Info_GetDuration(info), qint64(2000000));
    // Any byte deciphers on its own.
    char probe[7];
    CodecStream again = Stream_CreateSub(opened, 4097, 7);
    QCOMPARE(Stream_Read(again, probe, 7), qint64(7));
    QCOMPARE(QByteArray(probe, 7), plain.mid(4097, 7));
    // Another key reads noise, which is no media file.
    Stream_SetKeySelector(opened, key + 1);
    CodecInfo wrong = Info_Create(-1);
    QCOMPARE(Info_OpenStream(wrong, opened), 0);
    Info_Free(wrong);
    Stream_Release(again);
    Stream_Release(opened);
    Info_Free(info);
}

void tst_CodecProbe::badInputIsRefused()
{
    // Null handles.
    QCOMPARE(Info_OpenFile(nullptr, m_wav.toUtf8().constData()), 0);
    QCOMPARE(Info_GetDuration(nullptr), qint64(0));
    QVERIFY(!Info_GetFormatName(nullptr));
    QVERIFY(!Info_DecodePicture(nullptr, 0, 1, 0, 0, 32));
    QCOMPARE(Stream_Read(nullptr, nullptr, 10), qint64(-1));
    QVERIFY(!Stream_CreateSub(nullptr, 0, 0));
    QCOMPARE(Picture_GetWidth(nullptr), 0);
    QCOMPARE(TagValue_GetSize(nullptr), 0);
    QCOMPARE(Packet_GetPts(nullptr), qint64(INT64_MIN));
    Object_Release(nullptr);
    Object_Interrupt(nullptr, 1);
    Info_Free(nullptr);

    // A handle of another kind, and a pointer that is no handle at all.
    CodecOutputParams param = Param_Create();
    QCOMPARE(Info_OpenFile(reinterpret_cast<CodecInfo>(param), m_wav.toUtf8().constData()), 0);
    QCOMPARE(Stream_GetSize(reinterpret_cast<CodecStream>(param)), qint64(-1));
    Info_Free(reinterpret_cast<CodecInfo>(param));
    Param_SetAudioBitrate(param, 128000); // still alive
    int notAHandle = 7;
    QCOMPARE(Info_GetAudioChannels(reinterpret_cast<CodecInfo>(&notAHandle)), 0);
    Param_Release(param);
    QVERIFY(!Object_Retain(param)); // released handles are unknown

    // Missing, corrupt and empty files.
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenFile(info, m_files.path("missing.wav").toUtf8().constData()), 0);
    QFile junk(m_files.path("junk.mp3"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) ^ (i >> 3));
    junk.write(noise);
    junk.close();
    QCOMPARE(Info_OpenFile(info, junk.fileName().toUtf8().constData()), 0);
    QCOMPARE(Info_OpenFile(info, nullptr), 0);
    QVERIFY(!Stream_OpenFile(m_files.path("missing.wav").toUtf8().constData(), 0));
    QVERIFY(!Stream_OpenFile(m_wav.toUtf8().constData(), 7));
    CodecStream empty = Stream_CreateMemory(nullptr, 0, 1);
    QCOMPARE(Info_OpenStream(info, empty), 0);
    Stream_Release(empty);
    // Nothing open: every query answers none.
    QCOMPARE(Info_GetDuration(info), qint64(0));
    QCOMPARE(Info_HasAudio(info), 0);
    QVERIFY(!Info_GetMetadata(info, "title"));
    QVERIFY(!Info_ReadPacket(info));
    QVERIFY(!Info_DecodePicture(info, 0, 1, 0, 0, 32));
    QCOMPARE(Info_SelectProgram(info, 0), 0);
    // Disc sources do not exist for this build.
    QCOMPARE(Info_OpenDVDChecked(info, "/"), 0);
    Info_Free(info);

    // The library-wide interrupt fails every open until it is lifted.
    Codec_SetInterrupt(1);
    CodecInfo blocked = Info_Create(-1);
    QCOMPARE(Info_OpenFile(blocked, m_wav.toUtf8().constData()), 0);
    Codec_SetInterrupt(0);
    QCOMPARE(Info_OpenFile(blocked, m_wav.toUtf8().constData()), 1);
    Object_Release(blocked);
}

// A named pipe nobody writes into: the open waits, and only its own interrupt ends it.
void tst_CodecProbe::pipeOpenEndsOnItsOwnInterrupt()
{
    const QString fifo = m_files.path("never.fifo");
    QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    CodecInfo info = Info_Create(-1);
    std::atomic<int> result{-1};
    std::thread opener([&] { result = Info_OpenFile(info, fifo.toUtf8().constData()); });
    QTest::qWait(100); // well inside the open
    QCOMPARE(result.load(), -1);
    CodecInfo other = Info_Create(-1);
    QCOMPARE(Info_OpenFile(other, m_wav.toUtf8().constData()), 1);
    Info_Free(other);
    Object_Interrupt(info, 1);
    opener.join();
    QCOMPARE(result.load(), 0);
    Info_Free(info);
}

namespace {

// Where the first frame of an MP3 begins: behind its ID3v2 tags.
int firstFrame(const QByteArray& b)
{
    int at = 0;
    while (at + 10 <= b.size() && b.mid(at, 3) == "ID3") {
        const auto size = [&](int i) { return int(uchar(b[at + i])) & 0x7F; };
        at += 10 + (size(6) << 21 | size(7) << 14 | size(8) << 7 | size(9)) + ((uchar(b[at + 5]) & 0x10) ? 10 : 0);
    }
    return at;
}

// The bytes of the MPEG-1 layer III frame at `at`, of a 44.1 kHz file.
int frameBytes(const QByteArray& b, int at)
{
    static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    const uchar h = uchar(b[at + 2]);
    return 144 * kKbps[h >> 4] * 1000 / 44100 + ((h >> 1) & 1);
}

QByteArray bigEndian(quint32 v)
{
    const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

// An ID3v2.3 tag of `size` bytes: one text frame of zeros.
QByteArray id3v2(int size)
{
    const int body = size - 10;
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag += char((body >> shift) & 0x7F);
    tag += "TXXX" + bigEndian(quint32(body - 10)) + QByteArray(2, '\0');
    return tag + QByteArray(size - tag.size(), '\0');
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void tst_CodecProbe::mp3LengthIsWhatItDecodesTo_data()
{
    QTest::addColumn<QString>("craft");
    QTest::addColumn<bool>("vouched"); // whether the file can tell its tag wrong
    for (const char* craft : {"Info tag in the second frame", "Xing tag inside the sound", "frames the file cannot hold",
                              "half the frames", "two files joined", "ID3v2 tags one after another",
                              "another encoder's name", "delay and padding past its frames", "cut short"})
        QTest::newRow(craft) << QString(craft) << true;
    // Frames of a variable rate may be half as many and twice the size: only decoding tells.
    QTest::newRow("half the frames, variable rate") << QString("half the frames, variable rate") << false;
}

// An MP3's Info tag is only a claim: the tag of the first frame, where the file agrees with its
// count of frames, says how long the file plays; else its frames do. What ffmpeg decodes of
// each file is its length, within a frame, and a conversion from half a second to the end
// holds all of that, also where the tag's count looks right but is not.
void tst_CodecProbe::mp3LengthIsWhatItDecodesTo()
{
    QFETCH(QString, craft);
    QFETCH(bool, vouched);
    const auto made = [this](const QString& name, const QStringList& arguments) {
        return QFileInfo::exists(m_files.path(name)) ? m_files.path(name) : m_files.make(name, arguments);
    };
    const QStringList cbr{"-ar", "44100", "-ac", "2", "-b:a", "128k"};
    const QByteArray tagged = readAll(made("base-tagged.mp3", QStringList{"-f", "lavfi", "-i", "sine=f=440:d=3"} + cbr));
    const QByteArray other = readAll(made("base-other.mp3", QStringList{"-f", "lavfi", "-i", "sine=f=660:d=3"} + cbr));
    const QByteArray brief = readAll(made("base-brief.mp3", QStringList{"-f", "lavfi", "-i", "sine=f=550:d=0.2"} + cbr));
    const QByteArray tagless = readAll(
        made("base-tagless.mp3", QStringList{"-f", "lavfi", "-i", "sine=f=440:d=2"} + cbr + QStringList{"-write_xing", "0"}));
    const QByteArray variable = readAll(made(
        "base-variable.mp3", {"-f", "lavfi", "-i", "anoisesrc=color=pink:duration=3", "-ar", "44100", "-q:a", "9"}));
    QVERIFY(!tagged.isEmpty() && !other.isEmpty() && !brief.isEmpty() && !tagless.isEmpty() && !variable.isEmpty());
    // Frames, bytes, table and quality: the encoder's extension follows them.
    const int info = tagged.indexOf("Info");
    QVERIFY(info > 0 && info < 100);
    QCOMPARE(tagged.mid(info + 4, 4), QByteArray("\0\0\0\x0f", 4));
    const int frames = int(qFromBigEndian<quint32>(tagged.constData() + info + 8));
    const int extension = info + 8 + 4 + 4 + 100 + 4;
    QCOMPARE(tagged.mid(extension, 4), QByteArray("Lavc"));
    const int start = firstFrame(tagged);
    const int second = firstFrame(tagless) + frameBytes(tagless, firstFrame(tagless));

    QByteArray bytes = tagged;
    if (craft == "Info tag in the second frame") {
        const int at = firstFrame(brief);
        bytes = tagless;
        bytes.insert(second, brief.mid(at, frameBytes(brief, at)));
    } else if (craft == "Xing tag inside the sound") {
        // A whole tag of 112 million seconds, within the third frame's sound.
        QByteArray claim = tagged.mid(start, extension + 24 - start);
        claim.replace(info - start, 4, "Xing");
        claim.replace(info - start + 8, 4, bigEndian(0xFFFFFFFF));
        bytes = tagless;
        bytes.replace(second + frameBytes(tagless, second) + 40, claim.size(), claim);
    } else if (craft == "frames the file cannot hold") {
        bytes.replace(info + 8, 4, bigEndian(0xFFFFFFFF));
    } else if (craft == "half the frames") {
        bytes.replace(info + 8, 4, bigEndian(quint32(frames / 2)));
    } else if (craft == "half the frames, variable rate") {
        bytes = variable;
        const int xing = bytes.indexOf("Xing");
        QVERIFY(xing > 0 && xing < 100);
        bytes.replace(xing + 8, 4, bigEndian(qFromBigEndian<quint32>(bytes.constData() + xing + 8) / 2));
    } else if (craft == "two files joined") {
        bytes += other;
    } else if (craft == "ID3v2 tags one after another") {
        bytes.insert(start, id3v2(6000));
    } else if (craft == "another encoder's name") {
        bytes.replace(extension, 4, "XXXX");
    } else if (craft == "delay and padding past its frames") {
        bytes = brief;
        bytes.replace(brief.indexOf("Info") + (extension - info) + 21, 3, QByteArray(3, '\xff'));
    } else if (craft == "cut short") {
        bytes.truncate(bytes.size() * 3 / 5);
    }
    const QString file = m_files.path("claim-" + QString(craft).replace(' ', '-').remove('\'').remove(',') + ".mp3");
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate) && written.write(bytes) == bytes.size());
    written.close();

    // Within a frame, in samples.
    constexpr qint64 kRate = 44100, kFrame = 1152;
    const qint64 decoded = MediaFixture::decodedSamples(file);
    QVERIFY(decoded >= 0);
    CodecInfo probe = Info_Create(-1);
    QCOMPARE(Info_OpenFile(probe, file.toUtf8().constData()), 1);
    const qint64 length = qRound64(Info_GetDuration(probe) * double(kRate) / 1e6);
    Info_Free(probe);
    if (vouched)
        QVERIFY2(qAbs(length - decoded) <= kFrame, qPrintable(QString("%1 samples, ffmpeg decodes %2").arg(length).arg(decoded)));

    // From half a second to the end, or all of it when it plays less.
    const qint64 from = decoded > kRate ? kRate / 2 : 0;
    const QString rest = m_files.path(QFileInfo(file).completeBaseName() + "-rest.wav");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, file.toUtf8().constData(), rest.toUtf8().constData(), "wav", param), 1);
    Param_Release(param);
    Converter_SetTimeRange(c, from * 1000000 / kRate, 0);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(CodecChecks::runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    const qint64 held = MediaFixture::decodedSamples(rest);
    QVERIFY2(qAbs(held - (decoded - from)) <= kFrame,
             qPrintable(QString("%1 samples written of the %2 decoded after the start").arg(held).arg(decoded - from)));
}

void tst_CodecProbe::bareFramesLastWhatTheyDecodeTo_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("encoding");
    QTest::addColumn<int>("frame"); // samples
    QTest::addColumn<QString>("craft");
    const struct {
        const char* suffix;
        QStringList encoding;
        int frame;
    } formats[] = {
        {"aac", {"-ar", "44100", "-c:a", "aac", "-b:a", "128k", "-f", "adts"}, 1024},
        {"ac3", {"-ar", "48000", "-c:a", "ac3", "-b:a", "192k"}, 1536},
        {"eac3", {"-ar", "48000", "-c:a", "eac3", "-b:a", "192k"}, 1536},
        {"mp2", {"-ar", "44100", "-c:a", "mp2", "-b:a", "192k"}, 1152},
        {"mp3", {"-ar", "22050", "-c:a", "libmp3lame", "-b:a", "64k", "-write_xing", "0"}, 576},
    };
    for (const auto& f : formats)
        for (const char* craft : {"as written", "two joined", "ID3v1 tag between", "ID3v2 tags between", "cut short", "noise"})
            QTest::addRow("%s, %s", f.suffix, craft) << f.suffix << f.encoding << f.frame << craft;
}

// Bare frames declare no length of their own: what they decode to is theirs, however the file
// was put together.
void tst_CodecProbe::bareFramesLastWhatTheyDecodeTo()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, encoding);
    QFETCH(int, frame);
    QFETCH(QString, craft);
    const auto made = [&](const QString& name, const char* source) {
        const QString path = m_files.path(name);
        return QFileInfo::exists(path) ? path
                                       : m_files.make(name, QStringList{"-f", "lavfi", "-i", source, "-ac", "2"} + encoding);
    };
    const QByteArray first = readAll(made("bare-first." + suffix, "anoisesrc=color=pink:duration=2:seed=3"));
    const QByteArray second = readAll(made("bare-second." + suffix, "sine=frequency=660:duration=1.5"));
    QVERIFY(first.size() > 1000 && second.size() > 1000);
    QByteArray bytes = first;
    if (craft == "two joined")
        bytes += second;
    else if (craft == "ID3v1 tag between")
        bytes += ("TAG" + QByteArray("A title").leftJustified(30, '\0') + QByteArray(95, '\0')) + second;
    else if (craft == "ID3v2 tags between")
        bytes += id3v2(3000) + id3v2(700) + second;
    else if (craft == "cut short")
        bytes.truncate(bytes.size() * 2 / 3);
    else if (craft == "noise")
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(QRandomGenerator(quint32(i)).generate());
    const QString file = m_files.path("bare-" + QString(craft).replace(' ', '-') + '.' + suffix);
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate) && written.write(bytes) == bytes.size());
    written.close();

    // Noise decodes to nothing: taken for sound at all, it lasts nothing.
    const qint64 decoded = qMax<qint64>(0, MediaFixture::decodedSamples(file));
    const int rate = MediaFixture::firstStream(MediaFixture::probe(file), "audio").value("sample_rate").toString().toInt();
    QVERIFY(craft == "noise" || (decoded > 0 && rate > 0));
    CodecInfo info = Info_Create(-1);
    const int opened = Info_OpenFile(info, file.toUtf8().constData());
    const qint64 duration = Info_GetDuration(info);
    Info_Free(info);
    QVERIFY(opened == 1 || craft == "noise");
    const qint64 length = rate > 0 ? qRound64(duration * double(rate) / 1e6) : duration;
    QVERIFY2(qAbs(length - decoded) <= frame, qPrintable(QString("%1 samples, ffmpeg decodes %2").arg(length).arg(decoded)));
}

// Through a pipe an MP3 cannot be read back to its tag: it lasts its frames, as the engine
// counts them; the file is only read.
void tst_CodecProbe::pipedMp3LastsWhatTheEngineCounts()
{
    const QString file = m_files.make("piped.mp3", {"-f", "lavfi", "-i", "sine=d=0.1", "-b:a", "128k"});
    QVERIFY(!file.isEmpty());
    const QByteArray bytes = readAll(file);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    QProcess probe;
    probe.setStandardInputFile(file);
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", "-i", "-"});
    QVERIFY(probe.waitForFinished(30000));
    const double frames = probe.readAllStandardOutput().trimmed().toDouble(); // 0 for "N/A"

    const QString opened = m_files.path("piped.fifo");
    QFile::remove(opened);
    QCOMPARE(::mkfifo(opened.toUtf8().constData(), 0600), 0);
    std::thread writer([opened, bytes] {
        QFile fifo(opened);
        if (fifo.open(QIODevice::WriteOnly))
            fifo.write(bytes);
    });
    CodecInfo info = Info_Create(-1);
    const int result = Info_OpenFile(info, opened.toUtf8().constData());
    const qint64 duration = Info_GetDuration(info);
    Info_Free(info);
    writer.join();
    QCOMPARE(result, 1);
    QVERIFY2(qAbs(duration - qRound64(frames * 1e6)) <= 1, qPrintable(QString("%1 us, its frames %2 s").arg(duration).arg(frames)));
    QCOMPARE(QCryptographicHash::hash(readAll(file), QCryptographicHash::Md5), digest);
}

QTEST_GUILESS_MAIN(tst_CodecProbe)
#include "tst_CodecProbe.moc"
