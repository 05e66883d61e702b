// The analyzer on real files made in the test: source values against ffprobe,
// stream names, tags written by mutagen, DRM brands and the cover frame.
#include "codec/MediaFixture.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/records/QBaseVEMediaInfo.h"
#include "media/records/QXBAudioTagInfo.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtTest>

namespace {

// Runs python3 -c with the script and arguments. It returns true only if the script ends within 30
// seconds with exit code 0, so a missing interpreter and a failing script both give false.
bool runPython(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start("/usr/bin/python3", QStringList{"-c", script} + arguments);
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

// Lists the audio names first, then the subtitle names, each in the analyzer's order, so one list
// can be compared with a row's expected names.
QStringList namesOf(const QBaseVEMediaInfo& info)
{
    QStringList names;
    for (const AudioItemInfo& item : info.m_audioInfo.m_audioItems)
        names << item.m_name;
    for (const subltItemInfo& item : info.m_subtitleInfo.m_items)
        names << item.m_name;
    return names;
}

} // namespace

// Runs the analyzer on files the fixture creates and checks its results against ffprobe and the
// known inputs. m_video is made once and shared by every slot that reads it.
class tst_QVEBaseMediaAnalyzer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sourceValuesMatchProbe();
    void streamNames_data();
    void streamNames();
    void tagsWrittenByMutagen();
    void drmBrands();
    void coverFrame();

private:
    MediaFixture m_media;
    QString m_video;
};

void tst_QVEBaseMediaAnalyzer::initTestCase()
{
    // If initTestCase fails, QtTest runs none of the later test functions.
    QVERIFY(m_media.isValid());
    // Two seconds of a 320x240, 25 fps test picture with a 44.1 kHz stereo tone, coded as MPEG-4
    // and AAC; -shortest stops at the shorter input.
    m_video = m_media.make("video.mp4", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-f", "lavfi",
                                         "-i", "sine=sample_rate=44100:duration=2", "-ac", "2", "-c:v", "mpeg4",
                                         "-c:a", "aac", "-shortest"});
    QVERIFY(!m_video.isEmpty());
}

void tst_QVEBaseMediaAnalyzer::sourceValuesMatchProbe()
{
    // ffprobe's own reading of the file is the reference for every value below.
    const QJsonObject probe = MediaFixture::probe(m_video);
    const QJsonObject video = MediaFixture::firstStream(probe, "video");
    const QJsonObject audio = MediaFixture::firstStream(probe, "audio");
    QVEBaseMediaAnalyzer analyzer(m_video, nullptr);
    QXBSrcVideoInfo info;
    QVERIFY(analyzer.getSrcVideoInfo(info, -1));
    QCOMPARE(analyzer.getProgrCount(), 1);
    QVERIFY(!analyzer.IsDVDFile());
    QCOMPARE(info.m_programName, QString("video"));
    QCOMPARE(qint64(info.m_width), qint64(video["width"].toInt()));
    QCOMPARE(qint64(info.m_height), qint64(video["height"].toInt()));
    // The rate is compared as "num/den" text, the form ffprobe gives, such as 25/1.
    QCOMPARE(QString("%1/%2").arg(info.m_frameRateNum).arg(info.m_frameRateDen), video["r_frame_rate"].toString());
    // ffprobe gives bit rates and the sample rate as strings, so they are parsed before comparing.
    QCOMPARE(qint64(info.m_videoBitrate), video["bit_rate"].toString().toLongLong());
    QCOMPARE(qint64(info.m_sampleRate), audio["sample_rate"].toString().toLongLong());
    QCOMPARE(qint64(info.m_channels), qint64(audio["channels"].toInt()));
    QCOMPARE(qint64(info.m_audioBitrate), audio["bit_rate"].toString().toLongLong());
    // Durations are in microseconds: ffprobe's seconds times 1e6, rounded, must agree within 1, so
    // 2.000000 s would be 2000000.
    QVERIFY(qAbs(info.m_duration - qRound64(probe["format"].toObject()["duration"].toString().toDouble() * 1e6)) <= 1);
    QCOMPARE(info.m_fileSize, QFileInfo(m_video).size());
    QVERIFY(info.m_hasVideo && info.m_hasAudio && !info.m_isDisc && !info.m_isCDTrack);
    QCOMPARE(info.m_audioStreamCount, 1);
    QCOMPARE(info.m_suffix, QString("mp4"));
    QCOMPARE(info.m_formatName, QString("mp4"));
    QCOMPARE(info.m_showFormat, QString("MP4"));
    QCOMPARE(info.m_videoCodecId, 13); // MPEG-4
    QCOMPARE(info.m_audioCodecId, 86018); // AAC
}

// Names are expected as "Language (codec)". A missing language reads Undefined, and a title takes
// the place of an empty language. A subtitle adds its title in parentheses before the codec, and a
// mov_text stream with neither shows only the codec.
void tst_QVEBaseMediaAnalyzer::streamNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    // Mapping the one input three times gives three audio streams, and the middle one has no
    // language tag.
    QTest::newRow("three languages in one mkv")
        << "languages.mkv"
        << QStringList{"-f", "lavfi", "-i", "sine=duration=1", "-map", "0", "-map", "0", "-map", "0",
                       "-c:a:0", "aac", "-c:a:1", "libmp3lame", "-c:a:2", "ac3",
                       "-metadata:s:a:0", "language=eng", "-metadata:s:a:2", "language=ger"}
        << QStringList{"English (aac)", "Undefined (mp3)", "German (ac3)"};
    QTest::newRow("a titled track") << "titled.mkv"
                                    << QStringList{"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "flac",
                                                   "-metadata:s:a:0", "language=", "-metadata:s:a:0",
                                                   "title=Director"}
                                    << QStringList{"Director (flac)"};
    QTest::newRow("forced french subtitles")
        << "subtitled.mkv"
        << QStringList{"-f", "lavfi", "-i", "sine=duration=1", "-i", "SUBS", "-map", "0", "-map", "1", "-c:a", "aac",
                       "-c:s", "srt", "-metadata:s:s:0", "language=fre", "-metadata:s:s:0", "title=Forced"}
        << QStringList{"Undefined (aac)", "French (Forced)(subrip)"};
    QTest::newRow("mov_text alone")
        << "subtitled.mp4"
        << QStringList{"-f", "lavfi", "-i", "sine=duration=1", "-i", "SUBS", "-map", "0", "-map", "1", "-c:a", "aac",
                       "-c:s", "mov_text", "-metadata:s:a:0", "language=", "-metadata:s:s:0", "language="}
        << QStringList{"Undefined (aac)", "mov_text"};
}

// Writes a one-cue SRT file into the fixture and puts its path wherever a row says SUBS; rows
// without SUBS are left as they are.
void tst_QVEBaseMediaAnalyzer::streamNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    const QString srt = m_media.path("subs.srt");
    QFile file(srt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1\n00:00:00,000 --> 00:00:00,500\nBonjour\n");
    file.close();
    arguments.replaceInStrings("SUBS", srt);
    const QString path = m_media.make(name, arguments);
    QVERIFY(!path.isEmpty());
    QVEBaseMediaAnalyzer analyzer(path, nullptr);
    QBaseVEMediaInfo info;
    QVERIFY(analyzer.getVEMediaInfo(info, -1));
    QCOMPARE(namesOf(info), expected);
    // The path is reported as given, and a file with one program reports index 0.
    QCOMPARE(info.m_path, path);
    QCOMPARE(info.m_programIndex, 0);
    // Each audio item's index is expected to equal its position in the list.
    for (int i = 0; i < info.m_audioInfo.m_audioItems.size(); ++i) {
        QCOMPARE(info.m_audioInfo.m_audioItems[i].m_index, i);
        QVERIFY(info.m_audioInfo.m_audioItems[i].m_enabled);
    }
    for (const subltItemInfo& item : info.m_subtitleInfo.m_items)
        QVERIFY(item.m_inUse);
}

// Writes tags with mutagen, a separate writer, and reads them back: ID3v2.3 frames into an MP3,
// and title and artist atoms into an M4A.
void tst_QVEBaseMediaAnalyzer::tagsWrittenByMutagen()
{
    const QString mp3 = m_media.tone("tagged.mp3", 1);
    const QString m4a = m_media.tone("tagged.m4a", 1);
    const char* id3 = R"(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TPE2, TCOM, TALB, TCON, COMM, TCOP, TRCK
t = ID3()
t.add(TIT2(encoding=1, text='Nocturne'))
t.add(TPE1(encoding=1, text='Pianist'))
t.add(TPE2(encoding=1, text='Ensemble'))
t.add(TCOM(encoding=1, text='Chopin'))
t.add(TALB(encoding=1, text='Nights'))
t.add(TCON(encoding=1, text='Classical'))
t.add(COMM(encoding=1, lang='eng', desc='', text='quiet'))
t.add(TCOP(encoding=1, text='2020 Label'))
t.add(TRCK(encoding=1, text='5/12'))
t.save(sys.argv[1], v2_version=3)
)";
    const char* mp4 = R"(
import sys
from mutagen.mp4 import MP4
f = MP4(sys.argv[1])
f['\xa9nam'] = ['Etude']
f['\xa9ART'] = ['Pianist']
f.save()
)";
    // Skips rather than fails where the mutagen module cannot be imported.
    if (!runPython("import mutagen", {}))
        QSKIP("python3-mutagen is not installed");
    QVERIFY(runPython(id3, {mp3}));
    QVERIFY(runPython(mp4, {m4a}));

    QVEBaseMediaAnalyzer analyzer(mp3, nullptr);
    QXBAudioTagInfo tags;
    QVERIFY(analyzer.getAudioTagInfo(tags, -1));
    QCOMPARE(tags.m_title, QString("Nocturne"));
    QCOMPARE(tags.m_artist, QString("Pianist"));
    QCOMPARE(tags.m_albumArtist, QString("Ensemble"));
    QCOMPARE(tags.m_composer, QString("Chopin"));
    QCOMPARE(tags.m_album, QString("Nights"));
    QCOMPARE(tags.m_genre, QString("Classical"));
    QCOMPARE(tags.m_comment, QString("quiet"));
    QCOMPARE(tags.m_copyright, QString("2020 Label"));
    QCOMPARE(tags.m_track, QString("5/12")); // from the metadata only
    // No picture frame was written, so the cover length is 0.
    QCOMPARE(tags.m_coverLength, 0);

    QVEBaseMediaAnalyzer mp4Analyzer(m4a, nullptr);
    QXBAudioTagInfo mp4Tags;
    QVERIFY(mp4Analyzer.getAudioTagInfo(mp4Tags, -1));
    QCOMPARE(mp4Tags.m_title, QString("Etude"));
    QCOMPARE(mp4Tags.m_artist, QString("Pianist"));
}

// An MP4 whose brand is "aax " counts as Audible DRM and not as Apple DRM. A plain MP3 counts as
// neither, and so does a file that does not exist.
void tst_QVEBaseMediaAnalyzer::drmBrands()
{
    const QString aax = m_media.tone("book.mp4", 1, 44100, 2, {"-c:a", "aac", "-brand", "aax "});
    const QString mp3 = m_media.tone("song.mp3", 1);
    QVERIFY(!aax.isEmpty() && !mp3.isEmpty());
    QVEBaseMediaAnalyzer book(aax, nullptr);
    QVERIFY(book.isAudibleDrmFile(-1));
    QVERIFY(!book.isAppleDrmFile(-1));
    QVEBaseMediaAnalyzer song(mp3, nullptr);
    QVERIFY(!song.isAudibleDrmFile(-1));
    QVERIFY(!song.isAppleDrmFile(-1));
    QVEBaseMediaAnalyzer missing(m_media.path("missing.mp4"), nullptr);
    QVERIFY(!missing.isAudibleDrmFile(-1));
    QVERIFY(!missing.loadFileInfo()); // the failed open is remembered
    QCOMPARE(missing.getProgrCount(), 0);
}

// The 320x240 video's cover is fitted into 160x160 with its shape kept, which gives 160x120. A
// tone with no picture still returns true but leaves the image null, so true alone does not mean
// an image was found.
void tst_QVEBaseMediaAnalyzer::coverFrame()
{
    QVEBaseMediaAnalyzer analyzer(m_video, nullptr);
    QImage image;
    QVERIFY(analyzer.getMediaCoverImage(image, 160, 160, -1));
    QCOMPARE(image.size(), QSize(160, 120));
    const QString mp3 = m_media.tone("plain.mp3", 1);
    QVEBaseMediaAnalyzer sound(mp3, nullptr);
    QImage none;
    QVERIFY(sound.getMediaCoverImage(none, 160, 160, -1));
    QVERIFY(none.isNull());
}

QTEST_GUILESS_MAIN(tst_QVEBaseMediaAnalyzer)
#include "tst_QVEBaseMediaAnalyzer.moc"
