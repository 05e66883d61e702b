// Converters of the codec library: real conversions checked with ffprobe.
#include "platform/codec/Codrava.h"
#include "tags/IAudioTagFile.h"
#include "CodecChecks.h"

#include <QFile>
#include <QJsonArray>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unistd.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

using namespace CodecChecks;

// The level (dBFS) of the difference between two runs of samples over their common length.
double differenceDb(const QVector<int16_t>& a, const QVector<int16_t>& b)
{
    // Only the overlap of the two runs is compared, so a few extra samples at one end do not count
    // here. Each caller checks the lengths separately, with its own tolerance.
    const int n = qMin(a.size(), b.size());
    // The sum of squared differences is kept in 16-bit units as a double, so a long run of large
    // differences cannot overflow it.
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    // The mean square is divided by full scale squared (32768²). A difference of one unit on every
    // sample gives 10·log10(1/1073741824) ≈ -90.3 dBFS, and the -50 dBFS bar the tests use is an
    // RMS difference of about 104 units. Identical runs, and an empty overlap, return -200 instead
    // of taking the logarithm of zero.
    return sum == 0 ? -200 : 10 * std::log10(sum / qMax(1, n) / (32768.0 * 32768.0));
}

// Times the signal crosses zero upwards in [from, to) of one channel of interleaved samples.
int upwardCrossings(const QVector<int16_t>& samples, int channels, int from, int to)
{
    // Only every channels-th sample is read, starting at index 0, so with interleaved data this
    // counts the first channel only.
    int n = 0;
    // The loop starts at from + 1 because each step compares a sample with the one before it. A
    // crossing counts when the previous sample is negative and the current one is zero or above,
    // so a 440 Hz tone gives about 440 per second.
    for (int i = from + 1; i < to; ++i)
        n += samples[(i - 1) * channels] < 0 && samples[i * channels] >= 0;
    return n;
}

// The first sound stream of a file as 16-bit PCM in a WAV file next to it.
QString decodedSound(MediaFixture& files, const QString& file)
{
    // The tool copies the first sound stream (0:a:0) as signed 16-bit little-endian PCM into a WAV
    // named after the input's base name; for example "step.mkv" gives "step-sound.wav". wavSamples
    // can then compare it with a reference WAV.
    return files.make(QFileInfo(file).completeBaseName() + "-sound.wav", {"-i", file, "-map", "0:a:0", "-c:a", "pcm_s16le"});
}

// Returns the hex MD5 of the whole file, which shows whether a refused or unstarted conversion
// left an existing file byte for byte as it was. An empty array means the file could not be
// opened.
QByteArray md5Of(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
}

} // namespace

// QtTest runs each private slot as a test function, and a slot's _data twin adds the rows that
// QFETCH reads. initTestCase runs once before them all, and cleanup runs after each one. Most
// tests build a CodecOutputParams, open a converter or merger with it, start it, run it to the end
// and release it. They then check the output file against a reference that the tool makes from the
// same source.
class tst_CodecConvert : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void convertsToEachFormat_data();
    void convertsToEachFormat();
    void higherQualityGivesMoreBits_data();
    void higherQualityGivesMoreBits();
    void timeRangeCutsWithinOneFrame_data();
    void timeRangeCutsWithinOneFrame();
    void rangeStartingInsideAPacketIsSampleExact_data();
    void rangeStartingInsideAPacketIsSampleExact();
    void losslessOutputsKeepTheSamples_data();
    void losslessOutputsKeepTheSamples();
    void outputsTakeTags_data();
    void outputsTakeTags();
    void outputsCarryMetadataAndChapters_data();
    void outputsCarryMetadataAndChapters();
    void mainPictureIsCroppedMirroredAndTurned_data();
    void mainPictureIsCroppedMirroredAndTurned();
    void mainPictureTakesItsColours_data();
    void mainPictureTakesItsColours();
    void aspectModeKeepsThePictureBetweenBars_data();
    void aspectModeKeepsThePictureBetweenBars();
    void streamMasksChooseTheCopiedStreams_data();
    void streamMasksChooseTheCopiedStreams();
    void volumeScalesTheSamples();
    void mainSoundMatchesItsGraph_data();
    void mainSoundMatchesItsGraph();
    void rateChangesThePitchOnly();
    void speedRetimesThePicture();
    void mergedClipsTakeTheirOwnLooks();
    void pictureItemsAreDrawnOverTheMainPicture();
    void soundItemsAreMixedIntoTheMainSound_data();
    void soundItemsAreMixedIntoTheMainSound();
    void soundItemsGiveSoundToAFileWithout_data();
    void soundItemsGiveSoundToAFileWithout();
    void mergedClipsTakeTheirOwnItemsAndSpeed_data();
    void mergedClipsTakeTheirOwnItemsAndSpeed();
    void mergedClipWithoutSoundKeepsTheSoundInStep();
    void stopEndsPromptly_data();
    void stopEndsPromptly();
    void pauseHoldsAndContinueResumes();
    void concurrentStopsAndClosesReturn_data();
    void concurrentStopsAndClosesReturn();
    void copyingKeepsTheEncoding_data();
    void copyingKeepsTheEncoding();
    void copiedCutStartsAtZero();
    void concurrencyLimitHoldsTheSecond();
    void badInputFailsWithoutCrash();
    void truncatedSourceReportsItsRealLength_data();
    void truncatedSourceReportsItsRealLength();
    void pairsTheMuxerRefusesFailAtOpen_data();
    void pairsTheMuxerRefusesFailAtOpen();
    void failedOpenLeavesTheFileAlone();
    void failedStartIsFinal();
    void failedWriteEndsStopped_data();
    void failedWriteEndsStopped();
    void outputOnTheSourceIsRefused_data();
    void outputOnTheSourceIsRefused();

private:
    // Holds the working folder: path() names a file in it, while make() and tone() create media
    // there. The tests treat an empty returned path as a failure to create the file.
    MediaFixture m_files;
    QString m_wav;  // 2 s, 44.1 kHz stereo
    QString m_long; // 40 s, for conversions that are stopped on the way
};

void tst_CodecConvert::initTestCase()
{
    QVERIFY(m_files.isValid());
    // The two tones are made once and shared by every test function. Tests that need other sources
    // make them on first use and reuse the file when it already exists.
    m_wav = m_files.tone("tone.wav", 2.0);
    m_long = m_files.tone("long.wav", 40.0);
    QVERIFY(!m_wav.isEmpty() && !m_long.isEmpty());
}

void tst_CodecConvert::cleanup()
{
    // Sets the converter limit back to 0 after every test function, so the limit of one set by
    // concurrencyLimitHoldsTheSecond cannot hold back the converters of later tests.
    Codec_SetMaxConverters(0);
}

void tst_CodecConvert::convertsToEachFormat_data()
{
    // Each row is one output format. A bitrate of 0 skips the bit-rate check (the lossless and PCM
    // rows), a sampleClass of 0 leaves the sample format unset, and a bitDepth of 0 skips the
    // depth check.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<int>("codecId");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleClass");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<int>("bitDepth");

    QTest::newRow("mp3 320k") << "a.mp3" << "mp3" << 86017 << 320000 << 44100 << 2 << 0 << "mp3" << 0;
    QTest::newRow("mp3 mono 22k") << "b.mp3" << "mp3" << 86017 << 64000 << 22050 << 1 << 0 << "mp3" << 0;
    QTest::newRow("aac m4a") << "a.m4a" << "ipod" << 86018 << 128000 << 48000 << 2 << 0 << "aac" << 0;
    QTest::newRow("aac m4r") << "a.m4r" << "ipod" << 86018 << 96000 << 44100 << 2 << 0 << "aac" << 0;
    QTest::newRow("aac m4b") << "a.m4b" << "ipod" << 86018 << 64000 << 44100 << 1 << 0 << "aac" << 0;
    QTest::newRow("flac 24-bit") << "a.flac" << "flac" << 86028 << 0 << 48000 << 1 << 2 << "flac" << 24;
    QTest::newRow("flac 16-bit") << "b.flac" << "flac" << 86028 << 0 << 44100 << 2 << 1 << "flac" << 16;
    QTest::newRow("wav 24-bit") << "a.wav" << "wav" << 65536 << 0 << 22050 << 1 << 2 << "pcm_s24le" << 24;
    // Codec id 0 leaves the codec choice to the converter, and the row expects signed 16-bit PCM
    // in the WAV.
    QTest::newRow("wav by default") << "b.wav" << "wav" << 0 << 0 << 44100 << 2 << 0 << "pcm_s16le" << 16;
    // The PCM id decides; the class only widens the plain 16-bit ids.
    QTest::newRow("wav 32-bit by id") << "c.wav" << "wav" << 65544 << 0 << 44100 << 2 << 2 << "pcm_s32le" << 32;
    QTest::newRow("wav 24-bit by id") << "d.wav" << "wav" << 65548 << 0 << 44100 << 2 << 1 << "pcm_s24le" << 24;
    QTest::newRow("wav 32-bit by class") << "e.wav" << "wav" << 65536 << 0 << 44100 << 2 << 3 << "pcm_s32le" << 32;
    QTest::newRow("wav 8-bit by id") << "f.wav" << "wav" << 65541 << 0 << 44100 << 2 << 2 << "pcm_u8" << 8;
    // AIFF rows expect big-endian PCM: the plain 16-bit big-endian id is widened to 24 bits by
    // class 2 in the next row, while the 24-bit id keeps its depth under class 1.
    QTest::newRow("aiff 16-bit big-endian") << "a.aiff" << "aiff" << 65537 << 0 << 44100 << 2 << 0 << "pcm_s16be" << 16;
    QTest::newRow("aiff 24-bit big-endian by class") << "b.aiff" << "aiff" << 65537 << 0 << 44100 << 2 << 2 << "pcm_s24be" << 24;
    QTest::newRow("aiff 24-bit big-endian by id") << "c.aiff" << "aiff" << 65549 << 0 << 44100 << 2 << 1 << "pcm_s24be" << 24;
    QTest::newRow("ogg vorbis") << "a.ogg" << "ogg" << 86021 << 128000 << 44100 << 2 << 0 << "vorbis" << 0;
    QTest::newRow("wma") << "a.wma" << "asf" << 86024 << 128000 << 44100 << 2 << 0 << "wmav2" << 0;
    QTest::newRow("ac3") << "a.ac3" << "ac3" << 86019 << 192000 << 48000 << 2 << 0 << "ac3" << 0;
    // An empty muxer is passed as nullptr below, so the converter must pick the MP3 muxer from the
    // ".mp3" suffix alone.
    QTest::newRow("muxer from suffix") << "c.mp3" << QString() << 86017 << 128000 << 44100 << 2 << 0 << "mp3" << 0;
}

void tst_CodecConvert::convertsToEachFormat()
{
    QFETCH(QString, output);
    QFETCH(QString, muxer);
    QFETCH(int, codecId);
    QFETCH(int, bitrate);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, sampleClass);
    QFETCH(QString, codecName);
    QFETCH(int, bitDepth);

    const QString out = m_files.path(output);
    CodecOutputParams param = Param_Create();
    // Video codec 0 on a sound-only source; the probe further down also checks that no video
    // stream was written.
    Param_SetVideoCodec(param, 0);
    Param_SetAudioCodec(param, codecId);
    // Rows with this codec id also name their encoder, "aac", and then expect that codec name from
    // the probe.
    if (codecId == 86018)
        Param_SetAudioEncoder(param, "aac");
    Param_SetSampleRate(param, rate);
    Param_SetChannels(param, channels);
    Param_SetAudioBitrate(param, bitrate);
    // Quality 0 means no quality scale, so the bit rate set just above is the one the encoder gets
    // (higherQualityGivesMoreBits relies on the same meaning).
    Param_SetAudioQuality(param, 0);
    if (sampleClass)
        Param_SetSampleFormat(param, sampleClass);

    CodecConverter c = Converter_Create(-1);
    // The QByteArrays that utf8() returns are temporaries that live to the end of the full
    // expression, so their constData pointers stay valid for the whole call.
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), utf8(out).constData(),
                                muxer.isEmpty() ? nullptr : utf8(muxer).constData(), param), 1);
    Param_Release(param); // the converter took its own copy
    // A range of (0, 0) asks for the whole file, so the duration reported in microseconds is the
    // source's full 2 s.
    Converter_SetTimeRange(c, 0, 0);
    QCOMPARE(Converter_GetDuration(c), qint64(2000000));
    QCOMPARE(Converter_Start(c), 1);
    QVector<qint64> positions;
    // runToEnd collects every reported position. The positions must never go back, and the last
    // must be the full 2 000 000 µs.
    QVERIFY(runToEnd(c, &positions));
    QCOMPARE(Converter_IsStopped(c), 0);
    QCOMPARE(Converter_IsRunning(c), 0);
    for (int i = 1; i < positions.size(); ++i)
        QVERIFY(positions[i] >= positions[i - 1]);
    QCOMPARE(positions.last(), qint64(2000000));
    Converter_Close(c);
    Converter_Close(c); // closing twice is harmless
    Converter_Release(c);

    // In ffprobe's JSON, sample_rate, bit_rate, duration and bits_per_raw_sample are strings,
    // while channels and bits_per_sample are numbers; that is why the conversions below differ.
    const QJsonObject probe = MediaFixture::probe(out);
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    QCOMPARE(audio.value("codec_name").toString(), codecName);
    QCOMPARE(audio.value("sample_rate").toString().toInt(), rate);
    QCOMPARE(audio.value("channels").toInt(), channels);
    if (bitrate > 0) {
        const double got = audio.value("bit_rate").toString().toDouble();
        // The measured bit rate must be within 10 % of the one asked for, e.g. 288 000 to 352 000
        // bit/s for the 320k row.
        QVERIFY2(qAbs(got - bitrate) <= bitrate * 0.1, qPrintable(QString("bit rate %1").arg(got)));
    }
    if (bitDepth > 0) {
        int depth = audio.value("bits_per_raw_sample").toString().toInt();
        // When the raw depth is missing or 0, the depth is read from bits_per_sample instead; the
        // PCM rows depend on this.
        if (depth == 0)
            depth = audio.value("bits_per_sample").toInt();
        QCOMPARE(depth, bitDepth);
    }
    // firstStream gives an empty object when no stream of that type exists, so this proves the
    // output holds sound only.
    QCOMPARE(MediaFixture::firstStream(probe, "video"), QJsonObject());
    const double duration = probe.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY2(qAbs(duration - 2.0) < 0.1, qPrintable(QString("duration %1").arg(duration)));
}

void tst_CodecConvert::higherQualityGivesMoreBits_data()
{
    QTest::addColumn<int>("codecId");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<QString>("codecName");
    // Encoders without a quality scale get a bit rate; the others a variable rate.
    QTest::newRow("wma") << 86024 << "asf" << "wmav2";
    QTest::newRow("ac3") << 86019 << "ac3" << "ac3";
    QTest::newRow("mp2") << 86016 << "mp2" << "mp2";
    QTest::newRow("mp3 VBR") << 86017 << "mp3" << "mp3";
    QTest::newRow("vorbis VBR") << 86021 << "ogg" << "vorbis";
    QTest::newRow("aac VBR") << 86018 << "ipod" << "aac";
}

void tst_CodecConvert::higherQualityGivesMoreBits()
{
    QFETCH(int, codecId);
    QFETCH(QString, muxer);
    QFETCH(QString, codecName);
    // Quality 0 is "none": the encoder's own default bit rate.
    QMap<int, double> rates;
    // Each row is encoded three times. Quality 0 is only required to give a positive bit rate; the
    // comparison is between quality 10 and quality 90.
    for (int quality : {0, 10, 90}) {
        // The muxer name doubles as the file suffix, e.g. "q90.ogg" or "q10.asf", so each quality
        // gets its own file.
        const QString out = m_files.path(QString("q%1.%2").arg(quality).arg(muxer));
        CodecOutputParams param = Param_Create();
        Param_SetAudioCodec(param, codecId);
        Param_SetAudioQuality(param, quality);
        CodecConverter c = Converter_Create(-1);
        QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), utf8(out).constData(), utf8(muxer).constData(), param), 1);
        QCOMPARE(Converter_Start(c), 1);
        QVERIFY(runToEnd(c));
        QCOMPARE(Converter_IsStopped(c), 0);
        Converter_Release(c);
        Param_Release(param);
        const QJsonObject probe = MediaFixture::probe(out);
        QCOMPARE(MediaFixture::firstStream(probe, "audio").value("codec_name").toString(), codecName);
        // The container's overall bit rate is compared, not the stream's, and must be positive for
        // every quality.
        rates[quality] = probe.value("format").toObject().value("bit_rate").toString().toDouble();
        QVERIFY(rates[quality] > 0);
    }
    QVERIFY2(rates[90] > rates[10], qPrintable(QString("%1 <= %2").arg(rates[90]).arg(rates[10])));
}

void tst_CodecConvert::timeRangeCutsWithinOneFrame_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("codecId");
    QTest::addColumn<double>("frame"); // seconds of one frame of the output codec
    // The frame column is the largest error allowed in the cut's length: one sample for PCM,
    // 1152/44100 ≈ 26 ms for MP3 and 4608/44100 ≈ 104 ms for FLAC.
    QTest::newRow("wav") << "cut.wav" << 65536 << 1.0 / 44100;
    QTest::newRow("mp3") << "cut.mp3" << 86017 << 1152.0 / 44100;
    QTest::newRow("flac") << "cut.flac" << 86028 << 4608.0 / 44100;
}

void tst_CodecConvert::timeRangeCutsWithinOneFrame()
{
    QFETCH(QString, output);
    QFETCH(int, codecId);
    QFETCH(double, frame);

    const QString out = m_files.path(output);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, codecId);
    CodecConverter c = Converter_Create(-1);
    // The 40 s source is used, so a range starting at 12.3 s lies well inside it. A null muxer
    // takes the format from the output's suffix.
    QCOMPARE(Converter_OpenFile(c, utf8(m_long).constData(), utf8(out).constData(), nullptr, param), 1);
    // Start and length are in microseconds, here 12.3 s and 1.5 s. After this call the reported
    // duration is the range's length, not the source's.
    Converter_SetTimeRange(c, 12300000, 1500000);
    QCOMPARE(Converter_GetDuration(c), qint64(1500000));
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Param_Release(param);
    // The tool's own cut of the same range says what the container makes of 1.5 s
    // (MP3 rounds up to whole frames and counts its padding).
    const QString reference = m_files.make("reference-" + output, {"-ss", "12.3", "-t", "1.5", "-i", m_long});
    // The reference itself must last about 1.5 s, which keeps a broken reference from passing the
    // comparison below.
    const double expected = MediaFixture::durationOf(reference);
    QVERIFY(qAbs(expected - 1.5) < 0.1);
    const double duration = MediaFixture::durationOf(out);
    QVERIFY2(qAbs(duration - expected) <= frame, qPrintable(QString("duration %1, tool %2").arg(duration).arg(expected)));
    // Only the PCM output can be compared sample for sample, which also proves the cut starts on
    // the same sample as the tool's. The coded formats are only held to the length.
    if (output.endsWith(".wav")) {
        // Same samples as the tool's cut: the range starts where it should.
        const QVector<int16_t> ours = wavSamples(out);
        QVERIFY(!ours.isEmpty());
        QCOMPARE(ours, wavSamples(reference));
    }
}

void tst_CodecConvert::rangeStartingInsideAPacketIsSampleExact_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("encoding");
    // 12.3 s is inside a packet of either: 1152 samples of MP3, 1024 of AAC.
    QTest::newRow("mp3") << "ranged.mp3" << QStringList{"-c:a", "libmp3lame", "-b:a", "192k"};
    QTest::newRow("m4a") << "ranged.m4a" << QStringList{"-c:a", "aac", "-b:a", "192k"};
}

void tst_CodecConvert::rangeStartingInsideAPacketIsSampleExact()
{
    QFETCH(QString, source);
    QFETCH(QStringList, encoding);
    // The source is made from the 40 s tone with the row's encoder at 192 kbit/s, then decoded
    // back by the converter into a 16-bit WAV.
    const QString file = m_files.make(source, QStringList{"-i", m_long} << encoding);
    QVERIFY(!file.isEmpty());
    const QString out = m_files.path(source + "-cut.wav");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(file).constData(), utf8(out).constData(), "wav", param), 1);
    Converter_SetTimeRange(c, 12300000, 1500000);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Param_Release(param);
    // The tool decodes the whole file the same way and cuts it at the sample.
    const QString reference = m_files.make(source + "-reference.wav",
                                           {"-i", file, "-af", QString("atrim=start_sample=%1:end_sample=%2")
                                                                   .arg(123 * 44100 / 10)
                                                                   .arg(123 * 44100 / 10 + 15 * 44100 / 10),
                                            "-c:a", "pcm_s16le"});
    // The reference trims by sample number, from 123 × 44100 / 10 = 542 430 to 542 430 + 15 ×
    // 44100 / 10 = 608 580, i.e. 12.3 s to 13.8 s. Integer arithmetic keeps floating rounding from
    // moving either end by a sample.
    QVERIFY(!reference.isEmpty());
    const QVector<int16_t> ours = wavSamples(out);
    const QVector<int16_t> theirs = wavSamples(reference);
    QCOMPARE(ours.size(), theirs.size());
    // The output is stereo interleaved: int(1.5 × 44100) = 66 150 frames make 132 300 samples.
    // Both the count and every sample must equal the reference, which was decoded in full and then
    // trimmed.
    QCOMPARE(ours.size(), int(1.5 * 44100) * 2);
    QVERIFY(ours == theirs);
}

void tst_CodecConvert::losslessOutputsKeepTheSamples_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<int>("codecId");
    QTest::addColumn<int>("sampleClass");
    QTest::addColumn<QString>("pcm"); // the source's own depth
    QTest::newRow("flac 16-bit") << "same.flac" << "flac" << 86028 << 1 << "pcm_s16le";
    QTest::newRow("flac 24-bit") << "same24.flac" << "flac" << 86028 << 2 << "pcm_s24le";
    QTest::newRow("aiff") << "same.aiff" << "aiff" << 65537 << 0 << "pcm_s16le";
    QTest::newRow("aiff 24-bit") << "same24.aiff" << "aiff" << 65537 << 2 << "pcm_s24le";
}

void tst_CodecConvert::losslessOutputsKeepTheSamples()
{
    QFETCH(QString, output);
    QFETCH(QString, muxer);
    QFETCH(int, codecId);
    QFETCH(int, sampleClass);
    QFETCH(QString, pcm);
    // The 16-bit rows reuse the 44.1 kHz stereo tone. The 24-bit rows make a 48 kHz stereo tone
    // stored as 24-bit PCM, so dropping the low bits would change the hash.
    const QString source = pcm == "pcm_s16le" ? m_wav : m_files.tone("tone24.wav", 2.0, 48000, 2, {"-c:a", "pcm_s24le"});
    const QString out = m_files.path(output);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, codecId);
    if (sampleClass)
        Param_SetSampleFormat(param, sampleClass);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), utf8(muxer).constData(), param), 1);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Param_Release(param);
    // Source and output are hashed after decoding with the same PCM codec, so the container and
    // the AIFF byte order drop out and only the samples are compared.
    const QByteArray expected = MediaFixture::decodedMd5(source, pcm);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(MediaFixture::decodedMd5(out, pcm), expected);
}

void tst_CodecConvert::outputsTakeTags_data()
{
    // The audio outputs the presets offer, tagged afterwards by the tag library.
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<int>("codecId");
    QTest::newRow("mp3") << "tagged.mp3" << "mp3" << 86017;
    QTest::newRow("m4a") << "tagged.m4a" << "ipod" << 86018;
    QTest::newRow("m4r") << "tagged.m4r" << "ipod" << 86018;
    QTest::newRow("flac") << "tagged.flac" << "flac" << 86028;
    QTest::newRow("ogg") << "tagged.ogg" << "ogg" << 86021;
    QTest::newRow("wma") << "tagged.wma" << "asf" << 86024;
    QTest::newRow("wav") << "tagged.wav" << "wav" << 65536;
}

void tst_CodecConvert::outputsTakeTags()
{
    QFETCH(QString, output);
    QFETCH(QString, muxer);
    QFETCH(int, codecId);
    const QString out = m_files.path(output);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, codecId);
    if (codecId == 86018)
        Param_SetAudioEncoder(param, "aac");
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), utf8(out).constData(), utf8(muxer).constData(), param), 1);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Param_Release(param);
    // Turns text into the UCS-4 code points the tag library takes, adding a terminating 0 that the
    // field's size below leaves out.
    auto text = [](const QString& s) {
        std::vector<uint32_t> t;
        for (uint c : s.toUcs4())
            t.push_back(c);
        t.push_back(0);
        return t;
    };
    const std::vector<uint32_t> title = text("Night Drive");
    const std::vector<uint32_t> artist = text("Ana Ruiz");
    // The output path goes to the tag library as a 0-terminated wide string, one code point per
    // wchar_t.
    std::vector<wchar_t> path;
    for (uint c : out.toUcs4())
        path.push_back(wchar_t(c));
    path.push_back(0);
    IAudioTagFile* tags = CreateAudioTagFile();
    // Open, Add and Write each report success as 0.
    QCOMPARE(tags->Open(path.data()), 0);
    // Title and artist are added the same way. Each pair points at one of the vectors above, which
    // outlive the loop.
    for (const auto& [id, value] : {std::make_pair(TagFieldTitle, &title), std::make_pair(TagFieldArtist, &artist)}) {
        TagField field;
        field.id = id;
        field.kind = 0;
        // The size is in bytes without the terminator, at 4 bytes per code point, so "Night Drive"
        // (11 code points) gives 44.
        field.size = int32_t(value->size() - 1) * 4;
        field.data = value->data();
        QCOMPARE(tags->Add(field), 0);
    }
    QCOMPARE(tags->Write(), 0);
    tags->Close();
    ReleaseAudioTagFile(tags);

    // Another reader finds the tags (Ogg keeps them with the stream) and the whole sound.
    const QJsonObject probe = MediaFixture::probe(out);
    // The format tags and the first sound stream's tags are merged into one object, so the checks
    // find the tags wherever the container keeps them.
    QJsonObject found = probe.value("format").toObject().value("tags").toObject();
    const QJsonObject streamTags = MediaFixture::firstStream(probe, "audio").value("tags").toObject();
    for (auto it = streamTags.begin(); it != streamTags.end(); ++it)
        found.insert(it.key(), it.value());
    QStringList titles, artists;
    // Keys are matched without regard to case, because containers spell them differently. The
    // "WM/AlbumArtist" key is also accepted as an artist.
    for (auto it = found.begin(); it != found.end(); ++it) {
        if (it.key().compare("title", Qt::CaseInsensitive) == 0)
            titles << it.value().toString();
        if (it.key().compare("artist", Qt::CaseInsensitive) == 0 || it.key() == "WM/AlbumArtist")
            artists << it.value().toString();
    }
    QVERIFY2(titles.contains("Night Drive"), qPrintable(QJsonDocument(found).toJson(QJsonDocument::Compact)));
    QVERIFY2(artists.contains("Ana Ruiz"), qPrintable(QJsonDocument(found).toJson(QJsonDocument::Compact)));
    // Tagging must not have cut the sound: the file must still last 2 s, within 0.1 s.
    const double duration = probe.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY2(qAbs(duration - 2.0) < 0.1, qPrintable(QString("duration %1").arg(duration)));
}

void tst_CodecConvert::outputsCarryMetadataAndChapters_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("codecId");
    QTest::addColumn<bool>("copy");
    // The copy row leaves the codec unset (id 0) and uses the simple converter, so tags and
    // chapters must also pass through a copy.
    QTest::newRow("matroska encoded") << "marked.mka" << 86028 << false;
    QTest::newRow("matroska copied") << "copied.mka" << 0 << true;
    QTest::newRow("mp4 encoded") << "marked.m4a" << 86018 << false;
}

void tst_CodecConvert::outputsCarryMetadataAndChapters()
{
    QFETCH(QString, output);
    QFETCH(int, codecId);
    QFETCH(bool, copy);
    const QString out = m_files.path(output);
    CodecOutputParams param = Param_Create();
    if (codecId)
        Param_SetAudioCodec(param, codecId);
    // Metadata is given as plain text here and as a CodecTagValue further down. A later call for
    // the same key replaces or removes the earlier value.
    Param_SetMetadata(param, "title", "Night Drive");
    Param_SetMetadata(param, "artist", "Someone Else");
    Param_SetMetadata(param, "artist", "Ana Ruiz"); // the last value wins
    const char comment[] = "Take two";
    CodecTagValue text = TagValue_Create(comment, sizeof comment); // with its NUL
    Param_SetMetadata(param, "comment", text);
    const unsigned char picture[] = {0x89, 'P', 'N', 'G', 0, 0, 1};
    CodecTagValue binary = TagValue_Create(picture, sizeof picture);
    Param_SetMetadata(param, "album", binary); // bytes a text tag cannot hold are left out
    Param_SetMetadata(param, "genre", "Jazz");
    Param_SetMetadata(param, "genre", ""); // removes it
    TagValue_Free(text);
    TagValue_Free(binary);
    // Chapter times are in microseconds: 0 to 0.8 s and 0.8 to 1.2 s.
    Param_AddChapter(param, 0, 800000, "Intro");
    Param_AddChapter(param, 800000, 1200000, "Verse");
    CodecConverter c = copy ? Converter_CreateSimple(-1) : Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), utf8(out).constData(), nullptr, param), 1);
    Param_Release(param); // the converter took its own copy
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);

    const QJsonObject probe = MediaFixture::probe(out);
    QJsonObject tags;
    const QJsonObject formatTags = probe.value("format").toObject().value("tags").toObject();
    for (auto it = formatTags.begin(); it != formatTags.end(); ++it)
        tags.insert(it.key().toLower(), it.value());
    // All found tags as compact JSON, printed when a check fails.
    const QByteArray found = QJsonDocument(tags).toJson(QJsonDocument::Compact);
    QCOMPARE(tags.value("title").toString(), QString("Night Drive"));
    QCOMPARE(tags.value("artist").toString(), QString("Ana Ruiz"));
    QVERIFY2(tags.value("comment").toString() == "Take two", found.constData());
    QVERIFY2(!tags.contains("album") && !tags.contains("genre"), found.constData());

    const QJsonArray chapters = probe.value("chapters").toArray();
    QCOMPARE(chapters.size(), 2);
    // Each chapter is checked for its start, its end and its title.
    const struct {
        double start, end;
        const char* title;
    } expected[] = {{0.0, 0.8, "Intro"}, {0.8, 2.0, "Verse"}};
    // The first chapter keeps its 0.8 s end. The second was added as ending at 1.2 s but is
    // expected to end at 2.0 s, the end of the file. Times are compared within 1 ms.
    for (int i = 0; i < 2; ++i) {
        const QJsonObject ch = chapters.at(i).toObject();
        QVERIFY(qAbs(ch.value("start_time").toString().toDouble() - expected[i].start) < 0.001);
        QVERIFY(qAbs(ch.value("end_time").toString().toDouble() - expected[i].end) < 0.001);
        QCOMPARE(ch.value("tags").toObject().value("title").toString(), QString(expected[i].title));
    }
}

void tst_CodecConvert::mainPictureIsCroppedMirroredAndTurned_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("flip");
    // Each crop is four fractions of the picture (x, y, width, height). A second rectangle is
    // taken inside the first one.
    QTest::addColumn<QVector<double>>("crops"); // one or two rectangles
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QSize>("size");
    const QVector<double> whole{0, 0, 1, 1};
    // Turned a quarter, the 320 × 240 pattern becomes 240 × 320. The graph column is the tool's
    // filter chain that should give the same pixels.
    QTest::newRow("quarter turn") << 90 << 0 << whole << "transpose=1" << QSize(240, 320);
    QTest::newRow("three quarters") << 270 << 0 << whole << "transpose=2" << QSize(240, 320);
    QTest::newRow("half turn") << 180 << 0 << whole << "hflip,vflip" << QSize(320, 240);
    QTest::newRow("mirror") << 0 << 1 << whole << "hflip" << QSize(320, 240);
    // A mirror plus a half turn equals a vertical flip, because the two horizontal flips cancel
    // out.
    QTest::newRow("vertical flip as mirror and half turn") << 180 << 1 << whole << "vflip" << QSize(320, 240);
    // With x 0.25 and width 0.5, the crop of 320 × 240 is crop=160:240:80:0. Mirrored and turned a
    // quarter, that becomes 240 × 160.
    QTest::newRow("crop, mirror and turn") << 90 << 1 << QVector<double>{0.25, 0, 0.5, 1} << "crop=160:240:80:0,hflip,transpose=1"
                                           << QSize(240, 160);
    // The first crop is the right half: x 160, 160 × 240. The second, at x 0 and y 0.5 with size
    // 0.5 × 0.5 of that, is 80 × 120 at (160, 120) in the source.
    QTest::newRow("second crop inside the first") << 0 << 0 << QVector<double>{0.5, 0, 0.5, 1, 0, 0.5, 0.5, 0.5}
                                                  << "crop=80:120:160:120" << QSize(80, 120);
}

void tst_CodecConvert::mainPictureIsCroppedMirroredAndTurned()
{
    QFETCH(int, rotation);
    QFETCH(int, flip);
    QFETCH(QVector<double>, crops);
    QFETCH(QString, graph);
    QFETCH(QSize, size);
    // The pattern is made once with lossless FFV1 and reused by every row.
    const QString source = m_files.path("pattern.mkv");
    if (!QFile::exists(source))
        QVERIFY(!m_files.make("pattern.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-pix_fmt", "yuv420p",
                                              "-c:v", "ffv1"}).isEmpty());
    const QString out = m_files.path("turned.mkv");
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1); // lossless: the comparison sees only what we did
    // Audio codec -1 asks for no sound output.
    Param_SetAudioCodec(param, -1);
    Param_SetRotation(param, rotation);
    Param_SetFlip(param, flip);
    // Each group of four values goes into its own crop slot, and the slot is selected before its
    // rectangle is set.
    for (int slot = 0; slot * 4 < crops.size(); ++slot) {
        Param_SelectCropSlot(param, slot);
        Param_SetCropRect(param, crops[slot * 4], crops[slot * 4 + 1], crops[slot * 4 + 2], crops[slot * 4 + 3]);
    }
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "matroska", param), 1);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Param_Release(param);

    const QJsonObject video = MediaFixture::firstStream(MediaFixture::probe(out), "video");
    QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), size);
    // The tool runs the row's graph on the source to make [ref], and the worst frame's PSNR
    // against the output must reach 60 dB. Both paths must therefore give nearly the same pixels.
    const double psnr = worstFramePsnr(out, source, "[0:v]" + graph + "[ref]", m_files.path("turned.log"));
    QVERIFY2(psnr >= 60, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

void tst_CodecConvert::mainPictureTakesItsColours_data()
{
    QTest::addColumn<QVector<int>>("look"); // brightness, saturation, contrast, hue
    QTest::addColumn<QString>("graph");
    // Brightness adds to luma: 40 raises every Y value by 40, clipped at 255.
    QTest::newRow("brighter") << QVector<int>{40, 100, 100, 0} << "lutyuv=y='clip(val+40,0,255)'";
    // Contrast 150 stretches luma around 128 by a factor of 1.5. In the next row, saturation 50
    // halves the chroma's distance from 128; 100 leaves either unchanged.
    QTest::newRow("more contrast") << QVector<int>{0, 100, 150, 0} << "lutyuv=y='clip(round((val-128)*1.5+128),0,255)'";
    QTest::newRow("half saturation") << QVector<int>{0, 50, 100, 0}
                                     << "lutyuv=u='clip(round((val-128)*0.5+128),0,255)':v='clip(round((val-128)*0.5+128),0,255)'";
    // A hue turn of 90 maps (Cb, Cr) to (256 − Cr, Cb) around the chroma centre and leaves luma
    // alone.
    QTest::newRow("hue turned a quarter") << QVector<int>{0, 100, 100, 90}
                                          << "geq=lum='p(X,Y)':cb='clip(256-cr(X,Y),0,255)':cr='cb(X,Y)'";
}

void tst_CodecConvert::mainPictureTakesItsColours()
{
    QFETCH(QVector<int>, look);
    QFETCH(QString, graph);
    const QString source = m_files.path("colours.mkv");
    if (!QFile::exists(source))
        QVERIFY(!m_files.make("colours.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-pix_fmt", "yuv420p",
                                              "-c:v", "ffv1"}).isEmpty());
    const QString out = m_files.path("coloured.mkv");
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    Param_SetBrightness(param, look[0]);
    Param_SetSaturation(param, look[1]);
    Param_SetContrast(param, look[2]);
    Param_SetHue(param, look[3]);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "matroska", param), 1);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Param_Release(param);
    const double psnr = worstFramePsnr(out, source, "[0:v]" + graph + "[ref]", m_files.path("coloured.log"));
    QVERIFY2(psnr >= 40, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

void tst_CodecConvert::aspectModeKeepsThePictureBetweenBars_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("graph");
    QTest::addColumn<QSize>("cropSize"); // the shape the picture is shown at; 0 x 0 its own
    // The 320 × 240 source is put into a 320 × 320 frame. Kept whole between bars, it sits 40 rows
    // down, with 40 rows of bars below it.
    QTest::newRow("black bars above and below") << 1 << 0xFF000000u << "pad=320:320:0:40:black" << QSize(0, 0);
    // The value carries the bar colour; the pad filter in the graph uses its lower three bytes.
    QTest::newRow("bars in the given colour") << 1 << 0xFF2060C0u << "pad=320:320:0:40:0x2060C0" << QSize(0, 0);
    QTest::newRow("fill stretches") << 0 << 0u << "scale=320:320" << QSize(0, 0);
    // Mode 0 stretches the picture whatever the value, even with all bits set.
    QTest::newRow("preview size stretches") << 0 << uint(-1) << "scale=320:320" << QSize(0, 0);
    // A 4:3 picture shown as 16:9, then kept between bars.
    QTest::newRow("wider shape between bars") << 1 << 0xFF000000u << "scale=426:240,pad=426:426:0:92:black,scale=320:320"
                                              << QSize(16000, 9000);
}

void tst_CodecConvert::aspectModeKeepsThePictureBetweenBars()
{
    QFETCH(int, mode);
    QFETCH(uint, value);
    QFETCH(QString, graph);
    QFETCH(QSize, cropSize);
    const QString source = m_files.path("wide.mkv");
    if (!QFile::exists(source))
        QVERIFY(!m_files.make("wide.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-pix_fmt", "yuv420p",
                                           "-c:v", "ffv1"}).isEmpty());
    const QString out = m_files.path("square.mkv");
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    Param_SetVideoSize(param, 320, 320);
    Param_SetAspectMode(param, mode, int(value));
    Param_SetCropSize(param, cropSize.width(), cropSize.height());
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    const QJsonObject video = MediaFixture::firstStream(MediaFixture::probe(out), "video");
    QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), QSize(320, 320));
    // setsar=1 is appended to every graph so that the reference's pixels are marked square.
    const double psnr = worstFramePsnr(out, source, "[0:v]" + graph + ",setsar=1[ref]", m_files.path("square.log"));
    QVERIFY2(psnr >= 40, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

void tst_CodecConvert::streamMasksChooseTheCopiedStreams_data()
{
    // The source: a picture, sound at 44.1, 22.05 and 16 kHz, and two subtitle streams.
    QTest::addColumn<quint64>("audioMask");
    QTest::addColumn<quint64>("videoMask");
    QTest::addColumn<quint64>("subtitleMask");
    QTest::addColumn<QStringList>("streams"); // what the output holds, in order
    // All bits set selects every stream of a kind. Otherwise, bit i selects that kind's stream i,
    // counted from 0.
    const quint64 all = ~quint64(0);
    QTest::newRow("everything") << all << all << all
                                << QStringList{"video", "audio 44100", "audio 22050", "audio 16000", "subtitle", "subtitle"};
    // Mask 2 is bit 1, which selects the second sound stream, the 22.05 kHz one.
    QTest::newRow("second sound only") << quint64(2) << quint64(0) << quint64(0) << QStringList{"audio 22050"};
    // Mask 5 is bits 0 and 2, which select the first and the third sound streams.
    QTest::newRow("first and last sound, no subtitles") << quint64(5) << all << quint64(0)
                                                        << QStringList{"video", "audio 44100", "audio 16000"};
    QTest::newRow("second subtitle with the picture") << quint64(0) << all << quint64(2) << QStringList{"video", "subtitle"};
}

void tst_CodecConvert::streamMasksChooseTheCopiedStreams()
{
    QFETCH(quint64, audioMask);
    QFETCH(quint64, videoMask);
    QFETCH(quint64, subtitleMask);
    QFETCH(QStringList, streams);
    const QString source = m_files.path("many.mkv");
    if (!QFile::exists(source)) {
        // A single cue from 0 to 0.8 s, read twice to make the two subtitle streams.
        QFile srt(m_files.path("words.srt"));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:00,000 --> 00:00:00,800\nHello\n\n");
        srt.close();
        // Six inputs are mapped in order: the picture, sounds at 44.1, 22.05 and 16 kHz, then the
        // subtitle file twice.
        QVERIFY(!m_files.make("many.mkv", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1",
                                           "-f", "lavfi", "-i", "sine=sample_rate=44100:duration=1",
                                           "-f", "lavfi", "-i", "sine=sample_rate=22050:duration=1",
                                           "-f", "lavfi", "-i", "sine=sample_rate=16000:duration=1",
                                           "-i", srt.fileName(), "-i", srt.fileName(),
                                           "-map", "0", "-map", "1", "-map", "2", "-map", "3", "-map", "4", "-map", "5",
                                           "-c:v", "ffv1", "-c:a", "flac", "-c:s", "srt"}).isEmpty());
    }
    const QString out = m_files.path("masked.mkv");
    // The output is removed first, so the probe below cannot read a file left by an earlier row.
    QFile::remove(out);
    CodecOutputParams param = Param_Create();
    Param_SetAudioStreamMask(param, audioMask);
    Param_SetVideoStreamMask(param, videoMask);
    Param_SetSubtitleStreamMask(param, subtitleMask);
    // A simple converter is used, as in the copy row of outputsCarryMetadataAndChapters.
    CodecConverter c = Converter_CreateSimple(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);

    QStringList found;
    // Each stream is listed by its type, and sound streams also by their rate, so the list shows
    // both which streams were kept and in what order.
    for (const QJsonValue& v : MediaFixture::probe(out).value("streams").toArray()) {
        const QJsonObject st = v.toObject();
        const QString type = st.value("codec_type").toString();
        found << (type == "audio" ? "audio " + st.value("sample_rate").toString() : type);
    }
    QCOMPARE(found, streams);
}

void tst_CodecConvert::volumeScalesTheSamples()
{
    const QString out = m_files.path("half.wav");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    // Volume 50 means half, so a peak of 16 000 should come out as 8 000.
    Param_SetVolume(param, 50);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), utf8(out).constData(), "wav", param), 1);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    Converter_Release(c);
    Param_Release(param);

    auto peak = [](const QString& file) {
        int p = 0;
        for (int16_t v : wavSamples(file))
            p = qMax(p, qAbs(int(v)));
        return p;
    };
    const int in = peak(m_wav);
    const int half = peak(out);
    // The source peak must exceed 1000, so that near silence cannot pass the check. The halved
    // peak may be 2 units off.
    QVERIFY(in > 1000);
    QVERIFY2(qAbs(half - in / 2) <= 2, qPrintable(QString("%1 -> %2").arg(in).arg(half)));
}

void tst_CodecConvert::mainSoundMatchesItsGraph_data()
{
    QTest::addColumn<QVector<double>>("bands"); // Hz, dB pairs
    QTest::addColumn<int>("vocal");
    QTest::addColumn<int>("denoise"); // level, 0 off
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("graph");
    QTest::newRow("one band") << QVector<double>{1000, 6} << 0 << 0 << 100 << "equalizer=f=1000:t=q:w=1:g=6";
    QTest::newRow("two bands") << QVector<double>{440, -6, 3000, 4} << 0 << 0 << 100
                               << "equalizer=f=440:t=q:w=1:g=-6,equalizer=f=3000:t=q:w=1:g=4";
    QTest::newRow("flat band") << QVector<double>{1000, 0} << 0 << 0 << 100 << "anull";
    // Vocal removal subtracts one channel from the other: the pan graph gives 0.5 × (L − R) on the
    // left and 0.5 × (R − L) on the right.
    QTest::newRow("centre removed") << QVector<double>{} << 1 << 0 << 100 << "pan=stereo|c0=0.5*c0-0.5*c1|c1=0.5*c1-0.5*c0";
    // The reference silences everything from 1 s on. A denoise level of -50 must do the same to
    // this source's second half.
    QTest::newRow("noise below the level silenced") << QVector<double>{} << 0 << -50 << 100 << "volume=volume=0:enable='gte(t,1)'";
    // Speed 200 plays the sound twice as fast. The reference treats the 44.1 kHz samples as 88.2
    // kHz and resamples them back, which halves the length.
    QTest::newRow("twice as fast") << QVector<double>{} << 0 << 0 << 200 << "asetrate=88200,aresample=44100";
}

void tst_CodecConvert::mainSoundMatchesItsGraph()
{
    QFETCH(QVector<double>, bands);
    QFETCH(int, vocal);
    QFETCH(int, denoise);
    QFETCH(int, speed);
    QFETCH(QString, graph);
    const QString source = tonesThenNoise(m_files);
    QVERIFY(!source.isEmpty());
    // The data tag, with spaces replaced, names the reference, so each row gets its own file.
    const QString reference = m_files.make(QString("mix-%1.wav").arg(QTest::currentDataTag()).replace(' ', '-'),
                                           {"-i", source, "-af", graph, "-c:a", "pcm_s16le"});
    QVERIFY(!reference.isEmpty());
    const QString out = m_files.path("looked.wav");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    QVector<double> hz, db;
    // The flat Hz, dB list is split into two arrays; an odd trailing value would be ignored.
    for (int i = 0; i + 1 < bands.size(); i += 2) {
        hz << bands[i];
        db << bands[i + 1];
    }
    // With no bands, the equaliser is not set at all.
    if (!hz.isEmpty())
        Param_SetEqualizer(param, hz.constData(), db.constData(), unsigned(hz.size()));
    ParamMain_SetVocal(param, vocal, 0);
    ParamMain_SetDenoise(param, denoise != 0, denoise);
    // ParamMain_SetValue08 and ParamMain_SetAudioValue03 both receive the speed in percent, as in
    // every test here that changes speed.
    ParamMain_SetValue08(param, speed);
    ParamMain_SetAudioValue03(param, speed);
    // Rate 100 keeps the pitch; rateChangesThePitchOnly uses 150 to raise it.
    ParamMain_SetRate(param, 100);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "wav", param), 1);
    Param_Release(param);
    // The reported duration follows the speed: 2 000 000 × 100 / 200 = 1 000 000 µs at double
    // speed.
    QCOMPARE(qint64(Converter_GetDuration(c)), qint64(2000000) * 100 / speed);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);

    const QVector<int16_t> ours = wavSamples(out), theirs = wavSamples(reference);
    QVERIFY(!theirs.isEmpty());
    // The lengths may differ by 64 stereo frames (128 samples), because the converter's resampler
    // and the tool's need not end on the same sample.
    QVERIFY2(qAbs(ours.size() - theirs.size()) <= 2 * 64, qPrintable(QString("%1 against %2 samples").arg(ours.size()).arg(theirs.size())));
    const double level = differenceDb(ours, theirs);
    QVERIFY2(level <= -50, qPrintable(QString("difference at %1 dBFS").arg(level)));
}

void tst_CodecConvert::rateChangesThePitchOnly()
{
    // A 440 Hz tone a half higher is a 660 Hz tone of the same length.
    const QString source = m_files.tone("pitch.wav", 2.0, 44100, 1, {});
    const QString out = m_files.path("pitched.wav");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    ParamMain_SetRate(param, 150);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "wav", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    Converter_Release(c);
    const QVector<int16_t> in = wavSamples(source), pitched = wavSamples(out);
    // The sample count must not change, because the rate moves the pitch but not the length.
    QCOMPARE(pitched.size(), in.size());
    // Over the middle second, away from the first window's fade-in.
    const int before = upwardCrossings(in, 1, 22050, 66150), after = upwardCrossings(pitched, 1, 22050, 66150);
    // The window from 22050 to 66150 is 0.5 s to 1.5 s at 44.1 kHz. A 440 Hz tone crosses about
    // 440 times there, so about 660 crossings are expected, within before / 50, about 8.
    QVERIFY2(qAbs(after - before * 3 / 2) <= before / 50, qPrintable(QString("%1 -> %2 cycles").arg(before).arg(after)));
}

void tst_CodecConvert::speedRetimesThePicture()
{
    const QString source = m_files.path("timed.mkv");
    if (!QFile::exists(source))
        QVERIFY(!m_files.make("timed.mkv", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                                            "sine=frequency=440:duration=2", "-c:v", "ffv1", "-c:a", "flac"}).isEmpty());
    const QString out = m_files.path("fast.mkv");
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, 65536);
    Param_SetFrameRate(param, 25, 1);
    ParamMain_SetValue08(param, 200);
    ParamMain_SetAudioValue03(param, 200);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    // 2 s at speed 200 must last 1 s, within 50 ms.
    QVERIFY2(qAbs(MediaFixture::durationOf(out) - 1.0) <= 0.05, qPrintable(QString::number(MediaFixture::durationOf(out))));
    // Every second picture of the source, at the same rate.
    const double psnr = worstFramePsnr(out, source, "[0:v]setpts=0.5*PTS,fps=25[ref]", m_files.path("fast.log"));
    QVERIFY2(psnr >= 60, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

void tst_CodecConvert::mergedClipsTakeTheirOwnLooks()
{
    const QString source = m_files.path("clip.mkv");
    if (!QFile::exists(source))
        QVERIFY(!m_files.make("clip.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-pix_fmt", "yuv420p",
                                           "-c:v", "ffv1"}).isEmpty());
    const QString out = m_files.path("joined.mkv");
    // The merger is opened on the output once and started. It is then given one clip at a time,
    // and each clip must finish before the next is added.
    CodecMerger m = Merger_Create(-1);
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    QCOMPARE(Merger_Open(m, utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Merger_Start(m), 1);
    // The first clip turned a quarter (its size is the join's), the second cut to its left
    // half and brightened; the third as it is, stretched to the join's size.
    for (int clip = 0; clip < 3; ++clip) {
        CodecOutputParams clipParam = Param_Create();
        Param_SetVideoCodec(clipParam, 0x7F000000 + AV_CODEC_ID_FFV1);
        Param_SetAudioCodec(clipParam, -1);
        if (clip == 0)
            Param_SetRotation(clipParam, 90);
        if (clip == 1) {
            Param_SetCropRect(clipParam, 0, 0, 0.5, 1);
            Param_SetBrightness(clipParam, 40);
        }
        QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, clipParam), 1);
        Param_Release(clipParam);
        // Waits up to 30 s for this clip before the next one is added.
        QTRY_VERIFY_WITH_TIMEOUT(Merger_IsFinished(m) == 1, 30000);
        QCOMPARE(Merger_IsStopped(m), 0);
    }
    Merger_Close(m);
    Merger_Release(m);

    const QJsonObject video = MediaFixture::firstStream(MediaFixture::probe(out), "video");
    // The join takes the first clip's size: 320 × 240 turned a quarter gives 240 × 320.
    QCOMPARE(QSize(video.value("width").toInt(), video.value("height").toInt()), QSize(240, 320));
    // The reference splits the source three ways and rebuilds each clip's look: the quarter turn,
    // the left half (crop 160 × 240) brightened by 40 and scaled, and the plain picture scaled. It
    // then joins the three in order.
    const double psnr = worstFramePsnr(out, source,
                                   "[0:v]split=3[x][y][z];[x]transpose=1,setsar=1[a];"
                                   "[y]crop=160:240:0:0,lutyuv=y='clip(val+40,0,255)',scale=240:320,setsar=1[b];"
                                   "[z]scale=240:320,setsar=1[c];"
                                   "[a][b][c]concat=n=3:v=1:a=0[ref]",
                                   m_files.path("joined.log"));
    // The bar is 35 dB rather than the 60 dB of the unscaled tests, because two clips here pass
    // through a scaler.
    QVERIFY2(psnr >= 35, qPrintable(QString("PSNR %1 dB").arg(psnr)));
}

void tst_CodecConvert::pictureItemsAreDrawnOverTheMainPicture()
{
    const QString source = m_files.path("under.mkv");
    if (!QFile::exists(source))
        QVERIFY(!m_files.make("under.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-pix_fmt", "yuv420p",
                                            "-c:v", "ffv1"}).isEmpty());
    // A single 160 × 120 still image serves as the picture item.
    const QString logo = m_files.make("logo.png", {"-f", "lavfi", "-i", "smptebars=size=160x120", "-frames:v", "1"});
    QVERIFY(!logo.isEmpty());
    const QString out = m_files.path("marked.mkv");
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, -1);
    Param_SetRotation(param, 90); // the item lies on the turned picture
    ParamWatermark_SetCount(param, 1);
    ParamWatermark_SelectIndex(param, 0);
    ParamWatermark_SetSourceFile(param, utf8(logo).constData());
    // Position and size are fractions of the turned 240 × 320 picture: x 0.25 × 240 = 60, y 0.5 ×
    // 320 = 160, and a size of 0.5 × 240 = 120 by 0.25 × 320 = 80. These match the overlay and
    // scale in the reference.
    ParamWatermark_SetPosition(param, 0.25, 0.5);
    ParamWatermark_SetSize(param, 0.5, 0.25);
    CodecConverter c = Converter_Create(-1);
    // An output over the item's own file is refused before anything is written.
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(logo).constData(), "image2", param), 0);
    // The logo must still decode after the refused open, which shows the refusal wrote nothing
    // over it.
    QVERIFY(!m_files.make("logo-check.png", {"-i", logo}).isEmpty());
    // The same converter handle is opened again after the refusal, and this time it succeeds.
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    int frames = 0;
    // The logo is looped as a still input, [1:v], and shortest=1 ends the reference when the
    // picture ends.
    const double lowest = worstFramePsnr(out, source,
                                         "[0:v]transpose=1[bg];[1:v]scale=120:80:flags=bicubic[l];"
                                         "[bg][l]overlay=60:160:format=yuv420:shortest=1[ref]",
                                         m_files.path("marked.log"), {"-loop", "1", "-i", logo}, &frames);
    // 25 frames: the 1 s source at 25 frames per second.
    QCOMPARE(frames, 25);
    QVERIFY2(lowest >= 35, qPrintable(QString("PSNR %1 dB").arg(lowest)));
}

void tst_CodecConvert::soundItemsAreMixedIntoTheMainSound_data()
{
    QTest::addColumn<double>("gain"); // dB of the item's one equaliser band at 1 kHz
    QTest::addColumn<int>("speed");   // of the main sound
    QTest::addColumn<QString>("graph");
    QTest::newRow("from its start, at half volume") << 0.0 << 100
                                                    << "[1:a]volume=0.5,adelay=500|500[b];[0:a][b]amix=inputs=2:normalize=0:duration=first";
    QTest::newRow("with its own equaliser")
        << 6.0 << 100 << "[1:a]equalizer=f=1000:t=q:w=1:g=6,volume=0.5,adelay=500|500[b];[0:a][b]amix=inputs=2:normalize=0:duration=first";
    // The item keeps its own speed and its place on the output's time line.
    QTest::newRow("main sound twice as fast")
        << 0.0 << 200
        << "[0:a]asetrate=88200,aresample=44100[m];[1:a]volume=0.5,adelay=500|500[b];[m][b]amix=inputs=2:normalize=0:duration=first";
}

void tst_CodecConvert::soundItemsAreMixedIntoTheMainSound()
{
    QFETCH(double, gain);
    QFETCH(int, speed);
    QFETCH(QString, graph);
    const QString music = m_files.path("music.wav");
    // The item is 3 s of 1 kHz at 44.1 kHz, made stereo to match the main sound.
    if (!QFile::exists(music))
        QVERIFY(!m_files.make("music.wav", {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=3", "-ac", "2"}).isEmpty());
    const QString reference = m_files.path("mixed-reference.wav");
    // The reference mixes the main sound [0:a] with the item [1:a]. normalize=0 adds the item
    // without lowering the main sound, and duration=first keeps the main sound's 2 s.
    QVERIFY(!m_files.make("mixed-reference.wav", {"-i", m_wav, "-i", music, "-filter_complex", graph, "-c:a", "pcm_s16le"}).isEmpty());
    const QString out = m_files.path("mixed.wav");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    ParamAudioBg_SetCount(param, 1);
    ParamAudioBg_SelectIndex(param, 0);
    ParamAudioBg_SetSourceFile(param, utf8(music).constData());
    ParamAudioBg_SetEnable(param, 1);
    // The item starts 500 000 µs (0.5 s) into the output, matching adelay=500|500 in the
    // reference.
    ParamAudioBg_SetTimeRange(param, 500000, 0);
    // Volume 50 halves the item, like volume=0.5 in the reference.
    ParamAudioBg_SetVolume(param, 50);
    if (gain != 0) {
        const double hz = 1000;
        Param_SetEqualizer(param, &hz, &gain, 1); // the selected item's
    }
    ParamMain_SetValue08(param, speed);
    ParamMain_SetAudioValue03(param, speed);
    CodecConverter c = Converter_Create(-1);
    // An output over the item's own file is refused before anything is written.
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), utf8(music).constData(), "wav", param), 0);
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), utf8(out).constData(), "wav", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    const QVector<int16_t> ours = wavSamples(out), theirs = wavSamples(reference);
    QVERIFY(!theirs.isEmpty());
    // At normal speed no resampler is involved, so the lengths must agree exactly.
    if (speed == 100)
        QCOMPARE(ours.size(), theirs.size());
    else // the two resamplers end apart by a few samples
        QVERIFY2(qAbs(ours.size() - theirs.size()) <= 2 * 64, qPrintable(QString("%1 against %2").arg(ours.size()).arg(theirs.size())));
    const double level = differenceDb(ours, theirs);
    QVERIFY2(level <= -50, qPrintable(QString("difference at %1 dBFS").arg(level)));
}

void tst_CodecConvert::soundItemsGiveSoundToAFileWithout_data()
{
    QTest::addColumn<QString>("item"); // lavfi source of the item
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("length"); // seconds of output
    QTest::addColumn<QString>("graph"); // the item's sound as the output holds it, from [1:a]
    // A 3 s item starting at 0.5 s is longer than the 2 s picture, so the output's sound is
    // trimmed at 2 s.
    QTest::newRow("cut at the picture's end") << "sine=frequency=1000:sample_rate=44100:duration=3" << qint64(500000) << 100
                                              << 2.0 << "[1:a]volume=0.5,adelay=500|500,atrim=0:2";
    // A 0.5 s item at 48 kHz starting at 0.25 s is resampled to 44.1 kHz and followed by silence
    // up to 2 s.
    QTest::newRow("silence after a short item") << "sine=frequency=660:sample_rate=48000:duration=0.5" << qint64(250000)
                                                << 100 << 2.0 << "[1:a]aresample=44100,volume=0.5,adelay=250|250,apad,atrim=0:2";
    // The item lies on the output's time line, whatever the picture's speed.
    QTest::newRow("picture twice as fast") << "sine=frequency=1000:sample_rate=44100:duration=3" << qint64(500000) << 200
                                           << 1.0 << "[1:a]volume=0.5,adelay=500|500,atrim=0:1";
}

void tst_CodecConvert::soundItemsGiveSoundToAFileWithout()
{
    QFETCH(QString, item);
    QFETCH(qint64, start);
    QFETCH(int, speed);
    QFETCH(double, length);
    QFETCH(QString, graph);
    const QString source = m_files.path("mute.mkv");
    // The source has 2 s of pictures and no sound, so the item alone gives the output its sound.
    if (!QFile::exists(source))
        QVERIFY(!m_files.make("mute.mkv", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "ffv1"}).isEmpty());
    const QString tag = QString(QTest::currentDataTag()).replace(' ', '-');
    const QString music = m_files.make(tag + "-item.wav", {"-f", "lavfi", "-i", item, "-ac", "2"});
    QVERIFY(!music.isEmpty());
    // The reference's sound comes only from the item [1:a], through the row's graph.
    const QString reference = m_files.make(tag + "-reference.wav", {"-i", source, "-i", music, "-filter_complex", graph, "-c:a", "pcm_s16le"});
    QVERIFY(!reference.isEmpty());
    const QString out = m_files.path(tag + ".mkv");
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
    Param_SetAudioCodec(param, 65536);
    Param_SetFrameRate(param, 25, 1);
    ParamMain_SetValue08(param, speed);
    ParamMain_SetAudioValue03(param, speed);
    ParamAudioBg_SetCount(param, 1);
    ParamAudioBg_SelectIndex(param, 0);
    ParamAudioBg_SetSourceFile(param, utf8(music).constData());
    ParamAudioBg_SetEnable(param, 1);
    ParamAudioBg_SetTimeRange(param, start, 0);
    ParamAudioBg_SetVolume(param, 50);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);

    const QJsonObject probe = MediaFixture::probe(out);
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    // The output's sound is 16-bit stereo PCM at 44.1 kHz, even for the 48 kHz item.
    QCOMPARE(audio.value("codec_name").toString(), QString("pcm_s16le"));
    QCOMPARE(audio.value("sample_rate").toString().toInt(), 44100);
    QCOMPARE(audio.value("channels").toInt(), 2);
    // The length must match within 0.04 s, one frame at 25 frames per second.
    QVERIFY2(qAbs(MediaFixture::durationOf(out) - length) <= 0.04, qPrintable(QString::number(MediaFixture::durationOf(out))));
    // The sound is first extracted from the Matroska output into a WAV, so that wavSamples can
    // read it.
    const QVector<int16_t> ours = wavSamples(decodedSound(m_files, out)), theirs = wavSamples(reference);
    QVERIFY(!theirs.isEmpty());
    // As long as the pictures, within one of their frames.
    QVERIFY2(qAbs(ours.size() - theirs.size()) <= 2 * 44100 / 25, qPrintable(QString("%1 against %2").arg(ours.size()).arg(theirs.size())));
    const double level = differenceDb(ours, theirs);
    QVERIFY2(level <= -50, qPrintable(QString("difference at %1 dBFS").arg(level)));
}

void tst_CodecConvert::mergedClipsTakeTheirOwnItemsAndSpeed_data()
{
    QTest::addColumn<int>("itemClip"); // the clip with a picture and a sound item
    QTest::addColumn<QString>("pictures"); // from the clip [0:v] and the item's picture [1:v]
    QTest::addColumn<QString>("sound"); // from the clip, first [0:a] and second [3:a], and the item's sound [2:a]
    QTest::addColumn<double>("length");
    // The item picture on a 320 × 240 clip lands at x 0.25 × 320 = 80 and y 0.5 × 240 = 120, with
    // a size of 0.5 × 320 = 160 by 0.25 × 240 = 60.
    const QString marked = "[1:v]scale=160:60:flags=bicubic[l];[%1][l]overlay=80:120:format=yuv420:shortest=1";
    const QString fast = "setpts=0.5*PTS,fps=25";
    // The item's sound starts 0.25 s into its clip at half volume, and is mixed into the sound
    // input named by %1.
    const QString mixed = "[2:a]volume=0.5,adelay=250|250[i];[%1][i]amix=inputs=2:normalize=0:duration=first";
    const QString faster = "asetrate=88200,aresample=44100";
    QTest::newRow("item on the first, speed on the second")
        << 0 << "[0:v]split[x][y];" + marked.arg("x") + "[a];[y]" + fast + "[b];[a][b]concat=n=2:v=1:a=0[ref]"
        << mixed.arg("0:a") + "[a];[3:a]" + faster + "[b];[a][b]concat=n=2:v=0:a=1" << 1.52;
    // The second clip's items start with it.
    QTest::newRow("speed on the first, item on the second")
        << 1 << "[0:v]split[x][y];[x]" + fast + "[a];" + marked.arg("y") + "[b];[a][b]concat=n=2:v=1:a=0[ref]"
        << "[0:a]" + faster + "[a];" + mixed.arg("3:a") + "[b];[a][b]concat=n=2:v=0:a=1" << 1.52;
}

void tst_CodecConvert::mergedClipsTakeTheirOwnItemsAndSpeed()
{
    QFETCH(int, itemClip);
    QFETCH(QString, pictures);
    QFETCH(QString, sound);
    QFETCH(double, length);
    const QString source = m_files.path("voiced.mkv");
    if (!QFile::exists(source))
        QVERIFY(!m_files.make("voiced.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                                             "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2", "-pix_fmt", "yuv420p",
                                             "-c:v", "ffv1", "-c:a", "pcm_s16le"}).isEmpty());
    const QString logo = m_files.make("badge.png", {"-f", "lavfi", "-i", "smptebars=size=160x120", "-frames:v", "1"});
    const QString music = m_files.make("merge-item.wav", {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=3", "-ac", "2"});
    QVERIFY(!logo.isEmpty() && !music.isEmpty());
    // Commas are replaced as well, because the second row's tag contains one.
    const QString tag = QString(QTest::currentDataTag()).replace(' ', '-').replace(',', '-');
    // The inputs are 0 the source, 1 the logo, 2 the item's sound and 3 the source again, so the
    // graphs can treat the two clips' sounds as separate inputs.
    const QString reference = m_files.make(tag + "-reference.wav", {"-i", source, "-i", logo, "-i", music, "-i", source, "-filter_complex", sound,
                                                                     "-c:a", "pcm_s16le"});
    QVERIFY(!reference.isEmpty());

    const QString out = m_files.path(tag + ".mkv");
    // The join and every clip start from the same params: FFV1, 16-bit PCM and 25 frames per
    // second.
    auto clipParams = [&] {
        CodecOutputParams param = Param_Create();
        Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
        Param_SetAudioCodec(param, 65536);
        Param_SetFrameRate(param, 25, 1);
        return param;
    };
    CodecMerger m = Merger_Create(-1);
    CodecOutputParams param = clipParams();
    QCOMPARE(Merger_Open(m, utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Merger_Start(m), 1);
    for (int clip = 0; clip < 2; ++clip) {
        CodecOutputParams clipParam = clipParams();
        if (clip == itemClip) {
            ParamWatermark_SetCount(clipParam, 1);
            ParamWatermark_SelectIndex(clipParam, 0);
            ParamWatermark_SetSourceFile(clipParam, utf8(logo).constData());
            ParamWatermark_SetPosition(clipParam, 0.25, 0.5);
            ParamWatermark_SetSize(clipParam, 0.5, 0.25);
            ParamAudioBg_SetCount(clipParam, 1);
            ParamAudioBg_SelectIndex(clipParam, 0);
            ParamAudioBg_SetSourceFile(clipParam, utf8(music).constData());
            ParamAudioBg_SetEnable(clipParam, 1);
            ParamAudioBg_SetTimeRange(clipParam, 250000, 0);
            ParamAudioBg_SetVolume(clipParam, 50);
        } else {
            // The clip without items plays at speed 200.
            ParamMain_SetValue08(clipParam, 200);
            ParamMain_SetAudioValue03(clipParam, 200);
        }
        // Before the second real clip, a clip whose sound item reads the join's own output is
        // offered, and it must be refused. The real clip is then added normally.
        if (clip == 1) {
            // A clip whose item reads the join's output is refused.
            CodecOutputParams overOutput = clipParams();
            ParamAudioBg_SetCount(overOutput, 1);
            ParamAudioBg_SelectIndex(overOutput, 0);
            ParamAudioBg_SetSourceFile(overOutput, utf8(out).constData());
            QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, overOutput), 0);
            Param_Release(overOutput);
        }
        QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, clipParam), 1);
        Param_Release(clipParam);
        // Progress runs over the clip's length in the join.
        QCOMPARE(Merger_GetDuration(m), qint64(clip == itemClip ? 1000000 : 500000));
        QTRY_VERIFY_WITH_TIMEOUT(Merger_IsFinished(m) == 1, 30000);
        QCOMPARE(Merger_IsStopped(m), 0);
        // After each clip, the position reaches that clip's duration, so progress is complete per
        // clip.
        QCOMPARE(Merger_GetPosition(m), Merger_GetDuration(m));
    }
    Merger_Close(m);
    Merger_Release(m);

    QVERIFY2(qAbs(MediaFixture::durationOf(out) - length) <= 0.04, qPrintable(QString::number(MediaFixture::durationOf(out))));
    const QJsonObject probe = MediaFixture::probe(out);
    QCOMPARE(MediaFixture::firstStream(probe, "video").value("width").toInt(), 320);
    QVERIFY(!MediaFixture::firstStream(probe, "audio").isEmpty());
    int frames = 0;
    const double psnr = worstFramePsnr(out, source, pictures, m_files.path(tag + ".log"), {"-loop", "1", "-i", logo}, &frames);
    // 25 frames of the normal clip plus 13 of the fast one (frames 0, 2, …, 24 of its 25). At 25
    // per second, 38 frames give the 1.52 s length.
    QCOMPARE(frames, 25 + 13);
    QVERIFY2(psnr >= 35, qPrintable(QString("PSNR %1 dB").arg(psnr)));
    const QVector<int16_t> ours = wavSamples(decodedSound(m_files, out)), theirs = wavSamples(reference);
    QVERIFY(!theirs.isEmpty());
    QVERIFY2(qAbs(ours.size() - theirs.size()) <= 2 * 44100 / 25, qPrintable(QString("%1 against %2").arg(ours.size()).arg(theirs.size())));
    const double level = differenceDb(ours, theirs);
    QVERIFY2(level <= -50, qPrintable(QString("difference at %1 dBFS").arg(level)));
}

void tst_CodecConvert::mergedClipWithoutSoundKeepsTheSoundInStep()
{
    // A second of tone, two seconds of pictures without sound but with a sound item, a second of tone.
    const QString voiced = m_files.make("step-voiced.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi",
                                                            "-i", "sine=frequency=440:sample_rate=44100:duration=1", "-ac", "2",
                                                            "-c:v", "ffv1", "-c:a", "pcm_s16le"});
    // The middle clip has pictures only, at a smaller 160 × 120.
    const QString mute = m_files.make("step-mute.mkv", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "ffv1"});
    const QString music = m_files.make("step-item.wav", {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=3", "-ac", "2"});
    QVERIFY(!voiced.isEmpty() && !mute.isEmpty() && !music.isEmpty());
    // The reference is the first tone, then 2 s of the item (delayed 0.5 s, halved and trimmed),
    // then the second tone.
    const QString reference = m_files.make("step-reference.wav", {"-i", voiced, "-i", music, "-i", voiced, "-filter_complex",
                                                                  "[1:a]volume=0.5,adelay=500|500,atrim=0:2[b];[0:a][b][2:a]concat=n=3:v=0:a=1",
                                                                  "-c:a", "pcm_s16le"});
    QVERIFY(!reference.isEmpty());
    const QString out = m_files.path("step.mkv");
    auto clipParams = [] {
        CodecOutputParams param = Param_Create();
        Param_SetVideoCodec(param, 0x7F000000 + AV_CODEC_ID_FFV1);
        Param_SetAudioCodec(param, 65536);
        Param_SetFrameRate(param, 25, 1);
        return param;
    };
    CodecMerger m = Merger_Create(-1);
    CodecOutputParams param = clipParams();
    QCOMPARE(Merger_Open(m, utf8(out).constData(), "matroska", param), 1);
    Param_Release(param);
    QCOMPARE(Merger_Start(m), 1);
    for (const QString& clip : {voiced, mute, voiced}) {
        CodecOutputParams clipParam = clipParams();
        // Only the mute clip gets a sound item.
        if (clip == mute) {
            ParamAudioBg_SetCount(clipParam, 1);
            ParamAudioBg_SelectIndex(clipParam, 0);
            ParamAudioBg_SetSourceFile(clipParam, utf8(music).constData());
            ParamAudioBg_SetEnable(clipParam, 1);
            ParamAudioBg_SetTimeRange(clipParam, 500000, 0);
            ParamAudioBg_SetVolume(clipParam, 50);
        }
        QCOMPARE(Merger_AddFile(m, utf8(clip).constData(), 0, 0, clipParam), 1);
        Param_Release(clipParam);
        QTRY_VERIFY_WITH_TIMEOUT(Merger_IsFinished(m) == 1, 30000);
        QCOMPARE(Merger_IsStopped(m), 0);
    }
    Merger_Close(m);
    Merger_Release(m);

    // 1 + 2 + 1 = 4 s, within one frame.
    QVERIFY2(qAbs(MediaFixture::durationOf(out) - 4.0) <= 0.04, qPrintable(QString::number(MediaFixture::durationOf(out))));
    const QVector<int16_t> ours = wavSamples(decodedSound(m_files, out)), theirs = wavSamples(reference);
    QVERIFY(!theirs.isEmpty());
    // The sound must be exactly as long as the reference, so the mute clip's part must be exactly
    // its 2 s.
    QCOMPARE(ours.size(), theirs.size());
    const double level = differenceDb(ours, theirs);
    QVERIFY2(level <= -50, qPrintable(QString("difference at %1 dBFS").arg(level)));
}

void tst_CodecConvert::stopEndsPromptly_data()
{
    QTest::addColumn<bool>("interruptFirst");
    QTest::newRow("stop") << false;
    QTest::newRow("interrupt then stop") << true;
}

void tst_CodecConvert::stopEndsPromptly()
{
    QFETCH(bool, interruptFirst);
    const QString out = m_files.path("stopped.mp3");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 86017);
    Param_SetAudioBitrate(param, 320000);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_long).constData(), utf8(out).constData(), "mp3", param), 1);
    QCOMPARE(Converter_Start(c), 1);
    // Waits until some of the source has been converted, so the stop lands in the middle of the
    // work.
    QTRY_VERIFY_WITH_TIMEOUT(Converter_GetPosition(c) > 0, 10000);
    QCOMPARE(Converter_IsRunning(c), 1);
    // In one row, Object_Interrupt is called on the converter first; the stop after it must still
    // return.
    if (interruptFirst)
        Object_Interrupt(c, 1);
    // runTogether runs the stop and reports false if the call does not come back, so a hanging
    // stop fails here.
    QVERIFY(MediaFixture::runTogether({[c] { Converter_Stop(c); }}));
    // A stopped conversion counts as both finished and stopped, and it cannot be started again.
    QCOMPARE(Converter_IsStopped(c), 1);
    QCOMPARE(Converter_IsFinished(c), 1);
    QCOMPARE(Converter_IsRunning(c), 0);
    QCOMPARE(Converter_Start(c), 0);
    Converter_Stop(c); // again: nothing more happens
    Converter_Close(c);
    Converter_Release(c);
    Param_Release(param);
    // The output was closed as a whole file, shorter than the source.
    const double duration = MediaFixture::durationOf(out);
    // The stopped output must still be a whole file with a duration, shorter than the 40 s source.
    QVERIFY(duration > 0 && duration < 40.0);
}

void tst_CodecConvert::pauseHoldsAndContinueResumes()
{
    const QString out = m_files.path("paused.mp3");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 86017);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_long).constData(), utf8(out).constData(), "mp3", param), 1);
    QCOMPARE(Converter_Pause(c), 0); // not started
    QCOMPARE(Converter_Start(c), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Converter_GetPosition(c) > 0, 10000);
    // Pausing a running converter succeeds, and the converter still reports running while it is
    // paused.
    QCOMPARE(Converter_Pause(c), 1);
    QCOMPARE(Converter_IsPaused(c), 1);
    QCOMPARE(Converter_IsRunning(c), 1);
    // The first 100 ms let the pause take hold. The position must then stay the same over another
    // 200 ms.
    QThread::msleep(100);
    const qint64 held = Converter_GetPosition(c);
    QThread::msleep(200);
    QCOMPARE(Converter_GetPosition(c), held);
    // Start on a paused converter continues the conversion instead of refusing it.
    QCOMPARE(Converter_Start(c), 1); // continue
    QCOMPARE(Converter_IsPaused(c), 0);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    // After the end, the position equals the duration.
    QCOMPARE(Converter_GetPosition(c), Converter_GetDuration(c));
    Converter_Release(c);
    Param_Release(param);
}

void tst_CodecConvert::concurrentStopsAndClosesReturn_data()
{
    QTest::addColumn<bool>("merger");
    QTest::addColumn<int>("threads");
    QTest::newRow("converter, two threads") << false << 2;
    QTest::newRow("converter, three threads") << false << 3;
    QTest::newRow("merger, two threads") << true << 2;
    QTest::newRow("merger, three threads") << true << 3;
}

void tst_CodecConvert::concurrentStopsAndClosesReturn()
{
    QFETCH(bool, merger);
    QFETCH(int, threads);
    const QByteArray source = utf8(m_wav);
    const QByteArray out = utf8(m_files.path(merger ? "raced-merge.mp3" : "raced.mp3"));
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 86017);
    // Each round puts the handle into one state before the racing calls: opened, running, paused,
    // stopped, or after a failed open.
    enum State { Opened, Running, Paused, Stopped, OpenFailed, StateCount };
    // 100 rounds over the five states give each state 20 rounds.
    for (int round = 0; round < 100; ++round) {
        const State state = State(round % StateCount);
        // The OpenFailed state uses a source that does not exist.
        const QByteArray from = state == OpenFailed ? utf8(m_files.path("missing.wav")) : source;
        QVector<std::function<void()>> calls;
        CodecMerger m = nullptr;
        CodecConverter c = nullptr;
        if (merger) {
            m = Merger_Create(-1);
            // The merger's output opens in every state. In every state but Opened it is started
            // and given the clip, and in the OpenFailed state adding that clip fails.
            QCOMPARE(Merger_Open(m, out.constData(), "mp3", param), 1);
            if (state != Opened) {
                QCOMPARE(Merger_Start(m), 1);
                QCOMPARE(Merger_AddFile(m, from.constData(), 0, 0, param), state == OpenFailed ? 0 : 1);
            }
            if (state == Paused)
                QCOMPARE(Merger_Pause(m), 1);
            if (state == Stopped)
                Merger_Stop(m);
            // Even threads call Stop and odd ones Close: two threads give one of each, and three
            // give stop, close, stop.
            for (int t = 0; t < threads; ++t)
                calls << (t % 2 ? std::function<void()>([m] { Merger_Close(m); }) : [m] { Merger_Stop(m); });
        } else {
            c = Converter_Create(-1);
            QCOMPARE(Converter_OpenFile(c, from.constData(), out.constData(), "mp3", param), state == OpenFailed ? 0 : 1);
            if (state == Running || state == Paused || state == Stopped)
                QCOMPARE(Converter_Start(c), 1);
            if (state == Paused)
                QCOMPARE(Converter_Pause(c), 1);
            if (state == Stopped)
                Converter_Stop(c);
            for (int t = 0; t < threads; ++t)
                calls << (t % 2 ? std::function<void()>([c] { Converter_Close(c); }) : [c] { Converter_Stop(c); });
        }
        QVERIFY2(MediaFixture::runTogether(calls), qPrintable(QString("round %1 hangs").arg(round)));
        if (merger) {
            QCOMPARE(Merger_IsStopped(m), 1);
            Merger_Release(m);
        } else {
            // Finished is only checked when the open succeeded; running must be off in every
            // state.
            if (state != OpenFailed)
                QCOMPARE(Converter_IsFinished(c), 1);
            QCOMPARE(Converter_IsRunning(c), 0);
            Converter_Release(c);
        }
    }
    Param_Release(param);
}

// A copy keeps a whole source's packets, byte for byte; a range that cuts into its sound is coded
// again in the same codec and bit rate (or depth), so that it plays just the range.
void tst_CodecConvert::copyingKeepsTheEncoding_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("encoding");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("muxer");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("length");

    const QStringList mp3{"-b:a", "160k"};
    const QStringList m4a{"-c:a", "aac", "-b:a", "128k"};
    QTest::newRow("whole mp3") << "source.mp3" << mp3 << "whole.mp3" << "mp3" << 0ll << 0ll;
    // A range of 40 000 000 µs on the 40 s source reaches its end, so the row counts as uncut.
    QTest::newRow("whole mp3, range to its end") << "source.mp3" << mp3 << "to-end.mp3" << "mp3" << 0ll << 40000000ll;
    QTest::newRow("whole mp3 into matroska") << "source.mp3" << mp3 << "rewrapped.mka" << "matroska" << 0ll << 0ll;
    // Coded again, its packets would be the encoder's own; these are of another level.
    QTest::newRow("whole flac") << "source.flac" << QStringList{"-compression_level", "0"} << "whole.flac" << "flac"
                                << 0ll << 0ll;
    // 5 s starting at 5 s is a cut, so it is coded again and checked by its bit rate.
    QTest::newRow("part of mp3") << "source.mp3" << mp3 << "part.mp3" << "mp3" << 5000000ll << 10000000ll;
    QTest::newRow("part of m4a") << "source.m4a" << m4a << "part.m4a" << "ipod" << 5000000ll << 10000000ll;
    // Length 0 takes the rest: from 30 s to the end, about 10 s.
    QTest::newRow("rest of m4a") << "source.m4a" << m4a << "rest.m4a" << "ipod" << 30000000ll << 0ll;
}

void tst_CodecConvert::copyingKeepsTheEncoding()
{
    QFETCH(QString, source);
    QFETCH(QStringList, encoding);
    QFETCH(QString, output);
    QFETCH(QString, muxer);
    QFETCH(qint64, start);
    QFETCH(qint64, length);
    // A row's source is reused when an earlier row has already made it.
    const QString file = QFileInfo::exists(m_files.path(source)) ? m_files.path(source)
                                                                 : m_files.make(source, QStringList{"-i", m_long} << encoding);
    QVERIFY(!file.isEmpty());
    const QJsonObject before = MediaFixture::firstStream(MediaFixture::probe(file), "audio");

    const QString out = m_files.path(output);
    CodecOutputParams param = Param_Create();
    // A simple converter with empty params, so nothing asks for a different codec.
    CodecConverter c = Converter_CreateSimple(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(file).constData(), utf8(out).constData(), utf8(muxer).constData(), param), 1);
    Converter_SetTimeRange(c, start, length);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Param_Release(param);

    const QJsonObject after = MediaFixture::firstStream(MediaFixture::probe(out), "audio");
    QCOMPARE(after.value("codec_name").toString(), before.value("codec_name").toString());
    QCOMPARE(after.value("sample_rate").toString(), before.value("sample_rate").toString());
    QCOMPARE(after.value("channels").toInt(), before.value("channels").toInt());
    const double whole = MediaFixture::playedSeconds(file);
    // A row is a cut when it starts after 0, or when its length is shorter than the whole playing
    // time.
    const bool cut = start > 0 || (length > 0 && length < whole * 1e6);
    if (!cut) {
        // An uncut copy must hold exactly the source's packets.
        QCOMPARE(MediaFixture::packetHashes(out), MediaFixture::packetHashes(file));
    } else {
        // A cut is coded again, at a bit rate within 10 % of the source's.
        const double bitRate = before.value("bit_rate").toString().toDouble();
        QVERIFY2(qAbs(after.value("bit_rate").toString().toDouble() - bitRate) <= bitRate / 10,
                 qPrintable(after.value("bit_rate").toString()));
    }
    // Another container may have no place for the encoder delay that an MP3's tag declares.
    if (QFileInfo(out).suffix() != QFileInfo(file).suffix())
        return;
    // The expected playing time is the range's length, or what remains after the start, e.g. 40 −
    // 30 = 10 s for the rest of the m4a.
    const double wanted = length > 0 ? length / 1e6 : whole - start / 1e6;
    const double played = MediaFixture::playedSeconds(out);
    // The played length must match the range within 1 ms.
    QVERIFY2(qAbs(played - wanted) <= 0.001, qPrintable(QString("plays %1 s, the range %2 s").arg(played).arg(wanted)));
}

void tst_CodecConvert::copiedCutStartsAtZero()
{
    const QString source = m_files.make("copied.m4a", {"-i", m_long, "-c:a", "aac", "-b:a", "128k"});
    QVERIFY(!source.isEmpty());
    const QString out = m_files.path("copied-cut.m4a");
    CodecOutputParams param = Param_Create();
    CodecConverter c = Converter_CreateSimple(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(out).constData(), "ipod", param), 1);
    // The cut is 5 s to 15 s of the 40 s source.
    Converter_SetTimeRange(c, 5000000, 10000000);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0);
    Converter_Release(c);
    Param_Release(param);
    // The cut's times are moved to its own start.
    const double frame = 1024.0 / 44100;
    const QJsonObject probe = MediaFixture::probe(out);
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    QCOMPARE(audio.value("codec_name").toString(), QString("aac"));
    const double start = probe.value("format").toObject().value("start_time").toString().toDouble();
    const double duration = probe.value("format").toObject().value("duration").toString().toDouble();
    QVERIFY2(qAbs(start) <= frame, qPrintable(QString("starts at %1 s").arg(start)));
    QVERIFY2(qAbs(duration - 10.0) <= frame, qPrintable(QString("lasts %1 s").arg(duration)));
}

void tst_CodecConvert::concurrencyLimitHoldsTheSecond()
{
    // Only one converter may run at a time until cleanup resets the limit.
    Codec_SetMaxConverters(1);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 86017);
    Param_SetAudioBitrate(param, 320000);
    CodecConverter first = Converter_Create(-1);
    CodecConverter second = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(first, utf8(m_long).constData(), utf8(m_files.path("first.mp3")).constData(), "mp3", param), 1);
    QCOMPARE(Converter_OpenFile(second, utf8(m_wav).constData(), utf8(m_files.path("second.mp3")).constData(), "mp3", param), 1);
    QCOMPARE(Converter_Start(first), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Converter_GetPosition(first) > 0, 10000);
    // A paused conversion keeps its place; without the pause a fast machine finishes the first too soon.
    QCOMPARE(Converter_Pause(first), 1);
    // The second converter is started while the paused first one still holds the only place.
    QCOMPARE(Converter_Start(second), 1);
    QThread::msleep(300);
    // After 300 ms the second has not moved: it is waiting, yet it counts as running and not
    // finished.
    QCOMPARE(Converter_GetPosition(second), qint64(0));
    QCOMPARE(Converter_IsRunning(second), 1);
    QCOMPARE(Converter_IsFinished(second), 0);
    // Stopping the first frees its place.
    Converter_Stop(first);
    QVERIFY(runToEnd(second));
    QCOMPARE(Converter_IsStopped(second), 0);
    // A waiting converter can be stopped too.
    Converter_Release(first);
    Converter_Release(second);
    Param_Release(param);
}

void tst_CodecConvert::badInputFailsWithoutCrash()
{
    const QByteArray out = utf8(m_files.path("bad.mp3"));
    const QByteArray wav = utf8(m_wav);
    CodecOutputParams param = Param_Create();
    CodecConverter c = Converter_Create(-1);

    // Refused at the open.
    QCOMPARE(Converter_OpenFile(c, utf8(m_files.path("missing.wav")).constData(), out.constData(), "mp3", param), 0);
    // Each of these opens fails for one reason: an unknown muxer name, null params, a null source,
    // or an output folder that does not exist.
    QCOMPARE(Converter_OpenFile(c, wav.constData(), out.constData(), "no-such-muxer", param), 0);
    QCOMPARE(Converter_OpenFile(c, wav.constData(), out.constData(), "mp3", nullptr), 0);
    QCOMPARE(Converter_OpenFile(c, nullptr, out.constData(), "mp3", param), 0);
    QCOMPARE(Converter_OpenFile(c, wav.constData(), utf8(m_files.path("no/such/folder/x.mp3")).constData(), "mp3", param), 0);
    Param_SetAudioCodec(param, 123456); // an id nobody knows
    QCOMPARE(Converter_OpenFile(c, wav.constData(), out.constData(), "mp3", param), 0);
    Param_SetAudioCodec(param, 86054); // known, but without an encoder here
    QCOMPARE(Converter_OpenFile(c, wav.constData(), out.constData(), "asf", param), 0);
    Param_SetAudioCodec(param, -1); // no audio, and the source has nothing else
    QCOMPARE(Converter_OpenFile(c, wav.constData(), out.constData(), "mp3", param), 0);
    // Opening a DVD at the root folder is refused as well.
    QCOMPARE(Converter_OpenDVD(c, "/", out.constData(), "mp3", param), 0);
    // After nothing but failed opens, the converter cannot be started.
    QCOMPARE(Converter_Start(c), 0);
    Converter_Stop(c); // after a failed open, as the capture recorder does
    Converter_Close(c);

    // A file cut short in its middle converts what is there and ends.
    QFile whole(m_long);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(m_files.path("cut-short.wav"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // The first 200 000 bytes of the 40 s 16-bit stereo WAV, at 176 400 bytes per second, hold a
    // little over 1.1 s of sound while its header still describes the whole file.
    cut.write(whole.read(200000));
    cut.close();
    Param_SetAudioCodec(param, 86017);
    // The same handle is used again after all the refusals, and this open succeeds.
    QCOMPARE(Converter_OpenFile(c, utf8(cut.fileName()).constData(), out.constData(), "mp3", param), 1);
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    Converter_Release(c);

    // Null and wrong handles.
    QCOMPARE(Converter_Start(nullptr), 0);
    // Null handles give 0 and do nothing.
    QCOMPARE(Converter_IsFinished(nullptr), 0);
    QCOMPARE(Converter_GetPosition(nullptr), qint64(0));
    Converter_Stop(nullptr);
    Converter_Release(nullptr);
    // A params handle passed as a converter is not accepted as one.
    QCOMPARE(Converter_Start(reinterpret_cast<CodecConverter>(param)), 0);
    Converter_Release(reinterpret_cast<CodecConverter>(param));
    QCOMPARE(Converter_IsFinished(c), 0); // released: unknown now
    Param_Release(param);
}

void tst_CodecConvert::truncatedSourceReportsItsRealLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("encoding");
    QTest::addColumn<bool>("believed"); // whether the length its header declares is taken
    // Both headers declare 7.3 s; the files end after about 2.5 s (less the header's share). An
    // MP3's Info tag counts its bytes too, which the file's size gives the lie to.
    QTest::newRow("mp3") << "declared.mp3" << QStringList{"-c:a", "libmp3lame", "-b:a", "128k"} << false;
    // faststart puts the index at the start of the file, so the index survives the cut and its
    // declared length is believed.
    QTest::newRow("m4a, index first") << "declared.m4a" << QStringList{"-c:a", "aac", "-movflags", "+faststart"} << true;
}

void tst_CodecConvert::truncatedSourceReportsItsRealLength()
{
    QFETCH(QString, name);
    QFETCH(QStringList, encoding);
    QFETCH(bool, believed);
    const QString whole = m_files.tone(name, 7.3, 44100, 2, encoding);
    QVERIFY(!whole.isEmpty());
    QFile in(whole);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString cut = m_files.path("cut-" + name);
    QFile out(cut);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Keeps 2.5 / 7.3 of the bytes, about 34 %.
    out.write(bytes.left(int(bytes.size() * 2.5 / 7.3)));
    out.close();

    const QString converted = m_files.path("from-cut-" + name + ".wav");
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(cut).constData(), utf8(converted).constData(), "wav", param), 1);
    // The length is read right after the open: 7.3 s within 50 ms when the header is believed,
    // otherwise between 2.0 and 2.6 s.
    const qint64 duration = Converter_GetDuration(c);
    if (believed)
        QVERIFY2(qAbs(duration - 7300000) < 50000, qPrintable(QString::number(duration)));
    else
        QVERIFY2(duration > 2000000 && duration < 2600000, qPrintable(QString::number(duration)));
    QCOMPARE(Converter_Start(c), 1);
    QVERIFY(runToEnd(c));
    QCOMPARE(Converter_IsStopped(c), 0); // a source that ends early is still converted
    const qint64 position = Converter_GetPosition(c);
    Converter_Release(c);
    Param_Release(param);
    const double written = MediaFixture::durationOf(converted);
    QVERIFY2(written > 2.0 && written < 2.6, qPrintable(QString("wrote %1 s").arg(written)));
    // The final position must match what was written within 1 ms, so progress ends at the true
    // length.
    QVERIFY2(qAbs(position / 1e6 - written) < 0.001, qPrintable(QString("reports %1 s, wrote %2 s").arg(position / 1e6).arg(written)));
}

void tst_CodecConvert::pairsTheMuxerRefusesFailAtOpen_data()
{
    QTest::addColumn<int>("codecId");
    QTest::addColumn<QString>("muxer");
    QTest::newRow("aac into mp3") << 86018 << "mp3";
    QTest::newRow("mp3 into flac") << 86017 << "flac";
    QTest::newRow("mp3 into adts") << 86017 << "adts";
    QTest::newRow("aac into ogg") << 86018 << "ogg";
    QTest::newRow("flac into mp4") << 86028 << "mp4";
}

void tst_CodecConvert::pairsTheMuxerRefusesFailAtOpen()
{
    QFETCH(int, codecId);
    QFETCH(QString, muxer);
    // Refused at the open, so that the callers' fall-backs run.
    const QByteArray out = utf8(m_files.path("refused." + muxer));
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, codecId);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), out.constData(), utf8(muxer).constData(), param), 0);
    QCOMPARE(Converter_Start(c), 0);
    Converter_Release(c);

    // A sound track described by its rate, channels and format, used by the capture open path.
    CodecTrack track = Track_Create(2);
    Track_SetSampleRate(track, 44100);
    Track_SetChannels(track, 2);
    Track_SetFormat(track, 1);
    CodecConverter capture = Converter_Create(-193);
    // Only the sound track is given; the other two track arguments are null.
    QCOMPARE(Converter_OpenTracks(capture, nullptr, track, nullptr, out.constData(), utf8(muxer).constData(), param), 0);
    Converter_Release(capture);
    Track_Release(track);

    // A merger must refuse the pair at its own open as well.
    CodecMerger m = Merger_Create(-1);
    QCOMPARE(Merger_Open(m, out.constData(), utf8(muxer).constData(), param), 0);
    Merger_Release(m);
    Param_Release(param);
}

void tst_CodecConvert::failedOpenLeavesTheFileAlone()
{
    const QString existing = m_files.path("kept.mp3");
    // The existing file is the WAV copied under an .mp3 name, and its MD5 must not change.
    QVERIFY(QFile::copy(m_wav, existing));
    const QByteArray before = md5Of(existing);
    const QByteArray out = utf8(existing);
    CodecOutputParams refused = Param_Create();
    Param_SetAudioCodec(refused, 86018); // AAC, which the MP3 container cannot hold
    CodecOutputParams unknown = Param_Create();
    Param_SetAudioCodec(unknown, 123456);
    CodecOutputParams fine = Param_Create();

    CodecConverter c = Converter_Create(-1);
    // Three failing opens on the same file: the refused pair, an unknown codec id, and a missing
    // source.
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), out.constData(), "mp3", refused), 0);
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), out.constData(), "mp3", unknown), 0);
    QCOMPARE(Converter_OpenFile(c, utf8(m_files.path("missing.wav")).constData(), out.constData(), "mp3", fine), 0);
    // Stop and Close after failed opens must not touch the file either.
    Converter_Stop(c);
    Converter_Close(c);
    Converter_Release(c);
    CodecTrack track = Track_Create(2);
    Track_SetSampleRate(track, 44100);
    Track_SetChannels(track, 2);
    Track_SetFormat(track, 1);
    CodecConverter capture = Converter_Create(-193);
    QCOMPARE(Converter_OpenTracks(capture, nullptr, track, nullptr, out.constData(), "mp3", refused), 0);
    Converter_Stop(capture);
    Converter_Release(capture);
    Track_Release(track);
    CodecMerger m = Merger_Create(-1);
    QCOMPARE(Merger_Open(m, out.constData(), "mp3", refused), 0);
    Merger_Release(m);
    QCOMPARE(md5Of(existing), before);

    // An open that succeeds but is never started leaves it too.
    CodecConverter unstarted = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(unstarted, utf8(m_wav).constData(), out.constData(), "mp3", fine), 1);
    Converter_Stop(unstarted);
    Converter_Release(unstarted);
    CodecMerger empty = Merger_Create(-1);
    // A merger is opened and started but given no clip, then closed.
    QCOMPARE(Merger_Open(empty, out.constData(), "mp3", fine), 1);
    QCOMPARE(Merger_Start(empty), 1);
    Merger_Close(empty);
    Merger_Release(empty);
    QCOMPARE(md5Of(existing), before);
    Param_Release(refused);
    Param_Release(unknown);
    Param_Release(fine);
}

void tst_CodecConvert::failedStartIsFinal()
{
    // The output folder goes away between the open and the start.
    QVERIFY(QDir(m_files.path(".")).mkdir("vanishing"));
    const QString out = m_files.path("vanishing/out.mp3");
    CodecOutputParams param = Param_Create();
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_wav).constData(), utf8(out).constData(), "mp3", param), 1);
    // The folder is removed between the open and the start, so the start cannot create its output.
    QVERIFY(QDir(m_files.path("vanishing")).removeRecursively());
    // A failed start leaves the converter finished and stopped, not running, just as a stop would.
    QCOMPARE(Converter_Start(c), 0);
    QCOMPARE(Converter_IsFinished(c), 1);
    QCOMPARE(Converter_IsStopped(c), 1);
    QCOMPARE(Converter_IsRunning(c), 0);
    Converter_Stop(c);
    Converter_Release(c);
    Param_Release(param);
}

void tst_CodecConvert::failedWriteEndsStopped_data()
{
    QTest::addColumn<int>("codecId");
    QTest::addColumn<QString>("muxer");
    QTest::newRow("wav") << 65536 << "wav";
    QTest::newRow("mp3") << 86017 << "mp3";
}

void tst_CodecConvert::failedWriteEndsStopped()
{
    QFETCH(int, codecId);
    QFETCH(QString, muxer);
    const QString out = m_files.path("full." + muxer);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, codecId);
    CodecConverter c = Converter_Create(-1);
    QCOMPARE(Converter_OpenFile(c, utf8(m_long).constData(), utf8(out).constData(), utf8(muxer).constData(), param), 1);
    {
        // FileSizeLimit lasts until the end of this block, so only this conversion runs under the
        // 64 KiB limit.
        FileSizeLimit full(64 * 1024);
        QVERIFY(full.active());
        QCOMPARE(Converter_Start(c), 1);
        // runToEnd returns once the conversion ends, and here it ends by failing to write.
        QVERIFY(runToEnd(c));
    }
    // A failure is final like a stop, never a completed conversion.
    QCOMPARE(Converter_IsFinished(c), 1);
    QCOMPARE(Converter_IsStopped(c), 1);
    QCOMPARE(Converter_IsRunning(c), 0);
    QVERIFY(QFileInfo(out).size() <= 64 * 1024);
    Converter_Release(c);
    Param_Release(param);
}

void tst_CodecConvert::outputOnTheSourceIsRefused_data()
{
    QTest::addColumn<QString>("name"); // how the output names the source
    QTest::newRow("same path") << "same";
    QTest::newRow("symbolic link") << "link";
    QTest::newRow("hard link") << "hard";
}

void tst_CodecConvert::outputOnTheSourceIsRefused()
{
    QFETCH(QString, name);
    const QString source = m_files.path("source-" + name + ".wav");
    QVERIFY(QFile::copy(m_wav, source));
    QString output = source;
    // A symbolic link elsewhere in the folder names the same file.
    if (name == "link")
        QVERIFY(QFile::link(source, output = m_files.path("link.wav")));
    // A hard link is made with POSIX link(), which returns 0 on success.
    if (name == "hard")
        QCOMPARE(::link(utf8(source).constData(), utf8(output = m_files.path("hard.wav")).constData()), 0);
    const QByteArray before = md5Of(source);
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 65536);

    CodecConverter c = Converter_Create(-1);
    // Each way of opening is refused: plain, simple, from a stream, and as a merger's clip.
    QCOMPARE(Converter_OpenFile(c, utf8(source).constData(), utf8(output).constData(), "wav", param), 0);
    QCOMPARE(Converter_Start(c), 0);
    Converter_Release(c);
    CodecConverter copy = Converter_CreateSimple(-1);
    QCOMPARE(Converter_OpenFile(copy, utf8(source).constData(), utf8(output).constData(), "wav", param), 0);
    Converter_Release(copy);
    CodecStream stream = Stream_OpenFile(utf8(source).constData(), 0);
    CodecConverter fromStream = Converter_Create(-1);
    QCOMPARE(Converter_OpenStream(fromStream, stream, utf8(output).constData(), "wav", param), 0);
    Converter_Release(fromStream);
    Stream_Release(stream);
    CodecMerger m = Merger_Create(-1);
    // The merger itself opens and starts on that output; adding the source as a clip is what must
    // fail.
    QCOMPARE(Merger_Open(m, utf8(output).constData(), "wav", param), 1);
    QCOMPARE(Merger_Start(m), 1);
    QCOMPARE(Merger_AddFile(m, utf8(source).constData(), 0, 0, param), 0);
    Merger_Close(m);
    Merger_Release(m);
    Param_Release(param);
    QCOMPARE(md5Of(source), before);
}

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_CodecConvert)
#include "tst_CodecConvert.moc"
