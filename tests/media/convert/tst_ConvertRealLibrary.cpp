// Conversion jobs on the real codec library: files made with ffmpeg, results checked
// with ffprobe and mutagen.
#include "codec/MediaFixture.h"
#include "common/ThreadSignalSpy.h"
#include "media/convert/QBaseConvertController.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QRNConverter.h"
#include "media/convert/QRNMergeConverter.h"
#include "media/convert/QXBConvertController.h"
#include "media/records/QXBAudioTagInfo.h"
#include "media/setting/QBaseVEMediaSetting.h"

#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace {

// One conversion job: the controller starts with one reference, and the destructor gives it back.
struct Job
{
    QBaseConvertController* controller = new QBaseConvertController;
    ~Job() { controller->release(); }
    // The controller's own converter info, which every test fills before starting.
    QBaseConverterInfo& info() { return *controller->converterInfo(); }
};

struct Watch
{
    // The spies connect at construction, so nothing emitted earlier is recorded; each test makes
    // its Watch before startConvert.
    explicit Watch(QRNConverter& c)
        : states(&c, &QRNConverter::emitConvertState)
        , progress(&c, &QRNConverter::emitConvertProgress)
    {
    }
    // The first argument of each state signal, in emission order.
    QList<int> stateList() const
    {
        QList<int> out;
        for (const auto& args : states)
            out << args.at(0).toInt();
        return out;
    }
    // -1 when no state has been emitted yet.
    int last() const { return states.isEmpty() ? -1 : states.last().at(0).toInt(); }
    // Pumps the event loop until the state shows up anywhere in the list, or for at most 60 s by
    // default.
    bool waitForState(int state, int timeoutMs = 60000)
    {
        return QTest::qWaitFor([&] { return stateList().contains(state); }, timeoutMs);
    }
    // The worker thread emits both.
    ThreadSignalSpy states;
    // The first argument is the progress value; the tests expect 1 first and 10000 at the end.
    ThreadSignalSpy progress;
};

// What mutagen reads: the title, the ID3 version for MP3, and the md5 of the first cover.
const char* kReadTags = R"(
import sys, json, hashlib
from mutagen import File
from mutagen.id3 import ID3
from mutagen.mp4 import MP4
from mutagen.flac import FLAC
p = sys.argv[1]
out = {}
if p.endswith('.mp3'):
    t = ID3(p)
    out['version'] = list(t.version)
    out['title'] = str(t['TIT2'].text[0])
    out['artist'] = str(t['TPE1'].text[0])
    out['cover'] = hashlib.md5(t.getall('APIC')[0].data).hexdigest()
elif p.endswith('.m4a'):
    t = MP4(p).tags
    out['title'] = t['\xa9nam'][0]
    out['artist'] = t['\xa9ART'][0]
    out['cover'] = hashlib.md5(bytes(t['covr'][0])).hexdigest()
elif p.endswith('.flac'):
    f = FLAC(p)
    out['title'] = f['title'][0]
    out['artist'] = f['artist'][0]
    out['cover'] = hashlib.md5(f.pictures[0].data).hexdigest()
print(json.dumps(out))
)";

// Runs the mutagen script on one file and parses the single JSON line it prints.
QJsonObject readTags(const QString& path)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", kReadTags, path});
    // A timeout or a Python error gives an empty object, so the tag comparisons fail, with
    // mutagen's stderr logged.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning("mutagen: %s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// md5sum prints the hex digest first, so its first 32 characters are the digest on its own.
QByteArray md5sumOf(const QString& path)
{
    QProcess md5sum;
    md5sum.start("md5sum", {path});
    md5sum.waitForFinished();
    return md5sum.readAllStandardOutput().left(32);
}

// Reports whether python3 can import mutagen, which decides whether the tag checks run or are
// skipped.
bool hasMutagen()
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", "import mutagen"});
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

} // namespace

class tst_ConvertRealLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsAndTags_data();
    void convertsAndTags();
    void exportsThroughMediaSetting_data();
    void exportsThroughMediaSetting();
    void stopEndsStopped();
    void missingSourceFails();
    void pauseHoldsAndContinueCompletes();
    void mergesClipsIntoOneFile();
    void mergeNeedsAnOpenMerger();
    void mergeStopLeavesNoMerger();

private:
    // Points the job at a source and an output and picks the container and audio codec; each of
    // these audio jobs sets the video codec id to -1.
    void fillAudioJob(Job& job, const QString& source, const QString& output, const char* format, int codec);
    // The file the tone's seconds 1 to 4 became, as ffprobe and mutagen read it.
    void checkConverted(const QString& output, const QString& codecName, int bitrate, int bits, bool tagged);

    // Names every file the tests use and makes the tones.
    MediaFixture m_files;
    QString m_tone;  // 5 s, 44.1 kHz stereo
    QString m_long;  // 60 s, for stopping and pausing
    QString m_cover; // PNG
    // The PNG's exact bytes; embedding these lets the tag's cover md5 be compared with md5sum of
    // the file on disk.
    QByteArray m_coverBytes;
};

// A failed check here stops the whole run, because every test needs the tones and the cover.
void tst_ConvertRealLibrary::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_tone = m_files.tone("tone.wav", 5.0);
    m_long = m_files.tone("long.wav", 60.0);
    QVERIFY(!m_tone.isEmpty() && !m_long.isEmpty());
    // A solid 64x64 image is saved as PNG and then read back, so the tags carry exactly the file's
    // bytes.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    m_cover = m_files.path("cover.png");
    QVERIFY(image.save(m_cover, "PNG"));
    QFile cover(m_cover);
    QVERIFY(cover.open(QIODevice::ReadOnly));
    m_coverBytes = cover.readAll();
}

void tst_ConvertRealLibrary::fillAudioJob(Job& job, const QString& source, const QString& output,
                                          const char* format, int codec)
{
    job.info().m_srcPath = source;
    job.info().m_destPath = output;
    job.info().m_formatName = format;
    job.info().m_videoParam.m_videoCodecId = -1;
    job.info().m_audioParam.m_audioCodecId = codec;
}

// A bit rate of 0 or a depth of 0 skips that check, and tagged false skips the mutagen part; only
// the WAV row is untagged.
void tst_ConvertRealLibrary::convertsAndTags_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<bool>("tagged");
    QTest::newRow("MP3 192 kbit/s") << "out.mp3" << "mp3" << 86017 << 192000 << 0 << "mp3" << true;
    QTest::newRow("M4A") << "out.m4a" << "ipod" << 86018 << 192000 << 0 << "aac" << true;
    QTest::newRow("FLAC 24-bit") << "out.flac" << "flac" << 86028 << 0 << 24 << "flac" << true;
    QTest::newRow("WAV 32-bit") << "out.wav" << "wav" << 0x10000 << 0 << 32 << "pcm_s32le" << false;
}

// Converts seconds 1 to 4 of the tone with a title, an artist and a cover, and checks the emitted
// states and progress.
void tst_ConvertRealLibrary::convertsAndTags()
{
    QFETCH(QString, output);
    QFETCH(QString, format);
    QFETCH(int, codec);
    QFETCH(int, bitrate);
    QFETCH(int, bits);
    QFETCH(QString, codecName);
    QFETCH(bool, tagged);

    Job job;
    const QString out = m_files.path(output);
    fillAudioJob(job, m_tone, out, format.toUtf8().constData(), codec);
    job.info().m_audioParam.m_audioBitrate = bitrate;
    job.info().m_audioParam.m_bitsPerSample = bits;
    // Times are in microseconds: start at 1 s and keep 3 s of the 5 s tone.
    job.info().m_trimTime.m_startTime = 1000000;
    job.info().m_trimTime.m_duration = 3000000;
    // The title mixes ASCII with two-byte UTF-8 characters; mutagen must read it back unchanged.
    job.info().m_tagSetting.m_title = "T\xc3\xaftle \xc3\xbc";
    job.info().m_tagSetting.m_artist = "Artist";
    job.info().m_tagSetting.m_coverData = m_coverBytes;
    job.info().m_tagSetting.m_coverLength = m_coverBytes.size();

    QRNConverter converter;
    converter.setEnsureSuccess(true);
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForState(4));
    // The full list of states for a clean run, ending in 4, the state the wait above looked for.
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 2, 5, 4}));
    // Progress starts at 1 and ends at 10000.
    QCOMPARE(watch.progress.first().at(0).toUInt(), 1u);
    QCOMPARE(watch.progress.last().at(0).toUInt(), 10000u);

    checkConverted(out, codecName, bitrate, bits, tagged);
}

// An export as the recorder makes it: the recording's media setting (the WAV's source
// record and a preset's output format) and its tag record fill the job.
void tst_ConvertRealLibrary::exportsThroughMediaSetting_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("codecName");
    QTest::addColumn<bool>("tagged");
    // Encoder names are four characters long, padded with a space where shorter.
    QTest::newRow("MP3 192 kbit/s") << "export.mp3" << "mp3" << "MP3 " << 192000 << 0 << "mp3" << true;
    QTest::newRow("M4A") << "export.m4a" << "ipod" << "AAC " << 192000 << 0 << "aac" << true;
    QTest::newRow("FLAC 24-bit") << "export.flac" << "flac" << "FLAC" << 0 << 24 << "flac" << true;
    // Nothing writes APE: the converter falls back to MP3 in the same file.
    QTest::newRow("APE falls back to MP3") << "export.ape" << "ape" << "APE " << 0 << 0 << "mp3" << false;
}

// The job is built by QXBConvertController from a media setting and a tag record instead of by
// filling converter info directly; the output is then checked just as in convertsAndTags.
void tst_ConvertRealLibrary::exportsThroughMediaSetting()
{
    QFETCH(QString, output);
    QFETCH(QString, format);
    QFETCH(QString, encoder);
    QFETCH(int, bitrate);
    QFETCH(int, bits);
    QFETCH(QString, codecName);
    QFETCH(bool, tagged);

    QXBSrcVideoInfo source;
    source.m_formatName = "wav";
    source.m_suffix = "wav";
    source.m_hasAudio = true;
    // 65536 is the same PCM codec id the WAV row of convertsAndTags passes as 0x10000.
    source.m_audioCodecId = 65536;
    source.m_audioEncoder = "PL16";
    source.m_channels = 2;
    source.m_sampleRate = 44100;
    source.m_bitDepth = 16;
    source.m_audioBitrate = 1411200;
    source.m_duration = 5000000;
    QXBFormatInfo preset;
    preset.m_formatName = format;
    preset.m_suffix = QFileInfo(output).suffix();
    preset.m_audioOnly = true;
    preset.m_sameFormatAsSource = false;
    preset.m_sameParamsAsSource = false;
    preset.m_autoFlags = 0;
    preset.m_audioEncoder = encoder;
    preset.m_channels = 2;
    preset.m_sampleRate = 44100;
    preset.m_audioBitrate = quint32(bitrate);
    preset.m_bitDepth = quint32(bits);
    QBaseVEMediaSetting setting;
    setting.setSourceVideoFormat(source);
    setting.setOutputVideoFormat(preset);
    // The input path goes on the media info the setting returns for videoMediaInfo(false).
    setting.videoMediaInfo(false)->m_path = m_tone;

    QXBAudioTagInfo tags;
    tags.m_title = QString::fromUtf8("T\xc3\xaftle \xc3\xbc");
    tags.m_artist = "Artist";
    tags.m_coverData = m_coverBytes;
    tags.m_coverLength = m_coverBytes.size();

    auto* job = new QXBConvertController;
    // setVEMediaSetting fills the source path and format name of the job's converter info, which
    // the comparisons below confirm.
    QVERIFY(job->setVEMediaSetting(&setting));
    job->setVEAudioTagInfo(tags);
    const QString out = m_files.path(output);
    QBaseConverterInfo& info = *job->converterInfo();
    QCOMPARE(info.m_srcPath, m_tone);
    QCOMPARE(info.m_formatName, format);
    info.m_destPath = out;
    info.m_trimTime.m_startTime = 1000000;
    info.m_trimTime.m_duration = 3000000;
    // End time is start plus duration: 1 s + 3 s.
    info.m_trimTime.m_endTime = 4000000;

    QRNConverter converter;
    converter.setEnsureSuccess(true);
    Watch watch(converter);
    const bool started = converter.startConvert(job);
    job->release(); // the converter keeps its own reference
    QVERIFY(started);
    QVERIFY(watch.waitForState(4));
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 2, 5, 4}));

    checkConverted(out, codecName, bitrate, bits, tagged);
}

// Checks codec, sample rate and channels with ffprobe, then depth and bit rate when the row gives
// them, then the duration against a reference cut, and last the tags.
void tst_ConvertRealLibrary::checkConverted(const QString& out, const QString& codecName, int bitrate, int bits,
                                            bool tagged)
{
    const QString output = QFileInfo(out).fileName();
    // The reference is made in the container that belongs to the codec, whatever the output's suffix.
    const QString referenceSuffix = codecName == "aac" ? "m4a" : codecName == "mp3" || codecName == "flac" ? codecName : "wav";
    // In the APE row codecName is mp3, so the reference is reference-export.mp3 while the output
    // stays export.ape.
    const QJsonObject probe = MediaFixture::probe(out);
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    QCOMPARE(audio.value("codec_name").toString(), codecName);
    QCOMPARE(audio.value("sample_rate").toString().toInt(), 44100);
    QCOMPARE(audio.value("channels").toInt(), 2);
    // Depth comes from bits_per_raw_sample, a string in the probe output, or from bits_per_sample
    // when that string reads 0.
    if (bits) {
        int depth = audio.value("bits_per_raw_sample").toString().toInt();
        if (depth == 0)
            depth = audio.value("bits_per_sample").toInt();
        QCOMPARE(depth, bits);
    }
    if (bitrate) {
        const double got = audio.value("bit_rate").toString().toDouble();
        // The bit rate may stray by 5%: for 192000 anything from 182400 to 201600 passes.
        QVERIFY2(qAbs(got - bitrate) <= bitrate * 0.05, qPrintable(QString("bit rate %1").arg(got)));
    }
    // The tool's own cut of the same range says what the container makes of 3 s.
    const QString reference = m_files.make("reference-" + QFileInfo(out).completeBaseName() + "." + referenceSuffix, {"-ss", "1", "-t", "3", "-i", m_tone, "-c:a",
                                                                   codecName == "aac" ? "aac" : codecName == "mp3" ? "libmp3lame" : codecName});
    // The durations may differ by one codec frame: 1152/44100 ≈ 26.1 ms for MP3, 1024/44100 ≈ 23.2
    // ms for AAC, 4608/44100 ≈ 104.5 ms for FLAC, one sample otherwise.
    const double frame = codecName == "mp3" ? 1152.0 / 44100 : codecName == "aac" ? 1024.0 / 44100 : codecName == "flac" ? 4608.0 / 44100 : 1.0 / 44100;
    const double duration = MediaFixture::durationOf(out);
    QVERIFY2(qAbs(duration - MediaFixture::durationOf(reference)) <= frame + 1e-6,
             qPrintable(QString("duration %1, tool %2").arg(duration).arg(MediaFixture::durationOf(reference))));

    if (!tagged)
        return;
    // The tags come last, so without mutagen the test is skipped only after the stream checks have
    // passed.
    if (!hasMutagen())
        QSKIP("python3-mutagen is not installed");
    const QJsonObject tags = readTags(out);
    QCOMPARE(tags.value("title").toString(), QString::fromUtf8("T\xc3\xaftle \xc3\xbc"));
    QCOMPARE(tags.value("artist").toString(), QString("Artist"));
    // Both sides are the 32 hex digits of an MD5, so the embedded picture must match the PNG on
    // disk byte for byte.
    QCOMPARE(tags.value("cover").toString().toLatin1(), md5sumOf(m_cover));
    // MP3 tags must be written as ID3 version 2.3.0.
    if (output.endsWith(".mp3"))
        QCOMPARE(tags.value("version").toArray(), QJsonArray({2, 3, 0}));
}

// Stops a running conversion and expects state 3, both from the getter and as the last signal.
void tst_ConvertRealLibrary::stopEndsStopped()
{
    Job job;
    fillAudioJob(job, m_long, m_files.path("stopped.mp3"), "mp3", 86017);
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    // The 60 s source keeps the job in state 5 long enough to be stopped there.
    QVERIFY(watch.waitForState(5));
    QVERIFY(converter.stopConvert(true)); // returns once the worker has ended
    QCOMPARE(converter.convertProcessState(), 3);
    QTRY_COMPARE(watch.last(), 3);
    // Progress still ends at 10000 after a stop.
    QCOMPARE(watch.progress.last().at(0).toUInt(), 10000u);
}

// A source that does not exist still starts, then fails with state 6.
void tst_ConvertRealLibrary::missingSourceFails()
{
    Job job;
    fillAudioJob(job, m_files.path("missing.wav"), m_files.path("never.mp3"), "mp3", 86017);
    QRNConverter converter;
    converter.setEnsureSuccess(true);
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForState(6));
    // Fails after states 0 and 1, without reaching 2.
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 6}));
}

// Pauses a running conversion, resumes it and expects a complete output.
void tst_ConvertRealLibrary::pauseHoldsAndContinueCompletes()
{
    Job job;
    const QString out = m_files.path("paused.flac");
    fillAudioJob(job, m_long, out, "flac", 86028);
    QRNConverter converter;
    Watch watch(converter);
    QVERIFY(converter.startConvert(job.controller));
    QVERIFY(watch.waitForState(5));
    // On a fast machine the job can finish first; then pausing fails and the test is skipped
    // rather than failed.
    if (!converter.pauseConvert())
        QSKIP("the conversion ended before it could be paused");
    // 8 is the state while paused.
    QTRY_COMPARE(watch.last(), 8);
    QVERIFY(converter.continueConvert());
    QVERIFY(watch.waitForState(4));
    // After 8 the job goes back to 5 and ends in 4.
    QCOMPARE(watch.stateList(), QList<int>({0, 1, 2, 5, 8, 5, 4}));
    // Pausing drops nothing: the output is the whole 60 s, within 0.2 s.
    QVERIFY(qAbs(MediaFixture::durationOf(out) - 60.0) < 0.2);
}

// Merges three clips of the tone into one MP3 and checks the total length.
void tst_ConvertRealLibrary::mergesClipsIntoOneFile()
{
    const QString out = m_files.path("merged.mp3");
    // All three clips write to the same output; a duration of 0 keeps the whole 5 s tone, so only
    // the middle clip is cut, to its seconds 1 to 3.
    Job clips[3];
    const qint64 durations[3] = {0, 2000000, 0}; // the middle clip is trimmed to 2 s
    for (int i = 0; i < 3; ++i) {
        fillAudioJob(clips[i], m_tone, out, "mp3", 86017);
        clips[i].info().m_audioParam.m_audioBitrate = 128000;
        clips[i].info().m_trimTime.m_startTime = i == 1 ? 1000000 : 0;
        clips[i].info().m_trimTime.m_duration = durations[i];
    }
    QRNMergeConverter merger;
    merger.setEnsureSuccess(true);
    Watch watch(merger);
    // startConvert with the first clip opens the merger; every clip, the first one included, is
    // then added as a task.
    QVERIFY(merger.startConvert(clips[0].controller));
    for (int i = 0; i < 3; ++i) {
        // Only states emitted after this point belong to the clip being added.
        const int before = watch.states.size();
        QVERIFY(merger.addMergerTask(clips[i].controller));
        // Waits until a new state has arrived and the latest one is no longer 5.
        QTRY_VERIFY_WITH_TIMEOUT(watch.states.size() > before && watch.last() != 5, 60000);
        // Each clip reports 5 then 4.
        QCOMPARE(watch.stateList().mid(before), QList<int>({5, 4}));
        QCOMPARE(watch.progress.last().at(0).toUInt(), 10000u);
    }
    QVERIFY(merger.finishMerger());
    // 5 + 2 + 5 = 12 s, with 50 ms of slack.
    const double expected = 5.0 + 2.0 + 5.0;
    const double duration = MediaFixture::durationOf(out);
    QVERIFY2(qAbs(duration - expected) <= 0.05, qPrintable(QString("duration %1").arg(duration)));
}

// Adding a task before startConvert fails, as does a null controller for either call.
void tst_ConvertRealLibrary::mergeNeedsAnOpenMerger()
{
    Job clip;
    fillAudioJob(clip, m_tone, m_files.path("never-merged.mp3"), "mp3", 86017);
    QRNMergeConverter merger;
    QVERIFY(!merger.addMergerTask(clip.controller));
    QVERIFY(!merger.addMergerTask(nullptr));
    QVERIFY(!merger.startConvert(nullptr));
}

// Stopping a merge ends in state 3 and discards the merger, so a later task is refused.
void tst_ConvertRealLibrary::mergeStopLeavesNoMerger()
{
    Job clip;
    fillAudioJob(clip, m_long, m_files.path("merge-stopped.mp3"), "mp3", 86017);
    QRNMergeConverter merger;
    Watch watch(merger);
    QVERIFY(merger.startConvert(clip.controller));
    QVERIFY(merger.addMergerTask(clip.controller));
    QVERIFY(watch.waitForState(5));
    QVERIFY(merger.stopConvert(true));
    QTRY_COMPARE(watch.last(), 3);
    QVERIFY(!merger.addMergerTask(clip.controller)); // the merger is gone
}

// Creates a QCoreApplication, whose event loop the spies, qWaitFor and the QTRY macros rely on.
QTEST_GUILESS_MAIN(tst_ConvertRealLibrary)
#include "tst_ConvertRealLibrary.moc"
