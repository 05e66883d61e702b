// The analyzer's disc, program, DRM and bit-rate rules on the codec library's
// recording double, where sources the library cannot open here are scripted.
#include "CodravaDouble.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/analysis/QXBSrcVideoInfo.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace codrava_double;

// Each test scripts the double's answers before the analyzer asks for them, so the order of
// scripting follows the order of the analyzer's calls. m_dir supplies paths, and only the bit-rate
// test writes a file there.
class tst_QVEBaseMediaAnalyzerCalls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void discPrograms_data();
    void discPrograms();
    void plainFileWithDiscSuffix();
    void firstProgramWithSound();
    void drm_data();
    void drm();
    void bitRateEstimates();
    void suffixFallback();
    void textConversions_data();
    void textConversions();
    void isUtf8_data();
    void isUtf8();

private:
    QTemporaryDir m_dir;
};

void tst_QVEBaseMediaAnalyzerCalls::init()
{
    reset();
}

// A DVD reporting eight programs is expected to offer two, and one reporting six to offer none.
// Program numbers become three-digit names counted from 001, so program 4 gives VTS_title_005. A
// CD's five chapters become five tracks, and program 2 is Track_03.
void tst_QVEBaseMediaAnalyzerCalls::discPrograms_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("reported"); // programs (chapters for a CD) the library reports
    QTest::addColumn<QString>("libraryName");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("DVD of 8") << "DVD" << 8 << "VTS" << "" << 4 << 2 << "VTS_title_005" << "vob";
    QTest::newRow("DVD of 6") << "DVD" << 6 << "VTS" << "" << 0 << 0 << "VTS_title_001" << "vob";
    // The clip metadata "0,12" is expected to add _013 to the Blu-ray name.
    QTest::newRow("Blu-ray clip") << "Bluray" << 9 << "00800" << "0,12" << 1 << 3 << "00800_title_001_013"
                                  << "m2ts";
    QTest::newRow("CD track") << "ACD" << 5 << "" << "" << 2 << 5 << "Track_03" << "wav";
}

void tst_QVEBaseMediaAnalyzerCalls::discPrograms()
{
    QFETCH(QString, kind);
    QFETCH(int, reported);
    QFETCH(QString, libraryName);
    QFETCH(QString, clip);
    QFETCH(int, program);
    QFETCH(int, count);
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    // A disc folder: the probe succeeds on the double.
    setDefaultText("Info_GetFormatName", kind.toStdString());
    scriptText("Info_GetMetadata", {"2"}); // dvd_scramble
    // A CD reports its tracks as chapters; other discs report programs.
    setDefault(kind == "ACD" ? "Info_GetChapterCount" : "Info_GetProgramCount", reported);
    setDefaultText("Info_GetProgramName", libraryName.toStdString());
    // The source is the temporary folder itself, the way a disc folder would be.
    QVEBaseMediaAnalyzer analyzer(m_dir.path(), nullptr);
    QVERIFY(analyzer.IsDVDFile());
    QCOMPARE(analyzer.getProgrCount(), count);
    QCOMPARE(analyzer.dvdFileFormat(), kind);
    QVERIFY(analyzer.IsDVDEncrypt());
    QCOMPARE(analyzer.IsCDFileType(), kind == "ACD");
    QCOMPARE(analyzer.isDVDBluray(), kind == "Bluray");
    // Chooses the program whose name and suffix are checked below.
    QVERIFY(analyzer.setRefreshPrograme(program));
    // Only the Blu-ray row scripts a clip, right before the name is asked for.
    if (!clip.isEmpty())
        scriptText("Info_GetMetadata", {clip.toStdString()}); // dvd_clip
    QCOMPARE(analyzer.getProgramName(), name);
    QCOMPARE(analyzer.getFileSuffix(), suffix);
    // Opened as a disc, probed once.
    QCOMPARE(int(callsTo("Info_OpenDVD").size()), 1);
    QCOMPARE(int(callsTo("Info_OpenDVDChecked").size()), 1);
    QCOMPARE(int(callsTo("Info_OpenFile").size()), 0);
    // CD tracks are chapters: no program is selected in the library.
    QCOMPARE(callsTo("Info_SelectProgram").empty(), kind == "ACD");
}

void tst_QVEBaseMediaAnalyzerCalls::plainFileWithDiscSuffix()
{
    // A .iso name is tried as a disc first. The checked disc open is made to fail, so the analyzer
    // falls back to opening a plain file.
    script("Info_OpenDVDChecked", {0});
    setDefault("Info_GetProgramCount", 1);
    QVEBaseMediaAnalyzer analyzer(m_dir.filePath("song.iso"), nullptr);
    QVERIFY(!analyzer.IsDVDFile());
    QCOMPARE(analyzer.getProgrCount(), 1);
    QCOMPARE(int(callsTo("Info_OpenDVDChecked").size()), 1); // the disc handle stays
    QCOMPARE(int(callsTo("Info_OpenFile").size()), 1);
    QCOMPARE(int(callsTo("Info_OpenDVD").size()), 0);
}

// Three programs with no video and audio counts of 0, 1 and 1: the automatic choice (-1) is
// expected to select program 1, the first one with sound.
void tst_QVEBaseMediaAnalyzerCalls::firstProgramWithSound()
{
    setDefault("Info_GetProgramCount", 3);
    script("Info_GetVideoStreamCount", {0, 0, 0});
    script("Info_GetAudioStreamCount", {0, 1, 1});
    QVEBaseMediaAnalyzer analyzer(m_dir.filePath("a.ts"), nullptr);
    QVERIFY(analyzer.loadFileInfo());
    QVERIFY(analyzer.setRefreshPrograme(-1));
    QCOMPARE(callsTo("Info_SelectProgram").back().args.at(1), std::string("1"));

    reset();
    // With no stream in any program, the automatic choice fails.
    setDefault("Info_GetProgramCount", 2); // neither program has a stream
    QVEBaseMediaAnalyzer empty(m_dir.filePath("b.ts"), nullptr);
    QVERIFY(empty.loadFileInfo());
    QVERIFY(!empty.setRefreshPrograme(-1));
}

// Apple DRM is expected only for the MP4 demuxer list with a DRM sample tag on the video or audio.
// Audible DRM is expected for an AAX brand in any letter case or for the aa demuxer. The same tag
// inside Matroska is not Apple DRM.
void tst_QVEBaseMediaAnalyzerCalls::drm_data()
{
    QTest::addColumn<QString>("demuxers");
    QTest::addColumn<QString>("formatName");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<qint64>("videoTag");
    QTest::addColumn<qint64>("audioTag");
    QTest::addColumn<bool>("apple");
    QTest::addColumn<bool>("audible");
    // The demuxer list reported for MP4-family files.
    const QString mov = "mov,mp4,m4a,3gp,3g2,mj2";
    QTest::newRow("drmi video") << mov << "MP4" << "M4V " << qint64(0x696D7264) << qint64(0) << true << false;
    QTest::newRow("drms audio") << mov << "MP4" << "M4A " << qint64(0) << qint64(0x736D7264) << true << false;
    QTest::newRow("aax brand any case") << mov << "MP4" << "AAX " << qint64(0) << qint64(0) << false << true;
    QTest::newRow("aa audiobook") << "aa" << "aa" << "" << qint64(0) << qint64(0) << false << true;
    QTest::newRow("drmi outside mp4") << "matroska,webm" << "MKV" << "" << qint64(0x696D7264) << qint64(0) << false
                                      << false;
    QTest::newRow("mp3") << "mp3" << "MP3" << "" << qint64(0) << qint64(0) << false << false;
}

void tst_QVEBaseMediaAnalyzerCalls::drm()
{
    QFETCH(QString, demuxers);
    QFETCH(QString, formatName);
    QFETCH(QString, brand);
    QFETCH(qint64, videoTag);
    QFETCH(qint64, audioTag);
    QFETCH(bool, apple);
    QFETCH(bool, audible);
    setDefault("Info_GetProgramCount", 1);
    setDefault("Info_GetVideoStreamCount", 1);
    setDefault("Info_GetVideoCodecTag", videoTag);
    setDefault("Info_GetAudioCodecTag", audioTag);
    setDefaultText("Info_GetFormatName", formatName.toStdString());
    QVEBaseMediaAnalyzer analyzer(m_dir.filePath("f.mp4"), nullptr);
    // The metadata is scripted again before each query: the Apple check is expected to read the
    // demuxer list, and the Audible check the list and then the brand.
    scriptText("Info_GetMetadata", {demuxers.toStdString()});
    QCOMPARE(analyzer.isAppleDrmFile(-1), apple);
    scriptText("Info_GetMetadata", {demuxers.toStdString(), brand.toStdString()});
    QCOMPARE(analyzer.isAudibleDrmFile(-1), audible);
}

void tst_QVEBaseMediaAnalyzerCalls::bitRateEstimates()
{
    // 10,200,000 bytes spread over 10,000,000 µs, that is 10 seconds.
    const QString path = m_dir.filePath("clip.mp4");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(10200000));
    file.close();
    setDefault("Info_GetProgramCount", 1);
    setDefault("Info_GetVideoStreamCount", 1);
    setDefault("Info_HasVideo", 1);
    setDefault("Info_GetDuration", 10000000);
    setDefault("Info_GetAudioChannels", 2);
    QVEBaseMediaAnalyzer analyzer(path, nullptr);
    QXBSrcVideoInfo info;
    QVERIFY(analyzer.getSrcVideoInfo(info, -1));
    // With no audio bit rate from the library, two channels are expected to give 160,000. The
    // video gets the whole estimate less that, 7,840,000, so the whole estimate is 8,000,000,
    // which the second half confirms.
    QCOMPARE(info.m_audioBitrate, 160000u);
    QCOMPARE(info.m_videoBitrate, 7840000u);
    QCOMPARE(info.m_fileSize, qint64(10200000));
    QCOMPARE(info.m_duration, qint64(10000000));

    // Sound alone at a rate above the whole estimate: the whole estimate is the video's.
    reset();
    setDefault("Info_GetProgramCount", 1);
    setDefault("Info_GetVideoStreamCount", 1);
    setDefault("Info_HasVideo", 1);
    setDefault("Info_GetDuration", 10000000);
    // An audio rate of 9,000,000 is above the 8,000,000 whole estimate, so nothing is taken off
    // the video.
    setDefault("Info_GetAudioBitrate", 9000000);
    QVEBaseMediaAnalyzer loud(path, nullptr);
    QVERIFY(loud.getSrcVideoInfo(info, -1));
    QCOMPARE(info.m_videoBitrate, 8000000u);
}

void tst_QVEBaseMediaAnalyzerCalls::suffixFallback()
{
    // A name without a suffix falls back to mp4, and a suffix is returned with its case kept.
    QVEBaseMediaAnalyzer bare(m_dir.filePath("recording"), nullptr);
    QCOMPARE(bare.getFileSuffix(), QString("mp4"));
    QVEBaseMediaAnalyzer named(m_dir.filePath("song.Flac"), nullptr);
    QCOMPARE(named.getFileSuffix(), QString("Flac"));
}

// Entities are decoded without regard to case. Numeric ones work without a semicolon and wrap at
// 65536, so &#65601; is 65601 - 65536 = 65, which is A. &copy; and a lone & stay as written.
void tst_QVEBaseMediaAnalyzerCalls::textConversions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("amp") << "Tom &amp; Jerry" << "Tom & Jerry";
    QTest::newRow("numeric") << "caf&#233;" << QString::fromUtf8("caf\xc3\xa9");
    QTest::newRow("three bytes") << "&#8364;5" << QString::fromUtf8("\xe2\x82\xac") + "5";
    QTest::newRow("modulo 65536") << "&#65601;" << "A";
    QTest::newRow("case-insensitive") << "&QUOT;x&Lt;&GT;&NbSp;" << "\"x<> ";
    QTest::newRow("unknown kept") << "&copy; &x" << "&copy; &x";
    QTest::newRow("no semicolon") << "a&#66" << "aB";
}

void tst_QVEBaseMediaAnalyzerCalls::textConversions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QVEBaseMediaAnalyzer::HTMLTransfer(text), expected);
}

// Only sequences of up to three bytes count. A four-byte lead, a continuation byte with no lead, a
// cut-short sequence and a lone Latin-1 byte at the end all fail, while empty text passes.
void tst_QVEBaseMediaAnalyzerCalls::isUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ascii") << QByteArray("abc") << true;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("two and three bytes") << QByteArray("\xc3\xa9\xe2\x82\xac") << true;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
    QTest::newRow("four-byte lead") << QByteArray("\xf0\x9f\x98\x80") << false;
    QTest::newRow("cut sequence") << QByteArray("\xe2\x82") << false;
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << false;
}

void tst_QVEBaseMediaAnalyzerCalls::isUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QCOMPARE(QVEBaseMediaAnalyzer::IsUTF8(bytes.constData()), utf8);
    // Also checks that a char16_t string holding ß comes out as the same text in a QString.
    const char16_t wide[] = u"Stra\u00dfe";
    QCOMPARE(QVEBaseMediaAnalyzer::stdWToQString(wide), QString::fromUtf8("Stra\xc3\x9f" "e"));
}

QTEST_GUILESS_MAIN(tst_QVEBaseMediaAnalyzerCalls)
#include "tst_QVEBaseMediaAnalyzerCalls.moc"
