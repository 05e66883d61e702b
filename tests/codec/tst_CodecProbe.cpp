// Media information and streams of the codec library, checked against ffprobe.
#include "platform/codec/Codrava.h"
#include "CodecChecks.h"
#include "MediaFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <thread>

// Qt Test runs each private slot as one test case in declaration order, with initTestCase first,
// and calls each slot once per row that its same-named _data slot adds.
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

private:
    // Builds media files from encoder arguments in its own directory, gives paths in that
    // directory and reads ffprobe's JSON for a file.
    MediaFixture m_files;
    // A two-second tone made once in initTestCase and shared by the packet, memory, cipher,
    // bad-input and pipe tests, none of which re-check it.
    QString m_wav;
};

// A failure here stops the whole run, which matters because later tests use m_wav without checking
// it.
void tst_CodecProbe::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_wav = m_files.tone("tone.wav", 2.0);
    QVERIFY(!m_wav.isEmpty());
}

// Each row gives an output name, the arguments that make it, the expected format name and the
// expected audio and video codec ids, where 0 stands for a file with no stream of that kind.
void tst_CodecProbe::probeMatchesFfprobe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("formatName");
    QTest::addColumn<int>("audioCodecId");
    QTest::addColumn<int>("videoCodecId");

    // The sound lasts 1.5 s and the picture 1 s, so the one row that combines them needs -shortest
    // to decide the length.
    const QStringList sine{"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=48000:duration=1.5"};
    const QStringList picture{"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1"};
    QTest::newRow("wav") << "a.wav" << sine << "WAV" << 65536 << 0;
    QTest::newRow("wav 24-bit") << "b.wav" << (sine + QStringList{"-c:a", "pcm_s24le"}) << "WAV" << 65548 << 0;
    QTest::newRow("mp3") << "a.mp3" << (sine + QStringList{"-b:a", "192k"}) << "MP3" << 86017 << 0;
    QTest::newRow("m4a") << "a.m4a" << (sine + QStringList{"-c:a", "aac", "-b:a", "96k"}) << "MP4" << 86018 << 0;
    QTest::newRow("flac") << "a.flac" << sine << "FLAC" << 86028 << 0;
    QTest::newRow("ogg") << "a.ogg" << (sine + QStringList{"-c:a", "libvorbis"}) << "OGG" << 86021 << 0;
    // With -shortest the file ends with its shorter input, so the 1 s picture cuts the 1.5 s
    // sound.
    QTest::newRow("mp4 h264") << "v.mp4" << (picture + sine + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-shortest"})
                              << "MP4" << 86018 << 28;
    // The MKV and AVI rows carry only pictures, so their audio codec id is 0 and every audio check
    // below is skipped.
    QTest::newRow("mkv mpeg4") << "v.mkv" << (picture + QStringList{"-c:v", "mpeg4"}) << "MKV" << 0 << 13;
    QTest::newRow("avi mjpeg") << "v.avi" << (picture + QStringList{"-c:v", "mjpeg"}) << "AVI" << 0 << 8;
}

// Opens each generated file and compares every property with ffprobe's report; the audio and video
// blocks run only when ffprobe lists a stream of that kind.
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
    // Info_OpenFile answers 1 when it opens the file and 0 when it does not, as the failure cases
    // further down show.
    QCOMPARE(Info_OpenFile(info, file.toUtf8().constData()), 1);
    QCOMPARE(QString(Info_GetFormatName(info)), formatName);
    // Besides the short name above, the raw demuxer name is kept under the key "ffmpeg_format" and
    // must equal ffprobe's format_name word for word.
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "ffmpeg_format"))),
             probe.value("format").toObject().value("format_name").toString());
    // Sound alone lasts what it plays, which for an MP3 is less than its frames.
    const double duration = video.isEmpty() ? MediaFixture::playedSeconds(file)
                                            : probe.value("format").toObject().value("duration").toString().toDouble();
    // Durations are in microseconds: 1.5 s from ffprobe becomes 1500000, so 1500020 passes for a
    // sound-only file with its 23 µs slack, while a file with video must match exactly.
    QVERIFY2(qAbs(Info_GetDuration(info) - qRound64(duration * 1e6)) <= (video.isEmpty() ? 23 : 0),
             qPrintable(QString("%1 us, ffprobe %2 s").arg(Info_GetDuration(info)).arg(duration)));
    // Each generated file holds a single program and must report itself seekable.
    QCOMPARE(Info_GetProgramCount(info), 1);
    QCOMPARE(Info_IsSeekable(info), 1);

    QCOMPARE(Info_HasAudio(info), audio.isEmpty() ? 0 : 1);
    // This is checked for every row, so a file without sound must answer 0 here, not an id left
    // over from somewhere else.
    QCOMPARE(Info_GetStreamCodecId(info), audioCodecId);
    if (!audio.isEmpty()) {
        QCOMPARE(Info_GetAudioStreamCount(info), 1);
        // ffprobe writes sample_rate and bit_rate as JSON strings but channels as a number, which
        // is why the conversions differ.
        QCOMPARE(Info_GetAudioSampleRate(info), audio.value("sample_rate").toString().toInt());
        QCOMPARE(Info_GetAudioChannels(info), audio.value("channels").toInt());
        QCOMPARE(Info_GetAudioBitrate(info), audio.value("bit_rate").toString().toInt());
        QCOMPARE(QString(Info_GetStreamCodecName(info)), audio.value("codec_name").toString());
        // bits_per_raw_sample is a string and comes first; when it is missing or "0" the numeric
        // bits_per_sample is used, e.g. for the 24-bit WAV row.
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
        // avg_frame_rate arrives as "num/den", so the ratio is compared as a double and 50/2 would
        // match 25/1.
        const QStringList rate = video.value("avg_frame_rate").toString().split('/');
        QCOMPARE(double(Info_GetFrameRateNum(info)) / Info_GetFrameRateDen(info), rate[0].toDouble() / rate[1].toDouble());
    }
    // Close is called before Free here, while other tests rely on Info_Free alone.
    Info_Close(info);
    Info_Free(info);
}

// The MP3 gets ID3v2.3 tags and a single PNG frame marked as an attached picture, so tags and the
// cover can be read from one file.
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
    // The key lookup ignores case, since "ARTIST" finds the lower-case artist tag.
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "ARTIST"))), QString("Ana Ruiz"));
    // "year" is not a written key; it answers the year part of the date tag.
    QCOMPARE(QString(static_cast<const char*>(Info_GetMetadata(info, "year"))), QString("2021"));
    // Keys that were never written, or that the library does not know, give null rather than an
    // empty string.
    QVERIFY(!Info_GetMetadata(info, "composer"));
    QVERIFY(!Info_GetMetadata(info, "dvd_scramble"));
    // A cover is no moving picture.
    QCOMPARE(Info_HasVideo(info), 0);
    QCOMPARE(Info_GetVideoStreamCount(info), 0);
    // Info_GetMetadata returns a const void*; for "cover_image" it is a tag-value handle, so the
    // const is cast away to pass it to the TagValue functions.
    auto cover = static_cast<CodecTagValue>(const_cast<void*>(Info_GetMetadata(info, "cover_image")));
    QVERIFY(cover);
    QVERIFY(TagValue_GetSize(cover) > 8);
    // The PNG signature starts with byte 0x89 and "PNG", and a size above 8 means there is more
    // than the 8-byte signature.
    QVERIFY(std::memcmp(TagValue_GetData(cover), "\x89PNG", 4) == 0);
    // The system reads the value as { data, 32-bit size }.
    struct View { const uint8_t* data; int32_t size; };
    // Reading the handle through View checks that its memory layout matches what the accessors
    // report.
    const View* view = reinterpret_cast<const View*>(cover);
    QCOMPARE(view->size, TagValue_GetSize(cover));
    QCOMPARE(static_cast<const void*>(view->data), TagValue_GetData(cover));
    // Only values made by the system are freed by it.
    TagValue_Free(cover);
    // The size is still readable after TagValue_Free, so the call left this value in place; the
    // info object is freed afterwards.
    QCOMPARE(TagValue_GetSize(cover), view->size);
    Info_Free(info);
}

void tst_CodecProbe::tagsOfEachContainer_data()
{
    // Ogg keeps its comments with the stream, the others with the container.
    QTest::addColumn<QString>("name");
    // The same three tags are written into each container, so a pass shows that both the
    // stream-level and the container-level comments are found.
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
    // No album was written, so the lookup must give null.
    QVERIFY(!Info_GetMetadata(info, "album"));
    Info_Close(info);
    Info_Free(info);
}

// The columns are the rotate tag to write, the requested size, where 0 means the picture's own
// size, the rotation expected from Info_GetRotation, and the size of the picture that comes back.
void tst_CodecProbe::decodePicture_data()
{
    QTest::addColumn<int>("rotateTag");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");
    // The source is 64x48, so asking for 0x0 returns that size unchanged.
    QTest::newRow("own size") << 0 << 0 << 0 << 0 << 64 << 48;
    // Asking for 32x24 returns exactly that size.
    QTest::newRow("scaled") << 0 << 32 << 24 << 0 << 32 << 24;
    // The tag turns the picture a quarter counter-clockwise for display.
    QTest::newRow("turned upright") << 90 << 0 << 0 << 270 << 48 << 64;
}

// Decodes one frame and checks its size, its header and the colours at its corners, so that both
// scaling and turning are shown in the pixels.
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
    // The static string lets halves.mp4 be made only by the first row; later rows reuse the path.
    if (plain.isEmpty()) {
        // A 32-pixel-wide lime frame is laid at x=32 over a 64x48 red one, and yuv444p keeps full
        // colour resolution so that both halves stay pure at the edges.
        plain = m_files.make("halves.mp4", {
            "-f", "lavfi", "-i", "color=c=red:size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
            "color=c=lime:size=32x48:rate=10:duration=1", "-filter_complex", "[0][1]overlay=x=32", "-c:v", "libx264",
            "-pix_fmt", "yuv444p"});
    }
    QString file = plain;
    // Rows with a tag copy the stream without encoding it again and only add the rotate tag to the
    // first video stream.
    if (rotateTag)
        file = m_files.make("turned.mp4", {"-i", plain, "-c", "copy", "-metadata:s:v:0", QString("rotate=%1").arg(rotateTag)});
    QVERIFY(!file.isEmpty());
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenFile(info, file.toUtf8().constData()), 1);
    // A rotate tag of 90 is reported as 270, and with no tag the rotation is 0.
    QCOMPARE(Info_GetRotation(info), rotation);
    // The last argument, 32, matches the 4 bytes per pixel that the row arithmetic below uses;
    // with the 90 tag the returned size is 48x64, width and height swapped.
    CodecPicture picture = Info_DecodePicture(info, 500000, 1, width, height, 32);
    QVERIFY(picture);
    QCOMPARE(Picture_GetWidth(picture), expectedWidth);
    QCOMPARE(Picture_GetHeight(picture), expectedHeight);
    // The handle points at an in-memory BMP, whose first two bytes are "BM".
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture);
    QCOMPARE(bytes[0], uint8_t('B'));
    QCOMPARE(bytes[1], uint8_t('M'));
    // The pixel rows begin at this offset from the start of the BMP.
    const int offset = Picture_GetDataOffset(picture);
    // Rows run bottom-up; take the top row's first and last pixel.
    const uint8_t* top = bytes + offset + size_t(expectedHeight - 1) * expectedWidth * 4;
    const uint8_t* first = top;
    const uint8_t* last = top + (expectedWidth - 1) * 4;
    if (rotation == 0) {
        // Pixels are stored blue, green, red, alpha, so index 2 is red and index 1 is green.
        QVERIFY2(first[2] > 200 && first[1] < 60, "left is red");
        QVERIFY2(last[1] > 200 && last[2] < 60, "right is green");
    } else {
        // Turned a quarter counter-clockwise: the right half on top, the left one below.
        QVERIFY2(first[1] > 200 && last[1] > 200 && first[2] < 60, "top is green");
        // The bottom row comes first in memory, so its first pixel sits right at the offset.
        const uint8_t* bottom = bytes + offset;
        QVERIFY2(bottom[2] > 200 && bottom[1] < 60, "bottom is red");
    }
    // The fourth byte is alpha, and 255 means fully opaque.
    QCOMPARE(first[3], uint8_t(255));
    Info_ReleasePicture(info, picture);
    // After release the handle reports width 0.
    QCOMPARE(Picture_GetWidth(picture), 0);
    Info_Free(info);
}

void tst_CodecProbe::packetsCoverTheDuration()
{
    CodecInfo info = Info_Create(-1);
    // Mode 0 opens the file for reading; mode 1 writes in the cipher test, and mode 7 is refused.
    CodecStream stream = Stream_OpenFile(m_wav.toUtf8().constData(), 0);
    QVERIFY(stream);
    QCOMPARE(Info_OpenStream(info, stream), 1);
    // Packets are read after this release, so the info object must keep its own hold on the
    // stream.
    Stream_Release(stream);
    qint64 end = 0;
    int count = 0;
    // Info_ReadPacket gives null at the end, which ends the loop.
    while (CodecPacket packet = Info_ReadPacket(info)) {
        qint64 t = Packet_GetPts(packet);
        // INT64_MIN marks a missing timestamp, so the decode timestamp is used instead.
        if (t == INT64_MIN)
            t = Packet_GetDts(packet);
        QVERIFY(t != INT64_MIN);
        // The last packet's start plus its length must reach the whole file: 2.0 s gives 2000000
        // µs, within 1.
        end = qMax(end, t + qint64(Packet_GetDuration(packet)));
        Packet_Release(packet);
        ++count;
    }
    // More than one packet shows the audio was split up rather than returned in a single read.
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
    // The fixture's tone is sampled at 44100 Hz.
    QCOMPARE(Info_GetAudioSampleRate(info), 44100);

    // The stream's own cursor is the caller's: opening did not move it.
    char head[12];
    // Reading 12 bytes from offset 0 proves that opening the info did not move this stream's
    // cursor.
    QCOMPARE(Stream_Read(memory, head, 12), qint64(12));
    QCOMPARE(QByteArray(head, 4), QByteArray("RIFF"));
    QCOMPARE(Stream_Tell(memory, 0), qint64(12));

    // A window outlives its released parent and reads exactly its bytes.
    CodecStream window = Stream_CreateSub(memory, 8, 4);
    Stream_Release(memory);
    char wave[8] = {};
    // Asking for 8 bytes returns 4 because reads stop at the window's end, and the next read
    // returns 0.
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
    // The header is 24 bytes: "ENCPFILE", byte 8 set to 1, the key in bytes 20 to 23 in host byte
    // order, and zeros elsewhere.
    QByteArray header(24, '\0');
    std::memcpy(header.data(), "ENCPFILE", 8);
    header[8] = 1;
    std::memcpy(header.data() + 20, &key, 4);
    // The fourth argument is the write position, here the fresh file's cursor at 0.
    QCOMPARE(Stream_Write(out, header.constData(), 24, Stream_Tell(out, 0)), qint64(24));
    // Length 0 makes the window run on past offset 24, so it takes the whole payload here and, on
    // reading, everything after the header.
    CodecStream payload = Stream_CreateSub(out, 24, 0);
    Stream_Release(out);
    // Setting the key on the window makes bytes written through it be stored enciphered.
    Stream_SetKeySelector(payload, key);
    // Out of order, as muxers patch headers.
    QCOMPARE(Stream_Write(payload, plain.constData() + 1000, plain.size() - 1000, 1000), qint64(plain.size() - 1000));
    QCOMPARE(Stream_Write(payload, plain.constData(), 1000, 0), qint64(1000));
    Stream_Release(payload);

    QFile sealed(QString::fromUtf8(container));
    QVERIFY(sealed.open(QIODevice::ReadOnly));
    const QByteArray onDisk = sealed.readAll();
    QCOMPARE(onDisk.size(), plain.size() + 24);
    // The first 64 payload bytes on disk differ from the plain WAV, so they were not stored as
    // given.
    QVERIFY(onDisk.mid(24, 64) != plain.left(64));

    CodecStream in = Stream_OpenFile(container.constData(), 0);
    char read[24];
    // The header is only read past, not parsed; the window below starts after it.
    QCOMPARE(Stream_Read(in, read, 24), qint64(24));
    CodecStream opened = Stream_CreateSub(in, 24, 0);
    Stream_Release(in);
    Stream_SetKeySelector(opened, key);
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenStream(info, opened), 1);
    // The 2 s tone reads as 2000000 µs through the deciphering window.
    QCOMPARE(Info_GetDuration(info), qint64(2000000));
    // Any byte deciphers on its own.
    char probe[7];
    // Offset 4097 is odd and sits well inside the payload, so matching bytes show deciphering
    // depends only on a byte's position.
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
    // Null handles give neutral answers: 0, null, -1 for Stream_Read and INT64_MIN for a
    // timestamp.
    QCOMPARE(Info_GetDuration(nullptr), qint64(0));
    QVERIFY(!Info_GetFormatName(nullptr));
    QVERIFY(!Info_DecodePicture(nullptr, 0, 1, 0, 0, 32));
    QCOMPARE(Stream_Read(nullptr, nullptr, 10), qint64(-1));
    QVERIFY(!Stream_CreateSub(nullptr, 0, 0));
    QCOMPARE(Picture_GetWidth(nullptr), 0);
    QCOMPARE(TagValue_GetSize(nullptr), 0);
    QCOMPARE(Packet_GetPts(nullptr), qint64(INT64_MIN));
    // Release, interrupt and free on null must simply return.
    Object_Release(nullptr);
    Object_Interrupt(nullptr, 1);
    Info_Free(nullptr);

    // A handle of another kind, and a pointer that is no handle at all.
    CodecOutputParams param = Param_Create();
    // A parameter handle passed where an info or stream is expected is refused, with 0 and -1.
    QCOMPARE(Info_OpenFile(reinterpret_cast<CodecInfo>(param), m_wav.toUtf8().constData()), 0);
    QCOMPARE(Stream_GetSize(reinterpret_cast<CodecStream>(param)), qint64(-1));
    // Info_Free on a handle of another kind leaves it, so the setter on the next line still
    // reaches a live object.
    Info_Free(reinterpret_cast<CodecInfo>(param));
    Param_SetAudioBitrate(param, 128000); // still alive
    int notAHandle = 7;
    // The address of a plain int is no handle, so the query answers 0.
    QCOMPARE(Info_GetAudioChannels(reinterpret_cast<CodecInfo>(&notAHandle)), 0);
    Param_Release(param);
    // Once released, the handle is no longer recognised and Object_Retain gives null.
    QVERIFY(!Object_Retain(param)); // released handles are unknown

    // Missing, corrupt and empty files.
    CodecInfo info = Info_Create(-1);
    QCOMPARE(Info_OpenFile(info, m_files.path("missing.wav").toUtf8().constData()), 0);
    QFile junk(m_files.path("junk.mp3"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    QByteArray noise(4096, '\0');
    // The fixed formula writes the same 4096 bytes on every run, and the .mp3 name alone must not
    // make them open.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) ^ (i >> 3));
    junk.write(noise);
    junk.close();
    QCOMPARE(Info_OpenFile(info, junk.fileName().toUtf8().constData()), 0);
    QCOMPARE(Info_OpenFile(info, nullptr), 0);
    QVERIFY(!Stream_OpenFile(m_files.path("missing.wav").toUtf8().constData(), 0));
    // Only modes 0 and 1 are used elsewhere; 7 is refused.
    QVERIFY(!Stream_OpenFile(m_wav.toUtf8().constData(), 7));
    CodecStream empty = Stream_CreateMemory(nullptr, 0, 1);
    // An empty memory stream holds nothing to open.
    QCOMPARE(Info_OpenStream(info, empty), 0);
    Stream_Release(empty);
    // Nothing open: every query answers none.
    QCOMPARE(Info_GetDuration(info), qint64(0));
    // After only failed opens, the info object answers as if nothing were open.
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
    // The library-wide interrupt makes this open fail.
    QCOMPARE(Info_OpenFile(blocked, m_wav.toUtf8().constData()), 0);
    Codec_SetInterrupt(0);
    // The same handle opens once the interrupt is lifted, so a refused open leaves it usable.
    QCOMPARE(Info_OpenFile(blocked, m_wav.toUtf8().constData()), 1);
    // Object_Release is used here to free an info object, in place of Info_Free.
    Object_Release(blocked);
}

// A named pipe nobody writes into: the open waits, and only its own interrupt ends it.
void tst_CodecProbe::pipeOpenEndsOnItsOwnInterrupt()
{
    const QString fifo = m_files.path("never.fifo");
    // Mode 0600 makes the named pipe readable and writable by its owner, and reading it waits
    // because no writer ever comes.
    QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    CodecInfo info = Info_Create(-1);
    // -1 lies outside the open's answers of 0 and 1, so it shows the open has not returned yet.
    std::atomic<int> result{-1};
    // The lambda captures locals by reference, so the thread must be joined before they go out of
    // scope.
    std::thread opener([&] { result = Info_OpenFile(info, fifo.toUtf8().constData()); });
    // After 100 ms the open should still be waiting inside the pipe.
    QTest::qWait(100); // well inside the open
    QCOMPARE(result.load(), -1);
    CodecInfo other = Info_Create(-1);
    // A second info object opens while the first waits, so one waiting open does not hold up the
    // others.
    QCOMPARE(Info_OpenFile(other, m_wav.toUtf8().constData()), 1);
    Info_Free(other);
    // Interrupting this handle alone ends its waiting open with 0.
    Object_Interrupt(info, 1);
    opener.join();
    QCOMPARE(result.load(), 0);
    // The handle is freed only after join, once the thread no longer uses it.
    Info_Free(info);
}

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_CodecProbe)
#include "tst_CodecProbe.moc"
