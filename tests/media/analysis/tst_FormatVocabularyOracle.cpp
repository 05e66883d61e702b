// The format vocabulary checked by tools that know nothing of it: every muxer name is
// one ffmpeg lists, and every encoder row's codec id makes a file of that codec when the
// codec library converts with it.
#include "codec/MediaFixture.h"
#include "media/analysis/QFormatAnalysisManager.h"
#include "platform/codec/Codrava.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Rows the engine cannot write here, and why.
const QHash<QString, QString>& unwritable()
{
    // Keys are four characters, some padded with spaces. The reasons become QEXPECT_FAIL messages
    // for rows that cannot be written here.
    static const QHash<QString, QString> rows{
        {"WMV3", "FFmpeg has no WMV3 encoder"},
        {"VC-1", "FFmpeg has no VC-1 encoder"},
        {"DV60", "the codec library hands NTSC DV 4:2:0 pictures; that profile takes only 4:1:1 or 4:2:2"},
        {"WMA3", "FFmpeg has no WMA Pro encoder"},
        {"AMRN", "no AMR-NB encoder in this FFmpeg"},
        {"AMRW", "no AMR-WB encoder in this FFmpeg"},
        {"BMP ", "pictures: no single-picture muxer of that name"},
        {"PNG ", "pictures: no single-picture muxer of that name"},
        {"TIFF", "pictures: no single-picture muxer of that name"},
        {"JPEG", "pictures: no single-picture muxer of that name"},
    };
    return rows;
}

// Where one encoder row is written and what ffprobe must report for it. The defaults give a 320 by
// 240 picture at 25 frames per second, or 44.1 kHz stereo sound.
struct Target
{
    QString muxer;
    QString suffix;
    QString codecName; // what ffprobe calls the codec
    int width = 320;
    int height = 240;
    int rateNum = 25;
    int rateDen = 1;
    int sampleRate = 44100;
    int channels = 2;
};

Target targetOf(const QString& key)
{
    // Positional fields: muxer, suffix, ffprobe codec name, width, height, rate numerator, rate
    // denominator, sample rate, channels. Audio rows set zero for the picture fields only to reach
    // the later ones.
    static const QHash<QString, Target> targets{
        {"MP43", {"avi", "avi", "msmpeg4v3"}},
        {"FLV1", {"flv", "flv", "flv1"}},
        {"VP8 ", {"webm", "webm", "vp8"}},
        {"VP9 ", {"webm", "webm", "vp9"}},
        {"MJPG", {"avi", "avi", "mjpeg"}},
        {"MP4V", {"mp4", "mp4", "mpeg4"}},
        {"WMV1", {"asf", "wmv", "wmv1"}},
        {"WMV2", {"asf", "wmv", "wmv2"}},
        {"WMV3", {"asf", "wmv", "wmv3"}},
        {"THEO", {"ogg", "ogv", "theora"}},
        {"MPLV", {"mpeg", "mpg", "mpeg1video"}},
        {"MP2V", {"vob", "vob", "mpeg2video"}},
        {"H263", {"3gp", "3gp", "h263", 352, 288}},
        {"H264", {"mp4", "mp4", "h264"}},
        {"H265", {"mp4", "mp4", "hevc"}},
        {"XVID", {"avi", "avi", "mpeg4"}},
        {"DIVX", {"avi", "avi", "mpeg4"}},
        {"DV60", {"dv", "dv", "dvvideo", 720, 480, 30000, 1001, 48000}},
        {"DV50", {"dv", "dv", "dvvideo", 720, 576, 25, 1, 48000}},
        {"VC-1", {"asf", "wmv", "vc1"}},
        {"PR42", {"mov", "mov", "prores"}},
        {"PR44", {"mov", "mov", "prores"}},
        {"PRLT", {"mov", "mov", "prores"}},
        {"PRHQ", {"mov", "mov", "prores"}},
        {"PRPX", {"mov", "mov", "prores"}},
        {"APNG", {"apng", "png", "apng"}},
        {"GIF ", {"gif", "gif", "gif"}},
        {"WEBP", {"webp", "webp", "webp"}},
        {"BMP ", {"bmp", "bmp", "bmp"}},
        {"PNG ", {"png", "png", "png"}},
        {"TIFF", {"tiff", "tiff", "tiff"}},
        {"JPEG", {"jpeg", "jpg", "mjpeg"}},

        {"PLU8", {"wav", "wav", "pcm_u8"}},
        {"PL16", {"wav", "wav", "pcm_s16le"}},
        {"PL24", {"wav", "wav", "pcm_s24le"}},
        {"PB16", {"aiff", "aiff", "pcm_s16be"}},
        {"PB24", {"aiff", "aiff", "pcm_s24be"}},
        {"PCMF", {"wav", "wav", "pcm_f32le"}},
        {"AC-3", {"ac3", "ac3", "ac3"}},
        {"EAC3", {"matroska", "mka", "eac3"}},
        {"WMA3", {"asf", "wma", "wmapro"}},
        {"WMA2", {"asf", "wma", "wmav2"}},
        {"WMA1", {"asf", "wma", "wmav1"}},
        {"MP3 ", {"mp3", "mp3", "mp3"}},
        {"AAC ", {"ipod", "m4a", "aac"}},
        {"VBIS", {"ogg", "ogg", "vorbis"}},
        {"MP2A", {"mp2", "mp2", "mp2"}},
        // The row shares 16-bit PCM's id: an "APE" conversion writes PCM.
        {"APE ", {"wav", "wav", "pcm_s16le"}},
        {"CAF ", {"mov", "mov", "adpcm_ima_qt"}},
        {"FLAC", {"flac", "flac", "flac"}},
        {"AMRN", {"amr", "amr", "amr_nb", 0, 0, 0, 0, 8000, 1}},
        {"SWFA", {"flv", "flv", "adpcm_swf"}},
        {"DTS ", {"matroska", "mka", "dts", 0, 0, 0, 0, 48000}},
        {"AMRW", {"amr", "amr", "amr_wb", 0, 0, 0, 0, 16000, 1}},
        {"ALAC", {"ipod", "m4a", "alac"}},
    };
    // An unknown key yields a Target with an empty muxer, which the test reports as a row without
    // a target.
    return targets.value(key);
}

// Polls every 5 ms and returns false after 60 seconds without the converter finishing.
bool runToEnd(CodecConverter c)
{
    QElapsedTimer t;
    t.start();
    while (!Converter_IsFinished(c)) {
        if (t.elapsed() > 60000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

class tst_FormatVocabularyOracle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyMuxerExists();
    void everyEncoderRowWritesItsCodec_data();
    void everyEncoderRowWritesItsCodec();

private:
    MediaFixture m_files;
    QString m_tone;
    QString m_picture;
};

void tst_FormatVocabularyOracle::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Half a second of 44.1 kHz stereo tone, the source for every audio row.
    m_tone = m_files.tone("tone.wav", 0.5, 44100, 2);
    // 0.4 seconds of test pattern with a sine tone, stored as ffv1 and PCM in Matroska, the source
    // for every video row.
    m_picture = m_files.make("pictures.mkv", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=0.4",
                                              "-f", "lavfi", "-i", "sine=frequency=440:duration=0.4",
                                              "-c:v", "ffv1", "-c:a", "pcm_s16le", "-shortest"});
    // An empty path means ffmpeg failed to make a fixture, so the whole run is skipped.
    if (m_tone.isEmpty() || m_picture.isEmpty())
        QSKIP("ffmpeg cannot make the fixtures");
}

// FFmpeg lists every muxer of the table but four kinds: "framedump" is the codec
// library's own, nothing writes "ape", and single pictures go through FFmpeg's image2
// muxer rather than muxers named "bmp", "png", "tiff" and "jpeg".
void tst_FormatVocabularyOracle::everyMuxerExists()
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-muxers"});
    QVERIFY(ffmpeg.waitForFinished(30000));
    QSet<QString> muxers;
    // Matches muxer lines whose second flag is E and whose first is D or blank. The captured name
    // can be a comma list, split below.
    const QRegularExpression line(QStringLiteral("^\\s*[D ]E\\s+(\\S+)"));
    for (const QString& text : QString::fromUtf8(ffmpeg.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch()) {
            for (const QString& name : m.captured(1).split(','))
                muxers.insert(name);
        }
    }
    // A muxer ffmpeg surely has, so an empty or misparsed listing fails here instead of every row
    // failing below.
    QVERIFY(muxers.contains("matroska"));

    const QSet<QString> notInFfmpeg{"framedump", "ape", "bmp", "png", "tiff", "jpeg"};
    QFormatAnalysisManager vocabulary;
    const RNFileFormat* formats = nullptr;
    const int count = vocabulary.getFileFormatArray(&formats);
    for (int i = 0; i < count; ++i) {
        const QString muxer = QLatin1String(formats[i].muxerName);
        // A lookup by short name must give back the row's muxer.
        QCOMPARE(vocabulary.getFileFormatForName(QLatin1String(formats[i].shortName)), muxer);
        // Works as an exclusive or: a muxer must be in ffmpeg's list exactly when it is not an
        // exception, so an exception that ffmpeg does list also fails.
        QVERIFY2(muxers.contains(muxer) != notInFfmpeg.contains(muxer), qPrintable(muxer));
    }
}

void tst_FormatVocabularyOracle::everyEncoderRowWritesItsCodec_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("codecId");
    QTest::addColumn<bool>("video");
    QFormatAnalysisManager vocabulary;
    for (bool video : {true, false}) {
        const RNEncoder* encoders = nullptr;
        const int count = vocabulary.getEncoderArray(&encoders, video);
        for (int i = 0; i < count; ++i) {
            // Row names join the stream kind and key, such as "audio MP3 ".
            QTest::newRow(qPrintable(QString("%1 %2").arg(video ? "video" : "audio", encoders[i].key)))
                << QString(encoders[i].key) << encoders[i].codecId << video;
        }
    }
}

void tst_FormatVocabularyOracle::everyEncoderRowWritesItsCodec()
{
    QFETCH(QString, key);
    QFETCH(int, codecId);
    QFETCH(bool, video);
    const Target target = targetOf(key);
    QVERIFY2(!target.muxer.isEmpty(), "every row has a target");

    // Spaces in keys become underscores in file names, so "MP3 " writes row-MP3_.mp3.
    const QString out = m_files.path(QString("row-%1.%2").arg(QString(key).replace(' ', '_'), target.suffix));
    CodecOutputParams param = Param_Create();
    // Only one stream kind gets the row's codec id; the other is set to -1.
    Param_SetVideoCodec(param, video ? codecId : -1);
    Param_SetAudioCodec(param, video ? -1 : codecId);
    if (video) {
        Param_SetVideoSize(param, target.width, target.height);
        Param_SetFrameRate(param, target.rateNum, target.rateDen);
    } else {
        Param_SetSampleRate(param, target.sampleRate);
        Param_SetChannels(param, target.channels);
        // The WMA encoders need a bit rate, and DTS a high one.
        Param_SetAudioBitrate(param, key == "DTS " ? 768000 : 192000);
    }
    CodecConverter c = Converter_Create(-1);
    const QByteArray source = (video ? m_picture : m_tone).toUtf8();
    const int opened = Converter_OpenFile(c, source.constData(), out.toUtf8().constData(),
                                          target.muxer.toUtf8().constData(), param);
    Param_Release(param);
    bool converted = false;
    // 1 from both calls counts as success; otherwise converted stays false and the row fails
    // below.
    if (opened == 1 && Converter_Start(c) == 1) {
        QVERIFY(runToEnd(c));
        // A finished conversion counts only when Converter_IsStopped reports 0.
        converted = Converter_IsStopped(c) == 0;
    }
    Converter_Close(c);
    Converter_Release(c);

    // Only a finished conversion can pass: a probe would not change the verdict of the others.
    const QString written = converted
        ? MediaFixture::firstStream(MediaFixture::probe(out), video ? "video" : "audio").value("codec_name").toString()
        : QString();
    // With Continue, the next check may fail without stopping the test. A row in the table that
    // starts passing is reported as an unexpected pass, which QTest counts as a failure.
    if (unwritable().contains(key))
        QEXPECT_FAIL("", qPrintable(unwritable().value(key)), Continue);
    // The message shows the open result, whether conversion finished and the codec ffprobe found.
    QVERIFY2(converted && written == target.codecName,
             qPrintable(QString("opened %1, converted %2, wrote \"%3\"").arg(opened).arg(converted).arg(written)));
}

// QTEST_GUILESS_MAIN makes a QCoreApplication, which QProcess and the timers need without widgets.
QTEST_GUILESS_MAIN(tst_FormatVocabularyOracle)
#include "tst_FormatVocabularyOracle.moc"
