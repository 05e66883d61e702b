// The capture path of the codec library: system-fed tracks, frames, sample
// blocks, the recognizer and device lists; and mergers joining clips.
#include "platform/codec/Codrava.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "CodecChecks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <cmath>
#include <cstring>

namespace {

using namespace CodecChecks;

// Start times (s) of the first sound stream's packets as ffprobe reads them from the file.
QVector<double> packetStarts(const QString& file)
{
    // With csv=p=0, ffprobe prints one bare pts_time per line. Blank lines are skipped, and a
    // probe that fails or runs past 60 s gives fewer or no starts.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "packet=pts_time", "-of",
                            "csv=p=0", file});
    probe.waitForFinished(60000);
    QVector<double> starts;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            starts << line.trimmed().toDouble();
    return starts;
}

// Format indexes 0 to 4 are u8, s16, s32, float and double, in the order the data tables name
// them; only those five are valid here.
int bytesPerSample(int format)
{
    static const int bytes[] = {1, 2, 4, 4, 8};
    return bytes[format];
}

// One interleaved sample in the capture server's formats.
void putSample(char* at, int format, double v)
{
    // Integers are scaled by their largest positive value and rounded. For u8, 0.25 becomes
    // lround(31.75) + 128 = 160 and -0.25 becomes 96. float and double store the value as it is,
    // so values past ±1 survive.
    switch (format) {
    case 0: { uint8_t s = uint8_t(std::lround(v * 127.0) + 128); std::memcpy(at, &s, 1); break; }
    case 1: { int16_t s = int16_t(std::lround(v * 32767.0)); std::memcpy(at, &s, 2); break; }
    case 2: { int32_t s = int32_t(std::lround(v * 2147483647.0)); std::memcpy(at, &s, 4); break; }
    case 3: { float s = float(v); std::memcpy(at, &s, 4); break; }
    case 4: std::memcpy(at, &v, 8); break;
    }
}

// Left channel a 441 Hz sine, right channel its negative.
double tone(qint64 frame, int channel, int rate)
{
    // At 44100 Hz one period is exactly 100 frames. The right channel is the left negated, so a
    // swap of channels would show, and a mono mix of the two is silence.
    const double v = 0.5 * std::sin(2 * M_PI * 441.0 * double(frame) / rate);
    return channel == 0 ? v : -v;
}

// format is an index from 0 to 4, rate is in Hz, and layout is a channel mask where 0 means none
// is set.
struct Feed {
    int format;
    int rate;
    int channels;
    qint64 layout;
};

// Bits per sample follow the format, for example float gives 4 × 8 = 32. The layout is set only
// when the mask is nonzero.
CodecTrack makeTrack(const Feed& f)
{
    CodecTrack t = Track_Create(2);
    Track_SetCodecTag(t, 0x4D524641); // raw audio frames
    Track_SetSampleRate(t, f.rate);
    Track_SetChannels(t, f.channels);
    Track_SetFormat(t, f.format);
    Track_SetBitsPerSample(t, bytesPerSample(f.format) * 8);
    if (f.layout)
        Track_SetChannelLayout(t, f.layout);
    return t;
}

// Pushes one block as the capture recorder does; data null makes the end frame.
int push(CodecTrack t, const Feed& f, const void* data, int count, qint64 time)
{
    // The frame is released right after the push whatever the result, so the track has to keep its
    // own copy of the samples (pushCopiesAndFlushDrops checks this). time is in microseconds, and
    // the return value is Track_PushFrame's: 1 when the frame was taken.
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSampleFormat(frame, f.format);
    MediaFrame_SetSampleRate(frame, f.rate);
    MediaFrame_SetChannels(frame, f.channels);
    if (f.layout)
        MediaFrame_SetChannelLayout(frame, f.layout);
    MediaFrame_SetSamples(frame, data, count);
    MediaFrame_SetTime(frame, time);
    const int r = Track_PushFrame(t, frame);
    MediaFrame_Release(frame);
    return r;
}

// Polls every 5 ms. It gives false once more than limitMs has passed without done becoming true,
// which turns a hang into a test failure.
bool waitFor(const std::function<bool()>& done, int limitMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A rate or channel count of 0 leaves that parameter unset, so the output follows the track, as
// capturedAudioEncodes expects. The param is released right after the open, before Start. On any
// failure the converter is stopped and released, and null is returned.
CodecConverter openCapture(CodecTrack track, const QString& out, const char* muxer, int codec, int rate, int channels)
{
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0);
    Param_SetAudioCodec(param, codec);
    if (channels)
        Param_SetChannels(param, channels);
    if (rate)
        Param_SetSampleRate(param, rate);
    Param_SetAudioQuality(param, 0);
    CodecConverter c = Converter_Create(-193);
    const int opened = Converter_OpenTracks(c, nullptr, track, nullptr, utf8(out).constData(), muxer, param);
    Param_Release(param);
    if (opened != 1 || Converter_Start(c) != 1) {
        Converter_Stop(c);
        Converter_Release(c);
        return nullptr;
    }
    return c;
}

} // namespace

class tst_CodecCapture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void eachSampleFormatBecomesTheSameSound_data();
    void eachSampleFormatBecomesTheSameSound();
    void capturedAudioEncodes_data();
    void capturedAudioEncodes();
    void channelLayoutMaskIsKept_data();
    void channelLayoutMaskIsKept();
    void pushCopiesAndFlushDrops();
    void oneHourOfSamples();
    void capturesLeaveTheLimitToExports();
    void recordingOutlivesTheLibraryInterrupt();
    void sampleBlocksDescribeTheFrame();
    void levelsOfEachSampleFormat_data();
    void levelsOfEachSampleFormat();
    void blocksFollowTheirDefinition_data();
    void blocksFollowTheirDefinition();
    void levelsPastFullScale();
    void recognizerCompletesWithNothing();
    void concurrentRecognizerStopsReturn();
    void deviceListComesFromTheDeviceLayer();
    void threeClipsMergeIntoTheirSum_data();
    void threeClipsMergeIntoTheirSum();
    void clipsOfOtherFormatsMergeSampleExact();
    void mergerStopsOnRequest();
    void mergerStopsAtAClipItCannotWrite();
    void badTracksAreRefused();

private:
    // Holds every file the tests write or make with ffmpeg, in one temporary folder for the whole
    // run.
    MediaFixture m_files;
};

void tst_CodecCapture::initTestCase()
{
    QVERIFY(m_files.isValid());
}

// Undoes the library-wide settings some tests change. A failed QVERIFY returns before the test's
// own reset, and this keeps the limit or interrupt from reaching the next test.
void tst_CodecCapture::cleanup()
{
    Codec_SetMaxConverters(0);
    Codec_SetInterrupt(0);
}

void tst_CodecCapture::eachSampleFormatBecomesTheSameSound_data()
{
    QTest::addColumn<int>("format");
    // u8 keeps only 256 levels, one per 256 sixteen-bit steps, and putSample scales it by 127, so
    // its difference may reach 300. The other formats differ only by rounding.
    QTest::addColumn<int>("tolerance"); // in 16-bit steps
    QTest::newRow("u8") << 0 << 300;
    QTest::newRow("s16") << 1 << 2;
    QTest::newRow("s32") << 2 << 2;
    QTest::newRow("float") << 3 << 2;
    QTest::newRow("double") << 4 << 2;
}

void tst_CodecCapture::eachSampleFormatBecomesTheSameSound()
{
    QFETCH(int, format);
    QFETCH(int, tolerance);
    const Feed feed{format, 48000, 2, 0x3};
    const QString out = m_files.path(QString("format%1.wav").arg(format));
    CodecTrack track = makeTrack(feed);
    CodecConverter c = openCapture(track, out, "wav", 65536, 0, 0);
    QVERIFY(c);

    // 1.5 s in blocks of 100 ms, timed from the bytes pushed before each block.
    const int block = 4800;
    // Reused for every block and overwritten completely each time.
    QByteArray bytes(block * feed.channels * bytesPerSample(format), '\0');
    qint64 frames = 0;
    for (int b = 0; b < 15; ++b) {
        for (int i = 0; i < block; ++i)
            for (int ch = 0; ch < feed.channels; ++ch)
                putSample(bytes.data() + (i * feed.channels + ch) * bytesPerSample(format), format,
                          tone(frames + i, ch, feed.rate));
        // Each block's time comes from the frames pushed before it: block 3 follows 14400 frames
        // and starts at 14400 × 1000000 / 48000 = 300000 µs.
        QCOMPARE(push(track, feed, bytes.constData(), block, frames * 1000000 / feed.rate), 1);
        frames += block;
    }
    // The end frame carries the time after the last sample, 72000 frames = 1500000 µs.
    QCOMPARE(push(track, feed, nullptr, 0, frames * 1000000 / feed.rate), 1);
    QVERIFY(waitFor([&] { return Converter_IsFinished(c) != 0; }));
    // A run that ended at its end frame reads 0 here, unlike a run ended by a stop request or a
    // failed write (see the merger tests).
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Stop(c);
    Converter_Close(c);
    Converter_Release(c);
    Track_Release(track);

    const QJsonObject audio = MediaFixture::firstStream(MediaFixture::probe(out), "audio");
    QCOMPARE(audio.value("sample_rate").toString(), QString("48000"));
    QCOMPARE(audio.value("channels").toInt(), 2);
    const QVector<int16_t> samples = wavSamples(out);
    // 15 blocks of 4800 frames make 72000 frames, read back as 144000 interleaved 16-bit samples:
    // nothing dropped and nothing padded.
    QCOMPARE(samples.size(), int(frames * 2));
    int worst = 0;
    for (int i = 0; i < samples.size(); ++i) {
        // i / 2 is the frame and i % 2 the channel of interleaved stereo.
        const int expected = int(std::lround(tone(i / 2, i % 2, feed.rate) * 32767.0));
        worst = qMax(worst, qAbs(samples[i] - expected));
    }
    QVERIFY2(worst <= tolerance, qPrintable(QString("largest difference %1").arg(worst)));
}

void tst_CodecCapture::capturedAudioEncodes_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("codecName");
    // A rate or channel count of 0 leaves it to follow the feed, 48000 Hz stereo. The last row
    // leaves the codec to the library too and expects vorbis for ogg.
    QTest::newRow("mp3") << "cap.mp3" << "mp3" << 86017 << 44100 << 2 << "mp3";
    QTest::newRow("m4a") << "cap.m4a" << "ipod" << 86018 << 48000 << 2 << "aac";
    QTest::newRow("flac mono") << "cap.flac" << "flac" << 86028 << 0 << 1 << "flac";
    QTest::newRow("ogg by default") << "cap.ogg" << "ogg" << 0 << 0 << 0 << "vorbis";
}

void tst_CodecCapture::capturedAudioEncodes()
{
    QFETCH(QString, output);
    QFETCH(QString, muxer);
    QFETCH(int, codec);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(QString, codecName);

    const Feed feed{3, 48000, 2, 0};
    const QString out = m_files.path(output);
    CodecTrack track = makeTrack(feed);
    CodecConverter c = openCapture(track, out, utf8(muxer).constData(), codec, rate, channels);
    QVERIFY(c);
    // 96000 floats make one second of interleaved stereo at 48 kHz; the same second is pushed
    // twice.
    QVector<float> samples(48000 * 2);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = float(tone(i / 2, i % 2, 48000));
    QCOMPARE(push(track, feed, samples.constData(), 48000, 0), 1);
    // The second push starts at 1000000 µs and the end frame comes at 2000000 µs, so the file
    // should last 2 s.
    QCOMPARE(push(track, feed, samples.constData(), 48000, 1000000), 1);
    QCOMPARE(push(track, feed, nullptr, 0, 2000000), 1);
    QVERIFY(waitFor([&] { return Converter_IsFinished(c) != 0; }));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Track_Release(track);

    const QJsonObject probe = MediaFixture::probe(out);
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    QCOMPARE(audio.value("codec_name").toString(), codecName);
    QCOMPARE(audio.value("sample_rate").toString().toInt(), rate ? rate : 48000);
    QCOMPARE(audio.value("channels").toInt(), channels ? channels : 2);
    // The duration only has to be within 0.1 s of 2 s.
    QVERIFY(qAbs(probe.value("format").toObject().value("duration").toString().toDouble() - 2.0) < 0.1);
}

void tst_CodecCapture::channelLayoutMaskIsKept_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<qint64>("mask");
    QTest::addColumn<QString>("layout");
    // Each mask must come out as ffprobe's name for that layout, including layouts that differ
    // only in some speakers.
    QTest::newRow("5.1 with side speakers") << 6 << qint64(0x60F) << "5.1(side)";
    QTest::newRow("5.1 with back speakers") << 6 << qint64(0x3F) << "5.1";
    QTest::newRow("quad with side speakers") << 4 << qint64(0x603) << "quad(side)";
}

void tst_CodecCapture::channelLayoutMaskIsKept()
{
    QFETCH(int, channels);
    QFETCH(qint64, mask);
    QFETCH(QString, layout);
    const Feed feed{1, 48000, channels, mask};
    // The name uses the mask in decimal, so 0x60F writes layout-1551.wav.
    const QString out = m_files.path(QString("layout-%1.wav").arg(mask));
    CodecTrack track = makeTrack(feed);
    CodecConverter c = openCapture(track, out, "wav", 65536, 0, 0);
    QVERIFY(c);
    // 4800 frames of the constant 1000 on every channel, 100 ms at 48 kHz; the end frame follows
    // at 100000 µs.
    QVector<int16_t> block(4800 * channels, 1000);
    QCOMPARE(push(track, feed, block.constData(), 4800, 0), 1);
    QCOMPARE(push(track, feed, nullptr, 0, 100000), 1);
    QVERIFY(waitFor([&] { return Converter_IsFinished(c) != 0; }));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Track_Release(track);
    const QJsonObject audio = MediaFixture::firstStream(MediaFixture::probe(out), "audio");
    QCOMPARE(audio.value("channels").toInt(), channels);
    QCOMPARE(audio.value("channel_layout").toString(), layout);
}

void tst_CodecCapture::pushCopiesAndFlushDrops()
{
    const Feed feed{1, 8000, 1, 0};
    CodecTrack track = makeTrack(feed);
    QVector<int16_t> block(800, 16000);
    // Queued without a consumer: the queue counts the bytes and a flush drops them.
    QCOMPARE(push(track, feed, block.constData(), 800, 0), 1);
    QCOMPARE(push(track, feed, block.constData(), 800, 100000), 1);
    // Two pushes of 800 mono 16-bit frames: 2 × 800 × 2 = 3200 bytes.
    QCOMPARE(Track_GetQueueSize(track), qint64(3200));
    Track_Flush(track);
    QCOMPARE(Track_GetQueueSize(track), qint64(0));

    const QString out = m_files.path("copied.wav");
    // The converter is opened on the same track after the flush, so the flushed blocks must not
    // reach the file.
    CodecConverter c = openCapture(track, out, "wav", 65536, 0, 0);
    QVERIFY(c);
    // The same memory pushed twice with other values: each push kept what it saw.
    QCOMPARE(push(track, feed, block.constData(), 800, 0), 1);
    // Changed after the push returned. If the track kept the caller's pointer instead of a copy,
    // the file would hold -16000 or 0 in place of the first block.
    block.fill(-16000);
    QCOMPARE(push(track, feed, block.constData(), 800, 100000), 1);
    block.fill(0);
    QCOMPARE(push(track, feed, nullptr, 0, 200000), 1);
    QVERIFY(waitFor([&] { return Converter_IsFinished(c) != 0; }));
    Converter_Release(c);
    Track_Release(track);
    const QVector<int16_t> samples = wavSamples(out);
    // Only the two pushes made after opening: 2 × 800 = 1600 samples, the first block at +16000
    // and the last at -16000.
    QCOMPARE(samples.size(), 1600);
    QCOMPARE(samples.first(), int16_t(16000));
    QCOMPARE(samples.last(), int16_t(-16000));
}

void tst_CodecCapture::oneHourOfSamples()
{
    // 48 kHz stereo float for an hour, pushed as fast as the encoder takes it;
    // 8-bit mono at 8 kHz keeps the written file small.
    const Feed feed{3, 48000, 2, 0x3};
    const QString out = m_files.path("hour.wav");
    CodecTrack track = makeTrack(feed);
    // Rate and channels are given here, so the output is not the feed's 48 kHz stereo.
    CodecConverter c = openCapture(track, out, "wav", 65541, 8000, 1);
    QVERIFY(c);
    const int block = 48000;
    QVector<float> samples(block * 2);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = float(tone(i / 2, i % 2, 48000));
    // 3600 one-second blocks, all from the same buffer, timed at whole seconds.
    for (int second = 0; second < 3600; ++second) {
        // Waits while more than 0x8000000 bytes (128 MiB) are queued, so memory stays bounded. One
        // block is 48000 × 2 × 4 = 384000 bytes, so about 349 blocks can wait at most.
        while (Track_GetQueueSize(track) > 0x8000000)
            QThread::msleep(1);
        // The time is qint64 because 3600 × 1000000 exceeds the int range.
        QCOMPARE(push(track, feed, samples.constData(), block, qint64(second) * 1000000), 1);
    }
    QCOMPARE(push(track, feed, nullptr, 0, qint64(3600) * 1000000), 1);
    QVERIFY(waitFor([&] { return Converter_IsFinished(c) != 0; }, 60000));
    QCOMPARE(Converter_IsStopped(c), 0);
    // The position reaches the end frame's time exactly, 3600000000 µs.
    QCOMPARE(Converter_GetPosition(c), qint64(3600) * 1000000);
    Converter_Release(c);
    Track_Release(track);
    const QJsonObject probe = MediaFixture::probe(out);
    // Compared exactly: not one sample of the hour may be lost or added.
    QCOMPARE(probe.value("format").toObject().value("duration").toString().toDouble(), 3600.0);
}

void tst_CodecCapture::capturesLeaveTheLimitToExports()
{
    // Fewer places than open recordings: the recordings must neither take them nor wait for one.
    Codec_SetMaxConverters(1);
    const Feed feed{1, 8000, 1, 0};
    QVector<CodecTrack> tracks;
    QVector<CodecConverter> captures;
    // Eight recordings are opened under a limit of one, and every open must still succeed.
    for (int i = 0; i < 8; ++i) {
        tracks << makeTrack(feed);
        captures << openCapture(tracks.last(), m_files.path(QString("held%1.wav").arg(i)), "wav", 65536, 0, 0);
        QVERIFY(captures.last());
    }
    const QString source = m_files.tone("export-source.wav", 1.0);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 86017);
    CodecConverter exported = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(exported, utf8(source).constData(), utf8(m_files.path("beside.mp3")).constData(), "mp3", param), 1);
    QCOMPARE(Converter_Start(exported), 1);
    // The export has to run to its end while all eight recordings are still open and waiting for
    // samples.
    QVERIFY(waitFor([&] { return Converter_IsFinished(exported) != 0; }));
    QCOMPARE(Converter_IsStopped(exported), 0);
    Converter_Release(exported);
    Param_Release(param);

    // Every recording takes its samples while the others stay open.
    QVector<int16_t> block(800, 1000);
    for (int i = 0; i < captures.size(); ++i) {
        QCOMPARE(push(tracks[i], feed, block.constData(), 800, 0), 1);
        QCOMPARE(push(tracks[i], feed, nullptr, 0, 100000), 1);
        QVERIFY2(waitFor([&] { return Converter_IsFinished(captures[i]) != 0; }), qPrintable(QString("recording %1").arg(i)));
        QCOMPARE(Converter_IsStopped(captures[i]), 0);
        // An empty queue after finishing shows the recording consumed every frame pushed to it.
        QCOMPARE(Track_GetQueueSize(tracks[i]), qint64(0));
    }
    for (int i = 0; i < captures.size(); ++i) {
        Converter_Release(captures[i]);
        Track_Release(tracks[i]);
        // Each file holds exactly the 800 frames pushed into it.
        QCOMPARE(wavSamples(m_files.path(QString("held%1.wav").arg(i))).size(), 800);
    }
}

void tst_CodecCapture::recordingOutlivesTheLibraryInterrupt()
{
    const Feed feed{1, 8000, 1, 0};
    CodecTrack track = makeTrack(feed);
    // A second track feeds the recognizer, so two consumers run while the interrupt is set.
    CodecTrack heard = makeTrack(feed);
    const QString out = m_files.path("interrupted.wav");
    CodecConverter c = openCapture(track, out, "wav", 65536, 0, 0);
    QVERIFY(c);
    CodecRecognizer recognizer = Recognizer_Create(-1);
    QCOMPARE(Recognizer_OpenTrack(recognizer, 0, heard, 0), 1);
    QCOMPARE(Recognizer_Start(recognizer), 1);
    QVector<int16_t> block(800, 1000);
    QCOMPARE(push(track, feed, block.constData(), 800, 0), 1);
    QVERIFY(waitFor([&] { return Track_GetQueueSize(track) == 0; })); // waiting for the next block

    // Another part of the program aborts the library's blocking opens meanwhile.
    Codec_SetInterrupt(1);
    CodecInfo info = Info_Create(0);
    // The open fails under the interrupt, which shows the interrupt is in effect while the pushes
    // below go on.
    QCOMPARE(Info_OpenFile(info, utf8(m_files.tone("opened-meanwhile.wav", 0.1)).constData()), 0);
    Info_Free(info);
    QCOMPARE(push(track, feed, block.constData(), 800, 100000), 1);
    QCOMPARE(push(heard, feed, block.constData(), 800, 0), 1);
    QCOMPARE(push(track, feed, nullptr, 0, 200000), 1);
    QCOMPARE(push(heard, feed, nullptr, 0, 100000), 1);
    // Both runs must finish while the interrupt is still set; it is cleared only afterwards, or by
    // cleanup if this check fails.
    QVERIFY(waitFor([&] { return Converter_IsFinished(c) != 0 && Recognizer_IsCompleted(recognizer) != 0; }));
    Codec_SetInterrupt(0);

    QCOMPARE(Converter_IsStopped(c), 0);
    // The position reaches the end frame's time, 200000 µs, and the file holds both blocks of 800.
    QCOMPARE(Converter_GetPosition(c), qint64(200000));
    Converter_Release(c);
    Recognizer_Release(recognizer);
    Track_Release(track);
    Track_Release(heard);
    QCOMPARE(wavSamples(out).size(), 1600);
}

void tst_CodecCapture::sampleBlocksDescribeTheFrame()
{
    const Feed feed{1, 44100, 2, 0};
    // Left +8192, right -4096: the mono mix is +2048.
    QVector<int16_t> samples;
    for (int i = 0; i < 10; ++i)
        samples << 8192 << -4096;
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSampleFormat(frame, feed.format);
    MediaFrame_SetSampleRate(frame, feed.rate);
    MediaFrame_SetChannels(frame, feed.channels);
    MediaFrame_SetSamples(frame, samples.constData(), 10);
    MediaFrame_SetTime(frame, 5000);
    QCOMPARE(MediaFrame_GetSampleRate(frame), 44100);
    QCOMPARE(MediaFrame_GetSampleCount(frame), 10);
    QCOMPARE(MediaFrame_GetTime(frame), qint64(5000));
    // 10 frames at 44100 Hz last 226.76 µs, which reads as 226.
    QCOMPARE(MediaFrame_GetDuration(frame), qint64(226));
    // The frame's loudness lies between 0.001 and 0.3 of full scale, so it is silent only under
    // the larger threshold.
    QCOMPARE(MediaFrame_IsSilent(frame, 0.001), 0);
    QCOMPARE(MediaFrame_IsSilent(frame, 0.3), 1);

    // Mode 1 gives a block with a WAV-style header in front of the values.
    CodecSampleBlock levels = MediaFrame_GetPcmBlock(frame, 1);
    QVERIFY(levels);
    const auto* h = reinterpret_cast<const uint8_t*>(levels);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(h), 4), QByteArray("RIFF"));
    uint32_t rate = 0, length = 0;
    // A canonical 44-byte WAV header has the sample rate at byte 24 and the data length at byte
    // 40. Ten 16-bit levels make 20 bytes, so the block's size is 44 + 20 = 64.
    std::memcpy(&rate, h + 24, 4);
    std::memcpy(&length, h + 40, 4);
    QCOMPARE(rate, 44100u);
    QCOMPARE(length, 20u);
    QCOMPARE(SampleBlock_GetSize(levels), 64);
    QCOMPARE(SampleBlock_GetDataOffset(levels), 44);
    QCOMPARE(SampleBlock_GetCount(levels), 10);
    QCOMPARE(SampleBlock_GetRate(levels), 44100);
    uint16_t first = 0;
    std::memcpy(&first, h + 44, 2);
    // The mono mix 2048, doubled as mode 1 does, gives 4096.
    QCOMPARE(first, uint16_t(4096)); // full scale reads as 65535

    CodecSampleBlock values = MediaFrame_GetPcmBlock(frame, 0);
    // Mode 0 keeps every channel: 2 × 10 = 20 values, each offset by 32768.
    QCOMPARE(SampleBlock_GetCount(values), 20);
    const auto* v = reinterpret_cast<const uint8_t*>(values) + 44;
    uint16_t left = 0, right = 0;
    std::memcpy(&left, v, 2);
    // The left channel's ten values take 20 bytes, so the right channel starts there.
    std::memcpy(&right, v + 20, 2); // channel after channel
    QCOMPARE(left, uint16_t(32768 + 8192));
    QCOMPARE(right, uint16_t(32768 - 4096));

    MediaFrame_ReleaseSampleBlock(frame, levels);
    // A released block reads size 0.
    QCOMPARE(SampleBlock_GetSize(levels), 0);
    MediaFrame_Release(frame); // takes the block not given back with it
    QCOMPARE(SampleBlock_GetSize(values), 0);

    // Silence, and a frame without samples.
    CodecFrame quiet = MediaFrame_Create();
    // A frame without samples gives no block and counts as silent; releasing null is accepted as
    // well.
    QVERIFY(!MediaFrame_GetPcmBlock(quiet, 1));
    QCOMPARE(MediaFrame_IsSilent(quiet, 0.001), 1);
    MediaFrame_Release(quiet);
    MediaFrame_Release(nullptr);
}

void tst_CodecCapture::levelsOfEachSampleFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("u8") << 0;
    QTest::newRow("s16") << 1;
    QTest::newRow("s32") << 2;
    QTest::newRow("float") << 3;
    QTest::newRow("double") << 4;
}

void tst_CodecCapture::levelsOfEachSampleFormat()
{
    QFETCH(int, format);
    // A quarter of full scale, and its negative, in every format: levels of 16384 (a quarter of 65536).
    QByteArray samples(4 * bytesPerSample(format), '\0');
    for (int i = 0; i < 4; ++i)
        putSample(samples.data() + i * bytesPerSample(format), format, i % 2 ? -0.25 : 0.25);
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSampleFormat(frame, format);
    MediaFrame_SetSampleRate(frame, 8000);
    MediaFrame_SetChannels(frame, 1);
    MediaFrame_SetSamples(frame, samples.constData(), 4);
    // The frames' loudness is 0.25, so it counts as silent under 0.3 but not under 0.2.
    QCOMPARE(MediaFrame_IsSilent(frame, 0.2), 0);
    QCOMPARE(MediaFrame_IsSilent(frame, 0.3), 1);
    CodecSampleBlock levels = MediaFrame_GetPcmBlock(frame, 1);
    QVERIFY(levels);
    QCOMPARE(SampleBlock_GetCount(levels), 4);
    // The data offset is taken from the block rather than assumed to be 44.
    const auto* values = reinterpret_cast<const uint8_t*>(levels) + SampleBlock_GetDataOffset(levels);
    for (int i = 0; i < 4; ++i) {
        uint16_t level = 0;
        std::memcpy(&level, values + 2 * i, 2);
        QCOMPARE(level, uint16_t(16384));
    }
    MediaFrame_Release(frame);
}

namespace {

// One sample as a fraction of full scale, by the definition of each format.
double fractionAt(const QByteArray& samples, int format, int index)
{
    // Integers are divided by 2^(bits-1), so their most negative value is exactly -1.0 and the
    // largest positive is just under 1. u8 is centred on 128. Any format past 3 is read as a
    // double.
    const char* at = samples.constData() + index * bytesPerSample(format);
    switch (format) {
    case 0: return (int(uint8_t(*at)) - 128) / 128.0;
    case 1: { int16_t v; std::memcpy(&v, at, 2); return v / 32768.0; }
    case 2: { int32_t v; std::memcpy(&v, at, 4); return v / 2147483648.0; }
    case 3: { float v; std::memcpy(&v, at, 4); return double(v); }
    default: { double v; std::memcpy(&v, at, 8); return v; }
    }
}

// The values a block of (mode, channels, volume, first, maxCount) holds, one at a time:
// the mono mix or the channel, scaled, rounded half away from zero, clamped to 16 bits;
// mode 1 keeps twice its magnitude (full scale is 65535), mode 0 offsets it by 32768,
// channel after channel.
QVector<uint16_t> expectedBlock(const QByteArray& samples, int format, int sourceChannels, int frames, int mode,
                                int channels, int volume, int first, int maxCount)
{
    // count never runs past the frame's end: first 300 of 301 frames with maxCount 10 gives one
    // value. A volume of 0 or less means no scaling.
    const int count = std::min(maxCount, frames - first);
    const double gain = volume > 0 ? volume / 100.0 : 1.0;
    auto value = [&](int i, int c) {
        const int at = (first + i) * sourceChannels;
        // A channel past the source's count repeats its last channel, so asking two channels of
        // mono gives the same values twice. One channel is the average of every source channel.
        if (channels > 1)
            return fractionAt(samples, format, at + std::min(c, sourceChannels - 1));
        double sum = 0;
        for (int k = 0; k < sourceChannels; ++k)
            sum += fractionAt(samples, format, at + k);
        return sum / sourceChannels;
    };
    // lround rounds halves away from zero; the clamp keeps 16 bits. So in mode 1 a positive full
    // scale, 32767, gives 65534, and a negative one, -32768, gives 65536, which is capped at
    // 65535.
    auto to16 = [gain](double v) { return std::clamp(std::lround(v * gain * 32768.0), -32768L, 32767L); };
    QVector<uint16_t> out;
    if (mode == 1) {
        for (int i = 0; i < count; ++i)
            out << uint16_t(std::min(2 * std::labs(to16(value(i, 0))), 65535L));
    } else {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < count; ++i)
                out << uint16_t(to16(value(i, c)) + 32768);
    }
    return out;
}

QVector<uint16_t> blockValues(CodecSampleBlock block)
{
    // Two bytes per value, copied from where the block says its data starts.
    QVector<uint16_t> out(SampleBlock_GetCount(block));
    std::memcpy(out.data(), reinterpret_cast<const uint8_t*>(block) + SampleBlock_GetDataOffset(block),
                size_t(out.size()) * 2);
    return out;
}

} // namespace

void tst_CodecCapture::blocksFollowTheirDefinition_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    const char* names[] = {"u8", "s16", "s32", "float", "double"};
    for (int format = 0; format < 5; ++format)
        for (int channels : {1, 2, 3})
            QTest::addRow("%s %d ch", names[format], channels) << format << channels;
}

void tst_CodecCapture::blocksFollowTheirDefinition()
{
    QFETCH(int, format);
    QFETCH(int, channels);
    // Any bit pattern of the integer formats; for the others values up to past full scale,
    // with the halfway points of 16-bit steps that rounding must take away from zero.
    const int frames = 301;
    QByteArray samples(frames * channels * bytesPerSample(format), '\0');
    quint32 state = 12345;
    // A fixed congruential sequence from seed 12345, so every run and every row get the same
    // bytes.
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < frames * channels; ++i) {
        char* at = samples.data() + i * bytesPerSample(format);
        if (format < 3) {
            for (int b = 0; b < bytesPerSample(format); ++b)
                at[b] = char(next() >> 24);
            continue;
        }
        // Values from -1.2 to 1.2 in steps of 0.0001, so some go past full scale and must clamp.
        double v = (int(next() % 24001) - 12000) / 10000.0;
        // Exactly halfway between two 16-bit steps: a draw of 100 gives -32667.5 / 32768, which at
        // unit gain must round to -32668.
        if (i % 5 == 0)
            v = (int(next() % 65536) - 32768 + 0.5) / 32768.0;
        else if (i % 7 == 0)
            v = std::nextafter(0.5, 0.0) * (i % 2 ? -1 : 1) / 32768.0;
        putSample(at, format, v);
    }
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSampleFormat(frame, format);
    MediaFrame_SetSampleRate(frame, 48000);
    MediaFrame_SetChannels(frame, channels);
    MediaFrame_SetSamples(frame, samples.constData(), frames);

    // pcm asks go through MediaFrame_GetPcmBlock, which takes only a mode. Their expected values
    // are those of the whole frame at volume 100, as one channel in mode 1 and as every channel in
    // mode 0.
    struct Ask {
        bool pcm;
        int mode, channels, volume, first, maxCount;
    };
    // Volume 250 amplifies enough to clamp often and 37 attenuates. A maxCount 10 past the end
    // must still give only 301 values. first at the last frame with volume 0 gives one value at
    // unit gain.
    const Ask asks[] = {{true, 1, 1, 100, 0, frames},          {true, 0, channels, 100, 0, frames},
                        {false, 1, 1, 250, 5, 100},            {false, 0, 1, 37, 3, 200},
                        {false, 0, 2, 100, 0, frames + 10},    {false, 1, 1, 0, frames - 1, 10}};
    for (const Ask& ask : asks) {
        CodecSampleBlock block = ask.pcm ? MediaFrame_GetPcmBlock(frame, ask.mode)
                                         : MediaFrame_GetSampleBlock(frame, ask.mode, ask.channels, ask.volume,
                                                                     ask.first, ask.maxCount);
        QVERIFY(block);
        const QVector<uint16_t> expected = expectedBlock(samples, format, channels, frames, ask.mode, ask.channels,
                                                         ask.volume, ask.first, ask.maxCount);
        QCOMPARE(blockValues(block), expected);
        MediaFrame_ReleaseSampleBlock(frame, block);
    }
    MediaFrame_Release(frame);
}

void tst_CodecCapture::levelsPastFullScale()
{
    // A float sample far past full scale is as loud as full scale; one that is not a number
    // is silence.
    const float samples[] = {1e30f, -1e30f, INFINITY, -INFINITY, NAN, 1.0f, -1.0f};
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSampleFormat(frame, 3);
    MediaFrame_SetSampleRate(frame, 48000);
    MediaFrame_SetChannels(frame, 1);
    MediaFrame_SetSamples(frame, samples, 7);
    CodecSampleBlock levels = MediaFrame_GetPcmBlock(frame, 1);
    QVERIFY(levels);
    // 1e30 and infinity clamp to 32767, doubled to 65534; their negatives clamp to -32768 and cap
    // at 65535. NaN counts as 0. 1.0 × 32768 also clamps to 32767.
    QCOMPARE(blockValues(levels), (QVector<uint16_t>{65534, 65535, 65534, 65535, 0, 65534, 65535}));
    CodecSampleBlock values = MediaFrame_GetPcmBlock(frame, 0);
    QVERIFY(values);
    // Mode 0 offsets the same clamped values, so NaN lands at 32768, the middle.
    QCOMPARE(blockValues(values), (QVector<uint16_t>{65535, 0, 65535, 0, 32768, 65535, 0}));
    MediaFrame_Release(frame);
}

void tst_CodecCapture::recognizerCompletesWithNothing()
{
    const Feed feed{1, 8000, 1, 0};
    CodecTrack track = makeTrack(feed);
    CodecRecognizer r = Recognizer_Create(-1);
    QVERIFY(r);
    QCOMPARE(Recognizer_Start(r), 0); // nothing to listen to yet
    QCOMPARE(Recognizer_OpenTrack(r, 0, track, 0), 1);
    QCOMPARE(Recognizer_Start(r), 1);
    QVector<int16_t> block(8000, 1000);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(push(track, feed, block.constData(), 8000, i * 1000000), 1);
    // The recognizer takes its frames: the queue never holds on to them.
    QVERIFY(waitFor([&] { return Track_GetQueueSize(track) == 0; }));
    // Taking all the frames is not completion; only the end frame completes it.
    QCOMPARE(Recognizer_IsCompleted(r), 0);
    QCOMPARE(push(track, feed, nullptr, 0, 5000000), 1);
    QVERIFY(waitFor([&] { return Recognizer_IsCompleted(r) == 1; }));
    // Completing on this input yields no tag at all, for every key.
    for (const char* key : {"title", "artist", "album", "album_artist", "comment", "composer", "copyright", "date",
                            "disc", "genre", "grouping", "lyrics", "track", "year", "cover_image"})
        QVERIFY2(!Recognizer_GetTag(r, key), key);
    Recognizer_Stop(r);
    Recognizer_Reset(r);
    // Reset clears the completed state that Stop left.
    QCOMPARE(Recognizer_IsCompleted(r), 0);
    Recognizer_Release(r);
    Track_Release(track);

    const QString file = m_files.tone("listen.wav", 0.5);
    CodecRecognizer fileRecognizer = Recognizer_Create(-1);
    // A missing file is refused, and the same recognizer still accepts a real one afterwards.
    QCOMPARE(Recognizer_OpenFile(fileRecognizer, m_files.path("missing.wav").toUtf8().constData()), 0);
    QCOMPARE(Recognizer_OpenFile(fileRecognizer, file.toUtf8().constData()), 1);
    QCOMPARE(Recognizer_Start(fileRecognizer), 1);
    QVERIFY(waitFor([&] { return Recognizer_IsCompleted(fileRecognizer) == 1; }));
    QVERIFY(!Recognizer_GetTag(fileRecognizer, "title"));
    Recognizer_Release(fileRecognizer);
    // Null handles answer 0 rather than being used.
    QCOMPARE(Recognizer_IsCompleted(nullptr), 0);
    QCOMPARE(Recognizer_OpenTrack(nullptr, 0, nullptr, 0), 0);
}

void tst_CodecCapture::concurrentRecognizerStopsReturn()
{
    const Feed feed{1, 8000, 1, 0};
    for (int round = 0; round < 100; ++round) {
        CodecTrack track = makeTrack(feed);
        CodecRecognizer r = Recognizer_Create(-1);
        QCOMPARE(Recognizer_OpenTrack(r, 0, track, 0), 1);
        QCOMPARE(Recognizer_Start(r), 1);
        // Two stops at once in even rounds and three in odd ones. runTogether releases them
        // together and fails the round when any of them does not return.
        const int threads = 2 + round % 2;
        QVector<std::function<void()>> calls;
        for (int t = 0; t < threads; ++t)
            calls << [r] { Recognizer_Stop(r); };
        QVERIFY2(MediaFixture::runTogether(calls), qPrintable(QString("round %1 hangs").arg(round)));
        Recognizer_Release(r);
        Track_Release(track);
    }
}

void tst_CodecCapture::deviceListComesFromTheDeviceLayer()
{
    // The layer's default table is empty until a sound-server backend exists.
    CodecDeviceList list = DeviceList_Create(2);
    QVERIFY(list);
    DeviceList_Refresh(list, 1);
    QCOMPARE(DeviceList_GetCount(list), 0);
    // Indexes past the end, and negative ones, give null.
    QVERIFY(!DeviceList_GetName(list, 0));
    QVERIFY(!DeviceList_GetName(list, -1));

    // A backend the program installs is the one the library asks: one table for both.
    platform::InMemoryAudioDeviceBackend backend;
    platform::AudioDevice speakers;
    speakers.id = 7;
    speakers.name = "Speakers";
    speakers.outputStreams = 1;
    platform::AudioDevice microphone;
    microphone.id = 8;
    microphone.name = "Microphone";
    microphone.inputStreams = 1;
    backend.addDevice(speakers);
    backend.addDevice(microphone);
    // install hands back the backend that was there before. Restoring it right after the refresh
    // means the library never asks this backend once it goes out of scope, and the list must keep
    // what it read.
    platform::AudioDeviceBackend* previous = platform::AudioDeviceBackend::install(&backend);
    DeviceList_Refresh(list, 1);
    platform::AudioDeviceBackend::install(previous);
    // Only the speakers are listed: of the two devices, only they have an output stream.
    QCOMPARE(DeviceList_GetCount(list), 1);
    QCOMPARE(QByteArray(DeviceList_GetName(list, 0)), QByteArray("Speakers"));

    DeviceList_Release(list);
    // A released list reads as empty, the same as a null one.
    QCOMPARE(DeviceList_GetCount(list), 0);
    QCOMPARE(DeviceList_GetCount(nullptr), 0);
}

void tst_CodecCapture::threeClipsMergeIntoTheirSum_data()
{
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<double>("tolerance");
    // The tolerance is in seconds: on the duration of the join, on where its first packet starts,
    // and on where packets fall around each joint.
    QTest::newRow("re-encoded to mp3") << false << "joined.mp3" << "mp3" << 0.06;
    QTest::newRow("re-encoded to flac") << false << "joined.flac" << "flac" << 0.001;
    // Copies are cut at whole packets (about 23 ms of WAV) at both ends of a range.
    QTest::newRow("copied") << true << "joined.wav" << "wav" << 0.05;
    // A container that stores each packet's time shows where every clip was put.
    QTest::newRow("copied with stored times") << true << "joined.mka" << "matroska" << 0.05;
}

void tst_CodecCapture::threeClipsMergeIntoTheirSum()
{
    QFETCH(bool, lossless);
    QFETCH(QString, output);
    QFETCH(QString, muxer);
    QFETCH(double, tolerance);

    // Made once and reused by every row, since the fixture's folder lasts for the whole test
    // object.
    static QStringList clips;
    if (clips.isEmpty())
        clips << m_files.tone("clip1.wav", 1.0) << m_files.tone("clip2.wav", 1.5) << m_files.tone("clip3.wav", 3.0);
    // The third clip joins only 0.5 s of its middle.
    const qint64 starts[] = {0, 0, 1000000};
    const qint64 lengths[] = {0, 0, 500000};

    const QString out = m_files.path(output);
    CodecMerger m = lossless ? Merger_CreateLossless(-1) : Merger_Create(-1);
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0);
    Param_SetAudioCodec(param, output.endsWith(".mp3") ? 86017 : output.endsWith(".flac") ? 86028 : 65536);
    QCOMPARE(Merger_Open(m, utf8(out).constData(), utf8(muxer).constData(), param), 1);
    Param_Release(param);
    QCOMPARE(Merger_Start(m), 1);
    // Clips are added one at a time, each waited for before the next is added.
    for (int i = 0; i < 3; ++i) {
        CodecOutputParams clipParam = Param_Create();
        QCOMPARE(Merger_AddFile(m, utf8(clips[i]).constData(), starts[i], lengths[i], clipParam), 1);
        Param_Release(clipParam);
        QVector<qint64> progress;
        // Positions are sampled on every poll and must never go back.
        QVERIFY(waitFor([&] {
            progress << Merger_GetPosition(m);
            return Merger_IsFinished(m) == 1;
        }));
        QCOMPARE(Merger_IsStopped(m), 0);
        // At each clip's end the position has reached the duration.
        QCOMPARE(Merger_GetPosition(m), Merger_GetDuration(m));
        for (int k = 1; k < progress.size(); ++k)
            QVERIFY(progress[k] >= progress[k - 1]);
    }
    Merger_Close(m);
    Merger_Release(m);
    const double duration = MediaFixture::durationOf(out);
    QVERIFY2(qAbs(duration - 3.0) <= tolerance, qPrintable(QString("duration %1").arg(duration)));
    if (!lossless)
        return; // encoded packets do not start where the clips do
    // Each copied clip follows the one before: at 0, 1 and 2.5 s, packet after packet without a jump.
    const QVector<double> packets = packetStarts(out);
    QVERIFY(packets.size() > 10);
    QVERIFY2(qAbs(packets.first()) <= tolerance, qPrintable(QString::number(packets.first())));
    // The length of a packet is taken from the first two.
    const double packet = packets[1] - packets[0];
    for (double boundary : {1.0, 2.5}) {
        // lower_bound needs the starts in ascending order. A packet must start within the
        // tolerance of each joint, at 1.0 s and at 2.5 s.
        const auto next = std::lower_bound(packets.begin(), packets.end(), boundary - tolerance);
        QVERIFY2(next != packets.end() && *next <= boundary + tolerance,
                 qPrintable(QString("no packet starts near %1 s").arg(boundary)));
    }
    // No gap may be longer than one and a half packets plus the tolerance, so no clip was placed
    // after a hole.
    for (int i = 1; i < packets.size(); ++i)
        QVERIFY2(packets[i] - packets[i - 1] <= 1.5 * packet + tolerance,
                 qPrintable(QString("jump from %1 s to %2 s").arg(packets[i - 1]).arg(packets[i])));
}

void tst_CodecCapture::clipsOfOtherFormatsMergeSampleExact()
{
    // Rates, channel counts and codecs change from clip to clip; the join is 44.1 kHz
    // stereo like its first clip, and holds every sample of each.
    const QStringList clips{m_files.tone("first.wav", 1.0, 44100, 2),
                            m_files.tone("resampled.flac", 1.0, 48000, 1),
                            m_files.tone("third.wav", 0.5, 44100, 2),
                            m_files.tone("resampled-again.wav", 0.5, 22050, 2, {"-c:a", "pcm_s24le"}),
                            m_files.tone("last.flac", 0.25, 44100, 1)};
    // Each clip counted at 44.1 kHz: 1 s, 1 s, 0.5 s, 0.5 s and 0.25 s make 44100 + 44100 + 22050
    // + 22050 + 11025 = 143325 frames.
    const int expected = 44100 + 44100 + 22050 + 22050 + 11025;
    const QString out = m_files.path("mixed-join.wav");
    CodecMerger m = Merger_Create(-1);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    QCOMPARE(Merger_Open(m, utf8(out).constData(), "wav", param), 1);
    QCOMPARE(Merger_Start(m), 1);
    for (const QString& clip : clips) {
        QVERIFY(!clip.isEmpty());
        // The same param serves the open and every clip.
        QCOMPARE(Merger_AddFile(m, utf8(clip).constData(), 0, 0, param), 1);
        QVERIFY(waitFor([&] { return Merger_IsFinished(m) == 1; }));
        QCOMPARE(Merger_IsStopped(m), 0);
    }
    Merger_Close(m);
    Merger_Release(m);
    Param_Release(param);
    const QJsonObject audio = MediaFixture::firstStream(MediaFixture::probe(out), "audio");
    QCOMPARE(audio.value("sample_rate").toString(), QString("44100"));
    QCOMPARE(audio.value("channels").toInt(), 2);
    // Halved because the samples are interleaved stereo.
    QCOMPARE(wavSamples(out).size() / 2, expected);
}

void tst_CodecCapture::mergerStopsOnRequest()
{
    const QString source = m_files.tone("long.wav", 30.0);
    CodecMerger m = Merger_Create(-1);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 86017);
    Param_SetAudioBitrate(param, 320000);
    QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, param), 0); // not open yet
    QCOMPARE(Merger_Open(m, utf8(m_files.path("stopped.mp3")).constData(), "mp3", param), 1);
    QCOMPARE(Merger_Start(m), 1);
    QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, param), 1);
    // Waits for the first output, so the stop lands in the middle of a clip.
    QVERIFY(waitFor([&] { return Merger_GetPosition(m) > 0; }));
    QCOMPARE(Merger_Pause(m), 1);
    QCOMPARE(Merger_IsPaused(m), 1);
    // Stop is called while paused, on a thread of its own, so a stop that never returns fails the
    // test instead of hanging it.
    QVERIFY(MediaFixture::runTogether({[m] { Merger_Stop(m); }}));
    QCOMPARE(Merger_IsStopped(m), 1);
    // A stopped merger refuses further clips.
    QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, param), 0);
    Merger_Close(m);
    Merger_Release(m);
    Param_Release(param);
    // Shorter than the 30 s source, so the stop cut the clip short.
    QVERIFY(MediaFixture::durationOf(m_files.path("stopped.mp3")) < 30.0);

    // Refusals.
    CodecMerger bad = Merger_Create(-1);
    CodecOutputParams none = Param_Create();
    QCOMPARE(Merger_Open(bad, utf8(m_files.path("x.mp3")).constData(), "no-such-muxer", none), 0);
    QCOMPARE(Merger_AddDVD(bad, "/", 0, 0, none), 0);
    QCOMPARE(Merger_Open(bad, nullptr, "mp3", none), 0);
    // The open still succeeds after the two refused ones.
    QCOMPARE(Merger_Open(bad, utf8(m_files.path("x.mp3")).constData(), "mp3", none), 1);
    QCOMPARE(Merger_AddFile(bad, utf8(m_files.path("missing.wav")).constData(), 0, 0, none), 0);
    Merger_Release(bad);
    Param_Release(none);
    // Null handles answer 0.
    QCOMPARE(Merger_Start(nullptr), 0);
    QCOMPARE(Merger_IsFinished(nullptr), 0);
}

void tst_CodecCapture::mergerStopsAtAClipItCannotWrite()
{
    const QString source = m_files.tone("long.wav", 30.0);
    const QString out = m_files.path("full.wav");
    CodecMerger m = Merger_Create(-1);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    QCOMPARE(Merger_Open(m, utf8(out).constData(), "wav", param), 1);
    QCOMPARE(Merger_Start(m), 1);
    {
        // The braces end the FileSizeLimit object's life before the checks below run.
        FileSizeLimit full(64 * 1024);
        QVERIFY(full.active());
        QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, param), 1);
        // Waits for either outcome; the check below then requires that it stopped.
        QVERIFY(waitFor([&] { return Merger_IsStopped(m) == 1 || Merger_IsFinished(m) == 1; }));
    }
    QCOMPARE(Merger_IsStopped(m), 1);
    QCOMPARE(Merger_IsRunning(m), 0);
    // After stopping at a clip it could not write, the merger refuses more clips.
    QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, param), 0);
    Merger_Close(m);
    Merger_Release(m);
    Param_Release(param);
}

void tst_CodecCapture::badTracksAreRefused()
{
    const QString out = m_files.path("refused.wav");
    CodecOutputParams param = Param_Create();
    CodecConverter c = Converter_Create(-193);
    CodecTrack video = Track_Create(1);
    CodecTrack unknown = makeTrack({1, 44100, 2, 0});
    Track_SetFormat(unknown, 7); // no such sample format
    // The tracks made with 1 and 2 are kept; one made with 3 is refused.
    QVERIFY(!Track_Create(3));
    // In turn, no audio track, the track made with 1, a track of format 7, and a param handle
    // passed as a track must all be refused.
    QCOMPARE(Converter_OpenTracks(c, nullptr, nullptr, nullptr, utf8(out).constData(), "wav", param), 0);
    QCOMPARE(Converter_OpenTracks(c, video, nullptr, nullptr, utf8(out).constData(), "wav", param), 0);
    QCOMPARE(Converter_OpenTracks(c, nullptr, unknown, nullptr, utf8(out).constData(), "wav", param), 0);
    QCOMPARE(Converter_OpenTracks(c, nullptr, reinterpret_cast<CodecTrack>(param), nullptr, utf8(out).constData(), "wav", param), 0);
    // A frame of an unknown format is not queued.
    QCOMPARE(push(unknown, {7, 44100, 2, 0}, "abcd", 1, 0), 0);
    // Null arguments are refused, and a null track has an empty queue.
    QCOMPARE(Track_PushFrame(nullptr, nullptr), 0);
    QCOMPARE(Track_GetQueueSize(nullptr), qint64(0));
    // A converter whose opens all failed can still be stopped, closed and released.
    Converter_Stop(c);
    Converter_Close(c);
    Converter_Release(c);

    // A converter waiting for frames that never come is stopped at once.
    CodecTrack idle = makeTrack({1, 44100, 2, 0});
    CodecConverter waiting = openCapture(idle, m_files.path("idle.wav"), "wav", 65536, 0, 0);
    QVERIFY(waiting);
    // Gives the converter time to be waiting, and it must not finish without frames.
    QThread::msleep(50);
    QCOMPARE(Converter_IsFinished(waiting), 0);
    // Stop runs on a thread of its own, so a stop that waits for frames that never come fails the
    // test instead of hanging it.
    QVERIFY(MediaFixture::runTogether({[waiting] { Converter_Stop(waiting); }}));
    QCOMPARE(Converter_IsStopped(waiting), 1);
    Converter_Release(waiting);
    // The track outlives the converter that held it.
    Track_Release(idle);
    Track_Release(video);
    Track_Release(unknown);
    Param_Release(param);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_CodecCapture)
#include "tst_CodecCapture.moc"
