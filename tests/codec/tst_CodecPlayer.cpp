// The codec library's players on real files made with ffmpeg, its decoder as the oracle.
#include "platform/codec/Codrava.h"
#include "CodecChecks.h"
#include "common/PicturePsnr.h"
#include "common/PrivateSoundServer.h"
#include "common/SoundMonitor.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace CodecChecks;

// Every sample of the first audio stream as interleaved signed 16-bit values, by ffmpeg.
QVector<int16_t> decodedByFfmpeg(const QString& file)
{
    // Runs ffmpeg to write stream 0:a:0 as raw s16le to standard output. Nothing is read until the
    // process has finished, so the whole output is taken in one read.
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", file, "-map", "0:a:0", "-c:a", "pcm_s16le",
                       "-f", "s16le", "-"});
    // A timeout after 60 s, or a non-zero exit, gives an empty vector. Every caller checks for
    // empty with QVERIFY, so a broken reference fails the test and is never compared.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray bytes = p.readAllStandardOutput();
    // Two bytes make one sample, so an odd trailing byte is dropped. The bytes are copied as they
    // are into int16_t values, in the order ffmpeg wrote them: left, right, left, … for stereo.
    QVector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.constData(), size_t(out.size()) * 2);
    return out;
}

// Opens the file as a stream, creates a player with `features`, and opens the stream in it.
// `width`/`height` default to 0 and `decodeOnly` is passed through unchanged. The result is null
// when the stream or the open fails.
CodecPlayer openPlayer(const QString& file, int features, int decodeOnly, int width = 0, int height = 0)
{
    CodecStream stream = Stream_OpenFile(file.toUtf8().constData(), 0);
    if (!stream)
        return nullptr;
    CodecPlayer player = Player_Create(features);
    // On a refused open the player is released here, so callers only ever hold a player that
    // opened. Both failure paths give nullptr, which the tests check with QVERIFY.
    if (!Player_OpenStream(player, stream, width, height, 0, decodeOnly)) {
        Object_Release(player);
        player = nullptr;
    }
    Stream_Release(stream); // the player keeps its own reference
    return player;
}

// What the frame callback saw, copied inside the call as a view must.
struct FrameLog {
    // Guards every field below. `record` runs on the library's thread while the test thread reads
    // through `seen()` or takes the lock itself.
    QMutex mutex;
    int count = 0;
    // -1 in `format` and `time` marks "no frame seen yet". `count` is the only field tests use to
    // tell that a new frame arrived.
    int format = -1;
    int width = 0;
    int height = 0;
    qint64 time = -1;
    bool planes = false;
    Qt::HANDLE thread = nullptr;

    // Frame callback. `context` is the `&log` passed to Player_SetFrameCallback, and `frame` is
    // only looked at during the call. Every field is overwritten under the lock, so a reader
    // always sees the values of a single frame.
    static void record(void* context, void* frame)
    {
        auto* log = static_cast<FrameLog*>(context);
        CodecFrame f = static_cast<CodecFrame>(frame);
        QMutexLocker lock(&log->mutex);
        ++log->count;
        log->format = MediaFrame_GetPixelFormat(f);
        log->width = MediaFrame_GetWidth(f);
        log->height = MediaFrame_GetHeight(f);
        log->time = MediaFrame_GetTime(f);
        // True only when all three plane pointers are non-null and the line sizes cover the
        // picture. For a 160-wide frame, plane 0 needs at least 160 bytes per line and plane 1 at
        // least 80.
        log->planes = MediaFrame_GetPlaneData(f, 0) && MediaFrame_GetPlaneData(f, 1) && MediaFrame_GetPlaneData(f, 2)
            && MediaFrame_GetLineSize(f, 0) >= log->width && MediaFrame_GetLineSize(f, 1) >= log->width / 2;
        // Kept so a test can check that frames are delivered on a thread other than the one
        // running the test.
        log->thread = QThread::currentThreadId();
    }
    // Used as a before/after counter: a test reads it, acts, then waits for it to grow.
    int seen()
    {
        QMutexLocker lock(&mutex);
        return count;
    }
};

// No sound server answers while it lives: players fall back to the null output.
class NoSoundServer {
public:
    // `qgetenv` gives a null QByteArray when PULSE_SERVER is unset. That lets the destructor tell
    // "was unset" from "was set to something". The variable then points at a socket path that
    // cannot exist.
    NoSoundServer() : m_previous(qgetenv("PULSE_SERVER")) { qputenv("PULSE_SERVER", "unix:/nonexistent/native"); }
    ~NoSoundServer()
    {
        // Restores the environment exactly as it was: unset if it was absent, otherwise the old
        // value. Later tests therefore see the real setting again.
        if (m_previous.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", m_previous);
    }

private:
    QByteArray m_previous;
};

// The loudest level of the sound just heard (full scale reads as 65535), -1 when nothing is heard.
int heardPeak(CodecPlayer player)
{
    // Asks the player for the block of sound it has just played. Null, for instance before play or
    // while paused, gives -1 so callers can tell silence-by-absence from a zero level.
    CodecSampleBlock block = Player_GetAudioBlock(player, 1);
    if (!block)
        return -1;
    // The values start `SampleBlock_GetDataOffset` bytes past the block's own address. The maximum
    // is taken over the raw unsigned values, so a sine at 1/8 of full scale is expected near 8192.
    const auto* values = reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(block) + SampleBlock_GetDataOffset(block));
    int peak = 0;
    for (int i = 0; i < SampleBlock_GetCount(block); ++i)
        peak = qMax(peak, int(values[i]));
    // The block goes back to the player before the peak is returned. It is not touched after this
    // call.
    Player_ReleaseAudioBlock(player, block);
    return peak;
}

// Waits until the player has played `span` µs on from where it is now: what is heard then was
// written after any change made before the call.
bool playedOn(CodecPlayer player, qint64 span)
{
    // Takes the position once, then polls for up to 30 s until the player has moved `span`
    // further. Example: starting at 1 000 000 µs with span 400 000, it waits until the position
    // reaches at least 1 400 000. A timeout returns false.
    const qint64 from = Player_GetTime(player);
    return QTest::qWaitFor([&] { return Player_GetTime(player) >= from + span; }, 30000);
}

// RMS level of samples [from, to) in dBFS, relative to a full-scale square of 32768². Example: a
// sine of amplitude 0.5 has RMS 0.5/√2, which gives about -9.03 dB. qMax(1, …) avoids a division
// by zero on an empty range; an all-zero range still gives -infinity.
double rmsDb(const QVector<int16_t>& samples, int from, int to)
{
    double sum = 0;
    for (int i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return 10 * std::log10(sum / qMax(1, to - from) / (32768.0 * 32768.0));
}

} // namespace

// QtTest runs each private slot as a test in declaration order. A slot ending in _data supplies
// the rows its namesake is run with, one QFETCH per column.
class tst_CodecPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void decodeOnlyReadsEverySample_data();
    void decodeOnlyReadsEverySample();
    void decodeOnlyStopRewinds();
    void decodeOnlySeekLandsOnItsFrame_data();
    void decodeOnlySeekLandsOnItsFrame();
    void decodeOnlyWithoutSound();
    void speedsThatPlay_data();
    void speedsThatPlay();
    void badSourcesAreRefused();
    void sampleBlockOfAFrame_data();
    void sampleBlockOfAFrame();
    void playsOnTheWallClockWithoutSoundServer();
    void soundReachesTheSoundServer_data();
    void soundReachesTheSoundServer();
    void framesSeeksAndSteps();
    void grabbedPictureMatchesFfmpeg();
    void cropShowsInThePreviewFrameOnly();
    void mainSettingsShowInThePreviewFrame_data();
    void mainSettingsShowInThePreviewFrame();
    void mainSoundActsOnWhatIsRead_data();
    void mainSoundActsOnWhatIsRead();
    void coverIsNotVideo();
    void audioBlockFollowsTheSound();
    void chosenProgramAndAudioStream();
    void updateBracketsDeferTheVolume();
    void layersKeepTheirHandles();
    void lastReleaseTearsDown();
    void interruptEndsOnlyItsOwnOpen();

private:
    // A file of the reference frame that `graph` makes of the settings clip.
    QString settingsReference(const QString& graph, const QString& suffix) const
    {
        // The reference name is the first 12 hex characters of the graph's MD5. The _data function
        // that writes the files and the test that reads them therefore agree on names, and rows
        // sharing a graph share a file.
        return m_files.path("settings-" + QCryptographicHash::hash(graph.toUtf8(), QCryptographicHash::Md5).toHex().left(12) + suffix);
    }

    // Every generated input and reference goes through this fixture's path(), make() and tone().
    // Tests treat an empty name from make() or tone() as a failure.
    MediaFixture m_files;
};

void tst_CodecPlayer::initTestCase()
{
    // Every test writes its files through m_files, so an unusable fixture stops the run here,
    // before any test.
    QVERIFY(m_files.isValid());
}

void tst_CodecPlayer::decodeOnlyReadsEverySample_data()
{
    // Rows give the file name, extra ffmpeg arguments for the codec, and the channel count to
    // expect from the player.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("codec");
    QTest::addColumn<int>("channels");

    QTest::newRow("wav") << "a.wav" << QStringList{} << 2;
    QTest::newRow("flac mono") << "a.flac" << QStringList{} << 1;
    // Lossy rows still compare with a tolerance of 1, because the oracle decodes the same
    // compressed file rather than the tone it was made from.
    QTest::newRow("mp3") << "a.mp3" << QStringList{"-b:a", "192k"} << 2;
    QTest::newRow("m4a") << "a.m4a" << QStringList{"-c:a", "aac", "-b:a", "128k"} << 2;
}

// Frames in order, each starting where the last ended, with the decoder's samples.
void tst_CodecPlayer::decodeOnlyReadsEverySample()
{
    QFETCH(QString, name);
    QFETCH(QStringList, codec);
    QFETCH(int, channels);
    // A 1.5 s tone at 44.1 kHz. Tests treat an empty name as a failed ffmpeg run.
    const QString file = m_files.tone(name, 1.5, 44100, channels, codec);
    QVERIFY(!file.isEmpty());
    const QVector<int16_t> expected = decodedByFfmpeg(file);
    QVERIFY(!expected.isEmpty());

    // decodeOnly = 1: frames are pulled with Player_ReadFrame instead of being played.
    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    Player_SetDecodeMode(player, 1, 3);
    QCOMPARE(Player_HasAudio(player), 1);
    // Speed 0 is accepted as normal speed, as speedsThatPlay also checks.
    QCOMPARE(Player_SetSpeed(player, 0), 1);
    // The reported duration must lie within 30 ms of what the fixture reports for the file.
    QVERIFY(qAbs(Player_GetDuration(player) - qint64(MediaFixture::playedSeconds(file) * 1e6)) < 30000);

    // Twice: a stop rewinds to the very first sample.
    for (int pass = 0; pass < 2; ++pass) {
        QVector<int16_t> read;
        qint64 expectedTime = -1;
        // Player_ReadFrame returns null at the end of the stream, which ends the pass.
        while (CodecFrame frame = Player_ReadFrame(player)) {
            QCOMPARE(MediaFrame_GetSampleRate(frame), 44100);
            const int count = MediaFrame_GetSampleCount(frame);
            QVERIFY(count > 0);
            // The duration is the sample count at 44.1 kHz, truncated to whole µs. Example: 1152
            // samples give 1152·1000000/44100 = 26122 µs.
            QCOMPARE(MediaFrame_GetDuration(frame), qint64(count) * 1000000 / 44100);
            // Each frame must start within 1 µs of where the previous one ended. The truncation in
            // that end time explains the tolerance, and it does not add up, because each
            // expectation starts again from the frame's own time.
            if (expectedTime >= 0)
                QVERIFY(qAbs(MediaFrame_GetTime(frame) - expectedTime) <= 1);
            expectedTime = MediaFrame_GetTime(frame) + qint64(count) * 1000000 / 44100;
            // Offset-binary values, channel after channel.
            CodecSampleBlock block = MediaFrame_GetPcmBlock(frame, 0);
            QVERIFY(block);
            QCOMPARE(SampleBlock_GetCount(block), count * channels);
            const auto* values = reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(block) + SampleBlock_GetDataOffset(block));
            // The block is planar: all `count` values of channel 0, then channel 1. Each is
            // offset-binary (32768 is silence, so raw 65535 becomes 32767), and they are
            // interleaved here to match ffmpeg's order.
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    read.append(int16_t(int(values[c * count + i]) - 32768));
            MediaFrame_ReleaseSampleBlock(frame, block);
            MediaFrame_Release(frame);
        }
        // Equal length means the player neither dropped nor added samples anywhere in the file,
        // including at its ends.
        QCOMPARE(read.size(), expected.size());
        int worst = 0;
        for (int i = 0; i < read.size(); ++i)
            worst = qMax(worst, qAbs(int(read[i]) - int(expected[i])));
        QVERIFY2(worst <= 1, qPrintable(QString("pass %1: largest difference %2").arg(pass).arg(worst))); // rounding of float samples
        // Without this stop the second pass would begin at the end and read nothing, failing the
        // size comparison.
        Player_Stop(player);
    }
    Object_Release(player);
}

void tst_CodecPlayer::decodeOnlyStopRewinds()
{
    // A 1 s stereo WAV at 48 kHz. Only the frame times are recorded, not the samples.
    const QString file = m_files.tone("rewind.wav", 1.0, 48000, 2);
    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    QList<qint64> first, second;
    // Both passes fill their own list the same way, each ending with a stop.
    for (QList<qint64>* times : {&first, &second}) {
        while (CodecFrame frame = Player_ReadFrame(player)) {
            times->append(MediaFrame_GetTime(frame));
            MediaFrame_Release(frame);
        }
        Player_Stop(player);
    }
    QVERIFY(!first.isEmpty());
    // The very first frame must begin at time 0.
    QCOMPARE(first.first(), 0);
    // After a stop the second pass must repeat the same sequence of frame times exactly.
    QCOMPARE(second, first);
    // Half-way, a stop rewinds too.
    for (int i = 0; i < 3; ++i)
        MediaFrame_Release(Player_ReadFrame(player));
    // A stop after three frames, not at the end, must also bring the next read back to time 0.
    Player_Stop(player);
    CodecFrame frame = Player_ReadFrame(player);
    QCOMPARE(MediaFrame_GetTime(frame), 0);
    MediaFrame_Release(frame);
    Object_Release(player);
}

void tst_CodecPlayer::decodeOnlySeekLandsOnItsFrame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QStringList>("codec");
    // The engine times AC-3 at 44.1 kHz in ticks that fall behind its sound, 13 ms a minute.
    QTest::newRow("ac3 at 44.1 kHz") << "seek441.ac3" << 44100 << QStringList{"-c:a", "ac3", "-b:a", "192k"};
    QTest::newRow("ac3 at 48 kHz") << "seek48.ac3" << 48000 << QStringList{"-c:a", "ac3", "-b:a", "192k"};
    QTest::newRow("mp3") << "seek.mp3" << 44100 << QStringList{"-b:a", "128k"};
}

// A seek a minute in lands on the frame that holds its time, so that playing from there loses
// none of the sound after it: that frame is the first read, with its own time.
void tst_CodecPlayer::decodeOnlySeekLandsOnItsFrame()
{
    QFETCH(QString, name);
    QFETCH(int, rate);
    QFETCH(QStringList, codec);
    // A 61 s tone, so a seek to 60 s is inside the file with a second to spare.
    const QString file = m_files.tone(name, 61, rate, 2, codec);
    QVERIFY(!file.isEmpty());
    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    // 60 000 000 µs, one minute in.
    constexpr qint64 kAt = 60000000;
    QVERIFY(Player_Seek(player, kAt));
    CodecFrame frame = Player_ReadFrame(player);
    QVERIFY(frame);
    const qint64 begins = MediaFrame_GetTime(frame);
    // The end comes from the sample count at the row's rate. Example: 1536 samples at 48 kHz span
    // exactly 32 000 µs.
    const qint64 ends = begins + qint64(MediaFrame_GetSampleCount(frame)) * 1000000 / rate;
    MediaFrame_Release(frame);
    // Released before the check: a failing QVERIFY2 returns from the test, and nothing would be
    // released after it.
    Object_Release(player);
    // The seek time must fall inside the first frame read: begins ≤ 60 000 000 < ends.
    QVERIFY2(begins <= kAt && kAt < ends, qPrintable(QString("the first frame read plays from %1 to %2 us").arg(begins).arg(ends)));
}

void tst_CodecPlayer::decodeOnlyWithoutSound()
{
    // A picture-only clip, with no audio stream for the decode-only player to find.
    const QString file = m_files.make("picture.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                                                      "-c:v", "mpeg4"});
    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    QCOMPARE(Player_HasAudio(player), 0);
    // With no sound, the very first read is already the end.
    QVERIFY(!Player_ReadFrame(player));
    // A decode-only player has no current picture.
    QVERIFY(!Player_GrabImage(player, 0, 0, 288));
    QVERIFY(!Player_GrabImage(player, 0, 0, 0));
    Object_Release(player);
}

void tst_CodecPlayer::speedsThatPlay_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("answer");
    QTest::newRow("0 is normal") << 0 << 1;
    QTest::newRow("100 is normal") << 100 << 1;
    QTest::newRow("half") << 50 << 0;
    QTest::newRow("double") << 200 << 0;
}

void tst_CodecPlayer::speedsThatPlay()
{
    QFETCH(int, speed);
    QFETCH(int, answer);
    // Checked on players that were created but never opened, for both feature values, so the
    // answer does not depend on a stream.
    for (int features : {2, -1}) {
        CodecPlayer player = Player_Create(features);
        QCOMPARE(Player_SetSpeed(player, speed), answer);
        Object_Release(player);
    }
}

void tst_CodecPlayer::badSourcesAreRefused()
{
    // 4096 bytes of 'x' under a .txt name: not a media file.
    QFile text(m_files.path("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    for (int features : {2, -1}) {
        // The open is decode-only only when `features` is 2; with -1 the player is opened for
        // playback. Both must be refused.
        QVERIFY(!openPlayer(text.fileName(), features, features == 2));
        CodecPlayer player = Player_Create(features);
        // A null stream must be refused with 0. The player must then behave as empty: no frame and
        // a duration of 0.
        QCOMPARE(Player_OpenStream(player, nullptr, 0, 0, 0, 0), 0);
        QVERIFY(!Player_ReadFrame(player));
        QCOMPARE(Player_GetDuration(player), 0);
        Object_Release(player);
    }
    // A released player is no longer a player.
    CodecPlayer gone = Player_Create(2);
    Object_Release(gone);
    // Calls on the released handle must answer 0 rather than act on a player.
    QCOMPARE(Player_HasAudio(gone), 0);
}

void tst_CodecPlayer::sampleBlockOfAFrame_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("maxCount");
    // `first` and `maxCount` are positions and counts per channel. expectedCount 0 means no block
    // at all.
    QTest::addColumn<int>("expectedCount"); // per channel

    QTest::newRow("two channels from 100") << 0 << 2 << 100 << 100 << 256 << 256;
    QTest::newRow("mono mix") << 0 << 1 << 100 << 0 << 256 << 256;
    QTest::newRow("levels") << 1 << 1 << 100 << 10 << 64 << 64;
    QTest::newRow("half volume") << 0 << 2 << 50 << 0 << 256 << 256;
    // From sample 1000 of a 1024-sample frame only 24 remain, fewer than maxCount 256.
    QTest::newRow("near the end") << 0 << 2 << 100 << 1000 << 256 << 24;
    // Starting at 1024, the frame's own length, nothing is left, so the block must be null.
    QTest::newRow("past the end") << 0 << 2 << 100 << 1024 << 256 << 0;
}

// The cutter's waveform reads windows of a frame: checked against the frame's own samples.
void tst_CodecPlayer::sampleBlockOfAFrame()
{
    QFETCH(int, mode);
    QFETCH(int, channels);
    QFETCH(int, volume);
    QFETCH(int, first);
    QFETCH(int, maxCount);
    QFETCH(int, expectedCount);
    // Left and right differ: a tone on the left, its half on the right. Made once for all rows.
    QString file = m_files.path("pair.wav");
    // Made only by the first row; the rows after it reuse the same file.
    if (!QFile::exists(file))
        file = m_files.make("pair.wav", {"-f", "lavfi", "-i", "aevalsrc=0.6*sin(2*PI*300*t)|0.3*sin(2*PI*300*t):s=44100:d=0.5",
                                         "-c:a", "pcm_s16le"});
    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    CodecFrame frame = Player_ReadFrame(player);
    QVERIFY(frame);
    QCOMPARE(MediaFrame_GetSampleCount(frame), 1024); // the WAV reader's frames
    // The whole frame as planar PCM: left at indexes 0–1023, right at 1024–2047, which is how
    // valueOf indexes it below.
    CodecSampleBlock all = MediaFrame_GetPcmBlock(frame, 0);
    // Reads the i-th 16-bit value at a fixed 44-byte offset from the block's address, not through
    // SampleBlock_GetDataOffset.
    auto valueOf = [](CodecSampleBlock b, int i) {
        return int(reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(b) + 44)[i]);
    };
    CodecSampleBlock block = MediaFrame_GetSampleBlock(frame, mode, channels, volume, first, maxCount);
    if (expectedCount == 0) {
        QVERIFY(!block);
    } else {
        QVERIFY(block);
        QCOMPARE(SampleBlock_GetRate(block), 44100);
        // Mode 1 gives one value per sample whatever the channels. Otherwise the count is
        // per-channel values times channels, e.g. 256 × 2 = 512.
        QCOMPARE(SampleBlock_GetCount(block), expectedCount * (mode == 1 ? 1 : channels));
        for (int i = 0; i < expectedCount; ++i) {
            const int left = valueOf(all, first + i) - 32768;
            const int right = valueOf(all, 1024 + first + i) - 32768;
            if (mode == 1) {
                // In mode 1 each value is twice the magnitude of the mono mix, within 2. Example:
                // left 1000 and right 500 give a mix of 750, so the value is 1500.
                QVERIFY(qAbs(valueOf(block, i) - 2 * qAbs((left + right) / 2)) <= 2);
            } else if (channels == 1) {
                // The mono mix is offset-binary around 32768 and equals (left + right) / 2 within
                // 1.
                QVERIFY(qAbs(valueOf(block, i) - 32768 - (left + right) / 2) <= 1);
            } else {
                // Each channel is scaled by volume/100; at 50 a left value of 1000 becomes 500.
                // The right channel's values follow after expectedCount.
                QVERIFY(qAbs(valueOf(block, i) - 32768 - left * volume / 100) <= 1);
                QVERIFY(qAbs(valueOf(block, expectedCount + i) - 32768 - right * volume / 100) <= 1);
            }
        }
        MediaFrame_ReleaseSampleBlock(frame, block);
    }
    // The window block is released first, then the whole-frame block, then the frame, then the
    // player.
    MediaFrame_ReleaseSampleBlock(frame, all);
    MediaFrame_Release(frame);
    Object_Release(player);
}

void tst_CodecPlayer::playsOnTheWallClockWithoutSoundServer()
{
    // Kept in scope for the whole test, so the player cannot find a server and plays on the null
    // output. The environment is restored when the test returns.
    NoSoundServer none;
    const QString file = m_files.tone("three.wav", 3.0, 44100, 2);
    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    QCOMPARE(Player_HasAudio(player), 1);
    QCOMPARE(Player_HasVideo(player), 0);
    QCOMPARE(Player_GetTime(player), 0); // no time before the first frame
    // Within 10 ms of the 3 s tone.
    QVERIFY(qAbs(Player_GetDuration(player) - 3000000) < 10000);

    // Position against the wall clock, well into the file. The clock is read on both sides of
    // the play call and of the position, so that this thread's own delays count for the player.
    // The position is what the player's thread last published, which lags while a busy machine
    // keeps that thread waiting: readings are taken until one is fresh. A clock running fast or
    // slow never gives one inside the window.
    QElapsedTimer sinceBeforePlay;
    // This timer starts before Player_Play and is read last, so it can only overstate the time
    // played and serves as the upper bound.
    sinceBeforePlay.start();
    Player_Play(player);
    // This one starts after the call and is read first, so it can only understate the time and
    // serves as the lower bound.
    QElapsedTimer sinceAfterPlay;
    sinceAfterPlay.start();
    QCOMPARE(Player_IsPlaying(player), 1);
    qint64 least = 0, position = 0, most = 0;
    const auto onTheWallClock = [&] {
        least = sinceAfterPlay.nsecsElapsed() / 1000;
        position = Player_GetTime(player);
        most = sinceBeforePlay.nsecsElapsed() / 1000;
        // The position must be between 1.5 s and 2.8 s and within 5% of both bounds. Example:
        // least 2 000 000 and most 2 010 000 accept positions from 1 900 000 to 2 110 500.
        return position >= 1500000 && position <= 2800000 && position >= least - least / 20 && position <= most + most / 20;
    };
    // Retried for up to 30 s. On failure the message shows the last reading with its two bounds.
    QTRY_VERIFY2_WITH_TIMEOUT(onTheWallClock(), qPrintable(QString("%1 µs between %2 µs and %3 µs").arg(position).arg(least).arg(most)),
                              30000);
    // The end must come and playing must stop on its own, with no call from the test.
    QTRY_VERIFY_WITH_TIMEOUT(Player_IsEnd(player), 30000);
    QCOMPARE(Player_IsPlaying(player), 0);
    QVERIFY(qAbs(Player_GetTime(player) - 3000000) < 30000); // stays at the end
    // A stop rewinds and clears the end.
    Player_Stop(player);
    // Both the end flag and the position must be cleared at once, not after a new frame.
    QCOMPARE(Player_IsEnd(player), 0);
    QCOMPARE(Player_GetTime(player), 0);

    // A pause holds the position; play goes on from there.
    QVERIFY(Player_Seek(player, 1000000));
    QCOMPARE(Player_GetTime(player), 1000000);
    Player_Play(player);
    // Past 1.2 s means play really went on from the seek point.
    QTRY_VERIFY_WITH_TIMEOUT(Player_GetTime(player) > 1200000, 30000);
    QVERIFY(Player_Pause(player));
    const qint64 paused = Player_GetTime(player);
    // 200 ms with no movement at all: the comparison below is exact.
    QTest::qWait(200);
    QCOMPARE(Player_GetTime(player), paused);
    QCOMPARE(Player_IsPlaying(player), 0);
    // On from the paused position: no further than the time played since.
    QElapsedTimer sinceResume;
    sinceResume.start();
    Player_Play(player);
    qint64 resumed = 0;
    // The assignment inside the retry keeps the reading that satisfied it, so `resumed` is that
    // value.
    QTRY_VERIFY_WITH_TIMEOUT((resumed = Player_GetTime(player)) > paused + 100000, 30000);
    // Read after `resumed` was taken, so `played` can only be at least the time actually played
    // since the call.
    const qint64 played = sinceResume.nsecsElapsed() / 1000;
    // Play must resume from the paused point, not from a point further on. Example: paused at 1
    // 300 000 with 150 000 played, at most 1 457 500 is accepted.
    QVERIFY2(resumed <= paused + played + played / 20,
             qPrintable(QString("%1 µs, paused at %2 µs, %3 µs played").arg(resumed).arg(paused).arg(played)));
    Object_Release(player);
}

void tst_CodecPlayer::soundReachesTheSoundServer_data()
{
    QTest::addColumn<int>("volume");
    // Volume in percent: the test expects 100 to leave the level as it is and 50 to lower it by
    // about 6 dB.
    QTest::newRow("unchanged") << 100;
    QTest::newRow("half") << 50;
}

// A 1.5 s 1 kHz sine at -6 dBFS heard through a private sound server's speaker.
void tst_CodecPlayer::soundReachesTheSoundServer()
{
    QFETCH(int, volume);
    // If the private server cannot start, the test is skipped with the reason start() gives.
    PrivateSoundServer sound;
    QString missing;
    if (!sound.start(&missing))
        QSKIP(qPrintable(missing));
    const QString file = m_files.make("sine.wav", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*1000*t)|0.5*sin(2*PI*1000*t):s=48000:d=1.5",
                                                   "-c:a", "pcm_s16le"});
    const QVector<int16_t> source = decodedByFfmpeg(file);
    QVERIFY(!source.isEmpty());
    // About -9 dBFS for this sine of amplitude 0.5, by rmsDb's arithmetic.
    const double sourceDb = rmsDb(source, 0, source.size());

    SoundMonitor::MonitorRecorder speakers;
    QVERIFY(speakers.running());
    // Waiting for the first data means the monitor is capturing before play starts, so no sound is
    // lost at the start.
    QTRY_VERIFY_WITH_TIMEOUT(!speakers.data().isEmpty(), 30000);

    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    // The volume is set between Player_LockParams(1) and Player_LockParams(0), before play starts.
    Player_LockParams(player, 1);
    Player_SetVolume(player, volume);
    Player_LockParams(player, 0);
    Player_Play(player);
    QTRY_VERIFY_WITH_TIMEOUT(Player_IsEnd(player), 30000);
    // The speaker's tail: a little more than the server's buffer.
    const int atEnd = speakers.data().size();
    // Waits for 48000 more bytes after the end, so the last played sound has come out of the
    // server.
    QTRY_VERIFY_WITH_TIMEOUT(speakers.data().size() > atEnd + 48000, 30000);
    Object_Release(player);

    const QByteArray bytes = speakers.data();
    // Bytes are read as int16 samples, two per sample; an odd trailing byte is dropped.
    QVector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.constData(), size_t(samples.size()) * 2);
    // Sound is counted in windows of 1 ms: on a loaded machine the player or the server may
    // stall, which puts silence between the windows but never adds sound.
    const int window = 48;
    QVector<int> loud;
    // Only whole windows count; a partial window at the end is ignored.
    for (int w = 0; (w + 1) * window <= samples.size(); ++w) {
        int peak = 0;
        for (int i = w * window; i < (w + 1) * window; ++i)
            peak = qMax(peak, qAbs(int(samples[i])));
        if (peak > 328) // -40 dBFS
            loud.append(w);
    }
    // Over 200 loud windows, so a faint click or a brief burst cannot pass as the sound.
    QVERIFY2(loud.size() > 200, "nothing was heard");
    // The sound's length is the number of loud windows. Example: 1500 windows × 48 / 48000 = 1.5
    // s, with ±0.1 s allowed.
    const double seconds = loud.size() * window / 48000.0;
    QVERIFY2(qAbs(seconds - 1.5) <= 0.1, qPrintable(QString("%1 s of sound").arg(seconds)));
    // The level in the steady middle, against the file's and the volume's gain.
    double squares = 0;
    int counted = 0;
    // The first and last 100 loud windows are left out of the level, so its onset and tail do not
    // lower it.
    for (int k = 100; k < loud.size() - 100; ++k) {
        for (int i = loud[k] * window; i < (loud[k] + 1) * window; ++i)
            squares += double(samples[i]) * samples[i];
        counted += window;
    }
    const double heardDb = 10 * std::log10(squares / counted / (32768.0 * 32768.0));
    // The volume as a gain in dB: 50 gives 20·log10(0.5) ≈ -6.02, so -9.03 becomes about -15.05
    // dB.
    const double expectedDb = sourceDb + 20 * std::log10(volume / 100.0);
    QVERIFY2(qAbs(heardDb - expectedDb) <= 1.0, qPrintable(QString("%1 dB heard, %2 dB expected").arg(heardDb).arg(expectedDb)));
}

void tst_CodecPlayer::framesSeeksAndSteps()
{
    NoSoundServer none;
    // 3 s of 25 fps video with a key frame every 25 frames, so key frames fall at 0, 1 and 2 s,
    // plus a 440 Hz AAC track.
    const QString file = m_files.make("clip.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3",
                                                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3",
                                                   "-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
    // Opened with 160×120, the size the preview frames below must arrive at, while the video stays
    // 320×240.
    CodecPlayer player = openPlayer(file, -1, 0, 160, 120);
    QVERIFY(player);
    QCOMPARE(Player_HasVideo(player), 1);
    QCOMPARE(Player_HasAudio(player), 1);
    QCOMPARE(Player_GetVideoWidth(player), 320);
    QCOMPARE(Player_GetVideoHeight(player), 240);
    QCOMPARE(Player_GetDisplayWidth(player), 0); // square pixels
    FrameLog log;
    // Frames go to FrameLog::record with `&log` as context; `log` outlives the player, which is
    // released at the end.
    Player_SetFrameCallback(player, &FrameLog::record, &log);
    // Player_SetTiming(player, 50000) is set before any frame is asked for.
    Player_SetTiming(player, 50000);

    // Each step is a call, a label for failure messages, and the frame time the callback must then
    // report.
    struct Step {
        const char* what;
        std::function<void()> call;
        qint64 time;
    };
    // At 25 fps frames are 40 000 µs apart. A seek to 1 010 000 shows the frame at 1 000 000, and
    // steps then move by one frame. The last step seeks onto the key frame at 2 s and steps back
    // across it to 1 960 000.
    const QVector<Step> steps{
        {"refresh after open", [&] { Player_RefreshFrame(player); }, 0},
        {"seek between two frames", [&] { QVERIFY(Player_Seek(player, 1010000)); Player_RefreshFrame(player); }, 1000000},
        {"step forward", [&] { QVERIFY(Player_StepFrame(player, 1)); }, 1040000},
        {"step forward again", [&] { QVERIFY(Player_StepFrame(player, 1)); }, 1080000},
        {"step back", [&] { QVERIFY(Player_StepFrame(player, -1)); }, 1040000},
        {"step back over a key frame", [&] { QVERIFY(Player_Seek(player, 2000000)); QVERIFY(Player_StepFrame(player, -1)); }, 1960000},
    };
    for (const Step& step : steps) {
        const int before = log.seen();
        step.call();
        // Every step must deliver at least one new frame, within QTRY_VERIFY's default timeout.
        QTRY_VERIFY(log.seen() > before);
        // Held while checking, so all fields come from the same frame.
        QMutexLocker lock(&log.mutex);
        QVERIFY2(log.time == step.time, qPrintable(QString("%1: %2").arg(step.what).arg(log.time)));
        QCOMPARE(log.format, 0);
        QCOMPARE(log.width, 160);
        QCOMPARE(log.height, 120);
        QVERIFY(log.planes);
        QVERIFY(log.thread != QThread::currentThreadId()); // the library's own thread
    }
    // The player's position agrees with the last frame shown.
    QCOMPARE(Player_GetTime(player), 1960000);

    // Frames come while playing, and the end holds until a seek.
    Player_Seek(player, 2500000);
    const int before = log.seen();
    Player_Play(player);
    QTRY_VERIFY_WITH_TIMEOUT(Player_IsEnd(player), 30000);
    QVERIFY(log.seen() >= before + 10);
    // A seek after the end must clear it and set the position exactly.
    QVERIFY(Player_Seek(player, 500000));
    QCOMPARE(Player_IsEnd(player), 0);
    QCOMPARE(Player_GetTime(player), 500000);
    // Coarse seeks while dragging, the exact one at the end.
    Player_BeginAsyncSeek(player, 2000000);
    QVERIFY(Player_Seek(player, 2200000));
    Player_EndAsyncSeek(player);
    Player_RefreshFrame(player);
    QTRY_COMPARE(log.time, qint64(2200000));
    Object_Release(player);
}

void tst_CodecPlayer::grabbedPictureMatchesFfmpeg()
{
    NoSoundServer none;
    const QString file = m_files.make("still.mkv", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3",
                                                    "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    // ffmpeg's own frame at 1 s serves as the picture to match.
    const QString reference = m_files.make("reference.png", {"-ss", "1", "-i", file, "-frames:v", "1"});
    QVERIFY(!reference.isEmpty());
    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    // Played briefly so the player has shown frames, then paused and moved to 1 s, so the current
    // picture is the 1 s frame.
    Player_Play(player);
    QTRY_VERIFY(Player_GetTime(player) > 200000);
    QVERIFY(Player_Pause(player));
    QVERIFY(Player_Seek(player, 1000000));

    // Kind 0 returns PNG bytes: the handle points at them, and Picture_GetSize gives their length.
    CodecPicture png = Player_GrabImage(player, 0, 0, 0);
    QVERIFY(png);
    QCOMPARE(Picture_GetWidth(png), 320);
    QCOMPARE(Picture_GetHeight(png), 240);
    const QByteArray bytes(reinterpret_cast<const char*>(png), Picture_GetSize(png));
    // The PNG signature as the first bytes.
    QVERIFY(bytes.startsWith("\x89PNG"));
    const QString grabbed = m_files.path("grabbed.png");
    QFile out(grabbed);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // Freed through the player only after its bytes were copied and written out.
    Player_FreeImage(player, png);
    // The skip comes after the PNG checks but before the PSNR and all the bitmap checks, which are
    // then not run.
    if (QStandardPaths::findExecutable("compare").isEmpty())
        QSKIP("ImageMagick's compare is not installed");
    const double db = picturePsnr(grabbed, reference);
    // Above 30 dB PSNR against ffmpeg's frame.
    QVERIFY2(db > 30, qPrintable(QString("%1 dB").arg(db)));

    // The bitmap kind: bottom-up 32-bit rows of the requested size, the same picture.
    CodecPicture bitmap = Player_GrabImage(player, 160, 120, 288);
    QVERIFY(bitmap);
    QCOMPARE(Picture_GetWidth(bitmap), 160);
    QCOMPARE(Picture_GetHeight(bitmap), 120);
    QImage image(160, 120, QImage::Format_ARGB32);
    // Pixel data starts Picture_GetDataOffset bytes past the handle, 4 bytes per pixel and 640
    // bytes per row.
    const uchar* data = reinterpret_cast<const uchar*>(bitmap) + Picture_GetDataOffset(bitmap);
    for (int y = 0; y < 120; ++y)
        std::memcpy(image.scanLine(y), data + size_t(119 - y) * 160 * 4, 160 * 4);
    // The reference is scaled smoothly to the same 160×120 so the two can be compared point by
    // point.
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32).scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Four sample points; the sum of the three colour differences must stay under 60 at each.
    for (QPoint at : {QPoint(10, 10), QPoint(80, 60), QPoint(150, 110), QPoint(20, 100)}) {
        const QColor a = image.pixelColor(at), b = expected.pixelColor(at);
        QVERIFY2(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 60,
                 qPrintable(QString("%1,%2: %3 against %4").arg(at.x()).arg(at.y()).arg(a.name(), b.name())));
    }
    Player_FreeImage(player, bitmap);
    QVERIFY(!Player_GrabImage(player, 0, 0, 32)); // no other kinds
    Object_Release(player);
}


void tst_CodecPlayer::cropShowsInThePreviewFrameOnly()
{
    NoSoundServer none;
    const QString file = m_files.make("crop.mkv", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3",
                                                   "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    // The reference's luma plane as stored, without any range conversion.
    const QString reference = m_files.make("crop.yuv", {"-ss", "1", "-i", file, "-vf", "crop=160:120:80:60",
                                                        "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p"});
    QVERIFY(!reference.isEmpty());
    QFile referenceFile(reference);
    QVERIFY(referenceFile.open(QIODevice::ReadOnly));
    // In yuv420p the Y plane comes first, so the first 160 × 120 bytes are the luma.
    const QByteArray expected = referenceFile.readAll().left(160 * 120);
    QCOMPARE(expected.size(), 160 * 120);

    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    LumaGrab preview, original;
    // Two callbacks on the same player: one for the preview frame, one for the frame as decoded.
    // The crop must show only in the first.
    Player_SetFrameCallback(player, &LumaGrab::record, &preview);
    Player_SetOriginalFrameCallback(player, &LumaGrab::record, &original);
    // Fractions of the frame: x, y, width, height.
    PlayerMain_SetCropRect(player, 0.25, 0.25, 0.5, 0.5);
    QVERIFY(Player_Seek(player, 1000000));
    Player_RefreshFrame(player);
    // The lambda is called at each retry, so the lock is held only while one reading is checked.
    QTRY_VERIFY([&] { QMutexLocker lock(&preview.mutex); return preview.time == 1000000 && preview.width == 160; }());
    {
        QMutexLocker lock(&preview.mutex);
        QCOMPARE(preview.height, 120);
        // At least 35 dB against ffmpeg's crop.
        const double db = psnr(preview.luma, expected);
        QVERIFY2(db >= 35, qPrintable(QString("%1 dB").arg(db)));
    }
    QTRY_VERIFY([&] { QMutexLocker lock(&original.mutex); return original.time == 1000000; }());
    {
        QMutexLocker lock(&original.mutex);
        // The original frame keeps the full 320×240 despite the crop.
        QCOMPARE(original.width, 320);
        QCOMPARE(original.height, 240);
    }

    // The whole frame again: no crop at all.
    PlayerMain_SetCropRect(player, 0, 0, 1, 1);
    Player_RefreshFrame(player);
    // The full rectangle brings the preview back to full width.
    QTRY_VERIFY([&] { QMutexLocker lock(&preview.mutex); return preview.width == 320; }());
    Object_Release(player);
}

void tst_CodecPlayer::mainSettingsShowInThePreviewFrame_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("flip");
    QTest::addColumn<QVector<double>>("crops"); // one rectangle per slot
    // The defaults in `plain` leave the picture unchanged: brightness 0, saturation 100, contrast
    // 100, hue 0.
    QTest::addColumn<QVector<int>>("look");     // brightness, saturation, contrast, hue
    QTest::addColumn<QVector<int>>("aspect");   // mode, value; empty: never set
    QTest::addColumn<QSize>("openSize");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QSize>("size");
    // QSize() is (-1, -1) and marks a row that never sets a crop size, which lets the 0 × 0 row
    // still call the setter.
    QTest::addColumn<QSize>("cropSize"); // QSize(): never set
    const QVector<double> whole{0, 0, 1, 1};
    const QVector<double> middle{0.25, 0.25, 0.5, 0.5};
    const QVector<int> plain{0, 100, 100, 0};
    QStringList graphs;
    // Each row's graph is recorded here while being returned for the row, so the loop below can
    // make one reference per graph.
    const auto graphOf = [&graphs](const QString& graph) {
        graphs << graph;
        return graph;
    };
    QTest::newRow("quarter turn") << 90 << 0 << whole << plain << QVector<int>{} << QSize(0, 0) << graphOf("transpose=1") << QSize(240, 320) << QSize();
    QTest::newRow("vertical flip as mirror and half turn") << 180 << 1 << whole << plain << QVector<int>{} << QSize(0, 0) << graphOf("vflip")
                                                           << QSize(320, 240) << QSize();
    // The second slot works inside the first. The first is the right half, 160×240 at x 160.
    // Taking 0, 0.5, 0.5, 0.5 of that gives 80×120 at (160, 120).
    QTest::newRow("second crop slot inside the first") << 0 << 0 << QVector<double>{0.5, 0, 0.5, 1, 0, 0.5, 0.5, 0.5} << plain
                                                       << QVector<int>{} << QSize(0, 0) << graphOf("crop=80:120:160:120") << QSize(80, 120) << QSize();
    // Brightness 40, contrast 150 and saturation 50 appear in the graph as luma (val−128)·1.5 +
    // 128 + 40 and chroma (val−128)·0.5 + 128.
    QTest::newRow("colours") << 0 << 0 << whole << QVector<int>{40, 50, 150, 0} << QVector<int>{} << QSize(0, 0)
                             << graphOf("lutyuv=y='clip(round((val-128)*1.5+128+40),0,255)':u='clip(round((val-128)*0.5+128),0,255)'"
                                ":v='clip(round((val-128)*0.5+128),0,255)'")
                             << QSize(320, 240) << QSize();
    // The turned 240×320 picture is centred on a 428×320 pad, (428 − 240) / 2 = 94 on the left,
    // then scaled to the 320×240 open size.
    QTest::newRow("turned picture keeps its aspect between bars") << 90 << 0 << whole << plain << QVector<int>{1, int(0xFF000000)}
                                                                  << QSize(320, 240) << graphOf("transpose=1,pad=428:320:94:0:black,scale=320:240")
                                                                  << QSize(320, 240) << QSize();
    QTest::newRow("fill stretches the turned picture") << 90 << 0 << whole << plain << QVector<int>{0, 0} << QSize(320, 240)
                                                       << graphOf("transpose=1,scale=320:240") << QSize(320, 240) << QSize();
    // The crop shown at the shape of the crop size, stretched along one direction.
    QTest::newRow("crop size 0 x 0 keeps the crop's shape") << 0 << 0 << middle << plain << QVector<int>{} << QSize(0, 0)
                                                           << graphOf("crop=160:120:80:60") << QSize(160, 120) << QSize(0, 0);
    // 16000 × 9000 is a 16:9 shape. The 160×120 crop keeps its height and widens to 214, as 120 ×
    // 16 / 9 ≈ 213.3.
    QTest::newRow("wider shape in thousandths") << 0 << 0 << middle << plain << QVector<int>{} << QSize(0, 0)
                                               << graphOf("crop=160:120:80:60,scale=214:120") << QSize(214, 120) << QSize(16000, 9000);
    // 300 × 400 is 3:4, so the width stays 160 and the height becomes 214.
    QTest::newRow("taller shape") << 0 << 0 << middle << plain << QVector<int>{} << QSize(0, 0)
                                  << graphOf("crop=160:120:80:60,scale=160:214") << QSize(160, 214) << QSize(300, 400);
    QTest::newRow("negative size keeps the crop's shape") << 0 << 0 << middle << plain << QVector<int>{} << QSize(0, 0)
                                                         << graphOf("crop=160:120:80:60") << QSize(160, 120) << QSize(-499, -499);
    // A shape of 2000000000 × 1 stops at a width of 16384.
    QTest::newRow("far wider shape is capped") << 0 << 0 << middle << plain << QVector<int>{} << QSize(0, 0)
                                              << graphOf("crop=160:120:80:60,scale=16384:120") << QSize(16384, 120) << QSize(2000000000, 1);
    QTest::newRow("own shape within a chroma step") << 0 << 0 << middle << plain << QVector<int>{} << QSize(0, 0)
                                                    << graphOf("crop=160:120:80:60") << QSize(160, 120) << QSize(161, 120);
    // The crop is reshaped to 214×120 before the turn, so the result is 120×214.
    QTest::newRow("shape taken before the turn") << 90 << 0 << middle << plain << QVector<int>{} << QSize(0, 0)
                                                << graphOf("crop=160:120:80:60,scale=214:120,transpose=1") << QSize(120, 214) << QSize(16000, 9000);
    // The reshaped 214×120 crop is padded to 214×162, 20 lines down, and the result is then scaled
    // to the 320×240 open size.
    QTest::newRow("reshaped crop between bars") << 0 << 0 << middle << plain << QVector<int>{1, int(0xFF000000)} << QSize(320, 240)
                                               << graphOf("crop=160:120:80:60,scale=214:120,pad=214:162:0:20:black,scale=320:240")
                                               << QSize(320, 240) << QSize(16000, 9000);

    // Every row's reference frame, as stored and as a picture file read back, from two ffmpeg
    // runs for all rows.
    const QString clip = m_files.make("settings.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                                                       "-c:v", "ffv1", "-pix_fmt", "yuv420p"});
    QVERIFY(!clip.isEmpty());
    // Several rows share "crop=160:120:80:60", and each graph must produce its reference only
    // once.
    graphs.removeDuplicates();
    // One ffmpeg run: a single input at 1 s, and for each graph two outputs, raw yuv420p and a
    // PNG.
    QStringList frames{"-ss", "1", "-i", clip};
    QStringList pictures;
    QStringList readBack;
    for (int i = 0; i < graphs.size(); ++i) {
        const QString& graph = graphs[i];
        frames << "-vf" << graph << "-frames:v" << "1" << "-f" << "rawvideo" << "-pix_fmt" << "yuv420p"
               << settingsReference(graph, ".yuv") << "-vf" << graph << "-frames:v" << "1" << settingsReference(graph, ".png");
        // The second run reads each PNG back as input i and maps it to a raw yuv420p file.
        pictures << "-i" << settingsReference(graph, ".png");
        readBack << "-map" << QString("%1:v").arg(i) << "-f" << "rawvideo" << "-pix_fmt" << "yuv420p"
                 << settingsReference(graph, "-picture.yuv");
    }
    // make() names the last output itself.
    const QString lastFrame = QFileInfo(frames.takeLast()).fileName();
    QVERIFY(!m_files.make(lastFrame, frames).isEmpty());
    const QString lastPicture = QFileInfo(readBack.takeLast()).fileName();
    // All PNG inputs come first, then every mapped raw output.
    QVERIFY(!m_files.make(lastPicture, pictures + readBack).isEmpty());
}

void tst_CodecPlayer::mainSettingsShowInThePreviewFrame()
{
    QFETCH(int, rotation);
    QFETCH(int, flip);
    QFETCH(QVector<double>, crops);
    QFETCH(QVector<int>, look);
    QFETCH(QVector<int>, aspect);
    QFETCH(QSize, openSize);
    QFETCH(QString, graph);
    QFETCH(QSize, size);
    QFETCH(QSize, cropSize);
    NoSoundServer none;
    const QString file = m_files.path("settings.mkv");
    QFile referenceFile(settingsReference(graph, ".yuv"));
    QVERIFY(referenceFile.open(QIODevice::ReadOnly));
    const QByteArray expected = referenceFile.readAll();
    // Raw yuv420p is 1.5 bytes per pixel; 320×240 gives 115 200 bytes.
    QCOMPARE(expected.size(), size.width() * size.height() * 3 / 2);

    // The open size is 0×0 in most rows; the aspect rows open at 320×240.
    CodecPlayer player = openPlayer(file, -1, 0, openSize.width(), openSize.height());
    QVERIFY(player);
    LumaGrab preview;
    Player_SetFrameCallback(player, &LumaGrab::record, &preview);
    // Every setting goes inside one update bracket, so the preview is asked for only after all of
    // them are in place.
    Player_BeginUpdate(player);
    PlayerMain_SetRotation(player, rotation);
    PlayerMain_SetFlip(player, flip);
    // Four values per slot; an 8-value row sets slots 0 and 1.
    for (int slot = 0; slot * 4 < crops.size(); ++slot) {
        PlayerMain_SelectCropSlot(player, slot);
        PlayerMain_SetCropRect(player, crops[slot * 4], crops[slot * 4 + 1], crops[slot * 4 + 2], crops[slot * 4 + 3]);
    }
    PlayerMain_SetBrightness(player, look[0]);
    PlayerMain_SetSaturation(player, look[1]);
    PlayerMain_SetContrast(player, look[2]);
    PlayerMain_SetHue(player, look[3]);
    // An empty aspect vector leaves the aspect mode as the player opened it.
    if (!aspect.isEmpty())
        PlayerMain_SetAspectMode(player, aspect[0], aspect[1]);
    if (cropSize != QSize())
        PlayerMain_SetCropSize(player, cropSize.width(), cropSize.height());
    Player_EndUpdate(player);
    QVERIFY(Player_Seek(player, 1000000));
    Player_RefreshFrame(player);
    // The wait ends only on the 1 s frame at the row's size, not on an earlier frame.
    QTRY_VERIFY([&] {
        QMutexLocker lock(&preview.mutex);
        return preview.time == 1000000 && preview.width == size.width() && preview.height == size.height();
    }());
    {
        QMutexLocker lock(&preview.mutex);
        // The comparison is over the whole yuv420p picture, not only its luma.
        const double db = psnr(preview.picture, expected);
        QVERIFY2(db >= 35, qPrintable(QString("%1 dB").arg(db)));
    }

    // A grab gives the picture the view shows, in both kinds: each is written as the file it
    // is and read back by ffmpeg, as is the picture file of the graph's frame (its colours held
    // in the range a picture file keeps).
    const QString tag = QString(QTest::currentDataTag()).replace(' ', '-');
    // Kind 0 is written as .png and kind 288 as .bmp; ffmpeg reads each back by its extension.
    const QList<int> modes{0, 288};
    QStringList readBack;
    for (int mode : modes) {
        CodecPicture picture = Player_GrabImage(player, 0, 0, mode);
        QVERIFY(picture);
        QCOMPARE(QSize(Picture_GetWidth(picture), Picture_GetHeight(picture)), size);
        QFile file(m_files.path(QString("grab-%1-%2").arg(tag).arg(mode) + (mode == 0 ? ".png" : ".bmp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The whole picture must be written; a short write fails here.
        QCOMPARE(file.write(reinterpret_cast<const char*>(picture), Picture_GetSize(picture)), qint64(Picture_GetSize(picture)));
        file.close();
        Player_FreeImage(player, picture);
        readBack << "-i" << file.fileName();
    }
    const auto readBackPath = [&](int input) { return m_files.path(QString("grab-%1-%2.yuv").arg(tag).arg(modes[input])); };
    // Each input is mapped to raw yuv420p. Paths are added for all but the last, which make()
    // names itself.
    for (int input = 0; input < modes.size(); ++input) {
        readBack << "-map" << QString("%1:v").arg(input) << "-f" << "rawvideo" << "-pix_fmt" << "yuv420p";
        if (input + 1 < modes.size())
            readBack << readBackPath(input);
    }
    QVERIFY(!m_files.make(QFileInfo(readBackPath(modes.size() - 1)).fileName(), readBack).isEmpty());
    const auto contentOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The expected result also went through a picture file, so both sides are compared after the
    // same round trip.
    const QByteArray expectedPicture = contentOf(settingsReference(graph, "-picture.yuv"));
    QVERIFY(!expectedPicture.isEmpty());
    for (int i = 0; i < modes.size(); ++i) {
        const QByteArray grabbed = contentOf(readBackPath(i));
        const double db = psnr(grabbed, expectedPicture);
        // On failure the message gives the mode, the dB and both sizes, so a size mismatch is
        // visible.
        QVERIFY2(db >= 35, qPrintable(QString("mode %1: %2 dB, %3 bytes against %4").arg(modes[i]).arg(db).arg(grabbed.size()).arg(expectedPicture.size())));
    }
    Object_Release(player);
}

void tst_CodecPlayer::mainSoundActsOnWhatIsRead_data()
{
    // Each pair is a frequency and a gain, e.g. 440 Hz at -6 dB.
    QTest::addColumn<QVector<double>>("bands"); // Hz, dB pairs
    QTest::addColumn<int>("vocal");
    QTest::addColumn<int>("denoise"); // level, 0 off
    QTest::addColumn<QString>("graph");
    QTest::newRow("two bands") << QVector<double>{440, -6, 3000, 4} << 0 << 0
                               << "equalizer=f=440:t=q:w=1:g=-6,equalizer=f=3000:t=q:w=1:g=4";
    // Vocal removal is checked against a pan graph giving each channel half of itself minus half
    // of the other.
    QTest::newRow("centre removed") << QVector<double>{} << 1 << 0 << "pan=stereo|c0=0.5*c0-0.5*c1|c1=0.5*c1-0.5*c0";
    // As the silence scan sets it: faint noise reads as silence.
    QTest::newRow("noise below the level silenced") << QVector<double>{} << 0 << -50 << "volume=volume=0:enable='gte(t,1)'";
}

void tst_CodecPlayer::mainSoundActsOnWhatIsRead()
{
    QFETCH(QVector<double>, bands);
    QFETCH(int, vocal);
    QFETCH(int, denoise);
    QFETCH(QString, graph);
    // A shared file from CodecChecks; every row's reference is made from it with the row's graph.
    const QString file = tonesThenNoise(m_files);
    QVERIFY(!file.isEmpty());
    // The tag is put into the name first, then spaces are replaced, giving names such as
    // "mix-two-bands.wav".
    const QString reference = m_files.make(QString("mix-%1.wav").arg(QTest::currentDataTag()).replace(' ', '-'),
                                           {"-i", file, "-af", graph, "-c:a", "pcm_s16le"});
    const QVector<int16_t> expected = decodedByFfmpeg(reference);
    QVERIFY(!expected.isEmpty());

    CodecPlayer player = openPlayer(file, 2, 1);
    QVERIFY(player);
    QVector<double> hz, db;
    // Splits the pairs into two arrays; an odd last value is ignored.
    for (int i = 0; i + 1 < bands.size(); i += 2) {
        hz << bands[i];
        db << bands[i + 1];
    }
    Player_BeginUpdate(player);
    if (!hz.isEmpty())
        PlayerMain_SetEqualizer(player, hz.constData(), db.constData(), hz.size());
    // SetVocal gets the row's flag and 0 as its second argument.
    PlayerMain_SetVocal(player, vocal, 0);
    // Denoise is on only when a level is given; the level passes through as it is, e.g. -50.
    PlayerMain_SetDenoise(player, denoise != 0, denoise);
    Player_EndUpdate(player);
    QVector<int16_t> read;
    // Planar offset-binary data, as in decodeOnlyReadsEverySample, interleaved here for two
    // channels.
    while (CodecFrame frame = Player_ReadFrame(player)) {
        const int count = MediaFrame_GetSampleCount(frame);
        CodecSampleBlock block = MediaFrame_GetPcmBlock(frame, 0);
        QVERIFY(block);
        const auto* values = reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(block) + SampleBlock_GetDataOffset(block));
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < 2; ++c)
                read.append(int16_t(int(values[c * count + i]) - 32768));
        MediaFrame_ReleaseSampleBlock(frame, block);
        MediaFrame_Release(frame);
    }
    // Released before the checks, so a failing QCOMPARE leaks nothing.
    Object_Release(player);
    QCOMPARE(read.size(), expected.size());
    double squares = 0;
    for (int i = 0; i < read.size(); ++i)
        squares += (double(read[i]) - expected[i]) * (double(read[i]) - expected[i]);
    // The power of the difference in dBFS. Identical samples give -200 instead of log10(0).
    const double level = squares == 0 ? -200 : 10 * std::log10(squares / read.size() / (32768.0 * 32768.0));
    // The difference must be at or below -50 dBFS.
    QVERIFY2(level <= -50, qPrintable(QString("difference at %1 dBFS").arg(level)));
}

void tst_CodecPlayer::coverIsNotVideo()
{
    NoSoundServer none;
    // A 64×64 red PNG, embedded below as the mp3's attached picture.
    const QString cover = m_files.make("cover.png", {"-f", "lavfi", "-i", "color=c=red:size=64x64", "-frames:v", "1"});
    const QString file = m_files.make("covered.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-i", cover,
                                                      "-map", "0", "-map", "1", "-c:v", "png", "-disposition:v", "attached_pic"});
    QVERIFY(!file.isEmpty());
    // The picture stream is there in the file, but the player must count only the sound and have
    // no picture to grab.
    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    QCOMPARE(Player_HasAudio(player), 1);
    QCOMPARE(Player_HasVideo(player), 0);
    QVERIFY(!Player_GrabImage(player, 0, 0, 0));
    Object_Release(player);
}

void tst_CodecPlayer::audioBlockFollowsTheSound()
{
    NoSoundServer none;
    // The sine source's amplitude is 1/8 of full scale. Long enough that a slow machine still
    // reads the level while the tone plays, not the silence after its end.
    const QString file = m_files.tone("levels.wav", 20.0, 44100, 1);
    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    // With timing 50000 a block holds at most 2205 samples (44 100 × 0.05), the bound checked
    // below.
    Player_SetTiming(player, 50000);
    // Before play nothing has been heard, so there is no block to give.
    QVERIFY(!Player_GetAudioBlock(player, 1)); // nothing heard yet
    Player_Play(player);
    CodecSampleBlock block = nullptr;
    QTRY_VERIFY((block = Player_GetAudioBlock(player, 1)) != nullptr);
    QCOMPARE(SampleBlock_GetRate(block), 44100);
    QVERIFY(SampleBlock_GetCount(block) > 0 && SampleBlock_GetCount(block) <= 2205); // one tick at most
    Player_ReleaseAudioBlock(player, block);
    // Releasing null must be accepted and do nothing.
    Player_ReleaseAudioBlock(player, nullptr);
    // The first block may hold only the tone's first samples, near zero: a whole tick later it
    // holds whole periods.
    QVERIFY(playedOn(player, 100000));
    const int peak = heardPeak(player);
    // 1/8 of full scale, within 400.
    QVERIFY2(qAbs(peak - 8192) < 400, qPrintable(QString::number(peak)));
    QVERIFY(Player_Pause(player));
    // While paused there is no block.
    QVERIFY(!Player_GetAudioBlock(player, 1));
    Object_Release(player);
}

// Two sound tracks of different levels tell which one plays.
void tst_CodecPlayer::chosenProgramAndAudioStream()
{
    NoSoundServer none;
    // Long enough that a slow machine still hears the tracks, not the silence after their end.
    const QString file = m_files.make("tracks.mkv", {"-f", "lavfi", "-i", "aevalsrc=0.125*sin(2*PI*440*t):s=44100:d=20",
                                                     "-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=20",
                                                     "-map", "0", "-map", "1", "-c:a", "pcm_s16le"});
    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    QCOMPARE(Player_SelectProgram(player, 0), 1);
    QCOMPARE(Player_SelectProgram(player, 1), 0); // a file without programs has only program 0
    Player_Play(player);
    // The first track plays by default.
    QTRY_VERIFY(qAbs(heardPeak(player) - 8192) < 400);
    Player_SelectAudioStream(player, 1);
    // The tolerance grows with the level: 1600 around 32768.
    QTRY_VERIFY(qAbs(heardPeak(player) - 32768) < 1600);
    // Switching tracks must not stop playback.
    QCOMPARE(Player_IsPlaying(player), 1); // on from where it was
    // An index that names no sound track keeps the one playing.
    Player_SelectAudioStream(player, 2);
    // Waits 300 ms of playing, so a change of track would be heard in the peak below.
    QVERIFY(playedOn(player, 300000));
    QVERIFY(qAbs(heardPeak(player) - 32768) < 1600);
    Object_Release(player);
}

// A volume set inside update brackets is heard only once the outermost one ends.
void tst_CodecPlayer::updateBracketsDeferTheVolume()
{
    NoSoundServer none;
    const QString file = m_files.tone("brackets.wav", 20.0, 44100, 1); // outlasts a slow machine's steps
    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    Player_Play(player);
    // Checks the level before the brackets, so the change below can be seen.
    QTRY_VERIFY(qAbs(heardPeak(player) - 8192) < 400); // the sine source's 1/8 of full scale
    // Two brackets nested; ending the inner one alone must not apply the volume.
    Player_BeginUpdate(player);
    Player_BeginUpdate(player);
    Player_SetVolume(player, 50);
    Player_EndUpdate(player);
    // 400 ms later the level is still the full 8192.
    QVERIFY(playedOn(player, 400000));
    QVERIFY(qAbs(heardPeak(player) - 8192) < 400);
    Player_EndUpdate(player);
    // Once the outer bracket ends, volume 50 gives half the peak, 4096.
    QTRY_VERIFY(qAbs(heardPeak(player) - 4096) < 200);
    // Above 100 the gain amplifies.
    Player_SetVolume(player, 200);
    // Outside any bracket the change is heard without waiting for an EndUpdate.
    QTRY_VERIFY(qAbs(heardPeak(player) - 16384) < 800);
    Object_Release(player);
}

void tst_CodecPlayer::layersKeepTheirHandles()
{
    CodecPlayer player = Player_Create(-1);
    // The layer counts are set on a player that was never opened.
    PlayerWatermark_SetCount(player, 4);
    QVector<void*> marks;
    for (int i = 0; i < 4; ++i)
        marks << PlayerWatermark_Get(player, i);
    QVERIFY(!marks.contains(nullptr));
    // Four distinct handles, one per layer.
    QCOMPARE(QSet<void*>(marks.begin(), marks.end()).size(), 4);
    // One past the count gives null.
    QVERIFY(!PlayerWatermark_Get(player, 4));
    // Raising the count keeps the earlier layers' handles.
    PlayerWatermark_SetCount(player, 5); // the new layer comes last
    QCOMPARE(static_cast<void*>(PlayerWatermark_Get(player, 0)), marks[0]);
    QVERIFY(PlayerWatermark_Get(player, 4));

    // Lowering the count drops the layer taken out of the chain, not the last one.
    PlayerAudioBg_SetCount(player, 3);
    CodecAudioBgObject a0 = PlayerAudioBg_Get(player, 0), a1 = PlayerAudioBg_Get(player, 1), a2 = PlayerAudioBg_Get(player, 2);
    // a1 is taken out of the chain; lowering the count then drops a1 rather than a2, and a2 moves
    // to index 1.
    PlayerAudioBg_LinkAfter(player, a1, nullptr);
    PlayerAudioBg_SetCount(player, 2);
    QCOMPARE(PlayerAudioBg_Get(player, 0), a0);
    QCOMPARE(PlayerAudioBg_Get(player, 1), a2);

    // Setters of every kind are taken, inside a bracket too.
    Player_BeginUpdate(player);
    PlayerAudioBg_Select(player, a2);
    PlayerAudioBg_SetVolume(player, 80);
    PlayerWatermark_SelectIndex(player, 1);
    PlayerEffect_SelectArea(player, 3);
    PlayerWatermark_SetSaturation(player, 20);
    PlayerText_SetText(player, "text");
    PlayerMain_SetDenoise(player, 1, -50);
    PlayerSubtitle_SelectStream(player, -1);
    char parameters[4] = {1, 2, 3, 4};
    QCOMPARE(PlayerEffect_InstallFilter(player, "Sharpen", parameters, 4), 1u);
    Player_EndUpdate(player);

    // Other handles are no players.
    CodecStream stream = Stream_CreateMemory("abc", 3, 1);
    QCOMPARE(PlayerEffect_InstallFilter(stream, "Sharpen", parameters, 4), 0u);
    PlayerWatermark_SetCount(reinterpret_cast<CodecPlayer>(stream), 2);
    QVERIFY(!PlayerWatermark_Get(reinterpret_cast<CodecPlayer>(stream), 0));
    Stream_Release(stream);

    Object_Release(player);
    QVERIFY(!PlayerWatermark_Get(player, 0));
    // Retaining a layer after its player's last release gives null.
    QCOMPARE(Object_Retain(marks[0]), nullptr); // the layers went with their player
}

void tst_CodecPlayer::lastReleaseTearsDown()
{
    NoSoundServer none;
    // A 3 s tone, using tone()'s default arguments.
    const QString file = m_files.tone("held.wav", 3.0);
    CodecPlayer player = openPlayer(file, -1, 0);
    QVERIFY(player);
    // Retain returns the same handle and adds a second reference.
    QCOMPARE(Object_Retain(player), static_cast<void*>(player));
    Player_Play(player);
    Object_Release(player);
    QCOMPARE(Player_IsPlaying(player), 1); // one reference is left
    Object_Release(player);               // playing and never stopped or closed
    // After the last release the handle answers as a dead player: not playing, no duration, and it
    // can no longer be retained.
    QCOMPARE(Player_IsPlaying(player), 0);
    QCOMPARE(Player_GetDuration(player), 0);
    QVERIFY(!Object_Retain(player));
}

// A blocked open ends on its own player's interrupt; another open at the same time succeeds.
void tst_CodecPlayer::interruptEndsOnlyItsOwnOpen()
{
    const QString fifo = m_files.path("pipe");
    // A named pipe with no writer, so opening it for reading can block.
    QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString real = m_files.tone("real.wav", 1.0);

    // Shared with the main thread: the player is published before its open blocks, and -1 means
    // the open has not returned.
    std::atomic<CodecPlayer> blocked{nullptr};
    std::atomic<int> blockedResult{-1};
    std::thread opener([&] {
        CodecStream stream = Stream_OpenFile(fifo.toUtf8().constData(), 0); // returns: nothing is read yet
        CodecPlayer player = Player_Create(-1);
        // Published before Player_OpenStream, so the main thread can interrupt the player while
        // the open is still waiting.
        blocked = player;
        blockedResult = Player_OpenStream(player, stream, 0, 0, 0, 0);
        Stream_Release(stream);
    });
    QTRY_VERIFY(blocked.load() != nullptr);
    QTest::qWait(100); // well inside the open, waiting for the pipe's writer
    // After 100 ms the open must still be waiting.
    QCOMPARE(blockedResult.load(), -1);

    std::atomic<int> otherResult{-1};
    // A second player opens a real file while the first is blocked, and must not wait for it.
    std::thread other([&] {
        CodecPlayer player = openPlayer(real, -1, 0);
        otherResult = player ? 1 : 0;
        Object_Release(player);
    });
    QTRY_COMPARE(otherResult.load(), 1);
    // The other open finishing must not end the blocked one.
    QCOMPARE(blockedResult.load(), -1); // still waiting

    // Interrupts only the blocked player; the call's second argument is 1.
    Object_Interrupt(blocked.load(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(blockedResult.load() != -1, 30000);
    // An interrupted open reports failure, 0.
    QCOMPARE(blockedResult.load(), 0);
    // Both threads are joined before the blocked player is released, so no thread still uses it.
    opener.join();
    other.join();
    Object_Release(blocked.load());
}

// A QCoreApplication without a GUI; QTRY_* and qWait run its event loop while they wait.
QTEST_GUILESS_MAIN(tst_CodecPlayer)
#include "tst_CodecPlayer.moc"
